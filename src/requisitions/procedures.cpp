/*
 * Implements the requisition procedures in C++ over SQL that serves both PostgreSQL and SQLite:
 * saving headers and lines, reading and listing them, and working out what is still open on
 * request orders. registerRequisitionProcedures ties each function to a procedure name, and its
 * small adapters turn named parameters into typed arguments. Requisitions and request orders meet
 * in the line fields DocNum and ItemID: what is left of a request-order line is never stored but
 * computed as its quantity less the lines of requisitions whose status is not 'D'. A new header
 * must be saved before its lines, since they carry the record number it returns. Results are built
 * by position, so the SELECT lists, the field names and the row building have to change together.
 */
#include "requisitions/procedures.h"

#include "core/namesearch.h"
#include "core/numbers.h"
#include "core/procedures.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

#include <QDate>

namespace
{

// Key of the requisition numbering's advisory lock on PostgreSQL; on SQLite the write lock of
// the saving transaction serves.
constexpr qint64 kRIVNumberingLock = 0x5A524956;

// Stands in for a missing delivery date when lines are read. deliveryDate turns the text
// "01/01/1900" back into null, so a line that is loaded and saved again does not gain a real date.
const QDateTime kNoDelivery(QDate(1900, 1, 1), QTime(0, 0));

// An unreadable or missing date becomes a null that still has the date-time type, so the parameter
// is bound with a type even when it has no value.
QVariant dateOrNull(const QVariant &value)
{
    const QDateTime d = dbvalue::toDateTime(value);
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDateTime));
}

// Keeps an empty text out of the database as null, so that tests such as IS NOT NULL and joins on
// the column treat it as absent. Blanks are not trimmed here; callers that want that trim first.
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// The last delivery date of a line statement: "mm/dd/yyyy", and no date for an empty text or
// the platform's zero dates.
QVariant deliveryDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("01/01/1900") || t == QLatin1String("12/30/1899"))
        return QVariant(QMetaType(QMetaType::QDateTime));
    // The screen format is tried first and the ISO form second, so "03/15/2024" and "2024-03-15"
    // give the same day, at midnight. A text that fits neither is stored as null and raises no
    // error.
    QDate d = QDate::fromString(t, QStringLiteral("MM/dd/yyyy"));
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0)))
                       : QVariant(QMetaType(QMetaType::QDateTime));
}

// Inserts a header under the next free record number and returns that number. Reading the highest
// number and inserting the row are two statements, so both have to run in one transaction, under
// the lock taken first.
qint64 saveHeaderNew(ProcedureCall &call)
{
    Connection &conn = call.conn;
    // PostgreSQL holds this lock until the transaction ends, so a second save waits here until the
    // first has committed its row. Without it two saves could read the same maximum and use the
    // same number. Taking it after the read would be too late.
    if (conn.isPostgres())
        conn.execute(QStringLiteral("SELECT pg_advisory_xact_lock(:key)"),
                     {{QStringLiteral("key"), kRIVNumberingLock}});
    // On an empty table the maximum is null, which converts to 0, so the first requisition gets
    // number 1.
    const qint64 number =
        conn.scalar(QStringLiteral("SELECT MAX(RecordNumber) FROM tbInvRIVHeader"), {}, 0)
            .toLongLong() +
        1;
    // A typed number is kept as it is, trimmed. A blank one or "NEW" in any case is replaced by
    // the record number padded to eight digits: record 42 becomes "00000042". A longer number is
    // not cut.
    QString rivNumber = call.text(QStringLiteral("@TEMPRIVNUMBER")).trimmed();
    if (rivNumber.isEmpty() || rivNumber.compare(QLatin1String("NEW"), Qt::CaseInsensitive) == 0)
        rivNumber = QStringLiteral("%1").arg(number, 8, 10, QLatin1Char('0'));
    const QString approve = call.text(QStringLiteral("@APPROVE")).trimmed();
    // Approved has three states. It stays null while approval is pending, which is what the
    // pending listings look for; "D" stores 0 without approver or date; any other text is taken as
    // the approver, stored with 1 and the current time.
    QVariant approved(QMetaType(QMetaType::Int));
    QVariant approvedBy(QMetaType(QMetaType::QString));
    QVariant approvedDate(QMetaType(QMetaType::QDateTime));
    if (approve == QLatin1String("D")) {
        approved = 0;
    } else if (!approve.isEmpty()) {
        approved = 1;
        approvedBy = approve;
        approvedDate = QDateTime::currentDateTime();
    }
    // The status starts as 'U', which listRIVHeader reports with the flag 'A'. A blank supplier
    // goes in as null, so the supplier join finds nothing instead of looking for an empty ID.
    conn.execute(
        QStringLiteral(
            "INSERT INTO tbInvRIVHeader (RecordNumber, RIVNumber, RIVDate, LocationID, Purpose, "
            "RequisitionerID, UserID, EP, Approved, Approvedby, ApprovedDate, SupplierID, "
            "DueDate, Terms2, OrderStatus) VALUES (:record, :riv, :date, :loc, :purpose, :req, "
            ":user, :ep, :approved, :approvedby, :approveddate, :supplier, :due, :terms, 'U')"),
        {{QStringLiteral("record"), number},
         {QStringLiteral("riv"), rivNumber},
         {QStringLiteral("date"), dateOrNull(call.input(QStringLiteral("@RIVDATE")))},
         {QStringLiteral("loc"), call.text(QStringLiteral("@LOCATIONID"))},
         {QStringLiteral("purpose"), call.text(QStringLiteral("@PURPOSE"))},
         {QStringLiteral("req"), call.text(QStringLiteral("@REQUISITIONERID"),
                                           call.text(QStringLiteral("@REQUISITIONER")))},
         {QStringLiteral("user"), call.text(QStringLiteral("@USERID"))},
         {QStringLiteral("ep"), dbvalue::toFlag(call.input(QStringLiteral("@ISEP"))) ? 1 : 0},
         {QStringLiteral("approved"), approved},
         {QStringLiteral("approvedby"), approvedBy},
         {QStringLiteral("approveddate"), approvedDate},
         {QStringLiteral("supplier"), textOrNull(call.text(QStringLiteral("@SUPPLIERID")))},
         {QStringLiteral("due"), dateOrNull(call.input(QStringLiteral("@DUEDATE")))},
         {QStringLiteral("terms"), call.text(QStringLiteral("@ADDTERMS"))}});
    return number;
}

// Rewrites the editable fields of one header. Approval fields and OrderStatus are left out on
// purpose of the statement, so an edit does not move the requisition to another state. Unlike a
// new save it takes the requisition number as given, without numbering a blank one, and a record
// number that does not exist changes nothing and raises no error.
void saveHeaderEdit(ProcedureCall &call)
{
    call.conn.execute(
        QStringLiteral("UPDATE tbInvRIVHeader SET RIVNumber = :riv, RIVDate = :date, "
                       "LocationID = :loc, Purpose = :purpose, RequisitionerID = :req, "
                       "UserID = :user, EP = :ep, DueDate = :due, SupplierID = :supplier, "
                       "Terms2 = :terms WHERE RecordNumber = :record"),
        {{QStringLiteral("record"), qint64(NumVal(call.input(QStringLiteral("@RECORDNUMBER"))))},
         {QStringLiteral("riv"), call.text(QStringLiteral("@RIVNUMBER")).trimmed()},
         {QStringLiteral("date"), dateOrNull(call.input(QStringLiteral("@RIVDATE")))},
         {QStringLiteral("loc"), call.text(QStringLiteral("@LOCATIONID"))},
         {QStringLiteral("purpose"), call.text(QStringLiteral("@PURPOSE"))},
         {QStringLiteral("req"), call.text(QStringLiteral("@REQUISITIONERID"))},
         {QStringLiteral("user"), call.text(QStringLiteral("@USERID"))},
         {QStringLiteral("ep"), dbvalue::toFlag(call.input(QStringLiteral("@ISEP"))) ? 1 : 0},
         {QStringLiteral("due"), dateOrNull(call.input(QStringLiteral("@DUEDATE")))},
         {QStringLiteral("supplier"), textOrNull(call.text(QStringLiteral("@SUPPLIERID")))},
         {QStringLiteral("terms"), call.text(QStringLiteral("@ADDTERMS"))}});
}

// Turns the literal lists used below for parameters and fields into a QStringList, keeping their
// order, on which the rows appended by position depend.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QLatin1String(n);
    return out;
}

} // namespace

// Inserts one requisition line from a list read purely by position. The first 18 values are the
// same in each layout. Two optional groups may follow: four consumption figures, then the
// request-order number with its target location. The count alone tells which groups are there: 18
// for none, 20 for the request order, 22 for the consumption figures, 24 for both.
void saveRIVDetails(Connection &conn, const QVariantList &a)
{
    const int n = int(a.size());
    // Any other count would put values into the wrong columns, so it is refused before anything is
    // written.
    if (n != 18 && n != 20 && n != 22 && n != 24)
        throw DbError(QStringLiteral("sp_Inv_SaveRIVDetails: %1 arguments").arg(n));
    auto num = [&a](int i) { return NumVal(a.at(i)); };
    auto text = [&a](int i) { return a.at(i).toString(); };
    Params p{{QStringLiteral("record"), qint64(num(0))},
             {QStringLiteral("item"), text(1)},
             {QStringLiteral("onhand"), num(2)},
             {QStringLiteral("qty"), num(3)},
             {QStringLiteral("uom"), qint64(num(4))},
             {QStringLiteral("amc"), num(5)},
             {QStringLiteral("ddate"), deliveryDate(text(6))},
             {QStringLiteral("dqty"), num(7)},
             {QStringLiteral("cost"), num(8)},
             {QStringLiteral("generic"), num(9) != 0 ? 1 : 0},
             {QStringLiteral("name"), text(10)},
             {QStringLiteral("dt"), num(11)},
             {QStringLiteral("ssl"), num(12)},
             {QStringLiteral("packing"), qint64(num(13))},
             {QStringLiteral("cost1"), num(14)},
             {QStringLiteral("cost2"), num(15)},
             {QStringLiteral("cost3"), num(16)},
             {QStringLiteral("remarks"), text(17)}};
    // The ambiguous-looking counts are told apart here: with 20 values positions 18 and 19 are the
    // request order, with 22 positions 18 to 21 are consumption, and with 24 the request order
    // moves to 22 and 23.
    const bool consumption = n >= 22;
    const bool requestOrder = n == 20 || n == 24;
    // These fill StockUsed, Interval, Consumption and ReOrder in that order, and 0 when the layout
    // has no consumption group. The statement names all four parameters, so they must be bound in
    // either case.
    for (int i = 0; i < 4; ++i)
        p.insert(QStringLiteral("c%1").arg(i), consumption ? num(18 + i) : 0.0);
    // The request order is always the last pair, hence counting from the end. A blank number
    // becomes null, so the line takes no part in the sums against request orders.
    p.insert(QStringLiteral("doc"), requestOrder ? textOrNull(text(n - 2).trimmed())
                                                 : QVariant(QMetaType(QMetaType::QString)));
    p.insert(QStringLiteral("tloc"), requestOrder ? textOrNull(text(n - 1).trimmed())
                                                  : QVariant(QMetaType(QMetaType::QString)));
    conn.execute(
        QStringLiteral(
            "INSERT INTO tbInvRIVDetails (RecordNumber, ItemID, OnHand, Qty, UOM, AMC, "
            "LastDeliveryDate, LastDeliveryQty, UnitCost, bitGeneric, GenericName, DT, SSL, "
            "Packing, UnitCost1, UnitCost2, UnitCost3, Remarks, StockUsed, Interval, "
            "Consumption, ReOrder, DocNum, TLocID) VALUES (:record, :item, :onhand, :qty, :uom, "
            ":amc, :ddate, :dqty, :cost, :generic, :name, :dt, :ssl, :packing, :cost1, :cost2, "
            ":cost3, :remarks, :c0, :c1, :c2, :c3, :doc, :tloc)"),
        p);
}

// Returns the header of one requisition, or an empty set for an unknown number. The joins are
// outer ones, so a header whose location, requesting location or supplier is not found is still
// returned. Approved is passed on without a default, because null and 0 mean different things.
Recordset searchRIVHeader(Connection &conn, double recordNumber)
{
    return conn.query(
        QStringLiteral(
            "SELECT COALESCE(l.Location, '') AS Location, COALESCE(h.LocationID, '') AS "
            "LocationID, COALESCE(h.RIVNumber, '') AS \"RIV #\", h.RIVDate AS \"RIV Date\", "
            "COALESCE(h.Purpose, '') AS Purpose, COALESCE(h.RequisitionerID, '') AS "
            "RequisitionerID, COALESCE(h.Terms2, '') AS Terms2, h.DueDate, rl.Location AS "
            "ReqLocation, h.ReqLocID, COALESCE(h.SectionHeadID, '') AS SHID, "
            "COALESCE(h.ReviewedBy, '') AS ReviewedID, h.EP, h.Approved, h.SupplierID, "
            "s.SupplierName AS Supplier, COALESCE(h.OrderStatus, '') AS OrderStatus "
            "FROM tbInvRIVHeader h LEFT JOIN tbInvLocation l ON l.LocationID = h.LocationID "
            "LEFT JOIN tbInvLocation rl ON rl.LocationID = h.ReqLocID "
            "LEFT JOIN tbInvSupplier s ON s.SupplierID = h.SupplierID "
            "WHERE h.RecordNumber = :record"),
        {{QStringLiteral("record"), qint64(recordNumber)}});
}

// Reads the lines in their stored sequence and hands them out under other field names with nulls
// replaced, so a reader meets empty texts and zeros instead. The SELECT list, the names and the
// row below share one order of 24 fields; a field added to one has to go at the same place in the
// others.
Recordset searchRIVDetails(Connection &conn, double recordNumber)
{
    const Recordset rs = conn.query(
        QStringLiteral(
            "SELECT d.ItemID, d.GenericName, d.OnHand, d.Qty, u.UnitOfMeasure, d.UOM, d.AMC, "
            "d.LastDeliveryDate, d.LastDeliveryQty, d.UnitCost, d.UnitCost1, d.UnitCost2, "
            "d.UnitCost3, d.bitGeneric, d.DT, d.SSL, d.Packing, d.Remarks, d.StockUsed, "
            "d.Interval, d.Consumption, d.ReOrder, d.DocNum, d.TLocID "
            "FROM tbInvRIVDetails d LEFT JOIN tbInvUnitOfMeasure u ON u.UnitOfMeasureID = d.UOM "
            "WHERE d.RecordNumber = :record ORDER BY d.SequenceNumber"),
        {{QStringLiteral("record"), qint64(recordNumber)}});
    Recordset out(
        names({"ItemID",    "Description", "BOH",         "Qty",      "UOMName",   "UOM",
               "AMC",       "DDate",       "dQty",        "UnitCost", "UnitCost1", "UnitCost2",
               "UnitCost3", "Generic",     "DT",          "SSL",      "Packing",   "Remarks",
               "StockUsed", "Interval",    "Consumption", "ReOrder",  "Docnum",    "tlocid"}));
    auto text = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
    for (const QVariantList &r : rs.rows()) {
        // A line without a delivery date gets the 1900 date, so this field holds a valid date in
        // every row.
        const QDateTime ddate = dbvalue::toDateTime(r.at(7));
        out.appendRow({text(r.at(0)),
                       text(r.at(1)),
                       NumVal(r.at(2)),
                       NumVal(r.at(3)),
                       text(r.at(4)),
                       qint64(NumVal(r.at(5))),
                       NumVal(r.at(6)),
                       ddate.isValid() ? ddate : kNoDelivery,
                       NumVal(r.at(8)),
                       NumVal(r.at(9)),
                       NumVal(r.at(10)),
                       NumVal(r.at(11)),
                       NumVal(r.at(12)),
                       dbvalue::toFlag(r.at(13)),
                       NumVal(r.at(14)),
                       NumVal(r.at(15)),
                       qint64(NumVal(r.at(16))),
                       text(r.at(17)),
                       NumVal(r.at(18)),
                       NumVal(r.at(19)),
                       NumVal(r.at(20)),
                       NumVal(r.at(21)),
                       text(r.at(22)),
                       text(r.at(23))});
    }
    return out;
}

// Lists the requisitions of the locations assigned to the user, filtered and sorted by the query's
// settings. Line totals and purchase orders are grouped in subqueries before they are joined, so
// several lines or orders do not multiply the requisition's row: lines of 2 at 50 and 3 at 10 give
// one row with 130.00. When a requisition has several purchase orders, the lowest number and the
// earliest date are shown.
Recordset listRIVHeader(Connection &conn, const RIVListQuery &q)
{
    Params p{{QStringLiteral("user"), q.employeeCode}};
    // Cancelled requisitions, status 'D', appear only when asked for and then alone. This
    // condition is used again in the request-order query, so it may name only the header alias h
    // and the parameters in p.
    QString where =
        (q.approval == RIVListQuery::Approval::Cancelled ? QStringLiteral("h.OrderStatus = 'D'")
                                                         : QStringLiteral("h.OrderStatus <> 'D'")) +
        QStringLiteral(" AND h.LocationID IN (SELECT LocationID FROM tbInvUserLocation "
                       "WHERE UserID = :user)");
    // Pending means no decision yet. A requisition stored with 0 has been decided and is left out
    // here.
    if (q.approval == RIVListQuery::Approval::Pending)
        where += QStringLiteral(" AND h.Approved IS NULL");
    if (q.unprocessed)
        where += QStringLiteral(" AND h.OrderStatus <> 'C'");
    // The pattern goes to LIKE unchanged, so the caller supplies the wildcards; without one it has
    // to match the number itself. It is bound as a parameter only when the condition names it.
    if (!q.pattern.isEmpty()) {
        where += QStringLiteral(" AND h.RIVNumber LIKE :pattern");
        p.insert(QStringLiteral("pattern"), q.pattern);
    }
    // Each ordering ends with the record number, which settles the order of rows that are
    // otherwise equal. An index outside the list falls back to the first ordering, newest date
    // first.
    static const QStringList orders{QStringLiteral("h.RIVDate DESC, h.RecordNumber DESC"),
                                    QStringLiteral("h.RIVNumber, h.RecordNumber"),
                                    QStringLiteral("3, h.RecordNumber")};
    // Request-order numbers are joined in C++: the two engines aggregate text differently.
    const Recordset rs = conn.query(
        QStringLiteral(
            "SELECT h.RecordNumber, COALESCE(rl.Location, l.Location, '') AS "
            "RequestingDept, h.RIVNumber, h.RIVDate, po.PONumber, po.OrderDate, "
            "COALESCE(t.TotalCost, 0) AS TotalCost, COALESCE(e.EmployeeName, h.RequisitionerID, "
            "'') AS Requisitioner, h.LocationID, h.OrderStatus, "
            "CASE WHEN h.OrderStatus = 'U' THEN 'A' ELSE '' END AS Flag, "
            "COALESCE(s.SupplierName, '') AS SupplierName "
            "FROM tbInvRIVHeader h "
            "LEFT JOIN tbInvLocation l ON l.LocationID = h.LocationID "
            "LEFT JOIN tbInvLocation rl ON rl.LocationID = h.ReqLocID "
            "LEFT JOIN tbInvSupplier s ON s.SupplierID = h.SupplierID "
            "LEFT JOIN PASSWORD.tbPasswordMain e ON e.EmployeeId = h.RequisitionerID "
            "LEFT JOIN (SELECT RecordNumber, SUM(Qty * UnitCost) AS TotalCost FROM "
            "tbInvRIVDetails GROUP BY RecordNumber) t ON t.RecordNumber = h.RecordNumber "
            "LEFT JOIN (SELECT RIVNumber, MIN(PONumber) AS PONumber, MIN(OrderDate) AS "
            "OrderDate FROM tbInvPOHeader WHERE RIVNumber IS NOT NULL GROUP BY RIVNumber) po "
            "ON po.RIVNumber = h.RIVNumber WHERE ") +
            where + QStringLiteral(" ORDER BY ") + orders.value(q.order, orders.at(0)),
        p);
    QHash<qint64, QStringList> requestOrders;
    if (q.withRequestOrder) {
        // Runs with the same condition and parameters as the main query, so it gathers numbers for
        // just the requisitions listed; the header is joined under the alias h for that reason.
        const Recordset ro = conn.query(
            QStringLiteral("SELECT DISTINCT d.RecordNumber, d.DocNum FROM tbInvRIVDetails d "
                           "JOIN tbInvRIVHeader h ON h.RecordNumber = d.RecordNumber WHERE "
                           "d.DocNum IS NOT NULL AND d.DocNum <> '' AND ") +
                where + QStringLiteral(" ORDER BY d.RecordNumber, d.DocNum"),
            p);
        // A line may hold several numbers separated by commas. They are split, trimmed and kept
        // once per requisition: lines with "A1, A2" and "A2" show as "A1, A2".
        for (const QVariantList &r : ro.rows())
            for (const QString &doc : r.at(1).toString().split(QLatin1Char(',')))
                if (!requestOrders[r.at(0).toLongLong()].contains(doc.trimmed()))
                    requestOrders[r.at(0).toLongLong()] << doc.trimmed();
    }
    QStringList fields =
        names({"RecordNumber", "RequestingDept", "RIVNumber", "RIVDate", "PONumber", "PODate"});
    // The extra field shifts those after it by one: Status is at index 9 without it and at 10 with
    // it. The row below inserts its value at the same place, and readers that go by position must
    // allow for both layouts.
    if (q.withRequestOrder)
        fields << QStringLiteral("RONumber");
    fields << names({"TotalCost", "Requisitioner", "LocationID", "Status", "Flag", "SupplierName"});
    Recordset out(fields);
    for (const QVariantList &r : rs.rows()) {
        // Only the day is kept of both dates. A requisition without a purchase order gets an empty
        // value and not an invalid date.
        QVariantList row{r.at(0).toLongLong(),
                         r.at(1),
                         r.at(2),
                         dbvalue::toDateTime(r.at(3)).date(),
                         r.at(4),
                         r.at(5).isNull() ? QVariant()
                                          : QVariant(dbvalue::toDateTime(r.at(5)).date())};
        if (q.withRequestOrder)
            row << requestOrders.value(r.at(0).toLongLong()).join(QStringLiteral(", "));
        // The total is handed out as formatted text, such as "1,234.50", so a reader that wants to
        // calculate has to convert it back.
        row << Format(NumVal(r.at(6)), QStringLiteral("#,##0.00")) << r.at(7) << r.at(8) << r.at(9)
            << r.at(10) << r.at(11);
        out.appendRow(row);
    }
    return out;
}

// Averages an item's withdrawals at a location per month: the stock card's 'WD' quantities of the
// past year, taken without their sign, divided by 12. Withdrawals of 240 give 20. The divisor
// stays 12 even if the item has moved for a shorter time.
Recordset itemAMC(Connection &conn, const QString &itemId, const QString &locationId)
{
    // The clock is read once, so both ends of the window come from the same moment and it spans
    // exactly one year, the start included and the end not.
    const QDateTime until = QDateTime::currentDateTime();
    const Recordset rs = conn.query(
        QStringLiteral("SELECT COUNT(*), SUM(ABS(Quantity)) FROM tbInvStockCard WHERE ItemID = "
                       ":item AND LocationID = :loc AND SummaryCode = 'WD' AND TransDate >= "
                       ":from AND TransDate < :until"),
        {{QStringLiteral("item"), itemId},
         {QStringLiteral("loc"), locationId},
         {QStringLiteral("from"), until.addYears(-1)},
         {QStringLiteral("until"), until}});
    Recordset out({QStringLiteral("AMC")});
    // Without withdrawals the result has no row at all, which lets a caller tell "no history" from
    // an average of 0.
    if (!rs.isEOF() && NumVal(rs.value(0)) > 0)
        out.appendRow({NumVal(rs.value(1)) / 12.0});
    return out;
}

// Tells how much of a request-order line a location can still take. With 100 approved and 30 on
// its requisitions the result is 70. It can fall below zero when more was taken than approved.
// With excludeOwn the requisition being edited is left out of the sum, so its own lines do not
// count against themselves; otherwise -1 is compared, which matches no record, as numbering starts
// at 1.
QVariant roQtyRemaining(Connection &conn, const QString &locationId, const QString &roNumber,
                        const QString &itemId, double recordNumber, bool excludeOwn)
{
    // The approved quantity counts once it is set, and the requested one until then.
    const QVariant ordered =
        conn.scalar(QStringLiteral("SELECT COALESCE(ApprovedQty, Qty) FROM tbInvRequestOrder WHERE "
                                   "DocumentNumber = :doc AND ItemID = :item"),
                    {{QStringLiteral("doc"), roNumber}, {QStringLiteral("item"), itemId}});
    // An unknown line gives an invalid value and not 0, so "no such line" stays distinct from
    // "nothing left".
    if (!ordered.isValid() || ordered.isNull())
        return {};
    // The target location of the line is the request order's own; requisitions of the
    // location that took the line, cancelled ones aside, count against it.
    const double taken =
        NumVal(conn.scalar(QStringLiteral("SELECT SUM(d.Qty) FROM tbInvRIVDetails d JOIN "
                                          "tbInvRIVHeader h ON h.RecordNumber = d.RecordNumber "
                                          "WHERE d.DocNum = :doc AND d.ItemID = :item AND "
                                          "h.LocationID = :loc AND h.OrderStatus <> 'D' AND "
                                          "d.RecordNumber <> :own"),
                           {{QStringLiteral("doc"), roNumber},
                            {QStringLiteral("item"), itemId},
                            {QStringLiteral("loc"), locationId},
                            {QStringLiteral("own"), excludeOwn ? qint64(recordNumber) : -1}},
                           0));
    return NumVal(ordered) - taken;
}

// Takes the request-order lines named by a requisition's lines back to unposted with no status.
// Document and item must both match, so other items of the same document keep their state. The
// picker queries require posted lines, so these drop out of them until they are posted again.
// RowVersion is raised with the change, so a copy read earlier no longer has the current version.
void resetRequestOrders(Connection &conn, double recordNumber)
{
    conn.execute(
        QStringLiteral("UPDATE tbInvRequestOrder SET isPosted = 0, Status = NULL, RowVersion = "
                       "RowVersion + 1 WHERE "
                       "EXISTS (SELECT 1 FROM tbInvRIVDetails d WHERE d.RecordNumber = "
                       ":record AND d.DocNum = tbInvRequestOrder.DocumentNumber AND "
                       "d.ItemID = tbInvRequestOrder.ItemID)"),
        {{QStringLiteral("record"), qint64(recordNumber)}});
}

namespace
{

// Request-order lines still open: posted, not taken into a consolidated requisition or a
// posted order, with more asked than the requisitions that are not cancelled hold.
QString openLines(const QString &ownRecord)
{
    // The condition relies on the alias a for tbInvRequestOrder in the query around it. ownRecord
    // is pasted in as SQL, so it must be a placeholder or a literal from code and never entered
    // text. The comparison is strict: with 10 asked, 6 held leaves the line open and 10 held
    // closes it. The inner COALESCE is needed because a sum over no rows is null, and a comparison
    // with null would hide lines nobody has taken yet.
    return QStringLiteral(
               "a.isPosted = 1 AND COALESCE(a.Status, '') NOT IN ('P', 'D') AND a.Qty > "
               "COALESCE((SELECT SUM(d.Qty) FROM tbInvRIVDetails d JOIN tbInvRIVHeader h ON "
               "h.RecordNumber = d.RecordNumber WHERE d.DocNum = a.DocumentNumber AND d.ItemID = "
               "a.ItemID AND h.OrderStatus <> 'D' AND d.RecordNumber <> ") +
           ownRecord + QStringLiteral("), 0)");
}

} // namespace

// Returns the open request-order lines addressed to a location whose item name contains the search
// text. The quantity is what is left, not what was asked: 10 asked with 4 on other requisitions
// shows 6. It repeats the subtraction of openLines, so the two must change together, or a row
// could show zero or less.
Recordset loadRODetails(Connection &conn, const RODetailsQuery &q)
{
    // The search text and the item name both go through namesearch, so they are compared in the
    // same form. The requisition being edited is passed as own, so that its quantities are still
    // offered to it.
    Params p{{QStringLiteral("loc"), q.LocationID},
             {QStringLiteral("own"), qint64(q.RecordNumber)},
             {QStringLiteral("search"), namesearch::comparable(q.Search.trimmed())}};
    // A line without a type counts as 0 and so belongs to this default group. When a type is
    // given, only that type is returned.
    QString types = QStringLiteral("COALESCE(a.ReqType, 0) NOT IN (1, 3)");
    if (!q.Type.isEmpty()) {
        types = QStringLiteral("COALESCE(a.ReqType, 0) = :type");
        p.insert(QStringLiteral("type"), qint64(NumVal(q.Type)));
    }
    const Recordset rs = conn.query(
        QStringLiteral("SELECT a.DocumentNumber, a.ItemID, COALESCE(m.ItemName, '') AS ItemName, "
                       "a.Qty - COALESCE((SELECT SUM(d.Qty) FROM tbInvRIVDetails d JOIN "
                       "tbInvRIVHeader h ON h.RecordNumber = d.RecordNumber WHERE d.DocNum = "
                       "a.DocumentNumber AND d.ItemID = a.ItemID AND h.OrderStatus <> 'D' AND "
                       "d.RecordNumber <> :own), 0) AS Qty, a.TargetLocationID, t.Location "
                       "FROM tbInvRequestOrder a LEFT JOIN tbInvMaster m ON m.ItemID = a.ItemID "
                       "LEFT JOIN tbInvLocation t ON t.LocationID = a.TargetLocationID WHERE "
                       "a.LocationID = :loc AND ") +
            types + QStringLiteral(" AND ") + openLines(QStringLiteral(":own")) +
            QStringLiteral(" AND ") +
            textPosition(conn, QStringLiteral(":search"),
                         namesearch::subject(conn, QStringLiteral("COALESCE(m.ItemName, '')"))) +
            QStringLiteral(" > 0 ORDER BY ") +
            (q.Sort == 0 ? QStringLiteral("a.DocumentNumber, m.ItemName")
                         : QStringLiteral("m.ItemName, a.DocumentNumber")),
        p);
    Recordset out(names(
        {"DocumentNumber", "ItemID", "ItemName", "Qty", "PPMP", "TargetLocationID", "Location"}));
    // The plan quantity is looked up once for each row, so a long list costs as many calls. A
    // consolidated plan is handed out as the text "CONS", which the picker tests for literally. A
    // missing plan becomes 0, so the picker refuses any positive quantity.
    for (const QVariantList &r : rs.rows()) {
        const PlanQuantity plan = getPPMP(conn, {q.LocationID, r.at(1).toString()});
        const QVariant ppmp = plan.consolidated ? QVariant(QStringLiteral("CONS"))
                                                : QVariant(plan.quantity.value_or(0));
        // The picker's grid has a fixed column in front, so field 3, the quantity, is its column 4
        // and field 4, the plan, its column 5.
        out.appendRow({r.at(0), r.at(1), r.at(2), NumVal(r.at(3)), ppmp, r.at(4),
                       r.at(5).isNull() ? QString() : r.at(5).toString()});
    }
    return out;
}

// Lists the locations that have open lines to supply, sorted by name. An item asked for in two
// documents counts once. No requisition is being edited here, so -1 is passed and all that are not
// cancelled count. Lines without a type are left out, unlike in the default group of
// loadRODetails.
Recordset requestOrderLocations(Connection &conn)
{
    return conn.query(
        QStringLiteral(
            "SELECT a.LocationID, MAX(b.Location) AS Location, "
            "COUNT(DISTINCT a.ItemID) AS \"# of Items\" FROM tbInvRequestOrder a LEFT JOIN "
            "tbInvLocation b ON b.LocationID = a.LocationID WHERE "
            "a.ReqType IS NOT NULL AND a.ReqType NOT IN (1, 3) AND ") +
        openLines(QStringLiteral("-1")) + QStringLiteral(" GROUP BY a.LocationID ORDER BY 2"));
}

// Gives an item's latest 'PU' stock card quantity and date with its unit and list cost. Both
// subqueries sort alike, with the card ID deciding between equal dates, so quantity and date come
// from the same card. An item without such a card gets quantity 0 and a null date; an unknown item
// gives no row.
Recordset glCodeInfo(Connection &conn, const QString &itemId)
{
    return conn.query(
        QStringLiteral("SELECT COALESCE((SELECT s.Quantity FROM tbInvStockCard s WHERE s.ItemID = "
                       "m.ItemID AND s.SummaryCode = 'PU' ORDER BY s.TransDate DESC, "
                       "s.StockCardID DESC LIMIT 1), 0) AS dQty, (SELECT s.TransDate FROM "
                       "tbInvStockCard s WHERE s.ItemID = m.ItemID AND s.SummaryCode = 'PU' ORDER "
                       "BY s.TransDate DESC, s.StockCardID DESC LIMIT 1) AS DDate, "
                       "COALESCE(u.UnitOfMeasure, '') AS UOM, COALESCE(m.UnitOfMeasureID, 0) AS "
                       "UOM_ID, COALESCE(m.ListCost, 0) AS ListCost FROM tbInvMaster m LEFT JOIN "
                       "tbInvUnitOfMeasure u ON u.UnitOfMeasureID = m.UnitOfMeasureID WHERE "
                       "m.ItemID = :item"),
        {{QStringLiteral("item"), itemId}});
}

// Makes the functions above callable by procedure name. It has to run before the first call by
// name. Procedures that only write return an empty recordset, as each handler must return one.
void registerRequisitionProcedures()
{
    ProcedureRegistry::add(QStringLiteral("sp_Inv_SaveRIVHeader_New"),
                           names({"@INTRECORDNUMBER", "@TEMPRIVNUMBER", "@RIVDATE", "@LOCATIONID",
                                  "@PURPOSE", "@REQUISITIONER", "@REQUISITIONERID", "@USERID",
                                  "@ISEP", "@APPROVE", "@SUPPLIERID", "@DUEDATE", "@ADDTERMS"}),
                           [](ProcedureCall &call) {
                               // The new record number travels back through the output parameter,
                               // as a double, and the caller needs it to save the lines.
                               call.setOutput(QStringLiteral("@INTRECORDNUMBER"),
                                              double(saveHeaderNew(call)));
                               return Recordset();
                           });
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_SaveEditRIVHeader_New"),
        names({"@RECORDNUMBER", "@RIVNUMBER", "@RIVDATE", "@LOCATIONID", "@PURPOSE",
               "@REQUISITIONERID", "@USERID", "@ISEP", "@DUEDATE", "@SUPPLIERID", "@ADDTERMS"}),
        [](ProcedureCall &call) {
            saveHeaderEdit(call);
            return Recordset();
        });
    QStringList detailParams;
    // Positional parameters @P1 to @P24 cover the longest layout of saveRIVDetails.
    for (int i = 1; i <= 24; ++i)
        detailParams << QStringLiteral("@P%1").arg(i);
    ProcedureRegistry::add(QStringLiteral("sp_Inv_SaveRIVDetails"), detailParams,
                           [detailParams](ProcedureCall &call) {
                               QVariantList args;
                               // Only parameters that were passed are collected, so the length of
                               // the list tells saveRIVDetails which layout it has. They must be
                               // passed without gaps: leaving out @P5 would move each later value
                               // one place forward.
                               for (const QString &name : detailParams)
                                   if (call.has(name))
                                       args << call.input(name, QString());
                               saveRIVDetails(call.conn, args);
                               return Recordset();
                           });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_SearchRIVHeader"), names({"@RECORDNUMBER"}),
                           [](ProcedureCall &call) {
                               return searchRIVHeader(
                                   call.conn, NumVal(call.input(QStringLiteral("@RECORDNUMBER"))));
                           });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_SearchRIVDetails"), names({"@RECORDNUMBER"}),
                           [](ProcedureCall &call) {
                               return searchRIVDetails(
                                   call.conn, NumVal(call.input(QStringLiteral("@RECORDNUMBER"))));
                           });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_AMC"), names({"@ITEMID", "@LOCATIONID", "@CODE"}),
                           [](ProcedureCall &call) {
                               return itemAMC(call.conn, call.text(QStringLiteral("@ITEMID")),
                                              call.text(QStringLiteral("@LOCATIONID")));
                           });
    ProcedureRegistry::add(
        QStringLiteral("fn_getROQty_Remaining"),
        names({"@LOCATIONID", "@RONUMBER", "@ITEMID", "@RECORDNUMBER", "@EXCLUDEOWN"}),
        [](ProcedureCall &call) {
            // A plain function result is wrapped in one row with one field. The row is there even
            // for an unknown line, and its value is then empty.
            Recordset out({QStringLiteral("ROQty")});
            out.appendRow({roQtyRemaining(
                call.conn, call.text(QStringLiteral("@LOCATIONID")),
                call.text(QStringLiteral("@RONUMBER")), call.text(QStringLiteral("@ITEMID")),
                NumVal(call.input(QStringLiteral("@RECORDNUMBER"))),
                dbvalue::toFlag(call.input(QStringLiteral("@EXCLUDEOWN"))))});
            return out;
        });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_ResetRequestOrders"), names({"@RECORDNUMBER"}),
                           [](ProcedureCall &call) {
                               resetRequestOrders(
                                   call.conn, NumVal(call.input(QStringLiteral("@RECORDNUMBER"))));
                               return Recordset();
                           });
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_LoadRODetails"),
        names({"@LOCATIONID", "@SEARCH", "@FORPO", "@SORT", "@RECORDNUMBER", "@ISPR", "@TYPE"}),
        [](ProcedureCall &call) {
            RODetailsQuery q;
            q.LocationID = call.text(QStringLiteral("@LOCATIONID"));
            q.Search = call.text(QStringLiteral("@SEARCH"));
            q.forPO = dbvalue::toFlag(call.input(QStringLiteral("@FORPO")));
            q.Sort = int(NumVal(call.input(QStringLiteral("@SORT"))));
            q.RecordNumber = NumVal(call.input(QStringLiteral("@RECORDNUMBER")));
            q.isPR = dbvalue::toFlag(call.input(QStringLiteral("@ISPR")));
            q.Type = call.text(QStringLiteral("@TYPE"));
            return loadRODetails(call.conn, q);
        });
    // Reorder planning may register its own; the requisitions need only its mode 2.
    if (!ProcedureRegistry::exists(QStringLiteral("sp_Inv_GLCode_Info")))
        ProcedureRegistry::add(QStringLiteral("sp_Inv_GLCode_Info"), names({"@ITEMID", "@MODE"}),
                               [](ProcedureCall &call) {
                                   return glCodeInfo(call.conn,
                                                     call.text(QStringLiteral("@ITEMID")));
                               });
    // The listings by name, each with the user's employee code first.
    struct Listing {
        const char *name;
        bool unprocessed;
        // Index into the orderings of listRIVHeader.
        int order;
        // Whether the @SEARCH parameter is used as the pattern for the requisition number.
        bool search;
        // The default lets the rows for all approval states leave this value out.
        RIVListQuery::Approval approval = RIVListQuery::Approval::All;
    };
    using A = RIVListQuery::Approval;
    // One table drives ten procedures that differ only in these settings. A cancelled requisition
    // has status 'D' and so passes the unprocessed test, which shuts out 'C'; the two cancelled
    // listings therefore return the same rows.
    static const Listing listings[] = {
        {"sp_Inv_ListRIVHeader", false, 0, false},
        {"sp_Inv_ListRIVHeaderUnProcessed", true, 0, false},
        {"sp_Inv_ListRIVHeader_OrderByPR", false, 1, false},
        {"sp_Inv_ListRIVHeader_OrderByRequestingDepartment", false, 2, false},
        {"sp_Inv_ListRIVHeader_SearchRIV", false, 0, true},
        {"sp_Inv_ListRIVHeaderUnProcessed_SearchRIV", true, 0, true},
        {"sp_Inv_ListRIVHeader_Pending", false, 0, false, A::Pending},
        {"sp_InvListRIVHeaderUnProcessed_Pending", true, 0, false, A::Pending},
        {"sp_Inv_ListRIVHeader_Cancel", false, 0, false, A::Cancelled},
        {"sp_Inv_ListRIVHeaderUnProcessed_Cancel", true, 0, false, A::Cancelled},
    };
    for (const Listing &l : listings) {
        // The entry is captured by value, so each handler keeps its own settings after the loop
        // has moved on.
        ProcedureRegistry::add(QLatin1String(l.name), names({"@EMPLOYEECODE", "@SEARCH"}),
                               [l](ProcedureCall &call) {
                                   RIVListQuery q;
                                   q.employeeCode = call.text(QStringLiteral("@EMPLOYEECODE"));
                                   q.unprocessed = l.unprocessed;
                                   q.order = l.order;
                                   q.approval = l.approval;
                                   // The other listings accept @SEARCH but ignore it, so a text
                                   // passed to them does not narrow the result.
                                   if (l.search)
                                       q.pattern = call.text(QStringLiteral("@SEARCH"));
                                   return listRIVHeader(call.conn, q);
                               });
    }
}
