/*
 * Registers the bodies of the inventory report procedures under their names, to be run later with
 * a ProcedureCall that carries inputs and connection. Reports on documents and stock movements go
 * through periodQuery, which binds the dates and the location filter; monitoring reports wrap the
 * SELECT that monitoringSelect builds for a scope. A third group works through tables keyed by
 * SessionID: fill procedures insert a run's rows and return an empty Recordset, and row procedures
 * read them back. A fill must therefore come before its reader and use the same key.
 */
#include "inventoryreports/procedures.h"

#include "inventoryreports/masterlists.h"

#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/db/recordset.h"
#include "reporting/engine/monitoring.h"
#include "reporting/engine/procedures.h"
#include "reporting/engine/reportvalues.h"
#include "reporting/engine/worktables.h"

#include <QRegularExpression>
#include <QTime>

// Blanks around the code do not count, but case does: " * " means all, while "x" is taken as a
// location's ID. A location whose ID is "0" or "X" cannot be filtered on, since those codes stand
// for all.
bool meansAll(const QString &code)
{
    const QString c = code.trimmed();
    return c.isEmpty() || c == QLatin1String("*") || c == QLatin1String("%") ||
           c == QLatin1String("0") || c == QLatin1String("X");
}

namespace
{
// Drops the time of day, so that bounds built from the result can start at midnight.
QDate dayOf(const ProcedureCall &call, const char *name)
{
    // Callers pass dates, or texts as the windows write them ("10/31/2026").
    return reportvalue::toDate(call.input(QLatin1String(name))).date();
}

} // namespace

// The period's bounds, the location's filter and the other inputs a query names, bound; the
// query's "{location:<column>}" becomes the location's condition, or nothing for all. The
// period is a range on the stock card's and documents' date columns, so that it runs through
// their date indexes.
Recordset periodQuery(ProcedureCall &call, QString sql, Params params)
{
    const QDate start = dayOf(call, "@StartDate");
    const QDate end = dayOf(call, "@EndDate");
    params.insert(QStringLiteral("start"), QDateTime(start, QTime(0, 0)));
    // The upper bound is the midnight after the last day, compared with "<". For 10/1/2026 to
    // 10/31/2026 the range runs from 1 October 00:00 to before 1 November 00:00, so a movement at
    // 15:30 on the 31st still counts.
    params.insert(QStringLiteral("until"), QDateTime(end.addDays(1), QTime(0, 0)));
    const QString location = call.text(QStringLiteral("@LocationID")).trimmed();
    // The column may hold letters, underscores and dots. A name with a digit would not match, and
    // the token would stay in the SQL.
    static const QRegularExpression token(QStringLiteral("\\{location:([A-Za-z_.]+)\\}"));
    if (meansAll(location)) {
        // No location is bound here, since no placeholder for it remains in the query.
        sql.replace(token, QString());
    } else {
        params.insert(QStringLiteral("location"), location);
        // "{location:H.LocationID}" turns into " AND H.LocationID = :location". The token must
        // therefore follow a condition in a WHERE clause. The column comes from the query text,
        // while the value is bound.
        sql.replace(token, QStringLiteral(" AND \\1 = :location"));
    }
    return call.conn.query(sql, params);
}

namespace
{

// Turns the call's inputs into the scope that monitoringSelect takes. An empty locationId stands
// for all locations. Unlike periodQuery it hands on the last day itself, without adding one.
MonitoringScope monitoringScope(const ProcedureCall &call)
{
    MonitoringScope scope;
    const QString location = call.text(QStringLiteral("@LocationID")).trimmed();
    scope.locationId = meansAll(location) ? QString() : location;
    scope.period = monitoringPeriod(QDateTime(dayOf(call, "@StartDate"), QTime(0, 0)),
                                    QDateTime(dayOf(call, "@EndDate"), QTime(0, 0)), false);
    return scope;
}

// What left a location, by sales and transfers less the credit memos, per item.
const char *const kIssuedByItem =
    "SELECT S.ItemID, S.LocationID, "
    "SUM(CASE WHEN S.SummaryCode IN ('PC', 'CC') THEN -S.Quantity ELSE S.Quantity END) AS Issued, "
    "SUM(CASE WHEN S.SummaryCode IN ('PC', 'CC') THEN -S.Quantity ELSE S.Quantity END "
    "* COALESCE(S.AverageCost, 0)) AS IssuedValue "
    "FROM tbInvStockCard S WHERE S.TransDate >= :start AND S.TransDate < :until "
    "AND S.SummaryCode IN ('WD', 'PH', 'CS', 'PC', 'CC'){location:S.LocationID} "
    "GROUP BY S.ItemID, S.LocationID";

// The run whose work-table rows a fill writes: the caller's, or this program run's.
QString runKey(const ProcedureCall &call)
{
    // The row procedures below read under reportSessionKey(), so rows filled under another key of
    // the caller's do not show up in them.
    const QString key = call.text(QStringLiteral("@SessionKey"));
    return key.isEmpty() ? reportSessionKey() : key;
}

// Puts the three usual inputs ahead of the procedure's own: sp_Inv_RptFastMoving ends up with
// @StartDate, @EndDate, @LocationID and @Order. Procedures with a different set of inputs call
// ProcedureRegistry::add directly.
void add(const char *name, const QStringList &parameters, ProcedureRegistry::Body body)
{
    QStringList all{QStringLiteral("@StartDate"), QStringLiteral("@EndDate"),
                    QStringLiteral("@LocationID")};
    all << parameters;
    ProcedureRegistry::add(QLatin1String(name), all, std::move(body));
}

} // namespace

// Runs no query itself: the bodies capture nothing and take what they need from the call they are
// given, so they can be registered before any report is opened.
void registerInventoryReportsProcedures()
{
    registerSelectionReportProcedures();
    // Discount is a percentage: 10 pieces at a list cost of 50 with 5 percent give a
    // DiscountAmount of 25. Lines with a null or zero discount are left out, and a supplier
    // missing from tbInvSupplier appears by its ID.
    add("sp_Inv_RptDiscountList", {}, [](ProcedureCall &call) {
        return periodQuery(
            call, QStringLiteral(
                      "SELECT COALESCE(P.SupplierName, H.SupplierID) AS SupplierName, H.RRNumber, "
                      "H.TransDate, D.ItemID, M.ItemName, D.Quantity, D.ListCost, D.Discount, "
                      "D.Quantity * D.ListCost * D.Discount / 100 AS DiscountAmount "
                      "FROM tbInvRRHeader H JOIN tbInvRRDetails D ON D.RecordNumber = "
                      "H.RecordNumber LEFT JOIN tbInvSupplier P ON P.SupplierID = H.SupplierID "
                      "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                      "WHERE H.SummaryCode = 'PU' AND H.TransDate >= :start AND H.TransDate < "
                      ":until AND COALESCE(D.Discount, 0) <> 0{location:H.LocationID} "
                      "ORDER BY 1, H.TransDate, H.RRNumber, M.ItemName"));
    });
    add("sp_Inv_RptDOH", {}, [](ProcedureCall &call) {
        MonitoringScope scope = monitoringScope(call);
        // The report covers all locations whatever @LocationID says, although add() declares that
        // input.
        scope.locationId.clear();
        const MonitoringSql m = monitoringSelect(scope);
        // One row per DOHCode and item, summed over the locations. Issued takes credit memos off:
        // WD 10, PH 5, CS 3, PC 2 and CC 1 give 15. Names pass through MAX because they are not
        // grouped on, and items without a DOHCode drop out.
        return call.conn.query(
            QStringLiteral("SELECT X.DOHCode, Q.ItemID, MAX(Q.ItemName) AS ItemName, "
                           "MAX(Q.ItemDesc) AS ItemDesc, SUM(Q.BB) AS Beginning, "
                           "SUM(Q.QuantityIn) AS Received, "
                           "SUM(Q.WD + Q.PH + Q.CS - Q.PC - Q.CC) AS Issued, "
                           "SUM(Q.RS) AS Returned, SUM(Q.OnHand) AS Ending FROM (") +
                m.sql +
                QStringLiteral(") Q JOIN tbInvMaster X ON X.ItemID = Q.ItemID "
                               "WHERE COALESCE(X.DOHCode, '') <> '' "
                               "GROUP BY X.DOHCode, Q.ItemID ORDER BY 3, Q.ItemID"),
            m.params);
    });
    // NetSales counts sales less credit memos and leaves transfers (WD) out: PH 20, CS 5, PC 2 and
    // CC 1 give 22.
    add("sp_Inv_RptMonitoringCostOfSales", {}, [](ProcedureCall &call) {
        const MonitoringSql m = monitoringSelect(monitoringScope(call));
        return call.conn.query(
            QStringLiteral("SELECT M.*, M.PH + M.CS - M.PC - M.CC AS NetSales, "
                           "M.IssuedValue AS CostOfSales FROM (") +
                m.sql +
                QStringLiteral(") M ORDER BY M.Location, M.ClassificationName, M.ItemName, "
                               "M.ItemID"),
            m.params);
    });
    add("sp_Inv_RptCreatedPO", {}, [](ProcedureCall &call) {
        return periodQuery(
            call, QStringLiteral(
                      "SELECT COALESCE(P.SupplierName, H.SupplierID) AS SupplierName, H.PONumber, "
                      "H.OrderDate, H.OrderStatus, COUNT(D.ItemID) AS Lines, "
                      "SUM(D.Quantity * D.UnitCost) AS Amount FROM tbInvPOHeader H "
                      "LEFT JOIN tbInvPODetails D ON D.RecordNumber = H.RecordNumber "
                      "LEFT JOIN tbInvSupplier P ON P.SupplierID = H.SupplierID "
                      "WHERE H.OrderDate >= :start AND H.OrderDate < :until{location:H.LocationID} "
                      "GROUP BY H.RecordNumber, P.SupplierName, H.SupplierID, H.PONumber, "
                      "H.OrderDate, H.OrderStatus ORDER BY 1, H.OrderDate, H.PONumber"));
    });
    add("sp_Inv_RptCreatedRR", {}, [](ProcedureCall &call) {
        return periodQuery(
            call, QStringLiteral(
                      "SELECT COALESCE(P.SupplierName, H.SupplierID) AS SupplierName, H.RRNumber, "
                      "H.TransDate, H.PONumber, H.TransNum, COUNT(D.ItemID) AS Lines, "
                      "SUM(D.TotalNetCost) AS Amount FROM tbInvRRHeader H "
                      "LEFT JOIN tbInvRRDetails D ON D.RecordNumber = H.RecordNumber "
                      "LEFT JOIN tbInvSupplier P ON P.SupplierID = H.SupplierID "
                      "WHERE H.SummaryCode = 'PU' AND H.TransDate >= :start AND H.TransDate < "
                      ":until{location:H.LocationID} GROUP BY H.RecordNumber, P.SupplierName, "
                      "H.SupplierID, H.RRNumber, H.TransDate, H.PONumber, H.TransNum "
                      "ORDER BY 1, H.TransDate, H.RRNumber"));
    });
    add("sp_Inv_RptFastMoving", {QStringLiteral("@Order")}, [](ProcedureCall &call) {
        const int order = call.input(QStringLiteral("@Order"), 1).toInt();
        // A sort column cannot be a bound value, so the text is put into the SQL; it is one of
        // three fixed strings. An @Order other than 2 or 3, such as 7, ranks by quantity issued.
        const QString rank = order == 2   ? QStringLiteral("UnitCost DESC")
                             : order == 3 ? QStringLiteral("IssuedValue DESC")
                                          : QStringLiteral("Issued DESC");
        // The inner query gives a row per item and location, and the outer one adds the locations
        // up. UnitCost is thus a weighted average: 10 issued for 50 and 30 issued for 210 give 260
        // / 40 = 6.5. HAVING drops items whose credit memos reach or exceed what was issued. Name
        // and ID after the ranking column settle ties, so equal items keep a stable rank.
        // kIssuedByItem brings its location token along, which periodQuery replaces once both
        // texts are joined.
        return periodQuery(
            call,
            QStringLiteral(
                "SELECT ROW_NUMBER() OVER (ORDER BY %1, Q.ItemName, Q.ItemID) AS ItemRank, Q.* "
                "FROM (SELECT I.ItemID, COALESCE(M.ItemName, '') AS ItemName, "
                "COALESCE(M.ItemDesc, '') AS ItemDesc, SUM(I.Issued) AS Issued, "
                "SUM(I.IssuedValue) AS IssuedValue, CASE WHEN SUM(I.Issued) = 0 THEN 0 ELSE "
                "SUM(I.IssuedValue) / SUM(I.Issued) END AS UnitCost FROM (%2) I "
                "LEFT JOIN tbInvMaster M ON M.ItemID = I.ItemID "
                "GROUP BY I.ItemID, M.ItemName, M.ItemDesc HAVING SUM(I.Issued) > 0) Q "
                "ORDER BY 1")
                .arg(rank, QLatin1String(kIssuedByItem)));
    });
    add("sp_Inv_RptConsumption", {QStringLiteral("@Retail")}, [](ProcedureCall &call) {
        const QString retail = call.text(QStringLiteral("@Retail")).trimmed().toUpper();
        // "Y" keeps sales and their credit memos, "N" keeps transfers out, and any other text,
        // including an empty one, keeps both.
        const QString codes =
            retail == QLatin1String("Y")   ? QStringLiteral("'PH', 'CS', 'PC', 'CC'")
            : retail == QLatin1String("N") ? QStringLiteral("'WD'")
                                           : QStringLiteral("'WD', 'PH', 'CS', 'PC', 'CC'");
        // Credit memos count as negative: PH 12, CS 3, PC 2 and WD 10 give Sold 13, Transferred 10
        // and Consumed 23. The code filter applies before the sums, so with "N" Sold is 0 and
        // Consumed equals Transferred.
        return periodQuery(
            call,
            QStringLiteral(
                "SELECT COALESCE(C.ItemClassificationName, '') AS ClassificationName, "
                "S.ItemID, COALESCE(M.ItemName, '') AS ItemName, "
                "COALESCE(M.ItemDesc, '') AS ItemDesc, "
                "SUM(CASE WHEN S.SummaryCode IN ('PH', 'CS') THEN S.Quantity "
                "WHEN S.SummaryCode IN ('PC', 'CC') THEN -S.Quantity ELSE 0 END) AS Sold, "
                "SUM(CASE WHEN S.SummaryCode = 'WD' THEN S.Quantity ELSE 0 END) AS Transferred, "
                "SUM(CASE WHEN S.SummaryCode IN ('PC', 'CC') THEN -S.Quantity ELSE S.Quantity "
                "END) AS Consumed, SUM(CASE WHEN S.SummaryCode IN ('PC', 'CC') THEN -S.Quantity "
                "ELSE S.Quantity END * COALESCE(S.AverageCost, 0)) AS ConsumedCost "
                "FROM tbInvStockCard S LEFT JOIN tbInvMaster M ON M.ItemID = S.ItemID "
                "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = "
                "M.ItemClassificationID WHERE S.TransDate >= :start AND S.TransDate < :until "
                "AND S.SummaryCode IN (%1){location:S.LocationID} "
                "GROUP BY C.ItemClassificationName, S.ItemID, M.ItemName, M.ItemDesc "
                "ORDER BY 1, 3, S.ItemID")
                .arg(codes));
    });
    // Variance is the new balance less the old, so a loss is negative: from 40 to 37 is -3, worth
    // -37.50 at an average cost of 12.50. A null cost gives a value of zero, not null.
    add("sp_Inv_RptCorrectionHistory", {}, [](ProcedureCall &call) {
        return periodQuery(
            call,
            QStringLiteral("SELECT A.TransDate, A.TransNum, A.ItemID, M.ItemName, A.OldBalance, "
                           "A.NewBalance, A.NewBalance - A.OldBalance AS Variance, A.AverageCost, "
                           "(A.NewBalance - A.OldBalance) * COALESCE(A.AverageCost, 0) AS "
                           "VarianceValue, A.UserID, A.Purpose FROM tbInvAdjustment A "
                           "LEFT JOIN tbInvMaster M ON M.ItemID = A.ItemID "
                           "WHERE A.TransDate >= :start AND A.TransDate < :until"
                           "{location:A.LocationID} ORDER BY A.TransDate, M.ItemName"));
    });
    // The old prices come from the latest earlier change of the same item at the same location.
    // That lookup ignores the report period, so a first change within the period still finds the
    // price set before it. An item's very first change has null old prices. Because the comparison
    // is strict, two changes with the same TransDate both show the price that preceded them.
    add("sp_Inv_RptPriceChanges", {}, [](ProcedureCall &call) {
        return periodQuery(
            call, QStringLiteral(
                      "SELECT P.TransDate, P.ItemID, M.ItemName, M.ItemDesc, P.AverageCost, "
                      "(SELECT Q.NewPriceIn FROM tbInvChangePrice Q WHERE Q.ItemID = P.ItemID AND "
                      "Q.LocationID = P.LocationID AND Q.TransDate < P.TransDate "
                      "ORDER BY Q.TransDate DESC LIMIT 1) AS OldPriceIn, P.NewPriceIn, "
                      "(SELECT Q.NewPriceOut FROM tbInvChangePrice Q WHERE Q.ItemID = P.ItemID AND "
                      "Q.LocationID = P.LocationID AND Q.TransDate < P.TransDate "
                      "ORDER BY Q.TransDate DESC LIMIT 1) AS OldPriceOut, P.NewPriceOut, P.UserID "
                      "FROM tbInvChangePrice P LEFT JOIN tbInvMaster M ON M.ItemID = P.ItemID "
                      "WHERE P.TransDate >= :start AND P.TransDate < :until{location:P.LocationID} "
                      "ORDER BY M.ItemName, P.ItemID, P.TransDate"));
    });
    // The period here applies to the expiration date, not to the day of receipt: a range of next
    // March lists goods expiring then, whenever they came in. Lines without an expiration date
    // match no range and are left out.
    add("sp_Inv_RptExpiryFromPurchases", {}, [](ProcedureCall &call) {
        return periodQuery(
            call, QStringLiteral(
                      "SELECT D.ExpirationDate, D.ItemID, M.ItemName, M.ItemDesc, D.LotNumber, "
                      "D.Quantity, H.RRNumber, H.TransDate, COALESCE(P.SupplierName, "
                      "H.SupplierID) AS SupplierName FROM tbInvRRDetails D "
                      "JOIN tbInvRRHeader H ON H.RecordNumber = D.RecordNumber "
                      "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                      "LEFT JOIN tbInvSupplier P ON P.SupplierID = H.SupplierID "
                      "WHERE H.SummaryCode = 'PU' AND D.ExpirationDate >= :start AND "
                      "D.ExpirationDate < :until{location:H.LocationID} "
                      "ORDER BY D.ExpirationDate, M.ItemName"));
    });
    add("sp_Inv_RptLeadTime", {}, [](ProcedureCall &call) {
        // FirstReceipt is the earliest 'PU' receipt that carries the order's PONumber. It is
        // limited neither to the period nor to the location, so an order from the last day of the
        // range can still show a later receipt.
        Recordset orders = periodQuery(
            call,
            QStringLiteral(
                "SELECT COALESCE(P.SupplierName, H.SupplierID) AS SupplierName, H.PONumber, "
                "H.OrderDate, (SELECT MIN(R.TransDate) FROM tbInvRRHeader R WHERE R.PONumber = "
                "H.PONumber AND R.SummaryCode = 'PU') AS FirstReceipt FROM tbInvPOHeader H "
                "LEFT JOIN tbInvSupplier P ON P.SupplierID = H.SupplierID "
                "WHERE H.OrderDate >= :start AND H.OrderDate < :until{location:H.LocationID} "
                "ORDER BY 1, H.OrderDate, H.PONumber"));
        // Days between calendar dates: the engines count date differences differently.
        QStringList fields = orders.fields();
        // The new field goes last because each row below gets its value appended at the end; the
        // two orders must agree.
        fields << QStringLiteral("LeadDays");
        Recordset out(fields);
        for (orders.MoveFirst(); !orders.isEOF(); orders.MoveNext()) {
            QVariantList row = orders.rows().at(orders.AbsolutePosition());
            const QDate ordered = orders.date(QStringLiteral("OrderDate"));
            const QDate received = orders.date(QStringLiteral("FirstReceipt"));
            // Ordered on 3 October and first received on 10 October gives 7, and receipt on the
            // same day gives 0. An order not yet received has a null LeadDays, which keeps it
            // distinct from 0.
            row << (received.isValid() ? QVariant(ordered.daysTo(received)) : QVariant());
            out.appendRow(row);
        }
        return out;
    });
    // The location filter is on R.LocationID, the request's own location; TargetLocationID is
    // merely shown, by name where tbInvLocation has one. The period goes by the request's
    // TransDate.
    add("sp_Inv_RptROCancelled", {}, [](ProcedureCall &call) {
        return periodQuery(
            call,
            QStringLiteral("SELECT R.DocumentNumber, R.TransDate, R.ItemID, M.ItemName, R.Qty, "
                           "R.UnitCost, R.TotalCost, COALESCE(T.Location, R.TargetLocationID) AS "
                           "TargetLocation, R.Remarks FROM tbInvRequestOrder R "
                           "LEFT JOIN tbInvMaster M ON M.ItemID = R.ItemID "
                           "LEFT JOIN tbInvLocation T ON T.LocationID = R.TargetLocationID "
                           "WHERE R.Status = 'C' AND R.TransDate >= :start AND R.TransDate < :until"
                           "{location:R.LocationID} ORDER BY R.TransDate, R.DocumentNumber, "
                           "M.ItemName"));
    });
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_ReportDOH_New"),
        {QStringLiteral("@StartDate"), QStringLiteral("@EndDate")}, [](ProcedureCall &call) {
            const MonitoringSql m = monitoringSelect(monitoringScope(call));
            // Copied because the day has to be added to the parameters that the inner SELECT
            // already needs.
            Params params = m.params;
            params.insert(QStringLiteral("doh_day"),
                          dayOf(call, "@EndDate").toString(QStringLiteral("yyyy-MM-dd")));
            // One row per item with a DOHCode: OnHand is summed over the inner rows, while each
            // price is the highest found among them. The hospital values are subqueries with MAX,
            // which yield a single value each and so cannot multiply the rows. ORDER BY 2 sorts on
            // the row number, that is by item name and then ID.
            return call.conn.query(
                QStringLiteral(
                    "SELECT '\"' AS ct, ROW_NUMBER() OVER (ORDER BY MAX(X.ItemName), X.ItemID) "
                    "AS Row, (SELECT MAX(H.ClientName) FROM tbHospitalInfo H) AS CompanyCode, "
                    "X.DOHCode AS DrugCode, X.BrandName AS itembrand, "
                    "MAX(Q.SellingPriceOut) AS SellingPrice, MAX(Q.ListCost) AS PurchasePrice, "
                    "CAST(:doh_day AS TEXT) AS transdate, SUM(Q.OnHand) AS OnHand, "
                    "(SELECT MAX(H.DOHUserName) FROM tbHospitalInfo H) AS DOHUserName, "
                    "(SELECT MAX(H.DOHPassword) FROM tbHospitalInfo H) AS DOHPassword FROM (") +
                    m.sql +
                    QStringLiteral(") Q JOIN tbInvMaster X ON X.ItemID = Q.ItemID "
                                   "WHERE COALESCE(X.DOHCode, '') <> '' "
                                   "GROUP BY X.ItemID, X.DOHCode, X.BrandName ORDER BY 2"),
                params);
        });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_MasterZevororozListFormulary"),
                           {QStringLiteral("@StartDate"), QStringLiteral("@EndDate"),
                            QStringLiteral("@LocationID"), QStringLiteral("@SessionKey")},
                           [](ProcedureCall &call) {
                               // @EndDate is the day after the period here, so one day comes off:
                               // 1 November becomes 31 October. Nothing is deleted at this point;
                               // fillMasterListFormulary clears the run's rows before it calls
                               // this.
                               insertMasterZevororozList(
                                   call.conn, runKey(call),
                                   call.text(QStringLiteral("@LocationID")).trimmed(),
                                   dayOf(call, "@StartDate"), dayOf(call, "@EndDate").addDays(-1));
                               return Recordset();
                           });
    // The pharmacy's special areas (the month-end consumption wards) as one master list of
    // this run: per ward and active item, sales PH and CS plus transfers out WD less credit
    // memos PC and CC of the days from @StartDate to @EndDate, and the on-hand quantity now.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_ConsolidateSpecialAreas"),
        {QStringLiteral("@StartDate"), QStringLiteral("@EndDate"), QStringLiteral("@SessionKey")},
        [](ProcedureCall &call) {
            const QString key = runKey(call);
            // The formulary list uses the same table, so this also removes such a list of the same
            // run. No transaction is opened here: a caller that needs all wards or none has to
            // provide one.
            call.conn.execute(
                QStringLiteral("DELETE FROM tbInvRptMasterInvList WHERE SessionID = :k"),
                {{QStringLiteral("k"), key}});
            // @EndDate is already the last day counted, so it goes on unchanged, unlike in
            // sp_Inv_MasterZevororozListFormulary.
            for (const QString &location : monthEndConsumedLocations())
                insertMasterZevororozList(call.conn, key, location, dayOf(call, "@StartDate"),
                                          dayOf(call, "@EndDate"));
            return Recordset();
        });
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_Report_ConsumptionOnMonth_New"),
        {QStringLiteral("@StartDate"), QStringLiteral("@EndDate"), QStringLiteral("@LocationID"),
         QStringLiteral("@SessionKey")},
        [](ProcedureCall &call) {
            // The location is compared as it stands, without meansAll: "*" would look for a
            // location with that very ID. @EndDate is the last day of the period, and the added
            // day makes the bound exclusive.
            Params p{
                {QStringLiteral("k"), runKey(call)},
                {QStringLiteral("location"), call.text(QStringLiteral("@LocationID")).trimmed()},
                {QStringLiteral("start"), QDateTime(dayOf(call, "@StartDate"), QTime(0, 0))},
                {QStringLiteral("until"),
                 QDateTime(dayOf(call, "@EndDate").addDays(1), QTime(0, 0))}};
            // Transfers out (WD) are the consumed part and sales less credit memos the charged
            // part: WD 8, PH 6 and PC 1 store 8 consumed and 5 charged. Amounts use the cost on
            // each movement, while the AverageCost column comes from vwInvStockCost, so quantity
            // times AverageCost need not equal the amount. The statement only adds rows;
            // fillMonthEndConsumed deletes the run's old ones first.
            call.conn.execute(
                QStringLiteral(
                    "INSERT INTO tbinvMonthlyEnd_Consumed_New (SessionID, LocationID, ItemID, "
                    "ItemName, ItemDesc, AverageCost, QtyConsumed, AmountConsumed, QtyCharged, "
                    "AmountCharged) SELECT :k, S.LocationID, S.ItemID, MAX(M.ItemName), "
                    "MAX(M.ItemDesc), MAX(A.AverageCost), "
                    "SUM(CASE WHEN S.SummaryCode = 'WD' THEN S.Quantity ELSE 0 END), "
                    "SUM(CASE WHEN S.SummaryCode = 'WD' THEN S.Quantity * "
                    "COALESCE(S.AverageCost, 0) ELSE 0 END), "
                    "SUM(CASE WHEN S.SummaryCode IN ('PC', 'CC') THEN -S.Quantity "
                    "WHEN S.SummaryCode IN ('PH', 'CS') THEN S.Quantity ELSE 0 END), "
                    "SUM(CASE WHEN S.SummaryCode IN ('PC', 'CC') THEN -S.Quantity "
                    "WHEN S.SummaryCode IN ('PH', 'CS') THEN S.Quantity ELSE 0 END * "
                    "COALESCE(S.AverageCost, 0)) FROM tbInvStockCard S "
                    "LEFT JOIN tbInvMaster M ON M.ItemID = S.ItemID "
                    "LEFT JOIN vwInvStockCost A ON A.ItemID = S.ItemID AND A.LocationID = "
                    "S.LocationID "
                    "WHERE S.LocationID = :location AND S.TransDate >= :start AND "
                    "S.TransDate < :until AND S.SummaryCode IN ('WD', 'PH', 'CS', 'PC', 'CC') "
                    "GROUP BY S.LocationID, S.ItemID"),
                p);
            return Recordset();
        });
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_RptMasterInvListRows"), {QStringLiteral("@Negative")},
        [](ProcedureCall &call) {
            // With 1 the list keeps stock below zero. A null OnHand prints as 0 but is not below
            // zero, so it drops out then.
            const bool negative = call.input(QStringLiteral("@Negative"), 0).toInt() == 1;
            return call.conn.query(
                QStringLiteral(
                    "SELECT COALESCE(C.ItemClassificationName, '') AS ClassificationName, "
                    "W.ItemID, COALESCE(M.ItemName, '') AS ItemName, "
                    "COALESCE(M.ItemDesc, '') AS ItemDesc, COALESCE(W.QuantityOut, 0) AS "
                    "QuantityOut, COALESCE(W.OnHand, 0) AS OnHand, COALESCE(A.AverageCost, 0) "
                    "AS AverageCost, COALESCE(W.OnHand, 0) * COALESCE(A.AverageCost, 0) AS "
                    "OnHandValue FROM tbInvRptMasterInvList W "
                    "LEFT JOIN tbInvMaster M ON M.ItemID = W.ItemID "
                    "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = "
                    "M.ItemClassificationID LEFT JOIN vwInvStockCost A ON A.ItemID = W.ItemID AND "
                    "A.LocationID = W.LocationID WHERE W.SessionID = :k%1 "
                    "ORDER BY 1, 3, W.ItemID")
                    .arg(negative ? QStringLiteral(" AND W.OnHand < 0") : QString()),
                {{QStringLiteral("k"), reportSessionKey()}});
        });
    // The master inventory list of one location from this run's work table: every item, only
    // those whose stock is not zero, or only those below zero; by supplier, the item master's.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_RptMasterInvListOfLocation"),
        {QStringLiteral("@ExcludeZero"), QStringLiteral("@NegativeOnly"),
         QStringLiteral("@BySupplier")},
        [](ProcedureCall &call) {
            QString filter;
            // @NegativeOnly wins when both switches are 1, and nothing is lost by that, as a
            // negative quantity is not zero either. Both filters also drop rows whose OnHand is
            // null, which the full list shows as 0.
            if (call.input(QStringLiteral("@NegativeOnly"), 0).toInt() == 1)
                filter = QStringLiteral(" AND W.OnHand < 0");
            else if (call.input(QStringLiteral("@ExcludeZero"), 0).toInt() == 1)
                filter = QStringLiteral(" AND W.OnHand <> 0");
            // The sort goes by column position: 1 is the supplier, 2 the classification and 4 the
            // item name. Moving a column in the SELECT changes the order of the report unless
            // these numbers follow.
            return call.conn.query(
                QStringLiteral(
                    "SELECT COALESCE(S.SupplierName, M.SupplierID, '(NO SUPPLIER)') AS "
                    "SupplierName, "
                    "COALESCE(C.ItemClassificationName, '') AS ClassificationName, "
                    "W.ItemID, COALESCE(M.ItemName, '') AS ItemName, "
                    "COALESCE(M.ItemDesc, '') AS ItemDesc, COALESCE(W.QuantityOut, 0) AS "
                    "QuantityOut, COALESCE(W.OnHand, 0) AS OnHand, COALESCE(A.AverageCost, 0) "
                    "AS AverageCost, COALESCE(W.OnHand, 0) * COALESCE(A.AverageCost, 0) AS "
                    "OnHandValue FROM tbInvRptMasterInvList W "
                    "LEFT JOIN tbInvMaster M ON M.ItemID = W.ItemID "
                    "LEFT JOIN tbInvSupplier S ON S.SupplierID = M.SupplierID "
                    "LEFT JOIN tbInvClassification C ON C.ItemClassificationID = "
                    "M.ItemClassificationID LEFT JOIN vwInvStockCost A ON A.ItemID = W.ItemID AND "
                    "A.LocationID = W.LocationID WHERE W.SessionID = :k%1 "
                    "ORDER BY %2, 4, W.ItemID")
                    .arg(filter, call.input(QStringLiteral("@BySupplier"), 0).toInt() == 1
                                     ? QStringLiteral("1")
                                     : QStringLiteral("2")),
                {{QStringLiteral("k"), reportSessionKey()}});
        });
    // Reads what sp_Inv_Report_ConsumptionOnMonth_New stored for this program run. Rows are sorted
    // by the location's name, or its ID where it has none, and not in the order in which the
    // locations were filled.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_RptMonthEndConsumedRows"), {}, [](ProcedureCall &call) {
            return call.conn.query(
                QStringLiteral(
                    "SELECT COALESCE(L.Location, W.LocationID) AS Location, W.ItemID, "
                    "W.ItemName, W.ItemDesc, W.AverageCost, W.QtyConsumed, W.AmountConsumed, "
                    "W.QtyCharged, W.AmountCharged FROM tbinvMonthlyEnd_Consumed_New W "
                    "LEFT JOIN tbInvLocation L ON L.LocationID = W.LocationID "
                    "WHERE W.SessionID = :k ORDER BY 1, W.ItemName, W.ItemID"),
                {{QStringLiteral("k"), reportSessionKey()}});
        });
    // Balance is what is still to come: 100 ordered and 60 received leave 40, and a null
    // QuantityRecv counts as nothing received. The inner join leaves out orders without lines,
    // which sp_Inv_RptCreatedPO does list.
    add("sp_Inv_RptPRPOMonitoring", {}, [](ProcedureCall &call) {
        return periodQuery(
            call,
            QStringLiteral(
                "SELECT COALESCE(L.Location, H.LocationID) AS Location, H.RIVNumber, "
                "H.RIVDate, H.PONumber, H.OrderDate, COALESCE(P.SupplierName, H.SupplierID) "
                "AS SupplierName, M.ItemName, D.Quantity, COALESCE(D.QuantityRecv, 0) AS "
                "QuantityRecv, D.Quantity - COALESCE(D.QuantityRecv, 0) AS Balance "
                "FROM tbInvPOHeader H JOIN tbInvPODetails D ON D.RecordNumber = H.RecordNumber "
                "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                "LEFT JOIN tbInvSupplier P ON P.SupplierID = H.SupplierID "
                "LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID "
                "WHERE H.OrderDate >= :start AND H.OrderDate < :until{location:H.LocationID} "
                "ORDER BY 1, H.OrderDate, H.PONumber, M.ItemName"));
    });
    // Items counts the rows of the inner SELECT within each location and classification. The alias
    // handed to monitoringValueSums must be the one given to the subquery, Q.
    add("sp_Inv_RptMonitoringSummary", {}, [](ProcedureCall &call) {
        const MonitoringSql m = monitoringSelect(monitoringScope(call));
        return call.conn.query(
            QStringLiteral("SELECT Q.Location, Q.ClassificationName, COUNT(*) AS Items, ") +
                monitoringValueSums(QStringLiteral("Q")) + QStringLiteral(" FROM (") + m.sql +
                QStringLiteral(") Q GROUP BY Q.Location, Q.ClassificationName "
                               "ORDER BY Q.Location, Q.ClassificationName"),
            m.params);
    });
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_RptSummaryPerLocation"),
        {QStringLiteral("@StartDate"), QStringLiteral("@UntilDate")}, [](ProcedureCall &call) {
            // The scope's locationId stays empty, so the summary has a row for each location that
            // the inner SELECT returns.
            MonitoringScope scope;
            // @UntilDate lies just after the period, whereas the scope wants the last day: 1
            // October and 1 November 2026 become 1 to 31 October. Passing it unchanged would count
            // a day of the next month.
            scope.period = monitoringPeriod(
                QDateTime(dayOf(call, "@StartDate"), QTime(0, 0)),
                QDateTime(dayOf(call, "@UntilDate").addDays(-1), QTime(0, 0)), false);
            const MonitoringSql m = monitoringSelect(scope);
            return call.conn.query(
                QStringLiteral("SELECT Q.Location, COUNT(*) AS Items, ") +
                    monitoringValueSums(QStringLiteral("Q")) + QStringLiteral(" FROM (") + m.sql +
                    QStringLiteral(") Q GROUP BY Q.Location ORDER BY Q.Location"),
                m.params);
        });
}
