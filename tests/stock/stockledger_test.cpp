#include "platform/db/procedures.h"
#include "stock/card/ledgerprocedures.h"
#include "stock/card/stockledger.h"
#include "support/secondsession.h"
#include "support/testdatabase.h"

#include <QThread>
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <random>

// Lists show as their texts in failure messages.
void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << list.join(QStringLiteral(", ")).toStdString();
}

using namespace StockLedger;

namespace
{

QDateTime at(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute));
}

// Two items at two locations, on hand empty.
class LedgerTest : public ::testing::Test
{
protected:
    LedgerTest() : db(TestDatabase::SchemaOnly)
    {
        c().execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, ListCost, "
                                   "AverageCost) VALUES ('A1', 'ITEM ONE', 8, 0), "
                                   "('B2', 'ITEM TWO', 3, 2.5)"));
        c().execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) VALUES "
                                   "('01', 'PHARMACY'), ('02', 'CENTRAL SUPPLY')"));
        c().execute(QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus) VALUES "
                                   "('01', 'A1', 0), ('01', 'B2', 0), ('02', 'A1', 0)"));
    }
    Connection &c() { return db.conn(); }

    static Movement move(const QDateTime &t, double qty, const QString &item = QStringLiteral("A1"),
                         const QString &loc = QStringLiteral("01"))
    {
        Movement m;
        m.LocationID = loc;
        m.ItemID = item;
        m.TransDate = t;
        m.RefNum = QStringLiteral("DOC-1");
        m.Quantity = qty;
        m.UserID = QStringLiteral("E1");
        return m;
    }
    double onHand(const QString &item = QStringLiteral("A1"),
                  const QString &loc = QStringLiteral("01"))
    {
        return c()
            .scalar(
                QStringLiteral("SELECT OnHand FROM tbInvent WHERE ItemID = :i AND LocationID = :l"),
                {{QStringLiteral("i"), item}, {QStringLiteral("l"), loc}}, -1.0)
            .toDouble();
    }
    QDateTime lastCount()
    {
        return dbvalue::toDateTime(c().scalar(QStringLiteral(
            "SELECT LastZevororozCount FROM tbInvent WHERE ItemID = 'A1' AND LocationID = '01'")));
    }
    // Code and balance of every row of the card, in date order.
    QStringList card(const QString &item = QStringLiteral("A1"),
                     const QString &loc = QStringLiteral("01"))
    {
        QStringList out;
        const Recordset rs = c().query(
            QStringLiteral("SELECT SummaryCode, Balance FROM tbInvStockCard WHERE ItemID = :i AND "
                           "LocationID = :l ORDER BY TransDate, StockCardID"),
            {{QStringLiteral("i"), item}, {QStringLiteral("l"), loc}});
        for (const QVariantList &row : rs.rows())
            out << row.at(0).toString() + QLatin1Char(' ') + QString::number(row.at(1).toDouble());
        return out;
    }

    TestDatabase db;
};

TEST_F(LedgerTest, EveryCodeCountsInQuantitySumsWithItsSign)
{
    const struct {
        const char *code;
        double signedQty;
    } cases[] = {{"PU", 10},  {"RT", 10},  {"PC", 10}, {"CC", 10}, {"WD", -10}, {"RS", -10},
                 {"PH", -10}, {"CS", -10}, {"AD", 0},  {"CM", 0},  {"WR", 0},   {"XX", 0}};
    for (const auto &k : cases) {
        c().execute(QStringLiteral("DELETE FROM tbInvStockCard"));
        c().execute(
            QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, "
                           "SummaryCode, Quantity) VALUES ('01', 'A1', :t, :c, 10)"),
            {{QStringLiteral("t"), at(1, 8)}, {QStringLiteral("c"), QLatin1String(k.code)}});
        EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT SUM") +
                                    signedQuantitySql(QStringLiteral("S")) +
                                    QStringLiteral(" FROM tbInvStockCard S"))
                             .toDouble(),
                         k.signedQty)
            << k.code;
    }
    // Lower-case codes from other writers are the same codes.
    ASSERT_TRUE(ruleFor(QStringLiteral("wd")));
    EXPECT_EQ(ruleFor(QStringLiteral("wd"))->sumSign, -1);
    EXPECT_FALSE(ruleFor(QStringLiteral("XX")));
}

TEST_F(LedgerTest, EachMovementWritesItsBalanceFromOnHand)
{
    // An empty on hand counts as 0.
    EXPECT_DOUBLE_EQ(postReceipt(c(), move(at(1, 8), 100)).Balance, 100);
    const struct {
        Code code;
        double qty;
        double balance;
    } steps[] = {{Code::RT, 10, 110}, {Code::PC, 2, 112}, {Code::CC, 3, 115}, {Code::WD, 20, 95},
                 {Code::RS, 5, 90},   {Code::PH, 4, 86},  {Code::CS, 6, 80},  {Code::CM, 7, 87},
                 {Code::WR, 3, 90},   {Code::AD, 70, 70}};
    int hour = 9;
    for (const auto &s : steps) {
        const Posted posted = post(c(), s.code, move(at(1, hour++), s.qty));
        EXPECT_DOUBLE_EQ(posted.Balance, s.balance) << summaryCode(s.code).toStdString();
        EXPECT_DOUBLE_EQ(onHand(), s.balance) << summaryCode(s.code).toStdString();
    }
    const Recordset row =
        c().query(QStringLiteral("SELECT ItemType, Quantity, Balance, RefNum, UserID FROM "
                                 "tbInvStockCard WHERE SummaryCode = 'WD'"));
    EXPECT_EQ(row.text(QStringLiteral("ItemType")), QStringLiteral("P"));
    EXPECT_DOUBLE_EQ(row.number(QStringLiteral("Quantity")), 20);
    EXPECT_EQ(row.text(QStringLiteral("RefNum")), QStringLiteral("DOC-1"));
    EXPECT_EQ(row.text(QStringLiteral("UserID")), QStringLiteral("E1"));
}

TEST_F(LedgerTest, CountHoldsTheMovementsAroundIt)
{
    postReceipt(c(), move(at(1, 8), 30));
    // The movements at 11:00 and 12:00 are in before the 10:00 count is entered.
    postTransferOut(c(), move(at(2, 11), 5));
    postReceipt(c(), move(at(2, 12), 20));
    EXPECT_DOUBLE_EQ(postCount(c(), move(at(2, 10), 50)).Balance, 50);
    EXPECT_DOUBLE_EQ(onHand(), 65);
    EXPECT_EQ(lastCount(), at(2, 10));

    // Entered after the count: dated before it, the count already holds it. Its row takes the
    // balance of its own place on the card.
    EXPECT_DOUBLE_EQ(postReceipt(c(), move(at(2, 9), 7)).Balance, 37);
    EXPECT_DOUBLE_EQ(postTransferOut(c(), move(at(2, 9, 30), 4)).Balance, 33);
    EXPECT_DOUBLE_EQ(onHand(), 65);
    EXPECT_EQ(card(), (QStringList{"PU 30", "PU 37", "WD 33", "AD 50", "WD 45", "PU 65"}));
    // Dated after it, it moves on hand.
    EXPECT_DOUBLE_EQ(postReceipt(c(), move(at(2, 13), 3)).Balance, 68);
    EXPECT_DOUBLE_EQ(onHand(), 68);
    // An older count leaves on hand and the last count alone.
    EXPECT_DOUBLE_EQ(postCount(c(), move(at(2, 9, 45), 1)).Balance, 1);
    EXPECT_DOUBLE_EQ(onHand(), 68);
    EXPECT_EQ(lastCount(), at(2, 10));
    // A fractional count goes on hand in whole pieces; the row keeps the count.
    EXPECT_DOUBLE_EQ(postCount(c(), move(at(3, 8), 12.6)).Balance, 12.6);
    EXPECT_DOUBLE_EQ(onHand(), 13);
}

// Rows of one second, from a workstation's clock with milliseconds and a count typed to the
// second, keep the order they were written in: the count holds the transfer posted before it and
// not the receipt posted after it, and a recomputation gives back what the postings wrote.
TEST_F(LedgerTest, RowsOfOneSecondKeepTheOrderTheyWereWrittenIn)
{
    const QDateTime second(QDate(2026, 3, 2), QTime(5, 15, 31));
    postReceipt(c(), move(at(1, 8), 21));
    EXPECT_DOUBLE_EQ(postTransferOut(c(), move(second.addMSecs(234), 5)).Balance, 16);
    EXPECT_DOUBLE_EQ(postCount(c(), move(second, 16)).OnHand, 16);
    EXPECT_DOUBLE_EQ(postReceipt(c(), move(second.addMSecs(100), 3)).Balance, 19);
    EXPECT_DOUBLE_EQ(onHand(), 19);
    EXPECT_EQ(lastCount(), second);
    EXPECT_EQ(dbvalue::toDateTime(
                  c().scalar(QStringLiteral("SELECT MAX(TransDate) FROM tbInvStockCard"))),
              second);
    EXPECT_DOUBLE_EQ(
        balanceAt(c(), QStringLiteral("A1"), QStringLiteral("01"), second.addMSecs(999)), 19);
    const QStringList posted{"PU 21", "WD 16", "AD 16", "PU 19"};
    EXPECT_EQ(card(), posted);
    // The whole card, and from a moment within the second: the rows of that second are rebuilt.
    for (const QDateTime &from : {QDateTime(), second.addMSecs(500)}) {
        c().execute(QStringLiteral("UPDATE tbInvStockCard SET Balance = 999 WHERE TransDate >= :t"),
                    {{QStringLiteral("t"), second}});
        c().execute(QStringLiteral("UPDATE tbInvent SET OnHand = 999"));
        recompute(c(), QStringLiteral("A1"), QStringLiteral("01"), from);
        EXPECT_EQ(card(), posted) << from.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_DOUBLE_EQ(onHand(), 19);
    }
    c().execute(QStringLiteral("UPDATE tbInvStockCard SET Balance = 999"));
    recomputeLocation(c(), QStringLiteral("01"));
    EXPECT_EQ(card(), posted);
    EXPECT_DOUBLE_EQ(onHand(), 19);
}

TEST_F(LedgerTest, AdsLinesLeaveOnHand)
{
    postReceipt(c(), move(at(1, 8), 40));
    for (const Code code : {Code::PU, Code::RS}) {
        Movement m = move(at(1, 9), 15);
        m.isAds = 1;
        const Posted posted = post(c(), code, m);
        EXPECT_DOUBLE_EQ(posted.Balance, 40) << summaryCode(code).toStdString();
        EXPECT_DOUBLE_EQ(onHand(), 40);
    }
    EXPECT_EQ(
        c().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard WHERE isAds = 1")).toInt(),
        2);
    // A later count does not take the ADS lines into on hand either.
    postCount(c(), move(at(1, 7), 10));
    EXPECT_DOUBLE_EQ(onHand(), 50);
}

TEST_F(LedgerTest, TwoLinesOfOneItemInOneDocumentGetConsecutiveBalances)
{
    postReceipt(c(), move(at(1, 8), 10));
    {
        Transaction tx(c());
        EXPECT_DOUBLE_EQ(postReceipt(c(), move(at(1, 9), 5)).Balance, 15);
        EXPECT_DOUBLE_EQ(postReceipt(c(), move(at(1, 9), 3)).Balance, 18);
        tx.commit();
    }
    EXPECT_EQ(card(), (QStringList{"PU 10", "PU 15", "PU 18"}));
    EXPECT_DOUBLE_EQ(onHand(), 18);
}

TEST_F(LedgerTest, MovementOfAnItemNotAtTheLocationWritesNothing)
{
    postReceipt(c(), move(at(1, 8), 10));
    Transaction tx(c());
    EXPECT_THROW(postReceipt(c(), move(at(1, 9), 5, QStringLiteral("B2"), QStringLiteral("02"))),
                 AppError);
    tx.commit();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard")).toInt(), 1);
}

// A mixed history of two items at two locations, posted in date order.
class RecomputeTest : public LedgerTest
{
protected:
    void SetUp() override
    {
        postReceipt(c(), move(at(1, 8), 100));
        Movement ads = move(at(1, 9), 30);
        ads.isAds = 1;
        postReceipt(c(), ads);
        postTransferIn(c(), move(at(2, 8), 12));
        postTransferOut(c(), move(at(2, 9), 20));
        postSale(c(), Code::PH, move(at(3, 8), 4));
        postSale(c(), Code::CS, move(at(3, 9), 6));
        postSaleCredit(c(), Code::PC, move(at(3, 10), 1));
        postSaleCredit(c(), Code::CC, move(at(3, 11), 2));
        postCount(c(), move(at(4, 8), 80.4));
        postReturnToSupplier(c(), move(at(5, 8), 9));
        postCreditMemo(c(), move(at(5, 9), 2));
        postWithdrawalCorrection(c(), move(at(5, 10), 5));
        {
            Transaction tx(c());
            postReceipt(c(), move(at(6, 8), 10));
            postReceipt(c(), move(at(6, 8), 15));
            tx.commit();
        }
        postReceipt(c(), move(at(1, 8), 40, QStringLiteral("B2")));
        postTransferOut(c(), move(at(2, 8), 15, QStringLiteral("B2")));
        postReceipt(c(), move(at(1, 8), 9, QStringLiteral("A1"), QStringLiteral("02")));
        postCount(c(), move(at(2, 8), 7, QStringLiteral("A1"), QStringLiteral("02")));
        posted = snapshot();
    }
    // Every balance and on hand.
    QStringList snapshot()
    {
        return card() + card(QStringLiteral("B2")) +
               card(QStringLiteral("A1"), QStringLiteral("02")) +
               QStringList{QString::number(onHand()), QString::number(onHand(QStringLiteral("B2"))),
                           QString::number(onHand(QStringLiteral("A1"), QStringLiteral("02")))};
    }
    void spoil()
    {
        c().execute(QStringLiteral("UPDATE tbInvStockCard SET Balance = 999"));
        c().execute(QStringLiteral("UPDATE tbInvent SET OnHand = 999"));
    }
    QStringList posted;
};

TEST_F(RecomputeTest, OneItemReproducesThePostedBalances)
{
    EXPECT_EQ(posted.mid(0, 4), (QStringList{"PU 100", "PU 100", "RT 112", "WD 92"}));
    spoil();
    Command(c(), QStringLiteral("sp_Inv_UpdateBalance"))
        .set(QStringLiteral("@ITEMID"), QStringLiteral("A1"))
        .set(QStringLiteral("@LOCATIONID"), QStringLiteral("01"))
        .Execute();
    const QStringList now = snapshot();
    EXPECT_EQ(card(), posted.mid(0, card().size()));
    EXPECT_DOUBLE_EQ(onHand(), 103);
    // Other items and locations are untouched.
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("B2")), 999);

    // From a date on: the rows before it are taken as they stand.
    c().execute(QStringLiteral("UPDATE tbInvStockCard SET Balance = 999 WHERE TransDate >= :t"),
                {{QStringLiteral("t"), at(4, 0)}});
    for (const char *name : {"sp_Inv_ComputeStockCardBalance", "sp_Inv_UpdateBalance"}) {
        Command(c(), QLatin1String(name))
            .set(QStringLiteral("@ITEMID"), QStringLiteral("A1"))
            .set(QStringLiteral("@LOCATIONID"), QStringLiteral("01"))
            .set(QStringLiteral("@DATTRANSDATE"), QDate(2026, 3, 4))
            .Execute();
        EXPECT_EQ(snapshot(), now) << name;
    }
    // The start date of the card window's Compute Balance, with the end date.
    c().execute(QStringLiteral("UPDATE tbInvStockCard SET Balance = 999 WHERE TransDate >= :t"),
                {{QStringLiteral("t"), at(5, 0)}});
    Command(c(), QStringLiteral("sp_Recompute_StockOnHand"))
        .setPositional({QStringLiteral("01"), QStringLiteral("A1"), QStringLiteral("2026-03-05"),
                        QStringLiteral("2026-03-05")})
        .Execute();
    EXPECT_EQ(snapshot(), now);
}

TEST_F(RecomputeTest, BatchReproducesThePostedBalances)
{
    spoil();
    const Recordset list = listItemsAndLocations(c());
    QStringList rows;
    for (const QVariantList &row : list.rows())
        rows << row.at(0).toString() + QLatin1Char('@') + row.at(1).toString() + QLatin1Char(' ') +
                    row.at(2).toString() + QLatin1Char('/') + row.at(3).toString();
    EXPECT_EQ(rows, (QStringList{"A1@01 PHARMACY/ITEM ONE", "B2@01 PHARMACY/ITEM TWO",
                                 "A1@02 CENTRAL SUPPLY/ITEM ONE"}));
    for (const QVariantList &row : list.rows())
        Command(c(), QStringLiteral("sp_Inv_UpdateBalance"))
            .setPositional({row.at(0), row.at(1)})
            .Execute();
    EXPECT_EQ(snapshot(), posted);

    spoil();
    for (const char *loc : {"01", "02"})
        Command(c(), QStringLiteral("sp_Inv_RecomputeBalance"))
            .setPositional({QLatin1String(loc)})
            .Execute();
    EXPECT_EQ(snapshot(), posted);
    EXPECT_EQ(listItemsOfLocation(c(), QStringLiteral("02")).RecordCount(), 1);
    EXPECT_EQ(listItemsOfLocation(c(), QString()).RecordCount(), 0);
}

// A location's batch reads its items' cards a batch at a time: the statements do not grow with
// the number of items when nothing needs rewriting.
TEST_F(RecomputeTest, BatchStatementsDoNotGrowWithTheItems)
{
    const auto statements = [this](const char *loc) {
        const qint64 before = c().statementsRun();
        StockLedger::recomputeLocation(c(), QLatin1String(loc));
        return c().statementsRun() - before;
    };
    // Two items at "01", one at "02".
    EXPECT_EQ(statements("01"), statements("02"));
    EXPECT_EQ(snapshot(), posted);
}

// The location's card may hold rows of an item the location has no stock record of: those are
// not the batch's to rebuild, while the items around them are.
TEST_F(RecomputeTest, BatchLeavesRowsOfItemsWithoutAStockRecord)
{
    spoil();
    c().execute(QStringLiteral("DELETE FROM tbInvent WHERE ItemID = 'B2' AND LocationID = '01'"));
    StockLedger::recomputeLocation(c(), QStringLiteral("01"));
    EXPECT_EQ(card(), posted.mid(0, card().size()));
    EXPECT_EQ(card(QStringLiteral("B2")), (QStringList{"PU 999", "WD 999"}));
}

// Where locations keep their own average, on hand mended to the card at one location moves the
// master's average with it: the units held above zero at their locations' averages over those
// units. The pharmacy's on hand drifted to 30 (the card says 10) and a withdrawal elsewhere
// settled the master over the drift; either recomputation brings it back to the rule.
TEST_F(LedgerTest, RecomputationSettlesTheMastersAverage)
{
    c().execute(QStringLiteral("INSERT INTO tbHospitalInfo (Company, IsCanConvert) VALUES ('H', "
                               "1)"));
    const auto in = [this](const QString &loc, double quantity, double cost) {
        Movement m = move(at(1, 8), quantity, QStringLiteral("A1"), loc);
        m.AverageCost = cost;
        m.FoldsAverageCost = true;
        postTransferIn(c(), m);
    };
    in(QStringLiteral("01"), 10, 4);
    in(QStringLiteral("02"), 10, 10);
    const auto master = [this] {
        return c()
            .scalar(QStringLiteral("SELECT AverageCost FROM tbInvMaster WHERE ItemID = 'A1'"))
            .toDouble();
    };
    ASSERT_NEAR(master(), 7, 1e-9);
    // Each round: the drift, 2 withdrawn at the central supply, the master over the drift
    // (pharmacy 30 at 4.00 and the central supply's units at 10.00), the recomputation, and the
    // master over the card's 10 at the pharmacy.
    struct Round {
        const char *road;
        double heldElsewhere, overDrift, overCard;
    };
    const std::function<void()> roads[] = {
        [this] { recompute(c(), QStringLiteral("A1"), QStringLiteral("01"), QDateTime()); },
        [this] { recomputeLocation(c(), QStringLiteral("01")); }};
    const Round rounds[] = {{"one item", 8, 200.0 / 38, 120.0 / 18},
                            {"the location", 6, 180.0 / 36, 100.0 / 16}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(rounds[i].road);
        c().execute(QStringLiteral("UPDATE tbInvent SET OnHand = 30 WHERE ItemID = 'A1' AND "
                                   "LocationID = '01'"));
        postTransferOut(c(), move(at(2, 8), 2, QStringLiteral("A1"), QStringLiteral("02")));
        ASSERT_DOUBLE_EQ(onHand(QStringLiteral("A1"), QStringLiteral("02")),
                         rounds[i].heldElsewhere);
        ASSERT_NEAR(master(), rounds[i].overDrift, 1e-6);
        roads[i]();
        EXPECT_DOUBLE_EQ(onHand(), 10);
        EXPECT_NEAR(master(), rounds[i].overCard, 1e-6);
    }
}

// Two workstations post the same item at once: the second waits for the first, and both count.
TEST_F(LedgerTest, TwoConnectionsMovingOneItemLoseNothing)
{
    postReceipt(c(), move(at(1, 8), 50));
    Posted second;
    {
        Transaction tx(c());
        EXPECT_DOUBLE_EQ(postTransferOut(c(), move(at(1, 9), 5)).Balance, 45);
        whileHeldElsewhere(
            db.setting(),
            [&](Connection &conn) { second = postReceipt(conn, move(at(1, 10), 20)); },
            [&] { tx.commit(); });
    }
    EXPECT_DOUBLE_EQ(second.Balance, 65);
    EXPECT_DOUBLE_EQ(onHand(), 65);
    EXPECT_EQ(card(), (QStringList{"PU 50", "WD 45", "PU 65"}));
}

// The card adds up whatever order its rows are dated and posted in: after every posting the
// balances are what recomputation would write, and on hand is where they end.
class CardAddsUpTest : public LedgerTest
{
protected:
    struct Step {
        Code code;
        QDateTime t;
        double qty;
        bool ads = false;
    };

    void clearCard()
    {
        c().execute(QStringLiteral("DELETE FROM tbInvStockCard"));
        c().execute(QStringLiteral("UPDATE tbInvent SET OnHand = 0, LastZevororozCount = NULL"));
    }

    Posted postStep(Connection &conn, const Step &step)
    {
        Movement m = move(step.t, step.qty);
        if (step.ads)
            m.isAds = 1;
        return post(conn, step.code, m);
    }

    // Posts the steps in `rounds` shuffled orders, each from `start`, with `check` after every
    // posting (given the order so far) and `done` after every round.
    void postShuffled(QList<Step> steps, unsigned seed, int rounds,
                      const std::function<void()> &start,
                      const std::function<void(const std::string &)> &check,
                      const std::function<void(const std::string &)> &done = {})
    {
        std::mt19937 random(seed);
        for (int round = 0; round < rounds; ++round) {
            start();
            std::shuffle(steps.begin(), steps.end(), random);
            std::string order;
            for (const Step &step : std::as_const(steps)) {
                order += ' ' + summaryCode(step.code).toStdString() + '@' +
                         step.t.toString(QStringLiteral("hh:mm")).toStdString();
                postStep(c(), step);
                check("posted" + order);
            }
            if (done)
                done(order);
        }
    }

    // Recomputes the card: a card that adds up has nothing to rewrite and keeps its on hand.
    void expectAddsUp(const std::string &context)
    {
        const QStringList posted = card();
        const double held = onHand();
        EXPECT_EQ(recompute(c(), QStringLiteral("A1"), QStringLiteral("01")), 0)
            << context << "\n  posted: " << posted.join(QStringLiteral(", ")).toStdString()
            << "\n  rebuilt: " << card().join(QStringLiteral(", ")).toStdString();
        EXPECT_DOUBLE_EQ(onHand(), held) << context;
        if (!posted.isEmpty()) {
            EXPECT_DOUBLE_EQ(held, posted.constLast().section(QLatin1Char(' '), 1).toDouble())
                << context;
        }
    }
};

TEST_F(CardAddsUpTest, EveryMovementInAnyDateOrder)
{
    // A movement of every code the ledger knows, an ADS line, a second count, and two rows of
    // one second.
    QList<Step> steps;
    int minute = 0;
    for (const Rule &r : rules()) {
        minute += 37;
        steps << Step{r.code, at(1, 8).addSecs(minute * 60), r.code == Code::AD ? 60.0 : 7.0};
    }
    steps << Step{Code::AD, at(1, 13), 40} << Step{Code::PU, at(1, 9, 10), 11, true}
          << Step{Code::RT, steps.at(4).t, 5} << Step{Code::PH, steps.at(4).t, 2};
    postShuffled(
        steps, 71, 12, [this] { clearCard(); },
        [this](const std::string &order) { expectAddsUp(order); });
}

TEST_F(CardAddsUpTest, BackDatedDocuments)
{
    const QDateTime second(QDate(2026, 3, 1), QTime(12, 0, 30));
    const struct {
        const char *name;
        QList<Step> steps;
        QStringList card;
        double onHand;
    } cases[] = {
        {"credit memo before a later receipt",
         {{Code::PU, at(1, 8), 100}, {Code::PU, at(1, 12), 50}, {Code::CM, at(1, 10), 10}},
         {"PU 100", "CM 110", "PU 160"},
         160},
        {"receipt at its document date, before a withdrawal posted first",
         {{Code::PU, at(1, 8), 100}, {Code::WD, at(1, 12), 10}, {Code::PU, at(1, 10), 50}},
         {"PU 100", "PU 150", "WD 140"},
         140},
        {"count between an earlier count and a withdrawal, a later count standing",
         {{Code::AD, at(1, 8), 100},
          {Code::WD, at(1, 10), 5},
          {Code::AD, at(1, 12), 80},
          {Code::AD, at(1, 9), 50}},
         {"AD 100", "AD 50", "WD 45", "AD 80"},
         80},
        {"movement before the last count moves the rows up to it and not on hand",
         {{Code::PU, at(1, 8), 100},
          {Code::AD, at(1, 12), 90},
          {Code::WD, at(1, 14), 5},
          {Code::RS, at(1, 10), 10}},
         {"PU 100", "RS 90", "AD 90", "WD 85"},
         85},
        {"a row of the count's second written before the count moves with the rows before it",
         {{Code::PU, at(1, 8), 100},
          {Code::WD, second, 5},
          {Code::AD, second, 90},
          {Code::RS, at(1, 10), 10}},
         {"PU 100", "RS 90", "WD 85", "AD 90"},
         90},
        {"a row of a later row's second, written after it, follows it",
         {{Code::PU, at(1, 8), 100},
          {Code::WD, second, 5},
          {Code::RT, at(1, 13), 20},
          {Code::PH, second, 2}},
         {"PU 100", "WD 95", "PH 93", "RT 113"},
         113},
    };
    for (const auto &k : cases) {
        clearCard();
        for (const Step &step : k.steps)
            postStep(c(), step);
        EXPECT_EQ(card(), k.card) << k.name;
        EXPECT_DOUBLE_EQ(onHand(), k.onHand) << k.name;
        expectAddsUp(k.name);
    }
    // A past date's balance reads right without a recomputation first.
    clearCard();
    for (const Step &step : cases[0].steps)
        postStep(c(), step);
    EXPECT_DOUBLE_EQ(balanceAt(c(), QStringLiteral("A1"), QStringLiteral("01"), at(1, 11)), 110);
}

// A database that started from opening balances: on hand and the moment of the count they came
// from, but no count row on the card. That count starts the balances anew at its moment as a
// count row would: movements of every kind, posted in any date order around it, leave the card
// as a recomputation writes it, and a recomputation never takes the opening balance away.
TEST_F(CardAddsUpTest, OpeningBalancesWithoutACountRow)
{
    const QDateTime opened = at(1, 10);
    const auto open = [&] {
        clearCard();
        c().execute(QStringLiteral("UPDATE tbInvent SET OnHand = 100, LastZevororozCount = :t "
                                   "WHERE ItemID = 'A1' AND LocationID = '01'"),
                    {{QStringLiteral("t"), opened}});
    };
    const auto rebuildsNothing = [&](const std::string &context) {
        const QStringList posted = card();
        const double held = onHand();
        EXPECT_EQ(recompute(c(), QStringLiteral("A1"), QStringLiteral("01")), 0) << context;
        EXPECT_EQ(recomputeLocation(c(), QStringLiteral("01")), 0) << context;
        EXPECT_EQ(card(), posted) << context;
        EXPECT_DOUBLE_EQ(onHand(), held) << context;
        if (!posted.isEmpty()) {
            EXPECT_DOUBLE_EQ(held, posted.constLast().section(QLatin1Char(' '), 1).toDouble())
                << context;
        }
    };
    // A row dated before the opening count writes that count's row, so the card ends at on hand.
    const struct {
        const char *name;
        QList<Step> steps;
        QStringList card;
        double onHand;
    } cases[] = {
        {"a return before it", {{Code::RS, at(1, 9), 11}}, {"RS -11", "AD 100"}, 100},
        {"a count before it", {{Code::AD, at(1, 9), 60}}, {"AD 60", "AD 100"}, 100},
        {"rows after it first",
         {{Code::PU, at(1, 12), 10}, {Code::WD, at(1, 11), 5}, {Code::RS, at(1, 9), 3}},
         {"RS -3", "AD 100", "WD 95", "PU 105"},
         105},
    };
    for (const auto &k : cases) {
        open();
        for (const Step &step : k.steps)
            postStep(c(), step);
        EXPECT_EQ(card(), k.card) << k.name;
        EXPECT_DOUBLE_EQ(onHand(), k.onHand) << k.name;
        rebuildsNothing(k.name);
    }

    QList<Step> steps;
    int minute = 0;
    for (const Rule &r : rules()) {
        minute += 37;
        steps << Step{r.code, at(1, 7).addSecs(minute * 60), r.code == Code::AD ? 60.0 : 7.0};
    }
    steps << Step{Code::WD, opened, 4};
    // On hand as the count rule has it: the latest count, the opening one or the count row,
    // plus what was moved from its moment on.
    QDateTime latest = opened;
    double expected = 100;
    for (const Step &step : std::as_const(steps))
        if (step.code == Code::AD && step.t > latest) {
            latest = step.t;
            expected = step.qty;
        }
    for (const Step &step : std::as_const(steps))
        if (step.code != Code::AD && step.t >= latest)
            expected += rule(step.code).effect == Effect::Adds ? step.qty : -step.qty;
    postShuffled(steps, 72, 8, open, rebuildsNothing,
                 [&](const std::string &order) { EXPECT_DOUBLE_EQ(onHand(), expected) << order; });
}

// Two workstations return goods of one item, each dated when its window was opened, and post in
// either order: the second waits for the first, and the card ends at on hand.
TEST_F(CardAddsUpTest, TwoReturnsPostedInEitherOrder)
{
    const QDateTime first(QDate(2026, 3, 2), QTime(2, 2, 19));
    const QDateTime second(QDate(2026, 3, 2), QTime(2, 2, 56));
    for (const bool laterFirst : {true, false}) {
        clearCard();
        postReceipt(c(), move(at(1, 8), 230));
        const Step b{Code::RS, laterFirst ? second : first, laterFirst ? 7.0 : 6.0};
        const Step other{Code::RS, laterFirst ? first : second, laterFirst ? 6.0 : 7.0};
        {
            Transaction tx(c());
            postStep(c(), b);
            whileHeldElsewhere(
                db.setting(), [&](Connection &conn) { postStep(conn, other); },
                [&] { tx.commit(); });
        }
        EXPECT_EQ(card(), (QStringList{"PU 230", "RS 224", "RS 217"})) << laterFirst;
        EXPECT_DOUBLE_EQ(onHand(), 217) << laterFirst;
    }
}

// A back-dated movement moves the rows after it in one statement, not one per row.
TEST_F(CardAddsUpTest, BackDatedMovementStatementsDoNotGrowWithTheRowsAfterIt)
{
    const auto statements = [this](int rowsAfter, Code code) {
        clearCard();
        postReceipt(c(), move(at(1, 8), 100));
        for (int i = 0; i < rowsAfter; ++i)
            postTransferOut(c(), move(at(2, 8).addSecs(i), 1));
        Transaction tx(c());
        const qint64 before = c().statementsRun();
        post(c(), code, move(at(1, 9), 20));
        const qint64 run = c().statementsRun() - before;
        tx.commit();
        expectAddsUp(summaryCode(code).toStdString());
        return run;
    };
    for (const Code code : {Code::PU, Code::WD, Code::AD})
        EXPECT_EQ(statements(2, code), statements(30, code)) << summaryCode(code).toStdString();
}

} // namespace
