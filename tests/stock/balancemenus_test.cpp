/*
 * Clicks the balance update commands on the main window and reads back the message boxes they
 * raise. The tests answer Yes through a RecordedMessages, then check how many boxes came up and
 * what the last one says: a completion with its elapsed time, or a stop with the database's error.
 * The box texts are the evidence here; the rebuilt balances themselves are not looked at.
 */
#include "mainwindow/mainwindowtest.h"
#include "platform/db/procedures.h"
#include "stock/card/ledgerprocedures.h"
#include "stock/card/ledgerregistration.h"
#include "support/corefixtures.h"
#include "support/longwork.h"
#include "support/recordedmessages.h"

#include <QPushButton>
#include <QRegularExpression>

namespace
{

// The maintenance menu's balance updates, from the command to the completion message.
class BalanceMenusTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        registerStockLedgerWindows();
    }
    void TearDown() override
    {
        registerStockLedgerProcedures();
        MainWindowTest::TearDown();
    }
    static QStringList texts(const RecordedMessages &boxes)
    {
        QStringList out;
        for (const MessageRequest &box : boxes.shown())
            out << box.text;
        return out;
    }
};

const QString kQuestion =
    QStringLiteral("This procedure may take some time.  Do you still wish to continue?");
// The elapsed time differs from run to run, so only its two-digit shape is matched; the anchors
// reject extra text around it.
const QRegularExpression kCompleted(
    QStringLiteral(R"(^Stock card balance update has been completed \(\d\d:\d\d:\d\d\)\.$)"));

TEST_F(BalanceMenusTest, AllLocationsRunEndsWithItsElapsedTime)
{
    frmInvMain *w = loadMain();
    RecordedMessages boxes(MsgAnswer::Yes);
    w->mnuUSCB_Click();
    const QStringList shown = texts(boxes);
    ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shown[0], kQuestion);
    EXPECT_TRUE(kCompleted.match(shown[1]).hasMatch()) << shown[1].toStdString();
}

TEST_F(BalanceMenusTest, FailedRunSaysSoAndReportsNoCompletion)
{
    // Must come before the trap below, which would fail this update too. With the balances wrong,
    // the run has rows to write and so meets the trap.
    conn().execute(QStringLiteral("UPDATE tbInvStockCard SET Balance = 999"));
    FailingRows failing(conn(), QStringLiteral("tbInvStockCard"), QStringLiteral("UPDATE"),
                        QStringLiteral("1 = 1"),
                        QStringLiteral("canceling statement due to statement timeout"));
    frmInvMain *w = loadMain();
    RecordedMessages boxes(MsgAnswer::Yes);
    w->mnuUSCB_Click();
    const QStringList shown = texts(boxes);
    ASSERT_EQ(shown.size(), 2) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown[1].startsWith(QLatin1String("Stock card balance update has stopped at ")));
    EXPECT_TRUE(shown[1].contains(QLatin1String("canceling statement due to statement timeout")));
}

TEST_F(BalanceMenusTest, PerLocationRunAfterProceed)
{
    // Proceed is clicked further down without picking a location, so the window needs one from the
    // start; without it, the answer would be a request to select one.
    SettingsStore::setValue(QStringLiteral("DefaultLocation"), QStringLiteral("2"));
    session().ZevororozTypeRights = QStringLiteral("A");
    frmInvMain *w = loadMain();
    session().ZevororozTypeRights = QStringLiteral("A");
    RecordedMessages boxes(MsgAnswer::Yes);
    {
        ModalScript cancel([](QDialog &dlg) {
            dlg.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
        });
        w->mnuUpdateStockLocation_Click();
    }
    // Closed without a run: no completion.
    EXPECT_EQ(texts(boxes), QStringList{kQuestion});
    {
        ModalScript proceed([](QDialog &dlg) {
            dlg.findChild<QPushButton *>(QStringLiteral("cmdProceed"))->click();
        });
        w->mnuUpdateStockLocation_Click();
    }
    // The recorder spans both clicks: question, question again, completion. The completion is
    // therefore the third box, index 2.
    const QStringList shown = texts(boxes);
    ASSERT_EQ(shown.size(), 3) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(kCompleted.match(shown[2]).hasMatch()) << shown[2].toStdString();
}

} // namespace
