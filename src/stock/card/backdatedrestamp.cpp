#include "stock/card/backdatedrestamp.h"

#include "platform/base/refusal.h"
#include "platform/controls/regional.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QSet>

// The ledger's restamps of documents dated back: what a row dated before others finds on the
// card, the stamps of the rows after it walked again, and what the locations hold today once
// such a document is posted. post() in stockledger.cpp calls them once it has placed the row.
namespace StockLedger
{

namespace
{

QString p(const char *name)
{
    return QString::fromLatin1(name);
}

bool isAdsRow(const QVariant &v)
{
    return v.isValid() && !v.isNull() && v.toInt() != 0;
}

// What goods arriving by a movement brought in all, where its posting folds them into the
// average that values them (the location's where locations keep their own, `atLocation`, else
// the master's): what a receipt's line brought into the average (a correction's, negative, what
// it took back out of it), a converted arrival's or a folded transfer's units at their cost.
// None where the posting folds nothing: a line of the ADS stock, a move inside the hospital
// under one average.
std::optional<double> foldedValue(Code code, const Movement &m, bool atLocation)
{
    if (rule(code).effect != Effect::Adds || isAdsRow(m.isAds) ||
        (code == Code::PU ? m.Quantity == 0
                          : m.Quantity <= 0 || !(atLocation ? m.FoldsAverageCost : m.ConvertedIn)))
        return std::nullopt;
    const auto known = [](const QVariant &v) { return v.isValid() && !v.isNull(); };
    if (known(m.FoldedAmount))
        return m.FoldedAmount.toDouble();
    if (code == Code::PU && known(m.Amount))
        return m.Amount.toDouble();
    if (code == Code::PU && known(m.NetCost))
        return m.Quantity * m.NetCost.toDouble();
    if (known(m.AverageCost))
        return m.Quantity * m.AverageCost.toDouble();
    return std::nullopt;
}

// The item's last card balance at `location` up to the row dated `moment` keyed `id` (with it,
// or only before it), as an SQL expression: one step of the item's index.
QString lastBalanceSql(const QString &location, const QString &moment, const QString &id,
                       bool withIt)
{
    return QStringLiteral("(SELECT hb.Balance FROM tbInvStockCard hb WHERE hb.ItemID = :item AND "
                          "hb.LocationID = %1 AND hb.TransDate <= %2 AND (hb.TransDate < %2 OR "
                          "hb.StockCardID %4 %3) ORDER BY hb.TransDate DESC, hb.StockCardID DESC "
                          "LIMIT 1)")
        .arg(location, moment, id, withIt ? QStringLiteral("<=") : QStringLiteral("<"));
}

// What the item's other locations held just before the row :id at :loc dated :t, as an SQL
// expression: each one's last card balance by then.
QString heldElsewhereSql()
{
    return QStringLiteral("(SELECT COALESCE(SUM(z.Balance), 0) FROM (SELECT %1 AS Balance FROM "
                          "tbInvent hi WHERE hi.ItemID = :item AND hi.LocationID <> :loc) z)")
        .arg(lastBalanceSql(p("hi.LocationID"), p(":t"), p(":id"), false));
}

// Where locations keep their own average, the goods a row folded into its location's, as SQL
// conditions over `d`'s columns, and what they brought: a receipt's (a correction's taken back),
// a transfer in's and a converted arrival's at the cost it came at.
const QString kFoldsHereSql =
    QStringLiteral("COALESCE(d.isAds, 0) = 0 AND ((d.SummaryCode = 'PU' AND d.Quantity <> 0) OR "
                   "(d.SummaryCode = 'RT' AND d.Quantity > 0))");
const QString kBroughtSql = QStringLiteral(
    "COALESCE(d.FoldedAmount, CASE WHEN d.SummaryCode = 'PU' THEN COALESCE(d.Amount, d.Quantity * "
    "d.NetCost) ELSE d.Quantity * d.AverageCost END)");

} // namespace

// The stamp of the item's newest row before the row dated `moment` whose key is `id` (rows of
// one moment in the order they were written; an empty `id`: every row of that moment), at
// `location` or, where that is empty, at any location: one step of an index of the item. At a
// location, a receipt under switch 215 newer than the location's row set what it held: its
// stamp then (one step of the index of such rows).
QString stampBeforeSql(const QString &item, const QString &location, const QString &moment,
                       const QString &id)
{
    const auto before = [&](const char *alias) {
        return QStringLiteral("%1.TransDate <= %2%3")
            .arg(QLatin1String(alias), moment,
                 id.isEmpty() ? QString()
                              : QStringLiteral(" AND (%1.TransDate < %2 OR %1.StockCardID < %3)")
                                    .arg(QLatin1String(alias), moment, id));
    };
    const QString own =
        QStringLiteral("(SELECT sb.BalanceCost FROM tbInvStockCard sb WHERE sb.ItemID = %1%2 AND "
                       "%3 ORDER BY sb.TransDate DESC, sb.StockCardID DESC LIMIT 1)")
            .arg(item,
                 location.isEmpty() ? QString()
                                    : QStringLiteral(" AND sb.LocationID = ") + location,
                 before("sb"));
    if (location.isEmpty())
        return own;
    return QStringLiteral("COALESCE((SELECT sr.BalanceCost FROM tbInvStockCard sr WHERE sr.ItemID "
                          "= %1 AND sr.Revalues = 1 AND %3 AND NOT EXISTS (SELECT 1 FROM "
                          "tbInvStockCard sl WHERE sl.ItemID = %1 AND sl.LocationID = %2 AND %4 "
                          "AND (sl.TransDate > sr.TransDate OR (sl.TransDate = sr.TransDate AND "
                          "sl.StockCardID > sr.StockCardID))) ORDER BY sr.TransDate DESC, "
                          "sr.StockCardID DESC LIMIT 1), %5)")
        .arg(item, location, before("sr"), before("sl"), own);
}

// The statement refoldAfter sends, as SQLite reads it, for one location's rows after the row :id
// dated :t. held(d) is the balance before the row d, d.Balance - d.Quantity (with one average for
// the hospital: r.H, every location's balance carried from row to row); before(d) the stamp of
// the row before d at its location (stampBeforeSql: its own row's, or a newer receipt's under
// switch 215), else what the location holds now; brought(d) what d's goods brought (kBroughtSql;
// after a switch-215 receipt, a transfer in's units at its source's stamp then); fold(h, c, q, v)
// foldAverageSql, foldAverage's rule:
//
//   WITH RECURSIVE r AS (
//       SELECT d.StockCardID AS Id, d.LocationID AS Loc, d.TransDate AS T, CAST(0 AS NUMERIC) AS H,
//              CAST(CASE WHEN d.Revalues = 1 THEN d.BalanceCost
//                        WHEN <d's goods fold> THEN fold(held(d), before(d) * 1.0, d.Quantity,
//                                                        brought(d))
//                        ELSE before(d) END AS NUMERIC) AS Cost
//       FROM tbInvStockCard d
//       WHERE d.StockCardID IN (SELECT (SELECT f.StockCardID FROM tbInvStockCard f
//                                       WHERE f.ItemID = :item AND f.LocationID = hl.LocationID
//                                         AND f.TransDate >= :t
//                                         AND (f.TransDate > :t OR f.StockCardID > :id)
//                                       ORDER BY f.TransDate, f.StockCardID LIMIT 1)
//                               FROM tbInvent hl WHERE hl.ItemID = :item AND hl.LocationID = :loc)
//     UNION ALL
//       SELECT d.StockCardID, d.LocationID, d.TransDate, CAST(0 AS NUMERIC),
//              CAST(CASE WHEN d.Revalues = 1 THEN d.BalanceCost
//                        WHEN <d's goods fold> THEN fold(held(d), r.Cost * 1.0, d.Quantity,
//                                                        brought(d))
//                        ELSE r.Cost END AS NUMERIC)
//       FROM r JOIN tbInvStockCard d ON d.StockCardID =
//           (SELECT f.StockCardID FROM tbInvStockCard f
//            WHERE f.ItemID = :item AND f.LocationID = r.Loc AND f.TransDate >= r.T
//              AND (f.TransDate > r.T OR f.StockCardID > r.Id)
//            ORDER BY f.TransDate, f.StockCardID LIMIT 1))
//   UPDATE tbInvStockCard SET BalanceCost = r.Cost FROM r
//   WHERE tbInvStockCard.StockCardID = r.Id AND tbInvStockCard.BalanceCost IS DISTINCT FROM r.Cost
//
// Every location's walk starts from each location's first row after the moment (no
// `hl.LocationID = :loc`); with one average one walk takes the item's next row anywhere. The
// same text runs on PostgreSQL, where CAST(... AS NUMERIC) computes in exact decimals and the
// recursive query is planned as a work table; on SQLite NUMERIC is a floating-point value, and
// the `* 1.0` keeps a whole-number average from dividing as integers.
// The rows of the item after the row :id dated :t take what their location (with one average,
// the hospital) held a unit at then: the stamp just after that row, carried on, and folded
// again by foldAverage's rule at each row whose goods the posting folded, over what was held
// just before it (its location's balance, or the hospital's: each location's last balance);
// a later receipt under switch 215 keeps its own. One statement that walks the card from row to
// row through the item's indexes, whatever the number of rows and locations.
void refoldAfter(Connection &conn, const Movement &m, qint64 id, Refold scope)
{
    const bool hospital = scope == Refold::Hospital;
    const auto after = [&](const QString &moment, const QString &key, const QString &location) {
        return QStringLiteral(
                   "(SELECT f.StockCardID FROM tbInvStockCard f WHERE f.ItemID = :item%1 "
                   "AND f.TransDate >= %2 AND (f.TransDate > %2 OR f.StockCardID > %3) "
                   "ORDER BY f.TransDate, f.StockCardID LIMIT 1)")
            .arg(location.isEmpty() ? QString() : QStringLiteral(" AND f.LocationID = ") + location,
                 moment, key);
    };
    // The last balance at location `location` up to the row d (with it, or before it).
    const auto balanceAt = [](const QString &location, bool withIt) {
        return lastBalanceSql(location, p("d.TransDate"), p("d.StockCardID"), withIt);
    };
    // With one average a transfer in moves no average; a converted arrival says what it brought.
    const QString folds =
        hospital ? kFoldsHereSql + QStringLiteral(" AND (d.SummaryCode = 'PU' OR d.FoldedAmount "
                                                  "IS NOT NULL)")
                 : kFoldsHereSql;
    const QString held = hospital ? p("(%1 - d.Quantity)") : p("(d.Balance - d.Quantity)");
    // Once a receipt under switch 215 dated before it reset what every location held, goods
    // that came from another location bring what their source held them at then (its stamp),
    // not the cost they were posted at.
    const QString brought =
        hospital ? kBroughtSql
                 : QStringLiteral("CASE WHEN d.SummaryCode = 'RT' AND d.FoldedAmount IS NULL AND "
                                  "d.TargetLocationID IS NOT NULL AND EXISTS (SELECT 1 FROM "
                                  "tbInvStockCard rv WHERE rv.ItemID = :item AND rv.Revalues = 1 "
                                  "AND rv.TransDate <= d.TransDate) THEN d.Quantity * COALESCE(%1, "
                                  "d.AverageCost) ELSE %2 END")
                       .arg(stampBeforeSql(p(":item"), p("d.TargetLocationID"), p("d.TransDate"),
                                           p("d.StockCardID")),
                            kBroughtSql);
    const auto step = [&](const QString &previous, const QString &heldNow) {
        return QStringLiteral("CAST(CASE WHEN d.Revalues = 1 THEN d.BalanceCost WHEN %1 THEN %2 "
                              "ELSE %3 END AS NUMERIC)")
            .arg(folds,
                 foldAverageSql(hospital ? QString(held).arg(heldNow) : held,
                                QStringLiteral("(%1 * 1.0)").arg(previous), p("d.Quantity"),
                                QStringLiteral("(%1)").arg(brought)),
                 previous);
    };
    const QString start =
        QStringLiteral("COALESCE(%1, %2)")
            .arg(stampBeforeSql(p(":item"), hospital ? QString() : p("d.LocationID"),
                                p("d.TransDate"), p("d.StockCardID")),
                 stockCostSql(p("d.LocationID"), p(":item")));
    // With one average, the hospital's on hand after the row: every location's last balance
    // first, then the step each row's location took.
    const QString hospitalThen =
        QStringLiteral("(SELECT COALESCE(SUM(%1), 0) FROM tbInvent hi WHERE hi.ItemID = :item)")
            .arg(balanceAt(p("hi.LocationID"), true));
    const QString hospitalNext = QStringLiteral("r.H + d.Balance - COALESCE(%1, 0)")
                                     .arg(balanceAt(p("d.LocationID"), false));
    const QString first =
        hospital
            ? QStringLiteral("d.StockCardID = %1").arg(after(p(":t"), p(":id"), QString()))
            : QStringLiteral("d.StockCardID IN (SELECT %1 FROM tbInvent hl WHERE hl.ItemID = "
                             ":item%2)")
                  .arg(after(p(":t"), p(":id"), p("hl.LocationID")),
                       scope == Refold::OneLocation ? p(" AND hl.LocationID = :loc") : QString());
    const QString hospitalFirst = hospital ? hospitalThen : p("0");
    conn.execute(
        QStringLiteral(
            "WITH RECURSIVE r AS (SELECT d.StockCardID AS Id, d.LocationID AS Loc, d.TransDate AS "
            "T, CAST(%1 AS NUMERIC) AS H, %2 AS Cost FROM tbInvStockCard d WHERE %3 UNION ALL "
            "SELECT d.StockCardID, d.LocationID, d.TransDate, CAST(%4 AS NUMERIC), %5 FROM r JOIN "
            "tbInvStockCard d ON d.StockCardID = %6) UPDATE tbInvStockCard SET BalanceCost = "
            "r.Cost FROM r WHERE tbInvStockCard.StockCardID = r.Id AND tbInvStockCard.BalanceCost "
            "IS DISTINCT FROM r.Cost")
            .arg(hospitalFirst, step(start, hospitalFirst), first, hospital ? hospitalNext : p("0"),
                 step(p("r.Cost"), hospital ? hospitalNext : p("0")),
                 after(p("r.T"), p("r.Id"), hospital ? QString() : p("r.Loc"))),
        {{p("item"), m.ItemID}, {p("loc"), m.LocationID}, {p("t"), m.TransDate}, {p("id"), id}});
}

namespace
{

// The newest card row of each item and location a posting dated back touched is stamped, once
// every average has moved, with what its location then holds a unit at (with one average for
// the hospital, the item's newest row anywhere, with the master's): the restamps carry averages
// through the rows after the document, while what the location holds today is what the
// documents left it worth. A receipt under switch 215 newer than that row sets what the location
// holds instead, and is left as it is. One statement per item and location.
void stampNewestRows(Connection &conn, const QVariantList &keys)
{
    const bool own = locationsKeepAverageCost(conn);
    QSet<QString> done;
    for (const QVariant &key : keys) {
        if (done.contains(key.toString().toCaseFolded()))
            continue;
        done.insert(key.toString().toCaseFolded());
        const QStringList parts = key.toString().split(QChar(0x1f));
        // No location: every location of the item (a receipt under switch 215 set them all).
        const bool every = own && parts.value(1).isEmpty();
        const QString newest = QStringLiteral("(SELECT n.StockCardID FROM tbInvStockCard n WHERE "
                                              "n.ItemID = :item%1 ORDER BY n.TransDate DESC, "
                                              "n.StockCardID DESC LIMIT 1)");
        conn.execute(
            QStringLiteral(
                "UPDATE tbInvStockCard SET BalanceCost = %1 WHERE StockCardID IN (%2) AND "
                "BalanceCost IS DISTINCT FROM %1 AND NOT EXISTS (SELECT 1 FROM tbInvStockCard r "
                "WHERE r.ItemID = :item AND r.Revalues = 1 AND (r.TransDate > "
                "tbInvStockCard.TransDate OR (r.TransDate = tbInvStockCard.TransDate AND "
                "r.StockCardID > tbInvStockCard.StockCardID)))")
                .arg(stockCostSql(every ? p("tbInvStockCard.LocationID") : p(":loc"), p(":item")),
                     every ? QStringLiteral("SELECT %1 FROM tbInvent hl WHERE hl.ItemID = :item")
                                 .arg(QString(newest).arg(p(" AND n.LocationID = hl.LocationID")))
                           : QString(newest).arg(own ? p(" AND n.LocationID = :loc") : QString())),
            {{p("item"), parts.value(0)}, {p("loc"), parts.value(1)}});
        // A location whose rows all came before the item's newest such receipt (or that holds
        // stock from before its card began) holds the item at what that receipt's row says: it
        // is that location's newest row too, and takes what the location holds now (every
        // location the receipt set holds the same).
        if (every)
            conn.execute(
                QStringLiteral(
                    "UPDATE tbInvStockCard SET BalanceCost = (SELECT %1 FROM tbInvent hl WHERE "
                    "%2 ORDER BY hl.LocationID LIMIT 1) WHERE StockCardID = (SELECT "
                    "n.StockCardID FROM tbInvStockCard n WHERE n.ItemID = :item AND n.Revalues = 1 "
                    "ORDER BY n.TransDate DESC, n.StockCardID DESC LIMIT 1) AND EXISTS (SELECT 1 "
                    "FROM tbInvent hl WHERE %2) AND BalanceCost IS DISTINCT FROM (SELECT %1 FROM "
                    "tbInvent hl WHERE %2 ORDER BY hl.LocationID LIMIT 1)")
                    .arg(stockCostSql(p("hl.LocationID"), p(":item")),
                         p("hl.ItemID = :item AND hl.LocationID <> tbInvStockCard.LocationID AND "
                           "(COALESCE(hl.OnHand, 0) <> 0 OR EXISTS (SELECT 1 FROM tbInvStockCard "
                           "o WHERE o.ItemID = :item AND o.LocationID = hl.LocationID)) AND NOT "
                           "EXISTS (SELECT 1 FROM "
                           "tbInvStockCard l WHERE l.ItemID = :item AND l.LocationID = "
                           "hl.LocationID AND (l.TransDate > tbInvStockCard.TransDate OR "
                           "(l.TransDate = tbInvStockCard.TransDate AND l.StockCardID > "
                           "tbInvStockCard.StockCardID)))")),
                {{p("item"), parts.value(0)}});
    }
}

} // namespace

// Asks for stampNewestRows at the commit, after the averages and the master's settle there; a
// receipt under switch 215 for every location of the item.
void stampNewestRow(Connection &conn, const Movement &m)
{
    conn.beforeCommit(QStringLiteral("StockLedger.NewestStamp"),
                      m.ItemID + QChar(0x1f) +
                          (m.RevaluesAllLocations && m.Quantity > 0 ? QString() : m.LocationID),
                      [](Connection &c, const QVariantList &keys) {
                          for (const QVariant &key : keys)
                              c.beforeCommit(QStringLiteral("StockLedger.NewestStampLast"), key,
                                             stampNewestRows);
                      });
}

namespace
{

// What each location of the items holds a unit at, once a receipt under switch 215 dated before
// a count the card holds has folded: the stamp its card gives today (its newest row's, or the
// item's newest such receipt's where that is newer); the master's then settles from them. One
// statement per item.
void holdStampedAverages(Connection &conn, const QVariantList &items)
{
    QSet<QString> done;
    for (const QVariant &item : items) {
        if (done.contains(item.toString().toCaseFolded()))
            continue;
        done.insert(item.toString().toCaseFolded());
        const QString newest = stampBeforeSql(
            p(":item"), p("tbInvent.LocationID"),
            p("(SELECT MAX(x.TransDate) FROM tbInvStockCard x WHERE x.ItemID = :item)"), QString());
        conn.execute(QStringLiteral("UPDATE tbInvent SET RowVersion = RowVersion + 1, AverageCost "
                                    "= %1 WHERE ItemID = :item AND %1 IS NOT NULL AND AverageCost "
                                    "IS DISTINCT FROM %1")
                         .arg(newest),
                     {{p("item"), item}});
        settleMasterAverage(conn, item.toString());
    }
}

} // namespace

void holdAcrossHospital(Connection &conn, const Movement &m)
{
    conn.beforeCommit(QStringLiteral("StockLedger.HoldAcrossHospital"), m.ItemID,
                      holdStampedAverages);
}

// A receipt under switch 215 dated before other rows of the item: its goods fold over the
// hospital's stock as it stood then (each location's balance at what it held a unit at, as the
// posting folds the master's over it), every location holds the item at that from its date
// on, and the rows after it fold again over it. Today every location takes the master's, as
// the switch asks of the posting.
void foldOverHospital(Connection &conn, const Movement &m, const Written &row, double balance)
{
    const std::optional<double> value = foldedValue(Code::PU, m, false);
    if (!value)
        return;
    const Params values{{p("item"), m.ItemID}, {p("loc"), m.LocationID},
                        {p("t"), m.TransDate}, {p("id"), row.stockCardId},
                        {p("bal"), balance},   {p("q"), m.Quantity},
                        {p("v"), *value}};
    const QString here = stampBeforeSql(p(":item"), p(":loc"), p(":t"), p(":id"));
    // The other locations' balances just before it, and their value at what each held a unit at.
    const QString others =
        QStringLiteral("(SELECT COALESCE(SUM(z.B), 0) AS H, COALESCE(SUM(z.B * COALESCE(z.S, 0)), "
                       "0) AS V FROM (SELECT %1 AS B, %2 AS S FROM tbInvent hi WHERE hi.ItemID = "
                       ":item AND hi.LocationID <> :loc) z) o")
            .arg(lastBalanceSql(p("hi.LocationID"), p(":t"), p(":id"), false),
                 stampBeforeSql(p(":item"), p("hi.LocationID"), p(":t"), p(":id")));
    const QString held = p("(CAST(:bal AS NUMERIC) - CAST(:q AS NUMERIC))");
    conn.execute(
        QStringLiteral("UPDATE tbInvStockCard SET Balance = :bal, BalanceCost = (SELECT %1 FROM "
                       "(SELECT %2 + o.H AS H, %2 * COALESCE(%3, 0) + o.V AS V, COALESCE(%3, %4) "
                       "AS C FROM %5) x) WHERE StockCardID = :id")
            .arg(foldAverageSql(p("x.H"),
                                p("(CASE WHEN x.H > 0 AND x.V > 0 THEN x.V * 1.0 / x.H ELSE x.C "
                                  "END)"),
                                p("CAST(:q AS NUMERIC)"), p("CAST(:v AS NUMERIC)")),
                 held, here, stockCostSql(p(":loc"), p(":item")), others),
        values);
    // A walk reads the stamps as they stood before it: a transfer between two locations after
    // the receipt takes its source's new stamp on a second walk.
    refoldAfter(conn, m, row.stockCardId, Refold::EveryLocation);
    refoldAfter(conn, m, row.stockCardId, Refold::EveryLocation);
}

namespace
{

// The newest receipt under switch 215 of the item :item, as "its key, moment and stamp".
const QString kNewestRevaluation =
    QStringLiteral("SELECT StockCardID, TransDate, BalanceCost, RefNum FROM tbInvStockCard WHERE "
                   "ItemID = :item AND Revalues = 1 ORDER BY TransDate DESC, StockCardID DESC "
                   "LIMIT 1");

// spreadOverLaterReceipt's work at the commit, once the receipt's own fold is stored, for each
// item and location: the goods (q units) are in the units H held just after the item's newest
// receipt under switch 215, whose stamp s then becomes (H s + d) / (H + q), d being what the
// receipt's posting moved its location's value by (what the goods brought, and the units owed
// there today that they settled); each location's value moves by (its units then) x the new
// stamp - (its units then, less the goods) x s, the goods' own location's less that d: nothing
// moves in all, and the books keep what the posting moved them by.
void spreadValues(Connection &conn, const QVariantList &keys)
{
    struct Goods {
        QString item, location;
        double quantity = 0;
        // What the location held a unit at before the receipt; the later receipt's key and
        // stamp then (the commit's restamps may have stamped its row with what its own
        // location holds since).
        double held = 0;
        qint64 id = 0;
        double stamp = 0;
    };
    QList<Goods> all;
    for (const QVariant &key : keys) {
        const QStringList parts = key.toString().split(QChar(0x1f));
        auto it = std::find_if(all.begin(), all.end(), [&](const Goods &g) {
            return g.item == parts.value(0) && g.location == parts.value(1);
        });
        if (it == all.end())
            it = all.insert(all.end(),
                            Goods{parts.value(0), parts.value(1), 0, parts.value(3).toDouble(),
                                  parts.value(4).toLongLong(), parts.value(5).toDouble()});
        it->quantity += parts.value(2).toDouble();
    }
    for (const Goods &g : all) {
        const Params item{{p("item"), g.item}};
        const Recordset newest = conn.query(kNewestRevaluation, item);
        if (newest.isEOF() || newest.integer(p("StockCardID")) != g.id)
            continue;
        const qint64 id = g.id;
        const double stamp = g.stamp;
        // Each location's units just after that receipt (a location with no card holds its
        // stock from before the card began), its on hand and what it holds a unit at now.
        const Recordset at = conn.query(
            QStringLiteral("SELECT hl.LocationID, COALESCE(%1, CASE WHEN NOT EXISTS (SELECT 1 "
                           "FROM tbInvStockCard o WHERE o.ItemID = :item AND o.LocationID = "
                           "hl.LocationID) THEN hl.OnHand END, 0) AS B, COALESCE(hl.OnHand, 0) AS "
                           "H, %2 AS A, CASE WHEN EXISTS (SELECT 1 FROM tbInvStockCard f WHERE "
                           "f.ItemID = :item AND f.LocationID = hl.LocationID AND f.TransDate >= "
                           ":t AND (f.TransDate > :t OR f.StockCardID > :id)) THEN 1 ELSE 0 END "
                           "AS L FROM tbInvent hl WHERE hl.ItemID = :item")
                .arg(lastBalanceSql(p("hl.LocationID"), p(":t"), p(":id"), true),
                     stockCostSql(p("hl.LocationID"), p(":item"))),
            {{p("item"), g.item}, {p("t"), newest.value(p("TransDate"))}, {p("id"), id}});
        double before = 0, moved = 0;
        bool here = false, sound = true;
        for (const QVariantList &r : at.rows()) {
            const bool goods = r.at(0).toString().compare(g.location, Qt::CaseInsensitive) == 0;
            const double onHand = r.at(2).toDouble();
            // Units owed just after that receipt, the goods in, priced nothing.
            if (r.at(1).toDouble() < 0)
                sound = false;
            if (goods) {
                here = true;
                moved = onHand * r.at(3).toDouble() - (onHand - g.quantity) * g.held;
            }
            before += r.at(1).toDouble() - (goods ? g.quantity : 0);
        }
        if (!here || !sound || before + g.quantity <= 0)
            continue;
        const double spread = (before * stamp + moved) / (before + g.quantity);
        QList<std::pair<QString, double>> averages;
        for (const QVariantList &r : at.rows()) {
            const bool goods = r.at(0).toString().compare(g.location, Qt::CaseInsensitive) == 0;
            const double units = r.at(1).toDouble(), onHand = r.at(2).toDouble();
            const double share =
                units * spread - (units - (goods ? g.quantity : 0)) * stamp - (goods ? moved : 0);
            // A location that holds nothing now and has no row after that receipt holds
            // nothing at its stamp.
            if (onHand == 0 && std::abs(share) < 5e-7 && r.at(4).toInt() == 0) {
                averages.append({r.at(0).toString(), spread});
                continue;
            }
            if (std::abs(share) < 5e-7)
                continue;
            const double worth = onHand * r.at(3).toDouble() + share;
            if (onHand == 0 || worth / onHand < -5e-7) {
                sound = false;
                break;
            }
            averages.append({r.at(0).toString(), std::max(worth / onHand, 0.0)});
        }
        if (!sound)
            continue;
        conn.execute(QStringLiteral("UPDATE tbInvStockCard SET BalanceCost = :s WHERE StockCardID "
                                    "= :id"),
                     {{p("s"), spread}, {p("id"), id}});
        for (const auto &[location, average] : averages)
            conn.execute(QStringLiteral("UPDATE tbInvent SET RowVersion = RowVersion + 1, "
                                        "AverageCost = :a WHERE ItemID = :item AND LocationID = "
                                        ":loc"),
                         {{p("a"), average}, {p("item"), g.item}, {p("loc"), location}});
        Movement receipt;
        receipt.ItemID = g.item;
        receipt.LocationID = g.location;
        receipt.TransDate = dbvalue::toDateTime(newest.value(p("TransDate")));
        refoldAfter(conn, receipt, id, Refold::EveryLocation);
        settleMasterAverage(conn, g.item);
        stampNewestRows(conn, {QVariant(g.item + QChar(0x1f))});
    }
}

} // namespace

namespace
{

// heldAsLaterReceiptSays's check at the commit, once every restamp and spread is done: every
// location that reads what it holds from the item's newest receipt under switch 215 holds it at
// that, where a movement was dated before the receipt.
void checkHeldAsLaterReceiptSays(Connection &conn, const QVariantList &keys)
{
    if (!locationsKeepAverageCost(conn))
        return;
    // Each item once, from the earliest moment a movement of it was dated.
    QList<std::pair<QString, QDateTime>> earliest;
    for (const QVariant &key : keys) {
        const QVariantList parts = key.toList();
        const QString item = parts.at(0).toString();
        const QDateTime t = parts.at(1).toDateTime();
        auto it = std::find_if(earliest.begin(), earliest.end(), [&](const auto &e) {
            return e.first.compare(item, Qt::CaseInsensitive) == 0;
        });
        if (it == earliest.end())
            earliest.append({item, t});
        else if (t < it->second)
            it->second = t;
    }
    for (const auto &[item, t] : earliest) {
        const Recordset at = conn.query(
            QStringLiteral("SELECT r.RefNum, r.TransDate, hl.LocationID FROM (%1) r JOIN tbInvent "
                           "hl ON hl.ItemID = :item WHERE r.TransDate > :t AND "
                           "COALESCE(hl.OnHand, 0) <> 0 AND ABS(%2 - r.BalanceCost) > 0.0000005 "
                           "* CASE WHEN ABS(r.BalanceCost) > 1 THEN ABS(r.BalanceCost) ELSE 1 END "
                           "AND NOT EXISTS (SELECT 1 FROM tbInvStockCard l WHERE l.ItemID = :item "
                           "AND l.LocationID = hl.LocationID AND (l.TransDate > r.TransDate OR "
                           "(l.TransDate = r.TransDate AND l.StockCardID > r.StockCardID))) ORDER "
                           "BY hl.LocationID LIMIT 1")
                .arg(kNewestRevaluation, stockCostSql(p("hl.LocationID"), p(":item"))),
            {{p("item"), item}, {p("t"), t}});
        if (at.isEOF())
            continue;
        const QString location = at.text(p("LocationID")).trimmed();
        const QString day = Regional::shortDate(at.dateTime(p("TransDate")).date());
        throw Refusal(QStringLiteral("Item %1 cannot be posted dated before the receipt %2 of %3: "
                                     "that receipt set every location's average of the item "
                                     "under switch 215, and location %4 would no longer hold the "
                                     "item at it. Date the document %3 or later.")
                          .arg(item, at.text(p("RefNum")).trimmed(), day, location));
    }
}

} // namespace

void heldAsLaterReceiptSays(Connection &conn, const Movement &m, const Written &row)
{
    if (!row.laterAnywhere || row.stockCardId == 0)
        return;
    conn.beforeCommitLast(QStringLiteral("StockLedger.HeldAsLaterReceiptSays"),
                          QVariant(QVariantList{m.ItemID, m.TransDate}),
                          checkHeldAsLaterReceiptSays);
}

void spreadOverLaterReceipt(Connection &conn, Code code, const Movement &m, const Written &row,
                            double balance, std::optional<double> heldBefore)
{
    if (m.Quantity <= 0 || m.RevaluesAllLocations || !locationsKeepAverageCost(conn))
        return;
    const Recordset newest = conn.query(kNewestRevaluation, {{p("item"), m.ItemID}});
    if (newest.isEOF() || newest.isNull(p("BalanceCost")))
        return;
    const QDateTime t = dbvalue::toDateTime(newest.value(p("TransDate")));
    if (t < m.TransDate || (t == m.TransDate && newest.integer(p("StockCardID")) < row.stockCardId))
        return;
    // Its row says what the location held a unit at once they folded in on their date.
    if (row.dated == Dated::Present) {
        Written past = row;
        past.dated = Dated::PastAtLocation;
        stampPastRow(conn, code, m, past, balance);
    }
    // After the receipt's own fold is stored (the posting stores it last, so the location
    // still holds what it held before it), and the other restamps of the commit.
    const double held =
        heldBefore ? *heldBefore
                   : conn.scalar(QStringLiteral("SELECT ") + stockCostSql(p(":loc"), p(":item")),
                                 {{p("loc"), m.LocationID}, {p("item"), m.ItemID}}, 0.0)
                         .toDouble();
    conn.beforeCommit(QStringLiteral("StockLedger.SpreadOverLaterReceipt"),
                      QStringList{m.ItemID, m.LocationID, QString::number(m.Quantity, 'g', 17),
                                  QString::number(held, 'g', 17),
                                  QString::number(newest.integer(p("StockCardID"))),
                                  QString::number(newest.number(p("BalanceCost")), 'g', 17)}
                          .join(QChar(0x1f)),
                      [](Connection &c, const QVariantList &keys) {
                          c.beforeCommit(QStringLiteral("StockLedger.SpreadOverLaterReceiptLast"),
                                         QVariant(keys),
                                         [](Connection &cc, const QVariantList &all) {
                                             QVariantList flat;
                                             for (const QVariant &k : all)
                                                 flat += k.toList();
                                             spreadValues(cc, flat);
                                         });
                      });
}

// Where locations keep their own average, goods that left a location on a date before other rows
// of its card left at what it held them at then (a move to another location or into another
// item) and took out that value, not today's: its average moves so that its stock today is worth
// what it was less that. The rows after it fold again over the balances it left.
// Stock owed below zero is worth its on hand at the average too (a negative value), so the
// same holds there: only on hand 0, which holds no value, keeps its average. Where that would
// leave nothing or a value of the other sign than the units, the goods left at today's average
// instead (leavingCostSql), which moves none; an average of 0 is a figure.
namespace
{

// What a unit of the stock that stays, `onHand` units, is worth once :q units held at `held`
// left at :c.
QString staysWorth(const QString &onHand, const QString &held)
{
    return QStringLiteral("((%1 + CAST(:q AS NUMERIC)) * %2 - CAST(:q AS NUMERIC) * CAST(:c AS "
                          "NUMERIC)) * 1.0 / %1")
        .arg(onHand, held);
}

} // namespace

void leftBefore(Connection &conn, const Movement &m, qint64 id, double onHand)
{
    if (m.AverageCost.isNull())
        return;
    if (!locationsKeepAverageCost(conn)) {
        // With one average, goods that left the item (not a move inside the hospital) took
        // their date's value out of the hospital's stock of it: the master moves to hold it.
        const QString hospital = hospitalOnHandSql(p(":item"));
        const QString left = staysWorth(hospital, p("AverageCost"));
        conn.execute(QStringLiteral("UPDATE tbInvMaster SET RowVersion = RowVersion + 1, "
                                    "AverageCost = CASE WHEN %1 < 0 THEN 0 ELSE %1 END WHERE "
                                    "ItemID = :item AND AverageCost IS NOT NULL AND %2 <> 0 AND "
                                    "ABS(AverageCost - CAST(:c AS NUMERIC)) > 0.0000005 AND %1 > "
                                    "-0.0000005")
                         .arg(left, hospital),
                     {{p("item"), m.ItemID},
                      {p("q"), m.Quantity},
                      {p("c"), m.AverageCost.toDouble()}});
        refoldAfter(conn, m, id, Refold::Hospital);
        return;
    }
    if (onHand == 0)
        return;
    const QString held = p("COALESCE(AverageCost, (SELECT x.AverageCost FROM tbInvMaster x WHERE "
                           "x.ItemID = tbInvent.ItemID))");
    const QString left = staysWorth(p("OnHand"), held);
    conn.execute(QStringLiteral("UPDATE tbInvent SET RowVersion = RowVersion + 1, AverageCost = "
                                "CASE WHEN %2 < 0 THEN 0 ELSE %2 END WHERE LocationID = :loc AND "
                                "ItemID = :item AND %1 IS NOT NULL AND OnHand <> 0 AND ABS(%1 - "
                                "CAST(:c AS NUMERIC)) > 0.0000005 AND %2 > -0.0000005")
                     .arg(held, left),
                 {{p("loc"), m.LocationID},
                  {p("item"), m.ItemID},
                  {p("q"), m.Quantity},
                  {p("c"), m.AverageCost.toDouble()}});
    refoldAfter(conn, m, id, Refold::OneLocation);
}

// A count dated before other rows changed the stock at what the location held a unit at on its
// date (its row's stamp; before a later receipt under switch 215, that receipt's), not at
// today's average: what on hand gained or lost by it, `change`, is valued so (the location's
// average, or with one average the master's, moves to hold it), and the rows after it fold
// again over the balances it set.
void countedBefore(Connection &conn, const Movement &m, const Written &row, double change)
{
    const bool atLocation = row.dated == Dated::PastAtLocation;
    if (change != 0) {
        const Params values{{p("item"), m.ItemID},
                            {p("loc"), m.LocationID},
                            {p("id"), row.stockCardId},
                            {p("d"), change}};
        // At its location, where a receipt under switch 215 dated after it folded every
        // location's stock into one average, what was held on its date no longer counts: its
        // difference is taken at that receipt's stamp, as goods moved then are.
        const QString then =
            atLocation
                ? p("COALESCE((SELECT rv.BalanceCost FROM tbInvStockCard c JOIN tbInvStockCard "
                    "rv ON rv.ItemID = c.ItemID AND rv.Revalues = 1 AND rv.TransDate > "
                    "c.TransDate WHERE c.StockCardID = :id ORDER BY rv.TransDate DESC, "
                    "rv.StockCardID DESC LIMIT 1), (SELECT c.BalanceCost FROM tbInvStockCard c "
                    "WHERE c.StockCardID = :id))")
                : p("(SELECT c.BalanceCost FROM tbInvStockCard c WHERE c.StockCardID = :id)");
        // What is held now, less the change at today's average, plus it at the count's.
        const auto valued = [&](const QString &held) {
            return QStringLiteral("((%1 - CAST(:d AS NUMERIC)) * AverageCost + CAST(:d AS NUMERIC) "
                                  "* %2) * 1.0 / %1")
                .arg(held, then);
        };
        const QString guard = QStringLiteral(" AND AverageCost IS NOT NULL AND %1 <> 0 AND %2 IS "
                                             "NOT NULL AND ABS(AverageCost - %2) > 0.0000005 AND "
                                             "%3 > -0.0000005");
        // Where the difference at its date's cost would leave no units to carry what it moves,
        // or a value of the other sign than the units, it is taken at what is held today, which
        // moves no average: the count's row says so by its cost.
        const auto today = [&](const QString &table, const QString &key, const QString &held) {
            conn.execute(
                QStringLiteral("UPDATE tbInvStockCard SET AverageCost = (SELECT i.AverageCost FROM "
                               "%1 i WHERE %2) WHERE StockCardID = :id AND EXISTS (SELECT 1 FROM "
                               "%1 i WHERE %2 AND i.AverageCost IS NOT NULL AND %3 IS NOT NULL AND "
                               "ABS(i.AverageCost - %3) > 0.0000005 AND CASE WHEN %4 = 0 THEN 1 "
                               "WHEN %5 <= -0.0000005 THEN 1 ELSE 0 END = 1)")
                    .arg(table, key, then, held, valued(held)),
                values);
        };
        if (atLocation) {
            // Its row's cost says what its difference was taken at.
            conn.execute(QStringLiteral("UPDATE tbInvStockCard SET AverageCost = %1 WHERE "
                                        "StockCardID = :id AND AverageCost IS DISTINCT FROM %1")
                             .arg(then),
                         values);
            today(p("tbInvent"), p("i.LocationID = :loc AND i.ItemID = :item"), p("i.OnHand"));
            conn.execute(QStringLiteral("UPDATE tbInvent SET RowVersion = RowVersion + 1, "
                                        "AverageCost = CASE WHEN %1 < 0 THEN 0 ELSE %1 END WHERE "
                                        "LocationID = :loc AND ItemID = :item")
                                 .arg(valued(p("OnHand"))) +
                             guard.arg(p("OnHand"), then, valued(p("OnHand"))),
                         values);
        } else {
            const QString hospital = hospitalOnHandSql(p(":item"));
            if (!locationsKeepAverageCost(conn))
                today(p("tbInvMaster"), p("i.ItemID = :item"), hospital);
            conn.execute(QStringLiteral("UPDATE tbInvMaster SET RowVersion = RowVersion + 1, "
                                        "AverageCost = CASE WHEN %1 < 0 THEN 0 ELSE %1 END WHERE "
                                        "ItemID = :item AND NOT %2")
                                 .arg(valued(hospital), kOwnAveragesSql) +
                             guard.arg(hospital, then, valued(hospital)),
                         values);
        }
    }
    refoldAfter(conn, m, row.stockCardId, atLocation ? Refold::OneLocation : Refold::Hospital);
    stampNewestRow(conn, m);
}

// A receipt dated before a count the card holds folded at its date and the rows after it took
// the new stamp, the count's included: the count kept on hand, valued at what was held on its
// own date. What its location holds a unit at today is what its newest row says then (under
// switch 215 every location's; with one average the master's, the item's newest row anywhere),
// and goods a correction took back left at what the fold at their date gave a unit of them.
void holdWhatWasFolded(Connection &conn, const Movement &m, const Written &row, bool everyLocation)
{
    const Params values{{p("item"), m.ItemID}, {p("loc"), m.LocationID}};
    const QString last =
        p("(SELECT MAX(x.TransDate) FROM tbInvStockCard x WHERE x.ItemID = :item)");
    if (everyLocation) {
        // holdAcrossHospital does it, once the receipt's revaluation is stored.
    } else if (row.dated == Dated::PastAnywhere) {
        conn.execute(QStringLiteral("UPDATE tbInvMaster SET RowVersion = RowVersion + 1, "
                                    "AverageCost = %1 WHERE ItemID = :item AND %1 IS NOT NULL AND "
                                    "AverageCost IS DISTINCT FROM %1")
                         .arg(stampBeforeSql(p(":item"), QString(), last, QString())),
                     values);
    } else {
        const QString newest = stampBeforeSql(p(":item"), p("tbInvent.LocationID"), last, QString());
        conn.execute(QStringLiteral("UPDATE tbInvent SET RowVersion = RowVersion + 1, AverageCost "
                                    "= %1 WHERE ItemID = :item AND LocationID = :loc AND %1 IS NOT "
                                    "NULL AND AverageCost IS DISTINCT FROM %1")
                         .arg(newest),
                     values);
        settleMasterAverage(conn, m.ItemID);
    }
    if (m.Quantity < 0) {
        // foldLeavingCost at the row's date: the goods' own unit cost where the fold unfolded
        // them, else the stamp before, which the row kept.
        const QString before = stampBeforeSql(
            p(":item"), row.dated == Dated::PastAtLocation ? p(":loc") : QString(),
            p("c.TransDate"), p("c.StockCardID"));
        conn.execute(QStringLiteral("UPDATE tbInvStockCard SET AverageCost = (SELECT CASE WHEN "
                                    "ABS(c.BalanceCost - COALESCE(%1, c.BalanceCost)) < "
                                    "0.0000005 THEN c.BalanceCost ELSE COALESCE(c.FoldedAmount, "
                                    "c.Amount) * 1.0 / c.Quantity END FROM tbInvStockCard c WHERE "
                                    "c.StockCardID = :id) WHERE StockCardID = :id")
                         .arg(before),
                     {{p("item"), m.ItemID}, {p("loc"), m.LocationID}, {p("id"), row.stockCardId}});
    }
}

// Writes the balance of a movement's row dated before others and stamps it with what its
// location held a unit at then: the stamp of the row before it (at the location where locations
// keep their own average, anywhere with one for the hospital). Goods its posting folded into that
// average fold into it at its date instead, by foldAverage's rule: over what was held just before
// them (the location's balance, or the hospital's: each location's last balance by then), at the
// stamp before, with what they brought (a move inside the hospital at what its source held a
// unit at then). True when it folded goods: the rows after it then take its stamp
// (refoldAfter, once their balances hold them). Goods the location's last count holds already
// (`counted`) folded into nothing, and take the stamp before. A few statements of the item's
// indexes, whatever the card's length before.
bool stampPastRow(Connection &conn, Code code, const Movement &m, const Written &row,
                  double balance, bool counted)
{
    const bool atLocation = row.dated == Dated::PastAtLocation;
    const QString location = atLocation ? p(":loc") : QString();
    const QString before = stampBeforeSql(p(":item"), location, p(":t"), p(":id"));
    Params values{{p("item"), m.ItemID},
                  {p("loc"), m.LocationID},
                  {p("t"), m.TransDate},
                  {p("id"), row.stockCardId},
                  {p("bal"), balance}};
    QString cost =
        QStringLiteral("COALESCE(%1, %2)").arg(before, stockCostSql(p(":loc"), p(":item")));
    const std::optional<double> value = counted ? std::nullopt : foldedValue(code, m, atLocation);
    if (value) {
        values.insert(p("q"), m.Quantity);
        values.insert(p("v"), *value);
        QString held = p("CAST(:bal AS NUMERIC) - CAST(:q AS NUMERIC)");
        if (!atLocation)
            held += QStringLiteral(" + %1").arg(heldElsewhereSql());
        // A move inside the hospital brings what its departure took out: one document, one cost.
        const QString brought = p("CAST(:v AS NUMERIC)");
        cost = QStringLiteral("(SELECT %1 FROM (SELECT %2 AS H, %3 AS C, %4 AS V) x)")
                   .arg(foldAverageSql(p("x.H"), p("x.C"), p("CAST(:q AS NUMERIC)"), p("x.V")),
                        held, cost, brought);
    }
    conn.execute(QStringLiteral("UPDATE tbInvStockCard SET Balance = :bal, BalanceCost = %1 WHERE "
                                "StockCardID = :id")
                     .arg(cost),
                 values);
    return value.has_value();
}

// An arrival's row that the location's last count holds brought nothing into the average: it
// says so by bringing its units at what the location held one at on its date (its stamp), so
// that a fold over it and a period's value both come out as if it had not moved; goods taken
// back out of a receipt left at that figure too. A row that nothing follows holds what the
// location holds now, which the posting leaves as it is.
void foldedNothing(Connection &conn, Code code, const Movement &m, const Written &row)
{
    if (row.stockCardId == 0 || isAdsRow(m.isAds) || m.Quantity == 0 ||
        !(code == Code::PU || (code == Code::RT && m.ConvertedIn)))
        return;
    const QString held = stockCostSql(p(":loc"), p(":item"));
    const QString stamp =
        row.dated == Dated::Present ? held : QStringLiteral("COALESCE(BalanceCost, %1)").arg(held);
    QString set = QStringLiteral("BalanceCost = %1, FoldedAmount = Quantity * %1").arg(stamp);
    if (m.Quantity < 0)
        set += QStringLiteral(", AverageCost = %1").arg(stamp);
    // Nor did it set what any other location holds the item at under switch 215.
    if (m.RevaluesAllLocations)
        set += QStringLiteral(", Revalues = NULL");
    conn.execute(QStringLiteral("UPDATE tbInvStockCard SET %1 WHERE StockCardID = :id").arg(set),
                 {{p("id"), row.stockCardId}, {p("loc"), m.LocationID}, {p("item"), m.ItemID}});
}

} // namespace StockLedger
