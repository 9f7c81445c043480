#include "stock/card/averagerules.h"

#include "platform/db/connection.h"
#include "stock/card/stockledger.h"

#include <QSqlQuery>

#include <algorithm>

namespace StockLedger
{

double movingAverageCost(double onHand, double averageCost, double quantity, double total)
{
    const auto divisor = [](double d) { return d == 0 ? 1.0 : d; };
    if (onHand <= 0)
        return total / divisor(quantity);
    return (onHand * averageCost + total) / divisor(onHand + quantity);
}

namespace
{

// Whether foldAverage unfolds goods taken out from the average, and the average it gives.
std::pair<bool, double> unfolded(double onHand, double averageCost, double quantity, double total)
{
    const double kept = std::max(averageCost, 0.0);
    if (quantity > 0 && onHand <= 0)
        return {true, total / quantity};
    const double left = onHand + quantity;
    if (left <= 0)
        return {false, kept};
    const double folded = (onHand * averageCost + total) / left;
    // Goods still held are never valued at nothing, nor below it.
    if (folded > 0 || (quantity >= 0 && folded == 0))
        return {true, folded};
    return {false, kept};
}

} // namespace

double foldAverage(double onHand, double averageCost, double quantity, double total)
{
    return unfolded(onHand, averageCost, quantity, total).second;
}

double foldLeavingCost(double onHand, double averageCost, double quantity, double total)
{
    if (quantity != 0 && unfolded(onHand, averageCost, quantity, total).first)
        return total / quantity;
    return std::max(averageCost, 0.0);
}

// With h on hand, a its average, q the quantity and t what it brought, it sends
//   CASE WHEN q > 0 AND h <= 0 THEN t / q
//        WHEN (h + q) <= 0 THEN CASE WHEN a > 0 THEN a ELSE 0 END
//        WHEN (h * a + t) / (h + q) > 0 OR (q >= 0 AND (h * a + t) = 0) THEN (h * a + t) / (h + q)
//        ELSE CASE WHEN a > 0 THEN a ELSE 0 END END
QString foldAverageSql(const QString &onHand, const QString &averageCost, const QString &quantity,
                       const QString &total)
{
    // unfolded()'s steps, in its order.
    const QString kept = QStringLiteral("CASE WHEN %1 > 0 THEN %1 ELSE 0 END").arg(averageCost);
    const QString value = QStringLiteral("(%1 * %2 + %3)").arg(onHand, averageCost, total);
    const QString left = QStringLiteral("(%1 + %2)").arg(onHand, quantity);
    return QStringLiteral("CASE WHEN %1 > 0 AND %2 <= 0 THEN %3 / %1 WHEN %4 <= 0 THEN %5 WHEN "
                          "%6 / %4 > 0 OR (%1 >= 0 AND %6 = 0) THEN %6 / %4 ELSE %5 END")
        .arg(quantity, onHand, total, left, kept, value);
}

double hospitalAverage(double value, double onHand, double otherwise)
{
    // Goods that cost nothing are held at nothing: 0 is a figure.
    return onHand > 0 && value >= 0 ? value / onHand : otherwise;
}

double masterAverage(const HospitalStock &hospital, double onHand, double held, bool locationCosts,
                     double quantity, double total)
{
    // The hospital's stock as one, held at its value over its on hand.
    const double folded = foldAverage(
        hospital.onHand, hospitalAverage(hospital.value, hospital.onHand, hospital.master),
        quantity, total);
    if (!locationCosts)
        return folded;
    // Only the units held above zero price the item: the location's share of them changes by
    // what its own fold gives.
    const auto aboveZero = [](double q) { return std::max(q, 0.0); };
    const double left = onHand + quantity;
    const double value = hospital.heldValue - aboveZero(onHand) * held +
                         aboveZero(left) * foldAverage(onHand, held, quantity, total);
    return hospitalAverage(value, hospital.heldOnHand - aboveZero(onHand) + aboveZero(left),
                           hospital.master);
}

double revaluedAverage(const HospitalStock &hospital, double onHand, double quantity, double total)
{
    const double settled = quantity > 0 && onHand < 0 ? std::min(quantity, -onHand) : 0.0;
    const double left = quantity - settled;
    const double brought = quantity != 0 ? total * left / quantity : 0.0;
    return foldAverage(hospital.heldOnHand,
                       hospitalAverage(hospital.heldValue, hospital.heldOnHand, hospital.master),
                       left, brought);
}

namespace
{

// The item's value and on hand summed over its locations, those that `only` (a condition over
// the location's row) leaves. The value, for the locations holding it above zero:
//   (SELECT COALESCE(SUM(COALESCE(hv.OnHand, 0) * COALESCE(hc.AverageCost, 0)), 0)
//    FROM tbInvent hv JOIN vwInvStockCost hc ON hc.LocationID = hv.LocationID
//     AND hc.ItemID = hv.ItemID WHERE hv.ItemID = <item> AND hv.OnHand > 0)
QString valueOverSql(const QString &itemSql, const QString &only)
{
    return QStringLiteral("(SELECT COALESCE(SUM(COALESCE(hv.OnHand, 0) * COALESCE(hc.AverageCost, "
                          "0)), 0) FROM tbInvent hv JOIN vwInvStockCost hc ON hc.LocationID = "
                          "hv.LocationID AND hc.ItemID = hv.ItemID WHERE hv.ItemID = %1%2)")
        .arg(itemSql, only.isEmpty() ? only : only.arg(QStringLiteral("hv")));
}

QString onHandOverSql(const QString &itemSql, const QString &only)
{
    return QStringLiteral("(SELECT COALESCE(SUM(ho.OnHand), 0) FROM tbInvent ho WHERE ho.ItemID "
                          "= %1%2)")
        .arg(itemSql, only.isEmpty() ? only : only.arg(QStringLiteral("ho")));
}

const QString kHeldAboveZero = QStringLiteral(" AND %1.OnHand > 0");

} // namespace

QString hospitalValueSql(const QString &itemSql)
{
    return valueOverSql(itemSql, QString());
}

QString hospitalOnHandSql(const QString &itemSql)
{
    return onHandOverSql(itemSql, QString());
}

QString heldValueSql(const QString &itemSql)
{
    return valueOverSql(itemSql, kHeldAboveZero);
}

QString heldOnHandSql(const QString &itemSql)
{
    return onHandOverSql(itemSql, kHeldAboveZero);
}

// SELECT x.ItemID, <hospital's value>, <on hand>, (SELECT COALESCE(m.AverageCost, 0) FROM
//   tbInvMaster m WHERE m.ItemID = x.ItemID), <value held above zero>, <on hand above zero>
// FROM (<items>) x
QHash<QString, HospitalStock> hospitalStock(Connection &conn, const QString &itemsSql,
                                            const Params &params)
{
    QHash<QString, HospitalStock> out;
    conn.forEachRow(
        QStringLiteral("SELECT x.ItemID, %1, %2, (SELECT COALESCE(m.AverageCost, 0) FROM "
                       "tbInvMaster m WHERE m.ItemID = x.ItemID), %4, %5 FROM (%3) x")
            .arg(hospitalValueSql(QStringLiteral("x.ItemID")),
                 hospitalOnHandSql(QStringLiteral("x.ItemID")), itemsSql,
                 heldValueSql(QStringLiteral("x.ItemID")),
                 heldOnHandSql(QStringLiteral("x.ItemID"))),
        params, [&out](const QSqlQuery &q) {
            out.insert(q.value(0).toString().toCaseFolded(),
                       {q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
                        q.value(4).toDouble(), q.value(5).toDouble()});
        });
    return out;
}

namespace
{

// Where locations keep their own average, the master's of each item a document moved becomes
// the value of the units held at locations above zero over those units (both above zero; none
// held keeps it as it stands), the locations valued at the master's
// keeping what they held the item at: a few statements per document, at its commit, which write
// only the items whose average moved. Its last, for a chunk of the items:
//   UPDATE tbInvMaster SET RowVersion = RowVersion + 1, AverageCost = <held value> * 1.0 /
//     <held on hand> WHERE ItemID IN (:sm0, ...) AND <held value> >= 0 AND <held on hand> > 0
//     AND ABS(COALESCE(tbInvMaster.AverageCost, 0) - <held value> * 1.0 / <held on hand>)
//       > 0.0000005
void settleMasterAverages(Connection &conn, const QVariantList &items)
{
    if (!locationsKeepAverageCost(conn))
        return;
    forEachPaddedChunk(items.size(), 256, [&](qsizetype from, qsizetype count, qsizetype padded) {
        Params params;
        const QString in =
            bindPaddedChunk(params, QStringLiteral("sm"), items, from, count, padded);
        // The master rows first, in item order: the statements below then start once another
        // workstation's posting of the items has committed, and read what it left (SQLite's
        // transaction holds the write lock).
        if (conn.isPostgres())
            conn.execute(QStringLiteral("SELECT 1 FROM tbInvMaster WHERE ItemID IN (%1) ORDER BY "
                                        "ItemID FOR NO KEY UPDATE")
                             .arg(in),
                         params);
        // The value and on hand held above zero of master row `m`'s item, and whether its
        // average moves: by more than its column's last place holds.
        const auto value = [](const QString &m) {
            return heldValueSql(m + QStringLiteral(".ItemID"));
        };
        const auto onHand = [](const QString &m) {
            return heldOnHandSql(m + QStringLiteral(".ItemID"));
        };
        const auto moves = [&](const QString &m) {
            return QStringLiteral("%1 >= 0 AND %2 > 0 AND ABS(COALESCE(%3.AverageCost, 0) - %1 * "
                                  "1.0 / %2) > 0.0000005")
                .arg(value(m), onHand(m), m);
        };
        keepMasterAverageCost(conn,
                              QStringLiteral("ItemID IN (%1) AND EXISTS (SELECT 1 FROM tbInvMaster "
                                             "m WHERE m.ItemID = tbInvent.ItemID AND %2)")
                                  .arg(in, moves(QStringLiteral("m"))),
                              params);
        const QString master = QStringLiteral("tbInvMaster");
        conn.execute(QStringLiteral("UPDATE tbInvMaster SET RowVersion = RowVersion + 1, "
                                    "AverageCost = %1 * 1.0 / %2 WHERE ItemID IN (%3) AND %4")
                         .arg(value(master), onHand(master), in, moves(master)),
                     params);
    });
}

} // namespace

void settleMasterAverage(Connection &conn, const QString &itemId)
{
    conn.beforeCommit(QStringLiteral("StockLedger.MasterAverage"), itemId, settleMasterAverages);
}

} // namespace StockLedger
