/*
 * Answers the stock reports' procedure names with SQL run on the caller's connection.
 * registerReportRowProcedures stores one lambda per name in ProcedureRegistry; when called, the
 * lambda reads its inputs as trimmed text or as dates and hands them to a query function above it
 * or to monitoringRows. The query functions grow their WHERE text and their bound values together
 * through filter, so a condition and its value appear or vanish as a pair. sp_Inv_RptMonitor
 * computes nothing from the stock card: it returns what tbInvrptMonitor already holds under the
 * session key.
 */
#include "core/hospital.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "reporting/engine/monitoring.h"
#include "reporting/engine/procedures.h"
#include "reporting/engine/worktables.h"

#include <QTime>

namespace
{

// "X", "*", "0" and empty all stand for every location, supplier or round in the callers'
// values.
bool meansAll(const QString &code)
{
    // Trimming first makes a value of blanks count as empty. The comparison is case-sensitive, so
    // a lower-case "x" is an ordinary code and filters like one.
    const QString c = code.trimmed();
    return c.isEmpty() || c == QLatin1String("X") || c == QLatin1String("*") ||
           c == QLatin1String("0");
}

// The first moment of a day and of the day after another: the days chosen, whole.
Params days(const QDate &start, const QDate &end)
{
    // For 1 to 31 March this binds start to 1 March 00:00 and until to 1 April 00:00. The queries
    // compare with >= :start and < :until, so a movement at 23:59 on the 31st is counted and one
    // at midnight on 1 April is not. A statement that uses these values must keep the strict
    // comparison on :until, or it takes in the first moment of the next day.
    return {{QStringLiteral("start"), QDateTime(start, QTime(0, 0))},
            {QStringLiteral("until"), QDateTime(end.addDays(1), QTime(0, 0))}};
}

// Adds "AND <column> = :<name>" with the value bound, unless the value stands for all.
QString filter(Params &p, const QString &column, const QString &name, const QString &value)
{
    // Leaves p untouched as well, so no value is bound that the statement does not name.
    if (meansAll(value))
        return {};
    // With column M.SupplierID, name supplier and value " 12 ", "12" is bound and the text " AND
    // M.SupplierID = :supplier" comes back. Only the value travels as a parameter; column and name
    // go into the SQL as they stand, so they must stay literals of the code and never come from a
    // caller's input. The leading AND means that the result can only follow an existing condition.
    p.insert(name, value.trimmed());
    return QStringLiteral(" AND ") + column + QStringLiteral(" = :") + name;
}

// Any time of day in the input is dropped: a start given as 15:30 still counts from midnight of
// its day.
QDate dateOf(const ProcedureCall &call, const char *name)
{
    return dbvalue::toDateTime(call.input(QLatin1String(name))).date();
}

// Trimmed so that padded values still match codes in the tables and the "Y" that the flags are
// compared with.
QString textOf(const ProcedureCall &call, const char *name)
{
    return call.text(QLatin1String(name)).trimmed();
}

// The monitoring of a location over the days chosen, every classification.
MonitoringScope locationDays(const QString &locationId, const QDate &start, const QDate &end)
{
    // Whatever is not set here keeps the defaults of MonitoringScope. The procedures that offer a
    // classification or an idle choice overwrite those fields on the scope they get back, before
    // they read the rows.
    MonitoringScope scope;
    scope.locationId = locationId;
    // Unlike days, this does not move the end on by a day: monitoringPeriod receives midnight of
    // the last day itself. A caller that holds the day after the period must take one day off
    // first, as sp_Inv_RptMonitorByPeriod does.
    scope.period =
        monitoringPeriod(QDateTime(start, QTime(0, 0)), QDateTime(end, QTime(0, 0)), false);
    scope.socializedPrices = hospital().InvSwitches.Socialize();
    return scope;
}

} // namespace

// The run's monitoring rows with the figures the report prints beside the stored ones.
Recordset monitorWorkTableRows(Connection &conn, const QString &sessionKey, const QString &subClass,
                               bool subClassOnly, bool bySubClass)
{
    // The session key is what keeps the rows of one run apart from those of other runs in the
    // shared work table.
    Params p{{QStringLiteral("session"), sessionKey}};
    QString where = filter(p, QStringLiteral("W.SubClassID"), QStringLiteral("sub"), subClass);
    // The comparison also drops rows whose SubClassID is NULL, since NULL <> '' is not true in
    // SQL.
    if (subClassOnly)
        where += QStringLiteral(" AND W.SubClassID <> ''");
    // The grouping column has to lead the sort after the location, so that the rows of one group
    // arrive together. The item name and then the item ID follow in either case and settle the
    // order within a group.
    const QString order = bySubClass ? QStringLiteral("W.Location, W.SubClassDesc")
                                     : QStringLiteral("W.Location, W.ClassificationName");
    // The COALESCE around each figure keeps one NULL from turning a whole sum into NULL. NetSales
    // takes the credit memos off the sales: PH 10 + CS 5 - PC 2 - CC 1 = 12. Adjustments is what
    // the movements do not explain: with 50 on hand, a beginning balance of 40, 20 in and 15 out,
    // it is 50 - 40 - 20 + 15 = 5. MaxCon, MinCon and consumption_date are passed on as stored,
    // NULL included.
    return conn.query(
        QStringLiteral(
            "SELECT W.Location, W.ClassificationName, W.SubClassID, W.SubClassDesc, W.ItemID, "
            "W.ItemName, W.ItemDesc, W.Packing, COALESCE(W.BB, 0) AS BB, "
            "COALESCE(W.PU, 0) AS PU, COALESCE(W.RT, 0) AS RT, COALESCE(W.RS, 0) AS RS, "
            "COALESCE(W.WD, 0) AS WD, COALESCE(W.PH, 0) AS PH, COALESCE(W.CS, 0) AS CS, "
            "COALESCE(W.PC, 0) AS PC, COALESCE(W.CC, 0) AS CC, "
            "COALESCE(W.QuantityIn, 0) AS QuantityIn, COALESCE(W.QuantityOut, 0) AS QuantityOut, "
            "COALESCE(W.PH, 0) + COALESCE(W.CS, 0) - COALESCE(W.PC, 0) - COALESCE(W.CC, 0) "
            "AS NetSales, COALESCE(W.OnHand, 0) AS OnHand, "
            "COALESCE(W.OnHand, 0) - COALESCE(W.BB, 0) - COALESCE(W.QuantityIn, 0) "
            "+ COALESCE(W.QuantityOut, 0) AS Adjustments, "
            "COALESCE(W.ListCost, 0) AS ListCost, "
            "COALESCE(W.BeginningValue, 0) AS BeginningValue, "
            "COALESCE(W.ReceivedValue, 0) AS ReceivedValue, "
            "COALESCE(W.IssuedValue, 0) AS IssuedValue, "
            "COALESCE(W.AdjustedValue, 0) AS AdjustedValue, "
            "COALESCE(W.RevaluedValue, 0) AS RevaluedValue, "
            "COALESCE(W.EndingValue, 0) AS EndingValue, "
            "COALESCE(W.SellingPriceOut, 0) AS SellingPriceOut, W.MaxCon, W.MinCon, "
            "W.consumption_date FROM tbInvrptMonitor W WHERE W.SessionID = :session") +
            where + QStringLiteral(" ORDER BY ") + order + QStringLiteral(", W.ItemName, W.ItemID"),
        p);
}

// Transfers out of the location per receiving location (the cost centre) and item.
Recordset dispensedItems(Connection &conn, const QString &locationId, const QDate &start,
                         const QDate &end, const QString &supplierId)
{
    Params p = days(start, end);
    // The location filter is on the issuing side, S.LocationID; the receiving side only names the
    // cost centre. The supplier is the one in the item's master record, so filtering by supplier
    // drops card rows whose item has no master record.
    const QString where =
        filter(p, QStringLiteral("S.LocationID"), QStringLiteral("location"), locationId) +
        filter(p, QStringLiteral("M.SupplierID"), QStringLiteral("supplier"), supplierId);
    // The unit cost is a weighted average: 10 pieces at 2.00 and 30 at 4.00 give 140.00 / 40 =
    // 3.50, and a total quantity of zero gives 0 instead of a division by zero. Each movement is
    // valued at its net cost, else its average cost, else 0. Grouping by the target's ID as well
    // as its name keeps two receiving locations of the same name on separate rows.
    return conn.query(
        QStringLiteral(
            "SELECT Q.*, CASE WHEN Q.Quantity <> 0 THEN Q.Amount / Q.Quantity ELSE 0 END "
            "AS UnitCost FROM (SELECT COALESCE(T.Location, S.TargetLocationID, '') "
            "AS CostCenter, S.ItemID, COALESCE(M.ItemName, '') AS ItemName, "
            "COALESCE(M.ItemDesc, '') AS ItemDesc, SUM(S.Quantity) AS Quantity, "
            "SUM(S.Quantity * COALESCE(S.NetCost, S.AverageCost, 0)) AS Amount "
            "FROM tbInvStockCard S LEFT JOIN tbInvMaster M ON M.ItemID = S.ItemID "
            "LEFT JOIN tbInvLocation T ON T.LocationID = S.TargetLocationID "
            "WHERE S.SummaryCode = 'WD' AND S.TransDate >= :start AND S.TransDate < :until") +
            where +
            QStringLiteral(" GROUP BY T.Location, S.TargetLocationID, S.ItemID, M.ItemName, "
                           "M.ItemDesc) Q ORDER BY Q.CostCenter, Q.ItemName, Q.ItemID"),
        p);
}

// The adjustments of the days as saved: the balance before and after, at the saved cost.
Recordset corrections(Connection &conn, const QString &locationId, const QDate &start,
                      const QDate &end)
{
    Params p = days(start, end);
    QString where;
    // Through filter, "X", "*" and "0" also leave the location open here.
    if (!locationId.trimmed().isEmpty())
        where = filter(p, QStringLiteral("A.LocationID"), QStringLiteral("location"), locationId);
    // A balance corrected from 100 to 92 at a cost of 5.00 gives a difference of -8 and an amount
    // of -40.00, so losses come out negative. A missing balance or cost counts as 0. The inner
    // query exists so that the outer one can use Difference by name. A location or item without a
    // master row still appears, because both joins are left joins.
    return conn.query(
        QStringLiteral(
            "SELECT Q.*, Q.Difference * Q.AverageCost AS Amount FROM ("
            "SELECT COALESCE(L.Location, A.LocationID) AS Location, A.TransDate, "
            "COALESCE(A.TransNum, '') AS TransNum, A.ItemID, COALESCE(M.ItemName, '') "
            "AS ItemName, COALESCE(A.OldBalance, 0) AS OldBalance, "
            "COALESCE(A.NewBalance, 0) AS NewBalance, "
            "COALESCE(A.NewBalance, 0) - COALESCE(A.OldBalance, 0) AS Difference, "
            "COALESCE(A.AverageCost, 0) AS AverageCost, COALESCE(A.UserID, '') AS UserID, "
            "COALESCE(A.Purpose, '') AS Purpose FROM tbInvAdjustment A "
            "LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID "
            "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
            "WHERE A.TransDate >= :start AND A.TransDate < :until") +
            where + QStringLiteral(") Q ORDER BY Q.Location, Q.TransDate, Q.TransNum, Q.ItemName"),
        p);
}

// Each item's last count of the days against the card: the balance before the days plus what
// came in less what went out before the count (receipts PU, RT and credit memos PC, CC in;
// WD, RS, PH, CS out; other codes are what the count corrects).
Recordset countAnalysis(Connection &conn, const QString &locationId, const QDate &start,
                        const QDate &end)
{
    // One row comes out per counted item: an AD row is kept only when no later AD row of the same
    // item exists before :until. An item counted on the 5th and on the 20th shows the count of the
    // 20th, and an item without a count in the days is absent.
    Params p = days(start, end);
    // Bound directly and not through filter, because the statement names :location in every case.
    // A value such as "X" is therefore compared as a location ID here and does not stand for all
    // locations.
    p.insert(QStringLiteral("location"), locationId);
    // Builds a subquery that sums the movements of the given codes from :start up to the count in
    // row K. Two rows with the same TransDate are told apart by StockCardID, so only movements
    // entered ahead of the count are included. The codes are pasted into the IN list with their
    // quotes and must be literals of this function.
    const auto beforeCount = [](const char *codes) {
        return QStringLiteral("COALESCE((SELECT SUM(R.Quantity) FROM tbInvStockCard R "
                              "WHERE R.ItemID = K.ItemID AND R.LocationID = K.LocationID "
                              "AND R.SummaryCode IN (%1) AND R.TransDate >= :start "
                              "AND (R.TransDate < K.TransDate OR (R.TransDate = K.TransDate "
                              "AND R.StockCardID < K.StockCardID))), 0)")
            .arg(QLatin1String(codes));
    };
    // Take a beginning balance of 100, 30 in, 50 out and 75 counted. Forward, 100 + 30 - 50 = 80
    // is expected and the variance is 75 - 80 = -5. Backward, 75 - 30 + 50 = 95 should have been
    // there at the start and the variance is 100 - 95 = 5. The two variances are the same gap with
    // opposite signs, so a change to one formula needs the matching change in the other. The
    // beginning balance is that of the last card row before :start, or 0 when there is none.
    return conn.query(
        QStringLiteral(
            "SELECT Q.*, Q.BeginningBalance + Q.QuantityIn - Q.QuantityOut AS ForwardExpected, "
            "Q.Counted - Q.BeginningBalance - Q.QuantityIn + Q.QuantityOut AS ForwardVariance, "
            "Q.Counted - Q.QuantityIn + Q.QuantityOut AS BackwardExpected, "
            "Q.BeginningBalance - Q.Counted + Q.QuantityIn - Q.QuantityOut AS BackwardVariance "
            "FROM (SELECT COALESCE(L.Location, K.LocationID) AS Location, K.ItemID, "
            "COALESCE(M.ItemName, '') AS ItemName, "
            "COALESCE(M.ItemDesc, '') AS ItemDesc, K.TransDate AS CountDate, "
            "COALESCE(K.RefNum, '') AS CountNumber, COALESCE(K.Quantity, 0) AS Counted, "
            "COALESCE((SELECT O.Balance FROM tbInvStockCard O WHERE O.ItemID = K.ItemID "
            "AND O.LocationID = K.LocationID AND O.TransDate < :start "
            "ORDER BY O.TransDate DESC, O.StockCardID DESC LIMIT 1), 0) AS BeginningBalance, ") +
            beforeCount("'PU', 'RT', 'PC', 'CC'") + QStringLiteral(" AS QuantityIn, ") +
            beforeCount("'WD', 'RS', 'PH', 'CS'") +
            QStringLiteral(
                " AS QuantityOut FROM tbInvStockCard K "
                "LEFT JOIN tbInvMaster M ON M.ItemID = K.ItemID "
                "LEFT JOIN tbInvLocation L ON L.LocationID = K.LocationID "
                "WHERE K.LocationID = :location AND K.SummaryCode = 'AD' "
                "AND K.TransDate >= :start AND K.TransDate < :until "
                "AND NOT EXISTS (SELECT 1 FROM tbInvStockCard N WHERE N.ItemID = K.ItemID "
                "AND N.LocationID = K.LocationID AND N.SummaryCode = 'AD' "
                "AND N.TransDate < :until AND (N.TransDate > K.TransDate "
                "OR (N.TransDate = K.TransDate AND N.StockCardID > K.StockCardID)))) Q "
                "ORDER BY Q.ItemName, Q.ItemID"),
        p);
}

// Posted orders' lines still open: ordered less received so far.
Recordset undeliveredItems(Connection &conn, const QString &locationId, const QDate &start,
                           const QDate &end)
{
    Params p = days(start, end);
    // The location is that of the order header, so it covers all lines of an order alike.
    const QString where =
        filter(p, QStringLiteral("H.LocationID"), QStringLiteral("location"), locationId);
    // A line of 100 ordered and 60 received leaves 40 undelivered, worth 100.00 at a unit cost of
    // 2.50. Lines received in full or beyond are left out by the last condition. A status of C or
    // K on either the header or the line excludes it. The COALESCE there matters: NULL NOT IN
    // (...) is not true, so without it lines that have no status would disappear. The days select
    // on the order date, while the received quantity is the line's current one.
    return conn.query(
        QStringLiteral("SELECT Q.*, Q.Undelivered * Q.UnitCost AS Amount FROM ("
                       "SELECT COALESCE(S.SupplierName, H.SupplierID, '') AS Supplier, H.PONumber, "
                       "H.OrderDate, D.ItemID, COALESCE(M.ItemName, '') AS ItemName, "
                       "COALESCE(U.UnitOfMeasure, '') AS Unit, COALESCE(D.Quantity, 0) AS Ordered, "
                       "COALESCE(D.QuantityRecv, 0) AS Received, "
                       "COALESCE(D.Quantity, 0) - COALESCE(D.QuantityRecv, 0) AS Undelivered, "
                       "COALESCE(D.UnitCost, 0) AS UnitCost FROM tbInvPOHeader H "
                       "JOIN tbInvPODetails D ON D.RecordNumber = H.RecordNumber "
                       "LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID "
                       "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                       "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = D.UnitOfMeasureID "
                       "WHERE H.isPosted = 1 AND COALESCE(H.OrderStatus, '') NOT IN ('C', 'K') "
                       "AND COALESCE(D.OrderStatus, '') NOT IN ('C', 'K') "
                       "AND H.OrderDate >= :start AND H.OrderDate < :until "
                       "AND COALESCE(D.Quantity, 0) > COALESCE(D.QuantityRecv, 0)") +
            where + QStringLiteral(") Q ORDER BY Q.Supplier, Q.OrderDate, Q.PONumber, Q.ItemName"),
        p);
}

// Consignment orders' lines against the posted receipts of their order number.
Recordset consignmentDeliveries(Connection &conn, const QString &locationId, const QDate &start,
                                const QDate &end, const QString &supplierId, const QString &roundId)
{
    Params p = days(start, end);
    const QString where =
        filter(p, QStringLiteral("H.LocationID"), QStringLiteral("location"), locationId) +
        filter(p, QStringLiteral("H.SupplierID"), QStringLiteral("supplier"), supplierId);
    // Kept apart from the other conditions because it belongs inside the subquery that sums the
    // receipts. A line with nothing received in the chosen round then stays in the report with 0
    // delivered; in the outer WHERE the condition could not refer to RH at all.
    const QString round = filter(p, QStringLiteral("RH.RoundID"), QStringLiteral("round"), roundId);
    // Receipts are matched by order number and item and carry no date condition, so a delivery
    // after the chosen days still counts towards an order placed within them. With 50 ordered, 20
    // delivered and a unit cost of 3.00, the balance is 30 and its amount 90.00. Lines delivered
    // in full stay in with a balance of 0, and a delivery beyond the order shows as a negative
    // balance.
    return conn.query(
        QStringLiteral("SELECT Q.*, Q.Ordered - Q.Delivered AS Balance, "
                       "(Q.Ordered - Q.Delivered) * Q.UnitCost AS BalanceAmount FROM ("
                       "SELECT COALESCE(S.SupplierName, H.SupplierID, '') AS Supplier, H.PONumber, "
                       "H.OrderDate, D.ItemID, COALESCE(M.ItemName, '') AS ItemName, "
                       "COALESCE(D.Quantity, 0) AS Ordered, COALESCE(D.UnitCost, 0) AS UnitCost, "
                       "COALESCE((SELECT SUM(RD.Quantity) FROM tbInvRRDetails RD "
                       "JOIN tbInvRRHeader RH ON RH.RecordNumber = RD.RecordNumber "
                       "WHERE RD.PONumber = H.PONumber AND RD.ItemID = D.ItemID "
                       "AND RH.SummaryCode = 'PU' AND RH.Status = 'P'") +
            round +
            QStringLiteral("), 0) AS Delivered FROM tbInvPOHeader H "
                           "JOIN tbInvPODetails D ON D.RecordNumber = H.RecordNumber "
                           "LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID "
                           "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                           "WHERE H.POLevelID = 4 AND COALESCE(H.OrderStatus, '') <> 'C' "
                           "AND H.OrderDate >= :start AND H.OrderDate < :until") +
            where + QStringLiteral(") Q ORDER BY Q.Supplier, Q.PONumber, Q.ItemName, Q.ItemID"),
        p);
}

// What each item of the location issued over the days (transfers out and sales less credit
// memos), ranked.
Recordset drugSpeed(Connection &conn, DrugSpeed speed, const QString &locationId,
                    const QDate &start, const QDate &end, const QString &supplierId,
                    const QString &roundId)
{
    Params p = days(start, end);
    QString where =
        filter(p, QStringLiteral("A.LocationID"), QStringLiteral("location"), locationId) +
        filter(p, QStringLiteral("M.SupplierID"), QStringLiteral("supplier"), supplierId);
    // The same value is bound again under the same name, this time for the card rows inside the
    // issue totals. Both filters must name :location alike, since they share the one bound value.
    const QString cardLocation =
        filter(p, QStringLiteral("S.LocationID"), QStringLiteral("location"), locationId);
    // An EXISTS and not a join: an item received several times in the round would otherwise appear
    // once for each receipt. The receipt must fall within the chosen days and belong to the same
    // location as the stock row. The text is written out because filter can only add a plain
    // comparison.
    if (!meansAll(roundId)) {
        p.insert(QStringLiteral("round"), roundId.trimmed());
        where += QStringLiteral(
            " AND EXISTS (SELECT 1 FROM tbInvRRDetails RD "
            "JOIN tbInvRRHeader RH ON RH.RecordNumber = RD.RecordNumber "
            "WHERE RD.ItemID = A.ItemID AND RH.LocationID = A.LocationID "
            "AND RH.RoundID = :round AND RH.TransDate >= :start AND RH.TransDate < :until)");
    }
    QString order;
    QString title;
    switch (speed) {
    // Fast and slow select the same items, those with a net issue above zero, and differ only in
    // the direction of the sort. Neither cuts the list at a number of items.
    case DrugSpeed::Fast:
        where += QStringLiteral(" AND COALESCE(I.Issued, 0) > 0");
        order = QStringLiteral("Q.Issued DESC, Q.ItemName, Q.Location");
        title = QStringLiteral("FAST MOVING DRUGS");
        break;
    case DrugSpeed::Slow:
        where += QStringLiteral(" AND COALESCE(I.Issued, 0) > 0");
        order = QStringLiteral("Q.Issued, Q.ItemName, Q.Location");
        title = QStringLiteral("SLOW MOVING DRUGS");
        break;
    // An item without card rows in the days has a NULL total from the left join, which counts as 0
    // here. Items with nothing on hand are left out, so the list shows stock that lies still and
    // not items that are simply absent.
    case DrugSpeed::NonMoving:
        where += QStringLiteral(" AND COALESCE(I.Issued, 0) = 0 AND COALESCE(A.OnHand, 0) > 0");
        order = QStringLiteral("Q.Location, Q.ItemName");
        title = QStringLiteral("NON-MOVING ITEMS");
        break;
    }
    // The title travels as a bound value and comes back as a column on each row. The CAST in the
    // statement gives the bare parameter a definite type.
    p.insert(QStringLiteral("title"), title);
    // The order text goes in twice, for the rank and for the final sort, so ItemRank reads 1, 2, 3
    // down the report; ItemID settles ties. An item with WD 20, PH 10 and PC 3 has issued 20 + 10
    // - 3 = 27, valued at the average cost now in vwInvStockCost. That view is joined without
    // LEFT, so a stock row without a cost row does not appear. The three-argument arg call fills
    // all the places in one pass.
    return conn.query(
        QStringLiteral(
            "SELECT ROW_NUMBER() OVER (ORDER BY %1, Q.ItemID) AS ItemRank, Q.*, "
            "CAST(:title AS TEXT) AS Title FROM ("
            "SELECT A.ItemID, COALESCE(M.ItemName, '') AS ItemName, "
            "COALESCE(M.ItemDesc, '') AS ItemDesc, COALESCE(L.Location, '') AS Location, "
            "COALESCE(I.Issued, 0) AS Issued, COALESCE(A.OnHand, 0) AS OnHand, "
            "COALESCE(V.AverageCost, 0) AS AverageCost, "
            "COALESCE(I.Issued, 0) * COALESCE(V.AverageCost, 0) AS IssuedValue "
            "FROM tbInvent A LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID "
            "JOIN vwInvStockCost V ON V.LocationID = A.LocationID AND V.ItemID = A.ItemID "
            "LEFT JOIN tbInvLocation L ON L.LocationID = A.LocationID "
            "LEFT JOIN (SELECT S.ItemID, S.LocationID, SUM(CASE WHEN S.SummaryCode IN "
            "('PC', 'CC') THEN -S.Quantity ELSE S.Quantity END) AS Issued "
            "FROM tbInvStockCard S WHERE S.SummaryCode IN ('WD', 'PH', 'CS', 'PC', 'CC') "
            "AND S.TransDate >= :start AND S.TransDate < :until%2 "
            "GROUP BY S.ItemID, S.LocationID) I "
            "ON I.ItemID = A.ItemID AND I.LocationID = A.LocationID "
            "WHERE (A.ItemStatus = 0 OR A.ItemStatus IS NULL)%3) Q ORDER BY %1, Q.ItemID")
            .arg(order, cardLocation, where),
        p);
}

// Only stores the bodies; no query runs until a procedure is called. The names passed to textOf
// and dateOf are spelled as in the entry's own list, where some carry an @ and others, such as
// EXCLUDEZERO and SupplierID, do not. Keep the two in step when changing either.
void registerReportRowProcedures()
{
    const auto add = [](const char *name, const QStringList &parameters,
                        ProcedureRegistry::Body body) {
        // The body is taken by value and moved on, so the registry keeps its own function.
        ProcedureRegistry::add(QLatin1String(name), parameters, std::move(body));
    };

    // rptMonitor: the monitoring work table of this run; the sub-class choice of the
    // hospitals that group by it.
    add("sp_Inv_RptMonitor",
        {QStringLiteral("@LocationName"), QStringLiteral("@Period"), QStringLiteral("@SubClass"),
         QStringLiteral("@SubClassOnly")},
        [](ProcedureCall &call) {
            // The report that offers the sub-class choice groups by sub-class.
            return monitorWorkTableRows(
                call.conn, reportSessionKey(), textOf(call, "@SubClass"),
                textOf(call, "@SubClassOnly").compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0,
                call.has(QStringLiteral("@SubClass")));
        });

    // The monitoring read from the stock card: the end handed on is the day after the period.
    add("sp_Inv_RptMonitorByPeriod",
        {QStringLiteral("@LocationID"), QStringLiteral("@ClassificationID"),
         QStringLiteral("@IsAllClass"), QStringLiteral("@StartDate"), QStringLiteral("@EndDate")},
        [](ProcedureCall &call) {
            // For March this procedure is given 1 April as @EndDate. Taking a day off yields 31
            // March, the last day that locationDays expects; without it the period would run a day
            // too far.
            MonitoringScope scope =
                locationDays(textOf(call, "@LocationID"), dateOf(call, "@StartDate"),
                             dateOf(call, "@EndDate").addDays(-1));
            // Only "Y", in either case, sets the flag; an empty or other value sets it to false.
            scope.allClassifications =
                textOf(call, "@IsAllClass").compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
            scope.classificationId = textOf(call, "@ClassificationID");
            // The report prints the period's last day, which its values do not give.
            const Recordset rows = monitoringRows(call.conn, scope);
            // The result is rebuilt with one more field than monitoringRows gives. Each row must
            // then gain exactly one value, at the end, to stay in line with the field list. With
            // no rows the result still has the PeriodEnd column.
            Recordset out(rows.fields() + QStringList{QStringLiteral("PeriodEnd")});
            const QDate last = dateOf(call, "@EndDate").addDays(-1);
            // Taken by value on purpose: the row is extended and then moved into the new set, and
            // the one being read stays as it was.
            for (QVariantList row : rows.rows()) {
                row << last;
                out.appendRow(std::move(row));
            }
            return out;
        });

    // ZevororozMonitoring: the monitoring of the days chosen, by name.
    add("sp_Inv_ZevororozMonitoring",
        {QStringLiteral("@LOCATIONID"), QStringLiteral("@STARTDATE"), QStringLiteral("@ENDDATE"),
         QStringLiteral("HOSPITALNAME"), QStringLiteral("HOSPITALADDRESS"),
         QStringLiteral("LOCATIONNAME"), QStringLiteral("EXCLUDEZERO"),
         QStringLiteral("ACTUALENDDATE"), QStringLiteral("@ISALLCLASS"),
         QStringLiteral("@CLASSIFICATIONID")},
        [](ProcedureCall &call) {
            // Here @ENDDATE is already the last day of the period, so no day is taken off as in
            // sp_Inv_RptMonitorByPeriod.
            MonitoringScope scope = locationDays(
                textOf(call, "@LOCATIONID"), dateOf(call, "@STARTDATE"), dateOf(call, "@ENDDATE"));
            scope.allClassifications =
                textOf(call, "@ISALLCLASS").compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
            scope.classificationId = textOf(call, "@CLASSIFICATIONID");
            scope.excludeIdle =
                textOf(call, "EXCLUDEZERO").compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
            return monitoringRows(call.conn, scope);
        });

    // The inventory master report and the monthly inventory report of a location.
    const auto locationMonitoring = [](ProcedureCall &call) {
        // Serves the two registrations below, which both list the three inputs it reads. The
        // classification and idle settings keep their defaults, since neither procedure offers
        // them.
        return monitoringRows(call.conn,
                              locationDays(textOf(call, "@LocationID"), dateOf(call, "@StartDate"),
                                           dateOf(call, "@EndDate")));
    };
    add("sp_Inv_RptZevororozMaster",
        {QStringLiteral("@LocationID"), QStringLiteral("@StartDate"), QStringLiteral("@EndDate")},
        locationMonitoring);
    add("sp_Inv_RptMonthlyZevororoz",
        {QStringLiteral("@LocationID"), QStringLiteral("@LocationName"),
         QStringLiteral("@StartDate"), QStringLiteral("@EndDate"), QStringLiteral("@HospitalName"),
         QStringLiteral("@HospitalAddress")},
        locationMonitoring);

    add("sp_Inv_RptDispensedItems",
        {QStringLiteral("@LocationID"), QStringLiteral("@StartDate"), QStringLiteral("@EndDate"),
         QStringLiteral("@LocationName"), QStringLiteral("@SupplierID"),
         QStringLiteral("@HospitalName")},
        [](ProcedureCall &call) {
            // An empty location or supplier reaches filter and widens the report to all of them.
            return dispensedItems(call.conn, textOf(call, "@LocationID"),
                                  dateOf(call, "@StartDate"), dateOf(call, "@EndDate"),
                                  textOf(call, "@SupplierID"));
        });
    add("sp_Inv_RptCorrections",
        {QStringLiteral("@LocationID"), QStringLiteral("@StartDate"), QStringLiteral("@EndDate")},
        [](ProcedureCall &call) {
            return corrections(call.conn, textOf(call, "@LocationID"), dateOf(call, "@StartDate"),
                               dateOf(call, "@EndDate"));
        });
    add("sp_Inv_RptCountAnalysis",
        {QStringLiteral("@StartDate"), QStringLiteral("@EndDate"), QStringLiteral("@LocationID")},
        [](ProcedureCall &call) {
            // This report needs one real location ID, because countAnalysis compares the value as
            // it stands.
            return countAnalysis(call.conn, textOf(call, "@LocationID"), dateOf(call, "@StartDate"),
                                 dateOf(call, "@EndDate"));
        });
    add("sp_Inv_RptUndeliveredItems",
        {QStringLiteral("@LocationID"), QStringLiteral("@StartDate"), QStringLiteral("@EndDate")},
        [](ProcedureCall &call) {
            return undeliveredItems(call.conn, textOf(call, "@LocationID"),
                                    dateOf(call, "@StartDate"), dateOf(call, "@EndDate"));
        });
    add("sp_Inv_RptSummaryDelivery",
        {QStringLiteral("@LocationID"), QStringLiteral("@StartDate"), QStringLiteral("@EndDate"),
         QStringLiteral("@SupplierID"), QStringLiteral("@RoundID"), QStringLiteral("@LocationName"),
         QStringLiteral("@HospitalName")},
        [](ProcedureCall &call) {
            // The supplier narrows the orders listed, while the round narrows only the receipts
            // counted as delivered.
            return consignmentDeliveries(call.conn, textOf(call, "@LocationID"),
                                         dateOf(call, "@StartDate"), dateOf(call, "@EndDate"),
                                         textOf(call, "@SupplierID"), textOf(call, "@RoundID"));
        });

    // DrugSpeed: the speed comes as a number (1 fast, 0 slow, 3 not moving) or, from the
    // callers that name the values, as the Boolean @IsFast.
    add("sp_Inv_RptDrugSpeed",
        {QStringLiteral("@StartDate"), QStringLiteral("@EndDate"), QStringLiteral("@Speed"),
         QStringLiteral("@LocationID"), QStringLiteral("SupplierID"), QStringLiteral("@RoundID"),
         QStringLiteral("@IsFast"), QStringLiteral("Location")},
        [](ProcedureCall &call) {
            // Slow is what remains when neither input says otherwise: a missing @Speed, 0, an
            // unlisted number such as 2, and text that is no number all end here.
            DrugSpeed speed = DrugSpeed::Slow;
            const QVariant isFast = call.input(QStringLiteral("@IsFast"));
            const int number = call.input(QStringLiteral("@Speed"), 0).toInt();
            // A given @IsFast wins over @Speed. Being a flag it can only choose between fast and
            // slow, so the non-moving list is reached through the number alone. The number is
            // compared with the known values before the cast, so that no undefined DrugSpeed gets
            // into the switch, which has no default branch.
            if (isFast.isValid())
                speed = dbvalue::toFlag(isFast) ? DrugSpeed::Fast : DrugSpeed::Slow;
            else if (number == int(DrugSpeed::Fast) || number == int(DrugSpeed::NonMoving))
                speed = DrugSpeed(number);
            // The non-moving list ignores the supplier: the null string counts as all in meansAll.
            // The location and the round still apply to it.
            return drugSpeed(call.conn, speed, textOf(call, "@LocationID"),
                             dateOf(call, "@StartDate"), dateOf(call, "@EndDate"),
                             speed == DrugSpeed::NonMoving ? QString() : textOf(call, "SupplierID"),
                             textOf(call, "@RoundID"));
        });
}
