#include "receiving/procedures.h"

#include "platform/base/apperror.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/db/rowversion.h"
#include "receiving/entryqueries.h"
#include "receiving/invoicelist.h"
#include "receiving/lineprocedures.h"
#include "receiving/receivingdocument.h"
#include "stock/card/stockledger.h"

#include <algorithm>
#include <cmath>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Rounding as the database rounds: halves away from zero.
double roundAway(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// A line a report lets go of is open again, or back-ordered where part of it came already.
const QString kFreed = s("OrderStatus = CASE WHEN CAST(:st AS VARCHAR(2)) = 'U' AND "
                         "COALESCE(QuantityRecv, 0) > 0 THEN 'B' ELSE CAST(:st AS VARCHAR(2)) END");

} // namespace

void setOrderLineStatus(Connection &conn, qint64 recordNumber, const QString &itemId,
                        qint64 sequenceNumber, const QString &status)
{
    // The order's version moves first, which also locks its header before its lines: the order
    // window's save takes them in that order too.
    if (sequenceNumber > 0)
        rowversion::bump(conn, s("tbInvPOHeader"),
                         s("RecordNumber = (SELECT RecordNumber FROM tbInvPODetails WHERE "
                           "SequenceNumber = :seq)"),
                         {{s("seq"), sequenceNumber}});
    else
        rowversion::bump(conn, s("tbInvPOHeader"),
                         s("RecordNumber = (SELECT PORecordNumber FROM tbInvRRHeader WHERE "
                           "RecordNumber = :r)"),
                         {{s("r"), recordNumber}});
    if (sequenceNumber > 0) {
        conn.execute(s("UPDATE tbInvPODetails SET ") + kFreed + s(" WHERE SequenceNumber = :seq"),
                     {{s("st"), status}, {s("seq"), sequenceNumber}});
        return;
    }
    conn.execute(s("UPDATE tbInvPODetails SET ") + kFreed +
                     s(" WHERE ItemID = :item AND "
                       "RecordNumber = (SELECT PORecordNumber FROM tbInvRRHeader WHERE "
                       "RecordNumber = :r)"),
                 {{s("st"), status}, {s("item"), itemId}, {s("r"), recordNumber}});
}

QString reportOrderLinesQuery()
{
    // Two branches rather than one OR, so each reaches the order lines through an index and a
    // posting does not grow with the order history.
    return s("SELECT p.SequenceNumber, p.RecordNumber FROM tbInvRRDetails r JOIN tbInvPODetails "
             "p ON p.SequenceNumber = r.POSequenceNumber WHERE r.RecordNumber = :r UNION ALL "
             "SELECT p.SequenceNumber, p.RecordNumber FROM tbInvRRDetails r JOIN tbInvRRHeader "
             "h ON h.RecordNumber = r.RecordNumber JOIN tbInvPODetails p ON p.ItemID = r.ItemID "
             "AND p.RecordNumber = COALESCE(NULLIF(r.PORecordNumber, 0), h.PORecordNumber) "
             "WHERE r.RecordNumber = :r AND COALESCE(r.POSequenceNumber, 0) = 0");
}

namespace
{

// Whether the order line row `po` is one of the report's.
QString ofReport(const char *po)
{
    return s("%1.SequenceNumber IN (SELECT SequenceNumber FROM (%2) o)")
        .arg(QLatin1String(po), reportOrderLinesQuery());
}

// What report :r receives of the order line row `po`, in the order's units: its lines of that
// line (by sequence, or by their order and the item), free goods apart.
QString reportQuantity(const char *po)
{
    return s("(SELECT COALESCE(SUM(r.Quantity), 0) FROM tbInvRRDetails r WHERE r.RecordNumber = "
             ":r AND COALESCE(r.FreeGoods, 0) = 0 AND (r.POSequenceNumber = %1.SequenceNumber OR "
             "(COALESCE(r.POSequenceNumber, 0) = 0 AND r.ItemID = %1.ItemID AND %1.RecordNumber = "
             "COALESCE(NULLIF(r.PORecordNumber, 0), (SELECT h.PORecordNumber FROM tbInvRRHeader h "
             "WHERE h.RecordNumber = r.RecordNumber)))))")
        .arg(QLatin1String(po));
}

// The orders a report touches: the one it was received against and those of its lines.
struct ReportOrders {
    QList<qint64> orders; // ascending, the order their headers are locked in
    bool lines = false;   // whether any order line is the report's
};

ReportOrders reportOrders(Connection &conn, qint64 recordNumber)
{
    ReportOrders out;
    // The report's own order first, as a row without an order line.
    const Recordset rs = conn.query(s("SELECT NULL AS SequenceNumber, PORecordNumber AS "
                                      "RecordNumber FROM tbInvRRHeader WHERE RecordNumber = :r "
                                      "UNION ALL ") +
                                        reportOrderLinesQuery(),
                                    {{s("r"), recordNumber}});
    for (const QVariantList &row : rs.rows()) {
        if (!row.at(0).isNull())
            out.lines = true;
        const qint64 order = row.at(1).toLongLong();
        if (order > 0 && !out.orders.contains(order))
            out.orders << order;
    }
    std::sort(out.orders.begin(), out.orders.end());
    return out;
}

// Moves on the versions of the orders, which also locks their headers before their lines, in
// the order the order window's save takes them.
void bumpOrders(Connection &conn, const ReportOrders &orders)
{
    for (const qint64 order : orders.orders)
        rowversion::bump(conn, s("tbInvPOHeader"), s("RecordNumber = :o"), {{s("o"), order}});
}

// An order a report holds stays held; an order whose every line is done is processed; one
// with anything received is back-ordered; else it is open again. Cancelled and closed orders
// keep their status.
void refreshOrders(Connection &conn, const ReportOrders &orders)
{
    for (const qint64 order : orders.orders)
        conn.execute(
            s("UPDATE tbInvPOHeader SET RowVersion = RowVersion + 1, OrderStatus = CASE "
              "WHEN EXISTS (SELECT 1 FROM tbInvPODetails d WHERE d.RecordNumber = "
              "tbInvPOHeader.RecordNumber AND d.OrderStatus = 'X') THEN 'X' "
              "WHEN NOT EXISTS (SELECT 1 FROM tbInvPODetails d WHERE d.RecordNumber = "
              "tbInvPOHeader.RecordNumber AND COALESCE(d.OrderStatus, 'U') NOT IN ('P', 'C', "
              "'K')) AND EXISTS (SELECT 1 FROM tbInvPODetails d WHERE d.RecordNumber = "
              "tbInvPOHeader.RecordNumber AND d.OrderStatus = 'P') THEN 'P' "
              "WHEN EXISTS (SELECT 1 FROM tbInvPODetails d WHERE d.RecordNumber = "
              "tbInvPOHeader.RecordNumber AND (d.OrderStatus IN ('P', 'B') OR "
              "COALESCE(d.QuantityRecv, 0) > 0)) THEN 'B' ELSE 'U' END "
              "WHERE RecordNumber = :o AND COALESCE(OrderStatus, 'U') NOT IN ('C', 'K')"),
            {{s("o"), order}});
}

} // namespace

void setOrderLinesStatus(Connection &conn, qint64 recordNumber, const QString &status)
{
    // The orders' versions move first, as in setOrderLineStatus.
    const ReportOrders orders = reportOrders(conn, recordNumber);
    bumpOrders(conn, orders);
    if (orders.lines)
        conn.execute(s("UPDATE tbInvPODetails SET ") + kFreed + s(" WHERE ") +
                         ofReport("tbInvPODetails"),
                     {{s("st"), status}, {s("r"), recordNumber}});
}

QString overPendingItem(Connection &conn, qint64 recordNumber, bool received)
{
    // Only what the report adds is checked: a purchase type that takes more than its order, a
    // correction (it gives back) and a line without an order line have nothing pending to keep.
    const QString own = reportQuantity("p");
    return conn
        .scalar(s("SELECT p.ItemID FROM tbInvPODetails p WHERE ") + ofReport("p") + s(" AND ") +
                    own + s(" > 0 AND COALESCE(p.QuantityRecv, 0)") +
                    (received ? QString() : s(" + ") + own) +
                    s(" > COALESCE(p.Quantity, 0) + COALESCE(p.Free, 0) + 0.00005 AND NOT EXISTS "
                      "(SELECT 1 FROM tbInvRRHeader h WHERE h.RecordNumber = :r AND "
                      "(COALESCE(h.PU_ID, 0) = 3 OR COALESCE(h.CorrectionEntry, 0) <> 0)) "
                      "ORDER BY p.SequenceNumber LIMIT 1"),
                {{s("r"), recordNumber}}, QString())
        .toString();
}

void refreshOrderStatus(Connection &conn, qint64 recordNumber)
{
    refreshOrders(conn, reportOrders(conn, recordNumber));
}

void receiveOrderLines(Connection &conn, qint64 recordNumber)
{
    // A report received against no order touches none.
    const ReportOrders orders = reportOrders(conn, recordNumber);
    if (orders.orders.isEmpty())
        return;
    bumpOrders(conn, orders);
    if (orders.lines) {
        // The report's quantities are in the order's units (a correction's are negative).
        const Params key{{s("r"), recordNumber}};
        conn.execute(s("UPDATE tbInvPODetails SET QuantityRecv = COALESCE(QuantityRecv, 0) + ") +
                         reportQuantity("tbInvPODetails") + s(" WHERE ") +
                         ofReport("tbInvPODetails"),
                     key);
        conn.execute(
            s("UPDATE tbInvPODetails SET OrderStatus = CASE WHEN COALESCE(QuantityRecv, 0) "
              ">= COALESCE(Quantity, 0) THEN 'P' WHEN COALESCE(QuantityRecv, 0) > 0 THEN "
              "'B' ELSE 'U' END, BackOrder = CASE WHEN COALESCE(QuantityRecv, 0) >= "
              "COALESCE(Quantity, 0) THEN 0 ELSE COALESCE(Quantity, 0) - "
              "COALESCE(QuantityRecv, 0) END WHERE ") +
                ofReport("tbInvPODetails"),
            key);
    }
    refreshOrders(conn, orders);
}

void insertTransferRequest(Connection &conn, const QString &itemId, const QString &locationId,
                           const QString &recordNumber, double quantity, double packing,
                           double listCost, double unitCost, const QString &userId,
                           const QString &target)
{
    // The item arrives as the transfer code its record at the target names.
    conn.execute(
        s("INSERT INTO tbinvItemTransfer (RecordNumber, SourceItem, ReceivingItem, "
          "SourceLocation, TargetLocationID, QtyTransferred, QtyReceived, AveCostSource, "
          "ListCostSource, AveCostRec, ListCostRec, UserID) SELECT :r, :item, "
          "COALESCE((SELECT TransCode FROM tbInvent WHERE ItemID = :item AND LocationID = "
          ":target), :item), :loc, :target, :qty, :received, :list, :list, :unit, :unit, :user"),
        {{s("r"), recordNumber},
         {s("item"), itemId},
         {s("loc"), locationId},
         {s("target"), target},
         {s("qty"), quantity},
         {s("received"), quantity * (packing > 0 ? packing : 1.0)},
         {s("list"), listCost},
         {s("unit"), unitCost},
         {s("user"), userId}});
}

QList<std::pair<QString, double>> rrMasterCosts(Connection &conn, qint64 recordNumber,
                                                const QString &locationId, bool isCanConvert,
                                                QList<std::pair<QString, double>> *locationCosts,
                                                QList<std::pair<QString, double>> *leavingCosts,
                                                const QDateTime &at, QSet<QString> *foldNothing)
{
    // The report's items with their pieces and costs, read with their on hand, the hospital's
    // and their cost in one statement, under the caller's locks. Lines of the ADS stock leave
    // on hand as it is, so they fold into no average either.
    const auto lock = [&] {
        return StockLedger::readReceiptStock(
            conn, locationId,
            s("SELECT ItemID, SUM(CASE WHEN COALESCE(isADS, 0) <> 0 THEN 0 ELSE %1 END) AS Q, "
              "SUM(CASE WHEN COALESCE(isADS, 0) <> 0 THEN 0 ELSE COALESCE(TotalNetCost, 0) END) "
              "AS T FROM tbInvRRDetails WHERE RecordNumber = :r GROUP BY ItemID")
                .arg(isCanConvert ? s("COALESCE(Quantity, 0)")
                                  : s("COALESCE(Quantity, 0) * COALESCE(NULLIF(Packing, 0), 1)")),
            {{s("r"), recordNumber}}, at);
    };
    QList<StockLedger::ReceiptStock> items = lock();
    const auto missing =
        std::count_if(items.cbegin(), items.cend(),
                      [](const StockLedger::ReceiptStock &item) { return !item.held; });
    // An item the location never held gets its record (on hand 0) as every arrival makes it.
    // The report's items are grouped first: PostgreSQL then estimates the join without
    // comparing both columns' most common values, which took milliseconds to plan. A record
    // another workstation made meanwhile is read (and locked) again.
    if (missing > 0 &&
        StockLedger::ensureStockRecords(conn, locationId,
                                        s("SELECT ItemID, CAST(NULL AS NUMERIC) AS Cost FROM "
                                          "tbInvRRDetails WHERE RecordNumber = :r GROUP BY "
                                          "ItemID"),
                                        {{s("r"), recordNumber}}) < missing)
        items = lock();
    // Where locations keep their own average the hospital's value is theirs, read once the
    // items are locked; otherwise it is its on hand at the master's.
    const QHash<QString, StockLedger::HospitalStock> hospital =
        isCanConvert ? StockLedger::hospitalStock(conn,
                                                  s("SELECT ItemID FROM tbInvRRDetails WHERE "
                                                    "RecordNumber = :r GROUP BY ItemID"),
                                                  {{s("r"), recordNumber}})
                     : QHash<QString, StockLedger::HospitalStock>();
    QList<std::pair<QString, double>> out;
    out.reserve(items.size());
    bool keepValues = false;
    for (const StockLedger::ReceiptStock &item : items) {
        const auto &[id, q, t] = item.share;
        const StockLedger::HospitalStock stock =
            isCanConvert ? hospital.value(id.toCaseFolded())
                         : StockLedger::HospitalStock{item.hospitalOnHand * item.averageCost,
                                                      item.hospitalOnHand, item.averageCost};
        // The master's average is what the hospital holds the item at: its value after the
        // goods came over its on hand; a location's own folds them over its own stock.
        // Goods that fold into nothing (a later count holds them already, or they went to the
        // ADS stock) leave the master as it stands.
        const bool foldsNothing = item.counted || (q == 0 && t == 0);
        if (foldsNothing && foldNothing)
            foldNothing->insert(id.toCaseFolded());
        // Under switch 215 (every location at the master's) the units owed settle first and
        // never price the fold.
        const double master =
            foldsNothing ? item.averageCost
            : isCanConvert && !locationCosts
                ? StockLedger::revaluedAverage(stock, item.onHand, q, t)
                : StockLedger::masterAverage(stock, item.onHand, item.locationCost,
                                             locationCosts != nullptr, q, t);
        out.append({id, master});
        keepValues = keepValues || (item.valuedAtMaster && master != item.averageCost);
        if (locationCosts)
            locationCosts->append(
                {id, StockLedger::foldAverage(item.onHand, item.locationCost, q, t)});
        if (leavingCosts)
            leavingCosts->append(
                {id, locationCosts
                         ? StockLedger::foldLeavingCost(item.onHand, item.locationCost, q, t)
                         : StockLedger::foldLeavingCost(stock.onHand, stock.master, q, t)});
    }
    // Where locations keep their own average, those valued at the master's keep what they held
    // the goods at when it moves.
    if (isCanConvert && keepValues)
        StockLedger::keepMasterAverageCost(conn,
                                           s("ItemID IN (SELECT ItemID FROM tbInvRRDetails WHERE "
                                             "RecordNumber = :r GROUP BY ItemID)"),
                                           {{s("r"), recordNumber}});
    return out;
}

void updateMasterCostsFromRR(Connection &conn, qint64 recordNumber, const QString &locationId,
                             bool isCanConvert)
{
    StockLedger::lockItems(conn, locationId,
                           s("SELECT ItemID FROM tbInvRRDetails WHERE RecordNumber = :r GROUP BY "
                             "ItemID"),
                           {{s("r"), recordNumber}});
    // The report's goods arrive at its date; a count after it holds them already.
    const QDateTime at = dbvalue::toDateTime(
        conn.scalar(s("SELECT TransDate FROM tbInvRRHeader WHERE RecordNumber = :r"),
                    {{s("r"), recordNumber}}));
    for (const auto &[item, cost] :
         rrMasterCosts(conn, recordNumber, locationId, isCanConvert, nullptr, nullptr, at))
        StockLedger::storeAverageCost(conn, item, cost);
}

QString rrMasterCostsUpdate(const QList<std::pair<QString, double>> &costs, Params &params)
{
    // A few lengths of list (the last item repeated, which changes nothing twice) keep the
    // statements few, so each is prepared once per session.
    QStringList rows;
    for (qsizetype i = 0, padded = paddedListLength(costs.size()); i < padded; ++i) {
        const auto &[item, cost] = costs.at(std::min(i, costs.size() - 1));
        params.insert(s("mi%1").arg(i), item);
        params.insert(s("mc%1").arg(i), cost);
        rows << s("(CAST(:mi%1 AS CITEXT), CAST(:mc%1 AS NUMERIC))").arg(i);
    }
    return s("UPDATE tbInvMaster SET AverageCost = v.Cost, RowVersion = RowVersion + 1 FROM "
             "(VALUES %1) v (ItemID, Cost) WHERE tbInvMaster.ItemID = v.ItemID RETURNING "
             "tbInvMaster.ItemID, tbInvMaster.AverageCost")
        .arg(rows.join(s(", ")));
}

namespace
{

// Moves location :l's counter on, returning RRPrefix and RRCounter. The counter's row stays
// locked until the posting commits, so two postings at the location draw different numbers.
const QString kRRCounterDraw = s("UPDATE tbInvLocation SET RRCounter = COALESCE(RRCounter, 0) + "
                                 "1 WHERE LocationID = :l RETURNING RRPrefix, RRCounter");

AppError missingLocation(const QString &locationId)
{
    return AppError(AppError::ErrorBase, s("sp_Inv_UpdateRRNumber"),
                    s("Location %1 does not exist.").arg(locationId));
}

} // namespace

QString drawRRNumber(Connection &conn, const QString &locationId)
{
    const Recordset rs = conn.query(kRRCounterDraw, {{s("l"), locationId}});
    if (rs.isEOF())
        throw missingLocation(locationId);
    return rs.text(s("RRPrefix")).trimmed() + QString::number(rs.integer(s("RRCounter")));
}

void writeRRHeader(Connection &conn, qint64 recordNumber, const QString &set, Params values,
                   const QString &numberedAt)
{
    values.insert(s("r"), recordNumber);
    if (numberedAt.isEmpty()) {
        conn.execute(s("UPDATE tbInvRRHeader SET ") + set + s(" WHERE RecordNumber = :r"), values);
        return;
    }
    if (!conn.isPostgres()) {
        values.insert(s("rr"), drawRRNumber(conn, numberedAt));
        conn.execute(s("UPDATE tbInvRRHeader SET ") + set +
                         s(", RRNumber = :rr WHERE RecordNumber = :r"),
                     values);
        return;
    }
    // The counter moves in the statement that writes the number.
    values.insert(s("l"), numberedAt);
    const QVariant number =
        conn.scalar(s("WITH n AS (") + kRRCounterDraw + s(") UPDATE tbInvRRHeader SET ") + set +
                        s(", RRNumber = (SELECT TRIM(COALESCE(RRPrefix, '')) || CAST(RRCounter AS "
                          "VARCHAR(20)) FROM n) WHERE RecordNumber = :r RETURNING RRNumber"),
                    values);
    if (number.isNull())
        throw missingLocation(numberedAt);
}

QString assignRRNumber(Connection &conn, qint64 recordNumber, const QString &locationId)
{
    const QString number = drawRRNumber(conn, locationId);
    conn.execute(s("UPDATE tbInvRRHeader SET RRNumber = :n WHERE RecordNumber = :r"),
                 {{s("n"), number}, {s("r"), recordNumber}});
    return number;
}

QString rrAverageCostUpdate(bool isCanConvert, const QString &costs)
{
    // Each item's cost found once by a join: a lookup per line would scan a WITH query's rows
    // for every line.
    return s("UPDATE tbInvRRDetails SET AverageCost = COALESCE(x.Cost, 0) * %1 FROM (SELECT "
             "i.ItemID AS Item, m.AverageCost AS Cost FROM (SELECT DISTINCT ItemID FROM "
             "tbInvRRDetails WHERE RecordNumber = :r) i LEFT JOIN %2 m ON m.ItemID = i.ItemID) x "
             "WHERE tbInvRRDetails.RecordNumber = :r AND tbInvRRDetails.ItemID = x.Item")
        .arg(isCanConvert ? s("1") : s("COALESCE(NULLIF(tbInvRRDetails.Packing, 0), 1)"), costs);
}

void updateRRAverageCost(Connection &conn, qint64 recordNumber, bool isCanConvert)
{
    conn.execute(rrAverageCostUpdate(isCanConvert), {{s("r"), recordNumber}});
}

QVariant rrSellingPrice(double cost, const QVariant &markUp, double packing,
                        const ReceivingPostSettings &st)
{
    if (markUp.isNull() && st.isListCost)
        return QVariant();
    double price = cost * ((markUp.isNull() ? 100.0 : markUp.toDouble()) / 100 + 1);
    if (!st.IsCanConvert)
        price /= packing == 0 ? 1 : packing;
    if (st.IsRRDecimal)
        return roundAway(price, st.RRDecimalPoint);
    if (st.IsCanConvert && st.ClientName.compare(s("ZTQRX"), Qt::CaseInsensitive) == 0)
        // Away from the binary representation's noise before rounding up.
        return std::ceil(roundAway(price, 9));
    return price;
}

namespace
{

// A line's basis where prices follow the average, as an SQL expression over tbInvRRDetails'
// columns: the average the posting stored on it, or where that is 0 (an item held at nothing,
// or received only into the ADS stock) the line's own cost a unit; NULL where that is nothing
// too. A price is never computed from an average of 0.
QString lineAverageBasis()
{
    return s("CASE WHEN COALESCE(AverageCost, 0) > 0 THEN AverageCost WHEN COALESCE(Quantity, 0) "
             "> 0 AND COALESCE(TotalNetCost, 0) > 0 THEN TotalNetCost * 1.0 / Quantity END");
}

// The price the posting gives an item from `cost` and its row of a query holding Packing, the
// mark-up column, HighLimit and ItemClassificationID: the government rule or the variant.
QVariant postedSellingPrice(const Recordset &rows, double cost, const char *markUpColumn,
                            const ReceivingPostSettings &st)
{
    const QVariant markUp = rows.value(s(markUpColumn));
    if (st.governmentRules) {
        const bool marked = cost < rows.number(s("HighLimit")) &&
                            rows.text(s("ItemClassificationID")).trimmed() == s("1");
        if (!marked)
            return cost;
        return markUp.isNull() ? QVariant() : QVariant(cost * (markUp.toDouble() / 100 + 1));
    }
    return rrSellingPrice(cost, markUp, rows.number(s("Packing")), st);
}

} // namespace

void logPriceChange(Connection &conn, const QString &itemId, const QString &locationId, double cost,
                    double packing, double averageCost, const QVariant &markUp,
                    const QVariant &newPrice, const QString &side, const QString &userId)
{
    const bool in = side.trimmed().compare(s("O"), Qt::CaseInsensitive) != 0;
    conn.execute(
        s("INSERT INTO tbInvChangePrice (ItemID, LocationID, ListCost, Packing, "
          "AverageCost, %1, %2, UserID, TransDate, PriceKind) VALUES (:item, :loc, "
          ":cost, :packing, :average, :markup, :price, :user, GETDATE(), 1)")
            .arg(in ? s("Markup_In") : s("Markup_Out"), in ? s("NewPriceIn") : s("NewPriceOut")),
        {{s("item"), itemId},
         {s("loc"), locationId},
         {s("cost"), cost},
         {s("packing"), qRound(packing)},
         {s("average"), averageCost},
         {s("markup"), markUp},
         {s("price"), newPrice},
         {s("user"), userId}});
}

void logPriceChangesFromRR(Connection &conn, qint64 recordNumber, const ReceivingPostSettings &st)
{
    const auto client = [&](const char *name) {
        return st.ClientName.trimmed().compare(s(name), Qt::CaseInsensitive) == 0;
    };
    const bool perSide = client("ZOV") || client("RZD");
    if (!perSide && !client("KPE"))
        return;
    // Each flagged item once, with its row at the report's location. An item on two lines is
    // priced from its largest cost, as the posting prices it, not from the lines' sum.
    Recordset rows = conn.query(
        s("SELECT a.ItemID, h.LocationID, a.ListCost, a.AverageCost, a.Packing, i.Markup_In, "
          "i.Markup_Out, m.HighLimit, m.ItemClassificationID, a.Basis FROM (SELECT RecordNumber, "
          "ItemID, MAX(ListCost) AS ListCost, MAX(AverageCost) AS AverageCost, MAX(Packing) AS "
          "Packing, MAX(%1) AS Basis FROM tbInvRRDetails WHERE RecordNumber = :r AND "
          "isUpdateAllLoc = 'Y' GROUP BY RecordNumber, ItemID) a JOIN tbInvRRHeader h ON "
          "h.RecordNumber = a.RecordNumber "
          "LEFT JOIN tbInvent i ON i.ItemID = a.ItemID AND i.LocationID = h.LocationID LEFT JOIN "
          "tbInvMaster m ON m.ItemID = a.ItemID ORDER BY a.ItemID")
            .arg(lineAverageBasis()),
        {{s("r"), recordNumber}});
    for (; !rows.isEOF(); rows.MoveNext()) {
        const QString item = rows.text(s("ItemID"));
        const QString loc = rows.text(s("LocationID"));
        const double listCost = rows.number(s("ListCost"));
        const double average = rows.number(s("AverageCost"));
        const double packing = rows.number(s("Packing"));
        if (perSide) {
            // The logged figures are the ones of the basis the posting does not price from.
            const double cost = st.isListCost ? average : listCost;
            for (const char *side : {"I", "O"}) {
                const QVariant markUp = rows.value(s(*side == 'I' ? "Markup_In" : "Markup_Out"));
                const QVariant price =
                    markUp.isNull() ? QVariant()
                                    : QVariant(roundAway(cost * (markUp.toDouble() / 100 + 1), 2));
                logPriceChange(conn, item, loc, cost, packing, average, markUp, price, s(side),
                               st.EmployeeCode);
            }
            continue;
        }
        // No cost to price from (an average of 0 and a free line): the prices stay.
        if (!st.isListCost && !st.governmentRules && rows.isNull(s("Basis")))
            continue;
        const double basis =
            st.isListCost || st.governmentRules ? listCost : rows.number(s("Basis"));
        conn.execute(s("INSERT INTO tbInvChangePrice (ItemID, LocationID, ListCost, Packing, "
                       "AverageCost, Markup_In, Markup_Out, NewPriceIn, NewPriceOut, UserID, "
                       "TransDate, PriceKind) VALUES (:item, :loc, :cost, :packing, :average, "
                       ":mi, :mo, :pin, :pout, :user, GETDATE(), 1)"),
                     {{s("item"), item},
                      {s("loc"), loc},
                      {s("cost"), listCost},
                      {s("packing"), qRound(packing)},
                      {s("average"), average},
                      {s("mi"), rows.value(s("Markup_In"))},
                      {s("mo"), rows.value(s("Markup_Out"))},
                      {s("pin"), postedSellingPrice(rows, basis, "Markup_In", st)},
                      {s("pout"), postedSellingPrice(rows, basis, "Markup_Out", st)},
                      {s("user"), st.EmployeeCode}});
    }
}

void updateSellingPricesFromRR(Connection &conn, qint64 recordNumber,
                               const ReceivingPostSettings &st)
{
    const QString basis = st.isListCost || st.governmentRules ? s("ListCost") : lineAverageBasis();
    // Each flagged item's rows at every location that takes price updates, with the item's
    // cost from its lines (the largest) and its packing. An item with no cost to price from
    // keeps its prices.
    Recordset rows = conn.query(
        s("SELECT i.LocationID, i.ItemID, i.Markup_In, i.Markup_Out, i.HMOMarkupIn, "
          "i.HMOMarkupOut, i.VAMarkupIn, i.VAMarkupOut, m.HighLimit, m.ItemClassificationID, "
          "a.UnitCost, a.Packing FROM (SELECT ItemID, MAX(%1) AS UnitCost, MAX(Packing) AS "
          "Packing FROM tbInvRRDetails WHERE RecordNumber = :r GROUP BY ItemID HAVING "
          "MAX(isUpdateAllLoc) = 'Y' AND MAX(%1) IS NOT NULL) a JOIN tbInvent i ON i.ItemID = "
          "a.ItemID LEFT JOIN "
          "tbInvMaster m ON m.ItemID = a.ItemID LEFT JOIN tbInvLocation l ON l.LocationID = "
          "i.LocationID WHERE COALESCE(l.ExcludePriceUpdate, 0) = 0 ORDER BY i.ItemID, "
          "i.LocationID")
            .arg(basis),
        {{s("r"), recordNumber}});
    for (; !rows.isEOF(); rows.MoveNext()) {
        const double cost = rows.number(s("UnitCost"));
        const auto price = [&](const char *markUpColumn) {
            return postedSellingPrice(rows, cost, markUpColumn, st);
        };
        const auto extra = [&](const char *column) {
            return cost * (rows.number(s(column), 100) / 100 + 1);
        };
        Params v{{s("loc"), rows.value(s("LocationID"))},
                 {s("item"), rows.value(s("ItemID"))},
                 {s("pin"), price("Markup_In")},
                 {s("pout"), price("Markup_Out")}};
        QString set =
            s("SellingPriceIn = :pin, SellingPriceOut = :pout, RowVersion = RowVersion + 1");
        if (st.switches.contains(s("104"))) {
            set += s(", HMOMarkupInPrice = :hin, HMOMarkupOutPrice = :hout");
            v.insert(s("hin"), extra("HMOMarkupIn"));
            v.insert(s("hout"), extra("HMOMarkupOut"));
        }
        if (st.switches.contains(s("103"))) {
            set += s(", VAMarkupInPrice = :vin, VAMarkupOutPrice = :vout");
            v.insert(s("vin"), extra("VAMarkupIn"));
            v.insert(s("vout"), extra("VAMarkupOut"));
        }
        conn.execute(
            s("UPDATE tbInvent SET ") + set + s(" WHERE LocationID = :loc AND ItemID = :item"), v);
    }
}

void updatePPMPFromRR(Connection &conn, const QString &locationId, qint64 recordNumber)
{
    const QDateTime date =
        conn.scalar(s("SELECT TransDate FROM tbInvRRHeader WHERE RecordNumber = :r"),
                    {{s("r"), recordNumber}})
            .toDateTime();
    if (!date.isValid())
        return;
    const int year = date.date().year();
    conn.execute(
        s("UPDATE tbInvAPPDetails SET forOrder = CASE WHEN COALESCE(forOrder, 0) - (SELECT "
          "SUM(d.Quantity) FROM tbInvRRDetails d WHERE d.RecordNumber = :r AND d.ItemID = "
          "tbInvAPPDetails.ItemID) < 0 THEN 0 ELSE COALESCE(forOrder, 0) - (SELECT "
          "SUM(d.Quantity) FROM tbInvRRDetails d WHERE d.RecordNumber = :r AND d.ItemID = "
          "tbInvAPPDetails.ItemID) END WHERE ItemID IN (SELECT ItemID FROM tbInvRRDetails WHERE "
          "RecordNumber = :r) AND RecordNumber IN (SELECT RecordNumber FROM tbInvAPPHeader WHERE "
          "LocationID = :loc AND Status = 'P' AND Transdate >= :from AND Transdate < :to)"),
        {{s("r"), recordNumber},
         {s("loc"), locationId},
         {s("from"), QDateTime(QDate(year, 1, 1), QTime(0, 0))},
         {s("to"), QDateTime(QDate(year + 1, 1, 1), QTime(0, 0))}});
}

void recomputeFromRR(Connection &conn, qint64 recordNumber)
{
    const Recordset h =
        conn.query(s("SELECT LocationID, TransDate FROM tbInvRRHeader WHERE RecordNumber = :r"),
                   {{s("r"), recordNumber}});
    if (h.isEOF())
        return;
    const Recordset items = conn.query(
        s("SELECT DISTINCT ItemID FROM tbInvRRDetails WHERE RecordNumber = :r ORDER BY ItemID"),
        {{s("r"), recordNumber}});
    for (const QVariantList &row : items.rows())
        StockLedger::recompute(conn, row.at(0).toString(), h.text(s("LocationID")),
                               h.dateTime(s("TransDate")));
}

void registerReceivingProcedures()
{
    registerEntryProcedures();
    registerInvoiceListProcedures();
    registerReceivingLineProcedures();
    const QString r = s("RecordNumber");
    const QString loc = s("LocationID");
    const auto record = [r](ProcedureCall &call) { return call.input(r, 0).toLongLong(); };
    ProcedureRegistry::add(s("sp_Inv_UpdateRRNumber"), {r, loc, s("SummaryCode")},
                           [=](ProcedureCall &call) {
                               assignRRNumber(call.conn, record(call), call.text(loc));
                               return Recordset();
                           });
    const auto masterCost = [=](bool convert) {
        return [=](ProcedureCall &call) {
            updateMasterCostsFromRR(call.conn, record(call), call.text(loc).trimmed(), convert);
            return Recordset();
        };
    };
    ProcedureRegistry::add(s("sp_Update_tbinvMaster_RR"), {r, loc}, masterCost(true));
    ProcedureRegistry::add(s("sp_Update_tbinvMaster_RR_New"), {r, loc}, masterCost(false));
    // The hospital's decimal point rounds what a receiving line shows and prints, never the
    // average it stores.
    ProcedureRegistry::add(s("sp_Update_tbinvMaster_RR_New_WithDecimalPoint"), {r, loc},
                           masterCost(false));
    ProcedureRegistry::add(s("sp_inv_InsertTransfer"),
                           {s("ItemID"), loc, r, s("Quantity"), s("ListCost"), s("UnitCost"),
                            s("UserID"), s("TargetLocation")},
                           [=](ProcedureCall &call) {
                               // The unit cost is the list cost of a pack over its pieces.
                               const double list = call.input(s("ListCost"), 0).toDouble();
                               const double unit = call.input(s("UnitCost"), 0).toDouble();
                               insertTransferRequest(
                                   call.conn, call.text(s("ItemID")), call.text(loc), call.text(r),
                                   call.input(s("Quantity"), 0).toDouble(),
                                   unit != 0 ? list / unit : 1.0, list, unit,
                                   call.text(s("UserID")), call.text(s("TargetLocation")));
                               return Recordset();
                           });
    ProcedureRegistry::add(
        s("sp_Inv_InsertPriceChange_New_SavingUserLogs"),
        {s("ItemID"), s("Cost"), s("Packing"), s("AverageCost"), s("MarkUp"), s("OldPrice"),
         s("NewPrice"), s("PriceType"), s("UserID"), loc},
        [=](ProcedureCall &call) {
            const auto number = [&](const char *name) { return call.input(s(name), 0).toDouble(); };
            const QVariant markUp = call.input(s("MarkUp"));
            const QVariant price = call.input(s("NewPrice"));
            logPriceChange(call.conn, call.text(s("ItemID")), call.text(loc), number("Cost"),
                           number("Packing"), number("AverageCost"),
                           markUp.isNull() ? markUp : QVariant(markUp.toDouble()),
                           price.isNull() ? price : QVariant(price.toDouble()),
                           call.text(s("PriceType")), call.text(s("UserID")));
            return Recordset();
        });
    ProcedureRegistry::add(
        s("sp_Inv_ChangePriceFromRR_Log"),
        {r, s("RRDecimalPoint"), s("isListCost"), s("IsCanConvert"), s("IsRRDecimal"), s("UserID")},
        [=](ProcedureCall &call) {
            const auto flag = [&](const char *name) {
                const QString t = call.text(s(name)).trimmed();
                return t.compare(s("True"), Qt::CaseInsensitive) == 0 || t == s("1");
            };
            ReceivingPostSettings st;
            st.ClientName = s("KPE");
            st.EmployeeCode = call.text(s("UserID"));
            st.RRDecimalPoint = call.input(s("RRDecimalPoint"), 0).toInt();
            st.isListCost = flag("isListCost");
            st.IsCanConvert = flag("IsCanConvert");
            st.IsRRDecimal = flag("IsRRDecimal");
            logPriceChangesFromRR(call.conn, record(call), st);
            return Recordset();
        });
    ProcedureRegistry::add(s("sp_Inv_UpdateRRAverageCost"), {r}, [=](ProcedureCall &call) {
        updateRRAverageCost(call.conn, record(call), false);
        return Recordset();
    });
    ProcedureRegistry::add(s("sp_Inv_UpdatePurchasedItemStatus"), {r, s("Status")},
                           [=](ProcedureCall &call) {
                               const QString status = call.text(s("Status"));
                               if (status.compare(s("P"), Qt::CaseInsensitive) == 0)
                                   receiveOrderLines(call.conn, record(call));
                               else
                                   setOrderLinesStatus(call.conn, record(call), status);
                               return Recordset();
                           });
    ProcedureRegistry::add(s("sp_Inv_UpdatePurchasedItemOnlyStatus"), {r, s("Status"), s("ItemID")},
                           [=](ProcedureCall &call) {
                               setOrderLineStatus(call.conn, record(call), call.text(s("ItemID")),
                                                  0, call.text(s("Status")));
                               return Recordset();
                           });
    ProcedureRegistry::add(s("sp_inv_UpdatePPMP"), {loc, r, s("Flag1"), s("Flag2")},
                           [=](ProcedureCall &call) {
                               updatePPMPFromRR(call.conn, call.text(loc), record(call));
                               return Recordset();
                           });
    ProcedureRegistry::add(s("sp_Inv_RecomputeFromRR"), {r}, [=](ProcedureCall &call) {
        recomputeFromRR(call.conn, record(call));
        return Recordset();
    });
}
