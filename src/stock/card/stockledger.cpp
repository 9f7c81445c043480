#include "stock/card/stockledger.h"

#include "stock/card/backdatedrestamp.h"

#include "core/hospital.h"
#include "core/itemlocks.h"
#include "core/localsettings.h"
#include "core/sellingprice.h"
#include "core/valuesettings.h"
#include "platform/base/apperror.h"
#include "platform/db/connection.h"
#include "platform/db/transactionwatch.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace StockLedger
{

namespace
{

// Adds and subtracts per code, and whether the code's row counts in quantity sums. A credit
// memo ("CM") and a withdrawal correction ("WR") move on hand like any other movement but count
// 0 in the report sums, which read their quantities elsewhere.
const QList<Rule> kRules{
    //  code      letters movement                            sum  effect on on hand  here
    {Code::PU, "PU", "Purchase from a supplier", +1, Effect::Adds, true},
    {Code::RT, "RT", "Stock transfer in", +1, Effect::Adds, true},
    {Code::PC, "PC", "Credit memo of a pharmacy sale", +1, Effect::Adds, false},
    {Code::CC, "CC", "Credit memo of a central-supply sale", +1, Effect::Adds, false},
    {Code::WD, "WD", "Stock transfer out", -1, Effect::Subtracts, true},
    {Code::RS, "RS", "Return to supplier", -1, Effect::Subtracts, true},
    {Code::PH, "PH", "Pharmacy sale", -1, Effect::Subtracts, false},
    {Code::CS, "CS", "Central-supply sale", -1, Effect::Subtracts, false},
    {Code::AD, "AD", "Adjustment to a physical count", 0, Effect::SetsCount, true},
    {Code::CM, "CM", "Adjustment by a credit memo", 0, Effect::Adds, true},
    {Code::WR, "WR", "Withdrawal correction", 0, Effect::Adds, true},
};

QString p(const char *name)
{
    return QString::fromLatin1(name);
}

// How much a row moves on hand when it is applied; a row of the ADS stock moves nothing.
double delta(const Rule &r, double quantity, bool ads)
{
    if (ads)
        return 0;
    switch (r.effect) {
    case Effect::Adds:
        return quantity;
    case Effect::Subtracts:
        return -quantity;
    case Effect::SetsCount:
        break;
    }
    return 0;
}

// On hand after a count: whole pieces, halves away from zero.
double countedOnHand(double counted)
{
    return std::round(counted);
}

// The running balance a row leaves: a count's on hand, else its balance.
double balanceLeft(const QString &code, double quantity, double balance)
{
    const std::optional<Rule> r = ruleFor(code);
    return r && r->effect == Effect::SetsCount ? countedOnHand(quantity) : balance;
}

QVariant orNull(const QVariant &v)
{
    return v.isValid() ? v : QVariant();
}

QVariant expiry(const QDate &d)
{
    return d.isValid() && d != QDate(1900, 1, 1) ? QVariant(d) : QVariant();
}

bool isAdsRow(const QVariant &v)
{
    return v.isValid() && !v.isNull() && v.toInt() != 0;
}

// What a row moved on hand (ADS rows moved nothing), as an SQL expression over `alias`'s
// columns.
QString effectSql(const QString &alias = QString())
{
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QString adds, subtracts;
    for (const Rule &r : kRules) {
        QString &list = r.effect == Effect::Adds ? adds : subtracts;
        if (r.effect == Effect::SetsCount)
            continue;
        if (!list.isEmpty())
            list += QLatin1Char(',');
        list += QStringLiteral("'%1'").arg(QLatin1String(r.summaryCode));
    }
    return QStringLiteral("CASE WHEN %1isAds = 1 THEN 0 WHEN %1SummaryCode IN (%2) THEN "
                          "%1Quantity WHEN %1SummaryCode IN (%3) THEN -%1Quantity ELSE 0 END")
        .arg(a, adds, subtracts);
}

// The sum of what the rows after `moment` moved on hand, through the item, location and date
// index.
QString effectSumSql()
{
    return QStringLiteral("SELECT SUM(") + effectSql() +
           QStringLiteral(") FROM tbInvStockCard WHERE ItemID = :item AND LocationID = :loc "
                          "AND TransDate > :t");
}

AppError noRecord(const QString &itemId, const QString &locationId)
{
    return AppError(
        AppError::ErrorBase, QStringLiteral("StockLedger"),
        QStringLiteral("Item %1 has no record at location %2.").arg(itemId, locationId));
}

struct Stock {
    double onHand = 0;
    QDateTime lastCount;
};

// Locks the item's row at the location for the caller's transaction (the first write of the
// transaction on SQLite, a row lock on PostgreSQL) and reads it after the lock is held, in
// one statement.
Stock lockStock(Connection &conn, const QString &itemId, const QString &locationId)
{
    const Recordset rs =
        conn.query(QStringLiteral("UPDATE tbInvent SET OnHand = COALESCE(OnHand, 0) "
                                  "WHERE LocationID = :loc AND ItemID = :item "
                                  "RETURNING OnHand, LastZevororozCount"),
                   {{p("item"), itemId}, {p("loc"), locationId}});
    if (rs.RecordCount() == 0)
        throw noRecord(itemId, locationId);
    return {rs.number(p("OnHand")), rs.dateTime(p("LastZevororozCount"))};
}

// The UPDATE that locks the item's row, applies a movement of :change unless the location's
// last count is dated after :t (it holds the movement already) and returns on hand afterwards.
bool foldsCost(const Movement &m)
{
    return m.FoldsAverageCost && !isAdsRow(m.isAds);
}

QString movementSql(const Movement &m, const QString &onlyIf = QString())
{
    QString also;
    if (m.SetsPriceStatus)
        also += QStringLiteral(", PriceStatusIn = 'N', PriceStatusOut = 'N'");
    // The right-hand sides read the row as it was before this statement: OnHand is the stock
    // the cost is folded into.
    // Every movement the row takes moves its version on, whether it folds an average or not,
    // so that a window that loaded the row before cannot save its old figures back over it.
    also += QStringLiteral(", RowVersion = RowVersion + CASE WHEN LastZevororozCount > :t THEN 0 "
                           "ELSE 1 END");
    if (foldsCost(m))
        also += QStringLiteral(", AverageCost = CASE WHEN LastZevororozCount > "
                               ":t THEN AverageCost ELSE %1 END")
                    .arg(foldAverageSql(
                        QStringLiteral("COALESCE(OnHand, 0)"),
                        QStringLiteral("COALESCE(AverageCost, (SELECT m.AverageCost FROM "
                                       "tbInvMaster m WHERE m.ItemID = tbInvent.ItemID), 0)"),
                        QStringLiteral("CAST(:change AS NUMERIC(19,4))"),
                        QStringLiteral("CAST(:change AS NUMERIC(19,4)) * CAST(:cost AS NUMERIC)")));
    return QStringLiteral("UPDATE tbInvent SET OnHand = COALESCE(OnHand, 0) + CASE WHEN "
                          "LastZevororozCount > :t THEN 0 ELSE CAST(:change AS NUMERIC(19,4)) "
                          "END%1 WHERE LocationID = :loc AND ItemID = :item%2 RETURNING OnHand, "
                          "LastZevororozCount, AverageCost")
        .arg(also, onlyIf.isEmpty() ? QString() : QStringLiteral(" AND ") + onlyIf);
}

} // namespace

// Where the hospital's locations keep their own average, as an SQL condition.
const QString kOwnAveragesSql =
    QStringLiteral("EXISTS (SELECT 1 FROM tbHospitalInfo h WHERE h.IsCanConvert <> 0)");

namespace
{

// Whether the card holds rows of the item dated after `moment`, at `location` or, where that is
// empty, at any location (each an SQL expression): one step of an index of the item.
QString laterRowsSql(const QString &item, const QString &location, const QString &moment)
{
    return QStringLiteral("EXISTS (SELECT 1 FROM tbInvStockCard l WHERE l.ItemID = %1%2 AND "
                          "l.TransDate > %3)")
        .arg(item,
             location.isEmpty() ? QString() : QStringLiteral(" AND l.LocationID = ") + location,
             moment);
}

// Column Later: whether the card holds rows of the item dated after :t at the location (1),
// plus 2 where, with one average for the hospital, it holds some anywhere (the row is stamped
// from the rows before it); 4 where locations keep their own and only other locations hold
// later rows (a receipt under switch 215 still comes before those). One step of the item's
// index when nothing follows, as in date order. Asked by a statement that starts once the
// item's row is locked, it sees every row a posting it waited for wrote (on PostgreSQL a
// statement sees what was committed when it began).
QString laterColumnSql()
{
    const QString here = laterRowsSql(p(":item"), p(":loc"), p(":t"));
    return QStringLiteral("CASE WHEN NOT %1 THEN 0 WHEN %2 THEN CASE WHEN %3 THEN 1 ELSE 4 END "
                          "WHEN %3 THEN 3 ELSE 2 END AS Later")
        .arg(laterRowsSql(p(":item"), QString(), p(":t")), kOwnAveragesSql, here);
}

Params movementParams(const Movement &m, double change)
{
    Params out{{p("item"), m.ItemID},
               {p("loc"), m.LocationID},
               {p("t"), m.TransDate},
               {p("change"), change}};
    if (foldsCost(m))
        out.insert(p("cost"), m.AverageCost.isNull() ? 0.0 : m.AverageCost.toDouble());
    return out;
}

// Applies a movement and gives on hand afterwards with the last count: one statement, so that a
// long document costs two per movement with the row's insert.
Stock applyMovement(Connection &conn, const Movement &m, double change)
{
    const Recordset rs = conn.query(movementSql(m), movementParams(m, change));
    if (rs.RecordCount() == 0)
        throw noRecord(m.ItemID, m.LocationID);
    return {rs.number(p("OnHand")), rs.dateTime(p("LastZevororozCount"))};
}

// The INSERT of a movement's row and the values it takes, its balance :bal and its first
// BalanceCost %1: what the location most likely holds a unit at once the posting is done, so
// that the stamp at commit (stampBalanceCosts) rewrites few rows. A movement out leaves its
// location's cost as it was, and its row carries that cost.
const QString kRowInsert = QStringLiteral(
    "INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, RefNum, SummaryCode, "
    "ItemType, Quantity, Balance, UserID, TargetLocationID, NetCost, Amount, AverageCost, "
    "ListCost, Consumption_Date, LotNumber, Packing, isAds, VAT, RRecordNumber, "
    "SequenceNumber, Revalues, FoldedAmount, BalanceCost) ");
const QString kRowValues = QStringLiteral(
    ":loc, :item, :t, :ref, :code, 'P', :qty, :bal, :user, :target, :net, :amount, "
    ":avg, :list, :expiry, :lot, :packing, :ads, :vat, :rr, :seq, :rev, :folded, %1");

Params rowParams(const Rule &r, const Movement &m)
{
    return {{p("loc"), m.LocationID},
            {p("item"), m.ItemID},
            {p("t"), m.TransDate},
            {p("ref"), m.RefNum},
            {p("code"), QString::fromLatin1(r.summaryCode)},
            {p("qty"), m.Quantity},
            {p("user"), m.UserID},
            {p("target"), m.TargetLocationID.isNull() ? QVariant() : QVariant(m.TargetLocationID)},
            {p("net"), orNull(m.NetCost)},
            {p("amount"), orNull(m.Amount)},
            {p("avg"), orNull(m.AverageCost)},
            {p("list"), orNull(m.ListCost)},
            {p("expiry"), expiry(m.Consumption_Date)},
            {p("lot"), orNull(m.LotNumber)},
            {p("packing"), orNull(m.Packing)},
            {p("ads"), orNull(m.isAds)},
            {p("vat"), orNull(m.VAT)},
            {p("rr"), orNull(m.RRecordNumber)},
            {p("seq"), orNull(m.SequenceNumber)},
            {p("folded"), orNull(m.FoldedAmount)},
            {p("rev"), m.RevaluesAllLocations ? QVariant(1) : QVariant()},
            {p("bc"), m.ExpectedCost.isNull() ? orNull(m.AverageCost) : m.ExpectedCost}};
}

// What the row's location held a unit at on the row's date, as an SQL expression over
// tbInvStockCard's columns, for a row that nothing followed when it was written: it holds what
// the location holds now. One that a later row of its own transaction came to follow is
// stamped as its predecessor was: what was held then, never an average that moved since. Where
// locations keep their own average that is the location's card; with one average for the
// hospital, the item's at any location.
QString balanceCostSql()
{
    const QString item = p("tbInvStockCard.ItemID"), moment = p("tbInvStockCard.TransDate");
    const auto heldThen = [&](const QString &location) {
        return QStringLiteral("CASE WHEN %1 THEN %2 END")
            .arg(laterRowsSql(item, location, moment),
                 stampBeforeSql(item, location, moment, p("tbInvStockCard.StockCardID")));
    };
    const QString here = p("tbInvStockCard.LocationID");
    return QStringLiteral("COALESCE(CASE WHEN %1 THEN %2 ELSE %3 END, %4)")
        .arg(kOwnAveragesSql, heldThen(here), heldThen(QString()), stockCostSql(here, item));
}

// Stamps the rows of the present a transaction wrote with what their location held a unit at
// on their date, once its averages have all moved (a receipt stores them after its lines): one
// statement per document, which writes only the rows whose cost moved since they were written.
void stampBalanceCosts(Connection &conn, const QVariantList &ids)
{
    const QString cost = balanceCostSql();
    forEachPaddedChunk(ids.size(), 512, [&](qsizetype from, qsizetype count, qsizetype length) {
        Params params;
        const QString in = bindPaddedChunk(params, QStringLiteral("c"), ids, from, count, length);
        // Each row's cost is figured once, before any row is written: the rows found then take
        // it, those that hold it already are left.
        conn.execute(QStringLiteral("WITH v AS MATERIALIZED (SELECT StockCardID AS Id, BalanceCost "
                                    "AS Held, %1 AS Cost FROM tbInvStockCard WHERE StockCardID IN "
                                    "(%2)) UPDATE tbInvStockCard SET BalanceCost = v.Cost FROM v "
                                    "WHERE tbInvStockCard.StockCardID = v.Id AND v.Held IS "
                                    "DISTINCT FROM v.Cost")
                         .arg(cost, in),
                     params);
    });
}

// A row of the present is stamped when its transaction commits, unless its movement knew what
// its location holds a unit at once the posting is done (it was written with that); one dated
// before others by its posting (stampPastRow), in the order the rows are written, so that each
// reads the stamps before it as they stand.
Written written(Connection &conn, const Recordset &rs, const Movement &m)
{
    const int later = rs.value(p("Later")).toInt();
    Written out{rs.value(p("StockCardID")).toLongLong(), (later & 1) != 0};
    out.laterAnywhere = later != 0;
    if (later & 2)
        out.dated = Dated::PastAnywhere;
    else if (later & 1)
        out.dated = Dated::PastAtLocation;
    else if (m.ExpectedCost.isNull())
        conn.beforeCommit(QStringLiteral("StockLedger.BalanceCost"), out.stockCardId,
                          stampBalanceCosts);
    return out;
}

Written insertRow(Connection &conn, const Rule &r, const Movement &m, double balance)
{
    Params values = rowParams(r, m);
    values.insert(p("bal"), balance);
    const Recordset rs =
        conn.query(kRowInsert + QStringLiteral("VALUES (") + kRowValues.arg(QStringLiteral(":bc")) +
                       QStringLiteral(") RETURNING StockCardID, ") + laterColumnSql(),
                   values);
    if (rs.isEOF())
        throw DbError(QStringLiteral("The new row's key was not returned."));
    return written(conn, rs, m);
}

void setBalance(Connection &conn, const QVariant &stockCardId, double balance)
{
    conn.execute(QStringLiteral("UPDATE tbInvStockCard SET Balance = :bal WHERE StockCardID = :id"),
                 {{p("bal"), balance}, {p("id"), stockCardId}});
}

// PostgreSQL, the item's row locked already: applyMovement and insertRow in one statement, the
// row taking the balance the movement leaves. Gives on hand with the last count, and the row.
std::pair<Stock, Written> applyMovementWithRow(Connection &conn, const Rule &r, const Movement &m,
                                               double change)
{
    Params values = rowParams(r, m);
    values.insert(movementParams(m, change));
    // A location that keeps its own average holds the goods at what the movement folded.
    QString balanced =
        kRowValues.arg(foldsCost(m) ? QStringLiteral("COALESCE(AverageCost, :bc)")
                                    : QStringLiteral(":bc"));
    balanced.replace(QStringLiteral(":bal"), QStringLiteral("OnHand"));
    // Without a record nothing moves, so no row is written either.
    const Recordset rs = conn.query(
        QStringLiteral("WITH moved AS (") + movementSql(m) + QStringLiteral("), written AS (") +
            kRowInsert + QStringLiteral("SELECT ") + balanced +
            QStringLiteral(" FROM moved RETURNING StockCardID) SELECT written.StockCardID, "
                           "moved.OnHand, moved.LastZevororozCount, ") +
            laterColumnSql() + QStringLiteral(" FROM written, moved"),
        values);
    if (rs.isEOF())
        throw noRecord(m.ItemID, m.LocationID);
    return {{rs.number(p("OnHand")), rs.dateTime(p("LastZevororozCount"))}, written(conn, rs, m)};
}

// Where a movement dated `t` falls on the card: the running balance the rows up to it leave
// (the last one's balance, or the on hand its count set; 0 before the first row), and the
// first count after it, which starts the balances anew. Rows of one moment are in the order
// they were written, as recomputation replays them; `self` is a row left out (0 for none).
struct Place {
    double before = 0;
    QDateTime countAt;
    // 0 for a count the card holds no row of (countCardless).
    qint64 countId = 0;
    // The moment of the row before, invalid when there is none.
    QDateTime previousAt;
};

Place placeOnCard(Connection &conn, const Movement &m, qint64 self)
{
    const Recordset rs = conn.query(
        QStringLiteral(
            "SELECT * FROM (SELECT 0 AS Side, SummaryCode, Quantity, Balance, TransDate, "
            "StockCardID FROM tbInvStockCard WHERE ItemID = :item AND LocationID = :loc AND "
            "TransDate <= :t AND StockCardID <> :self ORDER BY TransDate DESC, StockCardID DESC "
            "LIMIT 1) b UNION ALL SELECT * FROM (SELECT 1 AS Side, SummaryCode, Quantity, "
            "Balance, TransDate, StockCardID FROM tbInvStockCard WHERE ItemID = :item AND "
            "LocationID = :loc AND TransDate > :t AND SummaryCode = 'AD' ORDER BY TransDate, "
            "StockCardID LIMIT 1) a"),
        {{p("item"), m.ItemID},
         {p("loc"), m.LocationID},
         {p("t"), m.TransDate},
         {p("self"), self}});
    Place out;
    for (const QVariantList &row : rs.rows()) {
        if (row.at(0).toInt() == 0) {
            out.before =
                balanceLeft(row.at(1).toString(), row.at(2).toDouble(), row.at(3).toDouble());
            out.previousAt = dbvalue::toDateTime(row.at(4));
        } else {
            out.countAt = dbvalue::toDateTime(row.at(4));
            out.countId = row.at(5).toLongLong();
        }
    }
    return out;
}

// Moves by `change` the balances of the rows dated after `t` up to the first count after it
// (`place`), in one statement through the item's index.
void shiftLaterRows(Connection &conn, const Movement &m, const Place &place, double change)
{
    if (change == 0)
        return;
    Params values{{p("item"), m.ItemID},
                  {p("loc"), m.LocationID},
                  {p("t"), m.TransDate},
                  {p("change"), change}};
    QString until;
    if (place.countId != 0) {
        until = QStringLiteral(" AND TransDate <= :ct AND (TransDate < :ct OR StockCardID < :cid)");
        values.insert(p("ct"), place.countAt);
        values.insert(p("cid"), place.countId);
    } else if (place.countAt.isValid()) {
        // A count without a row holds what is dated before its moment only.
        until = QStringLiteral(" AND TransDate < :ct");
        values.insert(p("ct"), place.countAt);
    }
    conn.execute(QStringLiteral("UPDATE tbInvStockCard SET Balance = Balance + CAST(:change AS "
                                "NUMERIC(19,4)) WHERE ItemID = :item AND LocationID = :loc AND "
                                "TransDate > :t") +
                     until,
                 values);
}

// The last row dated before `t`: the running balance it leaves and its moment; nothing when the
// card has none.
std::optional<std::pair<double, QDateTime>> lastRowBefore(Connection &conn, const QString &itemId,
                                                          const QString &locationId,
                                                          const QDateTime &t)
{
    const Recordset last = conn.query(
        QStringLiteral("SELECT SummaryCode, Quantity, Balance, TransDate FROM tbInvStockCard "
                       "WHERE ItemID = :item AND LocationID = :loc AND TransDate < :t "
                       "ORDER BY TransDate DESC, StockCardID DESC LIMIT 1"),
        {{p("item"), itemId}, {p("loc"), locationId}, {p("t"), t}});
    if (last.isEOF())
        return std::nullopt;
    return std::pair{balanceLeft(last.text(p("SummaryCode")), last.number(p("Quantity")),
                                 last.number(p("Balance"))),
                     last.dateTime(p("TransDate"))};
}

void setStock(Connection &conn, const Movement &m, double onHand, const QVariant &lastCount)
{
    Params values{{p("item"), m.ItemID}, {p("loc"), m.LocationID}, {p("qty"), onHand}};
    if (lastCount.isValid()) {
        values.insert(p("t"), lastCount);
        conn.execute(QStringLiteral("UPDATE tbInvent SET OnHand = :qty, LastZevororozCount = :t, "
                                    "RowVersion = RowVersion + 1 WHERE LocationID = :loc AND "
                                    "ItemID = :item"),
                     values);
    } else {
        conn.execute(QStringLiteral("UPDATE tbInvent SET OnHand = :qty, RowVersion = RowVersion + "
                                    "1 WHERE LocationID = :loc AND ItemID = :item"),
                     values);
    }
}

// Whether a row dated `t` is already held by the last count.
bool beforeCount(const Stock &s, const QDateTime &t)
{
    return s.lastCount.isValid() && s.lastCount > t;
}

// The last count may have no row on the card: opening balances taken over with their count's
// moment, or a count kept where the card was not. It starts the balances anew all the same, at
// its moment (before the rows of that second), with on hand less what the rows dated from it on
// moved. `place` is where a movement dated m.TransDate falls, `onHandBefore` the on hand before
// that movement.
void countCardless(Connection &conn, const Movement &m, const Stock &s, double onHandBefore,
                   Place &place)
{
    if (!s.lastCount.isValid())
        return;
    if (beforeCount(s, m.TransDate)) {
        if (place.countId == 0)
            place.countAt = s.lastCount;
        return;
    }
    // A row from the count's moment on carries the count in its balance.
    if (place.previousAt.isValid() && place.previousAt >= s.lastCount)
        return;
    const Recordset after = conn.query(
        effectSumSql(), {{p("item"), m.ItemID}, {p("loc"), m.LocationID}, {p("t"), m.TransDate}});
    place.before = onHandBefore - after.value(0).toDouble();
}

// A row posted after or before a last count the card holds no row of writes that count's row,
// at its moment and after the rows of that second (which it holds), so that the balances that
// count started stay what a recomputation gives once the last count is another one, and the
// card's newest row is on hand when the new row is dated before it. The rows of that second
// take their balances from the rows before them, as a recomputation gives them. A count that
// left the balance the rows before it lead up to (the card was written without it) needs no
// row. `place`, when given, is where the new row fell: a count row after it from the last
// count's moment on answers the question without a statement.
void keepCardlessCount(Connection &conn, const Movement &m, const Stock &s,
                       const Place *place = nullptr)
{
    if (place && place->countId != 0 && place->countAt >= s.lastCount)
        return;
    const Params since{{p("item"), m.ItemID}, {p("loc"), m.LocationID}, {p("t"), s.lastCount}};
    if (conn.query(QStringLiteral("SELECT 1 FROM tbInvStockCard WHERE ItemID = :item AND "
                                  "LocationID = :loc AND TransDate >= :t AND SummaryCode = 'AD' "
                                  "LIMIT 1"),
                   since)
            .RecordCount() > 0)
        return;
    // What the rows from the count's moment on moved, and those after that second.
    const Recordset moved = conn.query(
        QStringLiteral("SELECT SUM(%1), SUM(CASE WHEN TransDate > :t THEN %1 ELSE 0 END) FROM "
                       "tbInvStockCard WHERE ItemID = :item AND LocationID = :loc AND "
                       "TransDate >= :t")
            .arg(effectSql()),
        since);
    // A count that left the balance the rows before it lead up to changed nothing to keep.
    const auto last = lastRowBefore(conn, m.ItemID, m.LocationID, s.lastCount);
    if (std::abs(s.onHand - moved.value(0).toDouble() - (last ? last->first : 0)) <= 1e-9)
        return;
    Movement count;
    count.LocationID = m.LocationID;
    count.ItemID = m.ItemID;
    count.TransDate = s.lastCount;
    count.UserID = m.UserID;
    count.Quantity = s.onHand - moved.value(1).toDouble();
    if (const Written row = insertRow(conn, rule(Code::AD), count, count.Quantity);
        row.dated != Dated::Present)
        stampPastRow(conn, Code::AD, count, row, count.Quantity);
    recompute(conn, m.ItemID, m.LocationID, s.lastCount);
}

} // namespace

const QList<Rule> &rules()
{
    return kRules;
}

const Rule &rule(Code code)
{
    return kRules.at(int(code));
}

std::optional<Rule> ruleFor(const QString &code)
{
    for (const Rule &r : kRules)
        if (code.trimmed().compare(QLatin1String(r.summaryCode), Qt::CaseInsensitive) == 0)
            return r;
    return std::nullopt;
}

QString summaryCode(Code code)
{
    return QString::fromLatin1(rule(code).summaryCode);
}

QString signedQuantitySql(const QString &alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QString adds, subtracts;
    for (const Rule &r : kRules) {
        if (r.sumSign == 0)
            continue;
        QString &list = r.sumSign > 0 ? adds : subtracts;
        if (!list.isEmpty())
            list += QLatin1Char(',');
        list += QStringLiteral("'%1'").arg(QLatin1String(r.summaryCode));
    }
    return QStringLiteral("(CASE WHEN %1SummaryCode IN (%2) THEN %1Quantity WHEN %1SummaryCode "
                          "IN (%3) THEN %1Quantity * (-1) ELSE 0 END)")
        .arg(a, adds, subtracts);
}

QDateTime moment(const QDateTime &t)
{
    return t.isValid() ? t.addMSecs(-t.time().msec()) : t;
}

QDateTime serverMoment(Connection &conn)
{
    // GETDATE() is the transaction's start on PostgreSQL, which may be before a posting this
    // transaction waited for; the statement's own clock is not.
    QDateTime now = dbvalue::toDateTime(
        conn.scalar(conn.isPostgres() ? QStringLiteral("SELECT CAST(clock_timestamp() AS "
                                                       "TIMESTAMP)")
                                      : QStringLiteral("SELECT GETDATE()")));
    if (!now.isValid())
        now = QDateTime::currentDateTime();
    return moment(now);
}

Posted post(Connection &conn, Code code, const Movement &movement)
{
    const Rule &r = rule(code);
    Movement m = movement;
    m.TransDate = moment(movement.TransDate);
    // Inside the caller's transaction a failure is the caller's to roll back, as the whole
    // document is; a savepoint per movement would add two statements to every line.
    std::optional<Transaction> own;
    if (conn.transactionDepth() == 0)
        own.emplace(conn);
    // The card stays a running balance whatever order its rows are dated in: a row dated
    // before others takes the balance of its place, and the rows after it, up to the next
    // count, move by what it moved. On hand moves as the last-count rule says.
    Posted out;
    if (r.effect == Effect::SetsCount) {
        const Stock s = lockStock(conn, m.ItemID, m.LocationID);
        if (!m.TransDate.isValid())
            m.TransDate = serverMoment(conn);
        if (m.CardRow && s.lastCount.isValid() && m.TransDate >= s.lastCount)
            keepCardlessCount(conn, m, s);
        out.Balance = m.Quantity;
        out.OnHand = s.onHand;
        settleMasterAverage(conn, m.ItemID);
        if (!beforeCount(s, m.TransDate)) {
            const Recordset after = conn.query(
                effectSumSql(),
                {{p("item"), m.ItemID}, {p("loc"), m.LocationID}, {p("t"), m.TransDate}});
            out.OnHand = countedOnHand(m.Quantity) + after.value(0).toDouble();
            setStock(conn, m, out.OnHand, m.TransDate);
        }
        if (m.CardRow) {
            const Written row = insertRow(conn, r, m, out.Balance);
            out.StockCardID = row.stockCardId;
            if (row.dated != Dated::Present)
                stampPastRow(conn, code, m, row, out.Balance);
            std::optional<Place> place;
            if (row.later) {
                place = placeOnCard(conn, m, row.stockCardId);
                countCardless(conn, m, s, s.onHand, *place);
                shiftLaterRows(conn, m, *place, countedOnHand(m.Quantity) - place->before);
            }
            if (beforeCount(s, m.TransDate))
                keepCardlessCount(conn, m, s, place ? &*place : nullptr);
            if (row.dated != Dated::Present)
                countedBefore(conn, m, row, out.OnHand - s.onHand);
            heldAsLaterReceiptSays(conn, m, row);
        }
    } else {
        const double change = delta(r, m.Quantity, isAdsRow(m.isAds));
        // Pieces converted from another item fold into the location's average as they move:
        // what it held a unit at before them, for a later switch-215 receipt's spread.
        const bool converted = code == Code::RT && m.ConvertedIn && foldsCost(m) && m.CardRow &&
                               m.Quantity > 0;
        const std::optional<double> heldBefore =
            converted ? std::optional(stockCost(conn, m.ItemID, m.LocationID)) : std::nullopt;
        Written row;
        Stock s;
        if (m.CardRow && m.ItemLocked && conn.isPostgres()) {
            std::tie(s, row) = applyMovementWithRow(conn, r, m, change);
        } else {
            s = applyMovement(conn, m, change);
            if (m.CardRow)
                row = insertRow(conn, r, m, s.onHand);
        }
        out.OnHand = s.onHand;
        out.StockCardID = row.stockCardId;
        out.Balance = out.OnHand;
        // A receipt and a converted arrival give the master its average themselves; a move
        // inside the hospital leaves its value as it was, unless it settles units owed below
        // zero at the target or takes the source below zero, whose units then no longer
        // price the item, or one of its ends is held by that location's count.
        if (code != Code::PU && !m.ConvertedIn &&
            (!m.WithinHospital || (r.effect == Effect::Adds && s.onHand - change <= 0) ||
             s.onHand < 0 || beforeCount(s, m.TransDate)))
            settleMasterAverage(conn, m.ItemID);
        // A receipt under switch 215 dated before rows anywhere folds over the hospital's stock
        // then, whatever its own location's card holds after it.
        // Goods the location's last count holds already fold into nothing, there or anywhere,
        // unless they fold into an average (a receipt's, an arrival's) and the count has its
        // row on the card: those fold at their date, and the count after them keeps on hand at
        // what was held on its own.
        const bool counted = beforeCount(s, m.TransDate);
        bool acrossHospital =
            code == Code::PU && m.RevaluesAllLocations && row.laterAnywhere && !counted;
        // Written with the on hand it leaves, which is its balance unless rows follow it or
        // the last count holds it.
        if (row.later || (row.stockCardId != 0 && counted)) {
            Place place = placeOnCard(conn, m, row.stockCardId);
            countCardless(conn, m, s, counted ? s.onHand : s.onHand - change, place);
            // So do goods that arrive from another location or item where their posting folds
            // them into an average (the location's own; with one average, a conversion's into
            // the master's): what the count holds is what they brought.
            const bool foldsArrival =
                code == Code::RT && m.Quantity > 0 &&
                (row.dated == Dated::PastAtLocation ? m.FoldsAverageCost : m.ConvertedIn);
            const bool foldsUnderCount = counted && place.countId != 0 &&
                                         (code == Code::PU || foldsArrival) &&
                                         !isAdsRow(m.isAds) && row.dated != Dated::Present;
            const bool heldByCount = counted && !foldsUnderCount;
            acrossHospital = acrossHospital ||
                             (foldsUnderCount && m.RevaluesAllLocations && row.laterAnywhere);
            out.Balance = place.before + change;
            const bool folded = !acrossHospital && row.dated != Dated::Present &&
                                stampPastRow(conn, code, m, row, out.Balance, heldByCount);
            if (row.dated == Dated::Present)
                setBalance(conn, row.stockCardId, out.Balance);
            if (heldByCount)
                foldedNothing(conn, code, m, row);
            shiftLaterRows(conn, m, place, change);
            if (folded)
                refoldAfter(conn, m, row.stockCardId,
                            row.dated == Dated::PastAtLocation ? Refold::OneLocation
                                                               : Refold::Hospital);
            else if (acrossHospital) {
                foldOverHospital(conn, m, row, out.Balance);
                // Goods a count holds leave on hand as it is: every location holds what its
                // card says, not the master's over today's stock.
                if (foldsUnderCount)
                    holdAcrossHospital(conn, m);
            } else if (r.effect == Effect::Subtracts && !counted &&
                       (row.dated == Dated::PastAtLocation ||
                        (row.dated == Dated::PastAnywhere && !m.WithinHospital)))
                leftBefore(conn, m, row.stockCardId, s.onHand);
            if (counted)
                keepCardlessCount(conn, m, s, &place);
            if (foldsUnderCount)
                holdWhatWasFolded(conn, m, row, acrossHospital);
            if (row.dated != Dated::Present)
                stampNewestRow(conn, m);
        } else if (acrossHospital) {
            foldOverHospital(conn, m, row, out.Balance);
            stampNewestRow(conn, m);
        } else if (row.dated != Dated::Present) {
            if (stampPastRow(conn, code, m, row, out.Balance))
                refoldAfter(conn, m, row.stockCardId,
                            row.dated == Dated::PastAtLocation ? Refold::OneLocation
                                                               : Refold::Hospital);
            // Goods leaving the item before rows elsewhere took their date's value out, though
            // nothing follows them at their own location.
            else if (r.effect == Effect::Subtracts && row.dated == Dated::PastAnywhere &&
                     !m.WithinHospital && !beforeCount(s, m.TransDate))
                leftBefore(conn, m, row.stockCardId, s.onHand);
            // Rows at other locations follow it: the newest then says what is held today.
            stampNewestRow(conn, m);
        }
        if ((code == Code::PU || converted) && row.laterAnywhere && !counted &&
            !isAdsRow(m.isAds))
            spreadOverLaterReceipt(conn, code, m, row, out.Balance, heldBefore);
        heldAsLaterReceiptSays(conn, m, row);
    }
    if (own)
        own->commit();
    return out;
}

Posted postReceipt(Connection &conn, const Movement &m)
{
    return post(conn, Code::PU, m);
}

namespace
{

// PostgreSQL, the item's row locked already: the lots of one item a receipt brings to a
// location at one moment move its stock once and write their rows in one statement, in their
// order, each with the balance it leaves. Only where nothing follows them on the item's card
// and no count after them holds them, so that no row needs more than its insert; elsewhere
// nothing is done and false is returned.
bool postLotsAtOnce(Connection &conn, const QList<Movement> &lots)
{
    const Rule &r = rule(Code::PU);
    const Movement &first = lots.constFirst();
    double total = 0;
    for (const Movement &m : lots)
        total += m.Quantity;
    Params values = movementParams(first, total);
    QString sql = QStringLiteral("WITH moved AS (") +
                  movementSql(first, QStringLiteral("NOT COALESCE(LastZevororozCount > :t, FALSE) "
                                                    "AND NOT %1")
                                         .arg(laterRowsSql(p(":item"), QString(), p(":t")))) +
                  QStringLiteral(")");
    static const QRegularExpression name(QStringLiteral(":(\\w+)"));
    QStringList ids;
    double after = total;
    for (qsizetype k = 0; k < lots.size(); ++k) {
        const QString suffix = QStringLiteral("_%1").arg(k);
        const Params row = rowParams(r, lots.at(k));
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            values.insert(it.key() + suffix, it.value());
        after -= lots.at(k).Quantity;
        values.insert(p("after") + suffix, after);
        QString rowValues = kRowValues.arg(p(":bc"));
        rowValues.replace(p(":bal"), p("moved.OnHand - CAST(:after AS NUMERIC(19,4))"));
        rowValues.replace(name, QStringLiteral(":\\1") + suffix);
        // Each insert follows the one before, so that the rows' keys keep the lots' order.
        sql += QStringLiteral(", w%1 AS (").arg(k) + kRowInsert + QStringLiteral("SELECT ") +
               rowValues + QStringLiteral(" FROM moved") +
               (k > 0 ? QStringLiteral(", w%1").arg(k - 1) : QString()) +
               QStringLiteral(" RETURNING StockCardID)");
        ids << QStringLiteral("w%1.StockCardID").arg(k);
    }
    QStringList from;
    for (qsizetype k = 0; k < lots.size(); ++k)
        from << QStringLiteral("w%1").arg(k);
    const Recordset rs =
        conn.query(sql + QStringLiteral(" SELECT ") + ids.join(QStringLiteral(", ")) +
                       QStringLiteral(" FROM ") + from.join(QStringLiteral(", ")),
                   values);
    if (rs.isEOF())
        return false;
    for (qsizetype k = 0; k < lots.size(); ++k)
        if (lots.at(k).ExpectedCost.isNull())
            conn.beforeCommit(QStringLiteral("StockLedger.BalanceCost"),
                              rs.value(int(k)).toLongLong(), stampBalanceCosts);
    return true;
}

} // namespace

void postReceipts(Connection &conn, QList<Movement> lots)
{
    for (Movement &m : lots)
        m.TransDate = moment(m.TransDate);
    const auto together = [&lots](const Movement &m) {
        const Movement &first = lots.constFirst();
        return m.CardRow && m.ItemLocked && !isAdsRow(m.isAds) && !foldsCost(m) && m.Quantity > 0 &&
               m.TransDate.isValid() && m.TransDate == first.TransDate &&
               m.SetsPriceStatus == first.SetsPriceStatus &&
               m.ItemID.compare(first.ItemID, Qt::CaseInsensitive) == 0 &&
               m.LocationID.compare(first.LocationID, Qt::CaseInsensitive) == 0;
    };
    if (lots.size() > 1 && conn.isPostgres() && conn.transactionDepth() > 0 &&
        std::all_of(lots.cbegin(), lots.cend(), together) && postLotsAtOnce(conn, lots))
        return;
    for (const Movement &m : lots)
        post(conn, Code::PU, m);
}
Posted postTransferIn(Connection &conn, const Movement &m)
{
    return post(conn, Code::RT, m);
}
Posted postTransferOut(Connection &conn, const Movement &m)
{
    return post(conn, Code::WD, m);
}
Posted postReturnToSupplier(Connection &conn, const Movement &m)
{
    return post(conn, Code::RS, m);
}
Posted postCount(Connection &conn, const Movement &m)
{
    return post(conn, Code::AD, m);
}
Posted postCreditMemo(Connection &conn, const Movement &m)
{
    return post(conn, Code::CM, m);
}
Posted postWithdrawalCorrection(Connection &conn, const Movement &m)
{
    return post(conn, Code::WR, m);
}

Posted postSale(Connection &conn, Code code, const Movement &m)
{
    if (code != Code::PH && code != Code::CS)
        throw AppError(AppError::ErrorBase, QStringLiteral("StockLedger"),
                       QStringLiteral("%1 is not a sale.").arg(summaryCode(code)));
    return post(conn, code, m);
}

Posted postSaleCredit(Connection &conn, Code code, const Movement &m)
{
    if (code != Code::PC && code != Code::CC)
        throw AppError(AppError::ErrorBase, QStringLiteral("StockLedger"),
                       QStringLiteral("%1 is not a sale's credit memo.").arg(summaryCode(code)));
    return post(conn, code, m);
}

double storedQuantity(double quantity)
{
    return std::round(quantity * 10000.0) / 10000.0;
}

Conversion convert(double given, double pieces, double targetPacking, const QVariant &cost)
{
    Conversion c;
    c.taken = storedQuantity(pieces / (targetPacking > 0 ? targetPacking : 1.0));
    c.cost = convertedCost(cost, given, c.taken);
    return c;
}

QVariant convertedCost(const QVariant &cost, double given, double taken)
{
    return cost.isNull() || taken == 0 ? cost : QVariant(cost.toDouble() * given / taken);
}

namespace
{

// Whether a location's row holds the item (on hand not 0) without an average of its own, valued
// at the master's where locations keep their own, as an SQL condition over `alias`'s columns.
QString valuedAtMasterSql(const QString &alias)
{
    return QStringLiteral("%1.AverageCost IS NULL AND COALESCE(%1.OnHand, 0) <> 0")
        .arg(alias);
}

// The hospital's on hand of the item `item` names, and whether a location holds it without an
// average of its own (1, else 0): two columns, each read through the item's index.
QString hospitalStockSql(const QString &item)
{
    return QStringLiteral("(SELECT COALESCE(SUM(h.OnHand), 0) FROM tbInvent h WHERE h.ItemID = "
                          "%1) AS HospitalOnHand, CASE WHEN EXISTS (SELECT 1 FROM tbInvent b "
                          "WHERE b.ItemID = %1 AND %2) THEN 1 ELSE 0 END AS Bare")
        .arg(item, valuedAtMasterSql(QStringLiteral("b")));
}

} // namespace

QList<ReceiptStock> readReceiptStock(Connection &conn, const QString &locationId,
                                     const QString &sharesSql, Params params, const QDateTime &at)
{
    params.insert(p("loc"), locationId);
    QString counted = QStringLiteral("0");
    if (at.isValid()) {
        params.insert(p("receivedAt"), moment(at));
        counted = QStringLiteral("CASE WHEN i.LastZevororozCount > :receivedAt THEN 1 ELSE 0 END");
    }
    QList<ReceiptStock> out;
    conn.forEachRow(
        QStringLiteral("SELECT d.ItemID, d.Q, d.T, CASE WHEN i.ItemID IS NULL THEN 0 ELSE 1 END "
                       "AS Held, COALESCE(i.OnHand, 0) AS OnHand, COALESCE(m.AverageCost, 0) AS "
                       "AverageCost, i.AverageCost, %2, %3 AS Counted FROM (%1) d LEFT JOIN "
                       "tbInvent i ON i.LocationID = :loc AND i.ItemID = d.ItemID LEFT JOIN "
                       "tbInvMaster m ON m.ItemID = d.ItemID ORDER BY d.ItemID")
            .arg(sharesSql, hospitalStockSql(QStringLiteral("d.ItemID")), counted),
        params, [&out](const QSqlQuery &q) {
            ReceiptStock item;
            item.share = {q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble()};
            item.held = q.value(3).toInt() != 0;
            item.onHand = q.value(4).toDouble();
            item.averageCost = q.value(5).toDouble();
            // An average of 0 is one: goods that cost nothing are held at nothing.
            item.locationCost = q.value(6).isNull() ? item.averageCost : q.value(6).toDouble();
            item.hospitalOnHand = q.value(7).toDouble();
            item.valuedAtMaster = q.value(8).toInt() != 0;
            item.counted = q.value(9).toInt() != 0;
            // The count holds the goods: they bring nothing into any average.
            if (item.counted)
                item.share = {item.share.ItemID, 0.0, 0.0};
            out << item;
        });
    return out;
}

void lockItems(Connection &conn, const QString &locationId, const QString &itemsSql,
               const Params &params)
{
    if (!conn.isPostgres())
        return;
    Params values = params;
    values.insert(p("loc"), locationId);
    const QString items = QStringLiteral("SELECT x.ItemID FROM (%1) x").arg(itemsSql);
    itemlocks::lockAtLocations(conn,
                               QStringLiteral("SELECT CAST(:loc AS CITEXT) AS LocationID, y.ItemID "
                                              "FROM (%1) y UNION ")
                                       .arg(items) +
                                   masterValuedRowsSql(items),
                               values);
}

void lockItems(Connection &conn, const QString &locationId, const QStringList &itemIds)
{
    Params params;
    QStringList names;
    for (const QString &item : itemIds) {
        if (item.trimmed().isEmpty())
            continue;
        const QString name = QStringLiteral("li%1").arg(names.size());
        names << QLatin1Char(':') + name;
        params.insert(name, item.trimmed());
    }
    if (names.isEmpty())
        return;
    // Read from the master so that each item comes once and orders as the item columns do.
    lockItems(conn, locationId,
              QStringLiteral("SELECT ItemID FROM tbInvMaster WHERE ItemID IN (%1)")
                  .arg(names.join(QStringLiteral(", "))),
              params);
}

void storeAverageCost(Connection &conn, const QString &itemId, double cost)
{
    conn.execute(QStringLiteral("UPDATE tbInvMaster SET AverageCost = :c, RowVersion = RowVersion "
                                "+ 1 WHERE ItemID = :item"),
                 {{p("c"), cost}, {p("item"), itemId}});
}

bool locationsKeepAverageCost(Connection &conn)
{
    return valuesettings::canConvert(conn);
}

void copyMasterAverageCost(Connection &conn, const QString &itemsCondition, const Params &params,
                           bool allLocations)
{
    conn.execute(QStringLiteral("UPDATE tbInvent SET RowVersion = RowVersion + 1, AverageCost = "
                                "(SELECT AverageCost FROM tbInvMaster m WHERE m.ItemID = "
                                "tbInvent.ItemID) WHERE ") +
                     itemsCondition +
                     (allLocations ? QString() : QStringLiteral(" AND LocationID = :loc")),
                 params);
}

void keepMasterAverageCost(Connection &conn, const QString &itemsCondition, const Params &params)
{
    conn.execute(QStringLiteral("UPDATE tbInvent SET RowVersion = RowVersion + 1, AverageCost = "
                                "(SELECT AverageCost FROM tbInvMaster m WHERE m.ItemID = "
                                "tbInvent.ItemID) WHERE ") +
                     valuedAtMasterSql(QStringLiteral("tbInvent")) + QStringLiteral(" AND ") +
                     itemsCondition,
                 params);
}

QString masterValuedRowsSql(const QString &itemsSql)
{
    // The items' rows are looked up through the item's index: an IN over a document's items
    // reads the whole table instead, a cost that grows with the hospital, not the document.
    // Rows that hold nothing are taken too: a posting this one waits for may leave them holding
    // stock, valued at the master's, after this statement has read which rows to lock.
    return QStringLiteral("SELECT v.LocationID, v.ItemID FROM tbInvent v WHERE v.ItemID = ANY "
                          "(ARRAY(%1)) AND v.AverageCost IS NULL AND EXISTS (SELECT 1 "
                          "FROM tbHospitalInfo h WHERE h.IsCanConvert <> 0)")
        .arg(itemsSql);
}

void storeLocationAverageCosts(Connection &conn, const QString &locationId,
                               const QList<std::pair<QString, double>> &costs)
{
    forEachPaddedChunk(costs.size(), 256, [&](qsizetype from, qsizetype count, qsizetype padded) {
        Params params{{p("loc"), locationId}};
        QStringList rows, items;
        for (qsizetype i = 0; i < padded; ++i) {
            const auto &[item, cost] = costs.at(from + std::min(i, count - 1));
            const QString n = QString::number(i);
            params.insert(p("si") + n, item);
            params.insert(p("sc") + n, cost);
            items << p(":si") + n;
            rows << QStringLiteral("SELECT CAST(:si%1 AS CITEXT) AS ItemID, CAST(:sc%1 AS NUMERIC) "
                                   "AS Cost")
                        .arg(n);
        }
        // UNION makes the repeated last row once, so each item finds one cost.
        conn.execute(
            QStringLiteral("UPDATE tbInvent SET RowVersion = RowVersion + 1, AverageCost "
                           "= (SELECT v.Cost FROM (%1) v WHERE v.ItemID = "
                           "tbInvent.ItemID) WHERE LocationID = :loc AND ItemID IN (%2)")
                .arg(rows.join(QStringLiteral(" UNION ")), items.join(QStringLiteral(", "))),
            params);
    });
}

bool ensureStockRecord(Connection &conn, const QString &itemId, const QString &locationId,
                       const QVariant &averageCost)
{
    return ensureStockRecords(conn, locationId,
                              QStringLiteral("SELECT CAST(:eitem AS CITEXT) AS ItemID, "
                                             "CAST(:ecost AS NUMERIC) AS Cost"),
                              {{p("eitem"), itemId},
                               {p("ecost"), averageCost.isNull() || !averageCost.isValid()
                                                ? QVariant(QMetaType(QMetaType::Double))
                                                : QVariant(averageCost.toDouble())}}) > 0;
}

int ensureStockRecords(Connection &conn, const QString &locationId, const QString &itemsSql,
                       const Params &params)
{
    Params values = params;
    values.insert(p("loc"), locationId);
    // Held already, or no such item (the movement then refuses it), are left out.
    const Recordset items = conn.query(
        QStringLiteral("SELECT M.ItemID, M.ListCost, M.AverageCost, M.Packing, M.MarkupIn, "
                       "M.MarkupOut, C.ClassificationType, N.Cost FROM (%1) N JOIN tbInvMaster "
                       "M ON M.ItemID = N.ItemID LEFT JOIN tbInvClassification C ON "
                       "C.ItemClassificationID = M.ItemClassificationID WHERE NOT EXISTS (SELECT "
                       "1 FROM tbInvent I WHERE I.LocationID = :loc AND I.ItemID = M.ItemID) "
                       "ORDER BY M.ItemID")
            .arg(itemsSql),
        values);
    const Hospital &h = hospital();
    const Workstation &ws = workstation();
    // One statement a few hundred records; the last record repeated pads the list, and UNION
    // makes it once.
    int made = 0;
    forEachPaddedChunk(
        items.RecordCount(), 256, [&](qsizetype from, qsizetype count, qsizetype padded) {
            Params record{{p("loc"), locationId}};
            QStringList rows;
            for (qsizetype i = 0; i < padded; ++i) {
                const QVariantList &row = items.rows().at(from + std::min(i, count - 1));
                const double basis = h.isListCost ? row.at(1).toDouble() : row.at(2).toDouble();
                const auto price = [&](int markup, double rounding, bool vat) {
                    return ComputeSellingPrice(basis, int(row.at(3).toDouble()),
                                               row.at(markup).toDouble(), rounding, vat,
                                               row.at(6).toString());
                };
                const QString n = QString::number(i);
                record.insert(p("ri") + n, row.at(0));
                record.insert(p("ra") + n, row.at(7).isNull() ? row.at(2) : row.at(7));
                record.insert(p("rp") + n, price(4, ws.InPatientRounding, h.VATSwitch119));
                record.insert(p("rq") + n, price(5, ws.OutPatientRounding, h.VATSwitch120));
                rows << QStringLiteral(
                            "SELECT CAST(:ri%1 AS CITEXT) AS ItemID, CAST(:ra%1 AS NUMERIC) "
                            "AS AverageCost, CAST(:rp%1 AS NUMERIC) AS PriceIn, CAST(:rq%1 "
                            "AS NUMERIC) AS PriceOut")
                            .arg(n);
            }
            // Another workstation's arrival may have made one meanwhile, or be making it now:
            // its record stands, and this insert waits for its end rather than failing on it.
            // (The WHERE also keeps SQLite from reading ON CONFLICT as the join's condition.)
            made += int(conn.execute(
                QStringLiteral(
                    "INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, AverageCost, "
                    "Markup_In, Markup_Out, SellingPriceIn, SellingPriceOut, FixedPrice, "
                    "FixedCharge, FixedEmp) SELECT :loc, M.ItemID, 0, 0, R.AverageCost, "
                    "M.MarkupIn, M.MarkupOut, R.PriceIn, R.PriceOut, M.FixedPrice, M.FixedCharge, "
                    "M.FixedEmp FROM (%1) R JOIN tbInvMaster M ON M.ItemID = R.ItemID WHERE NOT "
                    "EXISTS (SELECT 1 FROM tbInvent I WHERE I.LocationID = :loc AND I.ItemID = "
                    "M.ItemID) ORDER BY M.ItemID ON CONFLICT (LocationID, ItemID) DO NOTHING")
                    .arg(rows.join(QStringLiteral(" UNION "))),
                record));
        });
    return made;
}

QString stockCostSql(const QString &locationSql, const QString &itemSql)
{
    // vwInvStockCost's rule, written so that the master's row is read only where its average
    // values the stock: the view joins it for every row, a second index step per line that a
    // posting's reads and its stamp at commit would pay at every location's own average.
    return QStringLiteral("COALESCE(CASE WHEN %3 THEN (SELECT sc.AverageCost FROM tbInvent sc "
                          "WHERE sc.LocationID = %1 AND sc.ItemID = %2) END, (SELECT "
                          "scm.AverageCost FROM tbInvMaster scm WHERE scm.ItemID = %2))")
        .arg(locationSql, itemSql, kOwnAveragesSql);
}

QString heldCostSql(const QString &locationSql, const QString &itemSql, const QString &momentSql)
{
    const QString now = stockCostSql(locationSql, itemSql);
    const auto then = [&](const QString &location) {
        return QStringLiteral("CASE WHEN %1 THEN COALESCE(%2, %3) ELSE %3 END")
            .arg(laterRowsSql(itemSql, location, momentSql),
                 stampBeforeSql(itemSql, location, momentSql, QString()), now);
    };
    return QStringLiteral("CASE WHEN %1 THEN %2 ELSE %3 END")
        .arg(kOwnAveragesSql, then(locationSql), then(QString()));
}

double stockCost(Connection &conn, const QString &itemId, const QString &locationId)
{
    return conn
        .scalar(QStringLiteral("SELECT ") + stockCostSql(p(":loc"), p(":item")),
                {{p("loc"), locationId}, {p("item"), itemId}}, 0.0)
        .toDouble();
}

double heldCost(Connection &conn, const QString &itemId, const QString &locationId,
                const QDateTime &t)
{
    return conn
        .scalar(QStringLiteral("SELECT ") + heldCostSql(p(":loc"), p(":item"), p(":t")),
                {{p("loc"), locationId}, {p("item"), itemId}, {p("t"), moment(t)}}, 0.0)
        .toDouble();
}

QString leavingCostSql(const QString &locationSql, const QString &itemSql,
                       const QString &momentSql, const QString &quantitySql)
{
    // H: on hand before the goods leave, where no later count holds them; A: what stays; V:
    // what it is worth once they took out their value then.
    // Where locations keep their own average, a receipt under switch 215 dated after the goods
    // folded every location's stock into one average: what they cost before it no longer
    // counts anywhere, and they leave (and arrive) at what the item's newest such receipt set
    // every location's unit at, which is what a location its fold set still holds them at.
    const QString then =
        QStringLiteral("COALESCE(CASE WHEN %1 THEN (SELECT rv.BalanceCost FROM "
                       "tbInvStockCard rv WHERE rv.ItemID = %2 AND rv.Revalues = 1 AND "
                       "rv.TransDate > %3 ORDER BY rv.TransDate DESC, rv.StockCardID DESC "
                       "LIMIT 1) END, %4)")
            .arg(kOwnAveragesSql, itemSql, momentSql, heldCostSql(locationSql, itemSql, momentSql));
    const QString stays = QStringLiteral("(lc.H - %1)").arg(quantitySql);
    const QString worth = QStringLiteral("(lc.H * lc.N - %1 * lc.C)").arg(quantitySql);
    // With one average, what the hospital holds carries it.
    return QStringLiteral(
               "(SELECT CASE WHEN lc.H IS NOT NULL AND lc.N IS NOT NULL AND lc.C IS NOT "
               "NULL AND (%2 = 0 OR %3 * 1.0 / %2 < -0.0000005) THEN lc.N ELSE lc.C END FROM "
               "(SELECT %4 AS C, %5 AS N, CASE WHEN %1 THEN (SELECT COALESCE(lh.OnHand, 0) FROM "
               "tbInvent lh WHERE lh.LocationID = %6 AND lh.ItemID = %7 AND "
               "(lh.LastZevororozCount IS NULL OR lh.LastZevororozCount <= %8)) ELSE %9 END AS H) "
               "lc)")
        .arg(kOwnAveragesSql, stays, worth, then, stockCostSql(locationSql, itemSql), locationSql,
             itemSql, momentSql, hospitalOnHandSql(itemSql));
}

double leavingCost(Connection &conn, const QString &itemId, const QString &locationId,
                   const QDateTime &t, double quantity)
{
    return conn
        .scalar(QStringLiteral("SELECT ") +
                    leavingCostSql(p(":loc"), p(":item"), p(":t"), p("CAST(:q AS NUMERIC)")),
                {{p("loc"), locationId}, {p("item"), itemId}, {p("t"), moment(t)}, {p("q"), quantity}},
                0.0)
        .toDouble();
}

Posted postConvertedIn(Connection &conn, Movement m, bool locationCosts)
{
    m.TransDate = moment(m.TransDate);
    const double cost = m.AverageCost.isNull() ? 0.0 : m.AverageCost.toDouble();
    m.FoldsAverageCost = locationCosts;
    m.ConvertedIn = true;
    // Its row says what it brought: with one average the card does not tell it from a plain
    // transfer in otherwise, and a receipt dated before it folds it again.
    if (!isAdsRow(m.isAds) && m.Quantity > 0)
        m.FoldedAmount = m.Quantity * cost;
    // The master's moves first, so that a first record's proposed prices figure from it.
    if (!isAdsRow(m.isAds) && m.Quantity > 0) {
        const Params item{{p("item"), m.ItemID}, {p("loc"), m.LocationID}, {p("t"), m.TransDate}};
        // The locations valued at the master's keep what they held the item at, this one
        // included: its fold starts from it.
        if (locationCosts)
            keepMasterAverageCost(conn, QStringLiteral("ItemID = :item"), item);
        // A movement the location's last count holds folds nothing.
        const Recordset at = conn.query(
            QStringLiteral("SELECT COALESCE(i.OnHand, 0), %1, %2, %3, COALESCE(x.AverageCost, 0), "
                           "%4, %5 FROM tbInvMaster x LEFT JOIN tbInvent i ON i.LocationID = :loc "
                           "AND i.ItemID = x.ItemID WHERE x.ItemID = :item AND NOT EXISTS (SELECT "
                           "1 FROM tbInvent c WHERE c.LocationID = :loc AND c.ItemID = :item AND "
                           "c.LastZevororozCount > :t)")
                .arg(stockCostSql(p(":loc"), p(":item")), hospitalValueSql(p("x.ItemID")),
                     hospitalOnHandSql(p("x.ItemID")), heldValueSql(p("x.ItemID")),
                     heldOnHandSql(p("x.ItemID"))),
            item);
        if (!at.isEOF()) {
            const QVariantList &row = at.rows().constFirst();
            const HospitalStock hospital{row.at(2).toDouble(), row.at(3).toDouble(),
                                         row.at(4).toDouble(), row.at(5).toDouble(),
                                         row.at(6).toDouble()};
            storeAverageCost(conn, m.ItemID,
                             masterAverage(hospital, row.at(0).toDouble(), row.at(1).toDouble(),
                                           locationCosts, m.Quantity, m.Quantity * cost));
        }
    }
    ensureStockRecord(conn, m.ItemID, m.LocationID, cost);
    return post(conn, Code::RT, m);
}

qint64 relabelReceipt(Connection &conn, qint64 rrecordNumber, const QString &refNum,
                      const QString &supplierId)
{
    return conn.execute(QStringLiteral("UPDATE tbInvStockCard SET RefNum = :ref, "
                                       "TargetLocationID = :target WHERE RRecordNumber = :r AND "
                                       "SummaryCode = 'PU'"),
                        {{p("ref"), refNum}, {p("target"), supplierId}, {p("r"), rrecordNumber}});
}

double balanceAt(Connection &conn, const QString &itemId, const QString &locationId,
                 const QDateTime &at)
{
    return conn
        .scalar(QStringLiteral("SELECT Balance FROM tbInvStockCard WHERE ItemID = :item AND "
                               "LocationID = :loc AND TransDate <= :t "
                               "ORDER BY TransDate DESC, StockCardID DESC LIMIT 1"),
                {{p("item"), itemId}, {p("loc"), locationId}, {p("t"), moment(at)}}, 0.0)
        .toDouble();
}

double balanceBefore(Connection &conn, const QString &itemId, const QString &locationId,
                     const QDateTime &at)
{
    Movement m;
    m.ItemID = itemId;
    m.LocationID = locationId;
    m.TransDate = moment(at);
    const Params key{{p("item"), itemId}, {p("loc"), locationId}, {p("t"), m.TransDate}};
    // On hand holds the balance at the moment and what moved after it, unless a later count
    // replaced it; a card written before the ledger kept it may lack the rows that on hand
    // holds.
    const Recordset held = conn.query(
        QStringLiteral("SELECT COALESCE(OnHand, 0) - COALESCE((") + effectSumSql() +
            QStringLiteral("), 0) AS Before, CASE WHEN LastZevororozCount > :t THEN 1 ELSE 0 END "
                           "AS Later FROM tbInvent WHERE LocationID = :loc AND ItemID = :item"),
        key);
    if (held.isEOF())
        throw noRecord(itemId, locationId);
    if (held.integer(p("Later")) == 0)
        return held.number(p("Before"));
    return placeOnCard(conn, m, 0).before;
}

namespace
{

// Applies one row to its item's running on hand; returns the balance the row should carry.
double replayRow(const QString &code, double quantity, const QVariant &ads, double &running)
{
    const std::optional<Rule> r = ruleFor(code);
    if (r && r->effect == Effect::SetsCount) {
        running = countedOnHand(quantity);
        return quantity;
    }
    if (r)
        running += delta(*r, quantity, isAdsRow(ads));
    return running;
}

bool storedDiffers(const QVariant &stored, double balance)
{
    return stored.isNull() || std::abs(stored.toDouble() - balance) > 1e-9;
}

// The item's last count when the card holds no row of it (countCardless): its moment, and the
// quantity it left, on hand less what the rows dated from it on moved. Replayed as a count at
// its moment, before the rows of that second, so that recomputation gives back what the
// postings wrote and leaves the on hand such a count set.
struct CardlessCount {
    QDateTime at;
    double counted = 0;
    bool pending = false;

    // Applies the count to `running` before a row dated `t` once the replay reaches its moment.
    void before(const QDateTime &t, double &running)
    {
        if (pending && t >= at) {
            running = counted;
            pending = false;
        }
    }
    // The running balance after the last row: the count's when no row came after it.
    double closing(double running) const { return pending ? counted : running; }
};

// Columns LastCount and Cardless of tbInvent `alias`'s row: its last count and, when the card
// holds no count row from that moment on, the quantity that count left (else NULL). One step of
// the item's card index for an item whose count has its row.
QString cardlessCountSql(const QString &alias)
{
    return QStringLiteral(
               "%1.LastZevororozCount AS LastCount, CASE WHEN %1.LastZevororozCount IS NULL OR "
               "EXISTS (SELECT 1 FROM tbInvStockCard a WHERE a.ItemID = %1.ItemID AND "
               "a.LocationID = %1.LocationID AND a.TransDate >= %1.LastZevororozCount AND "
               "a.SummaryCode = 'AD') THEN NULL ELSE COALESCE(%1.OnHand, 0) - COALESCE((SELECT "
               "SUM(%2) FROM tbInvStockCard e WHERE e.ItemID = %1.ItemID AND e.LocationID = "
               "%1.LocationID AND e.TransDate >= %1.LastZevororozCount), 0) END AS Cardless")
        .arg(alias, effectSql(QStringLiteral("e")));
}

CardlessCount cardlessCount(const QVariant &lastCount, const QVariant &cardless)
{
    if (cardless.isNull() || !cardless.isValid())
        return {};
    return {dbvalue::toDateTime(lastCount), cardless.toDouble(), true};
}

// Replays rows (StockCardID, SummaryCode, Quantity, Balance, isAds, TransDate, in date order)
// from an opening balance, rewriting the balances that differ; returns the closing balance.
double replay(Connection &conn, const Recordset &rows, double running, CardlessCount count,
              qint64 &changed)
{
    for (const QVariantList &row : rows.rows()) {
        if (count.pending)
            count.before(dbvalue::toDateTime(row.at(5)), running);
        const double balance =
            replayRow(row.at(1).toString(), row.at(2).toDouble(), row.at(4), running);
        if (storedDiffers(row.at(3), balance)) {
            setBalance(conn, row.at(0), balance);
            ++changed;
        }
    }
    return count.closing(running);
}

void setOnHand(Connection &conn, const QString &itemId, const QString &locationId, double onHand)
{
    tellTransactionWatch(conn, "recount");
    conn.execute(QStringLiteral("UPDATE tbInvent SET OnHand = :qty, RowVersion = RowVersion + 1 "
                                "WHERE LocationID = :loc AND ItemID = :item"),
                 {{p("qty"), onHand}, {p("item"), itemId}, {p("loc"), locationId}});
    // Where locations keep their own average, the units held above zero price the master: on
    // hand mended at one location moves it.
    settleMasterAverage(conn, itemId);
}

// An item of a location being rebuilt: its on hand as stored, and as its rows replay.
struct ItemReplayed {
    QString id;
    double held = 0;
    double running = 0;
    bool replayed = false;
    CardlessCount count;
};
// Keyed by the item code in capitals: codes compare without case.
using ItemsReplayed = QHash<QString, ItemReplayed>;

// Replays the rows `cardSql` reads (StockCardID, SummaryCode, Quantity, Balance, isAds, ItemID,
// TransDate; each item's in date order) of the items of `stock`, each from nothing, rewrites the
// balances that differ and then the on hand of each replayed item that differs. Returns the
// rewrites.
qint64 replayItems(Connection &conn, const QString &locationId, ItemsReplayed &stock,
                   const QString &cardSql, const Params &params,
                   const std::function<void()> &eachRow = {})
{
    QList<std::pair<QVariant, double>> rewrites;
    conn.forEachRow(cardSql, params, [&](const QSqlQuery &q) {
        if (eachRow)
            eachRow();
        const auto item = stock.find(q.value(5).toString().toUpper());
        if (item == stock.end())
            return;
        item->replayed = true;
        if (item->count.pending)
            item->count.before(dbvalue::toDateTime(q.value(6)), item->running);
        const double balance =
            replayRow(q.value(1).toString(), q.value(2).toDouble(), q.value(4), item->running);
        if (storedDiffers(q.value(3), balance))
            rewrites.append({q.value(0), balance});
    });
    for (const auto &[id, balance] : std::as_const(rewrites))
        setBalance(conn, id, balance);
    for (ItemReplayed &item : stock) {
        item.running = item.count.closing(item.running);
        if (item.replayed && std::abs(item.held - item.running) > 1e-9)
            setOnHand(conn, item.id, locationId, item.running);
    }
    return rewrites.size();
}

} // namespace

qint64 recompute(Connection &conn, const QString &itemId, const QString &locationId,
                 const QDateTime &since)
{
    const QDateTime from = moment(since);
    Transaction tx(conn);
    const Params key{{p("item"), itemId}, {p("loc"), locationId}};
    // Postings wait for the recomputation, so on hand ends as the card says.
    conn.execute(QStringLiteral("UPDATE tbInvent SET OnHand = OnHand "
                                "WHERE LocationID = :loc AND ItemID = :item"),
                 key);
    const Recordset stock = conn.query(QStringLiteral("SELECT i.OnHand AS Held, ") +
                                           cardlessCountSql(p("i")) +
                                           QStringLiteral(" FROM tbInvent i WHERE i.LocationID = "
                                                          ":loc AND i.ItemID = :item"),
                                       key);
    CardlessCount count =
        stock.isEOF() ? CardlessCount()
                      : cardlessCount(stock.value(p("LastCount")), stock.value(p("Cardless")));
    double opening = 0;
    bool anyRow = false;
    Params range = key;
    QString after;
    if (from.isValid()) {
        // The opening balance is what the rows before `from` left: the last one's balance, or
        // the on hand its count set.
        if (const auto last = lastRowBefore(conn, itemId, locationId, from)) {
            anyRow = true;
            opening = last->first;
            // A row from the count's moment on carries it already.
            if (count.pending && last->second >= count.at)
                count.pending = false;
        }
        range.insert(p("t"), from);
        after = QStringLiteral(" AND TransDate >= :t");
    }
    const Recordset rows = conn.query(
        QStringLiteral("SELECT StockCardID, SummaryCode, Quantity, Balance, isAds, TransDate "
                       "FROM tbInvStockCard WHERE ItemID = :item AND LocationID = :loc") +
            after + QStringLiteral(" ORDER BY TransDate, StockCardID"),
        range);
    qint64 changed = 0;
    const double closing = replay(conn, rows, opening, count, changed);
    if ((anyRow || rows.RecordCount() > 0) && !stock.isEOF() &&
        (stock.isNull(p("Held")) || std::abs(stock.number(p("Held")) - closing) > 1e-9))
        setOnHand(conn, itemId, locationId, closing);
    tx.commit();
    return changed;
}

qint64 recomputeLocation(Connection &conn, const QString &locationId,
                         const std::function<void(qint64 done, qint64 total)> &progress)
{
    // PostgreSQL rebuilds a few hundred items at a time, SQLite the location in one pass: its
    // card is read fastest in the order of the location's date index (item by item the reads
    // jump across the whole file). Each batch is a transaction of its own only when the caller
    // holds none; inside the caller's transaction the batches are savepoints and every lock is
    // held until the caller ends it. Work that must let other workstations' postings through
    // meanwhile commits in chunks through BalanceRun instead. Either way only each item's
    // running on hand is held, and the statements are a few per batch rather than per item.
    constexpr int kBatch = 200;
    constexpr int kRowsBetweenProgress = 4096;
    const bool onePass = !conn.isPostgres();
    const Recordset items = conn.query(
        QStringLiteral("SELECT I.ItemID FROM tbInvent I WHERE I.LocationID = :loc AND EXISTS "
                       "(SELECT 1 FROM tbInvStockCard S WHERE S.ItemID = I.ItemID AND "
                       "S.LocationID = I.LocationID) ORDER BY I.ItemID"),
        {{p("loc"), locationId}});
    qint64 changed = 0;
    const int batchSize = onePass ? qMax(1, items.RecordCount()) : kBatch;
    for (int first = 0; first < items.RecordCount(); first += batchSize) {
        const int last = qMin(items.RecordCount(), first + batchSize);
        Params batch{{p("loc"), locationId}};
        QString itemCondition;
        if (!onePass) {
            QStringList names;
            for (int i = first; i < last; ++i) {
                const QString name = QStringLiteral("i%1").arg(i - first);
                names << QLatin1Char(':') + name;
                batch.insert(name, items.rows().at(i).at(0));
            }
            itemCondition = QStringLiteral(" AND ItemID IN (%1)").arg(names.join(QLatin1Char(',')));
        }
        Transaction tx(conn);
        ItemsReplayed stock;
        for (int i = first; i < last; ++i) {
            const QString id = items.rows().at(i).at(0).toString();
            stock.insert(id.toUpper(), ItemReplayed{id});
        }
        // Postings wait for the recomputation, so on hand ends as the cards say: PostgreSQL
        // locks the rows, in item order as postings do, without writing new versions of them; on
        // SQLite the transaction began with the write lock, and rewriting the rows to lock them
        // would make the commit write them back.
        conn.forEachRow(
            QStringLiteral("SELECT i.ItemID, i.OnHand, %3 FROM tbInvent i WHERE i.LocationID = "
                           ":loc%1%2")
                .arg(QString(itemCondition)
                         .replace(QStringLiteral(" AND ItemID"), QStringLiteral(" AND i.ItemID")),
                     onePass ? QString() : QStringLiteral(" ORDER BY i.ItemID FOR UPDATE OF i"),
                     cardlessCountSql(p("i"))),
            batch, [&stock](const QSqlQuery &q) {
                const auto item = stock.find(q.value(0).toString().toUpper());
                if (item != stock.end()) {
                    item->held = q.value(1).toDouble();
                    item->count = cardlessCount(q.value(2), q.value(3));
                }
            });
        const qint64 rowCount =
            onePass && progress ? conn.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvStockCard "
                                                             "WHERE LocationID = :loc"),
                                              batch, 0)
                                      .toLongLong()
                                : 0;
        qint64 rowsRead = 0;
        changed += replayItems(
            conn, locationId, stock,
            QStringLiteral("SELECT StockCardID, SummaryCode, Quantity, Balance, isAds, ItemID, "
                           "TransDate FROM tbInvStockCard WHERE LocationID = :loc%1 "
                           "ORDER BY TransDate, StockCardID")
                .arg(itemCondition),
            batch, [&] {
                if (onePass && progress && ++rowsRead % kRowsBetweenProgress == 0)
                    progress(rowsRead, qMax(rowCount, rowsRead));
            });
        tx.commit();
        if (progress)
            progress(onePass ? qMax(rowCount, rowsRead) : last,
                     onePass ? qMax(rowCount, rowsRead) : items.RecordCount());
    }
    return changed;
}

qint64 recomputeItems(Connection &conn, const QString &locationId, const QString &firstItem,
                      const QString &lastItem)
{
    const Params range{{p("loc"), locationId}, {p("first"), firstItem}, {p("last"), lastItem}};
    Transaction tx(conn);
    ItemsReplayed stock;
    // Locked in item order, the order postings lock in (SQLite's transaction holds the write
    // lock already).
    conn.forEachRow(QStringLiteral("SELECT i.ItemID, i.OnHand, ") + cardlessCountSql(p("i")) +
                        QStringLiteral(" FROM tbInvent i WHERE i.LocationID = :loc AND i.ItemID "
                                       ">= :first AND i.ItemID <= :last ORDER BY i.ItemID") +
                        (conn.isPostgres() ? QStringLiteral(" FOR UPDATE OF i") : QString()),
                    range, [&stock](const QSqlQuery &q) {
                        const QString id = q.value(0).toString();
                        ItemReplayed item{id, q.value(1).toDouble()};
                        item.count = cardlessCount(q.value(2), q.value(3));
                        stock.insert(id.toUpper(), item);
                    });
    // Each item's rows through the item's own index, rather than the location's whole card.
    const qint64 changed = replayItems(
        conn, locationId, stock,
        QStringLiteral(
            "SELECT S.StockCardID, S.SummaryCode, S.Quantity, S.Balance, S.isAds, "
            "I.ItemID, S.TransDate FROM tbInvent I JOIN tbInvStockCard S ON S.ItemID = I.ItemID "
            "AND S.LocationID = I.LocationID WHERE I.LocationID = :loc AND I.ItemID "
            ">= :first AND I.ItemID <= :last ORDER BY I.ItemID, S.TransDate, "
            "S.StockCardID"),
        range);
    tx.commit();
    return changed;
}

} // namespace StockLedger
