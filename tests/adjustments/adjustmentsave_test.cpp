#include "adjustments/adjustmentsave.h"
#include "platform/db/procedures.h"
#include "stock/card/stockledger.h"
#include "support/secondsession.h"
#include "support/testdatabase.h"

#include <QThread>

#include <gtest/gtest.h>

#include <ctime>

// Lists show as their texts in failure messages.
void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << list.join(QStringLiteral(", ")).toStdString();
}

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

const QDateTime kT(QDate(2026, 3, 7), QTime(10, 0, 0));

// A warehouse ("19") where items are created on demand, each with average cost 8 and list cost
// 9, and 30 received two days before the count time T.
class AdjustmentSaveTest : public ::testing::Test
{
protected:
    AdjustmentSaveTest() : db(TestDatabase::SchemaOnly)
    {
        c().execute(s("INSERT INTO tbInvLocation (LocationID, Location, Status) VALUES "
                      "('19', 'WAREHOUSE', 'A')"));
    }
    Connection &c() { return db.conn(); }

    void item(const QString &id, bool atLocation = true)
    {
        c().execute(s("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, Packing, "
                      "AverageCost, ListCost) VALUES (:i, :i, 'DESC', 1, 8, 9)"),
                    {{s("i"), id}});
        if (!atLocation)
            return;
        c().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, ManualCount) "
                      "VALUES ('19', :i, 0, 11)"),
                    {{s("i"), id}});
        move(id, StockLedger::Code::PU, 30, kT.addDays(-2));
    }
    void move(const QString &id, StockLedger::Code code, double qty, const QDateTime &at)
    {
        StockLedger::Movement m;
        m.LocationID = s("19");
        m.ItemID = id;
        m.TransDate = at;
        m.RefNum = s("M");
        m.Quantity = qty;
        m.UserID = s("E1");
        StockLedger::post(c(), code, m);
    }
    void setLastCount(const QString &id, const QDateTime &at)
    {
        c().execute(s("UPDATE tbInvent SET LastZevororozCount = :t WHERE ItemID = :i"),
                    {{s("t"), at.isValid() ? QVariant(at) : QVariant()}, {s("i"), id}});
    }
    Recordset stock(const QString &id)
    {
        return c().query(s("SELECT OnHand, ManualCount, LastZevororozCount, ExpiryDate FROM "
                           "tbInvent WHERE LocationID = '19' AND ItemID = :i"),
                         {{s("i"), id}});
    }
    Recordset lines(const QString &id, const char *code)
    {
        return c().query(s("SELECT * FROM tbInvStockCard WHERE ItemID = :i AND SummaryCode = "
                           ":c ORDER BY StockCardID"),
                         {{s("i"), id}, {s("c"), s(code)}});
    }
    Recordset adjustments(const QString &id)
    {
        return c().query(s("SELECT * FROM tbInvAdjustment WHERE ItemID = :i"), {{s("i"), id}});
    }
    // Code and balance of the item's rows, in the ledger's order.
    QStringList card(const QString &id)
    {
        QStringList out;
        const Recordset rs = c().query(s("SELECT SummaryCode, Balance FROM tbInvStockCard WHERE "
                                         "ItemID = :i ORDER BY TransDate, StockCardID"),
                                       {{s("i"), id}});
        for (const QVariantList &row : rs.rows())
            out << row.at(0).toString() + QLatin1Char(' ') + QString::number(row.at(1).toDouble());
        return out;
    }
    qint64 count(const char *table)
    {
        return c().scalar(s("SELECT COUNT(*) FROM ") + s(table)).toLongLong();
    }
    static CountEntry counted(const QString &id, double qty, const QDateTime &at = kT)
    {
        CountEntry e;
        e.LocationID = s("19");
        e.ItemID = id;
        e.TransNum = s("D-1");
        e.TransDate = at;
        e.ManualCount = qty;
        e.UserID = s("E1");
        e.Purpose = s("SHELF COUNT");
        return e;
    }
    static CreditMemoEntry memo(const QString &id, double qty, const QDateTime &at = kT)
    {
        CreditMemoEntry e;
        e.LocationID = s("19");
        e.ItemID = id;
        e.TransNum = s("CM-7");
        e.TransDate = at;
        e.Quantity = qty;
        e.UserID = s("E1");
        e.NetCost = 8;
        return e;
    }

    TestDatabase db;
};

// The count rule: a count sets on hand to the count (whole pieces) plus what moved after its
// time, unless a later count stands; the manual count and the last count follow.
TEST_F(AdjustmentSaveTest, CountSetsOnHandByTheLastCountRule)
{
    struct Case {
        const char *name;
        int lastCountMinutes; // relative to T; 9999 for none
        double count;
        double onHand;
        double manual;
        int lastAfterMinutes;
    };
    // PU 10 and WD 4 an hour after T; PU 7 exactly at T.
    const Case cases[] = {
        {"no count yet", 9999, 50, 56, 50, 0},
        {"earlier count", -60 * 24, 50, 56, 50, 0},
        {"count at T applies again", 0, 50, 56, 50, 0},
        {"later count stands", 120, 50, 43, 11, 120},
        {"zero", 9999, 0, 6, 0, 0},
        {"fraction rounds for on hand", 9999, 12.6, 19, 13, 0},
        {"negative count", 9999, -5, 1, -5, 0},
    };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QString id = s("I") + QString::number(++n);
        item(id);
        move(id, StockLedger::Code::PU, 7, kT);
        move(id, StockLedger::Code::PU, 10, kT.addSecs(3600));
        move(id, StockLedger::Code::WD, 4, kT.addSecs(3600));
        if (k.lastCountMinutes != 9999)
            setLastCount(id, kT.addSecs(60 * k.lastCountMinutes));
        ASSERT_TRUE(saveCount(c(), counted(id, k.count)).Saved);
        const Recordset st = stock(id);
        EXPECT_DOUBLE_EQ(st.number(s("OnHand")), k.onHand);
        EXPECT_DOUBLE_EQ(st.number(s("ManualCount")), k.manual);
        EXPECT_EQ(st.dateTime(s("LastZevororozCount")), kT.addSecs(60 * k.lastAfterMinutes));
        // The rows after the count carry its balance on, and the card ends at on hand: a later
        // count that stands (here one that left no row) gets its row after them.
        const bool later = k.lastAfterMinutes > 0;
        EXPECT_EQ(card(id).constLast(), s(later ? "AD " : "WD ") + QString::number(k.onHand));
        const Recordset ad = lines(id, "AD");
        ASSERT_EQ(ad.RecordCount(), later ? 2 : 1);
        EXPECT_DOUBLE_EQ(ad.number(s("Quantity")), k.count);
        EXPECT_DOUBLE_EQ(ad.number(s("Balance")), k.count);
        EXPECT_EQ(ad.dateTime(s("TransDate")), kT);
        EXPECT_EQ(ad.text(s("RefNum")), s("D-1"));
        EXPECT_DOUBLE_EQ(ad.number(s("ListCost")), 9);
        EXPECT_DOUBLE_EQ(ad.number(s("AverageCost")), 8);
        const Recordset adj = adjustments(id);
        ASSERT_EQ(adj.RecordCount(), 1);
        // The balance the count replaced at T (30 and 7), not on hand with what moved after.
        EXPECT_DOUBLE_EQ(adj.number(s("OldBalance")), 37);
        EXPECT_DOUBLE_EQ(adj.number(s("NewBalance")), k.count);
        EXPECT_DOUBLE_EQ(adj.number(s("AverageCost")), 8);
        EXPECT_EQ(adj.text(s("Purpose")), s("SHELF COUNT"));
        EXPECT_TRUE(adj.dateTime(s("CorrectionDate")).isValid());
    }
}

// Which movements after the count time count, by code: receipts, transfers in, sales credits,
// credit memos and withdrawal corrections add; transfers out, returns and sales subtract.
TEST_F(AdjustmentSaveTest, MovementsAfterTheCountCountByTheirCode)
{
    using C = StockLedger::Code;
    const std::pair<C, double> cases[] = {{C::PU, 3},  {C::RT, 3}, {C::PC, 3},  {C::CC, 3},
                                          {C::CM, 3},  {C::WR, 3}, {C::WD, -3}, {C::RS, -3},
                                          {C::PH, -3}, {C::CS, -3}};
    int n = 0;
    for (const auto &[code, delta] : cases) {
        SCOPED_TRACE(StockLedger::summaryCode(code).toStdString());
        const QString id = s("K") + QString::number(++n);
        item(id);
        move(id, code, 3, kT.addSecs(1));
        ASSERT_TRUE(saveCount(c(), counted(id, 20)).Saved);
        EXPECT_DOUBLE_EQ(stock(id).number(s("OnHand")), 20 + delta);
    }
}

// The expiry goes to the adjustment row, the location, the item and the stock-card line; none
// is stored NULL everywhere. The document number loses its apostrophes, the justification keeps
// them.
TEST_F(AdjustmentSaveTest, CountStoresExpiryAndTextsAsTyped)
{
    item(s("A1"));
    item(s("A2"));
    CountEntry e = counted(s("A1"), 5);
    e.ExpiryDate = QDate(2027, 6, 30);
    e.TransNum = s("D'9");
    e.Purpose = s("O'BRIEN'S RECOUNT");
    ASSERT_TRUE(saveCount(c(), e).Saved);
    EXPECT_EQ(adjustments(s("A1")).date(s("ExpiryDate")), QDate(2027, 6, 30));
    EXPECT_EQ(adjustments(s("A1")).text(s("TransNum")), s("D9"));
    EXPECT_EQ(adjustments(s("A1")).text(s("Purpose")), s("O'BRIEN'S RECOUNT"));
    EXPECT_EQ(stock(s("A1")).date(s("ExpiryDate")), QDate(2027, 6, 30));
    EXPECT_EQ(lines(s("A1"), "AD").date(s("Consumption_Date")), QDate(2027, 6, 30));
    EXPECT_EQ(lines(s("A1"), "AD").text(s("RefNum")), s("D9"));
    EXPECT_EQ(c().scalar(s("SELECT ExpiryDate FROM tbInvMaster WHERE ItemID = 'A1'")).toDate(),
              QDate(2027, 6, 30));

    c().execute(s("UPDATE tbInvMaster SET ExpiryDate = '2030-01-01' WHERE ItemID = 'A2'"));
    ASSERT_TRUE(saveCount(c(), counted(s("A2"), 5)).Saved);
    EXPECT_TRUE(adjustments(s("A2")).isNull(s("ExpiryDate")));
    EXPECT_TRUE(stock(s("A2")).isNull(s("ExpiryDate")));
    EXPECT_TRUE(lines(s("A2"), "AD").isNull(s("Consumption_Date")));
    EXPECT_TRUE(c().scalar(s("SELECT ExpiryDate FROM tbInvMaster WHERE ItemID = 'A2'")).isNull());
}

// The child item is counted with the same figures at the same moment, without the expiry on
// its location row, adjustment row and line; with no count time the server's clock is taken
// for both, and the item master's expiry is left alone when asked.
TEST_F(AdjustmentSaveTest, ChildItemIsCountedAtTheSameMoment)
{
    item(s("M1"));
    item(s("C1"));
    CountEntry e = counted(s("M1"), 12);
    e.TransDate = QDateTime();
    e.ExpiryDate = QDate(2027, 1, 31);
    e.UpdateMasterExpiry = false;
    e.ChildID = s("C1");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-120);
    ASSERT_TRUE(saveCount(c(), e).Saved);
    const QDateTime mother = lines(s("M1"), "AD").dateTime(s("TransDate"));
    EXPECT_GE(mother, before);
    EXPECT_EQ(lines(s("C1"), "AD").dateTime(s("TransDate")), mother);
    EXPECT_EQ(stock(s("C1")).dateTime(s("LastZevororozCount")), mother);
    EXPECT_DOUBLE_EQ(stock(s("C1")).number(s("OnHand")), 12);
    EXPECT_TRUE(stock(s("C1")).isNull(s("ExpiryDate")));
    EXPECT_TRUE(adjustments(s("C1")).isNull(s("ExpiryDate")));
    EXPECT_TRUE(lines(s("C1"), "AD").isNull(s("Consumption_Date")));
    EXPECT_TRUE(c().scalar(s("SELECT ExpiryDate FROM tbInvMaster WHERE ItemID = 'M1'")).isNull());
    EXPECT_EQ(c().scalar(s("SELECT ExpiryDate FROM tbInvMaster WHERE ItemID = 'C1'")).toDate(),
              QDate(2027, 1, 31));
}

// An item (or child) without a row at the location writes nothing at all; so does a save that
// fails half way.
TEST_F(AdjustmentSaveTest, RefusedOrFailedSavesLeaveNothing)
{
    item(s("A1"));
    item(s("X1"), false);
    CountEntry e = counted(s("X1"), 5);
    AdjustmentResult r = saveCount(c(), e);
    EXPECT_FALSE(r.Saved);
    EXPECT_EQ(r.MissingItemID, s("X1"));
    e = counted(s("A1"), 5);
    e.ChildID = s("X1");
    e.ExpiryDate = QDate(2027, 1, 1);
    r = saveCount(c(), e);
    EXPECT_FALSE(r.Saved);
    EXPECT_EQ(r.MissingItemID, s("X1"));
    r = saveCreditMemo(c(), memo(s("X1"), 5));
    EXPECT_FALSE(r.Saved);
    EXPECT_EQ(count("tbInvAdjustment"), 0);
    EXPECT_EQ(count("tbInvStockCard"), 1);
    EXPECT_TRUE(c().scalar(s("SELECT ExpiryDate FROM tbInvMaster WHERE ItemID = 'A1'")).isNull());

    // The stock card cannot be written: the adjustment row, manual count and expiry go too.
    c().execute(s("DROP TABLE tbInvStockCard"));
    EXPECT_THROW(saveCount(c(), e = counted(s("A1"), 5)), DbError);
    CreditMemoEntry m = memo(s("A1"), 5);
    m.ExpiryDate = QDate(2027, 1, 1);
    EXPECT_THROW(saveCreditMemo(c(), m), DbError);
    EXPECT_EQ(c().transactionDepth(), 0);
    EXPECT_EQ(count("tbInvAdjustment"), 0);
    const Recordset st = stock(s("A1"));
    EXPECT_DOUBLE_EQ(st.number(s("OnHand")), 30);
    EXPECT_DOUBLE_EQ(st.number(s("ManualCount")), 11);
    EXPECT_TRUE(st.isNull(s("LastZevororozCount")));
    EXPECT_TRUE(st.isNull(s("ExpiryDate")));
}

// A credit memo adds its quantity like any movement: a back-dated one does not count the later
// movements twice, one dated before the last count leaves on hand alone, and the last count and
// manual count are never touched.
TEST_F(AdjustmentSaveTest, CreditMemoAddsItsQuantityOnce)
{
    struct Case {
        const char *name;
        bool laterReceipt;
        int lastCountMinutes; // 9999 for none
        double onHand;
        // The memo's row: the balance of its place on the card.
        double balance;
        // Saved with no moment of the user's own: dated by the server's clock as it is saved.
        bool now = false;
    };
    const Case cases[] = {
        {"plain", false, 9999, 35, 35},
        {"back-dated before a receipt", true, 9999, 45, 35},
        {"before the last count", true, 30, 40, 35},
        {"saved now", true, 9999, 45, 45, true},
    };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QString id = s("C") + QString::number(++n);
        item(id);
        if (k.laterReceipt)
            move(id, StockLedger::Code::PU, 10, kT.addSecs(3600));
        const QDateTime last =
            k.lastCountMinutes == 9999 ? QDateTime() : kT.addSecs(60 * k.lastCountMinutes);
        setLastCount(id, last);
        const QDateTime saving = StockLedger::serverMoment(c());
        CreditMemoEntry e = memo(id, 5, k.now ? QDateTime() : kT);
        e.TransNum = s("CM'7");
        e.ExpiryDate = QDate(2028, 2, 29);
        ASSERT_TRUE(saveCreditMemo(c(), e).Saved);
        const Recordset st = stock(id);
        EXPECT_DOUBLE_EQ(st.number(s("OnHand")), k.onHand);
        EXPECT_DOUBLE_EQ(st.number(s("ManualCount")), 11);
        EXPECT_EQ(st.dateTime(s("LastZevororozCount")), last);
        EXPECT_EQ(st.date(s("ExpiryDate")), QDate(2028, 2, 29));
        const Recordset cm = lines(id, "CM");
        ASSERT_EQ(cm.RecordCount(), 1);
        EXPECT_DOUBLE_EQ(cm.number(s("Quantity")), 5);
        EXPECT_DOUBLE_EQ(cm.number(s("Balance")), k.balance);
        EXPECT_DOUBLE_EQ(cm.number(s("NetCost")), 8);
        EXPECT_EQ(cm.text(s("RefNum")), s("CM'7"));
        EXPECT_EQ(cm.date(s("Consumption_Date")), QDate(2028, 2, 29));
        EXPECT_GE(cm.dateTime(s("TransDate")), k.now ? saving : kT);
        EXPECT_LE(cm.dateTime(s("TransDate")), k.now ? StockLedger::serverMoment(c()) : kT);
        const Recordset adj = adjustments(id);
        ASSERT_EQ(adj.RecordCount(), 1);
        EXPECT_EQ(adj.dateTime(s("TransDate")), cm.dateTime(s("TransDate")));
        EXPECT_EQ(adj.text(s("TransNum")), s("CM'7"));
        // The card's balance around the memo at its moment: it adds its 5 there, also where a
        // later count keeps on hand.
        EXPECT_DOUBLE_EQ(adj.number(s("OldBalance")), k.balance - 5);
        EXPECT_DOUBLE_EQ(adj.number(s("NewBalance")), k.balance);
        EXPECT_TRUE(adj.isNull(s("Purpose")));
    }
}

// A transfer out and a count of one item in the same second: the transfer's time from the
// posting workstation's clock (milliseconds), the count's typed to the second or the server's.
// The count holds the transfer posted before it, on one connection and when it waits for the
// other workstation's posting to commit; on hand, the card and a recomputation agree.
TEST_F(AdjustmentSaveTest, CountHoldsTheTransferPostedInTheSameSecond)
{
    struct Case {
        const char *name;
        bool twoConnections;
        bool serverClock;
    };
    const Case cases[] = {
        {"one connection, typed time", false, false},
        {"two connections, typed time", true, false},
        {"one connection, server's clock", false, true},
        {"two connections, server's clock", true, true},
    };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QString id = s("S") + QString::number(++n);
        item(id);
        move(id, StockLedger::Code::WD, 9, kT.addDays(-1));
        const QDateTime posted = k.serverClock ? QDateTime::currentDateTime() : kT.addMSecs(234);
        const CountEntry entry = counted(id, 16, k.serverClock ? QDateTime() : kT);
        AdjustmentResult saved;
        if (k.twoConnections) {
            Transaction tx(c());
            move(id, StockLedger::Code::WD, 5, posted);
            // The count reaches the item while the posting still holds it.
            whileHeldElsewhere(
                db.setting(), [&](Connection &conn) { saved = saveCount(conn, entry); },
                [&] { tx.commit(); });
        } else {
            move(id, StockLedger::Code::WD, 5, posted);
            saved = saveCount(c(), entry);
        }
        ASSERT_TRUE(saved.Saved);
        EXPECT_DOUBLE_EQ(saved.OnHand, 16);
        EXPECT_DOUBLE_EQ(stock(id).number(s("OnHand")), 16);
        const QStringList written{"PU 30", "WD 21", "WD 16", "AD 16"};
        EXPECT_EQ(card(id), written);
        c().execute(s("UPDATE tbInvStockCard SET Balance = 0 WHERE ItemID = :i"), {{s("i"), id}});
        StockLedger::recompute(c(), id, s("19"));
        EXPECT_EQ(card(id), written);
        EXPECT_DOUBLE_EQ(stock(id).number(s("OnHand")), 16);
    }
}

// A receipt of an item and its child locks them in item order (C2, then M2); the count of M2
// with its child, saved meanwhile, waits for it instead of deadlocking with it, and counts what
// the receipt brought.
TEST_F(AdjustmentSaveTest, CountWithChildWaitsForAReceiptOfBothInsteadOfDeadlocking)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "SQLite gives one writer the whole database";
    item(s("M2"));
    item(s("C2"));
    const auto receive = [](const char *id) {
        return [id](Connection &conn) {
            StockLedger::Movement m;
            m.LocationID = s("19");
            m.ItemID = s(id);
            m.TransDate = kT.addDays(1);
            m.RefNum = s("RR-1");
            m.Quantity = 4;
            m.UserID = s("E1");
            StockLedger::postReceipt(conn, m);
        };
    };
    CountEntry e = counted(s("M2"), 12);
    e.ChildID = s("C2");
    AdjustmentResult saved;
    againstPostingInItemOrder(db.setting(), c(), receive("C2"), receive("M2"),
                              [&] { saved = saveCount(c(), e); });
    ASSERT_TRUE(saved.Saved);
    EXPECT_DOUBLE_EQ(stock(s("M2")).number(s("OnHand")), 16);
    EXPECT_DOUBLE_EQ(stock(s("C2")).number(s("OnHand")), 16);
}

// The count window showed 30 on hand; another workstation posts a transfer of 10 out before
// the count is saved: the count's old balance is the 20 on hand as it is saved, not the 30 the
// window showed, and the count sets on hand.
TEST_F(AdjustmentSaveTest, CountStoresTheOldBalanceAsAtItsSave)
{
    item(s("A1"));
    ASSERT_DOUBLE_EQ(stock(s("A1")).number(s("OnHand")), 30);
    {
        const std::unique_ptr<Connection> other = Connection::open(db.setting());
        StockLedger::Movement out;
        out.LocationID = s("19");
        out.ItemID = s("A1");
        out.TransDate = StockLedger::serverMoment(*other);
        out.RefNum = s("1-19");
        out.Quantity = 10;
        out.UserID = s("E2");
        out.TargetLocationID = s("05");
        StockLedger::postTransferOut(*other, out);
    }
    const AdjustmentResult saved = saveCount(c(), counted(s("A1"), 25, QDateTime()));
    ASSERT_TRUE(saved.Saved);
    EXPECT_DOUBLE_EQ(adjustments(s("A1")).number(s("OldBalance")), 20);
    EXPECT_DOUBLE_EQ(saved.OnHand, 25);
    EXPECT_EQ(card(s("A1")), (QStringList{"PU 30", "WD 20", "AD 25"}));
}

// A count picked at a moment before later movements and a later count: its row stores the 45
// the card held then, so the correction report shows the 7 it added, and on hand keeps the
// later count's figure.
TEST_F(AdjustmentSaveTest, BackDatedCountStoresTheBalanceItReplaced)
{
    item(s("A1"));
    move(s("A1"), StockLedger::Code::PU, 15, kT.addSecs(-3600));
    ASSERT_TRUE(saveCount(c(), counted(s("A1"), 40, kT.addSecs(2 * 3600))).Saved);
    move(s("A1"), StockLedger::Code::WD, 3, kT.addSecs(3 * 3600));
    c().execute(s("DELETE FROM tbInvAdjustment"));
    const AdjustmentResult saved = saveCount(c(), counted(s("A1"), 52));
    ASSERT_TRUE(saved.Saved);
    EXPECT_DOUBLE_EQ(saved.OnHand, 37);
    EXPECT_EQ(card(s("A1")), (QStringList{"PU 30", "PU 45", "AD 52", "AD 40", "WD 37"}));
    const Recordset adj = adjustments(s("A1"));
    EXPECT_DOUBLE_EQ(adj.number(s("OldBalance")), 45);
    EXPECT_DOUBLE_EQ(adj.number(s("NewBalance")), 52);
}

// The database's three count procedures, called by name with no time, count at the server's
// clock and make the same writes as the save.
TEST_F(AdjustmentSaveTest, CountProceduresCountAtTheServersTime)
{
    item(s("A1"));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-120);
    Command(c(), s("sp_Inv_Adjust_Save"))
        .setPositional({s("19"), s("A1"), s("D-2"), 7, s("E1"), QVariant(), s("RECOUNT")})
        .Execute();
    Command(c(), s("sp_Inv_Adjust_Update_Bal"))
        .setPositional({s("19"), s("A1"), 7, QDate(2027, 5, 1)})
        .Execute();
    Command(c(), s("sp_Inv_Adjust_Stockcard"))
        .setPositional({s("19"), s("A1"), s("D-2"), 7, s("E1"), QDate(2027, 5, 1)})
        .Execute();
    EXPECT_DOUBLE_EQ(adjustments(s("A1")).number(s("OldBalance")), 30);
    EXPECT_GE(adjustments(s("A1")).dateTime(s("TransDate")), before);
    const Recordset st = stock(s("A1"));
    EXPECT_DOUBLE_EQ(st.number(s("OnHand")), 7);
    EXPECT_DOUBLE_EQ(st.number(s("ManualCount")), 7);
    EXPECT_EQ(st.date(s("ExpiryDate")), QDate(2027, 5, 1));
    EXPECT_GE(lines(s("A1"), "AD").dateTime(s("TransDate")), before);
}

// Callers by name pass the location converted to a number; an item the location does not hold
// is an error, not a success that wrote nothing.
TEST_F(AdjustmentSaveTest, CountProceduresFindTheLocationAndRefuseAMissingRow)
{
    c().execute(s("INSERT INTO tbInvLocation (LocationID, Location, Status) VALUES "
                  "('07', 'WARD', 'A')"));
    item(s("A2"), false);
    // The ward keeps its own average, which values the count.
    c().execute(s("INSERT INTO tbHospitalInfo (IsCanConvert) SELECT 1 WHERE NOT EXISTS (SELECT "
                  "1 FROM tbHospitalInfo)"));
    c().execute(s("UPDATE tbHospitalInfo SET IsCanConvert = 1"));
    c().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, AverageCost) "
                  "VALUES ('07', 'A2', 0, 2.5)"));
    Command(c(), s("sp_Inv_Adjust_Stockcard"))
        .setPositional({s("7"), s(" A2 "), s("D-3"), 4, s("E1"), QVariant()})
        .Execute();
    const Recordset row = lines(s("A2"), "AD");
    EXPECT_EQ(row.text(s("LocationID")), s("07"));
    EXPECT_DOUBLE_EQ(row.number(s("Balance")), 4);
    EXPECT_DOUBLE_EQ(row.number(s("ListCost")), 9);
    EXPECT_DOUBLE_EQ(row.number(s("AverageCost")), 2.5);

    const qint64 cards = count("tbInvStockCard");
    const struct {
        const char *name;
        QVariantList args;
    } calls[] = {
        {"sp_Inv_Adjust_Save", {s("19"), s("A2"), s("D-4"), 7, s("E1"), QVariant(), s("X")}},
        {"sp_Inv_Adjust_Update_Bal", {s("19"), s("A2"), 7, QVariant()}},
        {"sp_Inv_Adjust_Stockcard", {s("19"), s("A2"), s("D-4"), 7, s("E1"), QVariant()}},
    };
    for (const auto &call : calls)
        EXPECT_THROW(Command(c(), s(call.name)).setPositional(call.args).Execute(), DbError)
            << call.name;
    EXPECT_EQ(count("tbInvStockCard"), cards);
    EXPECT_EQ(count("tbInvAdjustment"), 0);
}

// A count by name, with no time, is dated by the server's local clock, as every other moment on
// the card is, and not by UTC. (On SQLite the server's clock is this process's, which a time
// zone far from UTC shows.)
TEST_F(AdjustmentSaveTest, CountByProcedureIsDatedByTheLocalClock)
{
    if (c().isPostgres())
        GTEST_SKIP() << "the server's time zone is the server's";
    item(s("A1"));
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "UTC-8");
    tzset();
    // The server's clock keeps its text for the rest of a second.
    QThread::msleep(1010);
    Command(c(), s("sp_Inv_Adjust_Stockcard"))
        .setPositional({s("19"), s("A1"), s("CNT-1"), 4, s("E7"), QVariant()})
        .Execute();
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime dated = lines(s("A1"), "AD").dateTime(s("TransDate"));
    zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
    tzset();
    EXPECT_LE(std::abs(dated.secsTo(now)), 60) << dated.toString(Qt::ISODate).toStdString();
}

} // namespace
