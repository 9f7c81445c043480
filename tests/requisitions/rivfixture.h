#pragma once

#include "core/corewindows.h"
#include "core/handover.h"
#include "core/hospital.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "masterdata/codes/registration.h"
#include "masterdata/itemlookups/registration.h"
#include "masterdata/locations/registration.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "reporting/engine/registration.h"
#include "reporting/engine/reportengine.h"
#include "requisitions/registration.h"
#include "requisitions/requisition.h"
#include "support/corefixtures.h"
#include "support/reportviewers.h"

#include <QApplication>
#include <QPointer>

#include <functional>

// Answers every box and keeps its text; Yes/No and OK/Cancel questions go to `ask` (Yes or OK
// without one).
class Replies : public MessageResponder
{
public:
    Replies() : m_previous(Msg::responder()) { Msg::setResponder(this); }
    ~Replies() override { Msg::setResponder(m_previous); }
    MsgAnswer respond(const MessageRequest &request) override
    {
        texts << request.text;
        titles << request.title;
        if (request.buttons == MsgButtons::Ok)
            return MsgAnswer::Ok;
        const bool yes = ask ? ask(request.text) : true;
        if (request.buttons == MsgButtons::OkCancel)
            return yes ? MsgAnswer::Ok : MsgAnswer::Cancel;
        return yes ? MsgAnswer::Yes : MsgAnswer::No;
    }
    std::function<bool(const QString &)> ask;
    QStringList texts;
    QStringList titles;

private:
    MessageResponder *m_previous;
};

// The demo data without requisitions or request orders; the requisition windows registered
// afresh.
class RivTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        WindowRegistry::reset();
        registerCoreWindows();
        registerReportEngineWindows();
        registerCodesWindows();
        registerLocationsWindows();
        registerItemLookupsWindows();
        registerRequisitionWindows();
        clear({"tbInvRIVDetails", "tbInvRIVHeader", "tbInvRIVDetails_Consolidated",
               "tbInvRequestOrder"});
        setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
        hospital().HospitalName = QStringLiteral("ST. AGATHA GENERAL HOSPITAL");
        hospital().HospitalAddress = QStringLiteral("1200 RIVERSIDE AVENUE, MARIKINA");
        session().ZevororozTypeRights = QStringLiteral("A");
    }
    void TearDown() override
    {
        closeReportViewers();
        CurrentReport.reset();
        ModalRunner::setHandler({});
        WindowRegistry::reset();
        setProgramFolder(QString());
        CoreDataTest::TearDown();
    }

    // Request-order mode: a government hospital with switch 237 off.
    void requestOrderMode()
    {
        conn().execute(QStringLiteral("DELETE FROM PATIENT_DATA.tbHospitalInfo"));
        conn().execute(
            QStringLiteral("INSERT INTO PATIENT_DATA.tbHospitalInfo (IsGovernment) VALUES ('Y')"));
        setSwitch("237", false);
        ASSERT_TRUE(rivVariant().requestOrder);
    }

    // A grid line of 28 cells.
    static QStringList line(const QString &item, const QString &description, const QString &qty,
                            const QString &cost = QStringLiteral("10"))
    {
        QStringList cells(RIVCol::CountWithRequestOrder);
        cells[RIVCol::ItemCode] = item;
        cells[RIVCol::Description] = description;
        cells[RIVCol::Packing] = QStringLiteral("1");
        cells[RIVCol::Quantity] = qty;
        cells[RIVCol::UnitCost] = cost;
        cells[RIVCol::UOM] = QStringLiteral("1");
        return cells;
    }

    RIVHeaderInput header(const QString &location = QStringLiteral("1")) const
    {
        RIVHeaderInput h;
        h.RIVNumber = QStringLiteral("NEW");
        h.RIVDate = QDateTime(QDate(2026, 12, 12), QTime(0, 0));
        h.LocationID = location;
        h.Purpose = QStringLiteral("WARD RESTOCKING");
        h.RequisitionerID = QStringLiteral("ADMIN");
        h.UserID = QStringLiteral("ADMIN");
        h.DueDate = QDateTime(QDate(2026, 12, 31), QTime(0, 0));
        return h;
    }

    // A stored requisition of the given lines, as the entry window would save it.
    double stored(const QList<QStringList> &lines, const QString &location = QStringLiteral("1"))
    {
        return saveRequisition(conn(), header(location), lines, rivVariant());
    }

    void addRequestOrder(const QString &doc, const QString &item, double qty,
                         const QString &location = QStringLiteral("1"),
                         const QString &target = QStringLiteral("5"), int type = 0,
                         const QDate &date = QDate(2026, 12, 1), int posted = 1)
    {
        conn().execute(
            QStringLiteral("INSERT INTO tbInvRequestOrder (DocumentNumber, ItemID, LocationID, "
                           "TargetLocationID, Qty, UnitCost, TotalCost, TransDate, isPosted, "
                           "ReqType) VALUES (:doc, :item, :loc, :target, :qty, 10, :total, :date, "
                           ":posted, :type)"),
            {{QStringLiteral("doc"), doc},
             {QStringLiteral("item"), item},
             {QStringLiteral("loc"), location},
             {QStringLiteral("target"), target},
             {QStringLiteral("qty"), qty},
             {QStringLiteral("total"), qty * 10},
             {QStringLiteral("date"), QDateTime(date, QTime(9, 0))},
             {QStringLiteral("posted"), posted},
             {QStringLiteral("type"), type}});
    }
};
