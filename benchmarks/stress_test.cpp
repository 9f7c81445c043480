// The fault tests of posting at reduced counts; ./bench --stress runs them at full counts.
#include "stress.h"

#include "receiving/receivingdocument.h"
#include "support/testdatabase.h"
#include "transfers/transferdocument.h"
#include "transfers/transferposting.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << list.join(QStringLiteral("\n")).toStdString();
}

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

const QString kWorker = QStringLiteral(ZEV_STRESS_PROGRAM);

// A transfer of (item, quantity) lines from location 1 to 2, saved and posted now.
PostResult transferFromTheSource(Connection &c, const QList<std::pair<QString, double>> &lines)
{
    TransferDocument d;
    d.TransNum = s("NEW");
    d.LocationID = s("1");
    d.TargetLocationID = s("2");
    d.TransDate = QDateTime::currentDateTime();
    for (const auto &[item, quantity] : lines) {
        TransferLine l;
        l.ItemID = item;
        l.Quantity = quantity;
        d.lines << l;
    }
    TransferSaveSettings save;
    save.EmployeeCode = s("E1");
    save.today = QDate::currentDate();
    TransferPostSettings post;
    post.EmployeeCode = s("E1");
    return postTransfer(c, saveTransfer(c, d, save), post).result;
}

class StressTest : public ::testing::Test
{
protected:
    StressTest() : db(TestDatabase::SchemaOnly)
    {
        if (!db.onPostgres())
            db.conn().execute(s("PRAGMA journal_mode = WAL"));
        prepareStressStock(db.conn(), 12);
    }
    TestDatabase db;
};

} // namespace

TEST_F(StressTest, KilledWhilePostingLeavesEveryTransferWholeAndTheStockRight)
{
    const StressResult r = killWhilePosting(db.setting(), kWorker, 4, 7);
    EXPECT_EQ(r.failures, QStringList());
    EXPECT_GT(r.transfers, 0);
}

TEST_F(StressTest, TwoProcessesSavingAndPostingLoseNothing)
{
    const StressResult r = twoWorkersAtOnce(db.setting(), kWorker, 15, 11);
    EXPECT_EQ(r.failures, QStringList());
    EXPECT_EQ(r.transfers, 30);
    // Postings sharing items wait for each other: none is refused as a deadlock.
    EXPECT_EQ(r.errorsReported, 0);
}

// The checks find each way a posting can go wrong.
TEST_F(StressTest, ChecksFindHalfPostingsLostUpdatesAndNumbersUsedTwice)
{
    Connection &c = db.conn();
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(transferFromTheSource(c, {{s("S0001"), 3}, {s("S0002"), 3}}), PostResult::Posted);
    ASSERT_EQ(checkStressRules(c), QStringList());

    const struct {
        const char *fault;
        const char *sql;
        const char *found;
    } cases[] = {
        {"a posting that lost a row",
         "DELETE FROM tbInvStockCard WHERE StockCardID = (SELECT "
         "MAX(StockCardID) FROM tbInvStockCard)",
         "transfer 2 is posted as 2-1 with 3 of its 4 rows"},
        {"an on-hand update lost",
         "UPDATE tbInvent SET OnHand = OnHand + 3 WHERE ItemID = 'S0001' AND LocationID = '1'",
         "item S0001 at 1 has 999997 on hand, last balance 999994, movements 999994"},
        {"a number used twice", "UPDATE tbInvWithdrawHeader SET TransNum = '1-1'",
         "number 1-1 is used 2 times"},
        {"an open transfer that moved stock",
         "UPDATE tbInvWithdrawHeader SET Status = NULL, "
         "TransNum = 'NEW' WHERE RecordNumber = 1",
         "transfer 1 is open (status '', number NEW) with 4 rows moved"},
    };
    for (const auto &k : cases) {
        Transaction tx(c);
        c.execute(s(k.sql));
        EXPECT_TRUE(checkStressRules(c).contains(s(k.found)))
            << k.fault << ":\n"
            << checkStressRules(c).join(QLatin1Char('\n')).toStdString();
    }
}

// A receipt is carded at its own date. One saved before a transfer of its item was posted and
// posted after it is written after the transfer's rows, yet comes before them on the card, which
// runs by date: on hand is the balance of the transfer's row, not of the row written last.
TEST_F(StressTest, ChecksTakeTheLastBalanceInTheCardsOrderNotInTheOrderRowsWereWritten)
{
    Connection &c = db.conn();
    ReceivingDocument r;
    r.LocationID = s("1");
    r.SupplierID = s("STRESS");
    r.TransDate = QDateTime::currentDateTime().addSecs(-60);
    r.TransNum = s("INV-1");
    r.TransType = s("1");
    r.TransTypeName = s("REGULAR");
    ReceivingLine in;
    in.ItemID = s("S0001");
    in.Quantity = 10;
    in.NetCost = 3;
    in.ListCost = 3;
    in.TotalNetCost = 30;
    r.lines = {in};
    ReceivingSaveSettings receiptSave;
    receiptSave.EmployeeCode = s("E1");
    const qint64 receipt = saveReceiving(c, r, receiptSave);

    ASSERT_EQ(transferFromTheSource(c, {{s("S0001"), 4}}), PostResult::Posted);
    ReceivingPostSettings receiptPost;
    receiptPost.EmployeeCode = s("E1");
    ASSERT_EQ(postReceiving(c, receipt, receiptPost), ReceivingPostResult::Posted);

    // 1,000,000 + 10 received - 4 sent, the balance of the transfer's row after the receipt's.
    EXPECT_EQ(c.scalar(s("SELECT OnHand FROM tbInvent WHERE ItemID = 'S0001' AND LocationID = "
                         "'1'"))
                  .toDouble(),
              1000006);
    EXPECT_EQ(checkStressRules(c), QStringList());
}

// The database against the committed log and the model: a posting broken on purpose is caught
// even where the stock card and on hand agree with each other.
TEST_F(StressTest, TheLogAndTheModelCatchPostingsBrokenOnPurpose)
{
    Connection &c = db.conn();
    QStringList log;
    const auto record = [&log](const QString &line) { log << line; };
    for (quint64 seed = 1; seed <= 40 && (log.filter(s("posted R")).size() < 2 ||
                                          log.filter(s("posted T")).size() < 2);
         ++seed)
        stressRound(c, seed, record);
    ASSERT_GE(log.filter(s("posted R")).size(), 2);
    ASSERT_EQ(checkStressRules(c) + checkStressLog(c, log), QStringList());

    // The latest receipt row, which the breaks below change.
    const char *lastReceipt =
        "(SELECT MAX(StockCardID) FROM tbInvStockCard WHERE SummaryCode = 'PU' "
        "AND RefNum <> 'RR-STRESS')";
    const struct {
        const char *fault;
        QStringList sql;
        const char *found;
    } cases[] = {
        {"a receipt that moved one piece too many, its card and on hand agreeing",
         {s("UPDATE tbInvent SET OnHand = OnHand + 1 WHERE EXISTS (SELECT 1 FROM tbInvStockCard "
            "S WHERE S.StockCardID = %1 AND S.ItemID = tbInvent.ItemID AND S.LocationID = "
            "tbInvent.LocationID)"),
          s("UPDATE tbInvStockCard SET Quantity = Quantity + 1, Balance = Balance + 1 WHERE "
            "StockCardID = %1")},
         " has "},
        {"a receipt costed wrong",
         {s("UPDATE tbInvMaster SET AverageCost = AverageCost + 0.01 WHERE ItemID = (SELECT "
            "ItemID FROM tbInvStockCard WHERE StockCardID = %1)")},
         " costs "},
        {"a receipt whose last line never reached the stock, what is left agreeing",
         {s("UPDATE tbInvent SET OnHand = OnHand - (SELECT Quantity FROM tbInvStockCard WHERE "
            "StockCardID = %1) WHERE EXISTS (SELECT 1 FROM tbInvStockCard S WHERE S.StockCardID "
            "= %1 AND S.ItemID = tbInvent.ItemID AND S.LocationID = tbInvent.LocationID)"),
          s("DELETE FROM tbInvStockCard WHERE StockCardID = %1")},
         "without a stock-card row|has "},
        {"a transfer in that left its target's own average cost as it was",
         {s("UPDATE tbInvent SET AverageCost = AverageCost + 0.01 WHERE EXISTS (SELECT 1 FROM "
            "tbInvStockCard S WHERE S.StockCardID = (SELECT MAX(StockCardID) FROM tbInvStockCard "
            "WHERE SummaryCode = 'RT') AND S.ItemID = tbInvent.ItemID AND S.LocationID = "
            "tbInvent.LocationID)")},
         "costs .* there on average"},
        {"a lost update: a posted transfer's lines rewritten by a save made before the posting",
         {s("UPDATE tbInvWithdrawDetails SET Quantity = Quantity + 5 WHERE RecordNumber = (SELECT "
            "MIN(RecordNumber) FROM tbInvWithdrawHeader WHERE Status = 'P')")},
         "holds lines"},
    };
    for (const auto &k : cases) {
        Transaction tx(c);
        for (const QString &statement : k.sql)
            c.execute(statement.contains(QLatin1String("%1"))
                          ? statement.arg(QLatin1String(lastReceipt))
                          : statement);
        const QStringList found = checkStressRules(c) + checkStressLog(c, log);
        EXPECT_FALSE(found.filter(QRegularExpression(s(k.found))).isEmpty())
            << k.fault << ":\n"
            << found.join(QLatin1Char('\n')).toStdString();
    }
}
