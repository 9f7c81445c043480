#include "core/statuschecks.h"
#include "core/valuesettings.h"
#include "core/windowqueries.h"
#include "platform/base/apperror.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/db/transactionwatch.h"
#include "receiving/lineprocedures.h"
#include "receiving/procedures.h"
#include "receiving/receivingdocument.h"
#include "stock/card/stockledger.h"
#include "support/booksaudit.h"
#include "support/holdingwatch.h"
#include "support/secondsession.h"
#include "support/testdatabase.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// Lists show as their texts in failure messages.
void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << list.join(QStringLiteral(" | ")).toStdString();
}

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

const QDateTime kDate(QDate(2026, 4, 6), QTime(10, 30));

// The main store "01" (RR numbers "RR-"), a ward "02" without mark-ups and an excluded clinic
// "03". Item A comes in boxes of ten, 20 pieces on hand at 5 each, a thousand boxes of it on
// order PO-7; item B has never been at the store.
class ReceivingTest : public ::testing::Test
{
protected:
    ReceivingTest() : db(TestDatabase::SchemaOnly)
    {
        c().execute(s("INSERT INTO tbInvLocation (LocationID, Location, Status, RRPrefix, "
                      "ExcludePriceUpdate) VALUES ('01', 'MAIN', 'A', 'RR-', 0), "
                      "('02', 'WARD', 'A', NULL, NULL), ('03', 'CLINIC', 'A', NULL, 1)"));
        c().execute(s("INSERT INTO tbInvMaster (ItemID, ItemName, Packing, AverageCost, ListCost) "
                      "VALUES ('A', 'BOX', 10, 5, 50), ('B', 'VIAL', 1, NULL, 10)"));
        c().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, Markup_In, "
                      "Markup_Out, SellingPriceIn) VALUES ('01', 'A', 0, 25, 50, 1), "
                      "('02', 'A', 0, NULL, NULL, 1), ('03', 'A', 0, 25, 25, 9)"));
        c().execute(s("INSERT INTO tbInvPOHeader (PONumber, LocationID, OrderStatus) VALUES "
                      "('PO-7', '01', 'P')"));
        c().execute(s("INSERT INTO tbInvPODetails (RecordNumber, PONumber, ItemID, OrderStatus, "
                      "AddDiscount, Quantity) SELECT RecordNumber, 'PO-7', 'A', 'U', 0, 1000 FROM "
                      "tbInvPOHeader"));
        StockLedger::Movement m;
        m.LocationID = s("01");
        m.ItemID = s("A");
        m.TransDate = QDateTime(QDate(2026, 4, 1), QTime(8, 0));
        m.RefNum = s("OPEN");
        m.Quantity = 20;
        StockLedger::postReceipt(c(), m);
        c().execute(s("DELETE FROM tbInvStockCard"));
    }
    Connection &c() { return db.conn(); }

    static ReceivingLine line(const char *item, const char *lot, double qty, int packing,
                              double total)
    {
        ReceivingLine l;
        l.ItemID = s(item);
        l.LotNumber = s(lot);
        l.Quantity = qty;
        l.Packing = packing;
        l.TotalNetCost = total;
        l.NetCost = qty ? total / qty : 0;
        l.ListCost = 60;
        return l;
    }
    // A receipt of 30 of item A's lot L1 at 5 apiece, on no order.
    ReceivingDocument receiptOfThirtyA()
    {
        ReceivingDocument d = receipt();
        d.PORecordNumber = 0;
        d.PONumber.clear();
        d.lines = {line("A", "L1", 30, 1, 150)};
        return d;
    }
    // A correction entry of the receipt "RR-1" (invoice INV-1 at 01 from S1) taking back
    // `quantity` of item A's lot L1 at 5 apiece.
    static ReceivingDocument correctionOfRR1(double quantity)
    {
        ReceivingDocument fix;
        fix.CorrectionEntry = true;
        fix.RRNumber = s("RR-1");
        fix.LocationID = s("01");
        fix.SupplierID = s("S1");
        fix.TransNum = s("INV-1");
        fix.TransType = s("1");
        fix.lines = {line("A", "L1", quantity, 1, quantity * 5)};
        return fix;
    }
    // Two lines of A: 3 boxes on a buy-2-get-1 deal less 10 %, 12 % VAT and 0.96 off (120);
    // 2 boxes less 60 off (60); and 5 vials of B into the ADS stock (50).
    ReceivingDocument receipt()
    {
        ReceivingDocument d;
        d.PORecordNumber = c().scalar(s("SELECT RecordNumber FROM tbInvPOHeader")).toLongLong();
        d.LocationID = s("01");
        d.SupplierID = s("S1");
        d.TransDate = kDate;
        d.TransNum = s("INV-1");
        d.PONumber = s("PO-7");
        d.TransType = s("1");
        d.TransTypeName = s("REGULAR");
        ReceivingLine a1 = line("A", "L1", 3, 10, 120);
        a1.Deal1 = 2;
        a1.Deal2 = 1;
        a1.Discount = 10;
        a1.VAT = 12;
        a1.AddDiscount = 0.96;
        a1.isUpdateAllLoc = true;
        a1.ExpirationDate = QDate(2027, 5, 1);
        ReceivingLine a2 = line("A", "L2", 2, 10, 60);
        a2.ExpirationDate = QDate(2027, 3, 1);
        ReceivingLine b = line("B", "", 5, 1, 50);
        b.isADS = true;
        d.lines = {a1, a2, b};
        return d;
    }
    // Saves `d` as the window holds it: the record number and version the save leaves stay.
    qint64 save(ReceivingDocument &d)
    {
        ReceivingSaveSettings st;
        st.EmployeeCode = s("E1");
        return saveReceiving(c(), d, st);
    }
    qint64 save(ReceivingDocument &&d) { return save(d); }
    // The hospital's "Can Convert", as System Setting stores it.
    void storeCanConvert(bool on, Connection *conn = nullptr)
    {
        Connection &target = conn ? *conn : c();
        target.execute(s("DELETE FROM tbHospitalInfo"));
        target.execute(s("INSERT INTO tbHospitalInfo (Company, IsCanConvert) VALUES ('H', :v)"),
                       {{s("v"), on ? 1 : 0}});
    }
    // A switch, as System Setting stores it.
    void storeSwitch(const char *key, bool on, Connection *conn = nullptr)
    {
        Connection &target = conn ? *conn : c();
        target.execute(s("DELETE FROM tbInvSwitch WHERE IDKey = :k"), {{s("k"), s(key)}});
        target.execute(s("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES (:k, :v)"),
                       {{s("k"), s(key)}, {s("v"), on ? 1 : 0}});
    }
    static ReceivingPostSettings posting()
    {
        ReceivingPostSettings p;
        p.EmployeeCode = s("E2");
        return p;
    }
    // The stock card: item, code, quantity, balance, average cost, reference.
    QStringList card(Connection *conn = nullptr)
    {
        QStringList out;
        for (Recordset rs =
                 (conn ? *conn : c()).query(s("SELECT * FROM tbInvStockCard ORDER BY StockCardID"));
             !rs.isEOF(); rs.MoveNext())
            out << QStringList{rs.text(s("ItemID")),
                               rs.text(s("SummaryCode")),
                               QString::number(rs.number(s("Quantity"))),
                               QString::number(rs.number(s("Balance"))),
                               QString::number(rs.number(s("AverageCost"))),
                               rs.text(s("RefNum"))}
                       .join(QLatin1Char(' '));
        return out;
    }
    double stock(const char *column, const char *item, const char *loc = "01")
    {
        return c()
            .scalar(
                s("SELECT %1 FROM tbInvent WHERE ItemID = :i AND LocationID = :l").arg(s(column)),
                {{s("i"), s(item)}, {s("l"), s(loc)}}, -1.0)
            .toDouble();
    }
    QVariant master(const char *column, const char *item)
    {
        return c().scalar(s("SELECT %1 FROM tbInvMaster WHERE ItemID = :i").arg(s(column)),
                          {{s("i"), s(item)}});
    }
    // Two workstations post at once: `first` here, and `second` at the other while this one
    // still holds what it wrote. Both outcomes, and the second's refusal.
    struct PostedAtOnce {
        ReceivingPostResult first{}, second{};
        QString refusal;
        bool operator==(const PostedAtOnce &) const = default;
        friend void PrintTo(const PostedAtOnce &p, std::ostream *os)
        {
            *os << int(p.first) << ", " << int(p.second) << ", " << p.refusal.toStdString();
        }
    };
    PostedAtOnce postedAtOnce(qint64 first, qint64 second)
    {
        PostedAtOnce out;
        Transaction tx(c());
        out.first = postReceiving(c(), first, posting());
        whileHeldElsewhere(
            db.setting(),
            [&](Connection &conn) {
                out.second = postReceiving(conn, second, posting(), &out.refusal);
            },
            [&] { tx.commit(); });
        return out;
    }
    QString header(qint64 r, const char *column)
    {
        return c()
            .scalar(s("SELECT %1 FROM tbInvRRHeader WHERE RecordNumber = :r").arg(s(column)),
                    {{s("r"), r}}, QString())
            .toString();
    }

    TestDatabase db;
};

// The moving average: T / Q with nothing on hand, else (H x A + T) / (H + Q); a zero divisor
// counts as 1; a correction's negative figures take the goods back out.
TEST(MovingAverageCost, FoldsTheReceiptIntoTheCostOnHand)
{
    struct Case {
        const char *name;
        double onHand, average, quantity, total, expected;
    } cases[] = {
        {"nothing on hand", 0, 5, 50, 200, 4},
        {"negative on hand ignores the old cost", -3, 5, 10, 30, 3},
        {"stock on hand", 20, 5, 50, 180, 4},
        {"correction with stock", 30, 18, -10, -300, 12},
        {"correction with nothing on hand", 0, 7, -50, -500, 10},
        {"everything taken back", 10, 2, -10, -20, 0},
        {"zero quantity", 0, 2, 0, 15, 15},
    };
    for (const Case &k : cases)
        EXPECT_DOUBLE_EQ(StockLedger::movingAverageCost(k.onHand, k.average, k.quantity, k.total),
                         k.expected)
            << k.name;
}

// The books' fold: goods arriving fold in as the moving average does; goods taken back out
// unfold only while what stays is worth more than nothing, else what stays keeps its average and
// the goods leave at it; taking everything keeps the average; none is ever below zero.
TEST(FoldAverage, NeverTakesAnAverageBelowZero)
{
    struct Case {
        const char *name;
        double onHand, average, quantity, total, expected, leftAt;
    } cases[] = {
        {"arrival", 20, 5, 50, 180, 4, 3.6},
        {"arrival with nothing held", 0, 7, 50, 200, 4, 4},
        {"correction with the goods still there", 40, 15, -10, -240, 12, 24},
        {"correction unfolding", 30, 18, -10, -300, 12, 30},
        {"correction that would go below zero", 12, 42, -10, -1200, 42, 42},
        {"correction that would leave nothing's worth", 12, 10, -2, -120, 10, 10},
        {"everything taken back", 10, 2, -10, -20, 2, 2},
        {"more than held taken back", 5, 2, -10, -20, 2, 2},
    };
    for (const Case &k : cases) {
        EXPECT_DOUBLE_EQ(StockLedger::foldAverage(k.onHand, k.average, k.quantity, k.total),
                         k.expected)
            << k.name;
        EXPECT_DOUBLE_EQ(StockLedger::foldLeavingCost(k.onHand, k.average, k.quantity, k.total),
                         k.leftAt)
            << k.name;
    }
}

// Selling prices at posting by the hospital's cost basis, conversion and rounding.
TEST(RRSellingPrice, FollowsTheHospitalsVariant)
{
    struct Case {
        const char *name;
        bool listCost, canConvert, decimal;
        const char *client;
        double cost;
        QVariant markUp;
        double packing;
        QVariant expected;
    } cases[] = {
        {"list cost per piece, two decimals", true, false, true, "", 120, 25, 10, 15.0},
        {"average cost, packing 0 counts 1", false, false, false, "", 12, 25, 0, 15.0},
        {"list cost, null mark-up", true, false, false, "", 12, QVariant(), 1, QVariant()},
        {"average cost, null mark-up counts 100", false, true, false, "", 12, QVariant(), 1, 24.0},
        {"rounded up to a whole number", true, true, false, "ZTQRX", 10.10, 10, 1, 12.0},
        {"rounded to the decimals", false, true, true, "ZTQRX", 10.10, 10, 1, 11.11},
    };
    for (const Case &k : cases) {
        ReceivingPostSettings st;
        st.isListCost = k.listCost;
        st.IsCanConvert = k.canConvert;
        st.IsRRDecimal = k.decimal;
        st.RRDecimalPoint = 2;
        st.ClientName = s(k.client);
        const QVariant price = rrSellingPrice(k.cost, k.markUp, k.packing, st);
        EXPECT_EQ(price.isNull(), k.expected.isNull()) << k.name;
        if (!k.expected.isNull()) {
            EXPECT_NEAR(price.toDouble(), k.expected.toDouble(), 1e-9) << k.name;
        }
    }
}

// The receipt and then its correction: stock card, on hand, ADS stock, average costs and prices
// against hand-computed figures.
TEST_F(ReceivingTest, ReceiptAndCorrectionMoveStockCostAndPrices)
{
    // The order is for what the receipt brings.
    c().execute(s("UPDATE tbInvPODetails SET Quantity = 5"));
    const qint64 r = save(receipt());
    EXPECT_EQ(header(r, "RRNumber"), s("New"));
    EXPECT_EQ(c().scalar(s("SELECT OrderStatus FROM tbInvPODetails")).toString(), s("X"));
    ASSERT_EQ(postReceiving(c(), r, posting()), ReceivingPostResult::Posted);

    // A: Q = 50 pieces, T = 180, H = 20 at 5: (100 + 180) / 70 = 4, 40 a box. The card counts
    // pieces, and so does its average. B's vials went to the ADS stock, apart from on hand,
    // which no average values: B keeps none.
    EXPECT_EQ(card(),
              (QStringList{"A PU 30 50 4 INV-1", "A PU 20 70 4 INV-1", "B PU 5 0 0 INV-1"}));
    EXPECT_DOUBLE_EQ(master("AverageCost", "A").toDouble(), 4);
    EXPECT_DOUBLE_EQ(master("AverageCost", "B").toDouble(), 0);
    EXPECT_DOUBLE_EQ(stock("OnHand", "A"), 70);
    EXPECT_DOUBLE_EQ(stock("COALESCE(ADSStock, 0)", "A"), 0);
    EXPECT_DOUBLE_EQ(stock("OnHand", "B"), 0);
    EXPECT_DOUBLE_EQ(stock("ADSStock", "B"), 5);
    EXPECT_EQ(master("ExpiryDate", "A").toDate(), QDate(2027, 3, 1));
    // 40 a box: x 1.25 / 10 and x 1.5 / 10 at the store, x 2 / 10 at the ward, the clinic kept.
    EXPECT_DOUBLE_EQ(stock("SellingPriceIn", "A"), 5);
    EXPECT_DOUBLE_EQ(stock("SellingPriceOut", "A"), 6);
    EXPECT_DOUBLE_EQ(stock("SellingPriceIn", "A", "02"), 8);
    EXPECT_DOUBLE_EQ(stock("SellingPriceIn", "A", "03"), 9);
    EXPECT_EQ(header(r, "RRNumber"), s("RR-1"));
    EXPECT_EQ(header(r, "Status"), s("P"));
    EXPECT_EQ(c().scalar(s("SELECT OrderStatus FROM tbInvPODetails")).toString(), s("P"));

    // One box of A back for 70: Q = -10, T = -70, H = 70 at 4: (280 - 70) / 60 = 3.5.
    ReceivingDocument fix;
    fix.CorrectionEntry = true;
    fix.RRNumber = s("RR-1");
    fix.LocationID = s("01");
    fix.SupplierID = s("S1");
    fix.TransDate = kDate.addDays(2);
    fix.TransNum = s("INV-1");
    fix.TransType = s("1");
    fix.lines = {line("A", "L1", 1, 10, 70)};
    const QDateTime saving = StockLedger::serverMoment(c());
    const qint64 f = save(fix);
    // Without switch 61 a correction is dated by the server's clock as it is saved.
    const QDateTime dated =
        c().query(s("SELECT TransDate FROM tbInvRRHeader WHERE RecordNumber = :r"), {{s("r"), f}})
            .dateTime(s("TransDate"));
    EXPECT_GE(dated, saving);
    EXPECT_LE(dated, StockLedger::serverMoment(c()));
    EXPECT_EQ(header(f, "OldRecordNumber").toLongLong(), r);
    EXPECT_EQ(header(f, "RRNumber"), s("RR-1"));
    ASSERT_EQ(postReceiving(c(), f, posting()), ReceivingPostResult::Posted);
    // The row says what a piece that left was worth: 70 / 10.
    EXPECT_EQ(card().last(), s("A PU -10 60 7 INV-1"));
    EXPECT_DOUBLE_EQ(master("AverageCost", "A").toDouble(), 3.5);
    EXPECT_DOUBLE_EQ(stock("OnHand", "A"), 60);
    EXPECT_EQ(header(f, "RRNumber"), s("RR-1"));
    EXPECT_EQ(c().scalar(s("SELECT RRCounter FROM tbInvLocation WHERE LocationID = '01'")).toInt(),
              1);
}

// Ten boxes of twelve received, then taken back whole by a correction: "Posted" counts the
// boxes, as the correction's quantity does, and its posting takes out what the receipt stocked
// (pieces, or boxes where receipts are stocked as entered), leaving on hand where it was.
TEST_F(ReceivingTest, CorrectionTakesBackWhatTheReceiptStocked)
{
    for (const bool isCanConvert : {false, true}) {
        SCOPED_TRACE(isCanConvert ? "stocked as entered" : "stocked in pieces");
        c().execute(s("DELETE FROM tbInvRRDetails"));
        c().execute(s("DELETE FROM tbInvRRHeader"));
        const double before = stock("OnHand", "A");
        storeCanConvert(isCanConvert);
        ReceivingPostSettings p = posting();
        ReceivingDocument d = receipt();
        d.TransNum = s("INV-C");
        d.lines = {line("A", "L1", 10, 12, 600)};
        ASSERT_EQ(postReceiving(c(), save(d), p), ReceivingPostResult::Posted);
        EXPECT_DOUBLE_EQ(stock("OnHand", "A"), before + (isCanConvert ? 10 : 120));
        const QString rr = c().scalar(s("SELECT MAX(RRNumber) FROM tbInvRRHeader")).toString();
        EXPECT_DOUBLE_EQ(GetQuantityPurchasedOrOrdered(c(), s("A"), s("INV-C"), s("01"), s("PU"), 1,
                                                       0, rr, QVariant()),
                         10);
        ReceivingDocument fix;
        fix.CorrectionEntry = true;
        fix.RRNumber = rr;
        fix.LocationID = s("01");
        fix.SupplierID = s("S1");
        fix.TransDate = kDate.addDays(2);
        fix.TransNum = s("INV-C");
        fix.TransType = s("1");
        fix.lines = {line("A", "L1", 10, 12, 600)};
        ASSERT_EQ(postReceiving(c(), save(fix), p), ReceivingPostResult::Posted);
        EXPECT_DOUBLE_EQ(stock("OnHand", "A"), before);
        EXPECT_DOUBLE_EQ(GetQuantityPurchasedOrOrdered(c(), s("A"), s("INV-C"), s("01"), s("PU"), 1,
                                                       0, rr, QVariant()),
                         0);
    }
}

// Where locations keep their own average, a receipt adds its goods' value to what the location
// holds the item at: its stock is then worth what it was plus what came in, whatever the
// master's average. Switch 215 asks for the master's figure at every location instead.
TEST_F(ReceivingTest, AReceiptAddsItsValueToTheLocationsOwnAverage)
{
    // PostgreSQL keeps an average to six decimals.
    constexpr double kSixPlaces = 1e-6;
    c().execute(s("INSERT INTO tbHospitalInfo (Company, IsCanConvert) VALUES ('H', 1)"));
    struct Case {
        const char *name;
        double kept; // A's average at 01 (0: none kept (NULL), the master's 5 values it)
        bool allLocations;
        double average01, average02;
    } const cases[] = {
        // 20 at 4 and 10 boxes for 600: (80 + 600) / 30.
        {"own average apart from the master's", 4, false, 680.0 / 30, 7},
        // 20 at 5 and 600: (100 + 600) / 30.
        {"no average kept", 0, false, 700.0 / 30, 7},
        // The hospital's 20 at 4 and 600, every location at it.
        {"the master's everywhere", 4, true, 680.0 / 30, 680.0 / 30},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        c().execute(s("DELETE FROM tbInvStockCard"));
        c().execute(s("DELETE FROM tbInvRRDetails"));
        c().execute(s("DELETE FROM tbInvRRHeader"));
        c().execute(s("UPDATE tbInvMaster SET AverageCost = 5 WHERE ItemID = 'A'"));
        c().execute(s("UPDATE tbInvent SET OnHand = 20, AverageCost = :a WHERE ItemID = 'A' AND "
                      "LocationID = '01'"),
                    {{s("a"), k.kept == 0 ? QVariant() : QVariant(k.kept)}});
        c().execute(s("UPDATE tbInvent SET AverageCost = 7 WHERE ItemID = 'A' AND LocationID = "
                      "'02'"));
        storeSwitch("215", k.allLocations);
        ReceivingPostSettings p = posting();
        ReceivingDocument d = receipt();
        d.TransNum = s("INV-V");
        d.lines = {line("A", "L1", 10, 12, 600)};
        const qint64 r = save(d);
        c().execute(s("DELETE FROM tbInvUserLog"));
        ASSERT_EQ(postReceiving(c(), r, p), ReceivingPostResult::Posted);
        // The revaluation's log line names the report as its users know it, by its RR number.
        EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvUserLog WHERE Remarks LIKE :t"),
                             {{s("t"), s("Posted RR# %1: %").arg(header(r, "RRNumber"))}})
                      .toInt(),
                  k.allLocations ? 1 : 0);
        EXPECT_NEAR(stock("AverageCost", "A"), k.average01, kSixPlaces);
        EXPECT_NEAR(stock("AverageCost", "A", "02"), k.average02, kSixPlaces);
        // The master's average, the prices' basis, is what the hospital holds the item at: the
        // store holds all of it.
        EXPECT_NEAR(master("AverageCost", "A").toDouble(), k.average01, kSixPlaces);
        EXPECT_NEAR(c().scalar(s("SELECT i.OnHand * v.AverageCost FROM tbInvent i JOIN "
                                 "vwInvStockCost v ON v.LocationID = i.LocationID AND v.ItemID = "
                                 "i.ItemID WHERE i.ItemID = 'A' AND i.LocationID = '01'"))
                        .toDouble(),
                    30 * k.average01, 30 * kSixPlaces);
    }
}

// A posting folds value under the settings the hospital keeps when it posts, not those this
// workstation loaded at login: another workstation changes them in System Setting while this
// one stays open. The store owes 30 of A while the hospital holds 135 at 8.30 (1,120.50), the
// ward 165 of them; 50 come in at the store for 500.00.
TEST_F(ReceivingTest, APostingFollowsTheSettingsTheDatabaseHoldsWhenItPosts)
{
    constexpr double kSixPlaces = 1e-6;
    struct Case {
        const char *name;
        bool loadedCanConvert, storedCanConvert, stored215;
        // What the hospital's value of A grows by, the master's average after and what the
        // ward holds a unit at after.
        double books, master, ward;
    } const cases[] = {
        // One average: the hospital's 135 and the 500.00 fold, (1,120.50 + 500) / 185.
        {"turned off elsewhere", true, false, false, 500, 1620.5 / 185, 1620.5 / 185},
        // The store's own: the 30 it owed settle at 10.00 (-249.00 becomes 200.00), the ward
        // keeps 8.30: (165 x 8.30 + 200) / 185.
        {"turned on elsewhere", false, true, false, 449, 1569.5 / 185, 8.30},
        // Switch 215: the 30 owed settle at 10.00 as under the store's own, and the 20 left
        // fold with the ward's 165 at 8.30, every location at (165 x 8.30 + 200) / 185.
        {"switch 215 turned on elsewhere", true, true, true, 449, 1569.5 / 185, 1569.5 / 185},
    };
    const auto books = [this] {
        return c()
            .scalar(s("SELECT SUM(i.OnHand * v.AverageCost) FROM tbInvent i JOIN vwInvStockCost "
                      "v ON v.LocationID = i.LocationID AND v.ItemID = i.ItemID WHERE i.ItemID = "
                      "'A'"))
            .toDouble();
    };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // What this workstation loaded at login.
        storeCanConvert(k.loadedCanConvert);
        storeSwitch("215", false);
        ReceivingPostSettings loaded = posting();
        loaded.IsCanConvert = k.loadedCanConvert;
        c().execute(s("UPDATE tbInvMaster SET AverageCost = 8.30 WHERE ItemID = 'A'"));
        c().execute(s("UPDATE tbInvent SET AverageCost = 8.30, OnHand = CASE LocationID WHEN "
                      "'01' THEN -30 WHEN '02' THEN 165 ELSE 0 END WHERE ItemID = 'A'"));
        // Opening stock: the card starts anew with it.
        c().execute(s("DELETE FROM tbInvStockCard"));
        ReceivingDocument d = receiptOfThirtyA();
        d.TransNum = s("INV-S%1").arg(++n);
        d.lines = {line("A", "L1", 50, 1, 500)};
        const qint64 r = save(d);
        {
            const std::unique_ptr<Connection> other = Connection::open(db.setting());
            storeCanConvert(k.storedCanConvert, other.get());
            storeSwitch("215", k.stored215, other.get());
        }
        const double before = books();
        ASSERT_EQ(postReceiving(c(), r, loaded), ReceivingPostResult::Posted);
        EXPECT_NEAR(books() - before, k.books, 1e-3);
        EXPECT_NEAR(master("AverageCost", "A").toDouble(), k.master, kSixPlaces);
        EXPECT_NEAR(c().scalar(s("SELECT AverageCost FROM vwInvStockCost WHERE ItemID = 'A' AND "
                                 "LocationID = '02'"))
                        .toDouble(),
                    k.ward, kSixPlaces);
        EXPECT_DOUBLE_EQ(stock("OnHand", "A"), 20);
    }
}

// "Can Convert" unticked, a receipt posted under one average, then ticked again: neither save
// of the setting moves the books, only the receipt does (by its 300.00). The store holds 280 of
// A at its own 2.315 and the ward 100 at its own 2.00 (848.20); the master's 2.50 is stale.
TEST_F(ReceivingTest, CanConvertTickedOffAndOnAroundAReceiptMovesOnlyTheReceiptsValue)
{
    constexpr double kSixPlaces = 1e-6;
    const auto books = [this] {
        return c()
            .scalar(s("SELECT SUM(i.OnHand * v.AverageCost) FROM tbInvent i JOIN vwInvStockCost "
                      "v ON v.LocationID = i.LocationID AND v.ItemID = i.ItemID WHERE i.ItemID = "
                      "'A'"))
            .toDouble();
    };
    const auto tick = [this](bool on) {
        systemsettings::Values loaded, shown;
        loaded.hospital.IsCanConvert = !on;
        shown.hospital.IsCanConvert = on;
        systemsettings::save(c(), systemsettings::read(c()), loaded, shown);
    };
    storeCanConvert(true);
    c().execute(s("UPDATE tbInvMaster SET AverageCost = 2.5 WHERE ItemID = 'A'"));
    c().execute(s("UPDATE tbInvent SET OnHand = CASE LocationID WHEN '01' THEN 280 WHEN '02' THEN "
                  "100 ELSE 0 END, AverageCost = CASE LocationID WHEN '01' THEN 2.315 WHEN '02' "
                  "THEN 2 END WHERE ItemID = 'A'"));
    c().execute(s("DELETE FROM tbInvStockCard"));
    ASSERT_NEAR(books(), 848.2, 1e-6);

    tick(false);
    EXPECT_NEAR(books(), 848.2, 1e-3);
    EXPECT_NEAR(master("AverageCost", "A").toDouble(), 848.2 / 380, kSixPlaces);

    ReceivingDocument d = receiptOfThirtyA();
    d.lines = {line("A", "L1", 100, 1, 300)};
    ASSERT_EQ(postReceiving(c(), save(d), posting()), ReceivingPostResult::Posted);
    // One average: (848.20 + 300.00) / 480.
    EXPECT_NEAR(books(), 1148.2, 1e-3);
    EXPECT_NEAR(master("AverageCost", "A").toDouble(), 1148.2 / 480, kSixPlaces);

    tick(true);
    EXPECT_NEAR(books(), 1148.2, 1e-3);
    EXPECT_NEAR(master("AverageCost", "A").toDouble(), 1148.2 / 480, kSixPlaces);
    EXPECT_NEAR(stock("AverageCost", "A"), 1148.2 / 480, kSixPlaces);
}


// A receipt and a save of "Can Convert" at two workstations at once, each held at its point of
// no return while the other starts: the receipt just after it read the setting, or the save
// once it revalued the stock and wrote the setting. The other waits for it, never a mix of the
// two rules: the books move by the receipt's 300.00 alone, and the master is what the hospital
// holds a unit at. The store holds 280 of A (its own 2.315 left from before), the ward 100 at
// its own 2.00; the master's is 2.50.
TEST_F(ReceivingTest, AReceiptAndASaveOfCanConvertWaitForEachOther)
{
    if (!c().isPostgres())
        GTEST_SKIP() << "a SQLite database has one writer at a time";
    constexpr double kSixPlaces = 1e-6;
    const struct {
        const char *name;
        bool from;
        double before, after;
    } cases[] = {
        // One average, 380 x 2.50. The receipt first: (950.00 + 300.00) / 480, which every
        // location then starts from. The save first: the store from 2.50, (700.00 + 300.00) /
        // 380, the ward keeps 250.00.
        {"ticked on", false, 950, 1250},
        // Own averages, 280 x 2.315 + 100 x 2.00. The receipt first: the store (648.20 +
        // 300.00) / 380, and the master the hospital's 1,148.20 / 480, which the save keeps.
        // The save first: the master 848.20 / 380, and the receipt folds into it.
        {"unticked", true, 848.2, 1148.2},
    };
    const auto books = [this] {
        return c()
            .scalar(s("SELECT SUM(i.OnHand * v.AverageCost) FROM tbInvent i JOIN vwInvStockCost "
                      "v ON v.LocationID = i.LocationID AND v.ItemID = i.ItemID WHERE i.ItemID = "
                      "'A'"))
            .toDouble();
    };
    int n = 0;
    for (const bool receiptFirst : {true, false}) {
        for (const auto &k : cases) {
            SCOPED_TRACE(s("%1, %2 first")
                             .arg(s(k.name), s(receiptFirst ? "the receipt" : "the save"))
                             .toStdString());
            storeCanConvert(k.from);
            c().execute(s("UPDATE tbInvMaster SET AverageCost = 2.5 WHERE ItemID = 'A'"));
            c().execute(s("UPDATE tbInvent SET OnHand = CASE LocationID WHEN '01' THEN 280 WHEN "
                          "'02' THEN 100 ELSE 0 END, AverageCost = CASE LocationID WHEN '01' "
                          "THEN 2.315 WHEN '02' THEN 2 END WHERE ItemID = 'A'"));
            c().execute(s("DELETE FROM tbInvStockCard"));
            ASSERT_NEAR(books(), k.before, kSixPlaces);
            ReceivingDocument d = receiptOfThirtyA();
            d.TransNum = s("INV-S%1").arg(++n);
            d.lines = {line("A", "L1", 100, 1, 300)};
            const qint64 record = save(d);

            const std::unique_ptr<Connection> receiving = Connection::open(db.setting());
            const std::unique_ptr<Connection> settings = Connection::open(db.setting());
            receiving->setCommandTimeout(30);
            settings->setCommandTimeout(30);
            const qint64 secondSession =
                (receiptFirst ? *settings : *receiving)
                    .scalar(s("SELECT pg_backend_pid()"))
                    .toLongLong();
            ReceivingPostResult posted = ReceivingPostResult::NotFound;
            QString postFailed, saveFailed;
            std::atomic<bool> postEnded{false}, saveEnded{false};
            const auto post = [&] {
                try {
                    posted = postReceiving(*receiving, record, posting());
                } catch (const AppError &e) {
                    postFailed = e.text();
                }
                postEnded = true;
            };
            const auto saveSetting = [&] {
                try {
                    systemsettings::Values loaded, shown;
                    loaded.hospital.IsCanConvert = k.from;
                    shown.hospital.IsCanConvert = !k.from;
                    systemsettings::save(*settings, systemsettings::read(*settings), loaded,
                                         shown);
                } catch (const AppError &e) {
                    saveFailed = e.text();
                }
                saveEnded = true;
            };
            {
                // Held just after the statement that reads or writes the setting.
                HoldingWatch hold;
                hold.hold(receiptFirst ? receiving.get() : settings.get(),
                          [after = receiptFirst ? s("IsCanConvert") : s("UPDATE tbHospitalInfo")](
                              const QString &sql) {
                              return sql.contains(after, Qt::CaseInsensitive);
                          });
                std::thread first(receiptFirst ? std::function<void()>(post)
                                               : std::function<void()>(saveSetting));
                ASSERT_TRUE(hold.reached([&] {
                    return (receiptFirst ? postEnded : saveEnded).load();
                }));
                std::atomic<bool> &secondEnded = receiptFirst ? saveEnded : postEnded;
                std::thread second(receiptFirst ? std::function<void()>(saveSetting)
                                                : std::function<void()>(post));
                // The second runs until it waits for the first or ends.
                const auto start = std::chrono::steady_clock::now();
                while (!secondEnded &&
                       c().scalar(s("SELECT COUNT(*) FROM pg_locks WHERE pid = :p AND NOT "
                                    "granted"),
                                  {{s("p"), secondSession}})
                               .toInt() == 0 &&
                       std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                EXPECT_FALSE(secondEnded.load()) << "the second did not wait for the first";
                hold.release();
                first.join();
                second.join();
            }
            EXPECT_EQ(postFailed.toStdString(), "");
            EXPECT_EQ(saveFailed.toStdString(), "");
            EXPECT_EQ(posted, ReceivingPostResult::Posted);
            EXPECT_EQ(valuesettings::read(c()).IsCanConvert, !k.from);
            EXPECT_NEAR(books(), k.after, 1e-3);
            // The prices' basis is what the hospital holds a unit at, under either setting.
            EXPECT_NEAR(master("AverageCost", "A").toDouble(), k.after / 480, kSixPlaces);
        }
    }
}

// Under switch 215 units owed never price the fold: a receipt first settles what its location
// owes at its own cost, and only what is left folds with the units held above zero. The store
// owes 10 of A at 20.00, the ward holds 5 at 20.00 (-100.00 in all); the goods cost 10.00 a unit.
TEST_F(ReceivingTest, SwitchTwoFifteenSettlesTheUnitsOwedBeforeItFolds)
{
    constexpr double kSixPlaces = 1e-6;
    struct Case {
        const char *name;
        double store, quantity;
        // What every location holds a unit at after, and what the books move by: the goods'
        // cost plus the owed units settled, 10 x (20.00 - 10.00).
        double average, books;
    } const cases[] = {
        // All 10 settle; nothing is left to fold, the ward keeps 20.00: 100 + 100.
        {"all of it settles", -10, 10, 20, 200},
        // 10 settle, 10 at 10.00 fold with the ward's 5 at 20.00: 200 / 15; 200 + 100.
        {"some of it is left", -10, 20, 200.0 / 15, 300},
        // 4 settle and the store still owes 6, held at the ward's 20.00: 40 + 4 x 10.00.
        {"less than is owed", -10, 4, 20, 80},
        // Nothing owed: the 10 at 10.00 fold with the 5 + 5 at 20.00 held: 300 / 20.
        {"nothing owed", 5, 10, 15, 100},
    };
    const auto books = [this] {
        return c()
            .scalar(s("SELECT SUM(i.OnHand * v.AverageCost) FROM tbInvent i JOIN vwInvStockCost "
                      "v ON v.LocationID = i.LocationID AND v.ItemID = i.ItemID WHERE i.ItemID = "
                      "'A'"))
            .toDouble();
    };
    storeCanConvert(true);
    storeSwitch("215", true);
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        c().execute(s("UPDATE tbInvMaster SET AverageCost = 20 WHERE ItemID = 'A'"));
        c().execute(s("UPDATE tbInvent SET AverageCost = 20, OnHand = CASE LocationID WHEN '01' "
                      "THEN :store WHEN '02' THEN 5 ELSE 0 END WHERE ItemID = 'A'"),
                    {{s("store"), k.store}});
        c().execute(s("DELETE FROM tbInvStockCard"));
        ReceivingDocument d = receiptOfThirtyA();
        d.TransNum = s("INV-O%1").arg(++n);
        d.lines = {line("A", "L1", k.quantity, 1, k.quantity * 10)};
        const qint64 r = save(d);
        const double before = books();
        ASSERT_EQ(postReceiving(c(), r, posting()), ReceivingPostResult::Posted);
        EXPECT_NEAR(books() - before, k.books, 1e-3);
        EXPECT_NEAR(master("AverageCost", "A").toDouble(), k.average, kSixPlaces);
        for (const char *loc : {"01", "02"})
            EXPECT_NEAR(c().scalar(s("SELECT AverageCost FROM vwInvStockCost WHERE ItemID = 'A' "
                                     "AND LocationID = :loc"),
                                   {{s("loc"), s(loc)}})
                            .toDouble(),
                        k.average, kSixPlaces)
                << loc;
    }
}

// An average of 0 is a figure: goods that cost nothing are held at nothing, and no reader takes
// the 0 for "no average" and values them at the master's. Own averages, the master at 5.00, the
// ward holding 10 at its own 5.00 (50.00).
TEST_F(ReceivingTest, GoodsThatCostNothingAreHeldAtNothing)
{
    constexpr double kSixPlaces = 1e-6;
    struct Case {
        const char *name;
        // The store's on hand and own average before; what comes in and what it costs.
        double onHand, average, quantity, total;
        // What the store holds a unit at after, what the books move by and the master's after.
        double after, books, master;
    } const cases[] = {
        // The 10 owed settle at 0: 10 x 8.00; the store then holds 10 at 0; the master is the
        // value held above zero over those units, 50 / 20.
        {"free goods onto units owed", -10, 8, 20, 0, 0, 80, 50.0 / 20},
        {"free goods onto nothing held", 0, 8, 20, 0, 0, 0, 50.0 / 30},
        // 10 held at 0 and 10 at 6.00: 60 / 20.
        {"goods onto goods held at nothing", 10, 0, 10, 60, 3, 60, 110.0 / 30},
    };
    const auto books = [this] {
        return c()
            .scalar(s("SELECT SUM(i.OnHand * v.AverageCost) FROM tbInvent i JOIN vwInvStockCost "
                      "v ON v.LocationID = i.LocationID AND v.ItemID = i.ItemID WHERE i.ItemID = "
                      "'A'"))
            .toDouble();
    };
    storeCanConvert(true);
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        c().execute(s("UPDATE tbInvMaster SET AverageCost = 5 WHERE ItemID = 'A'"));
        c().execute(s("UPDATE tbInvent SET OnHand = CASE LocationID WHEN '01' THEN :q WHEN '02' "
                      "THEN 10 ELSE 0 END, AverageCost = CASE LocationID WHEN '01' THEN :a WHEN "
                      "'02' THEN 5 END WHERE ItemID = 'A'"),
                    {{s("q"), k.onHand}, {s("a"), k.average}});
        c().execute(s("DELETE FROM tbInvStockCard"));
        ReceivingDocument d = receiptOfThirtyA();
        d.TransNum = s("INV-F%1").arg(++n);
        d.lines = {line("A", "L1", k.quantity, 1, k.total)};
        const qint64 r = save(d);
        const double before = books();
        ASSERT_EQ(postReceiving(c(), r, posting()), ReceivingPostResult::Posted);
        EXPECT_NEAR(books() - before, k.books, 1e-3);
        EXPECT_NEAR(c().scalar(s("SELECT AverageCost FROM vwInvStockCost WHERE ItemID = 'A' AND "
                                 "LocationID = '01'"))
                        .toDouble(),
                    k.after, kSixPlaces);
        EXPECT_NEAR(master("AverageCost", "A").toDouble(), k.master, kSixPlaces);
    }
}

// A price is never computed from an average of 0: vials of B, which the hospital holds at no
// average, come only into the ADS stock on a line marked to update every location. The ward's
// prices (7 and 8, mark-ups 25 % and 50 %) follow the line's own cost, or stay without one.
TEST_F(ReceivingTest, AnAverageOfNothingPricesNothing)
{
    struct Case {
        const char *name;
        double total;
        double priceIn, priceOut;
    } const cases[] = {
        // 50 for 5 vials: 10 + 25 % and 10 + 50 %.
        {"the line's cost", 50, 12.5, 15},
        {"a free line", 0, 7, 8},
    };
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        c().execute(s("DELETE FROM tbInvent WHERE ItemID = 'B'"));
        c().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, Markup_In, "
                      "Markup_Out, SellingPriceIn, SellingPriceOut) VALUES ('02', 'B', 0, 25, 50, "
                      "7, 8)"));
        ReceivingDocument d = receiptOfThirtyA();
        d.TransNum = s("INV-P%1").arg(++n);
        ReceivingLine b = line("B", "", 5, 1, k.total);
        b.isADS = true;
        b.isUpdateAllLoc = true;
        d.lines = {b};
        ASSERT_EQ(postReceiving(c(), save(d), posting()), ReceivingPostResult::Posted);
        EXPECT_DOUBLE_EQ(master("COALESCE(AverageCost, 0)", "B").toDouble(), 0);
        EXPECT_DOUBLE_EQ(stock("SellingPriceIn", "B", "02"), k.priceIn);
        EXPECT_DOUBLE_EQ(stock("SellingPriceOut", "B", "02"), k.priceOut);
    }
}

// Goods dated before the location's last count are in that count already, and goods of the
// ADS stock are kept apart from on hand: their posting leaves on hand. The store holds 20 of A
// at 4 (80.00), the ward 10 at 7 (70.00), the master 150 / 30 = 5; with one average the
// hospital's 30 at 5. Ten come in at 60 apiece, two of an earlier receipt go back at 1, or four
// go back to the supplier, each dated before the store's count; or ten come in at 60 into the
// ADS stock. Where the count is one the card holds no row of (opening balances) and for the ADS
// stock they move no average either, the location's own, the master's or switch 215's. Where
// the card holds the stock and the count, a receipt folds at its date over what was held then
// and the count keeps its 20 at that: own averages (80 + 600) / 30 = 22.666667 at the store
// (453.33), the master (453.33 + 70) / 30 = 17.444444; with one average, or under switch 215
// at every location, the hospital's (150 + 600) / 40 = 18.75 (562.50).
TEST_F(ReceivingTest, GoodsThatLeaveOnHandAsItIsMoveNoAverage)
{
    enum Kind { Receipt, Correction, Return, IntoAds };
    struct Case {
        const char *name;
        bool own, allLocations;
        Kind kind;
        // What the row brought into the average, and its stamp.
        double folded, stamp;
        // The count has its row on the card, so the goods' row is dated before another.
        bool carded = false;
        // The store's and the ward's average, the master's and the item's value afterwards.
        double store = 4, ward = 7, master = 5, value = 150;
    } const cases[] = {
        {"receipt, one average", false, false, Receipt, 10 * 5, 5},
        {"receipt, own averages", true, false, Receipt, 10 * 4, 4},
        {"receipt, one average, the count on the card", false, false, Receipt, 600, 18.75, true,
         4, 7, 18.75, 562.50},
        {"receipt, own averages, the count on the card", true, false, Receipt, 600, 680.0 / 30,
         true, 680.0 / 30, 7, (20 * 680.0 / 30 + 70) / 30, 20 * 680.0 / 30 + 70},
        {"receipt, switch 215", true, true, Receipt, 10 * 4, 4},
        {"receipt, switch 215, the count on the card", true, true, Receipt, 600, 18.75, true,
         18.75, 18.75, 18.75, 562.50},
        {"correction, one average", false, false, Correction, -2 * 5, 5},
        {"correction, own averages", true, false, Correction, -2 * 4, 4},
        {"correction, switch 215", true, true, Correction, -2 * 4, 4},
        {"return, own averages", true, false, Return, 0, 0},
        {"into the ADS stock, one average", false, false, IntoAds, 0, 0},
        {"into the ADS stock, own averages", true, false, IntoAds, 0, 0},
        {"into the ADS stock, switch 215", true, true, IntoAds, 0, 0},
    };
    const auto value = [this] {
        return c()
            .scalar(s("SELECT SUM(i.OnHand * v.AverageCost) FROM tbInvent i JOIN vwInvStockCost "
                      "v ON v.LocationID = i.LocationID AND v.ItemID = i.ItemID WHERE i.ItemID = "
                      "'A'"))
            .toDouble();
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        for (const char *table : {"tbInvStockCard", "tbInvRRDetails", "tbInvRRHeader"})
            c().execute(s("DELETE FROM ") + s(table));
        storeCanConvert(k.own);
        storeSwitch("215", k.allLocations);
        c().execute(s("UPDATE tbInvent SET LastZevororozCount = NULL"));
        QString corrected;
        if (k.kind == Correction) {
            ReceivingDocument d = receiptOfThirtyA();
            d.lines = {line("A", "L1", 10, 1, 600)};
            const qint64 received = save(d);
            ASSERT_EQ(postReceiving(c(), received, posting()), ReceivingPostResult::Posted);
            corrected = header(received, "RRNumber");
        }
        // Opening stock: the card starts anew with it, or holds it from the day before.
        c().execute(s("UPDATE tbInvMaster SET AverageCost = 5 WHERE ItemID = 'A'"));
        c().execute(s("UPDATE tbInvent SET OnHand = CASE LocationID WHEN '01' THEN 20 WHEN '02' "
                      "THEN 10 ELSE 0 END, AverageCost = CASE LocationID WHEN '01' THEN 4 WHEN "
                      "'02' THEN 7 END WHERE ItemID = 'A'"));
        c().execute(s("DELETE FROM tbInvStockCard"));
        if (k.carded)
            c().execute(s("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, "
                          "SummaryCode, RefNum, Quantity, Balance, Amount, BalanceCost) VALUES "
                          "('01', 'A', :o, 'PU', 'INV-8', 20, 20, 80, :s1), ('02', 'A', :o, 'PU', "
                          "'INV-8', 10, 10, 70, :s2)"),
                        {{s("o"), kDate.addDays(-1)},
                         {s("s1"), k.own ? 4.0 : 5.0},
                         {s("s2"), k.own ? 7.0 : 5.0}});
        qint64 r = 5;
        if (k.kind == Receipt || k.kind == IntoAds) {
            ReceivingDocument d = receiptOfThirtyA();
            d.TransNum = s("INV-2");
            d.lines = {line("A", "L1", 10, 1, 600)};
            d.lines[0].isADS = k.kind == IntoAds;
            r = save(d);
        } else if (k.kind == Correction) {
            ReceivingDocument fix = correctionOfRR1(2);
            fix.RRNumber = corrected;
            fix.lines = {line("A", "L1", 2, 1, 2)};
            r = save(fix);
        } else {
            // The store's 20 came on the invoice the goods go back on.
            c().execute(s("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, "
                          "SummaryCode, RefNum, Quantity, Balance, TargetLocationID) VALUES "
                          "('01', 'A', :o, 'PU', 'INV-9', 20, 20, 'S1')"),
                        {{s("o"), kDate.addDays(-1)}});
            c().execute(s("INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, LocationID, "
                          "SupplierID, TransDate, TransNum, DocNum) VALUES (5, 'RS', '01', 'S1', "
                          ":t, 'CM-1', 'INV-9')"),
                        {{s("t"), kDate}});
            c().execute(s("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, NetCost, "
                          "Packing) VALUES (5, 'A', 4, 60, 1)"));
        }
        // The store counted an hour after the document's date; the ADS stock needs no count.
        const QDateTime dated =
            c().query(s("SELECT TransDate FROM tbInvRRHeader WHERE RecordNumber = :r"),
                      {{s("r"), r}})
                .dateTime(s("TransDate"));
        if (k.carded) {
            StockLedger::Movement count;
            count.LocationID = s("01");
            count.ItemID = s("A");
            count.TransDate = dated.addSecs(3600);
            count.RefNum = s("C-1");
            count.Quantity = 20;
            StockLedger::postCount(c(), count);
        } else if (k.kind != IntoAds) {
            c().execute(s("UPDATE tbInvent SET LastZevororozCount = :t WHERE ItemID = 'A' AND "
                          "LocationID = '01'"),
                        {{s("t"), dated.addSecs(3600)}});
        }
        ASSERT_EQ(postReceiving(c(), r, posting()), ReceivingPostResult::Posted);
        EXPECT_DOUBLE_EQ(stock("OnHand", "A"), 20);
        const auto held = [this](const char *loc) {
            return c()
                .scalar(s("SELECT AverageCost FROM vwInvStockCost WHERE ItemID = 'A' AND "
                          "LocationID = :l"),
                        {{s("l"), s(loc)}})
                .toDouble();
        };
        // Averages are stored to six places; the master's is figured from the stored ones.
        EXPECT_NEAR(held("01"), k.own ? k.store : k.master, 5e-7);
        EXPECT_NEAR(held("02"), k.own ? k.ward : k.master, 5e-7);
        EXPECT_NEAR(master("AverageCost", "A").toDouble(), k.master, 2e-6);
        EXPECT_NEAR(value(), k.value, 1e-4);
        // Nor does the row say it set what other locations hold the item at, unless it did.
        EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvStockCard WHERE Revalues = 1")).toInt(),
                  k.carded && k.allLocations ? 1 : 0);
        if (k.kind == Return || k.kind == IntoAds)
            continue;
        const Recordset row =
            c().query(s("SELECT COALESCE(FoldedAmount, Amount) AS Brought, BalanceCost FROM "
                        "tbInvStockCard WHERE SummaryCode = 'PU' AND RRecordNumber = :r"),
                      {{s("r"), r}});
        ASSERT_FALSE(row.isEOF());
        EXPECT_NEAR(row.number(s("Brought")), k.folded, 1e-6);
        EXPECT_NEAR(row.number(s("BalanceCost")), k.stamp, 5e-7);
        // The newest row, the count's, holds what the store holds a unit at now.
        EXPECT_NEAR(c().scalar(s("SELECT BalanceCost FROM tbInvStockCard WHERE LocationID = '01' "
                                 "ORDER BY TransDate DESC, StockCardID DESC LIMIT 1"))
                        .toDouble(),
                    held("01"), 5e-7);
    }
}

// A posting that fails at the price step (the room-class engine is not there) moves nothing:
// no stock, no cost, no number, no status.
TEST_F(ReceivingTest, PostingFailingAtThePriceStepPostsNothing)
{
    const qint64 r = save(receipt());
    ReceivingPostSettings p = posting();
    p.Socialize = true;
    EXPECT_ANY_THROW(postReceiving(c(), r, p));
    EXPECT_TRUE(card().isEmpty());
    EXPECT_DOUBLE_EQ(stock("OnHand", "A"), 20);
    EXPECT_DOUBLE_EQ(master("AverageCost", "A").toDouble(), 5);
    EXPECT_DOUBLE_EQ(stock("SellingPriceIn", "A"), 1);
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvent WHERE ItemID = 'B'")).toInt(), 0);
    EXPECT_EQ(header(r, "RRNumber"), s("New"));
    EXPECT_EQ(header(r, "Status"), QString());
    EXPECT_TRUE(
        c().scalar(s("SELECT RRCounter FROM tbInvLocation WHERE LocationID = '01'")).isNull());
    EXPECT_EQ(postReceiving(c(), r, posting()), ReceivingPostResult::Posted);
}

// A receipt's cost per line is a constant whatever its length, and at most that of the bare
// writes of a line: its card row, its on-hand change and its item's cost (on PostgreSQL one
// statement moves on hand and writes the row, and the costs of all items are stored by the
// statement that reads the lines); the items' on hand and costs are locked and read for all
// lines at once. Items new to the location get their records without a statement each.
TEST_F(ReceivingTest, PostingIssuesTheSameFewStatementsPerLine)
{
    c().execute(s("INSERT INTO tbInvMaster (ItemID, ItemName, Packing, AverageCost) VALUES "
                  "('C', 'TUBE', 1, 2), ('D', 'SWAB', 1, 1), ('E', 'PAD', 1, 3)"));
    const auto statements = [this](QList<ReceivingLine> lines) {
        ReceivingDocument d = receipt();
        d.PORecordNumber = 0;
        d.PONumber.clear();
        d.lines = std::move(lines);
        const qint64 r = save(d);
        const qint64 before = c().statementsRun();
        EXPECT_EQ(postReceiving(c(), r, posting()), ReceivingPostResult::Posted);
        return c().statementsRun() - before;
    };
    // A has a record at the location; B, D and E do not.
    const qint64 one = statements({line("C", "", 1, 1, 2)});
    const qint64 four = statements({line("A", "", 1, 10, 40), line("B", "", 2, 1, 20),
                                    line("D", "", 3, 1, 3), line("E", "", 1, 1, 3)});
    EXPECT_EQ(four - one, 3 * (c().isPostgres() ? 1 : 3));
    EXPECT_DOUBLE_EQ(stock("OnHand", "E"), 1);
    EXPECT_DOUBLE_EQ(master("AverageCost", "D").toDouble(), 1);
    // An item's further lots move its stock with its first on PostgreSQL; each still has its
    // row, in the lots' order, with the balance it leaves.
    const qint64 single = statements({line("C", "L0", 1, 1, 2)});
    const qint64 lots =
        statements({line("C", "L1", 2, 1, 4), line("C", "L2", 3, 1, 6), line("C", "L3", 4, 1, 8)});
    EXPECT_EQ(lots - single, 2 * (c().isPostgres() ? 0 : 2));
    const Recordset rows = c().query(s("SELECT LotNumber, Balance FROM tbInvStockCard WHERE "
                                       "ItemID = 'C' ORDER BY StockCardID"));
    QStringList balances;
    for (const QVariantList &row : rows.rows())
        balances << row.at(0).toString() + QLatin1Char(' ') + QString::number(row.at(1).toDouble());
    EXPECT_EQ(balances, (QStringList{" 1", "L0 2", "L1 4", "L2 7", "L3 11"}));
    EXPECT_DOUBLE_EQ(stock("OnHand", "C"), 11);
    EXPECT_EQ(StockLedger::recompute(c(), s("C"), s("01")), 0);
}

// On PostgreSQL saving and posting ask for the server's generic plans for their own
// transaction (a caller's too) and leave the session's planning as it was after it ends.
TEST_F(ReceivingTest, GenericPlansLastOnlyForTheSavesAndPostingsTransaction)
{
    if (!c().isPostgres())
        GTEST_SKIP() << "PostgreSQL's planning";
    const auto mode = [this] { return c().scalar(s("SHOW plan_cache_mode")).toString(); };
    const QString before = mode();
    ASSERT_NE(before, s("force_generic_plan"));
    {
        Transaction tx(c());
        save(receipt());
        EXPECT_EQ(mode(), s("force_generic_plan"));
    }
    EXPECT_EQ(mode(), before);
    const qint64 r = save(receipt());
    EXPECT_EQ(mode(), before);
    {
        Transaction tx(c());
        EXPECT_EQ(postReceiving(c(), r, posting()), ReceivingPostResult::Posted);
        EXPECT_EQ(mode(), s("force_generic_plan"));
        tx.commit();
    }
    EXPECT_EQ(mode(), before);
}

// A long report's lines are stored several by one statement: each keeps its own values.
TEST_F(ReceivingTest, EveryLineOfALongReportIsStoredWithItsValues)
{
    ReceivingDocument d = receipt();
    d.lines.clear();
    // 16 + 2 + 1 lines, each with values of its own.
    for (int i = 1; i <= 19; ++i) {
        ReceivingLine l = line(i % 2 ? "A" : "B", "", i, i % 3 + 1, 10 * i);
        l.LotNumber = s("LOT%1").arg(i, 2, 10, QLatin1Char('0'));
        l.isADS = i == 11;
        d.lines << l;
    }
    const qint64 r = save(d);
    const Recordset rs = c().query(s("SELECT LotNumber, ItemID, Quantity, Packing, TotalNetCost, "
                                     "isADS FROM tbInvRRDetails WHERE RecordNumber = :r ORDER BY "
                                     "LotNumber"),
                                   {{s("r"), r}});
    ASSERT_EQ(rs.RecordCount(), 19);
    for (int i = 1; i <= 19; ++i) {
        const QVariantList &row = rs.rows().at(i - 1);
        SCOPED_TRACE(i);
        EXPECT_EQ(row.at(0).toString(), s("LOT%1").arg(i, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(row.at(1).toString(), s(i % 2 ? "A" : "B"));
        EXPECT_DOUBLE_EQ(row.at(2).toDouble(), i);
        EXPECT_DOUBLE_EQ(row.at(3).toDouble(), i % 3 + 1);
        EXPECT_DOUBLE_EQ(row.at(4).toDouble(), 10 * i);
        EXPECT_EQ(row.at(5).toInt(), i == 11 ? 1 : 0);
    }
}

// Inside the caller's transaction saving and posting join it: a posting that fails halfway
// (stock moved, the price step missing) lets the caller commit nothing, neither the posting's
// half nor the report saved before it; one that succeeds commits with the caller.
TEST_F(ReceivingTest, FailureInsideTheCallersTransactionKeepsNothingOfIt)
{
    ReceivingPostSettings broken = posting();
    broken.Socialize = true;
    {
        Transaction tx(c());
        const qint64 r = save(receipt());
        EXPECT_ANY_THROW(postReceiving(c(), r, broken));
        EXPECT_THROW(tx.commit(), DbError);
    }
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvRRHeader")).toInt(), 0);
    EXPECT_TRUE(card().isEmpty());
    EXPECT_DOUBLE_EQ(stock("OnHand", "A"), 20);
    EXPECT_DOUBLE_EQ(master("AverageCost", "A").toDouble(), 5);

    {
        Transaction tx(c());
        const qint64 r = save(receipt());
        EXPECT_EQ(postReceiving(c(), r, posting()), ReceivingPostResult::Posted);
        EXPECT_EQ(postReceiving(c(), r, posting()), ReceivingPostResult::AlreadyPosted);
        tx.commit();
    }
    EXPECT_EQ(card().size(), 3);
    EXPECT_DOUBLE_EQ(stock("OnHand", "A"), 70);
}

// Scratch lines are kept by order number: saving a report without an order leaves the blank
// number's lines (other entries') alone; saving one with an order clears that order's only.
TEST_F(ReceivingTest, SavingClearsOnlyTheScratchLinesOfItsOwnOrder)
{
    for (const char *po : {"PO-7", "PO-8", "", " "})
        c().execute(s("INSERT INTO tbInvRRDumpDetails (ItemID, Quantity, PONumber, Validate) "
                      "VALUES ('A', 1, :p, 'X')"),
                    {{s("p"), s(po)}});
    const auto scratch = [this] {
        QStringList out;
        for (Recordset rs = c().query(s("SELECT PONumber FROM tbInvRRDumpDetails ORDER BY "
                                        "PONumber"));
             !rs.isEOF(); rs.MoveNext())
            out << s("[%1]").arg(rs.text(s("PONumber")));
        return out;
    };
    ReceivingDocument none = receipt();
    none.PORecordNumber = 0;
    none.PONumber.clear();
    save(none);
    none.RecordNumber = 0;
    none.PONumber = s(" ");
    save(none);
    EXPECT_EQ(scratch(), (QStringList{s("[]"), s("[ ]"), s("[PO-7]"), s("[PO-8]")}));
    save(receipt());
    EXPECT_EQ(scratch(), (QStringList{s("[]"), s("[ ]"), s("[PO-8]")}));
}

// Two workstations post one report at the same moment: the second waits, then finds it posted.
// The report's version moves once, so that whatever loaded it before sees it changed.
TEST_F(ReceivingTest, TwoSessionsPostOneReportOnce)
{
    const qint64 r = save(receipt());
    const auto version = [&] {
        return c()
            .scalar(s("SELECT RowVersion FROM tbInvRRHeader WHERE RecordNumber = :r"),
                    {{s("r"), r}})
            .toLongLong();
    };
    const qint64 saved = version();
    ReceivingPostResult first{}, second{};
    {
        Transaction tx(c());
        first = postReceiving(c(), r, posting());
        whileHeldElsewhere(
            db.setting(), [&](Connection &conn) { second = postReceiving(conn, r, posting()); },
            [&] { tx.commit(); });
    }
    EXPECT_EQ(first, ReceivingPostResult::Posted);
    EXPECT_EQ(second, ReceivingPostResult::AlreadyPosted);
    EXPECT_EQ(version(), saved + 1);
    EXPECT_EQ(card().size(), 3);
    EXPECT_DOUBLE_EQ(stock("OnHand", "A"), 70);
    EXPECT_EQ(postReceiving(c(), 999, posting()), ReceivingPostResult::NotFound);
}

// The save refuses what it cannot store, with the check's text, and writes nothing.
TEST_F(ReceivingTest, SaveRefusalsWriteNothing)
{
    struct Case {
        const char *name;
        std::function<void(ReceivingDocument &)> change;
        const char *text;
    } cases[] = {
        {"no type", [](ReceivingDocument &d) { d.TransType.clear(); },
         "Please select transaction type."},
        {"type not numeric", [](ReceivingDocument &d) { d.TransType = s("X1"); },
         "Selected transaction type {X1} is invalid."},
        {"correction of nothing posted",
         [](ReceivingDocument &d) {
             d.CorrectionEntry = true;
             d.RRNumber = s("RR-9");
         },
         "RR Number RR-9 has no posted receiving report at this location."},
    };
    for (const Case &k : cases) {
        ReceivingDocument d = receipt();
        k.change(d);
        try {
            save(d);
            ADD_FAILURE() << k.name;
        } catch (const AppError &e) {
            EXPECT_EQ(e.text(), s(k.text)) << k.name;
        }
        EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvRRHeader")).toInt(), 0) << k.name;
        EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvRRDetails")).toInt(), 0) << k.name;
    }
}

// A re-save replaces the lines and the transfer and kit requests, frees removed order lines;
// deleting removes everything and frees the order; a posted report is kept.
TEST_F(ReceivingTest, ResaveAndDeleteReplaceRequests)
{
    // Item A is a kit of B.
    c().execute(s("UPDATE tbInvMaster SET KitID = '1' WHERE ItemID = 'A'"));
    c().execute(s("INSERT INTO tbInvKitItems (KitID, ItemID, Quantity, Status) VALUES ('1', 'B', "
                  "1, 0)"));
    ReceivingDocument d = receipt();
    d.lines[0].isConvertKit = true;
    d.lines[1].isTrans = true;
    d.lines[1].TargetLocation = s("02");
    const qint64 r = save(d);
    d.RecordNumber = r;
    save(d);
    const auto count = [&](const char *table) {
        return c().scalar(s("SELECT COUNT(*) FROM %1").arg(s(table))).toInt();
    };
    EXPECT_EQ(count("tbInvRRDetails"), 3);
    EXPECT_EQ(count("tbInvKitConvert"), 1);
    EXPECT_EQ(count("tbinvItemTransfer"), 1);
    EXPECT_EQ(count("tbInvRRHeader"), 1);
    d.lines[0].deleted = true;
    save(d);
    EXPECT_EQ(count("tbInvRRDetails"), 2);
    EXPECT_EQ(count("tbInvKitConvert"), 0);
    EXPECT_EQ(deleteReceiving(c(), r), ReceivingDeleteResult::Deleted);
    EXPECT_EQ(count("tbInvRRDetails") + count("tbinvItemTransfer") + count("tbInvRRHeader"), 0);
    EXPECT_EQ(c().scalar(s("SELECT OrderStatus FROM tbInvPODetails")).toString(), s("U"));

    const qint64 p = save(receipt());
    postReceiving(c(), p, posting());
    EXPECT_EQ(deleteReceiving(c(), p), ReceivingDeleteResult::AlreadyPosted);
    ReceivingDocument again = receipt();
    again.RecordNumber = p;
    EXPECT_THROW(save(again), AppError);
    EXPECT_EQ(deleteReceiving(c(), 999), ReceivingDeleteResult::NotFound);
}

// A return takes the returned pieces out of the location; an item the location does not hold
// leaves no row.
TEST_F(ReceivingTest, ReturnTakesStockOut)
{
    // What the invoice brought in, as its receipt left it on the card.
    c().execute(s("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, SummaryCode, RefNum, "
                  "Quantity, Balance, TargetLocationID) VALUES ('01', 'A', :o, 'PU', 'INV-9', 20, "
                  "20, 'S1'), ('01', 'B', :o, 'PU', 'INV-9', 1, 1, 'S1')"),
                {{s("o"), QDateTime(QDate(2026, 4, 1), QTime(8, 0))}});
    c().execute(s("INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, LocationID, SupplierID, "
                  "TransDate, TransNum, DocNum) VALUES (5, 'RS', '01', 'S1', :t, 'CM-1', 'INV-9')"),
                {{s("t"), kDate}});
    c().execute(s("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, NetCost, Packing) "
                  "VALUES (5, 'A', 4, 6, 10), (5, 'B', 1, 10, 1)"));
    ASSERT_EQ(postReceiving(c(), 5, posting()), ReceivingPostResult::Posted);
    // The returned pieces leave at what the location holds them at, the item's 5.
    EXPECT_EQ(card(), (QStringList{"A PU 20 20 0 INV-9", "B PU 1 1 0 INV-9", "A RS 4 16 5 CM-1"}));
    EXPECT_DOUBLE_EQ(stock("OnHand", "A"), 16);
    EXPECT_EQ(header(5, "RRNumber"), QString());
    EXPECT_DOUBLE_EQ(master("AverageCost", "A").toDouble(), 5);
}

// A posting is stamped by the database's clock, read inside it: the header's posting date
// always, and with switch 239 the stock card's rows in place of the document's date.
TEST_F(ReceivingTest, PostingIsStampedByTheServersClock)
{
    struct Case {
        const char *name;
        bool receipt;
        bool serverDate;
    };
    const Case cases[] = {{"receipt", true, false},
                          {"receipt, switch 239", true, true},
                          {"return", false, false},
                          {"return, switch 239", false, true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        qint64 r = 5;
        if (k.receipt) {
            r = save(receipt());
        } else {
            // Returned from what an invoice brought in.
            ASSERT_EQ(postReceiving(c(), save(receipt()), posting()), ReceivingPostResult::Posted);
            c().execute(s("INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, LocationID, "
                          "SupplierID, TransDate, TransNum, DocNum) VALUES (5, 'RS', '01', 'S1', "
                          ":t, 'CM-1', 'INV-1')"),
                        {{s("t"), kDate}});
            c().execute(s("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, NetCost, "
                          "Packing) VALUES (5, 'A', 1, 6, 1)"));
        }
        ReceivingPostSettings p = posting();
        if (k.serverDate)
            p.switches.insert(s("239"));
        const QDateTime before = StockLedger::serverMoment(c());
        ASSERT_EQ(postReceiving(c(), r, p), ReceivingPostResult::Posted);
        const QDateTime after = StockLedger::serverMoment(c());
        const Recordset stamps =
            c().query(s("SELECT MIN(s.TransDate) AS Earliest, MAX(s.TransDate) AS Latest, "
                        "MAX(h.PostingDate) AS Posted FROM tbInvStockCard s JOIN tbInvRRHeader h "
                        "ON h.RecordNumber = s.RRecordNumber WHERE h.RecordNumber = :r"),
                      {{s("r"), r}});
        const QDateTime posted = stamps.dateTime(s("Posted"));
        EXPECT_GE(posted, before);
        EXPECT_LE(posted, after);
        EXPECT_EQ(stamps.dateTime(s("Earliest")), k.serverDate ? posted : kDate);
        EXPECT_EQ(stamps.dateTime(s("Latest")), k.serverDate ? posted : kDate);
        for (const char *table : {"tbInvStockCard", "tbInvRRDetails", "tbInvRRHeader"})
            c().execute(s("DELETE FROM ") + s(table));
    }
}

// A receipt dated before a withdrawal already on the card (its document date with switch 239 off,
// or the report's date where one hospital's store cards it so) takes its place on the card: the
// balances run on through the withdrawal, and a recomputation finds nothing to rewrite.
TEST_F(ReceivingTest, ReceiptDatedBeforeLaterRowsKeepsTheCardAddingUp)
{
    c().execute(s("INSERT INTO tbInvLocation (LocationID, Location, Status, RRPrefix) VALUES "
                  "('18', 'STORE', 'A', 'S-')"));
    c().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus) VALUES ('18', 'A', 0)"));
    const struct {
        const char *name;
        const char *client;
        const char *location;
        bool serverDate;
    } cases[] = {{"document date", "", "01", false}, {"report's date", "KJWZQ", "18", true}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        const QString loc = s(k.location);
        c().execute(s("UPDATE tbInvent SET OnHand = 0 WHERE LocationID = :l"), {{s("l"), loc}});
        StockLedger::Movement m;
        m.LocationID = loc;
        m.ItemID = s("A");
        m.RefNum = s("OPEN");
        m.TransDate = kDate.addDays(-1);
        m.Quantity = 20;
        StockLedger::postReceipt(c(), m);
        m.TransDate = kDate.addDays(1);
        m.Quantity = 5;
        StockLedger::postTransferOut(c(), m);
        ReceivingDocument d = receipt();
        d.LocationID = loc;
        d.PORecordNumber = 0;
        d.PONumber.clear();
        const qint64 r = save(d);
        ReceivingPostSettings p = posting();
        p.ClientName = s(k.client);
        if (k.serverDate)
            p.switches.insert(s("239"));
        ASSERT_EQ(postReceiving(c(), r, p), ReceivingPostResult::Posted);
        const Recordset rows =
            c().query(s("SELECT SummaryCode, Balance FROM tbInvStockCard WHERE ItemID = 'A' AND "
                        "LocationID = :l ORDER BY TransDate, StockCardID"),
                      {{s("l"), loc}});
        QStringList balances;
        for (const QVariantList &row : rows.rows())
            balances << row.at(0).toString() + QLatin1Char(' ') +
                            QString::number(row.at(1).toDouble());
        EXPECT_EQ(balances, (QStringList{"PU 20", "PU 50", "PU 70", "WD 65"}));
        EXPECT_DOUBLE_EQ(stock("OnHand", "A", k.location), 65);
        EXPECT_EQ(StockLedger::recompute(c(), s("A"), loc), 0);
    }
}

} // namespace

namespace
{

// After posting, the box delivery turns into the ward's piece code and the kit into its items,
// each through the ledger and marked done with its movements; nothing converts twice, and
// nothing converts before the report is posted.
TEST_F(ReceivingTest, ConversionsAfterPostingMoveThroughTheLedger)
{
    c().execute(s("INSERT INTO tbInvMaster (ItemID, ItemName, Packing, KitID) VALUES "
                  "('P', 'PIECE', 1, NULL), ('K', 'KIT', 1, '1'), ('C1', 'PART', 1, NULL), "
                  "('C2', 'PART', 1, NULL)"));
    c().execute(s("INSERT INTO tbInvKit (KitID, Kit) VALUES ('1', 'KIT')"));
    c().execute(s("INSERT INTO tbInvKitItems (KitID, ItemID, Quantity, Status) VALUES "
                  "('1', 'C1', 2, 0), ('1', 'C2', 3, 0)"));
    c().execute(s("UPDATE tbInvent SET TransCode = 'P' WHERE LocationID = '02' AND ItemID = 'A'"));
    ReceivingDocument d = receipt();
    ReceivingLine a = line("A", "L1", 2, 10, 80);
    a.isTrans = true;
    a.TargetLocation = s("02");
    ReceivingLine k = line("K", "", 2, 1, 40);
    k.isConvertKit = true;
    d.lines = {a, k};
    const qint64 r = save(d);
    EXPECT_THROW(convertReceivedItems(c(), r, s("E2")), AppError);
    ASSERT_EQ(postReceiving(c(), r, posting()), ReceivingPostResult::Posted);
    EXPECT_TRUE(hasOpenItemTransfers(c(), r));
    EXPECT_TRUE(hasOpenKitConversions(c(), r));
    c().execute(s("DELETE FROM tbInvStockCard"));

    const QDateTime before = StockLedger::serverMoment(c());
    EXPECT_EQ(convertReceivedItems(c(), r, s("E2")), 1);
    EXPECT_EQ(convertReceivedKits(c(), r, s("E2")), 1);
    // Dated by the database's clock as they are made.
    const Recordset dated = c().query(
        s("SELECT MIN(TransDate) AS Earliest, MAX(TransDate) AS Latest FROM tbInvStockCard"));
    EXPECT_GE(dated.dateTime(s("Earliest")), before);
    EXPECT_LE(dated.dateTime(s("Latest")), StockLedger::serverMoment(c()));
    // A: (20 x 5 + 80) / 40 = 4.5 a piece, which the pieces keep; the kits' 40 goes to their
    // parts.
    EXPECT_EQ(card(), (QStringList{"A WD 20 20 4.5 INV-1", "P RT 20 20 4.5 INV-1",
                                   "K WD 2 0 20 INV-1", "C1 RT 4 4 4 INV-1", "C2 RT 6 6 4 INV-1"}));
    EXPECT_DOUBLE_EQ(stock("OnHand", "P", "02"), 20);
    EXPECT_FALSE(hasOpenItemTransfers(c(), r));
    EXPECT_FALSE(hasOpenKitConversions(c(), r));
    EXPECT_EQ(convertReceivedItems(c(), r, s("E2")), 0);
    EXPECT_EQ(convertReceivedKits(c(), r, s("E2")), 0);
    EXPECT_TRUE(triggersAllLocationPriceUpdate(c(), save(receipt())));
}

// Two boxes of twelve and two kits of three, converted after posting: the source gives what the
// receipt stocked (pieces, or boxes where receipts are stocked as entered), the target takes the
// pieces in its own unit, with the cost of that unit; each kit that leaves gives its components
// what assembly takes for one, with its value. Both cards end at their on hand.
TEST_F(ReceivingTest, ConversionsGiveWhatTheReceiptStockedInTheTargetsUnit)
{
    c().execute(s("INSERT INTO tbInvKit (KitID, Kit) VALUES ('1', 'KIT')"));
    const struct {
        bool isCanConvert;
        int targetPacking; // of the receiving item and of the kit's part
        const char *source, *target, *kit, *part;
    } cases[] = {
        {false, 6, "WD 24 0 2", "RT 24 24 2", "WD 6 0 5", "RT 12 12 2.5"},
        {true, 1, "WD 2 0 24", "RT 24 24 2", "WD 2 0 15", "RT 4 4 7.5"},
        {true, 6, "WD 2 0 24", "RT 4 4 12", "WD 2 0 15", "RT 4 4 7.5"},
    };
    int n = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(QStringLiteral("IsCanConvert %1, packing %2")
                         .arg(k.isCanConvert)
                         .arg(k.targetPacking)
                         .toStdString());
        const QString i = QString::number(++n);
        const Params codes{{s("s"), s("S") + i},
                           {s("t"), s("T") + i},
                           {s("k"), s("K") + i},
                           {s("c"), s("C") + i},
                           {s("p"), k.targetPacking}};
        c().execute(s("INSERT INTO tbInvMaster (ItemID, ItemName, Packing, KitID) VALUES "
                      "(:s, 'BOX', 12, NULL), (:t, 'PIECE', :p, NULL), (:k, 'KIT', 3, '1'), "
                      "(:c, 'PART', :p, NULL)"),
                    codes);
        c().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, TransCode) VALUES "
                      "('02', :s, 0, :t)"),
                    codes);
        c().execute(s("DELETE FROM tbInvKitItems"));
        c().execute(s("INSERT INTO tbInvKitItems (KitID, ItemID, Quantity, Status) VALUES "
                      "('1', :c, 2, 0)"),
                    codes);
        ReceivingDocument d = receipt();
        ReceivingLine box = line("", "", 2, 12, 48);
        box.ItemID = s("S") + i;
        box.isTrans = true;
        box.TargetLocation = s("02");
        ReceivingLine kit = line("", "", 2, 3, 30);
        kit.ItemID = s("K") + i;
        kit.isConvertKit = true;
        d.lines = {box, kit};
        const qint64 r = save(d);
        storeCanConvert(k.isCanConvert);
        ReceivingPostSettings p = posting();
        ASSERT_EQ(postReceiving(c(), r, p), ReceivingPostResult::Posted);
        c().execute(s("DELETE FROM tbInvStockCard"));
        EXPECT_EQ(convertReceivedItems(c(), r, s("E2")), 1);
        EXPECT_EQ(convertReceivedKits(c(), r, s("E2")), 1);
        const auto code = [&](const char *item) { return (s(item) + i).toLatin1(); };
        const auto row = [&](const char *item, const char *figures) {
            return QString::fromLatin1(code(item)) + QLatin1Char(' ') + s(figures) + s(" INV-1");
        };
        EXPECT_EQ(card(), (QStringList{row("S", k.source), row("T", k.target), row("K", k.kit),
                                       row("C", k.part)}));
        // Each card's last balance is its on hand.
        const auto balance = [](const char *figures) {
            return s(figures).section(QLatin1Char(' '), 2, 2).toDouble();
        };
        EXPECT_DOUBLE_EQ(stock("OnHand", code("S").constData()), 0);
        EXPECT_DOUBLE_EQ(stock("OnHand", code("T").constData(), "02"), balance(k.target));
        EXPECT_DOUBLE_EQ(stock("OnHand", code("K").constData()), 0);
        EXPECT_DOUBLE_EQ(stock("OnHand", code("C").constData()), balance(k.part));
        c().execute(s("DELETE FROM tbInvStockCard"));
    }
}

// Two packs of 100 (3.52 in all) converted after the receipt into pieces held at the ward at
// 44.20: where locations keep their own average, the pieces fold into it as a transfer in does,
// so the ward values them at what they cost; a pack into strips of 3 is stored to four places.
TEST_F(ReceivingTest, ConvertedStockFoldsItsCostIntoTheTargetsAverage)
{
    const struct {
        const char *what;
        bool isCanConvert;
        int targetPacking;
        double targetOnHand, taken, average;
    } cases[] = {
        {"none held", true, 1, 0, 200, 3.52 / 200},
        {"100 held", true, 1, 100, 200, (100 * 44.2 + 3.52) / 300},
        {"strips of 3", true, 3, 0, 66.6667, 3.52 / 66.6667},
        {"one average for all locations", false, 1, 100, 200, 44.2},
    };
    int n = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const QString i = QString::number(++n);
        const Params codes{{s("s"), s("S") + i},
                           {s("t"), s("T") + i},
                           {s("p"), k.targetPacking},
                           {s("q"), k.targetOnHand}};
        c().execute(s("INSERT INTO tbInvMaster (ItemID, ItemName, Packing, AverageCost) VALUES "
                      "(:s, 'PACK', 100, 0), (:t, 'PIECE', :p, 44.2)"),
                    codes);
        c().execute(s("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, TransCode, OnHand, "
                      "AverageCost) VALUES ('02', :s, 0, :t, 0, 0), ('02', :t, 0, NULL, :q, "
                      "44.2)"),
                    codes);
        ReceivingDocument d = receipt();
        ReceivingLine packs = line("", "", 2, 100, 3.52);
        packs.ItemID = s("S") + i;
        packs.isTrans = true;
        packs.TargetLocation = s("02");
        d.lines = {packs};
        const qint64 r = save(d);
        storeCanConvert(k.isCanConvert);
        ReceivingPostSettings p = posting();
        ASSERT_EQ(postReceiving(c(), r, p), ReceivingPostResult::Posted);
        ASSERT_EQ(convertReceivedItems(c(), r, s("E2")), 1);
        const QByteArray target = (s("T") + i).toLatin1();
        EXPECT_EQ(c().scalar(s("SELECT Quantity FROM tbInvStockCard WHERE ItemID = :t AND "
                               "SummaryCode = 'RT'"),
                             {{s("t"), s("T") + i}})
                      .toDouble(),
                  k.taken);
        EXPECT_EQ(stock("OnHand", target.constData(), "02"), k.targetOnHand + k.taken);
        EXPECT_NEAR(stock("AverageCost", target.constData(), "02"), k.average, 1e-6);
    }
}

} // namespace

namespace
{

// A posted receipt's header is put right with its stock-card references, in one go; without a
// chosen report nothing is written; once a correction entry of it is posted, it is no longer
// offered.
TEST_F(ReceivingTest, HeaderCorrectionRelabelsThePostedReceipt)
{
    const qint64 r = save(receipt());
    postReceiving(c(), r, posting());
    const auto offered = [&](const char *search) {
        QStringList out;
        for (Recordset rs = correctableReports(c(), s("01"), s(search)); !rs.isEOF(); rs.MoveNext())
            out << rs.text(s("RR Number")) + QLatin1Char(' ') + rs.text(s("Invoice Number"));
        return out;
    };
    EXPECT_EQ(offered("R'R-"), QStringList{"RR-1 INV-1"});
    EXPECT_TRUE(offered("X").isEmpty());

    RRHeaderCorrection fix;
    EXPECT_FALSE(correctPostedHeader(c(), fix, s("E1")));
    fix.RecordNumber = r;
    fix.PU_ID = 3;
    fix.SupplierID = s("S2");
    fix.TransNum = s("INV-1A");
    fix.InvoiceDate = QDate(2026, 4, 5);
    fix.TermsID = 2;
    EXPECT_TRUE(correctPostedHeader(c(), fix, s("E1")));
    EXPECT_EQ(header(r, "TransNum"), s("INV-1A"));
    EXPECT_EQ(header(r, "SupplierID"), s("S2"));
    EXPECT_EQ(header(r, "PU_ID"), s("3"));
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvStockCard WHERE RefNum = 'INV-1A' AND "
                           "TargetLocationID = 'S2'"))
                  .toInt(),
              3);
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvUserLog WHERE Remarks = :t"),
                         {{s("t"), s("Saved RR Correction: RRRecordnumber: %1 ").arg(r)}})
                  .toInt(),
              1);

    ReceivingDocument correction = receipt();
    correction.TransNum = s("INV-1A");
    correction.CorrectionEntry = true;
    correction.RRNumber = s("RR-1");
    correction.lines = {line("A", "L1", 1, 10, 40)};
    postReceiving(c(), save(correction), posting());
    EXPECT_TRUE(offered("").isEmpty());
}

} // namespace

namespace
{

// Switch 114 at a pharmaceutical location flags the report's items and its own stock-card rows,
// not another movement that happens to carry the same invoice number, and copies the VAT.
TEST_F(ReceivingTest, VatFlagsTouchThisReportsRowsOnly)
{
    c().execute(s("UPDATE tbInvLocation SET isPharmaceutical = 1 WHERE LocationID = '01'"));
    c().execute(s("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, RefNum, "
                  "SummaryCode, Quantity, Balance, RRecordNumber) VALUES ('02', 'A', :t, "
                  "'INV-1', 'PU', 1, 1, 99)"),
                {{s("t"), kDate}});
    const qint64 r = save(receipt());
    storeSwitch("114", true);
    postReceiving(c(), r, posting());
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvStockCard WHERE isPharmaceuticalTrans = 1 "
                           "AND RRecordNumber = :r"),
                         {{s("r"), r}})
                  .toInt(),
              3);
    EXPECT_EQ(c().scalar(s("SELECT isPharmaceuticalTrans FROM tbInvStockCard WHERE "
                           "RRecordNumber = 99"))
                  .toInt(),
              0);
    EXPECT_EQ(master("isPharmaceuticalItem", "A").toInt(), 1);
    EXPECT_EQ(master("VAT", "A").toInt(), 12);
}

// What a correction takes back leaves: under switch 114 its row's gross figures carry the sign
// of what leaves, as its net ones do, so that no report adds them to what came in. 30 of A
// came in at 5; 20 go back, 54.00 net of a 60.00 gross.
TEST_F(ReceivingTest, ACorrectionsRowCarriesTheSignOfWhatLeaves)
{
    c().execute(s("UPDATE tbInvLocation SET isPharmaceutical = 1 WHERE LocationID = '01'"));
    storeCanConvert(true);
    storeSwitch("114", true);
    const qint64 received = save(receiptOfThirtyA());
    ASSERT_EQ(postReceiving(c(), received, posting()), ReceivingPostResult::Posted);
    ReceivingDocument fix = correctionOfRR1(20);
    fix.RRNumber = header(received, "RRNumber");
    fix.lines = {line("A", "L1", 20, 1, 54)};
    fix.lines[0].GrossAmount = 3;
    fix.lines[0].TotalGrossAmount = 60;
    const qint64 f = save(fix);
    ASSERT_EQ(postReceiving(c(), f, posting()), ReceivingPostResult::Posted);
    const Recordset row = c().query(s("SELECT Quantity, NetCost, Amount, FoldedAmount FROM "
                                      "tbInvStockCard WHERE RRecordNumber = :r"),
                                    {{s("r"), f}});
    ASSERT_EQ(row.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(row.number(s("Quantity")), -20);
    EXPECT_DOUBLE_EQ(row.number(s("NetCost")), -3);
    EXPECT_DOUBLE_EQ(row.number(s("Amount")), -60);
    EXPECT_DOUBLE_EQ(row.number(s("FoldedAmount")), -54);
}

} // namespace

namespace
{

// The item-master cost procedures by their names: per piece (x packing), per purchase unit
// under conversion, and with the hospital's decimals, which round what a line shows and not the
// average stored. 20 on hand at 5 plus 3 boxes of 10 for 100.10: 200.10 / 50 = 4.002, or
// 200.10 / 23 = 8.7 counting boxes.
TEST_F(ReceivingTest, MasterCostProceduresFollowTheirVariant)
{
    c().execute(s("INSERT INTO tbHospitalInfo (Company, RRDecimalPoint) VALUES ('H', 2)"));
    ReceivingDocument d = receipt();
    d.lines = {line("A", "L1", 3, 10, 100.1)};
    const qint64 r = save(d);
    struct Case {
        const char *procedure;
        double expected;
    } cases[] = {
        {"sp_Update_tbinvMaster_RR_New", 4.002},
        {"sp_Update_tbinvMaster_RR_New_WithDecimalPoint", 4.002},
        {"sp_Update_tbinvMaster_RR", 8.7},
    };
    for (const Case &k : cases) {
        Transaction tx(c());
        Command cmd(c(), s(k.procedure));
        cmd.setPositional({double(r), s("01")});
        cmd.Execute();
        EXPECT_NEAR(master("AverageCost", "A").toDouble(), k.expected, 1e-9) << k.procedure;
    }
    // Counted after the report's date, the store holds its goods already: none folds them.
    c().execute(s("UPDATE tbInvent SET LastZevororozCount = :t WHERE ItemID = 'A' AND "
                  "LocationID = '01'"),
                {{s("t"), kDate.addDays(1)}});
    for (const Case &k : cases) {
        Transaction tx(c());
        Command cmd(c(), s(k.procedure));
        cmd.setPositional({double(r), s("01")});
        cmd.Execute();
        EXPECT_NEAR(master("AverageCost", "A").toDouble(), 5, 1e-9) << k.procedure;
    }
}

} // namespace

namespace
{

// The additional discount is checked and repaired line by line against the line's own order
// line; lines not on the order keep theirs. The order is found by the report's PORecordNumber.
TEST_F(ReceivingTest, AddDiscountIsRepairedLineByLine)
{
    ReceivingDocument d = receipt();
    d.lines[2].AddDiscount = 5;
    const qint64 r = save(d);
    EXPECT_TRUE(isRRHasPO(c(), r));
    EXPECT_EQ(addDiscountMismatches(c(), r), QStringList{"A"});
    EXPECT_TRUE(repairAddDiscount(c(), r));
    EXPECT_TRUE(addDiscountMismatches(c(), r).isEmpty());
    QStringList discounts;
    for (Recordset rs = c().query(s("SELECT ItemID, AddDiscount FROM tbInvRRDetails ORDER BY "
                                    "ItemID, LotNumber"));
         !rs.isEOF(); rs.MoveNext())
        discounts << rs.text(s("ItemID")) + QLatin1Char(' ') +
                         QString::number(rs.number(s("AddDiscount")));
    EXPECT_EQ(discounts, (QStringList{"A 0", "A 0", "B 5"}));
    d.PORecordNumber = 0;
    d.RecordNumber = r;
    save(d);
    EXPECT_FALSE(isRRHasPO(c(), r));
}

} // namespace

namespace
{

// One hospital cards only items of a classification other than '1' (an item without one is not
// carded either) when it converts; the uncarded goods still come into on hand and ADS stock.
TEST_F(ReceivingTest, OneHospitalCardsOnlySomeClassifications)
{
    struct Case {
        const char *client;
        bool canConvert;
        const char *classA, *classB;
        QStringList carded;
        double onHandA;
    };
    const QList<Case> cases{
        {"KRZWTF", true, "1", nullptr, {}, 5},
        {"KRZWTF", true, "2", "1", {"A", "A"}, 5},
        {"KRZWTF", true, "2", "3", {"A", "A", "B"}, 5},
        {"OTHER", true, "1", nullptr, {"A", "A", "B"}, 5},
        {"KRZWTF", false, "1", nullptr, {"A", "A", "B"}, 50},
    };
    for (const Case &k : cases) {
        const auto classify = [&](const char *item, const char *cls) {
            c().execute(s("UPDATE tbInvMaster SET ItemClassificationID = :c WHERE ItemID = :i"),
                        {{s("c"), cls ? QVariant(s(cls)) : QVariant()}, {s("i"), s(item)}});
        };
        classify("A", k.classA);
        classify("B", k.classB);
        const double before = stock("OnHand", "A");
        const double adsBefore = std::max(0.0, stock("COALESCE(ADSStock, 0)", "B"));
        const qint64 r = save(receipt());
        ReceivingPostSettings st = posting();
        st.ClientName = s(k.client);
        storeCanConvert(k.canConvert);
        {
            // The goods this hospital keeps no card of come in with no row to tell their value;
            // a receipt that cards all three lines is audited as any other.
            std::optional<booksaudit::Unbalanced> uncarded;
            if (k.carded.size() < 3)
                uncarded.emplace("goods the hospital keeps no card of");
            ASSERT_EQ(postReceiving(c(), r, st), ReceivingPostResult::Posted) << k.client;
        }
        QStringList carded;
        for (Recordset rs = c().query(s("SELECT ItemID FROM tbInvStockCard WHERE RRecordNumber = "
                                        ":r ORDER BY StockCardID"),
                                      {{s("r"), r}});
             !rs.isEOF(); rs.MoveNext())
            carded << rs.text(s("ItemID"));
        EXPECT_EQ(carded, k.carded) << k.client << " " << k.classA;
        EXPECT_DOUBLE_EQ(stock("OnHand", "A") - before, k.onHandA) << k.client << " " << k.classA;
        EXPECT_DOUBLE_EQ(stock("ADSStock", "B") - adsBefore, 5) << k.client << " " << k.classA;
    }
}

} // namespace

// The price-change log of a posting: ZOV and RZD log both sides of each flagged item from the
// cost opposite to the pricing basis; KPE logs the prices the posting sets; others log nothing.
TEST_F(ReceivingTest, PostingLogsPriceChangesForSomeHospitals)
{
    struct Case {
        const char *client;
        bool listCost;
        QStringList rows; // cost, mark-up in/out, new price in/out, user
    };
    const Case cases[] = {
        // First, while A's average cost is the first posting's 40 a box.
        {"RZD", true, {"40 25 - 50 - E2", "40 - 50 - 60 E2"}},
        {"ZOV", false, {"60 25 - 75 - E2", "60 - 50 - 90 E2"}},
        {"KPE", true, {"60 25 50 7.5 9 E2"}},
        {"XUBW", false, {}},
    };
    // Each case posts the receipt again.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.client);
        c().execute(s("DELETE FROM tbInvChangePrice"));
        const qint64 r = save(receipt());
        ReceivingPostSettings st = posting();
        st.ClientName = s(k.client);
        st.isListCost = k.listCost;
        ASSERT_EQ(postReceiving(c(), r, st), ReceivingPostResult::Posted);
        QStringList rows;
        const auto text = [](const QVariant &v) {
            return v.isNull() ? s("-") : QString::number(v.toDouble());
        };
        for (Recordset rs = c().query(s("SELECT * FROM tbInvChangePrice ORDER BY "
                                        "NewPriceOut IS NOT NULL, Markup_In"));
             !rs.isEOF(); rs.MoveNext()) {
            EXPECT_EQ(rs.text(s("ItemID")), s("A"));
            EXPECT_EQ(rs.text(s("LocationID")), s("01"));
            rows << QStringList{text(rs.value(s("ListCost"))),    text(rs.value(s("Markup_In"))),
                                text(rs.value(s("Markup_Out"))),  text(rs.value(s("NewPriceIn"))),
                                text(rs.value(s("NewPriceOut"))), rs.text(s("UserID"))}
                        .join(QLatin1Char(' '));
        }
        EXPECT_EQ(rows, k.rows);
    }
}

namespace
{

// What an order shows after each step: its header, then its line's status, received quantity
// and back order.
QStringList orderState(Connection &c)
{
    const Recordset h = c.query(s("SELECT OrderStatus FROM tbInvPOHeader"));
    const Recordset d =
        c.query(s("SELECT OrderStatus, QuantityRecv, BackOrder FROM tbInvPODetails"));
    return {h.text(s("OrderStatus")), d.text(s("OrderStatus")),
            QString::number(d.number(s("QuantityRecv"))),
            QString::number(d.number(s("BackOrder")))};
}

} // namespace

// Saving takes the order up; posting makes its line and header back-ordered while anything is
// still to come and processed once all of it came; a deleted report frees the order again.
// Quantities count in the order's units, whatever the packing.
TEST_F(ReceivingTest, PostingSetsTheOrderProcessedOrBackOrderedFromItsLines)
{
    c().execute(s("UPDATE tbInvPOHeader SET OrderStatus = 'U'"));
    c().execute(s("UPDATE tbInvPODetails SET Quantity = 100, Packing = 10"));
    const auto receive = [&](double qty, const char *invoice) {
        ReceivingDocument d = receipt();
        d.TransNum = s(invoice);
        ReceivingLine l = line("A", "L1", qty, 10, qty * 5);
        l.POSequenceNumber =
            c().scalar(s("SELECT SequenceNumber FROM tbInvPODetails")).toLongLong();
        d.lines = {l};
        return save(d);
    };
    const auto pending = [&] {
        const Recordset rs = listPOItemOnly(c(), s("PO-7"), s("01"), s("A"));
        return rs.isEOF() ? -1.0 : rs.number(s("Quantity"));
    };

    const qint64 dropped = receive(30, "INV-0");
    EXPECT_EQ(orderState(c()), (QStringList{"X", "X", "0", "0"}));
    ASSERT_EQ(deleteReceiving(c(), dropped), ReceivingDeleteResult::Deleted);
    EXPECT_EQ(orderState(c()), (QStringList{"U", "U", "0", "0"}));

    const qint64 first = receive(40, "INV-1");
    ASSERT_EQ(postReceiving(c(), first, posting()), ReceivingPostResult::Posted);
    EXPECT_EQ(orderState(c()), (QStringList{"B", "B", "40", "60"}));
    EXPECT_DOUBLE_EQ(pending(), 60);

    const qint64 rest = receive(60, "INV-2");
    EXPECT_EQ(orderState(c()).first(), s("X"));
    ASSERT_EQ(postReceiving(c(), rest, posting()), ReceivingPostResult::Posted);
    EXPECT_EQ(orderState(c()), (QStringList{"P", "P", "100", "0"}));
    EXPECT_DOUBLE_EQ(pending(), -1) << "a processed line is no more offered";
}

// Among two thousand orders that all hold the report's items, a posting finds its order lines
// through indexes and receives exactly them: one by its sequence, one by the line's own order,
// one by the report's order and the item.
TEST_F(ReceivingTest, PostingReceivesItsOrderLinesAmongALongHistory)
{
    c().execute(s("WITH RECURSIVE n(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM n WHERE g < "
                  "2000) INSERT INTO tbInvPOHeader (PONumber, LocationID, OrderStatus) SELECT "
                  "'H' || CAST(g AS TEXT), '01', 'U' FROM n"));
    c().execute(s("WITH RECURSIVE k(g) AS (SELECT 1 UNION ALL SELECT g + 1 FROM k WHERE g < 10) "
                  "INSERT INTO tbInvPODetails (RecordNumber, PONumber, ItemID, OrderStatus, "
                  "Quantity) SELECT h.RecordNumber, h.PONumber, CASE k.g WHEN 1 THEN 'A' WHEN 2 "
                  "THEN 'B' ELSE 'C' || CAST(k.g AS TEXT) END, 'U', 10 FROM tbInvPOHeader h "
                  "CROSS JOIN k WHERE h.PONumber LIKE 'H%'"));
    c().execute(s("ANALYZE"));
    const auto order = [&](const char *po) {
        return c()
            .scalar(s("SELECT RecordNumber FROM tbInvPOHeader WHERE PONumber = :p"),
                    {{s("p"), s(po)}})
            .toLongLong();
    };
    // The order line takes what the report brings of it.
    c().execute(s("UPDATE tbInvPODetails SET Quantity = 2 WHERE PONumber = 'PO-7'"));
    ReceivingDocument d = receipt();
    d.PORecordNumber = order("PO-7");
    ReceivingLine bySequence = line("A", "L1", 4, 10, 20);
    bySequence.POSequenceNumber = c().scalar(s("SELECT SequenceNumber FROM tbInvPODetails WHERE "
                                               "PONumber = 'H5' AND ItemID = 'A'"))
                                      .toLongLong();
    ReceivingLine byOwnOrder = line("B", "", 3, 1, 30);
    byOwnOrder.PORecordNumber = order("H7");
    d.lines = {bySequence, byOwnOrder, line("A", "L2", 2, 10, 10)};
    const qint64 r = save(d);
    ASSERT_EQ(postReceiving(c(), r, posting()), ReceivingPostResult::Posted);

    QStringList received, orders;
    for (Recordset rs = c().query(
             s("SELECT h.PONumber, d.ItemID, d.QuantityRecv, d.OrderStatus FROM tbInvPODetails d "
               "JOIN tbInvPOHeader h ON h.RecordNumber = d.RecordNumber WHERE "
               "COALESCE(d.QuantityRecv, 0) <> 0 OR d.OrderStatus <> 'U' ORDER BY h.PONumber"));
         !rs.isEOF(); rs.MoveNext())
        received << s("%1 %2 %3 %4")
                        .arg(rs.text(s("PONumber")), rs.text(s("ItemID")),
                             QString::number(rs.number(s("QuantityRecv"))),
                             rs.text(s("OrderStatus")));
    for (Recordset rs = c().query(s("SELECT PONumber, OrderStatus FROM tbInvPOHeader WHERE "
                                    "OrderStatus <> 'U' ORDER BY PONumber"));
         !rs.isEOF(); rs.MoveNext())
        orders << rs.text(s("PONumber")) + QLatin1Char(' ') + rs.text(s("OrderStatus"));
    EXPECT_EQ(received, (QStringList{"H5 A 4 B", "H7 B 3 B", "PO-7 A 2 P"}));
    EXPECT_EQ(orders, (QStringList{"H5 B", "H7 B", "PO-7 P"}));

    QString sql = reportOrderLinesQuery();
    QStringList plan;
    if (c().isPostgres()) {
        // PostgreSQL cannot prepare an EXPLAIN; with sequential scans priced out, a plan reads
        // the order lines whole only when no index serves.
        sql.replace(s(":r"), QString::number(r));
        c().execute(s("SET enable_seqscan = off"));
        for (Recordset rs = c().query(s("EXPLAIN ") + sql); !rs.isEOF(); rs.MoveNext())
            plan << rs.value(0).toString();
        c().execute(s("RESET enable_seqscan"));
    } else {
        for (Recordset rs = c().query(s("EXPLAIN QUERY PLAN ") + sql, {{s("r"), r}}); !rs.isEOF();
             rs.MoveNext())
            plan << rs.text(s("detail"));
    }
    const QString text = plan.join(QLatin1Char('\n'));
    static const QRegularExpression wholeTable(s("Seq Scan on tbinvpodetails|\\bSCAN p\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    EXPECT_FALSE(wholeTable.match(text).hasMatch()) << text.toStdString();
}

// Two workstations receive 15 each against an order line of 20 while it showed 20 pending: both
// saves pass; the first posting takes 15, the second waits for it and is refused with the
// window's message, moving nothing; another receipt of 15 is refused at its save. What is still
// pending may come, and a purchase type that takes more than its order is let through.
TEST_F(ReceivingTest, ReceiptsTakeNoMoreThanIsPendingOnTheOrderLine)
{
    c().execute(s("UPDATE tbInvPODetails SET Quantity = 20, Packing = 10"));
    const qint64 sequence = c().scalar(s("SELECT SequenceNumber FROM tbInvPODetails")).toLongLong();
    const auto receiptOf = [&](const char *invoice, double quantity) {
        ReceivingDocument d = receipt();
        d.TransNum = s(invoice);
        ReceivingLine l = line("A", "L1", quantity, 10, quantity * 5);
        l.POSequenceNumber = sequence;
        d.lines = {l};
        return d;
    };
    const qint64 first = save(receiptOf("INV-B", 15));
    ReceivingDocument second = receiptOf("INV-C", 15);
    save(second);
    EXPECT_EQ(postedAtOnce(first, second.RecordNumber),
              (PostedAtOnce{ReceivingPostResult::Posted, ReceivingPostResult::Refused,
                            s("Quantity exceeds Quantity Pending.")}));
    EXPECT_EQ(header(second.RecordNumber, "Status"), QString());
    EXPECT_EQ(orderState(c()).mid(2), (QStringList{"15", "5"}));
    EXPECT_DOUBLE_EQ(stock("OnHand", "A"), 20 + 150);
    EXPECT_EQ(card().size(), 1);

    const int reports = c().scalar(s("SELECT COUNT(*) FROM tbInvRRDetails")).toInt();
    try {
        save(receiptOf("INV-D", 15));
        ADD_FAILURE() << "a receipt of more than is pending was saved";
    } catch (const AppError &e) {
        EXPECT_EQ(e.text(), s("Quantity exceeds Quantity Pending."));
    }
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvRRDetails")).toInt(), reports);

    second.lines[0].Quantity = 5;
    save(second);
    ASSERT_EQ(postReceiving(c(), second.RecordNumber, posting()), ReceivingPostResult::Posted);
    EXPECT_EQ(orderState(c()).mid(1), (QStringList{"P", "20", "0"}));
    ReceivingDocument more = receiptOf("INV-E", 15);
    more.TransType = s("3");
    ASSERT_EQ(postReceiving(c(), save(more), posting()), ReceivingPostResult::Posted);
    EXPECT_DOUBLE_EQ(stock("OnHand", "A"), 20 + 200 + 150);
}

// The accounts-payable side gives the receipt a voucher while a correction of it is entered:
// the correction's save is refused with the invoice list's message, and a correction saved
// before is not posted where vouchered reports are closed (switch 94 with isZeroVoucher).
TEST_F(ReceivingTest, AVoucherGivenMeanwhileStopsTheCorrection)
{
    ASSERT_EQ(postReceiving(c(), save(receiptOfThirtyA()), posting()), ReceivingPostResult::Posted);
    ReceivingDocument fix = correctionOfRR1(5);
    const qint64 saved = save(fix);
    {
        const std::unique_ptr<Connection> payables = Connection::open(db.setting());
        payables->execute(s("UPDATE tbInvRRHeader SET Voucher = 'AP-7' WHERE TransNum = 'INV-1' "
                            "AND COALESCE(CorrectionEntry, 0) = 0"));
    }
    const int lines = c().scalar(s("SELECT COUNT(*) FROM tbInvRRDetails")).toInt();
    try {
        fix.RecordNumber = 0;
        save(fix);
        ADD_FAILURE() << "a correction of a vouchered receipt was saved";
    } catch (const AppError &e) {
        EXPECT_EQ(e.text(), s("Invoice has been processed with Accounts Payable voucher :  AP-7. "
                              "Cannot perform Correction Entry  "));
    }
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvRRDetails")).toInt(), lines);

    ReceivingPostSettings closed = posting();
    closed.refuseVouchered = true;
    QString refusal;
    EXPECT_EQ(postReceiving(c(), saved, closed, &refusal), ReceivingPostResult::Refused);
    EXPECT_EQ(refusal,
              s("You can no longer correct the posted RR. RR has already have a voucher."));
    EXPECT_EQ(header(saved, "Status"), QString());
    EXPECT_DOUBLE_EQ(stock("OnHand", "A"), 20 + 30);
}

// Two workstations correct one receipt of 30 by 20 each while 30 showed received: both saves
// pass; the second posting waits for the first and is refused with the window's message,
// moving nothing. A correction the location no longer holds stock for is refused at its save.
TEST_F(ReceivingTest, CorrectionsTakeBackNoMoreThanWasReceivedOrIsHeld)
{
    ASSERT_EQ(postReceiving(c(), save(receiptOfThirtyA()), posting()), ReceivingPostResult::Posted);
    const auto correction = [&](double quantity) { return save(correctionOfRR1(quantity)); };
    const qint64 first = correction(20);
    const qint64 second = correction(20);
    EXPECT_EQ(postedAtOnce(first, second),
              (PostedAtOnce{ReceivingPostResult::Posted, ReceivingPostResult::Refused,
                            s("Correction quantity is greater than quantity received.")}));
    EXPECT_EQ(header(second, "Status"), QString());
    EXPECT_DOUBLE_EQ(stock("OnHand", "A"), 20 + 30 - 20);

    StockLedger::Movement out;
    out.LocationID = s("01");
    out.ItemID = s("A");
    out.TransDate = kDate.addDays(1);
    out.RefNum = s("WD-1");
    out.Quantity = 25;
    StockLedger::postTransferOut(c(), out);
    const int lines = c().scalar(s("SELECT COUNT(*) FROM tbInvRRDetails")).toInt();
    try {
        correction(8);
        ADD_FAILURE() << "a correction of more than is on hand was saved";
    } catch (const AppError &e) {
        EXPECT_EQ(e.text(), s("Correction quantity is greater than balance on hand."));
    }
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvRRDetails")).toInt(), lines);
}

// A correction saved by a workstation that loaded "Can Convert" before another changed it is
// held against the on hand in the unit the stock counts now: the database's setting, not the
// one the window passes.
TEST_F(ReceivingTest, CorrectionsAreHeldToTheStoredSettingsUnit)
{
    const struct {
        bool stored, window;
        double left;
        bool fits;
    } cases[] = {
        // Pieces: 2 boxes of 12 are 24 pieces, more than the 10 left.
        {false, true, 10, false},
        // As entered: 2 boxes against the 3 left.
        {true, false, 3, true},
    };
    int n = 0;
    for (const auto &k : cases) {
        const QString invoice = s("INV-S%1").arg(++n);
        SCOPED_TRACE(invoice.toStdString());
        storeCanConvert(k.stored);
        ReceivingDocument d = receiptOfThirtyA();
        d.TransNum = invoice;
        d.lines = {line("A", "L1", 5, 12, 300.0)};
        const qint64 r = save(d);
        ASSERT_EQ(postReceiving(c(), r, posting()), ReceivingPostResult::Posted);
        StockLedger::Movement out;
        out.LocationID = s("01");
        out.ItemID = s("A");
        out.TransDate = kDate.addDays(1);
        out.RefNum = s("WD-") + invoice;
        out.Quantity = stock("OnHand", "A") - k.left;
        StockLedger::postTransferOut(c(), out);
        ReceivingDocument fix = correctionOfRR1(2);
        fix.RRNumber = header(r, "RRNumber");
        fix.TransNum = invoice;
        fix.lines[0].Packing = 12;
        QString refusal;
        try {
            save(fix);
        } catch (const AppError &e) {
            refusal = e.text();
        }
        EXPECT_EQ(refusal,
                  k.fits ? QString() : s("Correction quantity is greater than balance on hand."));
    }
}

// Five boxes received, then all but `left` of the stock leaves the store. A correction saved
// while the stock was there and one saved now are both held against what their posting takes
// out: the boxes where stock is kept as entered, their pieces otherwise.
TEST_F(ReceivingTest, CorrectionsAreHeldToTheOnHandInTheStocksUnit)
{
    const struct {
        int packing;
        bool isCanConvert;
        double left, corrected;
        bool fits;
    } cases[] = {
        {1, false, 3, 2, true}, {1, false, 3, 4, false},  {1, true, 3, 2, true},
        {1, true, 3, 4, false}, {12, false, 30, 2, true}, {12, false, 10, 2, false},
        {12, true, 3, 2, true}, {12, true, 1, 2, false},
    };
    int n = 0;
    for (const auto &k : cases) {
        const QString invoice = s("INV-U%1").arg(++n);
        SCOPED_TRACE(invoice.toStdString());
        storeCanConvert(k.isCanConvert);
        ReceivingPostSettings p = posting();
        ReceivingDocument d = receiptOfThirtyA();
        d.TransNum = invoice;
        d.lines = {line("A", "L1", 5, k.packing, 25.0 * k.packing)};
        const qint64 r = save(d);
        ASSERT_EQ(postReceiving(c(), r, p), ReceivingPostResult::Posted);
        const auto correction = [&] {
            ReceivingDocument fix = correctionOfRR1(k.corrected);
            fix.RRNumber = header(r, "RRNumber");
            fix.TransNum = invoice;
            fix.lines[0].Packing = k.packing;
            return fix;
        };
        const qint64 early = save(correction());

        StockLedger::Movement out;
        out.LocationID = s("01");
        out.ItemID = s("A");
        out.TransDate = kDate.addDays(1);
        out.RefNum = s("WD-") + invoice;
        out.Quantity = stock("OnHand", "A") - k.left;
        StockLedger::postTransferOut(c(), out);

        const QString onHand = s("Correction quantity is greater than balance on hand.");
        const int lines = c().scalar(s("SELECT COUNT(*) FROM tbInvRRDetails")).toInt();
        QString saveRefusal;
        try {
            save(correction());
        } catch (const AppError &e) {
            saveRefusal = e.text();
            EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM tbInvRRDetails")).toInt(), lines);
        }
        EXPECT_EQ(saveRefusal, k.fits ? QString() : onHand);
        QString refusal;
        EXPECT_EQ(postReceiving(c(), early, p, &refusal),
                  k.fits ? ReceivingPostResult::Posted : ReceivingPostResult::Refused);
        EXPECT_EQ(refusal, k.fits ? QString() : onHand);
        const double taken = k.fits ? k.corrected * (k.isCanConvert ? 1 : k.packing) : 0;
        EXPECT_DOUBLE_EQ(stock("OnHand", "A"), k.left - taken);
    }
}
