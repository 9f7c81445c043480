/*
 * Checks how room-class selling prices are computed and stored, and what a recomputation replaces,
 * spares or rolls back. Tests build their own rows through the fixture's insert helpers, run the
 * engine for some scope and read the result back, often as short text through price(). The helpers
 * share one connection and the global hospital settings, so basis, client and switches must be set
 * before the run that should use them. Later tests repeat the run inside a caller's transaction,
 * after a forced failure, and against a second connection writing the same item.
 */
#include "core/hospital.h"
#include "platform/db/procedures.h"
#include "pricing/pricetables.h"
#include "pricing/socializedpricing.h"
#include "support/loggedin.h"
#include "support/secondsession.h"

#include <gtest/gtest.h>

namespace
{

// Room-class prices on a small fixture of our own: the demo's items and locations are removed so
// every row the engine writes is one of the cases below.
class SocializedPricingTest : public LoggedInTest
{
protected:
    // The base set-up comes first, as the lines after it already use the connection and the
    // hospital settings. Those settings are global, so every test starts from average cost as the
    // basis, a client that rounds to two decimals, and both range switches off.
    void SetUp() override
    {
        LoggedInTest::SetUp();
        for (const char *t : {"tbInvMaster", "tbInvent", "tbInvLocation", "tbInvSwitch"})
            conn().execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        hospital().isListCost = false;
        hospital().ClientName = QStringLiteral("ZZZ");
        switches({});
    }

    // The two price-table switches; a key not named is stored off, as loading keeps a key it
    // does not find.
    void switches(const QList<int> &on)
    {
        // Deleting first lets a call replace the earlier choice instead of adding to it. 209 turns
        // on the ranges of ordinary locations, 223 those of pharmacies. The reload at the end is
        // needed because hospital() holds its own loaded copy of the switches.
        conn().execute(QStringLiteral("DELETE FROM tbInvSwitch"));
        for (int k : {209, 223})
            conn().execute(
                QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES (:k, :v)"),
                {{QStringLiteral("k"), QString::number(k)},
                 {QStringLiteral("v"), on.contains(k) ? 1 : 0}});
        hospital().InvSwitches.load(conn());
    }
    void roomClass(const QString &id, const QVariant &markup)
    {
        conn().execute(QStringLiteral("INSERT INTO BUILD_FILE.TbCoRoomClass (RoomClassID, "
                                      "RoomClass, RoomRateMarkUp) VALUES (:id, :name, :m)"),
                       {{QStringLiteral("id"), id},
                        {QStringLiteral("name"), QStringLiteral("Class ") + id},
                        {QStringLiteral("m"), markup}});
    }
    // The pharmacy flag decides which price table applies: with only 223 on, PH1 is priced by
    // range and CS1 by room class. An excluded location keeps the rows it already has.
    void location(const QString &id, bool pharmacy, bool excluded = false)
    {
        conn().execute(
            QStringLiteral("INSERT INTO tbInvLocation (LocationID, Location, "
                           "isPharmaPrice, ExcludePriceUpdate) VALUES (:id, :id, :p, :x)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("p"), pharmacy ? 1 : 0},
             {QStringLiteral("x"), excluded ? 1 : 0}});
    }
    // Stores one tbInvent row per location. Without locations the item is held nowhere, and a run
    // over every item then gives it a price row whose LocationID is null. Costs are variants so
    // that null can be told from 0.
    void item(const QString &id, const QVariant &listCost, const QVariant &averageCost,
              const QStringList &locations = {}, bool excluded = false)
    {
        conn().execute(
            QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, ListCost, "
                           "AverageCost, ExcludeInAutoMarkup) VALUES (:id, :id, :l, :a, :x)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("l"), listCost},
             {QStringLiteral("a"), averageCost},
             {QStringLiteral("x"), excluded ? 1 : 0}});
        for (const QString &loc : locations)
            conn().execute(
                QStringLiteral("INSERT INTO tbInvent (LocationID, ItemID) VALUES (:l, :i)"),
                {{QStringLiteral("l"), loc}, {QStringLiteral("i"), id}});
    }
    // Writes one range and its rates for one room class, tied together by the PriceID; the PH
    // tables serve pharmacies. A second call with the same id would repeat the range row, not just
    // add rates for another class.
    void range(bool pharmacy, int id, double min, double max, const QString &roomClass,
               const QVariant &r1, const QVariant &r2)
    {
        const QString sfx = pharmacy ? QStringLiteral("PH") : QString();
        conn().execute(QStringLiteral("INSERT INTO tbinvPriceRange%1 (PriceID, Min, Max) VALUES "
                                      "(:id, :min, :max)")
                           .arg(sfx),
                       {{QStringLiteral("id"), id},
                        {QStringLiteral("min"), min},
                        {QStringLiteral("max"), max}});
        conn().execute(QStringLiteral("INSERT INTO tbInvPriceRangeRate%1 (PriceID, RoomClassID, "
                                      "RoomRateMarkUp, RoomRateMarkUp2) VALUES (:id, :rc, :a, :b)")
                           .arg(sfx),
                       {{QStringLiteral("id"), id},
                        {QStringLiteral("rc"), roomClass},
                        {QStringLiteral("a"), r1},
                        {QStringLiteral("b"), r2}});
    }
    // The current price of an item at a location (empty: the row without location) in a room
    // class; "none" when there is no row, "null" for a null price.
    QString price(const QString &itemId, const QString &loc, const QString &rc,
                  const QString &table = QStringLiteral("tbInvSocialize"))
    {
        // The location condition is chosen in the SQL text, since a comparison with = would never
        // find a row whose LocationID is NULL.
        Recordset rs = conn().query(
            QStringLiteral("SELECT SellingPriceIn, SellingPriceOut FROM %1 WHERE ItemID = :i AND "
                           "RoomClassID = :rc AND ")
                    .arg(table) +
                (loc.isEmpty() ? QStringLiteral("LocationID IS NULL")
                               : QStringLiteral("LocationID = :l")),
            {{QStringLiteral("i"), itemId},
             {QStringLiteral("rc"), rc},
             {QStringLiteral("l"), loc}});
        if (rs.isEOF())
            return QStringLiteral("none");
        // More than one row means that a run added instead of replacing. As text, it fails the
        // caller's comparison just like a wrong price.
        if (rs.RecordCount() > 1)
            return QStringLiteral("%1 rows").arg(rs.RecordCount());
        if (rs.isNull(QStringLiteral("SellingPriceIn")))
            return QStringLiteral("null");
        EXPECT_DOUBLE_EQ(rs.number(QStringLiteral("SellingPriceIn")),
                         rs.number(QStringLiteral("SellingPriceOut")));
        return QString::number(rs.number(QStringLiteral("SellingPriceIn")), 'f', 2);
    }
    int rows(const QString &table)
    {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
    // Takes the arguments in another order than the engine, so that the rarer ones can be left
    // out. As used here, scope 3 is one item, 4 is one price table picked by kind (1 pharmacy, 2
    // the others) and 5 is every item.
    void run(qint16 scope, const QString &itemId = {}, qint32 kind = 0, double record = 0)
    {
        SocializedBatchUpdateSellingPrices(conn(), scope, record, itemId, kind);
    }
};

// One line of the case table: settings, stored costs and mark-up, and the text price() must
// return. The amounts are variants because null is among the inputs.
struct PriceCase {
    const char *name;
    bool listCost;
    const char *client;
    bool byRange;
    QVariant listCostValue, averageCost, roomMarkup;
    const char *expected;
};

// Each case starts from emptied tables and is checked in three places, the current price, the
// change log and the preview, so the three cannot drift apart unnoticed.
TEST_F(SocializedPricingTest, PricesFollowBasisRatesAndRounding)
{
    // Rates by range: 0-50 (10 %), 50.01-100 (20 %), 150-300 (10 % then 5 %), none above 300.
    const QVariant null;
    // Worked through: 10.33 with 30 % is 13.429, stored as 13.43, or as 13.00 for QWZ. A cost of
    // 200 gives 200 x 1.10 = 220, then 220 x 1.05 = 231, so the second rate works on the raised
    // amount; adding the rates would give 230. 50.004 falls between two ranges and takes the lower
    // one's 10 %, 55.0044, where the upper would give 60.00. The class mark-up of 99 % must not
    // show in range cases: 120 stays 120.00, not 238.80.
    const PriceCase cases[] = {
        {"list basis", true, "ZZZ", false, 100.0, 80.0, 25, "125.00"},
        {"average basis", false, "ZZZ", false, 100.0, 80.0, 25, "100.00"},
        {"two decimals", false, "ZZZ", false, 0, 10.33, 30, "13.43"},
        {"whole numbers for QWZ", false, "QWZ", false, 0, 10.33, 30, "13.00"},
        {"half away from zero", false, "ZZZ", false, 0, 0.125, 0, "0.13"},
        {"whole half away from zero", false, "QWZ", false, 0, 2.5, 0, "3.00"},
        {"room class without mark-up", false, "ZZZ", false, 0, 10.336, null, "10.34"},
        {"item without cost", false, "ZZZ", false, 0, null, 25, "null"},
        {"upper bound of a range", false, "ZZZ", true, 0, 50.0, 99, "55.00"},
        {"next range", false, "ZZZ", true, 0, 60.0, 99, "72.00"},
        {"two range rates", false, "ZZZ", true, 0, 200.0, 99, "231.00"},
        {"sub-cent gap between two ranges", false, "ZZZ", true, 0, 50.004, 99, "55.00"},
        {"wide gap between two ranges", false, "ZZZ", true, 0, 120.0, 99, "120.00"},
        {"below every range", false, "ZZZ", true, 0, -1.0, 99, "-1.00"},
        {"above every range", false, "ZZZ", true, 0, 320.555, 99, "320.56"},
    };
    for (const PriceCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *t :
             {"tbInvMaster", "tbInvent", "tbInvLocation", "BUILD_FILE.TbCoRoomClass",
              "tbinvPriceRange", "tbInvPriceRangeRate", "tbInvSocialize"})
            conn().execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // The engine gets only the connection and the scope, so basis and rounding reach it
        // through these globals. The list cost differs from the average cost in each case, which
        // makes the wrong basis show.
        hospital().isListCost = c.listCost;
        hospital().ClientName = QLatin1String(c.client);
        switches(c.byRange ? QList<int>{209} : QList<int>{});
        roomClass(QStringLiteral("A"), c.roomMarkup);
        // A second rate of null and one of 0 both add nothing: 50 becomes 55.00 and 60 becomes
        // 72.00. The upper bound itself counts as inside.
        range(false, 1, 0, 50, QStringLiteral("A"), 10, null);
        range(false, 2, 50.01, 100, QStringLiteral("A"), 20, 0);
        range(false, 3, 150, 300, QStringLiteral("A"), 10, 5);
        location(QStringLiteral("CSR"), false);
        item(QStringLiteral("IT"), c.listCostValue, c.averageCost, {QStringLiteral("CSR")});
        run(3, QStringLiteral("IT"));
        EXPECT_EQ(price(QStringLiteral("IT"), QStringLiteral("CSR"), QStringLiteral("A")),
                  QLatin1String(c.expected));
        EXPECT_EQ(price(QStringLiteral("IT"), QStringLiteral("CSR"), QStringLiteral("A"),
                        QStringLiteral("tbInvSocializePriceChangeLog")),
                  QLatin1String(c.expected));
        // Each case uses the same item, location and class, so an entry left here would make the
        // next case read "2 rows".
        conn().execute(QStringLiteral("DELETE FROM tbInvSocializePriceChangeLog"));

        // The preview of one item at one location shows the same figure.
        const PricingStatement q =
            Query_SocializedPricing(1, QStringLiteral("IT"), QStringLiteral("CSR"),
                                    SellingPriceBasisField(), false, c.byRange, false, 0);
        Recordset rs = conn().query(q.sql, q.params);
        // One item, one location and one room class leave one row. The test stops otherwise, as
        // the fields below are read from it.
        ASSERT_EQ(rs.RecordCount(), 1);
        EXPECT_EQ(rs.text(QStringLiteral("RoomClass")), QStringLiteral("Class A"));
        EXPECT_EQ(rs.isNull(QStringLiteral("sellingpricein"))
                      ? QStringLiteral("null")
                      : QString::number(rs.number(QStringLiteral("sellingpricein")), 'f', 2),
                  QLatin1String(c.expected));
    }
}

// The two costs fall on either side of the range: 40 lies inside 0-50 and records the rates 10 and
// 5, while 400 lies above it and records null for both, which tells "no range" from a range of 0
// %.
TEST_F(SocializedPricingTest, RatesAndNullsAreStoredAsApplied)
{
    switches({209});
    roomClass(QStringLiteral("A"), 25);
    range(false, 1, 0, 50, QStringLiteral("A"), 10, 5);
    location(QStringLiteral("CSR"), false);
    item(QStringLiteral("IN"), 0, 40.0, {QStringLiteral("CSR")});
    item(QStringLiteral("OUT"), 0, 400.0, {QStringLiteral("CSR")});
    run(5);
    Recordset rs = conn().query(QStringLiteral("SELECT ItemID, RoomRate, RoomRate2, ListCost, "
                                               "AverageCost FROM tbInvSocialize ORDER BY ItemID"));
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.text(QStringLiteral("ItemID")), QStringLiteral("IN"));
    EXPECT_DOUBLE_EQ(rs.number(QStringLiteral("RoomRate")), 10);
    EXPECT_DOUBLE_EQ(rs.number(QStringLiteral("RoomRate2")), 5);
    EXPECT_DOUBLE_EQ(rs.number(QStringLiteral("AverageCost")), 40);
    rs.MoveNext();
    EXPECT_TRUE(rs.isNull(QStringLiteral("RoomRate")));
    EXPECT_TRUE(rs.isNull(QStringLiteral("RoomRate2")));

    // By room class the second rate is 0 and the room class's own rate is kept.
    switches({});
    run(5);
    rs = conn().query(QStringLiteral("SELECT RoomRate, RoomRate2 FROM tbInvSocialize"));
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_DOUBLE_EQ(rs.number(QStringLiteral("RoomRate")), 25);
    // The -1 for a missing value keeps a null second rate from passing as the stored 0.
    EXPECT_DOUBLE_EQ(rs.number(QStringLiteral("RoomRate2"), -1), 0);
    const Recordset log =
        conn().query(QStringLiteral("SELECT UserID, TransDate FROM tbInvSocializePriceChangeLog"));
    // The log grows with each run: two runs over two items make four entries, while the price
    // table stays at two rows.
    ASSERT_EQ(log.RecordCount(), 4);
    EXPECT_EQ(log.text(QStringLiteral("UserID")), session().employeeCode());
    EXPECT_FALSE(log.isNull(QStringLiteral("TransDate")));
}

TEST_F(SocializedPricingTest, ScopesReplaceOnlyTheirRowsAndSpareExclusions)
{
    // Pharmacy by range (10 %), central supply by room class (A 20 %).
    switches({223});
    // Every cost below is 100, so a price names its source: 110.00 the pharmacy range, 120.00 the
    // room class, 1.00 a row left from before.
    roomClass(QStringLiteral("A"), 20);
    range(true, 1, 0, 1000, QStringLiteral("A"), 10, 0);
    location(QStringLiteral("PH1"), true);
    location(QStringLiteral("PH2"), true);
    location(QStringLiteral("CS1"), false);
    location(QStringLiteral("XL"), false, true);
    item(QStringLiteral("I1"), 0, 100.0,
         {QStringLiteral("PH1"), QStringLiteral("PH2"), QStringLiteral("CS1"),
          QStringLiteral("XL")});
    item(QStringLiteral("I2"), 0, 100.0, {QStringLiteral("PH1"), QStringLiteral("CS1")});
    item(QStringLiteral("XI"), 0, 100.0, {QStringLiteral("CS1")}, true);
    item(QStringLiteral("NOWHERE"), 0, 100.0);
    // Stale rows that the exclusions must keep.
    const auto stale = [&](const QString &loc, const QString &itemId) {
        // Written past the engine, so no log entry goes with it. No computed price in this test is
        // 1.00, so reading it again proves the row was spared.
        conn().execute(QStringLiteral("INSERT INTO tbInvSocialize (LocationID, ItemID, "
                                      "RoomClassID, SellingPriceIn, SellingPriceOut) VALUES "
                                      "(:l, :i, 'A', 1, 1)"),
                       {{QStringLiteral("l"), loc}, {QStringLiteral("i"), itemId}});
    };
    stale(QStringLiteral("XL"), QStringLiteral("I1"));
    stale(QStringLiteral("CS1"), QStringLiteral("XI"));

    // I1 is held in four locations, one of them excluded, so three prices are written and logged.
    // I2 shares PH1 with it and must get nothing yet.
    run(3, QStringLiteral("I1"));
    EXPECT_EQ(price(QStringLiteral("I1"), QStringLiteral("PH1"), QStringLiteral("A")), u"110.00");
    EXPECT_EQ(price(QStringLiteral("I1"), QStringLiteral("PH2"), QStringLiteral("A")), u"110.00");
    EXPECT_EQ(price(QStringLiteral("I1"), QStringLiteral("CS1"), QStringLiteral("A")), u"120.00");
    EXPECT_EQ(price(QStringLiteral("I1"), QStringLiteral("XL"), QStringLiteral("A")), u"1.00");
    EXPECT_EQ(price(QStringLiteral("I2"), QStringLiteral("PH1"), QStringLiteral("A")), u"none");
    EXPECT_EQ(rows(QStringLiteral("tbInvSocializePriceChangeLog")), 3);

    // Running it again replaces rather than adds.
    run(3, QStringLiteral("I1"));
    EXPECT_EQ(price(QStringLiteral("I1"), QStringLiteral("PH1"), QStringLiteral("A")), u"110.00");

    // Every item: the item held nowhere gets its row without location; excluded ones stay.
    run(5);
    EXPECT_EQ(price(QStringLiteral("I2"), QStringLiteral("CS1"), QStringLiteral("A")), u"120.00");
    EXPECT_EQ(price(QStringLiteral("NOWHERE"), {}, QStringLiteral("A")), u"120.00");
    EXPECT_EQ(price(QStringLiteral("XI"), QStringLiteral("CS1"), QStringLiteral("A")), u"1.00");
    EXPECT_EQ(price(QStringLiteral("I1"), QStringLiteral("XL"), QStringLiteral("A")), u"1.00");

    // Scope 4 redoes one price table and leaves the other's rows as they are.
    conn().execute(QStringLiteral("UPDATE BUILD_FILE.TbCoRoomClass SET RoomRateMarkUp = 50"));
    // Both sources change before the first scope 4 run, so CS1 still at 120.00 shows that its rows
    // were left alone, not recomputed to the same figure.
    conn().execute(QStringLiteral("UPDATE tbInvPriceRangeRatePH SET RoomRateMarkUp = 30"));
    run(4, {}, 1);
    EXPECT_EQ(price(QStringLiteral("I1"), QStringLiteral("PH1"), QStringLiteral("A")), u"130.00");
    EXPECT_EQ(price(QStringLiteral("I1"), QStringLiteral("CS1"), QStringLiteral("A")), u"120.00");
    // Kind 2 covers the ordinary locations and also the rows without location: 100 with 50 % is
    // 150.00. PH1 keeps the 130.00 of the run before.
    run(4, {}, 2);
    EXPECT_EQ(price(QStringLiteral("I1"), QStringLiteral("CS1"), QStringLiteral("A")), u"150.00");
    EXPECT_EQ(price(QStringLiteral("NOWHERE"), {}, QStringLiteral("A")), u"150.00");
    EXPECT_EQ(price(QStringLiteral("I1"), QStringLiteral("PH1"), QStringLiteral("A")), u"130.00");
    EXPECT_EQ(price(QStringLiteral("XI"), QStringLiteral("CS1"), QStringLiteral("A")), u"1.00");
}

TEST_F(SocializedPricingTest, ReceivingScopeTakesFlaggedLinesByNameInsideTheCallersTransaction)
{
    roomClass(QStringLiteral("A"), 10);
    location(QStringLiteral("CS1"), false);
    item(QStringLiteral("R1"), 0, 10.0, {QStringLiteral("CS1")});
    item(QStringLiteral("R2"), 0, 10.0, {QStringLiteral("CS1")});
    const auto line = [&](int record, const QString &itemId, const QString &flag) {
        conn().execute(QStringLiteral("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, "
                                      "isUpdateAllLoc) VALUES (:r, :i, :f)"),
                       {{QStringLiteral("r"), record},
                        {QStringLiteral("i"), itemId},
                        {QStringLiteral("f"), flag}});
    };
    line(7, QStringLiteral("R1"), QStringLiteral("Y"));
    line(7, QStringLiteral("R2"), QStringLiteral("N"));
    line(8, QStringLiteral("R2"), QStringLiteral("N"));

    const auto post = [&](int record, bool commit) {
        // The transaction belongs to the caller, and without the commit it rolls back at the end
        // of the lambda. The prices must vanish with it, which they would not if the engine
        // committed on its own.
        Transaction tx(conn());
        Command cmd(conn(), QStringLiteral("SocializedBatchUpdateSellingPrices"));
        // By position, in the procedure's own order: scope, record, item, kind. This is not the
        // order run() takes.
        cmd.setPositional({2, record, QString(), 0});
        cmd.Execute();
        if (commit)
            tx.commit();
    };
    // The two postings that must leave the table empty come first, because rows() counts the whole
    // table. Record 8 has no flagged line at all.
    post(8, true);
    EXPECT_EQ(rows(QStringLiteral("tbInvSocialize")), 0);
    post(7, false);
    EXPECT_EQ(rows(QStringLiteral("tbInvSocialize")), 0) << "rolled back with the posting";
    post(7, true);
    EXPECT_EQ(price(QStringLiteral("R1"), QStringLiteral("CS1"), QStringLiteral("A")), u"11.00");
    EXPECT_EQ(price(QStringLiteral("R2"), QStringLiteral("CS1"), QStringLiteral("A")), u"none");
}

// The first run stores 11.00, and the new mark-up of 50 % would make it 15.00. Reading 11.00 at
// the end means that both the delete and the rewrite were undone.
TEST_F(SocializedPricingTest, AFailedRunLeavesThePricesAsTheyWere)
{
    roomClass(QStringLiteral("A"), 10);
    location(QStringLiteral("CS1"), false);
    item(QStringLiteral("I1"), 0, 10.0, {QStringLiteral("CS1")});
    run(5);
    // The log insert fails after the prices were deleted and written again.
    conn().execute(QStringLiteral("DROP TABLE tbInvSocializePriceChangeLog"));
    conn().execute(QStringLiteral("UPDATE BUILD_FILE.TbCoRoomClass SET RoomRateMarkUp = 50"));
    EXPECT_THROW(run(5), AppError);
    // The failed run has closed its own transaction; left open, it would take in later work on
    // this connection.
    EXPECT_EQ(conn().transactionDepth(), 0);
    EXPECT_EQ(price(QStringLiteral("I1"), QStringLiteral("CS1"), QStringLiteral("A")), u"11.00");
}

// A price save and a recomputation of the same item at the same moment, either one first:
// the second waits for the first and replaces its rows, so one set of rows is left.
TEST_F(SocializedPricingTest, SaveAndRecomputationAtOnceLeaveOneSetOfRows)
{
    roomClass(QStringLiteral("A"), 10);
    location(QStringLiteral("CS1"), false);
    item(QStringLiteral("I1"), 0, 10.0, {QStringLiteral("CS1")});
    // Both writers take the connection as a parameter, so either can run on the test's own or on
    // the second one. The save leaves 15.00 and the recomputation 11.00, which tells who wrote
    // last.
    const auto save = [](Connection &c) {
        saveRoomClassPrices(c, false, QStringLiteral("CS1"), QStringLiteral("I1"),
                            {{QStringLiteral("A"), 0, 10, 10, 0, 15, 15}}, QStringLiteral("U"));
    };
    const auto recompute = [](Connection &c) {
        SocializedBatchUpdateSellingPrices(c, 3, 0, QStringLiteral("I1"), 0);
    };
    for (const bool saveFirst : {true, false}) {
        SCOPED_TRACE(saveFirst ? "save first" : "recomputation first");
        run(5);
        {
            // The first writer's rows stay uncommitted while the second starts on its own
            // connection; the last callback commits them so that the second can go on.
            Transaction tx(conn());
            if (saveFirst)
                save(conn());
            else
                recompute(conn());
            whileHeldElsewhere(
                db.setting(),
                [&](Connection &c) {
                    if (saveFirst)
                        recompute(c);
                    else
                        save(c);
                },
                [&] { tx.commit(); });
        }
        // The later writer's price stands, and price() would answer "2 rows" if both sets had
        // survived.
        EXPECT_EQ(price(QStringLiteral("I1"), QStringLiteral("CS1"), QStringLiteral("A")),
                  saveFirst ? u"11.00" : u"15.00");
    }
}

} // namespace
