/*
 * Checks the selling-price update from computing proposals to changing the items' prices, for
 * regular and HMO lists. Computing fills tbInvProposedPrice for a location, loading lists the
 * proposals that differ from the current price, and updating takes the caller's marks, logs the
 * changes and writes the prices. Marks are kept per session and proposals per location, so a list
 * must be computed before it is loaded or applied. The later tests cover stored settings, long
 * lists, two sessions at once and locking against stock receipts.
 */
#include "core/hospital.h"
#include "core/sellingprice.h"
#include "platform/db/procedures.h"
#include "pricing/locationprices.h"
#include "stock/card/stockledger.h"
#include "support/loggedin.h"
#include "support/secondsession.h"

#include <gtest/gtest.h>

namespace
{

// A location's regular and HMO price recomputation on a fixture of our own: location L1 with
// A (price moves), B (price already right) and C (item excluded from mark-ups); A also at L2.
class LocationPricesTest : public LoggedInTest
{
protected:
    void SetUp() override
    {
        LoggedInTest::SetUp();
        // These tables are emptied so that the counts and lists below hold the fixture's own rows
        // and nothing from the demo data.
        for (const char *t :
             {"tbInvMaster", "tbInvent", "tbInvLocation", "tbInvChangePrice", "tbInvUpdatePrice"})
            conn().execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        Hospital &h = hospital();
        h.ClientName = QStringLiteral("ZZZ");
        // Average cost is the basis unless a test turns list cost on; the two VAT switches are off
        // so that a price is plain cost plus mark-up.
        h.isListCost = false;
        h.IsCanConvert = false;
        h.VATSwitch119 = h.VATSwitch120 = false;
        for (const char *loc : {"L1", "L2"})
            conn().execute(QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location) "
                                          "VALUES (:l, :l)"),
                           {{QStringLiteral("l"), QLatin1String(loc)}});
        // A's in-patient price is due to move, 10 x 1.25 = 12.5 against 11, while its out-patient
        // price is already 10 x 1.30 = 13. B stands at 20 x 1.10 = 22 on both sides. C would also
        // come to 12.5 but is excluded, so it can be listed without being marked.
        item("A", 10, 0, {"L1", "L2"}, 25, 30, 11, 13);
        item("B", 20, 0, {"L1"}, 10, 10, 22, 22);
        item("C", 10, 1, {"L1"}, 25, 25, 11, 11);
        // Sets A's HMO rate at L1 and L2 alike: 10 x 1.50 = 15 is due against a stored 1. B and C
        // get no HMO rate or price.
        conn().execute(QStringLiteral("UPDATE tbInvent SET HMOMarkupIn = 50, HMOMarkupInPrice = 1 "
                                      "WHERE ItemID = 'A'"));
    }
    // Adds an item's master row and one stock row per location. Average and list cost are the same
    // and the packing is 1, so neither the choice of cost nor the unit alters these items' prices.
    void item(const char *id, double cost, int excluded, const QStringList &locs, double mIn,
              double mOut, double pIn, double pOut)
    {
        conn().execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, "
                                      "AverageCost, ListCost, Packing, ExcludeInAutoMarkup) "
                                      "VALUES (:i, :i, 'TAB', :c, :c, 1, :x)"),
                       {{QStringLiteral("i"), QLatin1String(id)},
                        {QStringLiteral("c"), cost},
                        {QStringLiteral("x"), excluded}});
        for (const QString &loc : locs)
            conn().execute(
                QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, Markup_In, Markup_Out, "
                               "SellingPriceIn, SellingPriceOut) VALUES (:l, :i, :mi, :mo, :pi, "
                               ":po)"),
                {{QStringLiteral("l"), loc},
                 {QStringLiteral("i"), QLatin1String(id)},
                 {QStringLiteral("mi"), mIn},
                 {QStringLiteral("mo"), mOut},
                 {QStringLiteral("pi"), pIn},
                 {QStringLiteral("po"), pOut}});
    }
    // The column name is put into the text because a bound parameter can only stand for a value. A
    // missing row or a NULL price reads as 0, so a wrong item or location shows up as 0 and not as
    // an error.
    double price(const char *column, const char *itemId, const char *loc)
    {
        return conn()
            .scalar(QStringLiteral("SELECT %1 FROM tbInvent WHERE ItemID = :i AND LocationID = :l")
                        .arg(QLatin1String(column)),
                    {{QStringLiteral("i"), QLatin1String(itemId)},
                     {QStringLiteral("l"), QLatin1String(loc)}})
            .toDouble();
    }
    // Takes what follows FROM, so a WHERE clause can be passed along with the table name.
    int count(const QString &sql)
    {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + sql).toInt();
    }
};

TEST_F(LocationPricesTest, RegularInPatientListMarkAndApply)
{
    computeSellingPrices(conn(), PriceList::Regular, QStringLiteral("L1"));
    // Loading with true gives the in-patient side. B is computed too, but its proposal equals its
    // price and so is not listed.
    Recordset rs = loadSellingPrices(conn(), PriceList::Regular, true, QStringLiteral("L1"));
    ASSERT_EQ(rs.fields().size(), 15);
    ASSERT_EQ(rs.RecordCount(), 2) << "B's price is already right";
    EXPECT_EQ(rs.text(QStringLiteral("ItemID")), u"A");
    EXPECT_EQ(rs.text(QStringLiteral("UpdateMark")), u"Y");
    EXPECT_DOUBLE_EQ(rs.number(QStringLiteral("OldPrice")), 11);
    EXPECT_DOUBLE_EQ(rs.number(QStringLiteral("NewPrice")), 12.5);
    EXPECT_EQ(rs.text(QStringLiteral("LocationID")), u"L1");
    rs.MoveNext();
    EXPECT_EQ(rs.text(QStringLiteral("ItemID")), u"C");
    EXPECT_EQ(rs.text(QStringLiteral("UpdateMark")), u"N");
    // Code 2 stands for an excluded item that does have a rate; the item is still shown with its
    // proposal, but starts out marked N.
    EXPECT_EQ(rs.text(QStringLiteral("Excluded")), u"2");

    // Nothing marked: nothing recorded, the session's marks emptied.
    EXPECT_FALSE(updateSellingPrices(conn(), PriceList::Regular, true,
                                     {{"L1", "A", "N"}, {"L1", "C", "N"}}, "EMP1", "S1"));
    // An update without a Y returns false and must leave no trace, neither a log row nor a mark
    // for S1.
    EXPECT_EQ(count(QStringLiteral("tbInvChangePrice")), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvUpdatePrice")), 0);

    // The same list again, now with A marked. C's N must keep it at 11 although a proposal of 12.5
    // exists for it.
    ASSERT_TRUE(updateSellingPrices(conn(), PriceList::Regular, true,
                                    {{"L1", "A", "Y"}, {"L1", "C", "N"}}, "EMP1", "S1"));
    EXPECT_DOUBLE_EQ(price("SellingPriceIn", "A", "L1"), 12.5);
    EXPECT_DOUBLE_EQ(price("SellingPriceOut", "A", "L1"), 13) << "the other side stays";
    EXPECT_DOUBLE_EQ(price("SellingPriceIn", "A", "L2"), 11) << "another location stays";
    EXPECT_DOUBLE_EQ(price("SellingPriceIn", "C", "L1"), 11);
    // The log row carries both sides' prices even though one side was updated: 12.5 is the new
    // in-patient price and 13 the out-patient price that stayed.
    const Recordset log = conn().query(
        QStringLiteral("SELECT ItemID, LocationID, NewPriceIn, NewPriceOut, UserID, PriceKind FROM "
                       "tbInvChangePrice"));
    ASSERT_EQ(log.RecordCount(), 1);
    EXPECT_EQ(log.text(QStringLiteral("ItemID")), u"A");
    EXPECT_DOUBLE_EQ(log.number(QStringLiteral("NewPriceIn")), 12.5);
    EXPECT_DOUBLE_EQ(log.number(QStringLiteral("NewPriceOut")), 13);
    EXPECT_EQ(log.text(QStringLiteral("UserID")), u"EMP1");
    EXPECT_EQ(log.number(QStringLiteral("PriceKind")), 1);

    // Applied, the item drops off the next list.
    computeSellingPrices(conn(), PriceList::Regular, QStringLiteral("L1"));
    // A's price now equals its proposal of 12.5; the one row left is C, whose price was never
    // applied.
    EXPECT_EQ(
        loadSellingPrices(conn(), PriceList::Regular, true, QStringLiteral("L1")).RecordCount(), 1);
}

// The list costs' unit follows "Can Convert" as the database holds it now, whatever this
// workstation loaded: per pack when it is on, divided by the packing when it is off.
TEST_F(LocationPricesTest, ListCostsFollowTheStoredCanConvert)
{
    // Loaded and stored settings are opposites in each case, so a computation that trusted the
    // value in memory would return the other case's price.
    const struct {
        bool loaded, stored;
        double priceIn;
    } cases[] = {
        // 120.00 a box of 12 at 25 %: 120 x 1.25, or 10 x 1.25.
        {false, true, 150},
        {true, false, 12.5},
    };
    // The average cost of 7 is there to expose a mix-up: at 25 % it would give 8.75, which neither
    // case expects.
    hospital().isListCost = true;
    conn().execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, AverageCost, "
                                  "ListCost, Packing) VALUES ('P', 'BOX', 7, 120, 12)"));
    conn().execute(QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID, Markup_In, "
                                  "Markup_Out) VALUES ('L1', 'P', 25, 25)"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored ? "stored on" : "stored off");
        hospital().IsCanConvert = c.loaded;
        // Checks that a row was really changed; with an empty tbHospitalInfo the update would
        // succeed and the case would test nothing.
        ASSERT_GT(conn().execute(QStringLiteral("UPDATE tbHospitalInfo SET IsCanConvert = :v"),
                                 {{QStringLiteral("v"), c.stored ? 1 : 0}}),
                  0);
        // The second round runs on the same item and location, so it also needs the new proposal
        // of 12.5 to take the place of the earlier 150.
        computeSellingPrices(conn(), PriceList::Regular, QStringLiteral("L1"));
        EXPECT_DOUBLE_EQ(conn()
                             .scalar(QStringLiteral("SELECT NewPriceIn FROM tbInvProposedPrice "
                                                    "WHERE LocationID = 'L1' AND ItemID = 'P'"))
                             .toDouble(),
                         c.priceIn);
    }
}

// A location of a few hundred items: each item gets its one proposal, with the prices, the
// exclusion code and the version it would get alone, however many go to a statement.
TEST_F(LocationPricesTest, EveryItemOfALongListIsProposedOnce)
{
    const int items = 254;
    // The recursive query counts from 1 to 254 and makes items N1001 to N1254. Starting at 1001
    // keeps the codes equally long, so sorting them as text gives the order of i. Each item costs
    // i, and each eleventh is excluded.
    conn().execute(QStringLiteral(
                       "INSERT INTO tbInvMaster (ItemID, ItemName, AverageCost, ListCost, "
                       "Packing, ExcludeInAutoMarkup) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                       "SELECT i + 1 FROM n WHERE i < :c) SELECT 'N' || CAST(1000 + i AS TEXT), "
                       "'ITEM', i, i, 1, CASE WHEN i % 11 = 0 THEN 1 ELSE 0 END FROM n"),
                   {{QStringLiteral("c"), items}});
    // The cost doubles as the item's number here, so rates and version can be worked out from it:
    // in-patient rates run from 0 to 30, out-patient rates from 0 to 40, and versions from 0 to 2.
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvent (LocationID, ItemID, Markup_In, Markup_Out, RowVersion) SELECT "
        "'L1', ItemID, 5 * (CAST(AverageCost AS INTEGER) % 7), 10 * (CAST(AverageCost AS "
        "INTEGER) % 5), CAST(AverageCost AS INTEGER) % 3 FROM tbInvMaster WHERE ItemID LIKE 'N%'"));
    QStringList expected;
    // Builds the expected rows from the one-item function, in the order the query below returns
    // them. Item 11, for instance, has rates 20 and 10, is excluded and so has code 2, and its
    // version is 11 % 3 = 2. Item 35 has both rates 0 and is not excluded, which gives code 3. An
    // item with a rate and no exclusion has an empty code.
    for (int i = 1; i <= items; ++i) {
        const double in = 5 * (i % 7), out = 10 * (i % 5);
        const bool noRate = in == 0 && out == 0;
        const QString code = i % 11 == 0 ? (noRate ? QStringLiteral("1") : QStringLiteral("2"))
                                         : (noRate ? QStringLiteral("3") : QString());
        // Both sides are written with two decimals, as the stored prices are below, so that the
        // lists compare as text without differences in the last binary digits.
        expected << QStringLiteral("N%1|%2|%3|%4|%5")
                        .arg(1000 + i)
                        .arg(ComputeSellingPrice(i, 1, in, 0, false, QString()), 0, 'f', 2)
                        .arg(ComputeSellingPrice(i, 1, out, 0, false, QString()), 0, 'f', 2)
                        .arg(code)
                        .arg(i % 3);
    }
    computeSellingPrices(conn(), PriceList::Regular, QStringLiteral("L1"));
    QStringList stored;
    for (Recordset rs = conn().query(QStringLiteral(
             "SELECT ItemID, NewPriceIn, NewPriceOut, ExclusionCode, BasisVersion FROM "
             "tbInvProposedPrice WHERE LocationID = 'L1' AND ItemID LIKE 'N%' ORDER BY ItemID"));
         !rs.isEOF(); rs.MoveNext())
        stored << QStringLiteral("%1|%2|%3|%4|%5")
                      .arg(rs.text(QStringLiteral("ItemID")))
                      .arg(rs.number(QStringLiteral("NewPriceIn")), 0, 'f', 2)
                      .arg(rs.number(QStringLiteral("NewPriceOut")), 0, 'f', 2)
                      .arg(rs.text(QStringLiteral("ExclusionCode")))
                      .arg(rs.integer(QStringLiteral("BasisVersion")));
    // Comparing whole lists catches a missing, doubled or misplaced item as well as a wrong
    // figure, for instance where one statement's batch ends and the next begins.
    EXPECT_EQ(stored, expected);
    // The 3 are A, B and C. B counts although its price is right: a proposal is stored for it too,
    // and leaving it out is the work of loading the list.
    EXPECT_EQ(count(QStringLiteral("tbInvProposedPrice WHERE LocationID = 'L1'")), items + 3);
}

TEST_F(LocationPricesTest, HmoListByProcedureNamesAppliesItemWide)
{
    // Goes through the procedure names with positional parameters, the other way into the same
    // computation, so the order of the values matters here.
    Command(conn(), QStringLiteral("sp_Inv_ComputeSellingPrice_HMO"))
        .setPositional({QStringLiteral("L1"), QStringLiteral("1")})
        .Execute();
    Recordset rs = Command(conn(), QStringLiteral("sp_Inv_LoadSellingPriceIn_HMO"))
                       .setPositional({QStringLiteral("L1")})
                       .Execute();
    ASSERT_EQ(rs.RecordCount(), 3) << "no HMO prices yet but A's";
    // The first row is A: 10 x 1.50 = 15, where 1 is stored.
    EXPECT_DOUBLE_EQ(rs.number(QStringLiteral("NewPrice")), 15);
    Command(conn(), QStringLiteral("sp_Inv_DumpSellingPriceIN_HMO"))
        .setPositional({QStringLiteral("L1")})
        .Execute();

    // The mark names L1 alone, yet the HMO price is written at L2 as well, and the log still gets
    // a single row for it. Regular prices, by contrast, stay within the marked location.
    ASSERT_TRUE(updateSellingPrices(conn(), PriceList::HMO, true, {{"L1", "A", "Y"}}, "EMP1",
                                    priceUpdateSessionKey()));
    EXPECT_DOUBLE_EQ(price("HMOMarkupInPrice", "A", "L1"), 15);
    EXPECT_DOUBLE_EQ(price("HMOMarkupInPrice", "A", "L2"), 15);
    EXPECT_DOUBLE_EQ(price("SellingPriceIn", "A", "L1"), 11) << "regular prices stay";
    EXPECT_EQ(count(QStringLiteral("tbInvChangePrice WHERE PriceKind = 2")), 1);
}

// Two workstations: one has marked L2 and not yet applied when the other updates L1; each
// update empties and applies only its own marks.
TEST_F(LocationPricesTest, TwoConnectionsApplyOnlyTheirOwnMarks)
{
    // With no location given, the proposals cover L1 and L2 together, so both updates below can
    // work from this one run.
    computeSellingPrices(conn(), PriceList::Regular, QString());
    // A connection of its own to the same database plays the second workstation; the session keys
    // S1 and S2 are what keep the marks apart.
    std::unique_ptr<Connection> other = Connection::open(db.setting());
    other->execute(QStringLiteral("INSERT INTO tbInvUpdatePrice (LocationID, ItemID, UpdateType, "
                                  "SessionID) VALUES ('L2', 'A', 'Y', 'S2')"));
    ASSERT_TRUE(
        updateSellingPrices(conn(), PriceList::Regular, true, {{"L1", "A", "Y"}}, "EMP1", "S1"));
    // S1's update moves A at L1 but neither applies nor clears S2's waiting mark on the same item
    // at L2.
    EXPECT_DOUBLE_EQ(price("SellingPriceIn", "A", "L1"), 12.5);
    EXPECT_DOUBLE_EQ(price("SellingPriceIn", "A", "L2"), 11);
    EXPECT_EQ(count(QStringLiteral("tbInvUpdatePrice WHERE SessionID = 'S2'")), 1);

    // S2 passes the mark that already lies in the table. It must replace that one, not add to it:
    // EMP2 ends with one logged change, and the two sessions with two in all.
    ASSERT_TRUE(
        updateSellingPrices(*other, PriceList::Regular, true, {{"L2", "A", "Y"}}, "EMP2", "S2"));
    EXPECT_DOUBLE_EQ(price("SellingPriceIn", "A", "L2"), 12.5);
    EXPECT_EQ(count(QStringLiteral("tbInvChangePrice WHERE UserID = 'EMP2'")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvChangePrice")), 2);
}

// A receipt at a location moves D's row there and locks D's master row to fold its cost in,
// then does the same for E: the order postings lock in. A selling-price update of both items
// saved meanwhile waits for it instead of deadlocking with it, whatever order the items were
// marked and stored in, and both commit. An HMO price goes to the items' rows at every location,
// so it meets a receipt at another location too.
TEST_F(LocationPricesTest, UpdateWaitsForAReceiptOfItsItemsInsteadOfDeadlocking)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "SQLite gives one writer the whole database";
    // Stored last item first, so that a plan reading the rows as stored meets E first.
    item("E", 20, 0, {"L1", "L2"}, 10, 10, 1, 1);
    // The prices due are 12.5 for D and 20 x 1.10 = 22 for E; with the HMO rate of 50 below they
    // are 15 and 30.
    item("D", 10, 0, {"L1", "L2"}, 25, 30, 1, 1);
    conn().execute(QStringLiteral("UPDATE tbInvent SET HMOMarkupIn = 50 WHERE ItemID IN ('D', "
                                  "'E')"));
    // Makes the posting step for one item. The returned function outlives this call, so it copies
    // the two pointers, which is enough because they point to string literals.
    const auto receive = [](const char *location, const char *itemId) {
        return [location, itemId](Connection &c) {
            StockLedger::Movement m;
            m.LocationID = QLatin1String(location);
            m.ItemID = QLatin1String(itemId);
            m.TransDate = QDateTime(QDate(2026, 12, 10), QTime(9, 30));
            m.RefNum = QStringLiteral("RR-1");
            m.Quantity = 1;
            m.UserID = QStringLiteral("ADMIN");
            StockLedger::postReceipt(c, m);
            // Locking the item comes after the posting, giving the sequence of stock row first and
            // master row second that the update has to live with.
            StockLedger::lockItems(c, m.LocationID, {m.ItemID});
        };
    };
    // Each list is tried with the marks in both orders, since a lock order taken from the caller's
    // marks would deadlock in one of them only. The HMO cases receive at L2 while the mark is at
    // L1, because the item-wide price reaches L2's rows too.
    const struct {
        PriceList list;
        const char *receivedAt;
        QList<PriceMark> marks;
        const char *column;
        double d, e;
    } cases[] = {
        {PriceList::Regular,
         "L1",
         {{"L1", "D", "Y"}, {"L1", "E", "Y"}},
         "SellingPriceIn",
         12.5,
         22},
        {PriceList::Regular,
         "L1",
         {{"L1", "E", "Y"}, {"L1", "D", "Y"}},
         "SellingPriceIn",
         12.5,
         22},
        {PriceList::HMO, "L2", {{"L1", "D", "Y"}, {"L1", "E", "Y"}}, "HMOMarkupInPrice", 15, 30},
        {PriceList::HMO, "L2", {{"L1", "E", "Y"}, {"L1", "D", "Y"}}, "HMOMarkupInPrice", 15, 30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.list) << " received at " << c.receivedAt
                                        << " first mark " << c.marks.first().itemId.toStdString());
        // Puts the prices back to 1; otherwise the result of the case before would satisfy the
        // checks even if this update did nothing.
        conn().execute(QStringLiteral("UPDATE tbInvent SET OnHand = 0, SellingPriceIn = 1, "
                                      "HMOMarkupInPrice = 1"));
        // None held, none carded.
        conn().execute(QStringLiteral("DELETE FROM tbInvStockCard"));
        // The proposals are ready before the two sides meet, so the expected prices rest on the
        // costs 10 and 20, whatever the receipt does to the cost.
        computeSellingPrices(conn(), c.list, QStringLiteral("L1"));
        // The receipt's steps are handed over as D, then E, whatever the order of the marks. The
        // ASSERT inside the lambda leaves only the lambda, so the checks after it still run.
        againstPostingInItemOrder(
            db.setting(), conn(), receive(c.receivedAt, "D"), receive(c.receivedAt, "E"),
            [&] { ASSERT_TRUE(updateSellingPrices(conn(), c.list, true, c.marks, "EMP1", "S1")); });
        // One unit on hand for each item shows that the receipt was committed as well, and was not
        // the loser of a deadlock.
        for (const char *id : {"D", "E"})
            EXPECT_DOUBLE_EQ(price("OnHand", id, c.receivedAt), 1) << id;
        EXPECT_DOUBLE_EQ(price(c.column, "D", "L1"), c.d);
        EXPECT_DOUBLE_EQ(price(c.column, "E", "L1"), c.e);
    }
}

} // namespace
