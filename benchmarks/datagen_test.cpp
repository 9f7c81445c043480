/*
 * Generates a small data set into an empty database and then asks the database itself whether the
 * result is coherent. Many checks count the rows that break a rule and expect zero, and some are
 * paired with a check that such rows exist, since an empty table would give zero too. One test
 * carries a single database through counts, document links, running balances, indexes and a
 * log-in, so its later steps rest on the one generation at the start. The other starts from demo
 * data and expects the generator to throw.
 */
#include "datagen.h"

#include "mainwindow/procedures.h"
#include "platform/login/clscurrentuser.h"
#include "support/testdatabase.h"

#include <QHash>
#include <gtest/gtest.h>

namespace
{

// The text is appended straight after FROM, so a caller may pass more than a table name: an alias,
// a join or a WHERE clause, as in "tbInvRRHeader WHERE PU_ID = 5".
qint64 count(Connection &c, const QString &table)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

QStringList indexNames(Connection &c)
{
    // SQLite stores no SQL text for the indexes it makes itself for PRIMARY KEY and UNIQUE, so the
    // filter leaves those out, while pg_indexes lists them. Two results are therefore comparable
    // only when both come from the same engine.
    const Recordset rs =
        c.isPostgres()
            ? c.query(QStringLiteral("SELECT indexname AS name FROM pg_indexes WHERE "
                                     "schemaname = 'public' ORDER BY indexname"))
            : c.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                     "AND sql IS NOT NULL ORDER BY name"));
    QStringList out;
    for (const QVariantList &row : rs.rows())
        out << row.at(0).toString().toLower();
    return out;
}

} // namespace

TEST(DataGenerator, SmallSetHasItsCountsBalancesAndLogIn)
{
    TestDatabase db(TestDatabase::Empty);
    Connection &c = db.conn();
    DataSetSize size;
    size.items = 300;
    size.locations = 8;
    size.itemLocations = 700;
    size.stockCards = 9000;
    size.suppliers = 25;
    size.employees = 12;
    size.years = 3;
    size.requisitions = 40;
    size.orders = 20;
    size.orderLines = 120;
    // The date's year is tied to the '2026-%' pattern in the order number check below; change the
    // two together.
    generateDataSet(c, size, QDate(2026, 12, 12));

    EXPECT_EQ(count(c, QStringLiteral("tbInvMaster")), 300);
    EXPECT_EQ(count(c, QStringLiteral("tbInvLocation")), 8);
    EXPECT_EQ(count(c, QStringLiteral("tbInvent")), 700);
    EXPECT_EQ(count(c, QStringLiteral("tbInvStockCard")), 9000);
    EXPECT_EQ(count(c, QStringLiteral("tbInvSupplier")), 25);
    EXPECT_EQ(count(c, QStringLiteral("tbInvEmployee")), 12 + 5); // and the demo's signatories
    EXPECT_EQ(count(c, QStringLiteral("tbInvUserLocation WHERE UserID = 'ADMIN'")), 8);
    // Every item and location a row points at exists.
    EXPECT_EQ(count(c, QStringLiteral("tbInvent i WHERE NOT EXISTS (SELECT 1 FROM tbInvMaster m "
                                      "WHERE m.ItemID = i.ItemID) OR NOT EXISTS (SELECT 1 FROM "
                                      "tbInvLocation l WHERE l.LocationID = i.LocationID)")),
              0);
    // Item and location must match in the same tbInvent row: a card row for an item at location 4
    // counts as broken even if that item is stocked at location 3.
    EXPECT_EQ(count(c, QStringLiteral("tbInvStockCard s WHERE NOT EXISTS (SELECT 1 FROM "
                                      "tbInvent i WHERE i.ItemID = s.ItemID AND i.LocationID = "
                                      "s.LocationID)")),
              0);
    // Each receipt on the stock card is a line of a posted receiving report.
    EXPECT_EQ(count(c, QStringLiteral("tbInvStockCard WHERE SummaryCode = 'PU'")),
              count(c, QStringLiteral("tbInvRRDetails")));
    EXPECT_EQ(count(c, QStringLiteral("tbInvRRDetails d WHERE NOT EXISTS (SELECT 1 FROM "
                                      "tbInvRRHeader h WHERE h.RecordNumber = d.RecordNumber)")),
              0);
    // The consignment report's baseline picks its items by this same PU_ID, so it needs such
    // receipts to give any rows.
    EXPECT_GT(count(c, QStringLiteral("tbInvRRHeader WHERE PU_ID = 5")), 0);

    // Each transfer row on the stock card is a line of a posted transfer, out of its source
    // and into its target; the open transfers moved nothing, and requests are there.
    EXPECT_EQ(count(c, QStringLiteral("tbInvStockCard WHERE SummaryCode = 'WD'")),
              count(c, QStringLiteral("tbInvWithdrawDetails d JOIN tbInvWithdrawHeader h ON "
                                      "h.RecordNumber = d.RecordNumber WHERE h.Status = 'P'")));
    // A transfer from location 1 to 2 leaves a WD row at 1 with target 2 and an RT row at 2 with
    // target 1. The header names 1 as source and 2 as target, so the first pair of conditions
    // matches the WD row and the second, with the sides swapped, matches the RT row.
    EXPECT_EQ(count(c, QStringLiteral("tbInvStockCard s WHERE s.SummaryCode IN ('WD', 'RT') AND "
                                      "NOT EXISTS (SELECT 1 FROM tbInvWithdrawHeader h JOIN "
                                      "tbInvWithdrawDetails d ON d.RecordNumber = h.RecordNumber "
                                      "WHERE h.TransNum = s.RefNum AND d.ItemID = s.ItemID AND "
                                      "h.Status = 'P' AND (h.LocationID = s.LocationID AND "
                                      "h.TargetLocationID = s.TargetLocationID OR "
                                      "h.TargetLocationID = s.LocationID AND h.LocationID = "
                                      "s.TargetLocationID))")),
              0);
    EXPECT_GT(count(c, QStringLiteral("tbInvWithdrawHeader WHERE Status IS NULL")), 0);
    // An open transfer has moved nothing yet, but its items must already be stocked at the source
    // location.
    EXPECT_EQ(count(c, QStringLiteral("tbInvWithdrawDetails d JOIN tbInvWithdrawHeader h ON "
                                      "h.RecordNumber = d.RecordNumber WHERE h.Status IS NULL AND "
                                      "NOT EXISTS (SELECT 1 FROM tbInvent i WHERE i.ItemID = "
                                      "d.ItemID AND i.LocationID = h.LocationID)")),
              0);
    // Transfers without a request are passed over; the others refer to the request by its
    // DocumentNumber, not by a record number.
    EXPECT_EQ(count(c, QStringLiteral("tbInvWithdrawHeader h WHERE h.RequestNumber IS NOT NULL "
                                      "AND NOT EXISTS (SELECT 1 FROM tbInvWithdrawRequest r "
                                      "WHERE r.DocumentNumber = h.RequestNumber)")),
              0);
    EXPECT_GT(count(c, QStringLiteral("tbInvWithdrawRequest WHERE Status IS NULL")), 0);

    // Rows are numbered in time order, as the program writes them.
    EXPECT_EQ(count(c, QStringLiteral("tbInvStockCard a JOIN tbInvStockCard b ON b.StockCardID = "
                                      "a.StockCardID + 1 WHERE b.TransDate < a.TransDate")),
              0);

    // Walking each card in its order, every balance follows from the one before by its
    // movement code, none is negative, and the last is OnHand.
    const Recordset card = c.query(QStringLiteral(
        "SELECT ItemID, LocationID, SummaryCode, Quantity, Balance FROM tbInvStockCard "
        "ORDER BY ItemID, LocationID, TransDate, StockCardID"));
    QHash<QString, double> last;
    int broken = 0;
    for (const QVariantList &row : card.rows()) {
        // The separator keeps pairs apart: without it, item 1 at location 12 and item 11 at
        // location 2 would share the key 112.
        const QString key = row.at(0).toString() + QLatin1Char('|') + row.at(1).toString();
        const QString code = row.at(2).toString();
        const double qty = row.at(3).toDouble();
        // A card's first row starts from zero, so a first receipt of 10 must show a balance of 10.
        double expected = last.value(key, 0);
        // The first group of codes adds to the balance and the second takes from it. A row with
        // another code sets it outright: after a balance of 10, such a row with quantity 3 must
        // show 3.
        if (QStringList{"PU", "RT", "PC", "CC"}.contains(code))
            expected += qty;
        else if (QStringList{"WD", "RS", "PH", "CS"}.contains(code))
            expected -= qty;
        else
            expected = qty;
        if (expected != row.at(4).toDouble() || expected < 0)
            ++broken;
        // Carrying on from the stored balance, not the expected one, counts a wrong row once. With
        // PU 10 stored as 10, WD 4 stored as 7 and WD 1 stored as 6, only the second row is
        // broken; the third follows from 7.
        last[key] = row.at(4).toDouble();
    }
    EXPECT_EQ(broken, 0);
    const Recordset onHand =
        c.query(QStringLiteral("SELECT ItemID, LocationID, OnHand FROM tbInvent"));
    int differ = 0;
    for (const QVariantList &row : onHand.rows()) {
        const QString key = row.at(0).toString() + QLatin1Char('|') + row.at(1).toString();
        // An item and location without card rows must have nothing on hand.
        if (last.value(key, 0) != row.at(2).toDouble())
            ++differ;
    }
    EXPECT_EQ(differ, 0);

    // A year of purchasing: the orders, each made of its requisitions' lines; every delivered
    // line received by the lines of the receiving reports that name it, of its item, and the
    // order's status follows its lines; the newest order's number is the counter's.
    EXPECT_EQ(count(c, QStringLiteral("tbInvPOHeader")), 20);
    EXPECT_EQ(count(c, QStringLiteral("tbInvRIVHeader")), 40);
    EXPECT_GT(count(c, QStringLiteral("tbInvPODetails")), 20);
    // The requisition's record number and its printed number are both kept on the order line, and
    // both must lead to the same requisition, with the same item and quantity.
    EXPECT_EQ(count(c, QStringLiteral("tbInvPODetails p WHERE NOT EXISTS (SELECT 1 FROM "
                                      "tbInvRIVDetails r JOIN tbInvRIVHeader h ON h.RecordNumber "
                                      "= r.RecordNumber WHERE h.RecordNumber = p.RIVRecordNumber "
                                      "AND h.RIVNumber = p.RIVNumber AND r.ItemID = p.ItemID AND "
                                      "r.Qty = p.Quantity)")),
              0);
    EXPECT_GT(count(c, QStringLiteral("tbInvRRHeader WHERE PORecordNumber IS NOT NULL")), 0);
    // Receipt lines that name no order line are passed over. For the others, the receipt's header
    // must also name the order that line belongs to, by record and by number.
    EXPECT_EQ(count(c, QStringLiteral("tbInvRRDetails d WHERE d.POSequenceNumber IS NOT NULL AND "
                                      "NOT EXISTS (SELECT 1 FROM tbInvPODetails p JOIN "
                                      "tbInvRRHeader h ON h.PORecordNumber = p.RecordNumber WHERE "
                                      "p.SequenceNumber = d.POSequenceNumber AND p.ItemID = "
                                      "d.ItemID AND h.RecordNumber = d.RecordNumber AND "
                                      "h.PONumber = p.PONumber)")),
              0);
    // For a line of 10 received as 4 and 6, QuantityRecv must be 10 and the status 'P'. With only
    // the 4 received, it must be 4 and the status anything but 'P'.
    EXPECT_EQ(count(c, QStringLiteral("tbInvPODetails p WHERE COALESCE(p.QuantityRecv, 0) <> "
                                      "COALESCE((SELECT SUM(d.Quantity) FROM tbInvRRDetails d "
                                      "WHERE d.POSequenceNumber = p.SequenceNumber), 0) OR "
                                      "(p.OrderStatus = 'P') <> (p.QuantityRecv >= p.Quantity)")),
              0);
    // The order of the cases matters. A line with 'C' decides first, then an order with nothing
    // received is 'U'. With one line fully received and another still 'U', the order is 'B' while
    // killUserID is NULL, but 'P' once it is set.
    EXPECT_EQ(count(c, QStringLiteral("tbInvPOHeader h WHERE h.OrderStatus <> CASE WHEN EXISTS "
                                      "(SELECT 1 FROM tbInvPODetails p WHERE p.RecordNumber = "
                                      "h.RecordNumber AND p.OrderStatus = 'C') THEN 'C' WHEN NOT "
                                      "EXISTS (SELECT 1 FROM tbInvPODetails p WHERE p.RecordNumber "
                                      "= h.RecordNumber AND p.QuantityRecv > 0) THEN 'U' WHEN "
                                      "h.killUserID IS NULL AND EXISTS (SELECT 1 FROM "
                                      "tbInvPODetails p WHERE p.RecordNumber = h.RecordNumber AND "
                                      "p.OrderStatus = 'U') THEN 'B' ELSE 'P' END")),
              0);
    // The counter equals the number of that year's orders when they are numbered from 1 without
    // gaps: seven orders leave it at 7. Orders of earlier years do not count towards it.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT PONumber FROM ponumnew")).toLongLong(),
              c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvPOHeader WHERE PONumber LIKE "
                                      "'2026-%'"))
                  .toLongLong());
    EXPECT_EQ(count(c, QStringLiteral("tbInvReqPaymentDetails d WHERE NOT EXISTS (SELECT 1 FROM "
                                      "tbInvReqPaymentHeader h WHERE h.RecordNumber = "
                                      "d.RecordNumber)")),
              0);
    // One payment line is expected for each receiving report made against an order, however many
    // items the report has.
    EXPECT_EQ(count(c, QStringLiteral("tbInvReqPaymentDetails")),
              count(c, QStringLiteral("tbInvRRHeader WHERE PORecordNumber IS NOT NULL")));

    // The indexes dropped for the load are all back.
    TestDatabase fresh(TestDatabase::SchemaOnly);
    // Equal lists mean that no index is missing and also that none was left over from the load.
    EXPECT_EQ(indexNames(c), indexNames(fresh.conn()));

    // The program logs in, and its alerts find something to say.
    clsCurrentUser user;
    user.setConnectionSetting(db.setting());
    // A failed log-in ends the test here, because the alert checks below dereference the
    // connection that the user holds.
    ASSERT_TRUE(user.Login(QStringLiteral("ADMIN"), QStringLiteral("ADMIN")));
    EXPECT_TRUE(itemsForOrderExist(*user.SQLConnection(), QStringLiteral("ADMIN")));
    EXPECT_TRUE(expiringItemsExist(*user.SQLConnection(), QStringLiteral("ADMIN")));
}

TEST(DataGenerator, RefusesADatabaseThatHasData)
{
    TestDatabase db(TestDatabase::Demo);
    DataSetSize size = DataSetSize::scaled(0.001);
    EXPECT_THROW(generateDataSet(db.conn(), size, QDate(2026, 12, 12)), DbError);
    // The demo's 30 items must still be the whole table, so the refusal neither added nor removed
    // any.
    EXPECT_EQ(count(db.conn(), QStringLiteral("tbInvMaster")), 30);
}
