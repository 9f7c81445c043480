/*
 * Provides the common ground for the order line tests: an emptied set of requisitions and purchase
 * orders, a stopped clock, registered windows and helpers that insert the rows a test needs.
 * Message boxes are answered by an Answers object, and creating another one inside a test takes
 * over until it is destroyed. The fixture keeps one of its own for the whole test, and TearDown()
 * fails the test if any box reached it. Shared state such as the window registry and the items for
 * order is reset both before and after a test.
 */
#pragma once

#include "core/corewindows.h"
#include "core/hospital.h"
#include "core/session.h"
#include "core/userrights.h"
#include "masterdata/codes/registration.h"
#include "masterdata/itemlookups/registration.h"
#include "masterdata/locations/registration.h"
#include "orderlines/fororder.h"
#include "orderlines/registration.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "requisitions/registration.h"
#include "support/corefixtures.h"
#include "support/fixedclock.h"

#include <functional>
#include <memory>

// Answers every box and keeps it; Yes/No questions go to `ask` (Yes without one).
class Answers : public MessageResponder
{
public:
    // Remembers the responder in place and puts it back on destruction, so these objects must be
    // destroyed in the reverse order of their creation. Scoped variables in a test do this by
    // themselves.
    Answers() : m_previous(Msg::responder()) { Msg::setResponder(this); }
    ~Answers() override { Msg::setResponder(m_previous); }
    MsgAnswer respond(const MessageRequest &request) override
    {
        // The box is recorded before it is answered, so `ask` already finds the current text at
        // the end of `texts`.
        texts << request.text;
        titles << request.title;
        if (request.buttons == MsgButtons::Ok)
            return MsgAnswer::Ok;
        // The condition groups as (!ask || ask(text)), so a missing `ask` means Yes and is never
        // called. Boxes with only an Ok button have returned above and do not reach it.
        return !ask || ask(request.text) ? MsgAnswer::Yes : MsgAnswer::No;
    }
    std::function<bool(const QString &)> ask;
    QStringList texts;
    QStringList titles;

private:
    MessageResponder *m_previous;
};

// The demo data without requisitions or purchase orders, the clock stopped on 15 December 2026,
// and the windows the order lines open registered afresh.
class OrderLinesTest : public CoreDataTest
{
protected:
    // The clock stops during construction, before SetUp() runs, so whatever reads the time while
    // the data is prepared already sees this date.
    OrderLinesTest() : clock(QDateTime(QDate(2026, 12, 15), QTime(10, 0))) {}

    void SetUp() override
    {
        CoreDataTest::SetUp();
        // Emptied before the registrations below, so that windows left from an earlier test are
        // not mixed with the new ones.
        WindowRegistry::reset();
        registerCoreWindows();
        registerCodesWindows();
        registerLocationsWindows();
        registerItemLookupsWindows();
        registerRequisitionWindows();
        registerOrderLinesWindows();
        // The detail and free goods tables are listed ahead of the headers they refer to.
        clear({"tbInvRIVDetails", "tbInvRIVHeader", "tbInvPODetails", "tbInvPOFree",
               "tbInvPOHeader"});
        ForOrderItems().clear();
        hospital().ClientName.clear();
        // Created last, so it stands beneath any Answers a test creates later and receives only
        // the boxes that no test took over.
        unexpected = std::make_unique<Answers>();
    }
    void TearDown() override
    {
        // Has to come before the reset below, which discards the recorded texts. The joined texts
        // show which boxes appeared.
        EXPECT_TRUE(unexpected->texts.isEmpty()) << unexpected->texts.join('\n').toStdString();
        // Restores the earlier responder before the rest is taken down.
        unexpected.reset();
        ModalRunner::setHandler({});
        WindowRegistry::reset();
        ForOrderItems().clear();
        CoreDataTest::TearDown();
    }

    // A requisition header; posted ("P") at location 1 on 1 December unless told otherwise.
    void addRIV(int record, const QString &number, const QString &status = QStringLiteral("P"),
                const QString &location = QStringLiteral("1"), int ep = 0,
                const QDate &date = QDate(2026, 12, 1))
    {
        conn().execute(QStringLiteral("INSERT INTO tbInvRIVHeader (RecordNumber, RIVNumber, "
                                      "RIVDate, LocationID, EP, OrderStatus) "
                                      "VALUES (:rec, :num, :date, :loc, :ep, :status)"),
                       {{QStringLiteral("rec"), record},
                        {QStringLiteral("num"), number},
                        {QStringLiteral("date"), QDateTime(date, QTime(9, 0))},
                        {QStringLiteral("loc"), location},
                        {QStringLiteral("ep"), ep},
                        {QStringLiteral("status"), status}});
    }

    // A requisition line; returns its sequence number.
    qint64 addLine(int record, const QString &item, double qty, int packing, double cost,
                   const QString &docNum = QString())
    {
        // The GL code is derived from the item, so item 5 gets GL-5. An empty docNum is stored as
        // a null of text type, not as an empty string.
        conn().execute(
            QStringLiteral("INSERT INTO tbInvRIVDetails (RecordNumber, ItemID, Qty, "
                           "Packing, UnitCost, GLCode, DocNum) "
                           "VALUES (:rec, :item, :qty, :packing, :cost, :gl, :doc)"),
            {{QStringLiteral("rec"), record},
             {QStringLiteral("item"), item},
             {QStringLiteral("qty"), qty},
             {QStringLiteral("packing"), packing},
             {QStringLiteral("cost"), cost},
             {QStringLiteral("gl"), QStringLiteral("GL-") + item},
             {QStringLiteral("doc"),
              docNum.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(docNum)}});
        // The highest sequence number is that of the line just inserted as long as numbers rise
        // and nothing else inserts in between.
        return conn()
            .scalar(QStringLiteral("SELECT MAX(SequenceNumber) FROM tbInvRIVDetails"))
            .toLongLong();
    }

    // A purchase order header; returns its record number.
    qint64 addPO(const QString &number, const QString &status = QStringLiteral("U"))
    {
        // The record number is assigned by the database and handed back, so tests must use the
        // returned value and not assume one. Supplier and location are both 1.
        return conn().insertReturningKey(
            QStringLiteral("INSERT INTO tbInvPOHeader (PONumber, SupplierID, LocationID, "
                           "OrderStatus) VALUES (:num, '1', '1', :status)"),
            {{QStringLiteral("num"), number}, {QStringLiteral("status"), status}},
            QStringLiteral("RecordNumber"));
    }

    // Links an order line to the requisition it came from. The number should be that of the header
    // `po`, since it is stored again here without a check. The original item is the same as the
    // ordered one, as for a line without a substitute.
    void addPOLine(qint64 po, const QString &number, const QString &item, double qty, int rivRecord)
    {
        conn().execute(QStringLiteral("INSERT INTO tbInvPODetails (RecordNumber, PONumber, "
                                      "ItemID, Quantity, RIVRecordNumber, OrigItemID) "
                                      "VALUES (:po, :num, :item, :qty, :riv, :item)"),
                       {{QStringLiteral("po"), po},
                        {QStringLiteral("num"), number},
                        {QStringLiteral("item"), item},
                        {QStringLiteral("qty"), qty},
                        {QStringLiteral("riv"), rivRecord}});
    }

    // Reads the supplier from the item master, so a test can compare against the demo data without
    // repeating it.
    QString supplierOf(const QString &item)
    {
        return conn()
            .scalar(QStringLiteral("SELECT SupplierID FROM tbInvMaster WHERE ItemID = :i"),
                    {{QStringLiteral("i"), item}})
            .toString();
    }

    // Declared before `unexpected`, so it is destroyed after it and the time stays fixed through
    // TearDown().
    FixedClock clock;
    // Boxes no test asked for.
    std::unique_ptr<Answers> unexpected;
};
