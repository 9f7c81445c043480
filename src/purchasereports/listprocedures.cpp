/*
 * Registers the SQL behind three purchase lists under their stored procedure names. Each entry
 * names its parameters and a handler that reads them from the call, builds one SELECT and passes
 * it to periodQuery together with any extra bound values. User input travels as bound values; only
 * fixed text is joined into the statement. The queries share a half-open period, from :start up to
 * but not including :until, so one moment cannot fall into two adjoining periods.
 */
#include "purchasereports/procedures.h"

#include "inventoryreports/procedures.h"
#include "platform/db/procedures.h"

namespace
{

QString param(const char *name)
{
    return QLatin1String(name);
}

// Received, issued (sales and transfers out less credit memos) and returned to suppliers, by
// stock-card code.
const char *const kMovedByCode =
    "SUM(CASE WHEN S.SummaryCode IN ('PU', 'RT') THEN S.Quantity ELSE 0 END) AS Received, "
    "SUM(CASE WHEN S.SummaryCode IN ('WD', 'PH', 'CS') THEN S.Quantity "
    "WHEN S.SummaryCode IN ('PC', 'CC') THEN -S.Quantity ELSE 0 END) AS Issued, "
    "SUM(CASE WHEN S.SummaryCode = 'RS' THEN S.Quantity ELSE 0 END) AS Returned";

// The item's balance at a location before a bound moment: its newest stock-card row there.
QString balanceBefore(const char *bound)
{
    // The text is a subquery that relies on the outer query calling its item and location row I.
    // The comparison is strict, so a movement exactly at the bound is not in the balance. Of two
    // rows with the same TransDate the higher StockCardID wins, and an item with no earlier row
    // counts as 0.
    return QStringLiteral("COALESCE((SELECT S.Balance FROM tbInvStockCard S "
                          "WHERE S.ItemID = I.ItemID AND S.LocationID = I.LocationID "
                          "AND S.TransDate < :%1 ORDER BY S.TransDate DESC, S.StockCardID DESC "
                          "LIMIT 1), 0)")
        .arg(QLatin1String(bound));
}

} // namespace

// Run this before any of the three names is called, since the handlers exist only once they are
// registered.
void registerPurchaseListProcedures()
{
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_RptReceivingList"),
        {param("@StartDate"), param("@EndDate"), param("@Donation")}, [](ProcedureCall &call) {
            QString donated;
            // Only "1", blanks aside, narrows the list; any other value, an empty one included,
            // lists all receipts. EXISTS picks whole receipts: if one line of 100, 200 and 50 is
            // marked as donated, the receipt still shows 3 lines and 350.
            if (call.text(param("@Donation")).trimmed() == QLatin1String("1"))
                donated = QStringLiteral(
                    " AND (UPPER(T.PU_Name) LIKE 'DONATION%' OR EXISTS (SELECT 1 FROM "
                    "tbInvRRDetails X WHERE X.RecordNumber = H.RecordNumber AND X.Donation = 1))");
            // The details are left-joined, so a receipt without lines still appears, with 0 lines
            // and amount 0. Grouping by RecordNumber keeps two receipts apart even when they share
            // an RRNumber. ORDER BY 1 sorts by the location shown, which is the ID where no name
            // is found.
            return periodQuery(
                call, QStringLiteral(
                          "SELECT COALESCE(L.Location, H.LocationID) AS Location, H.RRNumber, "
                          "H.TransDate, COALESCE(S.SupplierName, H.SupplierID) AS SupplierName, "
                          "H.PONumber, H.TransNum AS InvoiceNo, H.InvoiceDate, "
                          "COALESCE(T.PU_Name, '') AS PurchaseType, COUNT(D.ItemID) AS Lines, "
                          "COALESCE(SUM(D.TotalNetCost), 0) AS Amount "
                          "FROM tbInvRRHeader H LEFT JOIN tbInvRRDetails D ON D.RecordNumber = "
                          "H.RecordNumber LEFT JOIN tbInvPUType T ON T.PU_Id = H.PU_ID "
                          "LEFT JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID "
                          "LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID "
                          "WHERE H.SummaryCode = 'PU' AND H.Status = 'P' "
                          "AND H.TransDate >= :start AND H.TransDate < :until") +
                          donated +
                          QStringLiteral(" GROUP BY H.RecordNumber, L.Location, H.LocationID, "
                                         "H.RRNumber, H.TransDate, S.SupplierName, H.SupplierID, "
                                         "H.PONumber, H.TransNum, H.InvoiceDate, T.PU_Name "
                                         "ORDER BY 1, H.TransDate, H.RRNumber"));
        });

    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_RptConsignment"),
        {param("@StartDate"), param("@EndDate"), param("@LocationID"), param("@SupplierID"),
         param("@RoundID")},
        [](ProcedureCall &call) {
            // A value is added only together with the clause that uses it, so the statement and
            // its bound values stay in step. When meansAll() accepts the ID, both are left out.
            Params params;
            QString supplier;
            const QString supplierId = call.text(param("@SupplierID")).trimmed();
            if (!meansAll(supplierId)) {
                supplier = QStringLiteral(" AND H.SupplierID = :supplier");
                params.insert(QStringLiteral("supplier"), supplierId);
            }
            QString round;
            const QString roundId = call.text(param("@RoundID")).trimmed();
            if (!meansAll(roundId)) {
                // This condition goes inside the CASE, not the WHERE. An item delivered in another
                // round therefore keeps its row and its unit cost, and only its Received figure
                // leaves that delivery out.
                round = QStringLiteral(" AND H.RoundID = :round");
                params.insert(QStringLiteral("round"), roundId);
            }
            // The supplier's consigned items are those it delivered on consignment up to the
            // period's end; what they received counts within the period (and round), what the
            // patients used (sales less credit memos) within the period at the location.
            return periodQuery(
                call,
                QStringLiteral(
                    "SELECT C.SupplierID, COALESCE(P.SupplierName, C.SupplierID) AS "
                    "SupplierName, C.ItemID, COALESCE(M.ItemName, C.ItemID) AS ItemName, "
                    "U.UnitOfMeasure AS Unit, C.Received, COALESCE(X.Used, 0) AS Used, "
                    "C.UnitCost, COALESCE(X.Used, 0) * C.UnitCost AS UsedAmount FROM ("
                    "SELECT H.SupplierID, D.ItemID, SUM(CASE WHEN H.TransDate >= :start") +
                    round +
                    QStringLiteral(
                        " THEN D.Quantity ELSE 0 END) AS Received, "
                        "CASE WHEN SUM(D.Quantity) <> 0 THEN SUM(D.TotalNetCost) * 1.0 / "
                        "SUM(D.Quantity) ELSE 0 END AS UnitCost "
                        "FROM tbInvRRHeader H JOIN tbInvRRDetails D ON D.RecordNumber = "
                        "H.RecordNumber WHERE H.SummaryCode = 'PU' AND H.Status = 'P' "
                        "AND H.PU_ID = 5 AND H.TransDate < :until{location:H.LocationID}") +
                    supplier +
                    QStringLiteral(
                        " GROUP BY H.SupplierID, D.ItemID) C "
                        "LEFT JOIN (SELECT S.ItemID, SUM(CASE WHEN S.SummaryCode IN ('PC', "
                        "'CC') THEN -S.Quantity ELSE S.Quantity END) AS Used "
                        "FROM tbInvStockCard S WHERE S.SummaryCode IN ('PH', 'CS', 'PC', 'CC') "
                        "AND S.TransDate >= :start AND S.TransDate < :until"
                        "{location:S.LocationID} GROUP BY S.ItemID) X ON X.ItemID = C.ItemID "
                        "LEFT JOIN tbInvSupplier P ON P.SupplierID = C.SupplierID "
                        "LEFT JOIN tbInvMaster M ON M.ItemID = C.ItemID "
                        "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = "
                        "M.UnitOfMeasureID WHERE C.Received <> 0 OR COALESCE(X.Used, 0) <> 0 "
                        "ORDER BY 2, 4, C.ItemID"),
                params);
        });

    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_RptMasterInvListPerItem"),
        {param("@ItemID"), param("@StartDate"), param("@EndDate"), param("@LocationID")},
        [](ProcedureCall &call) {
            const Params params{{QStringLiteral("item"), call.text(param("@ItemID")).trimmed()}};
            // Adjusted is what the counted movements do not explain. From 50, with 30 received, 20
            // issued and 5 returned, 55 should remain; an ending balance of 52 gives 52 - 50 - 30
            // + 20 + 5 = -3. Movements with a code outside kMovedByCode end up here too. The outer
            // SELECT is needed because a column alias cannot be used beside its own definition.
            // The join to vwInvStockCost is an inner one, so a location without a cost row is not
            // listed, while one without movements shows zeros.
            return periodQuery(
                call,
                QStringLiteral(
                    "SELECT Q.*, Q.Ending - Q.Beginning - Q.Received + Q.Issued + Q.Returned "
                    "AS Adjusted, Q.Ending * Q.AverageCost AS EndingValue FROM ("
                    "SELECT I.LocationID, COALESCE(L.Location, I.LocationID) AS Location, "
                    "I.ItemID, M.ItemName, M.ItemDesc, U.UnitOfMeasure AS Unit, ") +
                    balanceBefore("start") +
                    QStringLiteral(" AS Beginning, COALESCE(P.Received, 0) AS Received, "
                                   "COALESCE(P.Issued, 0) AS Issued, "
                                   "COALESCE(P.Returned, 0) AS Returned, ") +
                    balanceBefore("until") +
                    QStringLiteral(" AS Ending, COALESCE(V.AverageCost, 0) AS AverageCost "
                                   "FROM tbInvent I JOIN tbInvMaster M ON M.ItemID = I.ItemID "
                                   "JOIN vwInvStockCost V ON V.LocationID = I.LocationID "
                                   "AND V.ItemID = I.ItemID "
                                   "LEFT JOIN tbInvLocation L ON L.LocationID = I.LocationID "
                                   "LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = "
                                   "M.UnitOfMeasureID LEFT JOIN (SELECT S.LocationID, ") +
                    QLatin1String(kMovedByCode) +
                    QStringLiteral(" FROM tbInvStockCard S WHERE S.ItemID = :item "
                                   "AND S.TransDate >= :start AND S.TransDate < :until"
                                   "{location:S.LocationID} GROUP BY S.LocationID) P "
                                   "ON P.LocationID = I.LocationID "
                                   "WHERE I.ItemID = :item{location:I.LocationID}) Q "
                                   "ORDER BY Q.Location, Q.LocationID"),
                params);
        });
}
