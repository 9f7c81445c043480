#include "adjustments/adjustmentsave.h"
#include "adjustments/frmadjustcount.h"
#include "core/localsettings.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/maskedbox.h"
#include "platform/forms/modalrunner.h"
#include "platform/login/clscurrentuser.h"
#include "platform/login/frmlogin.h"
#include "platform/reports/reportexport.h"
#include "reporting/engine/reportengine.h"
#include "stock/card/stockledger.h"
#include "support/fixedclock.h"
#include "support/loggedin.h"
#include "support/recordedmessages.h"
#include "support/reportviewers.h"
#include "support/scriptedmessages.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// The demo database at the warehouse ("1"), counted on 2026-10-01.
class AdjustmentWindowTest : public LoggedInTest
{
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        workstation().DefaultLocation = s("1");
        session().ZevororozTypeRights = s("A");
    }
    void TearDown() override
    {
        closeReportViewers();
        CurrentReport.reset();
        LoggedInTest::TearDown();
    }
    double onHand(const char *item)
    {
        return conn()
            .scalar(s("SELECT OnHand FROM tbInvent WHERE ItemID = :i AND LocationID = '1'"),
                    {{s("i"), s(item)}})
            .toDouble();
    }
    Recordset adjustment(const char *item)
    {
        return conn().query(s("SELECT * FROM tbInvAdjustment WHERE ItemID = :i"),
                            {{s("i"), s(item)}});
    }
};

// The count window checks in order, rounds the count on leaving it, and saves the count with
// the texts as typed.
TEST_F(AdjustmentWindowTest, CountWindowChecksRoundsAndSaves)
{
    frmAdjustCount w;
    w.show();
    ASSERT_EQ(w.cboLocation->Tag, s("1"));
    EXPECT_FALSE(w.fraChild->isVisible());
    {
        ScriptedMessages msgs;
        // Ignore with nothing entered does nothing.
        w.cmdOption[2]->click();
        msgs.expect(MsgIcon::Information, s("Product code is required"), Msg::programTitle());
        w.cmdOption[0]->click();
    }
    w.txtProdCode->setText(s("1"));
    ASSERT_TRUE(w.txtProdCode_Validate());
    EXPECT_EQ(w.txtProdName->text(), s("PARACETAMOL 500MG TABLET"));
    EXPECT_EQ(w.txtOnHand->text(), s("8000"));
    EXPECT_EQ(w.txtExpiration->Text(), s("06/30/2028"));
    EXPECT_FALSE(w.txtLastZevororozCount->text().isEmpty());
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, s("Justification / Reason is required."),
                    Msg::programTitle());
        w.cmdOption[0]->click();
    }
    const std::pair<const char *, const char *> counts[] = {
        {"12.6", "13"}, {"12.4", "12"}, {"-5", "0"}, {"7990", "7990"}};
    for (const auto &[typed, shown] : counts) {
        w.txtManualCount->setText(s(typed));
        EXPECT_TRUE(w.txtManualCount_Validate());
        EXPECT_EQ(w.txtManualCount->text(), s(shown)) << typed;
    }
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::None, s("Invalid entry..."), Msg::programTitle());
        w.txtManualCount->setText(s("1X"));
        EXPECT_FALSE(w.txtManualCount_Validate());
    }
    w.txtManualCount->setText(s("7990"));
    w.txtDocNum->setText(s("D'1"));
    w.txtRemarks->setPlainText(s("O'BRIEN'S RECOUNT"));
    QDir().mkpath(s(ZEV_RENDERED_DIR));
    w.grab().save(s(ZEV_RENDERED_DIR "/frmAdjustCount.png"));
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, s("Adjustment successful."), Msg::programTitle());
        w.cmdOption[0]->click();
    }
    EXPECT_DOUBLE_EQ(onHand("1"), 7990);
    const Recordset adj = adjustment("1");
    ASSERT_EQ(adj.RecordCount(), 1);
    EXPECT_EQ(adj.text(s("TransNum")), s("D1"));
    EXPECT_EQ(adj.text(s("Purpose")), s("O'BRIEN'S RECOUNT"));
    EXPECT_DOUBLE_EQ(adj.number(s("OldBalance")), 8000);
    EXPECT_TRUE(w.txtProdCode->text().isEmpty());
    EXPECT_TRUE(w.txtDocNum->text().isEmpty());
    EXPECT_EQ(w.txtManualCount->text(), s("0"));
    // The saved item's dates go with it.
    EXPECT_TRUE(w.txtLastZevororozCount->text().isEmpty());
    EXPECT_FALSE(w.txtExpiration->Date().isValid());
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Question, s("Are you sure you want to exit w/o saving?"),
                    Msg::programTitle(), MsgAnswer::No);
        w.txtProdCode->setText(s("2"));
        w.cmdOption[1]->click();
    }
    EXPECT_TRUE(w.isVisible());
}

// On a day-first workstation the expiry box shows and takes the day first: one that is no date
// is refused when the count is saved, with nothing written; a date the box holds is stored as
// that date.
TEST_F(AdjustmentWindowTest, CountRefusesAnExpiryThatIsNoDate)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    frmAdjustCount w;
    w.show();
    w.txtProdCode->setText(s("1"));
    ASSERT_TRUE(w.txtProdCode_Validate());
    EXPECT_EQ(w.txtExpiration->Text(), s("30.06.2028"));
    w.txtManualCount->setText(s("7990"));
    w.txtRemarks->setPlainText(s("RECOUNT"));
    w.txtExpiration->clear();
    w.txtExpiration->setText(s("99999999"));
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information,
                    s("\"99.99.9999\" is not a valid date. Please enter the date as dd.mm.yyyy."),
                    Msg::programTitle());
        w.cmdOption[0]->click();
    }
    EXPECT_EQ(adjustment("1").RecordCount(), 0);
    w.txtExpiration->setText(s("31072029"));
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, s("Adjustment successful."), Msg::programTitle());
        w.cmdOption[0]->click();
    }
    EXPECT_EQ(adjustment("1").date(s("ExpiryDate")), QDate(2029, 7, 31));
    QLocale::setDefault(before);
}

// With switch 102 the user confirms their password before a count is saved: a wrong one is
// refused and asked again, Cancel ends the save silently with nothing written, the right one
// saves.
TEST_F(AdjustmentWindowTest, CountNeedsTheUsersPasswordWithSwitch102)
{
    conn().execute(s("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('102', 1)"));
    frmAdjustCount w;
    w.show();
    w.txtProdCode->setText(s("2"));
    ASSERT_TRUE(w.txtProdCode_Validate());
    w.txtManualCount->setText(s("990"));
    w.txtRemarks->setPlainText(s("RECOUNT"));
    QStringList passwords;
    int asked = 0;
    ModalRunner::setHandler([&](QDialog &dialog) {
        auto *login = qobject_cast<frmLogin *>(&dialog);
        EXPECT_TRUE(login);
        if (!login)
            return int(QDialog::Rejected);
        ++asked;
        EXPECT_EQ(login->txtUserID->text(), s("ADMIN"));
        EXPECT_FALSE(login->txtUserID->isEnabled());
        for (const QString &password : std::as_const(passwords)) {
            login->txtPassword->setText(password);
            login->cmdOK_Click();
            if (login->result() == QDialog::Accepted)
                return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Exclamation, s("Invalid user ID or password. Please try again."),
                    s("Login"));
        passwords = {s("WRONG")};
        w.cmdOption[0]->click();
    }
    EXPECT_EQ(adjustment("2").RecordCount(), 0);
    EXPECT_DOUBLE_EQ(onHand("2"), 1000);
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, s("Adjustment successful."), Msg::programTitle());
        passwords = {s("ADMIN")};
        w.cmdOption[0]->click();
    }
    ModalRunner::setHandler({});
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(adjustment("2").RecordCount(), 1);
    EXPECT_DOUBLE_EQ(onHand("2"), 990);
    EXPECT_EQ(session().CurrentUser->ValidateUserID(s("NOBODY"), false), s("Unknown user."));
    EXPECT_EQ(session().CurrentUser->ValidateUserID(s("ADMIN"), false), QString());
}

// The credit-memo window asks before leaving even when empty, checks in its order, adds the
// quantity, keeps the memo number for the next item, and prints the correction report.
TEST_F(AdjustmentWindowTest, CreditMemoWindowChecksSavesAndPrints)
{
    setProgramFolder(s(ZEV_PROGRAM_FOLDER));
    frmAdjustCreditMemo w;
    w.show();
    EXPECT_FALSE(w.txtOnHand->isVisible());
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Question, s("Are you sure you want to ignore changes?"),
                    Msg::programTitle(), MsgAnswer::No)
            .expect(MsgIcon::Critical, s("Invalid Product code..."), Msg::programTitle());
        w.cmdOption[2]->click();
        w.cmdOption[0]->click();
    }
    w.txtProdCode->setText(s("2"));
    ASSERT_TRUE(w.txtProdCode_Validate());
    EXPECT_EQ(w.txtOnHand->text(), s("1000"));
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Critical, s("Invalid Quantity..."), Msg::programTitle())
            .expect(MsgIcon::Critical, s("Pls supply Credit Memo #..."), Msg::programTitle());
        w.txtManualCount->setText(s("AB"));
        w.cmdOption[0]->click();
        w.txtManualCount->setText(s("2.5"));
        EXPECT_TRUE(w.txtManualCount_Validate());
        EXPECT_EQ(w.txtManualCount->text(), s("3"));
        w.cmdOption[0]->click();
    }
    w.txtDocNum->setText(s("CM-1"));
    QDir().mkpath(s(ZEV_RENDERED_DIR));
    w.grab().save(s(ZEV_RENDERED_DIR "/frmAdjustCreditMemo.png"));
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Question, s("Are you sure you want to exit w/o saving?"),
                    Msg::programTitle(), MsgAnswer::No);
        w.cmdOption[1]->click();
    }
    EXPECT_TRUE(w.isVisible());
    w.cmdOption[0]->click();
    EXPECT_DOUBLE_EQ(onHand("2"), 1003);
    EXPECT_EQ(w.txtDocNum->text(), s("CM-1"));
    EXPECT_TRUE(w.txtProdCode->text().isEmpty());
    const Recordset adj = adjustment("2");
    ASSERT_EQ(adj.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(adj.number(s("OldBalance")), 1000);
    EXPECT_DOUBLE_EQ(adj.number(s("NewBalance")), 1003);

    w.cmdOption[3]->click();
    ASSERT_TRUE(CurrentReport);
    QStringList texts;
    for (const ReportPage &page : CurrentReport->pages().pages)
        for (const PageItem &item : page.items)
            if (item.kind == PageItem::Text)
                texts << item.text;
    const QString all = texts.join(QLatin1Char('\n'));
    for (const char *expected : {"CORRECTION REPORT", "CM-1", "AMOXICILLIN"})
        EXPECT_TRUE(all.contains(s(expected))) << expected;
    // The balances and the difference as the quantities they are, the cost as money.
    for (const char *expected : {"1,000", "1,003", "3", "10.26"})
        EXPECT_TRUE(texts.contains(s(expected))) << expected << "\n" << all.toStdString();
    QDir().mkpath(s(ZEV_RENDERED_DIR));
    exportPdf(*CurrentReport, s(ZEV_RENDERED_DIR "/rptCorrection.pdf"));
    // Saved, nothing is left to lose: Exit closes without asking.
    {
        ScriptedMessages none;
        w.cmdOption[1]->click();
    }
    EXPECT_FALSE(w.isVisible());
}

// A count or credit memo left at the date the window showed is dated as it is saved, by the
// server's clock, however long the window stood open; the box follows that clock, the latest
// moment it takes included. A moment the user picks is stored as picked.
TEST_F(AdjustmentWindowTest, EntryIsDatedWhenSavedUnlessTheUserPicksAMoment)
{
    const auto serverNow = [this] { return StockLedger::serverMoment(conn()); };
    for (const bool memo : {false, true}) {
        SCOPED_TRACE(memo ? "credit memo" : "count");
        std::unique_ptr<frmAdjustCount> w(memo ? new frmAdjustCreditMemo : new frmAdjustCount);
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        const QDateTime opened = w->txtTransDate->dateTime();
        for (int i = 0; i < 40 && serverNow() <= opened; ++i)
            QTest::qWait(50);
        ASSERT_GT(serverNow(), opened);
        // Taking the focus, the box reads the clock again.
        w->txtTransDate->setFocus();
        EXPECT_GT(w->txtTransDate->dateTime(), opened);
        EXPECT_GE(w->txtTransDate->maximumDateTime(), w->txtTransDate->dateTime());
        const auto save = [&] {
            conn().execute(s("DELETE FROM tbInvAdjustment"));
            w->txtProdCode->setText(s("2"));
            ASSERT_TRUE(w->txtProdCode_Validate());
            w->txtManualCount->setText(s("5"));
            w->txtDocNum->setText(s("CM-9"));
            w->txtRemarks->setPlainText(s("RECOUNT"));
            ScriptedMessages msgs;
            if (!memo)
                msgs.expect(MsgIcon::Information, s("Adjustment successful."), Msg::programTitle());
            w->cmdOption[0]->click();
        };
        const auto stored = [this] {
            return conn()
                .query(s("SELECT TransDate FROM tbInvAdjustment"))
                .dateTime(s("TransDate"));
        };
        const QDateTime saving = serverNow();
        save();
        EXPECT_GE(stored(), saving);
        const QDateTime picked = opened.addSecs(-3600);
        w->txtTransDate->setDateTime(picked);
        save();
        EXPECT_EQ(stored(), StockLedger::moment(picked));
        w->close();
    }
}

// A moment typed over the whole transaction date (Ctrl+A, then the workstation's date and time
// key by key) is the moment the count stores, to the second: a day of last month at 10:00:00
// and at 10:05:07.
TEST_F(AdjustmentWindowTest, CountStoresTheMomentTypedOverItsDate)
{
    frmAdjustCount w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QDate today = StockLedger::serverMoment(conn()).date();
    const QDate lastMonth = QDate(today.year(), today.month(), 1).addDays(-2);
    for (const QTime &time : {QTime(10, 0, 0), QTime(10, 5, 7)}) {
        const QDateTime typed(lastMonth, time);
        SCOPED_TRACE(typed.toString(Qt::ISODate).toStdString());
        conn().execute(s("DELETE FROM tbInvAdjustment"));
        w.txtTransDate->setFocus();
        QTest::keyClick(w.txtTransDate, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.txtTransDate,
                         QLocale().toString(typed, w.txtTransDate->displayFormat()));
        w.txtProdCode->setFocus();
        w.txtProdCode->setText(s("2"));
        ASSERT_TRUE(w.txtProdCode_Validate());
        w.txtManualCount->setText(s("5"));
        w.txtRemarks->setPlainText(s("RECOUNT"));
        {
            RecordedMessages msgs;
            w.cmdOption[0]->click();
        }
        EXPECT_EQ(conn().query(s("SELECT TransDate FROM tbInvAdjustment")).dateTime(s("TransDate")),
                  typed);
    }
    w.close();
}

// What the count window shows is what its save stores and counts against: the transaction date
// runs on with the clock while the clerk enters and shows the moment stored once saved, and
// the Computer Count of a back-dated count is the balance on its date, not today's on hand.
TEST_F(AdjustmentWindowTest, CountShowsTheMomentAndTheBalanceItIsTakenAgainst)
{
    // Item 2 at the warehouse: counted 220 on the 1st, 242 on the 10th.
    for (const auto &[day, quantity] : {std::pair{1, 220.0}, std::pair{10, 242.0}}) {
        CountEntry e;
        e.LocationID = s("1");
        e.ItemID = s("2");
        e.TransDate = QDateTime(QDate(2026, 12, day), QTime(9, 0));
        e.ManualCount = quantity;
        e.UserID = s("ADMIN");
        e.Purpose = s("SET UP");
        ASSERT_TRUE(saveCount(conn(), e).Saved);
    }
    ASSERT_DOUBLE_EQ(onHand("2"), 242);
    conn().execute(s("DELETE FROM tbInvAdjustment"));

    const QDateTime opened(QDate(2026, 12, 17), QTime(23, 28, 30));
    FixedClock clock(opened);
    frmAdjustCount w;
    w.show();
    const QDateTime shownAtOpening = w.txtTransDate->dateTime();
    // 22 seconds later, the second's timer moves the box on.
    Clock::setFixed(opened.addSecs(22));
    for (QTimer *timer : w.txtTransDate->findChildren<QTimer *>())
        QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(w.txtTransDate->dateTime(), shownAtOpening.addSecs(22));

    const auto enter = [&w](const char *count) {
        w.txtProdCode->setText(s("2"));
        ASSERT_TRUE(w.txtProdCode_Validate());
        w.txtManualCount->setText(s(count));
        w.txtRemarks->setPlainText(s("RECOUNT"));
    };
    const auto save = [&w] {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, s("Adjustment successful."), Msg::programTitle());
        w.cmdOption[0]->click();
    };
    const auto stored = [this] {
        return conn().query(s("SELECT TransDate, OldBalance FROM tbInvAdjustment ORDER BY "
                              "TransDate DESC"));
    };
    // Following the clock: today's on hand, and the moment stored is the one shown after.
    enter("242");
    EXPECT_EQ(w.txtOnHand->text(), s("242"));
    save();
    EXPECT_EQ(w.txtTransDate->dateTime(), stored().dateTime(s("TransDate")));
    if (!conn().isPostgres())
        EXPECT_EQ(stored().dateTime(s("TransDate")), opened.addSecs(22));

    // Back-dated between the two counts, after the lookup or before it.
    const QDateTime fifth(QDate(2026, 12, 5), QTime(12, 0));
    w.txtTransDate->setDateTime(fifth);
    enter("230");
    EXPECT_EQ(w.txtOnHand->text(), s("220"));
    w.txtTransDate->setDateTime(QDateTime(QDate(2026, 12, 12), QTime(12, 0)));
    EXPECT_EQ(w.txtOnHand->text(), s("242"));
    w.txtTransDate->setDateTime(fifth);
    EXPECT_EQ(w.txtOnHand->text(), s("220"));
    conn().execute(s("DELETE FROM tbInvAdjustment"));
    save();
    const Recordset adj = stored();
    EXPECT_EQ(adj.dateTime(s("TransDate")), fifth);
    EXPECT_DOUBLE_EQ(adj.number(s("OldBalance")), 220);
    EXPECT_EQ(w.txtTransDate->dateTime(), fifth);
}

} // namespace
