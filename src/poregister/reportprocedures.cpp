/*
 * Runs the five purchase order reports and registers them under procedure names. Each registered
 * lambda turns the call's inputs into plain arguments for its rpt function, which runs one SELECT
 * on the caller's connection and returns the rows. Dates pass through dateInput and then period,
 * so the reports with a date range share one rule for its ends. Suppliers, locations, items and
 * employees come in by LEFT JOIN, so a missing one leaves NULLs and does not drop the row.
 */
#include "poregister/reportprocedures.h"

#include "platform/db/connection.h"
#include "platform/db/procedures.h"

namespace
{

// Binds :s to midnight starting the first day and :e to midnight after the last one, for tests of
// >= :s and < :e. 1 to 31 March gives 1 March 00:00 and 1 April 00:00, so 31 March 23:59 is in.
// Equal dates give one whole day.
Params period(const QDate &start, const QDate &end)
{
    return {{QStringLiteral("s"), QDateTime(start, QTime(0, 0))},
            {QStringLiteral("e"), QDateTime(end.addDays(1), QTime(0, 0))}};
}

// Drops the input's time of day, as period sets its own midnights.
QDate dateInput(const ProcedureCall &call, const char *name)
{
    return dbvalue::toDateTime(call.input(QLatin1String(name))).date();
}

} // namespace

Recordset rptPOList(Connection &conn, const QString &listType, const QDate &start, const QDate &end)
{
    // Stays empty for "A" and for any text without a branch, which leaves the list without a
    // status condition. Only the U branch needs COALESCE: a NULL status counts as unprocessed, and
    // the plain comparisons of the other branches leave it out.
    QString status;
    const QString type = listType.trimmed().toUpper();
    if (type == QLatin1String("C"))
        status = QStringLiteral("AND h.OrderStatus = 'C'");
    else if (type == QLatin1String("P"))
        status = QStringLiteral("AND h.OrderStatus IN ('P', 'K')");
    else if (type == QLatin1String("U"))
        status = QStringLiteral("AND COALESCE(h.OrderStatus, 'U') IN ('U', 'X')");
    else if (type == QLatin1String("B"))
        status = QStringLiteral("AND h.OrderStatus = 'B'");
    return conn.query(
        QStringLiteral(
            "SELECT h.PONumber, h.OrderDate, s.SupplierName, l.Location, h.OrderStatus, CASE "
            "COALESCE(h.OrderStatus, 'U') WHEN 'U' THEN 'Unprocessed' WHEN 'X' THEN 'With "
            "Unposted RR' WHEN 'B' THEN 'With Back Order' WHEN 'P' THEN 'Complete' WHEN 'C' THEN "
            "'Cancelled' WHEN 'K' THEN 'Closed' ELSE h.OrderStatus END AS Status, h.TotalCost, "
            "h.RIVNumber FROM tbInvPOHeader h LEFT JOIN tbInvSupplier s ON s.SupplierID = "
            "h.SupplierID LEFT JOIN tbInvLocation l ON l.LocationID = h.LocationID WHERE "
            "h.OrderDate >= :s AND h.OrderDate < :e %1 ORDER BY h.OrderDate, h.PONumber")
            .arg(status),
        period(start, end));
}

Recordset rptRTPLogbook(Connection &conn, const QDate &start, const QDate &end)
{
    // A requisition line not yet ordered shows with NULL order columns. Orders match on
    // requisition and item, so an item put on two orders gives two rows, each with the full Qty.
    return conn.query(
        QStringLiteral(
            "SELECT r.RIVNumber, r.RIVDate, l.Location, d.ItemID, COALESCE(m.ItemName, "
            "d.GenericName) AS ItemName, d.Qty, p.PONumber, h.OrderDate, s.SupplierName FROM "
            "tbInvRIVHeader r JOIN tbInvRIVDetails d ON d.RecordNumber = r.RecordNumber LEFT JOIN "
            "tbInvMaster m ON m.ItemID = d.ItemID LEFT JOIN tbInvLocation l ON l.LocationID = "
            "r.LocationID LEFT JOIN tbInvPODetails p ON p.RIVRecordNumber = r.RecordNumber AND "
            "p.ItemID = d.ItemID LEFT JOIN tbInvPOHeader h ON h.RecordNumber = p.RecordNumber LEFT "
            "JOIN tbInvSupplier s ON s.SupplierID = h.SupplierID WHERE r.RIVDate >= :s AND "
            "r.RIVDate < :e ORDER BY r.RIVDate, r.RIVNumber, d.SequenceNumber"),
        period(start, end));
}

Recordset rptKillPO(Connection &conn, qint64 recordNumber)
{
    // The inner join to the details means that an order without lines gives no row. ClosedBy falls
    // back to the user ID without an employee, and also when either name is NULL, since || with
    // NULL yields NULL.
    return conn.query(
        QStringLiteral(
            "SELECT h.PONumber, h.OrderDate, s.SupplierName, l.Location, COALESCE(e.LastName "
            "|| ', ' || e.FirstName, h.killUserID) AS ClosedBy, d.ItemID, COALESCE(d.POItemDesc, "
            "m.ItemName) AS ItemName, d.Quantity, d.QuantityRecv, d.BackOrder, d.UnitCost FROM "
            "tbInvPOHeader h JOIN tbInvPODetails d ON d.RecordNumber = h.RecordNumber LEFT JOIN "
            "tbInvMaster m ON m.ItemID = d.ItemID LEFT JOIN tbInvSupplier s ON s.SupplierID = "
            "h.SupplierID LEFT JOIN tbInvLocation l ON l.LocationID = h.LocationID LEFT JOIN "
            "tbInvEmployee e ON e.EmployeeID = h.killUserID WHERE h.RecordNumber = :r ORDER BY "
            "d.SequenceNumber"),
        {{QStringLiteral("r"), recordNumber}});
}

Recordset rptPOandPR(Connection &conn, const QString &locationId, const QDate &start,
                     const QDate &end)
{
    Params p = period(start, end);
    const QString location = locationId.trimmed();
    p[QStringLiteral("l1")] = location == QLatin1String("0") ? QString() : location;
    // The query tests the location once and compares it once, under two parameter names that must
    // hold the same value.
    p[QStringLiteral("l2")] = p[QStringLiteral("l1")];
    // Gives one row for each pair of requisition and order; matching by IN keeps several lines on
    // one order from multiplying it. PRAmount repeats on each row: a requisition of 1000 split
    // into orders of 600 and 400 gives two rows showing 1000, so adding up that column counts it
    // twice.
    return conn.query(
        QStringLiteral(
            "SELECT l.Location, r.RIVNumber, r.RIVDate, (SELECT SUM(COALESCE(d.Qty, 0) * "
            "COALESCE(d.UnitCost, 0)) FROM tbInvRIVDetails d WHERE d.RecordNumber = "
            "r.RecordNumber) AS PRAmount, h.PONumber, h.OrderDate, s.SupplierName, (SELECT "
            "SUM(COALESCE(pd.TotalCost, 0)) FROM tbInvPODetails pd WHERE pd.RecordNumber = "
            "h.RecordNumber AND pd.RIVRecordNumber = r.RecordNumber) AS POAmount FROM "
            "tbInvRIVHeader r LEFT JOIN tbInvLocation l ON l.LocationID = r.LocationID LEFT JOIN "
            "tbInvPOHeader h ON h.RecordNumber IN (SELECT pd.RecordNumber FROM tbInvPODetails pd "
            "WHERE pd.RIVRecordNumber = r.RecordNumber) LEFT JOIN tbInvSupplier s ON "
            "s.SupplierID = h.SupplierID WHERE r.RIVDate >= :s AND r.RIVDate < :e AND (:l1 = '' "
            "OR r.LocationID = :l2) ORDER BY l.Location, r.RIVDate, r.RIVNumber, h.PONumber"),
        p);
}

Recordset rptUndeliveredPO(Connection &conn, const QString &locationId, const QString &sortBy)
{
    // Column names can't be bound as parameters, so the sort is one of two fixed fragments; text
    // other than "supplier", in any case, sorts by order number.
    const QString order = sortBy.trimmed().toUpper() == QLatin1String("SUPPLIER")
                              ? QStringLiteral("s.SupplierName, h.PONumber")
                              : QStringLiteral("h.PONumber");
    // What a line still waits for: BackOrder when the line is marked B, else ordered less
    // received. 10 ordered and 4 received leave 6, and at a unit cost of 2.50 the Amount is 15.
    const QString undelivered =
        QStringLiteral("(CASE WHEN d.OrderStatus = 'B' THEN COALESCE(d.BackOrder, 0) ELSE "
                       "COALESCE(d.Quantity, 0) - COALESCE(d.QuantityRecv, 0) END)");
    // %1 puts the same expression into the quantity, the amount and the > 0 filter, so the three
    // can't drift apart.
    return conn.query(
        QStringLiteral(
            "SELECT h.PONumber, h.OrderDate, s.SupplierName, d.ItemID, COALESCE(d.POItemDesc, "
            "m.ItemName) AS ItemName, d.Quantity, COALESCE(d.QuantityRecv, 0) AS Received, %1 AS "
            "Undelivered, d.UnitCost, %1 * COALESCE(d.UnitCost, 0) AS Amount FROM tbInvPOHeader h "
            "JOIN tbInvPODetails d ON d.RecordNumber = h.RecordNumber LEFT JOIN tbInvMaster m ON "
            "m.ItemID = d.ItemID LEFT JOIN tbInvSupplier s ON s.SupplierID = h.SupplierID WHERE "
            "h.LocationID = :l AND COALESCE(h.OrderStatus, 'U') IN ('U', 'X', 'B') AND "
            "COALESCE(d.OrderStatus, 'U') <> 'C' AND %1 > 0 ORDER BY %2, d.SequenceNumber")
            .arg(undelivered, order),
        {{QStringLiteral("l"), locationId.trimmed()}});
}

void registerPORegisterReportProcedures()
{
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_RptPOList"),
        {QStringLiteral("@ListType"), QStringLiteral("@StartDate"), QStringLiteral("@EndDate")},
        [](ProcedureCall &call) {
            return rptPOList(call.conn, call.text(QStringLiteral("@ListType")),
                             dateInput(call, "@StartDate"), dateInput(call, "@EndDate"));
        });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_RptRTPLogbook"),
                           {QStringLiteral("@StartDate"), QStringLiteral("@EndDate")},
                           [](ProcedureCall &call) {
                               return rptRTPLogbook(call.conn, dateInput(call, "@StartDate"),
                                                    dateInput(call, "@EndDate"));
                           });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_RptKillPO"), {QStringLiteral("@RecordNumber")},
                           [](ProcedureCall &call) {
                               // The number goes through a double, exact for whole numbers up to
                               // 2^53; a fraction is cut off.
                               return rptKillPO(
                                   call.conn,
                                   qint64(call.input(QStringLiteral("@RecordNumber")).toDouble()));
                           });
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_RptPOandPR"),
        {QStringLiteral("@LocationID"), QStringLiteral("@StartDate"), QStringLiteral("@EndDate")},
        [](ProcedureCall &call) {
            return rptPOandPR(call.conn, call.text(QStringLiteral("@LocationID")),
                              dateInput(call, "@StartDate"), dateInput(call, "@EndDate"));
        });
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_RptUndeliveredPOBySupplier"),
        {QStringLiteral("@LocationID"), QStringLiteral("@SortBy")}, [](ProcedureCall &call) {
            return rptUndeliveredPO(call.conn, call.text(QStringLiteral("@LocationID")),
                                    call.text(QStringLiteral("@SortBy")));
        });
}
