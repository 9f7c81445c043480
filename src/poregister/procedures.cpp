/*
 * Builds the SQL behind the purchase order lists, pickers and commands and runs it on the
 * connection it is given. A call by procedure name arrives through a handler added in
 * registerPORegisterProcedures, which unpacks the named inputs and passes them to an ordinary
 * function; that function can also be called directly. The reading functions return a Recordset
 * from one query. The three commands that close, delete and post an order instead open a
 * transaction, touch the order's row, read its state again, write and commit, in that order. The
 * shared SQL fragments refer to the order header by the alias h, so a query that uses them must
 * name the table so.
 */
#include "poregister/procedures.h"

#include "poregister/reportprocedures.h"

#include "core/namesearch.h"
#include "core/numbers.h"
#include "core/recordversions.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

namespace
{

// Turns a braced list of literals into the parameter name list that ProcedureRegistry::add takes.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QLatin1String(n);
    return out;
}

// The order lines that wait for a reorder: back-ordered and not yet taken by another order.
const char *kOpenBackOrder = "EXISTS (SELECT 1 FROM tbInvPODetails b WHERE b.RecordNumber = "
                             "h.RecordNumber AND b.OrderStatus = 'B' AND b.RePONumber IS NULL)";

// Returns the statement text and fills p with the values for its placeholders, so a condition and
// its binding must be added or removed together. The level condition applies in all views; the
// view then adds the back-order, search or open-order condition. Views 5 and 6 share the search,
// and view 6 also narrows it to open orders.
QString headerList(Connection &conn, int view, const POListFilter &f, Params &p)
{
    QString status = QStringLiteral("h.OrderStatus");
    QStringList where;
    where << QStringLiteral("(COALESCE(h.POLevelID, 0) = 0 OR (h.POLevelID = 1 AND :lv1 = '1') "
                            "OR (h.POLevelID = 2 AND :lv2 = '2') OR (h.POLevelID = 3 AND "
                            ":lv3 = '3') OR (h.POLevelID = 4 AND :lv4 = '4'))");
    // An unticked level arrives as an empty string, which makes its comparison false. An order of
    // level 3 is thus listed when isAPR is "3" and dropped when it is empty. A level outside 0 to
    // 4 matches no branch and is not listed.
    p[QStringLiteral("lv1")] = f.isPO;
    p[QStringLiteral("lv2")] = f.isJO;
    p[QStringLiteral("lv3")] = f.isAPR;
    p[QStringLiteral("lv4")] = f.isCons;
    // COALESCE is needed because NULL NOT IN (...) is not true in SQL: without it, orders with no
    // status stored would drop out of the open lists. They count as "U" instead.
    const QString open = QStringLiteral("COALESCE(h.OrderStatus, 'U') NOT IN ('P', 'K', 'B')");
    if (view == 3) {
        where << QLatin1String(kOpenBackOrder);
        // A constant can stand in for the stored status here because the condition just added
        // admits only orders that have an open back-ordered line.
        status = QStringLiteral("'R'");
    } else if (view == 5 || view == 6) {
        // The text is cut before it becomes a pattern, so the limit counts typed characters and
        // not wildcards: of 60 typed characters the first 50 are searched.
        const QString text = f.PONumber.left(kPOSearchSize);
        // This plain prefix pattern serves the supplier code; the order number search below
        // replaces it with one that also has a leading wildcard.
        p[QStringLiteral("s1")] = prefixPattern(conn, text);
        if (f.SearchType == 1) {
            where << QStringLiteral("(%1 OR %2)")
                         .arg(prefixCondition(conn, "h.SupplierID", "s1"),
                              namesearch::beginsWith(conn, "s.SupplierName", "s2", text.trimmed(),
                                                     p));
        } else {
            // An order number is found by any part of it: users type its serial, which follows
            // the year ("00001" finds "2026-00001").
            p[QStringLiteral("s1")] = QLatin1Char('%') + prefixPattern(conn, text);
            // The item code keeps a pure prefix match, so it needs its own value beside s1, which
            // now starts with a wildcard. The name search gets p as well, to bind its own value
            // under s3.
            p[QStringLiteral("s2")] = prefixPattern(conn, text);
            where << QStringLiteral("(%1 OR EXISTS (SELECT 1 FROM tbInvPODetails d LEFT JOIN "
                                    "tbInvMaster m ON m.ItemID = d.ItemID WHERE d.RecordNumber = "
                                    "h.RecordNumber AND (%2 OR %3)))")
                         .arg(prefixCondition(conn, "h.PONumber", "s1"),
                              prefixCondition(conn, "d.ItemID", "s2"),
                              namesearch::beginsWith(conn, "m.ItemName", "s3", text.trimmed(), p));
        }
        // The search conditions sit in one pair of parentheses, so this one limits all of their OR
        // branches.
        if (view == 6)
            where << open;
    } else if (view != 1) {
        where << open;
    }
    // Both texts go in through one arg() call, which replaces the markers in a single pass, so a
    // percent sign inside a condition is not taken for a marker. The left joins keep orders whose
    // supplier or location has no matching row. The record number settles the order of rows with
    // the same date.
    return QStringLiteral(
               "SELECT h.RecordNumber, l.Location, s.SupplierName, h.PONumber AS \"P.O. #\", "
               "h.OrderDate AS \"Trans. Date\", h.TotalCost AS \"Total Cost\", h.SupplierID, "
               "h.RIVNumber AS \"R.I.V #\", h.Remarks, %1 AS OrderStatus, h.LocationID, "
               "h.isEP FROM tbInvPOHeader h LEFT JOIN tbInvSupplier s ON s.SupplierID = "
               "h.SupplierID LEFT JOIN tbInvLocation l ON l.LocationID = h.LocationID WHERE %2 "
               "ORDER BY h.OrderDate DESC, h.RecordNumber DESC")
        .arg(status, where.join(QStringLiteral(" AND ")));
}

// Adapter between the registry and listPOHeader: it copies the named inputs into a filter, while
// the view comes from the handler and not from the caller's parameters.
Recordset listCall(ProcedureCall &call, int view)
{
    POListFilter f;
    f.EmployeeID = call.text(QStringLiteral("@EMPLOYEEID"));
    f.PONumber = call.text(QStringLiteral("@PONUMBER"));
    f.isPO = call.text(QStringLiteral("@ISPO"));
    f.isJO = call.text(QStringLiteral("@ISJO"));
    f.isAPR = call.text(QStringLiteral("@ISAPR"));
    f.isCons = call.text(QStringLiteral("@ISCONS"));
    // Only the value 1 selects the supplier search in headerList; any other number searches by
    // order number and item.
    f.SearchType = int(NumVal(call.input(QStringLiteral("@SEARCHTYPE"))));
    return listPOHeader(call.conn, view, f);
}

// Shared by listPO and listPOSearch so that both pickers give the same columns in the same order.
const char *kPickerColumns =
    "h.PONumber AS \"P.O. #\", h.OrderDate AS \"P.O. Date\", h.TotalCost AS \"Total\", "
    "h.RIVNumber AS \"R.I.V #\", h.RIVDate AS \"R.I.V Date\", "
    "h.RecordNumber AS \"RecordNumber\", h.InvoiceNumber AS \"Invoice #\", "
    "h.Remarks AS \"Remarks\"";
// An order without a stored status counts as "U" and is therefore still waiting.
const char *kWaiting = "COALESCE(h.OrderStatus, 'U') IN ('U', 'X', 'B')";

} // namespace

// View 2, which the registration uses, has no case of its own and takes the default name, as does
// any unknown view. headerList treats such views alike too, adding the open-order condition.
QString poListProcedure(int view)
{
    switch (view) {
    case 1:
        return QStringLiteral("sp_Inv_ListPOHeader");
    case 3:
        return QStringLiteral("sp_Inv_ListforRePO");
    case 5:
        return QStringLiteral("sp_Inv_ListPOHeader_Search");
    case 6:
        return QStringLiteral("sp_Inv_SearchPOHeader_UnProcessedPO");
    default:
        return QStringLiteral("sp_Inv_ListPOHeaderUnProcessed");
    }
}

// headerList must run before the query, since it fills p while it builds the text.
Recordset listPOHeader(Connection &conn, int view, const POListFilter &filter)
{
    Params p;
    const QString sql = headerList(conn, view, filter, p);
    return conn.query(sql, p);
}

// Reads the stored letter and the back-order test in one query, so both describe the same moment.
// closePO and deletePO leave reorderView at false and so compare the stored letter: a back-ordered
// order reads "B" for them even where the re-order view shows "R".
QString currentPOStatus(Connection &conn, qint64 recordNumber, bool reorderView)
{
    const Recordset rs = conn.query(
        QStringLiteral("SELECT COALESCE(h.OrderStatus, 'U') AS OrderStatus, CASE WHEN %1 THEN 1 "
                       "ELSE 0 END AS Reorder FROM tbInvPOHeader h WHERE h.RecordNumber = :r")
            .arg(QLatin1String(kOpenBackOrder)),
        {{QStringLiteral("r"), recordNumber}});
    // The empty result equals no status letter, so a caller that compares it with one treats a
    // missing order as a mismatch.
    if (rs.RecordCount() == 0)
        return {};
    if (reorderView && rs.flag(QStringLiteral("Reorder")))
        return QStringLiteral("R");
    return rs.text(QStringLiteral("OrderStatus"));
}

// Touching the row comes first because the status read after it decides whether the update may go
// ahead. Each refusal returns before commit().
POCommandOutcome closePO(Connection &conn, qint64 recordNumber, const QString &employeeCode)
{
    Transaction tx(conn);
    // Locked before the status is read again: no other workstation moves it in between.
    if (!rowversion::touch(conn, recordversions::purchaseOrder(recordNumber)))
        return POCommandOutcome::Missing;
    const QString status = currentPOStatus(conn, recordNumber);
    // If another workstation has closed the order in the meantime, the letter is now "P" and the
    // command stops here without overwriting killUserID.
    if (status != QLatin1String("B"))
        return POCommandOutcome::WrongStatus;
    conn.execute(QStringLiteral("UPDATE tbInvPOHeader SET OrderStatus = 'P', killUserID = :e "
                                "WHERE RecordNumber = :r"),
                 {{QStringLiteral("e"), employeeCode}, {QStringLiteral("r"), recordNumber}});
    tx.commit();
    return POCommandOutcome::Done;
}

// Runs its checks from cheap to costly: the row exists, its status is "U", no receiving report
// refers to it. Only then are the three tables cleared.
POCommandOutcome deletePO(Connection &conn, qint64 recordNumber)
{
    Transaction tx(conn);
    const Params r{{QStringLiteral("r"), recordNumber}};
    if (!rowversion::touch(conn, recordversions::purchaseOrder(recordNumber)))
        return POCommandOutcome::Missing;
    const QString status = currentPOStatus(conn, recordNumber);
    // currentPOStatus reads a missing status as "U", so such an order can be deleted as well.
    // Other letters, "X" and "B" among them, are refused.
    if (status != QLatin1String("U"))
        return POCommandOutcome::WrongStatus;
    // A receiving report can refer to the order in three ways: by record number in its header, by
    // order number in its header, or by record number on a line. One hit is enough to refuse. The
    // order number is taken from the header row, so this check has to run before that row is
    // deleted.
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvRRHeader rr JOIN tbInvPOHeader h "
                                   "ON h.RecordNumber = :r WHERE rr.PORecordNumber = :r2 OR "
                                   "rr.PONumber = h.PONumber"),
                    {{QStringLiteral("r"), recordNumber}, {QStringLiteral("r2"), recordNumber}}, 0)
                .toInt() > 0 ||
        conn.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvRRDetails WHERE PORecordNumber = :r"),
                    r, 0)
                .toInt() > 0)
        return POCommandOutcome::TakenUp;
    // Lines and free goods hang on the same record number, in tbInvPOFree under the name
    // PORecordNumber. The three deletes share one commit, so that no lines are left behind without
    // their header.
    conn.execute(QStringLiteral("DELETE FROM tbInvPOHeader WHERE RecordNumber = :r"), r);
    conn.execute(QStringLiteral("DELETE FROM tbInvPODetails WHERE RecordNumber = :r"), r);
    conn.execute(QStringLiteral("DELETE FROM tbInvPOFree WHERE PORecordNumber = :r"), r);
    tx.commit();
    return POCommandOutcome::Done;
}

// Counting rows with the flag set makes a NULL flag and a missing order both come out as false.
bool isPOPosted(Connection &conn, qint64 recordNumber)
{
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvPOHeader WHERE RecordNumber = :r "
                                      "AND isPosted = 1"),
                       {{QStringLiteral("r"), recordNumber}}, 0)
               .toInt() > 0;
}

// Only the posted flag decides whether posting goes ahead; OrderStatus is not looked at.
// Request-order lines are matched on document number and item together: if the order took item A
// from request 7, only the lines for item A of request 7 turn to "P". Order lines with an empty
// request number match nothing.
POCommandOutcome postPO(Connection &conn, qint64 recordNumber)
{
    Transaction tx(conn);
    const Params r{{QStringLiteral("r"), recordNumber}};
    if (!rowversion::touch(conn, recordversions::purchaseOrder(recordNumber)))
        return POCommandOutcome::Missing;
    // The order number is fetched together with the flag because the last update copies it onto
    // the lines.
    const Recordset h = conn.query(
        QStringLiteral("SELECT PONumber, isPosted FROM tbInvPOHeader WHERE RecordNumber = :r"), r);
    if (h.flag(QStringLiteral("isPosted")))
        return POCommandOutcome::AlreadyPosted;
    // The flag is committed together with the two updates that follow. Were it committed alone and
    // a later update failed, the next attempt would end at AlreadyPosted and the rest would never
    // be done.
    conn.execute(QStringLiteral("UPDATE tbInvPOHeader SET isPosted = 1 WHERE RecordNumber = :r"),
                 r);
    // The request-order lines the order's lines came from (UpdateROStatus).
    conn.execute(
        QStringLiteral("UPDATE tbInvRequestOrder SET status = 'P', RowVersion = RowVersion + 1 "
                       "WHERE EXISTS (SELECT "
                       "1 FROM tbInvPODetails d WHERE d.RecordNumber = :r AND "
                       "COALESCE(d.RONumber, '') <> '' AND d.RONumber = "
                       "tbInvRequestOrder.DocumentNumber AND d.ItemID = "
                       "tbInvRequestOrder.ItemID)"),
        r);
    // FixPODetails.
    conn.execute(QStringLiteral("UPDATE tbInvPODetails SET PONumber = :n WHERE RecordNumber = :r"),
                 {{QStringLiteral("n"), h.text(QStringLiteral("PONumber"))},
                  {QStringLiteral("r"), recordNumber}});
    tx.commit();
    return POCommandOutcome::Done;
}

// COALESCE covers an order whose level is NULL, and the default of scalar() covers an order that
// does not exist. headerList likewise treats a NULL level as 0.
int getPOLevel(Connection &conn, qint64 recordNumber)
{
    return conn
        .scalar(QStringLiteral("SELECT COALESCE(POLevelID, 0) FROM tbInvPOHeader WHERE "
                               "RecordNumber = :r"),
                {{QStringLiteral("r"), recordNumber}}, 0)
        .toInt();
}

// An order counts as received if a report header carries its record number or order number, or if
// a single report line carries its record number. The line test catches orders that are named only
// there. Completed orders ("P") are not filtered out, so one without a report still appears.
Recordset getPOWithoutRR(Connection &conn)
{
    return conn.query(QStringLiteral(
        "SELECT h.RecordNumber AS \"Rec. #\", l.Location AS \"Purchasing Dept.\", "
        "s.SupplierName AS \"Supplier\", h.PONumber AS \"P.O. #\", "
        "h.OrderDate AS \"Trans. Date\", h.Remarks AS \"Remarks\" FROM tbInvPOHeader h LEFT JOIN "
        "tbInvSupplier s ON s.SupplierID = h.SupplierID "
        "LEFT JOIN tbInvLocation l ON l.LocationID = h.LocationID WHERE COALESCE(h.OrderStatus, "
        "'U') NOT IN ('C', 'K') AND NOT EXISTS (SELECT 1 FROM tbInvRRHeader rr WHERE "
        "rr.PORecordNumber = h.RecordNumber OR rr.PONumber = h.PONumber) AND NOT EXISTS (SELECT 1 "
        "FROM tbInvRRDetails rd WHERE rd.PORecordNumber = h.RecordNumber) ORDER BY h.OrderDate, "
        "h.RecordNumber"));
}

// The number filter switches itself off: with an empty poNumber the test :n1 = '' is true for all
// rows, otherwise h.PONumber must match exactly. Supplier and location have no such switch, so
// leaving them empty does not widen the list. A NULL isEP counts as a regular order.
Recordset listPO(Connection &conn, const QString &supplierId, const QString &locationId,
                 const QString &poNumber, bool ep)
{
    return conn.query(QStringLiteral("SELECT %1 FROM tbInvPOHeader h WHERE h.SupplierID = :s AND "
                                     "h.LocationID = :l AND %2 AND COALESCE(h.isEP, 0) = :ep AND "
                                     "(:n1 = '' OR h.PONumber = :n2) ORDER BY h.OrderDate, "
                                     "h.RecordNumber")
                          .arg(QLatin1String(kPickerColumns), QLatin1String(kWaiting)),
                      {{QStringLiteral("s"), supplierId.trimmed()},
                       {QStringLiteral("l"), locationId.trimmed()},
                       {QStringLiteral("ep"), ep ? 1 : 0},
                       {QStringLiteral("n1"), poNumber.trimmed()},
                       {QStringLiteral("n2"), poNumber.trimmed()}});
}

// Unlike listPO, this looks across all suppliers and locations and mixes emergency with regular
// orders. It matches item names but not item codes.
Recordset listPOSearch(Connection &conn, const QString &text)
{
    Params p{{QStringLiteral("a"), QLatin1Char('%') + prefixPattern(conn, text)}};
    // Has to come before the query: the call receives p to bind the value for "b", which the
    // returned condition uses.
    const QString name = namesearch::beginsWith(conn, "m.ItemName", "b", text.trimmed(), p);
    return conn.query(
        QStringLiteral("SELECT %1 FROM tbInvPOHeader h WHERE %2 AND (%3 OR EXISTS (SELECT 1 FROM "
                       "tbInvPODetails d JOIN tbInvMaster m ON m.ItemID = d.ItemID WHERE "
                       "d.RecordNumber = h.RecordNumber AND %4)) ORDER BY h.OrderDate, "
                       "h.RecordNumber")
            .arg(QLatin1String(kPickerColumns), QLatin1String(kWaiting),
                 prefixCondition(conn, "h.PONumber", "a"), name),
        p);
}

// Works out the open quantity and its amount as SQL expressions and inserts them wherever the
// query needs them, so the columns and the filter cannot drift apart.
Recordset listPODetails(Connection &conn, qint64 recordNumber, qint64 rrRecordNumber)
{
    // A back-ordered line uses its BackOrder figure alone; any other line uses ordered less
    // received. With 10 ordered and 4 received the result is 6, but with status "B" and a
    // BackOrder of 3 it is 3. The outer parentheses are needed because the text is multiplied
    // below.
    const QString outstanding =
        QStringLiteral("(CASE WHEN d.OrderStatus = 'B' THEN COALESCE(d.BackOrder, 0) ELSE "
                       "COALESCE(d.Quantity, 0) - COALESCE(d.QuantityRecv, 0) END)");
    // With 6 outstanding at a unit cost of 50 the amount is 300. A discount of 10 percent and an
    // additional discount of 20 then give a net cost of 300 - 30 - 20 = 250. The additional
    // discount is taken off whole, not in proportion to the outstanding quantity.
    const QString amount = outstanding + QStringLiteral(" * COALESCE(d.UnitCost, 0)");
    // The order's own item description wins over the master name. A line received beyond its
    // order, say 12 of 10, has -2 outstanding and is left out just like a fully received one.
    return conn.query(
        QStringLiteral(
            "SELECT COALESCE(d.POItemDesc, m.ItemName) AS \"Product Name\", %1 AS \"Qty.\", "
            "%2 AS Amount, d.ItemID AS Code, COALESCE(d.Packing, 0) AS Packing, "
            "d.SequenceNumber, COALESCE(d.AddDiscount, 0) AS addDiscount, COALESCE(d.Free, 0) AS "
            "Free, COALESCE(d.Quantity, 0) AS OrigQty, CASE WHEN d.WithVAT = 'Y' THEN 1 ELSE 0 "
            "END AS VAT, %2 - %2 * COALESCE(d.Discount, 0) / 100 - COALESCE(d.AddDiscount, 0) AS "
            "\"Net Cost\", COALESCE(d.Discount, 0) AS Discount, d.RIVNumber FROM tbInvPODetails "
            "d LEFT JOIN tbInvMaster m ON m.ItemID = d.ItemID WHERE d.RecordNumber = :r AND "
            "COALESCE(d.OrderStatus, 'U') <> 'C' AND %1 > 0 AND NOT EXISTS (SELECT 1 FROM "
            "tbInvRRDetails rd WHERE rd.RecordNumber = :rr AND rd.POSequenceNumber = "
            "d.SequenceNumber) ORDER BY d.SequenceNumber")
            .arg(outstanding, amount),
        {{QStringLiteral("r"), recordNumber}, {QStringLiteral("rr"), rrRecordNumber}});
}

// The number is compared as passed in, without the trimming that listPO does.
qint64 poRecordNumberOf(Connection &conn, const QString &poNumber)
{
    return conn
        .scalar(QStringLiteral("SELECT RecordNumber FROM tbInvPOHeader WHERE PONumber = :n"),
                {{QStringLiteral("n"), poNumber}}, 0)
        .toLongLong();
}

// Starts from the requisition lines and left joins the order side, so a line not yet ordered still
// appears, with its order columns empty. The order line is found by requisition record and item; a
// requisition line spread over two order lines gives two rows.
Recordset prQuery(Connection &conn, const QString &locationId, const QDate &start, const QDate &end,
                  const QString &search)
{
    // The period is half open so that the whole last day counts. For 1 to 31 March the bounds are
    // 1 March 00:00 and, exclusive, 1 April 00:00, which keeps a requisition stamped 31 March
    // 17:45.
    Params p{{QStringLiteral("l"), locationId},
             {QStringLiteral("s"), QDateTime(start, QTime(0, 0))},
             {QStringLiteral("e"), QDateTime(end.addDays(1), QTime(0, 0))},
             {QStringLiteral("a"), prefixPattern(conn, search)},
             {QStringLiteral("b"), prefixPattern(conn, search)}};
    const QString name = namesearch::beginsWith(conn, "m.ItemName", "c", search.trimmed(), p);
    return conn.query(
        QStringLiteral(
            "SELECT r.RIVNumber AS \"PR #\", COALESCE(m.ItemName, d.GenericName) AS \"Item "
            "Description\", r.RIVDate AS \"PR Date\", d.ItemID AS \"Code\", u.UnitOfMeasure AS "
            "\"Unit\", "
            "p.PONumber AS \"PO #\", h.OrderDate AS \"PO Date\", d.Qty AS \"PR Qty\", CASE WHEN "
            "COALESCE(p.QuantityRecv, 0) > 0 THEN 'Y' END AS \"Received\", s.SupplierName AS "
            "\"Supplier\", p.QuantityRecv AS \"Qty Received\", d.UnitCost AS \"ListCost\", "
            "p.UnitCost AS "
            "\"POCost\", CASE WHEN p.OrderStatus = 'C' THEN 'Y' END AS \"Cancelled\" FROM "
            "tbInvRIVHeader "
            "r JOIN tbInvRIVDetails d ON d.RecordNumber = r.RecordNumber LEFT JOIN tbInvMaster m "
            "ON m.ItemID = d.ItemID LEFT JOIN tbInvUnitOfMeasure u ON u.UnitOfMeasureID = d.UOM "
            "LEFT JOIN tbInvPODetails p ON p.RIVRecordNumber = r.RecordNumber AND p.ItemID = "
            "d.ItemID LEFT JOIN tbInvPOHeader h ON h.RecordNumber = p.RecordNumber LEFT JOIN "
            "tbInvSupplier s ON s.SupplierID = h.SupplierID WHERE r.LocationID = :l AND "
            "r.RIVDate >= :s AND r.RIVDate < :e AND (%1 OR %2 OR %3) ORDER BY r.RIVDate, "
            "r.RIVNumber, d.SequenceNumber")
            .arg(prefixCondition(conn, "r.RIVNumber", "a"), prefixCondition(conn, "d.ItemID", "b"),
                 name),
        p);
}

// Connects procedure names to the functions above and has to run before those names can be called
// through the registry. The handlers run long after the loops here have ended, so they capture
// view and ep by value; a reference would dangle.
void registerPORegisterProcedures()
{
    registerPORegisterReportProcedures();
    const QStringList listParams =
        names({"@EMPLOYEEID", "@PONUMBER", "@ISPO", "@ISJO", "@ISAPR", "@ISCONS", "@SEARCHTYPE"});
    // View 2 stands for the unprocessed list, which poListProcedure returns by default. View 4 is
    // absent because it would only register that same name a second time.
    for (const int view : {1, 2, 3, 5, 6})
        ProcedureRegistry::add(poListProcedure(view), listParams,
                               [view](ProcedureCall &call) { return listCall(call, view); });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_GetPOWithoutRR"), {},
                           [](ProcedureCall &call) { return getPOWithoutRR(call.conn); });
    for (const bool ep : {false, true})
        ProcedureRegistry::add(
            ep ? QStringLiteral("sp_Inv_ListPO_EP") : QStringLiteral("sp_Inv_ListPO"),
            names({"@SupplierID", "@LocationID", "@PONumber"}), [ep](ProcedureCall &call) {
                return listPO(call.conn, call.text(QStringLiteral("@SupplierID")),
                              call.text(QStringLiteral("@LocationID")),
                              call.text(QStringLiteral("@PONumber")), ep);
            });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_ListPO_Search"), names({"@Search"}),
                           [](ProcedureCall &call) {
                               return listPOSearch(call.conn, call.text(QStringLiteral("@Search")));
                           });
    // The flag picks only the name here; the handler does not capture it, so both names give the
    // same lines.
    for (const bool ep : {false, true})
        ProcedureRegistry::add(
            ep ? QStringLiteral("sp_Inv_ListPODetails_EP") : QStringLiteral("sp_Inv_ListPODetails"),
            names({"@RECORDNUMBER", "@RRRECORDNUMBER", "@STRRECORDNUMBER", "@RRSTRRECORDNUMBER"}),
            [](ProcedureCall &call) {
                // Each record number can come in under either of two names. The one without STR
                // wins when present, otherwise the STR one is read.
                const double rec = call.has(QStringLiteral("@RECORDNUMBER"))
                                       ? NumVal(call.input(QStringLiteral("@RECORDNUMBER")))
                                       : NumVal(call.input(QStringLiteral("@STRRECORDNUMBER")));
                const double rr = call.has(QStringLiteral("@RRRECORDNUMBER"))
                                      ? NumVal(call.input(QStringLiteral("@RRRECORDNUMBER")))
                                      : NumVal(call.input(QStringLiteral("@RRSTRRECORDNUMBER")));
                return listPODetails(call.conn, qint64(rec), qint64(rr));
            });
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_PRQuery"),
        names({"@LocationID", "@StartDate", "@EndDate", "@Search"}), [](ProcedureCall &call) {
            // The time of day is dropped from both dates, as prQuery sets its own bounds: an end
            // of 31 March 15:00 still covers all of that day.
            return prQuery(call.conn, call.text(QStringLiteral("@LocationID")),
                           dbvalue::toDateTime(call.input(QStringLiteral("@StartDate"))).date(),
                           dbvalue::toDateTime(call.input(QStringLiteral("@EndDate"))).date(),
                           call.text(QStringLiteral("@Search")));
        });
}
