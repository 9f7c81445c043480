/*
 * Checks the demo data with queries alone: stock cards are replayed row by row against their
 * stored balances and on-hand figures, codes are looked up in the tables they refer to, and the
 * administrator's rights and locations are read for gaps. Each test opens its own database,
 * collects the problems it finds in a list and asserts at the end that the list is empty, so one
 * run reports them together. Where an empty table would let a test pass without checking anything,
 * a separate assertion on the row count comes first.
 */
#include "support/testdatabase.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <gtest/gtest.h>

#include <cmath>

// The demo data set is what a new installation shows and what most tests start from, so it has
// to be consistent the way the program keeps its own data.

namespace
{

using Key = QPair<QString, QString>; // location, item

QString name(const Key &k)
{
    return QStringLiteral("location %1 item %2").arg(k.first, k.second);
}

bool same(double a, double b)
{
    return std::fabs(a - b) < 0.00005;
}

} // namespace

// Each card adds up by its movement codes (PU RT PC CC add, WD RS PH CS subtract, AD sets the
// balance, CM and WR add to the balance before them), and its last balance is the on hand.
TEST(DemoTest, StockCardsAddUpToTheOnHandOfEveryItemLocation)
{
    TestDatabase db;
    // The key is the location and item together. A later row with the same pair would replace the
    // earlier one in the hash.
    QHash<Key, double> onHand;
    for (Recordset rs = db.conn().query(QStringLiteral("SELECT LocationID, ItemID, OnHand "
                                                       "FROM tbInvent"));
         !rs.isEOF(); rs.MoveNext())
        onHand.insert({rs.text(QStringLiteral("LocationID")), rs.text(QStringLiteral("ItemID"))},
                      rs.number(QStringLiteral("OnHand")));
    // With no rows here the loop over the on-hand figures would have nothing to compare.
    ASSERT_FALSE(onHand.isEmpty());

    static const QSet<QString> adds{QStringLiteral("PU"), QStringLiteral("RT"),
                                    QStringLiteral("PC"), QStringLiteral("CC")};
    static const QSet<QString> subtracts{QStringLiteral("WD"), QStringLiteral("RS"),
                                         QStringLiteral("PH"), QStringLiteral("CS")};
    QStringList problems;
    QHash<Key, double> last;
    // The order matters: each row is checked against the one before it on the same card.
    // StockCardID settles the order of rows with the same TransDate.
    Recordset rs = db.conn().query(
        QStringLiteral("SELECT LocationID, ItemID, TransDate, StockCardID, SummaryCode, Quantity, "
                       "Balance FROM tbInvStockCard "
                       "ORDER BY LocationID, ItemID, TransDate, StockCardID"));
    for (; !rs.isEOF(); rs.MoveNext()) {
        const Key k{rs.text(QStringLiteral("LocationID")), rs.text(QStringLiteral("ItemID"))};
        // Codes are compared in upper case, so a row stored as "pu" counts as PU.
        const QString code = rs.text(QStringLiteral("SummaryCode")).toUpper();
        const double qty = rs.number(QStringLiteral("Quantity"));
        // A card's first row starts from 0. For example PU 10 must leave 10, WD 4 then 6, and AD
        // 25 then 25 whatever stood before.
        const double before = last.value(k, 0);
        double expected;
        if (adds.contains(code))
            expected = before + qty;
        else if (subtracts.contains(code))
            expected = before - qty;
        else if (code == QLatin1String("AD"))
            expected = qty;
        else if (code == QLatin1String("CM") || code == QLatin1String("WR"))
            expected = before + qty;
        else {
            // An unknown code is expected to leave the balance alone, so a row that also changes
            // it is listed a second time below.
            problems << name(k) + QStringLiteral(": unknown movement code ") + code;
            expected = before;
        }
        const double balance = rs.number(QStringLiteral("Balance"));
        if (!same(balance, expected))
            problems << QStringLiteral("%1: %2 row %3 has balance %4, expected %5")
                            .arg(name(k), code, rs.text(QStringLiteral("StockCardID")))
                            .arg(balance)
                            .arg(expected);
        // The stored balance is carried on, not the expected one, so a single wrong row is
        // reported once. If WD 3 after 10 is stored as 8, that row is listed, but a following PU 2
        // stored as 10 is accepted.
        last.insert(k, balance);
    }
    // An on-hand figure needs a card even when it is zero; a missing card is reported rather than
    // taken as a balance of 0.
    for (auto it = onHand.cbegin(); it != onHand.cend(); ++it) {
        if (!last.contains(it.key()))
            problems << name(it.key()) + QStringLiteral(": no stock card");
        else if (!same(last.value(it.key()), it.value()))
            problems << QStringLiteral("%1: last balance %2, on hand %3")
                            .arg(name(it.key()))
                            .arg(last.value(it.key()))
                            .arg(it.value());
    }
    // The opposite direction: a card whose location and item have no on-hand row would go
    // unnoticed in the loop above.
    for (auto it = last.cbegin(); it != last.cend(); ++it)
        if (!onHand.contains(it.key()))
            problems << name(it.key()) + QStringLiteral(": stock card without a tbInvent row");
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// Each query joins a table to the one holding its codes and keeps the rows that found no partner.
// A row whose code is null finds none either, so it is reported like a code that does not exist.
TEST(DemoTest, EveryCodeAnItemLocationOrSupplierNamesExists)
{
    struct Case {
        const char *what;
        const char *sql; // the keys of the rows whose code has no row in its table
    };
    static const Case cases[] = {
        {"item unit", "SELECT m.ItemID FROM tbInvMaster m LEFT JOIN tbInvUnitOfMeasure u "
                      "ON u.UnitOfMeasureID = m.UnitOfMeasureID WHERE u.UnitOfMeasureID IS NULL"},
        {"item classification",
         "SELECT m.ItemID FROM tbInvMaster m LEFT JOIN tbInvClassification c "
         "ON c.ItemClassificationID = m.ItemClassificationID "
         "WHERE c.ItemClassificationID IS NULL"},
        {"item supplier", "SELECT m.ItemID FROM tbInvMaster m LEFT JOIN tbInvSupplier s "
                          "ON s.SupplierID = m.SupplierID WHERE s.SupplierID IS NULL"},
        {"item category", "SELECT m.ItemID FROM tbInvMaster m LEFT JOIN tbInvCategory c "
                          "ON c.CategoryID = m.ItemCategory WHERE c.CategoryID IS NULL"},
        {"item sub-class", "SELECT m.ItemID FROM tbInvMaster m LEFT JOIN tbInvSubClass c "
                           "ON c.SubClassID = m.SubClass WHERE c.SubClassID IS NULL"},
        {"item group type", "SELECT m.ItemID FROM tbInvMaster m LEFT JOIN tbInvGroupType g "
                            "ON g.GroupCode = m.GroupCode WHERE g.GroupCode IS NULL"},
        {"item location", "SELECT i.LocationID FROM tbInvent i LEFT JOIN tbInvLocation l "
                          "ON l.LocationID = i.LocationID WHERE l.LocationID IS NULL"},
        {"item-location item", "SELECT i.ItemID FROM tbInvent i LEFT JOIN tbInvMaster m "
                               "ON m.ItemID = i.ItemID WHERE m.ItemID IS NULL"},
        {"supplier terms", "SELECT s.SupplierID FROM tbInvSupplier s LEFT JOIN tbInvTerms t "
                           "ON t.TermsID = s.TermsID WHERE t.TermsID IS NULL"},
        {"user location", "SELECT u.UserID FROM tbInvUserLocation u LEFT JOIN tbInvLocation l "
                          "ON l.LocationID = u.LocationID WHERE l.LocationID IS NULL"},
    };
    TestDatabase db;
    // Without items most of the queries would return nothing and the test would pass on an empty
    // database.
    ASSERT_GT(db.conn().scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvMaster")).toInt(), 0);
    QStringList orphans;
    // The first selected column names the offending row, so a new case must select its key first.
    for (const Case &c : cases)
        for (Recordset rs = db.conn().query(QLatin1String(c.sql)); !rs.isEOF(); rs.MoveNext())
            orphans << QLatin1String(c.what) + QStringLiteral(" of ") + rs.value(0).toString();
    EXPECT_TRUE(orphans.isEmpty()) << orphans.join(QLatin1Char('\n')).toStdString();
}

// The columns are taken from the table itself, so a right added to the schema later is checked
// without changing this test: the demo row must hold 1 for it.
TEST(DemoTest, AdminHoldsEveryRightAndEveryLocation)
{
    TestDatabase db;
    // The names are in lower case because the columns are lowered before the lookup. A new column
    // that is not a flag has to be added here, or it is reported as a missing right.
    static const QSet<QString> notFlags{QStringLiteral("userid"), QStringLiteral("posuffix")};
    QStringList missing;
    for (const QString &table :
         {QStringLiteral("tbInvUserSettings"), QStringLiteral("tbInvUserSettingsReport")}) {
        const Recordset rs =
            db.conn().query(QStringLiteral("SELECT * FROM %1 WHERE UserID = 'ADMIN'").arg(table));
        // One line stands for the whole table; going on would list each of its flags as missing.
        if (rs.isEOF()) {
            missing << table + QStringLiteral(": no row");
            continue;
        }
        for (const QString &column : db.conn().columns(table))
            if (!notFlags.contains(column.toLower()) && rs.number(column) != 1)
                missing << table + QLatin1Char('.') + column;
    }
    // The user belongs in the join condition. Moved to the WHERE clause it would remove the
    // locations ADMIN lacks, which are the very rows wanted.
    for (Recordset rs = db.conn().query(QStringLiteral(
             "SELECT l.LocationID FROM tbInvLocation l LEFT JOIN tbInvUserLocation u "
             "ON u.LocationID = l.LocationID AND u.UserID = 'ADMIN' WHERE u.UserID IS NULL"));
         !rs.isEOF(); rs.MoveNext())
        missing << QStringLiteral("location ") + rs.text(QStringLiteral("LocationID"));
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}
