// A ward's inventory request turned into a transfer at the warehouse through the windows: picked
// from the transfer list's request alert, saved, reopened and saved unchanged, posted; and the
// same request picked at two workstations at once.

#include "platform/base/clock.h"
#include "platform/controls/flexgrid.h"
#include "support/fixedclock.h"
#include "support/storedrows.h"
#include "transfers/frmprocessrequest.h"
#include "transfers/frmtransferinout.h"
#include "transfers/frmwithdrawheader.h"
#include "transfers/transferdocument.h"
#include "transfers/transferposting.h"
#include "workflowfixture.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

using namespace workflow;

class RequestWorkflowTest : public WorkflowWindowTest
{
protected:
    // A verified request of the OPD pharmacy (3) to the warehouse (1): six of item 3, two of 4.
    void request(const QString &number)
    {
        for (const auto &[item, qty] : {std::pair{"3", 6.0}, {"4", 2.0}})
            conn().execute(
                s("INSERT INTO tbInvWithdrawRequest (DocumentNumber, ItemID, LocationID, "
                  "TargetLocationID, TransDate, Quantity, UnitCost, ForRetail, RequestedBy, "
                  "isReturn, Verifiedby, Remarks) VALUES (:n, :i, '1', '3', :d, :q, 90, 'Y', "
                  "'E0001', 0, 'SUPER', 'FOR THE WEEKEND')"),
                {{s("n"), number}, {s("i"), s(item)}, {s("d"), Clock::now()}, {s("q"), qty}});
    }
    QStringList statuses(const QString &number)
    {
        QStringList out;
        for (Recordset rs = conn().query(s("SELECT Status FROM tbInvWithdrawRequest WHERE "
                                           "DocumentNumber = :n ORDER BY ItemID"),
                                         {{s("n"), number}});
             !rs.isEOF(); rs.MoveNext())
            out << rs.text(s("Status"));
        return out;
    }
    qint64 transfersOf(const QString &number)
    {
        return value(s("SELECT COUNT(*) FROM tbInvWithdrawHeader WHERE RequestNumber = :n"),
                     {{s("n"), number}})
            .toLongLong();
    }
    double onHand(const char *item, const char *location)
    {
        return value(s("SELECT OnHand FROM tbInvent WHERE ItemID = :i AND LocationID = :l"),
                     {{s("i"), s(item)}, {s("l"), s(location)}})
            .toDouble();
    }
    // An open transfer of five of item 3 from the warehouse to the OPD pharmacy.
    qint64 savedTransfer(Connection &c, const QString &number)
    {
        TransferDocument d;
        d.TransNum = number;
        d.LocationID = s("1");
        d.TargetLocationID = s("3");
        d.TransDate = session().LoginDate;
        TransferLine l;
        l.ItemID = s("3");
        l.Quantity = 5;
        l.UnitCost = 90;
        d.lines << l;
        TransferSaveSettings st;
        st.EmployeeCode = s("E0001");
        return saveTransfer(c, d, st);
    }
    QStringList stored(qint64 record)
    {
        return storedDocument(conn(), s("tbInvWithdrawHeader"), s("tbInvWithdrawDetails"), record,
                              s("LineNo"));
    }
    // The list's current row moved to the transfer.
    static void choose(frmWithdrawHeader &list, qint64 record)
    {
        list.LoadHeader();
        const int row = rowOf(*list.grdHeader, 0, QString::number(record));
        ASSERT_GT(row, 0);
        list.grdHeader->setRow(row);
    }
    // The request alert of the list, the request chosen in the picker and PROCESS.
    void pickRequest(frmWithdrawHeader &list, const QString &number)
    {
        when<frmProcessRequest>([number](frmProcessRequest &picker) {
            const int row = rowOf(*picker.grdListing, 0, number);
            ASSERT_GT(row, 0) << "the picker offers " << number.toStdString();
            clickCell(*picker.grdListing, row, 0);
            EXPECT_GT(rowOf(*picker.grdDetails, 1, s("3")), 0);
            click(picker.cmdProcess);
        });
        list.tmrZevororozRequestCheck_Timer();
        ASSERT_TRUE(list.cmdZevororozRequest->isVisibleTo(&list));
        click(list.cmdZevororozRequest);
    }
    // Whether the picker offers the request now.
    bool offered(frmWithdrawHeader &list, const QString &number)
    {
        bool found = false;
        when<frmProcessRequest>([&](frmProcessRequest &picker) {
            found = rowOf(*picker.grdListing, 0, number) > 0;
            click(picker.cmdCancel);
        });
        list.tmrZevororozRequestCheck_Timer();
        if (list.cmdZevororozRequest->isVisibleTo(&list))
            click(list.cmdZevororozRequest);
        return found;
    }
};

} // namespace

TEST_F(RequestWorkflowTest, RequestBecomesOneTransferAndIsPostedAtBothEnds)
{
    frmWithdrawHeader list;
    inFront(list);

    // The request as the ward asked for it, saved; the picker no more offers it.
    request(s("IR-77"));
    bool saved = false;
    when<frmTransferInOut>([&](frmTransferInOut &w) {
        EXPECT_EQ(w.txtIRNUM->text(), s("IR-77"));
        EXPECT_EQ(w.cboLocation->Tag, s("1"));
        EXPECT_EQ(w.cboTargetLocation->Tag, s("3"));
        EXPECT_EQ(w.grdDetails->TextMatrix(1, 0), s("3"));
        EXPECT_EQ(w.grdDetails->TextMatrix(1, 2), s("6"));
        EXPECT_EQ(w.grdDetails->TextMatrix(2, 0), s("4"));
        EXPECT_EQ(w.grdDetails->TextMatrix(2, 2), s("2"));
        Replies replies;
        press(w.cmdSave);
        saved = !w.isVisible();
        EXPECT_TRUE(saved) << replies.texts.join(QLatin1Char('|')).toStdString();
    });
    pickRequest(list, s("IR-77"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(transfersOf(s("IR-77")), 1);
    EXPECT_EQ(statuses(s("IR-77")), (QStringList{s("P"), s("P")}));
    EXPECT_FALSE(offered(list, s("IR-77")));
    const qint64 record =
        value(s("SELECT RecordNumber FROM tbInvWithdrawHeader WHERE RequestNumber = 'IR-77'"))
            .toLongLong();
    const QStringList before = stored(record);
    ASSERT_EQ(before.size(), 3);

    // Reopened with EDIT and saved unchanged: the same rows, the request still processed.
    choose(list, record);
    saved = false;
    when<frmTransferInOut>([&](frmTransferInOut &w) {
        EXPECT_EQ(w.grdDetails->TextMatrix(1, 2), s("6"));
        Replies replies;
        press(w.cmdSave);
        saved = !w.isVisible();
        EXPECT_TRUE(saved) << replies.texts.join(QLatin1Char('|')).toStdString();
    });
    click(list.cmdOptions[1]);
    EXPECT_TRUE(saved);
    EXPECT_EQ(stored(record), before);
    EXPECT_EQ(transfersOf(s("IR-77")), 1);

    // Posted: the warehouse issues, the pharmacy receives.
    const double warehouse = onHand("3", "1");
    const double pharmacy = onHand("3", "3");
    {
        Replies replies;
        replies.ask = [](const QString &text) {
            return !text.startsWith(s("Do you want to print"));
        };
        choose(list, record);
        click(list.cmdOptions[3]);
    }
    EXPECT_DOUBLE_EQ(onHand("3", "1"), warehouse - 6);
    EXPECT_DOUBLE_EQ(onHand("3", "3"), pharmacy + 6);
    EXPECT_DOUBLE_EQ(value(s("SELECT Quantity FROM tbInvStockCard WHERE LocationID = '3' AND "
                             "ItemID = '3' AND SummaryCode = 'RT' ORDER BY StockCardID DESC "
                             "LIMIT 1"))
                         .toDouble(),
                     6);
}

// Two workstations picked the same request; the other saved its transfer first: the save here is
// refused with the program's message and issues nothing twice.
TEST_F(RequestWorkflowTest, RequestPickedAtTwoWorkstationsIsIssuedOnce)
{
    frmWithdrawHeader list;
    inFront(list);
    request(s("IR-78"));
    QStringList refused;
    when<frmTransferInOut>([&](frmTransferInOut &w) {
        {
            const std::unique_ptr<Connection> other = otherWorkstation();
            TransferDocument d;
            d.TransNum = s("NEW");
            d.LocationID = s("1");
            d.TargetLocationID = s("3");
            d.TransDate = Clock::now();
            d.RequestNumber = s("IR-78");
            TransferLine l;
            l.ItemID = s("3");
            l.Quantity = 6;
            l.UnitCost = 90;
            d.lines << l;
            TransferSaveSettings st;
            st.EmployeeCode = s("E0001");
            st.today = Clock::now().date();
            saveTransfer(*other, d, st);
        }
        Replies replies;
        press(w.cmdSave);
        refused = replies.texts;
        if (w.isVisible())
            click(w.cmdExit);
    });
    {
        Replies replies;
        pickRequest(list, s("IR-78"));
    }
    EXPECT_EQ(refused.value(0), s("Request IR-78 was changed at another workstation since you "
                                  "opened it. Reopen it and enter your changes again."))
        << refused.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(transfersOf(s("IR-78")), 1);
    EXPECT_EQ(value(s("SELECT COUNT(*) FROM tbInvWithdrawDetails d JOIN tbInvWithdrawHeader h ON "
                      "h.RecordNumber = d.RecordNumber WHERE h.RequestNumber = 'IR-78'"))
                  .toLongLong(),
              1);
}

// The request's processing stamp comes from the program's clock, the server's, whatever the
// workstation's clock says. A SQLite database's server is the workstation itself, whose clock
// stands here at another day than the machine's.
TEST_F(RequestWorkflowTest, RequestIsStampedByTheServersClock)
{
    const FixedClock workstation(QDateTime(QDate::currentDate().addDays(-100), QTime(10, 15)));
    const QDate serverDay = conn().isPostgres()
                                ? dbvalue::toDateTime(value(s("SELECT GETDATE()"))).date()
                                : Clock::today();
    frmWithdrawHeader list;
    inFront(list);
    request(s("IR-79"));
    when<frmTransferInOut>([](frmTransferInOut &w) {
        Replies replies;
        press(w.cmdSave);
        EXPECT_FALSE(w.isVisible()) << replies.texts.join(QLatin1Char('|')).toStdString();
    });
    pickRequest(list, s("IR-79"));
    ASSERT_EQ(transfersOf(s("IR-79")), 1);
    for (Recordset rs = conn().query(
             s("SELECT ProcessDate FROM tbInvWithdrawRequest WHERE DocumentNumber = 'IR-79'"));
         !rs.isEOF(); rs.MoveNext())
        EXPECT_EQ(rs.date(s("ProcessDate")), serverDay);
}

// Another workstation edits, deletes or posts a transfer while it is open here: the save here is
// refused with the program's message (a posting with its own), the window stays open, and what
// the other workstation left stays as it left it.
TEST_F(RequestWorkflowTest, TransferChangedAtAnotherWorkstationWhileOpenHereIsKept)
{
    const QString stale = s("Transfer W-31 was changed at another workstation since you opened "
                            "it. Reopen it and enter your changes again.");
    const struct {
        const char *meanwhile;
        std::function<void(Connection &, qint64)> act;
        QString refusal;
    } cases[] = {
        {"edited",
         [](Connection &c, qint64 record) {
             TransferDocument d;
             ASSERT_TRUE(loadTransfer(c, record, d));
             d.lines[0].Quantity = 7;
             TransferSaveSettings st;
             st.EmployeeCode = s("E0002");
             saveTransfer(c, d, st);
         },
         stale},
        {"deleted",
         [](Connection &c, qint64 record) {
             EXPECT_EQ(deleteTransfer(c, record, false, s("E0002")), DeleteResult::Deleted);
         },
         stale},
        {"posted",
         [](Connection &c, qint64 record) {
             TransferPostSettings p;
             p.EmployeeCode = s("E0002");
             EXPECT_EQ(postTransfer(c, record, p).result, PostResult::Posted);
         },
         s("The transfer was posted meanwhile; it can no longer be changed.")},
    };
    frmWithdrawHeader list;
    inFront(list);
    for (const auto &k : cases) {
        SCOPED_TRACE(k.meanwhile);
        conn().execute(s("DELETE FROM tbInvWithdrawDetails"));
        conn().execute(s("DELETE FROM tbInvWithdrawHeader"));
        const qint64 record = savedTransfer(conn(), s("W-31"));
        choose(list, record);
        QStringList left, refused;
        bool stayed = false;
        when<frmTransferInOut>([&](frmTransferInOut &w) {
            k.act(*otherWorkstation(), record);
            left = stored(record);
            Replies replies;
            press(w.cmdSave);
            refused = replies.texts;
            stayed = w.isVisible();
            if (stayed)
                click(w.cmdExit);
        });
        click(list.cmdOptions[1]);
        EXPECT_TRUE(refused.value(0).startsWith(k.refusal))
            << refused.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(stayed);
        EXPECT_EQ(stored(record), left);
    }
}
