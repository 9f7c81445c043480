/*
 * Drives the transfer windows as a user would, by filling controls, clicking buttons or calling
 * the click handlers, and then compares the stored stock and the shown lists with what was there
 * before. SetUp saves and posts one transfer through the same saveTransfer and postTransfer that
 * the program uses, and the tests find it again through its record number. Tests that need an open
 * transfer save a second one and leave it unposted. Questions and notices are answered by a
 * ScriptedMessages set up before the click that raises them. The session, the hospital settings,
 * CurrentReport and the modal handler are shared state, so tests set them before opening a window
 * and clear the last two after use.
 */
#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/modalrunner.h"
#include "platform/reports/reportexport.h"
#include "reporting/engine/printouts.h"
#include "reporting/engine/reportengine.h"
#include "support/fixedclock.h"
#include "support/loggedin.h"
#include "support/scriptedmessages.h"
#include "transfers/frmprintmris.h"
#include "transfers/frmreversetransaction.h"
#include "transfers/frmwithdrawalcorrection.h"
#include "transfers/frmwithdrawheader.h"
#include "transfers/transferdocument.h"
#include "transfers/transferposting.h"

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Latin-1 maps each byte to one character, so the literals passed here have to stay within that
// set; UTF-8 text would come out garbled.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// A posted transfer of the demo data: 10 and 4 of items 1 and 2 from the warehouse ("1") to
// the main pharmacy ("2"), numbered W-77, dated at the session's login.
class TransferWindowTest : public LoggedInTest
{
protected:
    // The base class sets up first, so that the location, rights and login date set here are the
    // ones that hold when the windows open.
    void SetUp() override
    {
        LoggedInTest::SetUp();
        workstation().DefaultLocation = s("1");
        session().ZevororozTypeRights = s("A");
        session().LoginDate = QDateTime(QDate(2026, 12, 12), QTime(9, 30));
        TransferDocument d;
        d.TransNum = s("W-77");
        d.LocationID = s("1");
        d.TargetLocationID = s("2");
        d.TransDate = session().LoginDate;
        // The first element is spelled std::pair because the list's type is deduced from it; the
        // second can then be plain braces.
        for (const auto &[item, qty] : {std::pair{"1", 10.0}, {"2", 4.0}}) {
            TransferLine l;
            l.ItemID = s(item);
            l.Quantity = qty;
            l.UnitCost = 1.2;
            d.lines << l;
        }
        TransferSaveSettings settings;
        settings.EmployeeCode = s("ADMIN");
        // Saving yields the record number but moves no stock. The ten and the four leave the
        // warehouse when postTransfer runs below.
        record = saveTransfer(conn(), d, settings);
        TransferPostSettings p;
        p.EmployeeCode = s("ADMIN");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its posted transfer.
        ASSERT_EQ(postTransfer(conn(), record, p).result, PostResult::Posted);
    }
    // Reads the quantity from the database at each call, not from a window, so a before and after
    // pair shows what was really stored.
    double onHand(const char *item, const char *loc)
    {
        return conn()
            .scalar(s("SELECT OnHand FROM tbInvent WHERE ItemID = :i AND LocationID = :l"),
                    {{s("i"), s(item)}, {s("l"), s(loc)}})
            .toDouble();
    }
    // Record number of the posted W-77, filled in by SetUp.
    qint64 record = 0;
};

// The reversal window lists the default location's posted transfers at once, refuses to act
// on an empty list, and reverses the chosen transfer for a user who may administer users.
TEST_F(TransferWindowTest, ReversalWindowReversesTheChosenTransfer)
{
    // Read after SetUp has posted, so the ten are already gone from this figure and a reversal has
    // to add them back.
    const double warehouse = onHand("1", "1");
    frmReverseTransaction w;
    w.show();
    ASSERT_EQ(w.cboLocation->Tag, s("1"));
    // Rows counts the heading too: 2 means one transfer is listed, and 1 means the list is empty.
    ASSERT_EQ(w.MSHPostedTransaction->Rows(), 2);
    EXPECT_EQ(w.MSHPostedTransaction->TextMatrix(1, 1).trimmed(), s("W-77"));
    EXPECT_EQ(w.MSHPostedTransaction->TextMatrix(1, 5).trimmed(), s("2"));
    // Choosing the transfer fills the lower grid with the heading and its two lines.
    w.MSHPostedTransaction_Click();
    EXPECT_EQ(w.MSHFlexItems->Rows(), 3);

    // Without this right the window still asks first and refuses only after the Yes, so both
    // messages are scripted in that order.
    session().CurrentUser->checkusersettings = false;
    {
        // The braces end this script before the next click gets its own.
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::None, s("Are you sure you want to reverese this transaction?"),
                    Msg::programTitle(), MsgAnswer::Yes)
            .expect(MsgIcon::Information, s("Transaction not save, Please contact EDP."),
                    Msg::programTitle());
        w.cmdSave->click();
    }
    EXPECT_TRUE(isTransferPosted(conn(), record));

    // The same window and the same chosen transfer are used again: a refusal must leave the
    // selection fit for a second try.
    session().CurrentUser->checkusersettings = true;
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::None, s("Are you sure you want to reverese this transaction?"),
                    Msg::programTitle(), MsgAnswer::Yes);
        w.cmdSave->click();
    }
    EXPECT_DOUBLE_EQ(onHand("1", "1"), warehouse + 10);
    // Only the heading is left, which also sets up the next step, where Save has nothing to act on
    // and must say so without asking for confirmation.
    EXPECT_EQ(w.MSHPostedTransaction->Rows(), 1);
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, s("Please select a transaction to reverse."),
                    Msg::programTitle());
        w.cmdSave->click();
    }
}

// The reversal's movements are dated by the server's clock, whatever the workstation's says.
// A SQLite database's server is the workstation, whose clock is stopped here 100 days ahead of
// the machine's; a PostgreSQL server's local time is moved hours away from the machine's.
TEST_F(TransferWindowTest, ReversalIsDatedByTheServersClock)
{
    const FixedClock workstation(QDateTime(QDate::currentDate().addDays(100), QTime(10, 15)));
    if (conn().isPostgres()) {
        // Picks a whole-hour zone well away from the machine's. At UTC+8 this gives 8 + 6 = 14,
        // which the next step turns into -10, named Etc/GMT+10; at UTC+1 it gives 7, named
        // Etc/GMT-7. The false passed to set_config makes the zone last for the database session,
        // not just for the current transaction.
        int hours = QDateTime::currentDateTime().offsetFromUtc() / 3600 + 6;
        // Wrapping by a day keeps the number inside the range for which Etc zones exist.
        if (hours > 12)
            hours -= 24;
        // The zone names count hours west of Greenwich.
        conn().query(
            s("SELECT set_config('TimeZone', :zone, false)"),
            {{s("zone"), s("Etc/GMT%1%2").arg(hours > 0 ? s("-") : s("+")).arg(qAbs(hours))}});
    }
    // Asks through the program's own connection. Neither SQLite nor PostgreSQL has a built-in
    // GETDATE(), so the query relies on the connection layer to make it work.
    const auto serverNow = [this] {
        return dbvalue::toDateTime(conn().scalar(s("SELECT GETDATE()")));
    };
    // One second of slack before, and one after at the end, lets a stored time that lost its
    // fraction of a second still fall inside the span.
    const QDateTime from = serverNow().addSecs(-1);
    // Guards the premise: if the server's clock were close to the machine's, a reversal dated by
    // the wrong one would pass unnoticed.
    ASSERT_GT(qAbs(from.secsTo(QDateTime::currentDateTime())), 3600);
    frmReverseTransaction w;
    w.show();
    ASSERT_EQ(w.MSHPostedTransaction->Rows(), 2);
    session().CurrentUser->checkusersettings = true;
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::None, s("Are you sure you want to reverese this transaction?"),
                    Msg::programTitle(), MsgAnswer::Yes);
        w.cmdSave->click();
    }
    const QDateTime to = serverNow().addSecs(1);
    // Location and code are matched as pairs, so a WD at the warehouse or an RT at the pharmacy is
    // left out. Two items, each with one movement at both locations, make the four rows.
    const Recordset rows = conn().query(
        s("SELECT TransDate FROM tbInvStockCard WHERE RefNum = 'W-77' AND ((LocationID = '1' "
          "AND SummaryCode = 'RT') OR (LocationID = '2' AND SummaryCode = 'WD'))"));
    ASSERT_EQ(rows.RecordCount(), 4);
    for (const QVariantList &row : rows.rows()) {
        const QDateTime at = dbvalue::toDateTime(row[0]);
        EXPECT_TRUE(at >= from && at <= to) << at.toString(Qt::ISODate).toStdString();
    }
}

// The correction window finds the posted transfer by number, corrects the chosen line once,
// and lists what is left.
TEST_F(TransferWindowTest, CorrectionWindowCorrectsOneLine)
{
    // Item 2 went out with a quantity of 4, and that is what the correction has to bring back.
    const double warehouse = onHand("2", "1");
    frmWithdrawalCorrection w;
    w.show();
    w.txtDocNum->setText(s("W-77"));
    w.cmdSearchbyDoc->click();
    ASSERT_EQ(w.MSHFlexGrid1->Rows(), 2);
    EXPECT_EQ(w.MSHFlexGrid1->TextMatrix(1, 7).trimmed(), s("W-77"));
    // The handler takes no row, so the grid's current row must be set before it is called. The
    // same holds for the second grid.
    w.MSHFlexGrid1->setRow(1);
    w.MSHFlexGrid1_Click();
    ASSERT_EQ(w.MSHFlexGrid2->Rows(), 3);
    // Row 2 is the transfer's second line, item 2, which the confirmation below names.
    w.MSHFlexGrid2->setRow(2);
    w.MSHFlexGrid2_Click();
    // A click on a disabled button does nothing, so without this check a failure would show up
    // only later, as missing messages.
    ASSERT_TRUE(w.cmdSave->isEnabled());
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Question,
                    s("Are sure you want process this adjustment for item code 2 ?"),
                    Msg::programTitle(), MsgAnswer::Yes)
            .expect(MsgIcon::Information, s("Correction Entry successfully save"),
                    s("Information"));
        w.cmdSave->click();
    }
    EXPECT_DOUBLE_EQ(onHand("2", "1"), warehouse + 4);
    // The corrected line is gone and item 1, which was not touched, moves up to row 1.
    ASSERT_EQ(w.MSHFlexGrid2->Rows(), 2);
    EXPECT_EQ(w.MSHFlexGrid2->TextMatrix(1, 1).trimmed(), s("1"));
}

// The issue document shows the transfer's header and lines with their amounts.
TEST_F(TransferWindowTest, IssueDocumentShowsTheTransfer)
{
    setProgramFolder(s(ZEV_PROGRAM_FOLDER));
    hospital().HospitalName = s("ST. AGATHA GENERAL HOSPITAL");
    // The spaces around the location and the number are deliberate: padded values must still find
    // the transfer. The record number travels as a double, which holds whole numbers exactly up to
    // 2^53.
    OpenMrisReport(double(record), s(" 2 "), s("W-77 "));
    ASSERT_TRUE(CurrentReport);
    QStringList texts;
    // Collects the text items of every page and skips the other kinds, so the check does not
    // depend on where a text is placed.
    for (const ReportPage &page : CurrentReport->pages().pages)
        for (const PageItem &item : page.items)
            if (item.kind == PageItem::Text)
                texts << item.text;
    // Joining with line breaks keeps a match from running across two neighbouring items.
    const QString all = texts.join(QLatin1Char('\n'));
    // 10 x 1.20 + 4 x 1.20
    for (const char *expected : {"ST. AGATHA GENERAL HOSPITAL", "W-77", "CENTRAL SUPPLY WAREHOUSE",
                                 "MAIN PHARMACY", "PARACETAMOL", "12.00", "4.80", "16.80"})
        EXPECT_TRUE(all.contains(s(expected))) << expected;
    // mkpath creates missing parent folders and also succeeds when the folder is already there.
    QDir().mkpath(s(ZEV_RENDERED_DIR));
    exportPdf(*CurrentReport, s(ZEV_RENDERED_DIR "/rptMRISReport.pdf"));
    // CurrentReport outlives the test; left set, it would let a later check for a shown report
    // pass on this one.
    CurrentReport.reset();
}

// The list shows the open transfers of the user's locations; posting from it asks, moves the
// stock once, offers the print, and the posted transfer leaves the list.
TEST_F(TransferWindowTest, ListPostsTheCurrentTransfer)
{
    TransferDocument d;
    d.TransNum = s("New");
    d.LocationID = s("1");
    d.TargetLocationID = s("3");
    d.TransDate = QDateTime(QDate(2026, 12, 11), QTime(8, 0));
    TransferLine l;
    l.ItemID = s("3");
    l.Quantity = 5;
    d.lines << l;
    TransferSaveSettings settings;
    settings.EmployeeCode = s("ADMIN");
    // Left unposted on purpose: the list shows open transfers, and W-77 from SetUp must not appear
    // in it.
    const qint64 open = saveTransfer(conn(), d, settings);
    const double warehouse = onHand("3", "1");

    frmWithdrawHeader w;
    {
        // Nothing is scripted, since opening the list should raise no message.
        ScriptedMessages msgs;
        w.show();
    }
    ASSERT_EQ(w.grdHeader->Rows(), 2);
    EXPECT_EQ(w.grdHeader->TextMatrix(1, 3).trimmed(), s("New"));
    EXPECT_EQ(w.grdHeader->TextMatrix(1, 2).trimmed(), s("OPD PHARMACY"));
    EXPECT_TRUE(w.cmdOptions[3]->isEnabled());
    {
        ScriptedMessages msgs;
        // The confirmation comes before the posting and the print offer after it; answering No
        // there keeps a report out of this test.
        msgs.expect(MsgIcon::Exclamation,
                    s("Please make sure that all information in this transaction are correct "
                      "before posting. You can no longer edit this transaction after it has been "
                      "posted. Proceed ?"),
                    Msg::programTitle(), MsgAnswer::Yes)
            .expect(MsgIcon::Question, s("Do you want to print MRIS?"), Msg::programTitle(),
                    MsgAnswer::No);
        w.cmdOptions[3]->click();
    }
    EXPECT_DOUBLE_EQ(onHand("3", "1"), warehouse - 5);
    // Posting replaces the placeholder "New" with the record number followed by "-1", so record 2
    // becomes "2-1".
    EXPECT_EQ(conn()
                  .scalar(s("SELECT TransNum FROM tbInvWithdrawHeader WHERE RecordNumber = :r"),
                          {{s("r"), open}})
                  .toString(),
              QString::number(open) + s("-1"));
    EXPECT_EQ(w.grdHeader->Rows(), 1);
    // With no transfer left to post, the posting button is switched off.
    EXPECT_FALSE(w.cmdOptions[3]->isEnabled());
    // Exactly one log entry is expected, and it carries the number given at posting rather than
    // "New".
    EXPECT_EQ(conn()
                  .scalar(s("SELECT COUNT(*) FROM tbInvUserLog WHERE Remarks = :t"),
                          {{s("t"), s("Posted Withdrawal Posting. Doc# : ") +
                                        QString::number(open) + s("-1")}})
                  .toInt(),
              1);
}

// Posting from the list follows switch 110 as the database holds it, turned on or off by
// another workstation after this one logged in: a line above the warehouse's on hand is refused
// with the window's message only while the switch is on there.
TEST_F(TransferWindowTest, ListChecksTheOnHandUnderTheStoredSwitch)
{
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "switch 110 on" : "switch 110 off");
        // Deleting before inserting leaves one row for the switch, whether or not one was there.
        const auto store = [&](bool on) {
            conn().execute(s("DELETE FROM tbInvSwitch WHERE IDKey = '110'"));
            conn().execute(s("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('110', :v)"),
                           {{s("v"), on ? 1 : 0}});
        };
        // The session goes on holding the switch as it loaded it: the other way round.
        store(!stored);
        // The load has to sit between the two stores. In the first pass the database holds 0 when
        // the session loads it and 1 afterwards, so a window trusting the session would skip the
        // check.
        hospital().InvSwitches.load(conn());
        store(stored);
        TransferDocument d;
        d.TransNum = s("New");
        d.LocationID = s("1");
        d.TargetLocationID = s("3");
        d.TransDate = QDateTime(QDate(2026, 12, 11), QTime(8, 0));
        TransferLine l;
        l.ItemID = s("3");
        // One more than the warehouse holds, so with 50 on hand the line asks for 51. Saving
        // accepts this; the quantity is checked when posting.
        l.Quantity = onHand("3", "1") + 1;
        d.lines << l;
        TransferSaveSettings settings;
        settings.EmployeeCode = s("ADMIN");
        const qint64 open = saveTransfer(conn(), d, settings);
        const double warehouse = onHand("3", "1");

        frmWithdrawHeader w;
        {
            ScriptedMessages msgs;
            w.show();
        }
        ASSERT_EQ(w.grdHeader->Rows(), 2);
        ASSERT_TRUE(w.cmdOptions[3]->isEnabled());
        ScriptedMessages msgs;
        // With the switch on, the refusal comes in place of the confirmation and starts with the
        // item's stored name. With it off, the confirmation is reached.
        if (stored) {
            const QString name =
                conn().scalar(s("SELECT ItemName FROM tbInvMaster WHERE ItemID = '3'")).toString();
            msgs.expect(MsgIcon::Information,
                        name + s(" quantity requested is greater than the location current on "
                                 "hand."),
                        s("Zevororoz"), MsgAnswer::Ok);
        } else {
            // Answered No, so neither pass moves stock and the same on hand check serves both.
            msgs.expect(MsgIcon::Exclamation,
                        s("Please make sure that all information in this transaction are correct "
                          "before posting. You can no longer edit this transaction after it has "
                          "been posted. Proceed ?"),
                        Msg::programTitle(), MsgAnswer::No);
        }
        w.cmdOptions[3]->click();
        // Unchanged stock alone would also result from a click that did nothing; this shows that
        // the expected message really came up.
        EXPECT_EQ(msgs.pending(), 0);
        EXPECT_DOUBLE_EQ(onHand("3", "1"), warehouse);
        w.close();
        // Removes the open transfer, so that the next pass again finds exactly one in the list. A
        // table name cannot be bound as a parameter, hence the %1.
        for (const char *table : {"tbInvWithdrawDetails", "tbInvWithdrawHeader"})
            conn().execute(s("DELETE FROM %1 WHERE RecordNumber = :r").arg(s(table)),
                           {{s("r"), open}});
    }
}

// A kit tagged to arrive in pieces, posted from the list: the window asks, converts the kit into
// its items at the target and says so.
TEST_F(TransferWindowTest, ListPostsATaggedKitInPieces)
{
    // Turns item 3 into kit K, made of two of item 1 per kit.
    conn().execute(s("UPDATE tbInvMaster SET KitID = 'K' WHERE ItemID = '3'"));
    conn().execute(s("INSERT INTO tbInvKitItems (KitID, ItemID, Quantity, Status) VALUES "
                     "('K', '1', 2, 0)"));
    TransferDocument d;
    d.TransNum = s("New");
    d.LocationID = s("1");
    d.TargetLocationID = s("3");
    d.TransDate = QDateTime(QDate(2026, 12, 11), QTime(8, 0));
    TransferLine l;
    l.ItemID = s("3");
    l.Quantity = 1;
    // Tags the line, which is what brings up the extra question about pieces during posting.
    l.isTransKit = true;
    d.lines << l;
    TransferSaveSettings settings;
    settings.EmployeeCode = s("ADMIN");
    saveTransfer(conn(), d, settings);
    // Counts the component at the target, not the kit: one kit times two pieces should add 2 here.
    const double received = onHand("1", "3");

    frmWithdrawHeader w;
    {
        ScriptedMessages msgs;
        w.show();
    }
    {
        ScriptedMessages msgs;
        // The order matters: confirm the posting, choose pieces, be told of the transfer, then
        // decline the print.
        msgs.expect(MsgIcon::Exclamation,
                    s("Please make sure that all information in this transaction are correct "
                      "before posting. You can no longer edit this transaction after it has been "
                      "posted. Proceed ?"),
                    Msg::programTitle(), MsgAnswer::Yes)
            .expect(MsgIcon::Exclamation,
                    s("Do you want to directly transfer the tagged kit into pieces?"),
                    Msg::programTitle(), MsgAnswer::Yes)
            .expect(MsgIcon::Information, s("Items transferred successfully."), s("Zevororoz"))
            .expect(MsgIcon::Question, s("Do you want to print MRIS?"), Msg::programTitle(),
                    MsgAnswer::No);
        w.cmdOptions[3]->click();
    }
    EXPECT_DOUBLE_EQ(onHand("1", "3"), received + 2);
}

// The reprint prints the transfer that the number and the target name, also when the number
// was changed after an earlier check, and refuses a number no transfer to the target carries.
TEST_F(TransferWindowTest, ReprintPrintsTheNamedTransfer)
{
    setProgramFolder(s(ZEV_PROGRAM_FOLDER));
    TransferDocument d;
    d.TransNum = s("W-78");
    d.LocationID = s("1");
    d.TargetLocationID = s("2");
    d.TransDate = session().LoginDate;
    TransferLine l;
    l.ItemID = s("3");
    l.Quantity = 2;
    d.lines << l;
    TransferSaveSettings settings;
    settings.EmployeeCode = s("ADMIN");
    // W-78 is only saved, not posted, and the reprint is expected to take it all the same.
    const qint64 other = saveTransfer(conn(), d, settings);

    frmPrintMRIS w;
    w.show();
    // Both the shown choice and the Tag with the location code are set by hand, as no user picks
    // from the box here.
    w.cboTargetLocation->setBoundText(s("2"));
    w.cboTargetLocation->Tag = s("2");
    w.txtDocNum->setText(s("W-77"));
    ASSERT_TRUE(w.txtDocNum_Validate());
    EXPECT_EQ(qint64(w.dblRecordNumber), record);
    // The text changes without another validation, so dblRecordNumber still points to W-77. The
    // print has to look the number up again or it would print the earlier transfer.
    w.txtDocNum->setText(s("W-78"));
    w.cmdOptions_Click(0);
    ASSERT_TRUE(CurrentReport);
    QStringList texts;
    for (const ReportPage &page : CurrentReport->pages().pages)
        for (const PageItem &item : page.items)
            if (item.kind == PageItem::Text)
                texts << item.text;
    // On a string list, contains compares whole items, so W-78 must stand as a text of its own and
    // not merely within a longer one.
    EXPECT_TRUE(texts.contains(s("W-78")));
    EXPECT_EQ(qint64(w.dblRecordNumber), other);
    CurrentReport.reset();

    frmPrintMRIS again;
    again.show();
    // W-77 exists but went to location 2, so under target 3 the same number must be refused.
    again.cboTargetLocation->Tag = s("3");
    again.txtDocNum->setText(s("W-77"));
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::None, s("MRIS number does not exist..."), Msg::programTitle());
    EXPECT_FALSE(again.txtDocNum_Validate());
}

// The issuance picker closed without a choice leaves the typed number and its transfer.
TEST_F(TransferWindowTest, ReprintKeepsTheNumberWhenThePickerIsClosed)
{
    // Answers any modal window with Rejected, as if it had been closed without a choice.
    ModalRunner::setHandler([](QDialog &) { return int(QDialog::Rejected); });
    frmPrintMRIS w;
    w.show();
    w.cboTargetLocation->setBoundText(s("2"));
    w.cboTargetLocation->Tag = s("2");
    w.txtDocNum->setText(s("W-77"));
    ASSERT_TRUE(w.txtDocNum_Validate());
    w.cmdInvoice_Click();
    // The handler belongs to ModalRunner, not to this window, so it is cleared before another test
    // opens a dialog.
    ModalRunner::setHandler({});
    EXPECT_EQ(w.txtDocNum->text(), s("W-77"));
    EXPECT_EQ(qint64(w.dblRecordNumber), record);
}

// Leaving the number box checks the number: an unknown one keeps the focus there, a known one
// takes its transfer; moving to "&Cancel" checks nothing.
TEST_F(TransferWindowTest, ReprintChecksTheNumberWhenTheBoxIsLeft)
{
    frmPrintMRIS w;
    w.show();
    w.activateWindow();
    // Widgets gain and lose focus for real only in an active window; without this wait the checks
    // on leaving the box might never fire.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.cboTargetLocation->setBoundText(s("2"));
    w.cboTargetLocation->Tag = s("2");

    w.txtDocNum->setFocus();
    w.txtDocNum->setText(s("W-99"));
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::None, s("MRIS number does not exist..."), Msg::programTitle());
        // Moving to the first button triggers the check, and the refusal has to send the focus
        // back to the box.
        w.cmdOptions[0]->setFocus();
    }
    EXPECT_TRUE(w.txtDocNum->hasFocus());

    {
        // The box still holds the unknown W-99, yet no message is scripted, since going to Cancel
        // must not look it up.
        ScriptedMessages none;
        w.cmdOptions[1]->setFocus();
    }
    EXPECT_TRUE(w.cmdOptions[1]->hasFocus());
    // Neither the refused number nor the way to Cancel may leave a record behind.
    EXPECT_EQ(w.dblRecordNumber, 0);

    w.txtDocNum->setFocus();
    w.txtDocNum->setText(s("W-77"));
    // The same move that was refused for W-99 now succeeds and stores the transfer's record number
    // on the way.
    w.cmdOptions[0]->setFocus();
    EXPECT_TRUE(w.cmdOptions[0]->hasFocus());
    EXPECT_EQ(qint64(w.dblRecordNumber), record);
}

} // namespace
