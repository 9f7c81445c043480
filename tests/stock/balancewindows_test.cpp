#include "core/localsettings.h"
#include "platform/controls/datacombo.h"
#include "platform/db/procedures.h"
#include "stock/card/frmadjustbalance.h"
#include "stock/card/frmrecompute.h"
#include "stock/card/ledgerprocedures.h"
#include "stock/card/stockledger.h"
#include "support/corefixtures.h"
#include "support/longwork.h"
#include "support/scriptedmessages.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << list.join(QStringLiteral(", ")).toStdString();
}

namespace
{

// The demo data's stock cards, whose balances and on hand the postings left consistent.
class BalanceWindowsTest : public CoreDataTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        workstation().DefaultLocation = QStringLiteral("2");
        session().ZevororozTypeRights = QStringLiteral("A");
        posted = snapshot();
    }
    void TearDown() override
    {
        registerStockLedgerProcedures();
        CoreDataTest::TearDown();
    }
    // Every row's balance and every on hand, in a fixed order.
    QStringList snapshot()
    {
        QStringList out;
        const Recordset card =
            conn().query(QStringLiteral("SELECT LocationID, ItemID, Balance FROM tbInvStockCard "
                                        "ORDER BY LocationID, ItemID, TransDate, StockCardID"));
        for (const QVariantList &row : card.rows())
            out << row.at(0).toString() + QLatin1Char('/') + row.at(1).toString() +
                       QLatin1Char(' ') + QString::number(row.at(2).toDouble());
        const Recordset stock = conn().query(QStringLiteral(
            "SELECT LocationID, ItemID, OnHand FROM tbInvent ORDER BY LocationID, ItemID"));
        for (const QVariantList &row : stock.rows())
            out << row.at(0).toString() + QLatin1Char('/') + row.at(1).toString() +
                       QStringLiteral(" on hand ") + QString::number(row.at(2).toDouble());
        return out;
    }
    void spoil(const QString &where = QStringLiteral("1 = 1"))
    {
        conn().execute(QStringLiteral("UPDATE tbInvStockCard SET Balance = 999 WHERE ") + where);
        conn().execute(QStringLiteral("UPDATE tbInvent SET OnHand = 999 WHERE ") + where +
                       QStringLiteral(" AND EXISTS (SELECT 1 FROM tbInvStockCard S WHERE "
                                      "S.ItemID = tbInvent.ItemID AND S.LocationID = "
                                      "tbInvent.LocationID)"));
    }
    QStringList posted;
};

TEST_F(BalanceWindowsTest, AllLocationsRunRebuildsEveryBalance)
{
    ASSERT_GT(posted.size(), 100);
    spoil();
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    conn().setCommandTimeout(45);
    frmAdjustBalance w;
    w.Form_Activate();
    EXPECT_EQ(snapshot(), posted);
    EXPECT_GE(w.StartTime, before);
    EXPECT_GE(w.EndTime, w.StartTime);
    EXPECT_EQ(w.lblPercent->text(), QStringLiteral("Updating balances 100.00 %"));
    EXPECT_TRUE(w.lblTime->isVisibleTo(&w));
    EXPECT_EQ(w.pb->value(), w.pb->maximum());
    EXPECT_EQ(conn().commandTimeout(), 120);
}

TEST_F(BalanceWindowsTest, StatusLinesCountTheRowBeingUpdated)
{
    const struct {
        qint64 done, count;
        const char *line;
    } cases[] = {{3, 8, "Updating balances 37.50 %"},
                 {1, 1, "Updating balances 100.00 %"},
                 {1, 3, "Updating balances 33.33 %"},
                 {40000, 80000, "Updating balances 50.00 %"}};
    for (const auto &c : cases)
        EXPECT_EQ(BalanceBatchWindow::percentLine(c.done, c.count), QLatin1String(c.line));
    const QDateTime start(QDate(2026, 3, 1), QTime(8, 0));
    EXPECT_EQ(BalanceBatchWindow::elapsedLine(start, start.addSecs(3723)),
              QStringLiteral("Time: 01:02:03"));
    EXPECT_EQ(BalanceBatchWindow::elapsedLine(start, start.addSecs(25 * 3600 + 5)),
              QStringLiteral("Time: 01:00:05"));
}

TEST_F(BalanceWindowsTest, FailingRunSaysWhereItStoppedAndChangesNothing)
{
    spoil();
    const QStringList spoiled = snapshot();
    // The update of one row fails as a lost connection would.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_UpdateBalance"),
        {QStringLiteral("@ITEMID"), QStringLiteral("@LOCATIONID")}, [](ProcedureCall &call) {
            if (call.text(QStringLiteral("@LOCATIONID")) == QLatin1String("2"))
                throw DbError(QStringLiteral("server closed the connection"));
            StockLedger::recompute(call.conn, call.text(QStringLiteral("@ITEMID")),
                                   call.text(QStringLiteral("@LOCATIONID")));
            return Recordset();
        });
    const QDateTime lastEnd(QDate(2026, 1, 1), QTime(9, 0));
    frmAdjustBalance w;
    w.EndTime = lastEnd;
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Exclamation,
                QStringLiteral("Stock card balance update has stopped at MAIN PHARMACY, ") +
                    conn()
                        .scalar(QStringLiteral("SELECT M.ItemName FROM tbInvent I JOIN "
                                               "tbInvMaster M ON M.ItemID = I.ItemID WHERE "
                                               "I.LocationID = '2' AND EXISTS (SELECT 1 FROM "
                                               "tbInvStockCard S WHERE S.LocationID = '2' AND "
                                               "S.ItemID = I.ItemID) ORDER BY I.ItemID LIMIT 1"))
                        .toString() +
                    QStringLiteral(".\r\nserver closed the connection"),
                QStringLiteral("MESSAGE"));
    w.Form_Activate();
    EXPECT_EQ(msgs.pending(), 0);
    EXPECT_TRUE(w.StartTime.isValid());
    EXPECT_EQ(w.EndTime, lastEnd);
    // The warehouse ("1") came first and was rebuilt, but the run is one transaction.
    EXPECT_EQ(snapshot(), spoiled);
    EXPECT_EQ(conn().commandTimeout(), 120);
}

TEST_F(BalanceWindowsTest, CancelledRunChangesNothing)
{
    spoil();
    const QStringList spoiled = snapshot();
    // The warehouse ("1") is rebuilt by the time the pharmacy's first row holds the run.
    SlowRows slow(conn(), QStringLiteral("tbInvent"), QStringLiteral("UPDATE"),
                  QStringLiteral("NEW.LocationID = '2'"));
    CancelOnSight cancel;
    ScriptedMessages none;
    frmAdjustBalance w;
    w.Form_Activate();
    EXPECT_EQ(cancel.shown(), 1);
    EXPECT_FALSE(w.EndTime.isValid());
    EXPECT_EQ(snapshot(), spoiled);
}

TEST_F(BalanceWindowsTest, PerLocationRunTakesOnlyThePickedLocation)
{
    ScriptedMessages none;
    frmAdjustBalanceLocation w;
    w.show();
    ASSERT_EQ(w.cboLocation->Tag, QStringLiteral("2"));
    ASSERT_EQ(w.cboLocation->currentText(), QStringLiteral("MAIN PHARMACY"));
    spoil();
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Information, QStringLiteral("Please select location to update."),
                    QStringLiteral("Message"));
        w.cboLocation->setCurrentIndex(-1);
        w.cmdProceed->click();
        EXPECT_EQ(msgs.pending(), 0);
        EXPECT_FALSE(w.Timer1->isActive());
        EXPECT_FALSE(w.StartTime.isValid());
    }
    w.cboLocation->setBoundText(QStringLiteral("2"));
    EXPECT_EQ(w.cboLocation->Tag, QStringLiteral("2"));
    w.cmdProceed->click();
    EXPECT_TRUE(w.EndTime.isValid());
    const QStringList now = snapshot();
    for (int i = 0; i < now.size(); ++i) {
        if (now[i].startsWith(QLatin1String("2/")))
            EXPECT_EQ(now[i], posted[i]);
        else if (now[i].startsWith(QLatin1String("1/")))
            EXPECT_TRUE(now[i].endsWith(QLatin1String(" 999"))) << now[i].toStdString();
    }
}

TEST_F(BalanceWindowsTest, RecomputeWindowRebuildsOneLocationAfterTheWarning)
{
    spoil();
    const QString warning = QStringLiteral(
        "Warning! This option will recompute inventory balance based on the existing "
        "transactions on the stock card. Do you want to proceed?");
    ScriptedMessages none;
    frmRecompute w;
    w.show();
    ASSERT_EQ(w.cboLocation->Tag, QStringLiteral("2"));
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::Critical, warning, Msg::programTitle(), MsgAnswer::No);
        w.cmdOptions[0]->click();
        EXPECT_EQ(msgs.pending(), 0);
        EXPECT_TRUE(w.isVisible());
        EXPECT_NE(snapshot(), posted);
    }
    ScriptedMessages msgs;
    msgs.expect(MsgIcon::Critical, warning, Msg::programTitle(), MsgAnswer::Yes)
        .expect(MsgIcon::Information,
                QStringLiteral("Recomputation of inventory balance for MAIN PHARMACY has been "
                               "completed..."),
                Msg::programTitle());
    w.cmdOptions[0]->click();
    EXPECT_EQ(msgs.pending(), 0);
    EXPECT_FALSE(w.isVisible());
    const QStringList now = snapshot();
    for (int i = 0; i < now.size(); ++i)
        if (now[i].startsWith(QLatin1String("2/")))
            EXPECT_EQ(now[i], posted[i]);
}

} // namespace
