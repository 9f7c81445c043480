/*
 * Builds the data of three stock-location reports and registers it under procedure names, so that
 * callers reach it through ProcedureRegistry by name. Both MAI procedures take their scope from
 * monthSoFar and rest on the engine's monitoring select, which keeps the report and its graph on
 * the same month and location. The consignment procedure writes its own SQL and leaves the period
 * and location to periodQuery, adding just the supplier and round filters.
 * registerSheetReportProcedures has to run before a call by name can find them.
 */
#include "purchasereports/sheetprocedures.h"

#include "inventoryreports/procedures.h"
#include "platform/base/clock.h"
#include "platform/db/procedures.h"
#include "reporting/engine/monitoring.h"

#include <algorithm>
#include <cmath>

namespace
{

// The length of the longest bar; the others are scaled to it.
constexpr int kBarWidth = 40;

// Turns the call's one parameter into the scope both MAI procedures use, so a change here moves
// the report and the graph together.
MonitoringScope monthSoFar(const ProcedureCall &call)
{
    MonitoringScope scope;
    const QString location = call.text(QStringLiteral("@LocationID")).trimmed();
    // The spellings of "all" are folded into an empty id, the one form the scope carries.
    scope.locationId = meansAll(location) ? QString() : location;
    const QDate today = Clock::today();
    // On the 17th this adds -16 days and lands on the 1st; on the 1st it adds 0 and both ends are
    // the same day. The clock is read once, so the two ends cannot fall in different months around
    // midnight.
    scope.period = monitoringPeriod(QDateTime(today.addDays(1 - today.day()), QTime(0, 0)),
                                    QDateTime(today, QTime(0, 0)), false);
    return scope;
}

// Groups the monitoring rows by classification in SQL, then goes over the groups twice: the
// largest value must be known before the first bar can be drawn.
Recordset maiGraph(ProcedureCall &call)
{
    const MonitoringSql m = monitoringSelect(monthSoFar(call));
    const Recordset groups =
        call.conn.query(QStringLiteral("SELECT M.ClassificationName, COUNT(*) AS Items, ") +
                            monitoringValueSums(QStringLiteral("M")) + QStringLiteral(" FROM (") +
                            m.sql + QStringLiteral(") M GROUP BY M.ClassificationName ORDER BY 1"),
                        m.params);
    // The last of the monitoring's values, by its place in the statement above.
    const qsizetype ending = groups.fields().size() - 1;
    // Starting from 0 keeps a negative value from setting the scale, and leaves 0 when there are
    // no rows.
    double largest = 0;
    for (const QVariantList &row : groups.rows())
        largest = std::max(largest, row.at(ending).toDouble());
    // "Bar" goes after the query's own columns, so their positions, `ending` among them, still
    // hold.
    QStringList fields = groups.fields();
    fields << QStringLiteral("Bar");
    Recordset out(fields);
    for (QVariantList row : groups.rows()) {
        const double value = row.at(ending).toDouble();
        // With a largest value of 2000, a value of 500 gives 40 * 500 / 2000 = 10 blocks, and a
        // value of 10 gives 0.2, which rounds to none. The test keeps a zero largest out of the
        // division and a negative value out of the block count.
        const int blocks = largest > 0 && value > 0
                               ? static_cast<int>(std::lround(kBarWidth * value / largest))
                               : 0;
        row << QString(blocks, QChar(0x2588));
        out.appendRow(row);
    }
    return out;
}

// Sums the receipts per supplier, location and item first, then looks up sales and stock by item
// and location alone. An item received from two suppliers at one location therefore shows the same
// Sold and OnHand on both rows.
Recordset consignmentInventory(ProcedureCall &call)
{
    Params params;
    QString filters;
    const QString supplier = call.text(QStringLiteral("@SupplierID")).trimmed();
    if (!meansAll(supplier)) {
        // The fragment begins with AND because it is joined to the end of the WHERE list, ahead of
        // GROUP BY, so receipts are narrowed before they are summed. The value itself travels as a
        // parameter, not in the SQL text.
        filters += QStringLiteral(" AND H.SupplierID = :supplier");
        params.insert(QStringLiteral("supplier"), supplier);
    }
    const QString round = call.text(QStringLiteral("@RoundID")).trimmed();
    if (!meansAll(round)) {
        filters += QStringLiteral(" AND H.RoundID = :round");
        params.insert(QStringLiteral("round"), round);
    }
    // The receipts are found by their date; the sales of each received item by the card's
    // item, location and date.
    return periodQuery(
        call,
        QStringLiteral(
            "WITH R AS (SELECT H.SupplierID, S.LocationID, S.ItemID, "
            "SUM(COALESCE(S.Quantity, 0)) AS Received, "
            "SUM(COALESCE(S.Amount, COALESCE(S.Quantity, 0) * COALESCE(S.NetCost, 0))) "
            "AS ReceivedAmount FROM tbInvRRHeader H JOIN tbInvStockCard S "
            "ON S.RRecordNumber = H.RecordNumber AND S.SummaryCode = 'PU' "
            "WHERE H.SummaryCode = 'PU' AND H.Status = 'P' AND H.PU_ID = 5 "
            "AND H.TransDate >= :start AND H.TransDate < :until{location:H.LocationID}") +
            filters +
            QStringLiteral(
                " GROUP BY H.SupplierID, S.LocationID, S.ItemID) "
                "SELECT COALESCE(P.SupplierName, R.SupplierID) AS SupplierName, "
                "COALESCE(L.Location, R.LocationID) AS Location, R.ItemID, "
                "COALESCE(M.ItemName, '') AS ItemName, COALESCE(M.ItemDesc, '') AS ItemDesc, "
                "R.Received, R.ReceivedAmount, "
                "COALESCE((SELECT SUM(CASE WHEN C.SummaryCode IN ('PC', 'CC') THEN -C.Quantity "
                "ELSE C.Quantity END) FROM tbInvStockCard C WHERE C.ItemID = R.ItemID "
                "AND C.LocationID = R.LocationID AND C.TransDate >= :start "
                "AND C.TransDate < :until AND C.SummaryCode IN ('PH', 'CS', 'PC', 'CC')), 0) "
                "AS Sold, COALESCE(A.OnHand, 0) AS OnHand FROM R "
                "LEFT JOIN tbInvSupplier P ON P.SupplierID = R.SupplierID "
                "LEFT JOIN tbInvLocation L ON L.LocationID = R.LocationID "
                "LEFT JOIN tbInvMaster M ON M.ItemID = R.ItemID "
                "LEFT JOIN tbInvent A ON A.LocationID = R.LocationID AND A.ItemID = R.ItemID "
                "ORDER BY 1, 2, 4, 3"),
        params);
}

} // namespace

void registerSheetReportProcedures()
{
    const QStringList location{QStringLiteral("@LocationID")};
    ProcedureRegistry::add(QStringLiteral("sp_Inv_RptMAI"), location, [](ProcedureCall &call) {
        return monitoringRows(call.conn, monthSoFar(call));
    });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_RptMAIGraph"), location, maiGraph);
    // The names must match those the function reads from the call; consignmentRun lists its values
    // in this same order.
    ProcedureRegistry::add(QStringLiteral("sp_Inv_RptConsignmentInventory"),
                           {QStringLiteral("@StartDate"), QStringLiteral("@EndDate"),
                            QStringLiteral("@LocationID"), QStringLiteral("@SupplierID"),
                            QStringLiteral("@RoundID")},
                           consignmentInventory);
}
