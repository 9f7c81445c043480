#include "core/hospital.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "core/userrights.h"
#include "masterdata/itemlookups/frmlookup.h"
#include "platform/base/clock.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/regional.h"
#include "platform/db/connection.h"
#include "platform/forms/modalrunner.h"
#include "platform/reports/reportexport.h"
#include "receiving/frmrradjust.h"
#include "receiving/frmrrheader.h"
#include "receiving/receivingdocument.h"
#include "reporting/engine/reportengine.h"
#include "support/entryday.h"
#include "support/scriptedmessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Two open receipts of the demo data at the warehouse ("1"), the second one a free-goods
// delivery.
class RRHeaderTest : public EntryDayTest
{
protected:
    void SetUp() override
    {
        EntryDayTest::SetUp();
        for (const char *type : {"1", "3"}) {
            ReceivingDocument d;
            d.LocationID = s("1");
            d.SupplierID = s("1");
            d.TransDate = QDateTime(QDate(2026, 12, 11), QTime(8, 0));
            d.TransNum = s("INV-%1").arg(QLatin1String(type));
            d.TransType = s(type);
            d.Remarks = s("DELIVERY");
            ReceivingLine l;
            l.ItemID = s("1");
            l.Quantity = 2;
            l.Packing = 10;
            l.NetCost = 50;
            l.TotalNetCost = 100.125;
            d.lines << l;
            ReceivingSaveSettings st;
            st.EmployeeCode = s("ADMIN");
            records << saveReceiving(conn(), d, st);
        }
    }
    QList<qint64> records;
};

// The list shows the open receipts newest first with their totals and type colours; POST asks,
// posts and offers the print-out; a report posted meanwhile is refused by POST and DELETE.
TEST_F(RRHeaderTest, ListPostsAndRefusesPostedReports)
{
    frmRRHeader w;
    w.ShowForm(s("PU"), QIcon());
    ASSERT_EQ(w.grdRRList->Rows(), 3);
    EXPECT_EQ(w.grdRRList->TextMatrix(1, 3), s("INV-3"));
    EXPECT_EQ(w.grdRRList->TextMatrix(1, 5), s("100.13"));
    EXPECT_EQ(w.grdRRList->TextMatrix(1, 12), s("New"));
    w.grdRRList->setRow(1);
    w.grdRRList->setCol(2);
    EXPECT_EQ(w.grdRRList->CellBackColor(), 0xC0FFC0);
    w.grdRRList->setRow(2);
    w.grdRRList->setCol(2);
    EXPECT_EQ(w.grdRRList->CellBackColor(), 0xFFFFFF);
    if (const QByteArray dir = qgetenv("ZEV_SCREENSHOT_DIR"); !dir.isEmpty())
        w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(s("frmRRHeader.png")));

    w.grdRRList->setRow(2);
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Exclamation,
                    s("Please make sure that all information in this transaction are correct "
                      "before posting. You can no longer edit this transaction after it has been "
                      "posted. Proceed ?"),
                    Msg::programTitle(), MsgAnswer::Yes)
            .expect(MsgIcon::Question, s("Do you want to print Receiving Report?"),
                    Msg::programTitle(), MsgAnswer::No);
        w.cmdOptions[3]->click();
    }
    EXPECT_EQ(receivingStatus(conn(), records[0]), s("P"));
    ASSERT_EQ(w.grdRRList->Rows(), 2);

    // Another workstation posts the listed report.
    ReceivingPostSettings p;
    postReceiving(conn(), records[1], p);
    w.grdRRList->setRow(1);
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, s("The selected RR has already been posted."),
                    Msg::programTitle())
            .expect(MsgIcon::Information,
                    s("The selected RR has already been posted. Deleting this RR is not "
                      "authorized."),
                    Msg::programTitle());
        w.cmdOptions[3]->click();
        w.cmdOptions[4]->click();
    }
    EXPECT_EQ(conn().scalar(s("SELECT COUNT(*) FROM tbInvRRHeader")).toInt(), 2);
}

// With the posted reports a hospital's list is longer than a page: the window shows the newest
// page, and moving down to the end of the rows read (or scrolling there) brings the next ones,
// until the oldest report is reached. Every report the whole statement lists is there, in its
// order, with its total and its type's colour; open ones among them too.
TEST_F(RRHeaderTest, PostedReportsBeyondAPageAreReachedByMovingDown)
{
    const int count = 2 * frmRRHeader::kPageRows + 7;
    conn().execute(s("INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, SummaryCode, LocationID, "
                     "SupplierID, TransDate, TransNum, PU_ID, Status) "
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :c) "
                     "SELECT 1000 + i, 'R' || i, 'PU', '1', '1', :d, 'P-' || i, 1 + i % 4, "
                     "CASE WHEN i % 97 = 0 THEN NULL ELSE 'P' END FROM n"),
                   {{s("c"), count}, {s("d"), QDateTime(QDate(2025, 3, 4), QTime(14, 5))}});
    conn().execute(s("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, NetCost, "
                     "TotalNetCost) SELECT RecordNumber, '1', 1, 2, RecordNumber + 0.25 FROM "
                     "tbInvRRHeader WHERE RecordNumber > 1000"));
    ReceivingListFilter all;
    all.SummaryCode = s("PU");
    all.EmployeeCode = session().employeeCode();
    all.typeRights = s("A");
    all.includePosted = true;
    QStringList expected;
    for (Recordset rs = listReceivingReports(conn(), all); !rs.isEOF(); rs.MoveNext())
        expected << rs.text(s("RecordNumber")) + s("|") + rs.text(s("Doc. #")) + s("|") +
                        QString::number(rs.number(s("Total Cost")), 'f', 2);
    ASSERT_EQ(expected.size(), count + 2);

    const int open = 2 + count / 97;
    frmRRHeader w;
    w.ShowForm(s("PU"), QIcon());
    EXPECT_EQ(w.grdRRList->Rows(), 1 + open);
    w.chkIncludePostedRR->click();
    EXPECT_EQ(w.grdRRList->Rows(), frmRRHeader::kPageRows + 1);
    EXPECT_EQ(w.grdRRList->TextMatrix(1, 3), s("P-%1").arg(count));
    for (int rows = 0; rows != w.grdRRList->Rows();) {
        rows = w.grdRRList->Rows();
        w.grdRRList->setRow(rows - 1);
    }
    QStringList listed;
    for (int r = 1; r < w.grdRRList->Rows(); ++r)
        listed << w.grdRRList->TextMatrix(r, 0) + s("|") + w.grdRRList->TextMatrix(r, 3) + s("|") +
                      w.grdRRList->TextMatrix(r, 5);
    EXPECT_EQ(listed, expected);
    // The oldest posted one, far below the first page: its date and its type's colour (free
    // goods, PU_ID 3).
    const int oldest = count; // row of record 1002 (i = 2)
    EXPECT_EQ(w.grdRRList->TextMatrix(oldest - 1, 0), s("1002"));
    EXPECT_EQ(w.grdRRList->TextMatrix(oldest - 1, 4),
              Regional::dateTimeText(QDate(2025, 3, 4), QTime(14, 5)));
    w.grdRRList->setRow(oldest - 1);
    w.grdRRList->setCol(2);
    EXPECT_EQ(w.grdRRList->CellBackColor(), 0xC0FFC0);
    w.grdRRList->setCol(0);
    EXPECT_EQ(w.grdRRList->CellBackColor(), 0);

    // Refresh starts again from the newest page.
    w.cmdOptions[5]->click();
    EXPECT_EQ(w.grdRRList->Rows(), frmRRHeader::kPageRows + 1);
    w.chkIncludePostedRR->click();
    EXPECT_EQ(w.grdRRList->Rows(), 1 + open);
}

// Double-click and Enter on the list open a report only when the user may edit: they act as
// the Edit button, which the edit right disables.
TEST_F(RRHeaderTest, DoubleClickAndEnterHonourTheEditRight)
{
    const bool allRights = hospital().IsRRAllRights;
    const UserRights held = rights();
    hospital().IsRRAllRights = true;
    const auto edits = [this] {
        return conn()
            .scalar(s("SELECT COUNT(*) FROM tbInvUserLog WHERE Remarks LIKE "
                      "'Click Edit Purchase Recording%'"))
            .toInt();
    };
    for (const bool mayEdit : {false, true}) {
        SCOPED_TRACE(mayEdit);
        rights().isRREdit = mayEdit;
        const int before = edits();
        {
            frmRRHeader w;
            w.ShowForm(s("PU"), QIcon());
            ASSERT_EQ(w.grdRRList->Rows(), 3);
            w.grdRRList->setRow(1);
            EXPECT_EQ(w.cmdOptions[1]->isEnabled(), mayEdit);
            Q_EMIT w.grdRRList->DblClick();
            int enter = 13;
            Q_EMIT w.grdRRList->KeyPress(enter);
        }
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == s("frmPurchaseRecording"))
                top->close();
        EXPECT_EQ(edits() - before, mayEdit ? 2 : 0);
    }
    hospital().IsRRAllRights = allRights;
    rights() = held;
}

// DELETE asks and removes the open report; the returns list shows no receipt.
TEST_F(RRHeaderTest, DeleteRemovesTheOpenReport)
{
    frmRRHeader w;
    w.ShowForm(s("PU"), QIcon());
    w.grdRRList->setRow(1);
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Question, s("Are you sure you want to delete this record?"),
                    Msg::programTitle(), MsgAnswer::Yes);
        w.cmdOptions[4]->click();
    }
    EXPECT_EQ(w.grdRRList->Rows(), 2);
    EXPECT_EQ(conn().scalar(s("SELECT COUNT(*) FROM tbInvRRHeader")).toInt(), 1);

    frmRRHeader returns;
    returns.ShowForm(s("RS"), QIcon());
    EXPECT_EQ(returns.windowTitle(), s("Return to Supplier"));
    EXPECT_FALSE(returns.grdRRList->isEnabled());
    EXPECT_FALSE(returns.cmdOptions[3]->isEnabled());
}

// Each print-out shows its document: the full and short receipt forms by record number, the
// invoice form by invoice number and supplier, the return by credit memo number and supplier.
TEST_F(RRHeaderTest, PrintOutsShowTheirDocument)
{
    setProgramFolder(s(ZEV_PROGRAM_FOLDER));
    hospital().HospitalName = s("ST. AGATHA GENERAL HOSPITAL");
    conn().execute(s("UPDATE tbInvRRDetails SET LotNumber = 'LOT-9', Deal1 = 2, Deal2 = 1"));
    conn().execute(s("INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, LocationID, "
                     "SupplierID, TransDate, TransNum) VALUES (9, 'RS', '1', '1', :t, 'CM-4')"),
                   {{s("t"), Clock::now()}});
    conn().execute(s("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, NetCost, "
                     "TotalNetCost) VALUES (9, '1', 3, 4.5, 13.5)"));
    frmRRHeader w;
    w.ShowForm(s("PU"), QIcon());
    struct Case {
        const char *file, *code, *client;
        bool shortForm;
        double record;
        const char *number;
        QStringList expected;
    } cases[] = {
        {"RRFormNew",
         "PU",
         "",
         false,
         double(records[0]),
         "INV-1",
         {"ST. AGATHA GENERAL HOSPITAL", "RECEIVING REPORT", "INV-1", "LOT-9", "2+1", "100.13"}},
        {"RRFormNew_Short",
         "PU",
         "",
         true,
         double(records[0]),
         "INV-1",
         {"RECEIVING REPORT", "INV-1", "LOT-9", "100.13"}},
        {"rptInvoiceQZK",
         "PU",
         "QZKWJ",
         true,
         double(records[1]),
         "INV-3",
         {"RECEIVED INVOICE", "INV-3", "100.13"}},
        {"rptReturnByDocument", "RS", "", true, 9, "CM-4", {"RETURN TO SUPPLIER", "CM-4", "13.50"}},
    };
    for (const Case &k : cases) {
        hospital().ClientName = s(k.client);
        w.chkShort->setChecked(k.shortForm);
        w.PrintReport(s(k.code), k.record, s(k.number), s("1"));
        ASSERT_TRUE(CurrentReport) << k.file;
        QStringList texts;
        for (const ReportPage &page : CurrentReport->pages().pages)
            for (const PageItem &item : page.items)
                if (item.kind == PageItem::Text)
                    texts << item.text;
        const QString all = texts.join(QLatin1Char('\n'));
        for (const QString &expected : k.expected)
            EXPECT_TRUE(all.contains(expected)) << k.file << ": " << expected.toStdString();
        QDir().mkpath(s(ZEV_RENDERED_DIR));
        exportPdf(*CurrentReport, s(ZEV_RENDERED_DIR "/%1.pdf").arg(s(k.file)));
        CurrentReport.reset();
    }
    hospital().ClientName.clear();
    for (QWidget *viewer : QApplication::topLevelWidgets())
        if (viewer != &w && viewer->isVisible())
            viewer->close();
}

// The correction's supplier box takes a code as it stands; any other text goes through the
// supplier lookup, and a lookup left without a choice changes nothing.
TEST_F(RRHeaderTest, CorrectionFindsTheSupplierThroughTheLookup)
{
    QString pick;
    int lookups = 0;
    ModalRunner::setHandler([&](QDialog &dlg) {
        auto *lookup = qobject_cast<frmLookup *>(&dlg);
        EXPECT_TRUE(lookup);
        if (!lookup)
            return int(QDialog::Rejected);
        ++lookups;
        dlg.show();
        FlexGrid &g = *lookup->grdLookup;
        for (int r = 1; r < g.Rows() && !pick.isEmpty(); ++r)
            if (g.TextMatrix(r, 1) == pick) {
                g.setRow(r);
                lookup->cmdOptions[1]->click();
                return dlg.result();
            }
        lookup->cmdOptions[0]->click();
        return dlg.result();
    });
    frmRRAdjust w;
    w.show();
    struct Case {
        const char *typed, *pick;
        int lookups;
        const char *code, *name;
    };
    const QList<Case> cases{
        {"2", "", 0, "2", "PACIFIC MEDICAL SUPPLY CORP."},
        {"bayanihan", "", 0, "3", "BAYANIHAN DRUG TRADING"},
        {"a", "4", 1, "4", "NORTHSTAR LABORATORY AND OFFICE SUPPLIES"},
        {"a", "", 1, "a", "NORTHSTAR LABORATORY AND OFFICE SUPPLIES"},
        {" ", "", 0, " ", ""},
    };
    for (const Case &k : cases) {
        pick = QLatin1String(k.pick);
        lookups = 0;
        w.txtSupplierCode->setText(QLatin1String(k.typed));
        w.cmdSearch->click();
        EXPECT_EQ(lookups, k.lookups) << k.typed;
        EXPECT_EQ(w.txtSupplierCode->text(), QLatin1String(k.code)) << k.typed;
        EXPECT_EQ(w.txtSupplierName->text(), QLatin1String(k.name)) << k.typed;
    }
    ModalRunner::setHandler({});
}

// Answers as ScriptedMessages does, and runs a box's hook, by its text, when it comes.
class HookedMessages : public ScriptedMessages
{
public:
    explicit HookedMessages(QHash<QString, std::function<void()>> hooks) : m_hooks(std::move(hooks))
    {
    }
    MsgAnswer respond(const MessageRequest &request) override
    {
        if (const auto hook = m_hooks.constFind(request.text); hook != m_hooks.cend())
            (*hook)();
        return ScriptedMessages::respond(request);
    }

private:
    QHash<QString, std::function<void()>> m_hooks;
};

// A receipt posts while another workstation holds what its conversion into pieces needs (on
// PostgreSQL its row of the stock, until the statement timeout gives up): the clerk hears that
// the receipt was posted and its items were not converted, worded as the hold-up it was, and
// the posting's other steps go on; the conversion row stays open. The posted receipt stays in
// the list, without any switch, until POST has run its conversion; then it leaves.
TEST_F(RRHeaderTest, AConversionHeldUpAfterThePostingIsToldAndOfferedAgain)
{
    const QString record = QString::number(records[0]);
    conn().execute(s("INSERT INTO tbinvItemTransfer (RecordNumber, SourceItem, ReceivingItem, "
                     "SourceLocation, TargetLocationID, QtyTransferred, QtyReceived) VALUES (:r, "
                     "'1', '2', '1', '1', 2, 20)"),
                   {{s("r"), record}});
    const auto open = [&] {
        return conn()
            .scalar(s("SELECT COUNT(*) FROM tbinvItemTransfer WHERE RecordNumber = :r AND Status "
                      "IS NULL"),
                    {{s("r"), record}})
            .toInt();
    };
    auto other = Connection::open(conn().setting());
    // The other workstation's hold: SQLite's write lock, which this one gives up waiting for at
    // once; on PostgreSQL the items' stock rows, which this one waits for until its statement
    // timeout ends the wait.
    const auto holdUp = [&] {
        conn().setCommandTimeout(conn().isPostgres() ? 1 : 0);
        other->BeginTrans();
        if (conn().isPostgres())
            other->query(s("SELECT ItemID FROM tbInvent WHERE LocationID = '1' AND ItemID IN "
                           "('1', '2') FOR UPDATE"));
    };
    const auto letGo = [&] {
        other->RollbackTrans();
        conn().setCommandTimeout(120);
    };
    const QString convert = s("Do you want to directly convert the delivery into pieces?");
    const QString notConverted =
        s("The RR was posted, but its items were not converted into pieces; nothing of that was "
          "saved. ") +
        (conn().isPostgres()
             ? s("Another workstation was saving the same items at that moment.")
             : s("The database was busy with other work for longer than this workstation waits.")) +
        s(" Choose POST for this RR again to do it.");
    frmRRHeader w;
    w.ShowForm(s("PU"), QIcon());
    w.grdRRList->setRow(2);
    ASSERT_EQ(w.grdRRList->TextMatrix(2, 0), record);
    {
        HookedMessages msgs({{convert, holdUp}, {notConverted, letGo}});
        msgs.expect(MsgIcon::Exclamation,
                    s("Please make sure that all information in this transaction are correct "
                      "before posting. You can no longer edit this transaction after it has been "
                      "posted. Proceed ?"),
                    Msg::programTitle(), MsgAnswer::Yes)
            .expect(MsgIcon::Exclamation, convert, Msg::programTitle(), MsgAnswer::Yes)
            .expect(MsgIcon::Information, notConverted, s("MESSAGE"))
            .expect(MsgIcon::Question, s("Do you want to print Receiving Report?"),
                    Msg::programTitle(), MsgAnswer::No);
        w.cmdOptions[3]->click();
        EXPECT_EQ(msgs.pending(), 0);
    }
    EXPECT_EQ(receivingStatus(conn(), records[0]), s("P"));
    EXPECT_EQ(open(), 1);
    EXPECT_EQ(conn()
                  .scalar(s("SELECT COUNT(*) FROM tbInvUserLog WHERE Remarks = :t"),
                          {{s("t"), s("Posted Purchase Recording. RR# : ") + record}})
                  .toInt(),
              1);

    ASSERT_FALSE(w.chkIncludePostedRR->isVisibleTo(&w));
    const auto listedRow = [&] {
        for (int r = 1; r < w.grdRRList->Rows(); ++r)
            if (w.grdRRList->TextMatrix(r, 0) == record)
                return r;
        return 0;
    };
    ASSERT_GT(listedRow(), 0);
    w.grdRRList->setRow(listedRow());
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Exclamation, convert, Msg::programTitle(), MsgAnswer::Yes)
            .expect(MsgIcon::Information, s("Items transferred successfully!"), s("MESSAGE"));
        w.cmdOptions[3]->click();
        EXPECT_EQ(msgs.pending(), 0);
    }
    EXPECT_EQ(open(), 0);
    // Nothing is left to convert: the posted receipt leaves the list.
    EXPECT_EQ(listedRow(), 0);
}

// Answers boxes in order, each by its icon, title and the beginning and end of its text (the
// middle may carry an engine's own words), as the user would.
class OutlinedMessages : public MessageResponder
{
public:
    struct Box {
        MsgIcon icon;
        QString title, begins, ends;
        MsgAnswer answer = MsgAnswer::Ok;
    };
    explicit OutlinedMessages(QList<Box> boxes)
        : m_boxes(std::move(boxes)), m_previous(Msg::responder())
    {
        Msg::setResponder(this);
    }
    ~OutlinedMessages() override { Msg::setResponder(m_previous); }
    MsgAnswer respond(const MessageRequest &request) override
    {
        shown << request.text;
        if (m_boxes.isEmpty()) {
            ADD_FAILURE() << "unexpected box: " << request.text.toStdString();
            return MsgAnswer::Ok;
        }
        const Box box = m_boxes.takeFirst();
        EXPECT_EQ(int(request.icon), int(box.icon)) << request.text.toStdString();
        EXPECT_EQ(request.title.toStdString(), box.title.toStdString())
            << request.text.toStdString();
        EXPECT_TRUE(request.text.startsWith(box.begins) && request.text.endsWith(box.ends))
            << request.text.toStdString();
        return box.answer;
    }
    int pending() const { return int(m_boxes.size()); }
    QStringList shown;

private:
    QList<Box> m_boxes;
    MessageResponder *m_previous;
};

// A receipt posts and its conversion into pieces then fails for a reason that is neither a
// hold-up nor a refusal: the database refuses a row, or a broken request names an item the
// program cannot bring in. The clerk hears that the receipt was posted and its items were not
// converted (an error of the program is then reported as one), the posting is in the user log
// all the same, nothing of the conversion moved, and its request stays open.
TEST_F(RRHeaderTest, AConversionFailingAfterThePostingIsToldAndThePostingLogged)
{
    const QString record = QString::number(records[0]);
    const QString proceed =
        s("Please make sure that all information in this transaction are correct before posting. "
          "You can no longer edit this transaction after it has been posted. Proceed ?");
    const QString notConverted =
        s("The RR was posted, but its items were not converted into pieces; nothing of that was "
          "saved. ");
    const QString again = s(" Choose POST for this RR again to do it.");
    const struct {
        const char *what;
        const char *receivingItem;
        bool databaseRefuses;
        QList<OutlinedMessages::Box> after;
    } cases[] = {
        {"the database refuses a row",
         "2",
         true,
         {{MsgIcon::Information, s("MESSAGE"),
           notConverted + s("The database refused it (broken conversion row"), s(").") + again},
          {MsgIcon::Question, Msg::programTitle(), s("Do you want to print Receiving Report?"),
           s("?"), MsgAnswer::No}}},
        {"an item the program cannot bring in",
         "999",
         false,
         {{MsgIcon::Information, s("MESSAGE"),
           notConverted + s("An error of the program stopped it; it is reported next."), again},
          {MsgIcon::Exclamation, s("Application Error"), s("Item 999 has no record at location 1."),
           s("")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        conn().execute(s("UPDATE tbInvRRHeader SET Status = NULL WHERE RecordNumber = :r"),
                       {{s("r"), records[0]}});
        for (const char *table : {"tbinvItemTransfer", "tbInvUserLog", "tbInvStockCard"})
            conn().execute(s("DELETE FROM ") + QLatin1String(table));
        conn().execute(s("INSERT INTO tbinvItemTransfer (RecordNumber, SourceItem, ReceivingItem, "
                         "SourceLocation, TargetLocationID, QtyTransferred, QtyReceived) VALUES "
                         "(:r, '1', :item, '1', '1', 2, 20)"),
                       {{s("r"), record}, {s("item"), QLatin1String(c.receivingItem)}});
        if (c.databaseRefuses) {
            if (conn().isPostgres()) {
                conn().execute(s("CREATE FUNCTION zev_test_broken() RETURNS trigger LANGUAGE "
                                 "plpgsql AS $$BEGIN RAISE EXCEPTION 'broken conversion row'; "
                                 "END$$"));
                conn().execute(s("CREATE TRIGGER zev_test_broken BEFORE UPDATE ON "
                                 "tbinvItemTransfer FOR EACH ROW EXECUTE FUNCTION "
                                 "zev_test_broken()"));
            } else {
                conn().execute(s("CREATE TRIGGER zev_test_broken BEFORE UPDATE ON "
                                 "tbinvItemTransfer BEGIN SELECT RAISE(ABORT, 'broken conversion "
                                 "row'); END"));
            }
        }
        frmRRHeader w;
        w.ShowForm(s("PU"), QIcon());
        for (int r = 1; r < w.grdRRList->Rows(); ++r)
            if (w.grdRRList->TextMatrix(r, 0) == record)
                w.grdRRList->setRow(r);
        ASSERT_EQ(w.grdRRList->TextMatrix(w.grdRRList->Row(), 0), record);
        {
            QList<OutlinedMessages::Box> boxes{
                {MsgIcon::Exclamation, Msg::programTitle(), proceed, proceed, MsgAnswer::Yes},
                {MsgIcon::Exclamation, Msg::programTitle(),
                 s("Do you want to directly convert the delivery into pieces?"), s("?"),
                 MsgAnswer::Yes}};
            boxes << c.after;
            OutlinedMessages msgs(boxes);
            w.cmdOptions[3]->click();
            EXPECT_EQ(msgs.pending(), 0) << msgs.shown.join(s(" | ")).toStdString();
        }
        if (c.databaseRefuses)
            conn().execute(conn().isPostgres() ? s("DROP FUNCTION zev_test_broken() CASCADE")
                                               : s("DROP TRIGGER zev_test_broken"));
        EXPECT_EQ(receivingStatus(conn(), records[0]), s("P"));
        EXPECT_EQ(conn()
                      .scalar(s("SELECT COUNT(*) FROM tbInvUserLog WHERE Remarks = :t"),
                              {{s("t"), s("Posted Purchase Recording. RR# : ") + record}})
                      .toInt(),
                  1);
        EXPECT_TRUE(hasOpenItemTransfers(conn(), records[0]));
        EXPECT_EQ(conn()
                      .scalar(s("SELECT COUNT(*) FROM tbInvStockCard WHERE SummaryCode IN ('WD', "
                                "'RT')"))
                      .toInt(),
                  0);
    }
}

} // namespace
