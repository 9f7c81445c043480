/*
 * Runs the SQL behind requisition picking, monthly consumption and free goods, and registers the
 * listings and the free-goods insert under their sp_Inv_ names. A registered lambda unpacks the
 * call's named inputs into a query struct or plain arguments and passes them, with the call's own
 * connection, to the function that C++ callers use directly, so both routes give the same rows.
 * The listing functions copy what the database returns into a new Recordset with fixed column
 * names, so the order of a names list and of its appendRow values must agree. Nothing is kept here
 * between calls.
 */
#include "orderlines/procedures.h"

#include "core/numbers.h"
#include "core/procedures.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

#include <QDate>
#include <QLocale>
#include <QSqlQuery>

namespace
{

QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QLatin1String(n);
    return out;
}

// A null that still carries the QString type, so it is bound as a text NULL and not as an empty
// string.
QVariant nullText()
{
    return QVariant(QMetaType(QMetaType::QString));
}

// The item's name and description as the order lines show them.
QString itemDescription(const Recordset &rs, const QString &fallbackField)
{
    // ItemName is null when a LEFT JOIN finds no item master row; the caller's own column then
    // stands in, GenericName for a requisition line or ItemID for free goods.
    if (rs.isNull(QStringLiteral("ItemName")))
        return rs.text(fallbackField).trimmed();
    // The outer trim drops the joining blank when one part is empty: "Gauze" without a description
    // gives "Gauze", not "Gauze ".
    return (rs.text(QStringLiteral("ItemName")).trimmed() + QLatin1Char(' ') +
            rs.text(QStringLiteral("ItemDesc")).trimmed())
        .trimmed();
}

// Reads the inputs that the requisition listing and the details procedures share. Date and
// RIVNumber keep their defaults, since only the listing takes them and its lambda sets them
// afterwards.
RIVLineQuery lineQueryFrom(const ProcedureCall &call, bool ep)
{
    RIVLineQuery q;
    q.EP = ep;
    q.SupplierID = call.text(QStringLiteral("@SupplierID"));
    q.LocationID = call.text(QStringLiteral("@LocationID"));
    q.PORecordNumber = NumVal(call.input(QStringLiteral("@PORecordNumber"), 0));
    q.OFNumber = call.text(QStringLiteral("@OFNumber")).trimmed();
    return q;
}

} // namespace

// Posted requisitions (P, or B with a back order) of the location up to the end of the date,
// of the emergency kind asked, that hold at least one line of the supplier.
Recordset listRIV(Connection &conn, const RIVLineQuery &query)
{
    // EXISTS and not a join on the lines, so a requisition with several lines of the supplier
    // still comes back once. A null EP counts as a regular requisition.
    QString sql = QStringLiteral(
        "SELECT h.RIVNumber, h.RecordNumber FROM tbInvRIVHeader h "
        "WHERE h.OrderStatus IN ('P', 'B') AND COALESCE(h.EP, 0) = :ep "
        "AND h.LocationID = :loc AND h.RIVDate < :dayAfter "
        "AND EXISTS (SELECT 1 FROM tbInvRIVDetails d JOIN tbInvMaster m ON m.ItemID = d.ItemID "
        "WHERE d.RecordNumber = h.RecordNumber AND m.SupplierID = :supplier)");
    // The date bound is half-open: for 5 March it is 6 March 00:00, so a requisition stamped 5
    // March 16:30 is still listed.
    Params p{{QStringLiteral("ep"), query.EP ? 1 : 0},
             {QStringLiteral("loc"), query.LocationID},
             {QStringLiteral("dayAfter"), QDateTime(query.Date.addDays(1), QTime(0, 0))},
             {QStringLiteral("supplier"), query.SupplierID}};
    if (!query.RIVNumber.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND h.RIVNumber = :riv");
        p.insert(QStringLiteral("riv"), query.RIVNumber.trimmed());
    }
    // This EXISTS is separate from the supplier's, so the two conditions may be met by different
    // lines of the same requisition.
    if (!query.OFNumber.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM tbInvRIVDetails o "
                              "WHERE o.RecordNumber = h.RecordNumber AND o.DocNum = :of)");
        p.insert(QStringLiteral("of"), query.OFNumber.trimmed());
    }
    // The record number settles the order of requisitions with the same date.
    sql += QStringLiteral(" ORDER BY h.RIVDate, h.RecordNumber");
    Recordset rows = conn.query(sql, p);
    Recordset out({QStringLiteral("RIV #"), QStringLiteral("RecordNumber")});
    for (rows.MoveFirst(); !rows.isEOF(); rows.MoveNext())
        out.appendRow(
            {rows.text(QStringLiteral("RIVNumber")), rows.integer(QStringLiteral("RecordNumber"))});
    return out;
}

// The supplier's lines of one requisition with what purchase orders (other than the one being
// edited, and not cancelled) already hold of each: an order line belongs to the requisition
// line by the requisition's record number and the item it was requested under.
Recordset listRIVDetails(Connection &conn, double recordNumber, const RIVLineQuery &query)
{
    // The subquery sums the order lines per item before the join, so a requisition line is not
    // repeated when several orders hold it: orders of 10 and 5 give one row with 15 and the
    // greater PO number. A line ordered as a substitute counts under its OrigItemID, the item
    // first requested. The COALESCE on OrderStatus matters because a null status compared with 'C'
    // would be neither true nor false and would drop the order.
    QString sql = QStringLiteral(
        "SELECT d.SequenceNumber, d.ItemID, d.GenericName, m.ItemName, m.ItemDesc, "
        "COALESCE(d.Packing, m.Packing, 0) AS Packing, m.GenericID, d.Qty, d.UnitCost, "
        "po.Qty AS POQty, po.PONumber "
        "FROM tbInvRIVDetails d "
        "JOIN tbInvRIVHeader h ON h.RecordNumber = d.RecordNumber "
        "JOIN tbInvMaster m ON m.ItemID = d.ItemID "
        "LEFT JOIN (SELECT CASE WHEN pd.OrigItemID IS NULL OR pd.OrigItemID = '' "
        "THEN pd.ItemID ELSE pd.OrigItemID END AS ItemID, SUM(pd.Quantity) AS Qty, "
        "MAX(ph.PONumber) AS PONumber "
        "FROM tbInvPODetails pd JOIN tbInvPOHeader ph ON ph.RecordNumber = pd.RecordNumber "
        "WHERE pd.RIVRecordNumber = :rec AND COALESCE(ph.OrderStatus, 'U') <> 'C' "
        "AND ph.RecordNumber <> :po "
        "GROUP BY CASE WHEN pd.OrigItemID IS NULL OR pd.OrigItemID = '' "
        "THEN pd.ItemID ELSE pd.OrigItemID END) po ON po.ItemID = d.ItemID "
        "WHERE d.RecordNumber = :rec AND m.SupplierID = :supplier");
    // :rec stands twice in the statement, for the order lines and for the requisition, and is
    // given once by name. An order number of 0 excludes no order but one numbered 0.
    Params p{{QStringLiteral("rec"), qint64(recordNumber)},
             {QStringLiteral("po"), qint64(query.PORecordNumber)},
             {QStringLiteral("supplier"), query.SupplierID}};
    // An empty location drops the test instead of matching nothing; the record number already
    // selects the requisition.
    if (!query.LocationID.isEmpty()) {
        sql += QStringLiteral(" AND h.LocationID = :loc");
        p.insert(QStringLiteral("loc"), query.LocationID);
    }
    // Here the request order is tested on the line itself, so other lines of the same requisition
    // stay out.
    if (!query.OFNumber.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND d.DocNum = :of");
        p.insert(QStringLiteral("of"), query.OFNumber.trimmed());
    }
    sql += QStringLiteral(" ORDER BY d.SequenceNumber");
    // These names must keep the order of the values appended below.
    Recordset out(names({"Code", "Description", "Packing", "GenericID", "For Order", "PO Qty.",
                         "UnitCost", "SequenceNumber", "PO #"}));
    // Each row built as it is read, its columns by their place in the statement: the picker
    // asks this for every requisition it lists.
    const auto text = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
    // A line on no purchase order has nulls from the LEFT JOIN; they become 0 and an empty PO
    // number, which keeps nulls out of the result.
    const auto number = [](const QVariant &v) { return v.isNull() ? 0.0 : v.toDouble(); };
    // The indexes follow the SELECT list, from 0 for SequenceNumber to 9 for POQty and 10 for
    // PONumber. A column inserted in the middle of the statement shifts the ones after it without
    // any error.
    conn.forEachRow(sql, p, [&](const QSqlQuery &r) {
        const QString name = text(r.value(3)).trimmed();
        out.appendRow(
            {text(r.value(1)),
             r.value(3).isNull() ? text(r.value(2)).trimmed()
                                 : (name + QLatin1Char(' ') + text(r.value(4)).trimmed()).trimmed(),
             number(r.value(5)), text(r.value(6)), number(r.value(7)), number(r.value(9)),
             number(r.value(8)), r.value(0).isNull() ? qint64(0) : r.value(0).toLongLong(),
             text(r.value(10))});
    });
    out.MoveFirst();
    return out;
}

// The requisition's lines whose item the item master gives another supplier, or none.
Recordset listRIVOtherSupplier(Connection &conn, double recordNumber, const QString &supplierId)
{
    // The LEFT JOINs keep lines whose item has no master row or no supplier. They need the IS NULL
    // test as well, since a null SupplierID never satisfies <>. A GL code on the line wins over
    // the item's.
    Recordset rows = conn.query(
        QStringLiteral(
            "SELECT d.ItemID, COALESCE(d.GLCode, m.GLCode) AS GLCode, d.GenericName, m.ItemName, "
            "m.ItemDesc, m.SupplierID, s.SupplierName, d.Qty, "
            "COALESCE(d.Packing, m.Packing, 0) AS Packing "
            "FROM tbInvRIVDetails d "
            "LEFT JOIN tbInvMaster m ON m.ItemID = d.ItemID "
            "LEFT JOIN tbInvSupplier s ON s.SupplierID = m.SupplierID "
            "WHERE d.RecordNumber = :rec AND (m.SupplierID IS NULL OR m.SupplierID <> :supplier) "
            "ORDER BY d.SequenceNumber"),
        {{QStringLiteral("rec"), qint64(recordNumber)},
         {QStringLiteral("supplier"), supplierId.trimmed()}});
    Recordset out(names(
        {"Code", "GLCode", "Description", "SupplierID", "SupplierName", "ForOrder", "Packing"}));
    for (rows.MoveFirst(); !rows.isEOF(); rows.MoveNext())
        out.appendRow({rows.text(QStringLiteral("ItemID")), rows.text(QStringLiteral("GLCode")),
                       itemDescription(rows, QStringLiteral("GenericName")),
                       rows.text(QStringLiteral("SupplierID")),
                       rows.text(QStringLiteral("SupplierName")),
                       rows.number(QStringLiteral("Qty")), rows.number(QStringLiteral("Packing"))});
    return out;
}

// The count of updated rows gives the result, so an unknown item returns false. The change applies
// to the item itself: its lines on every requisition move between listRIVDetails and
// listRIVOtherSupplier, as both take the supplier from tbInvMaster.
bool changeItemSupplier(Connection &conn, const QString &itemId, const QString &supplierId)
{
    return conn.execute(
               QStringLiteral(
                   "UPDATE tbInvMaster SET SupplierID = :supplier, RowVersion = RowVersion + 1 "
                   "WHERE ItemID = :item"),
               {{QStringLiteral("supplier"), supplierId},
                {QStringLiteral("item"), itemId.trimmed()}}) > 0;
}

// The item's movements of one kind at the location per calendar month of the period; a month
// without movements counts 0, a period without any gives no row.
Recordset OrderLines::consumptionPerMonth(Connection &conn, const ConsumptionQuery &query)
{
    Recordset out(names({"Quantity", "Month"}));
    // Besides answering a backwards period with no rows, this keeps the month count below at 1 or
    // more.
    if (!query.StartDate.isValid() || !query.EndDate.isValid() || query.EndDate < query.StartDate)
        return out;
    // Summed by month in the database: a busy item's withdrawals over a period are thousands of
    // rows, its months a handful.
    const QString month = conn.monthNumberSql(QStringLiteral("TransDate"));
    // arg() replaces both %1 marks, so the grouping uses the same expression as the selected
    // column. The end is again the midnight after the last day, which takes in that whole day.
    const Recordset rows = conn.query(
        QStringLiteral("SELECT %1 AS MonthNumber, SUM(Quantity) AS Quantity FROM tbInvStockCard "
                       "WHERE ItemID = :item AND LocationID = :loc AND SummaryCode = :kind "
                       "AND TransDate >= :start AND TransDate < :end GROUP BY %1")
            .arg(month),
        {{QStringLiteral("item"), query.ItemID.trimmed()},
         {QStringLiteral("loc"), query.LocationID},
         {QStringLiteral("kind"), query.SummaryCode},
         {QStringLiteral("start"), QDateTime(query.StartDate, QTime(0, 0))},
         {QStringLiteral("end"), QDateTime(query.EndDate.addDays(1), QTime(0, 0))}});
    // Without a single movement the period has no chart at all.
    if (rows.RecordCount() == 0)
        return out;
    const QDate first(query.StartDate.year(), query.StartDate.month(), 1);
    // Counts both end months: 15 Nov 2025 to 3 Feb 2026 gives 12 + 2 - 11 + 1 = 4.
    const int months =
        (query.EndDate.year() - first.year()) * 12 + query.EndDate.month() - first.month() + 1;
    // Months are numbered as year * 12 + month, so the difference is a position in totals even
    // across a new year: with a start in Nov 2025 (24311), Jan 2026 (24313) falls at 2. The
    // database expression must use the same numbering.
    const int firstNumber = first.year() * 12 + first.month();
    QList<double> totals(months, 0.0);
    for (const QVariantList &row : rows.rows()) {
        const int i = int(NumVal(row.at(0))) - firstNumber;
        // Keeps a number outside the period from indexing past the list.
        if (i >= 0 && i < months)
            totals[i] += NumVal(row.at(1));
    }
    // The C locale gives English month names whatever the user's settings are.
    const QLocale c(QLocale::C);
    for (int i = 0; i < months; ++i)
        out.appendRow({totals.at(i), c.toString(first.addMonths(i), QStringLiteral("MMM yyyy"))});
    return out;
}

// The order's free goods by item code, with the unit cost their amount gives.
Recordset listFree(Connection &conn, double poRecordNumber)
{
    // The LEFT JOIN keeps free goods whose item is not in the master; their code then serves as
    // the description.
    Recordset rows = conn.query(
        QStringLiteral("SELECT f.ItemID, m.ItemName, m.ItemDesc, f.Quantity, f.Amount "
                       "FROM tbInvPOFree f LEFT JOIN tbInvMaster m ON m.ItemID = f.ItemID "
                       "WHERE f.PORecordNumber = :rec ORDER BY f.ItemID"),
        {{QStringLiteral("rec"), qint64(poRecordNumber)}});
    Recordset out(names({"Code", "Description", "Qty", "Unit Cost", "Total Cost"}));
    for (rows.MoveFirst(); !rows.isEOF(); rows.MoveNext()) {
        const double qty = rows.number(QStringLiteral("Quantity"));
        const double amount = rows.number(QStringLiteral("Amount"));
        // An amount of 300 for 12 pieces gives a unit cost of 25; a quantity of 0 or less gives 0
        // and avoids the division.
        out.appendRow({rows.text(QStringLiteral("ItemID")),
                       itemDescription(rows, QStringLiteral("ItemID")), qty,
                       qty > 0 ? amount / qty : 0.0, amount});
    }
    return out;
}

// Inserts without looking for an existing row, so saving the same item twice adds to the order's
// list. Replacing the list takes a deleteFreeGoods first. An empty PO number is stored as NULL.
void saveFreeGoods(Connection &conn, const FreeGoodsRow &row)
{
    conn.execute(QStringLiteral("INSERT INTO tbInvPOFree "
                                "(PORecordNumber, PONumber, ItemID, Quantity, Amount) "
                                "VALUES (:rec, :po, :item, :qty, :amount)"),
                 {{QStringLiteral("rec"), qint64(row.PORecordNumber)},
                  {QStringLiteral("po"), row.PONumber.isEmpty() ? nullText() : row.PONumber},
                  {QStringLiteral("item"), row.ItemID},
                  {QStringLiteral("qty"), row.Quantity},
                  {QStringLiteral("amount"), row.Amount}});
}

void deleteFreeGoods(Connection &conn, double poRecordNumber)
{
    conn.execute(QStringLiteral("DELETE FROM tbInvPOFree WHERE PORecordNumber = :rec"),
                 {{QStringLiteral("rec"), qint64(poRecordNumber)}});
}

void registerOrderLinesProcedures()
{
    const QStringList listParams = names(
        {"@Date", "@LocationID", "@SupplierID", "@PORecordNumber", "@RIVNumber", "@OFNumber"});
    // The lambda captures ep by value, because it runs long after the loop variable is gone.
    for (const bool ep : {false, true}) {
        ProcedureRegistry::add(ep ? QStringLiteral("sp_Inv_List_RIV_EP")
                                  : QStringLiteral("sp_Inv_List_RIV"),
                               listParams, [ep](ProcedureCall &call) {
                                   RIVLineQuery q = lineQueryFrom(call, ep);
                                   q.Date = procedureDateInput(call, QStringLiteral("@Date"));
                                   q.RIVNumber = call.text(QStringLiteral("@RIVNumber"));
                                   return listRIV(call.conn, q);
                               });
    }
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_List_RIV_Details"),
        names({"@RecordNumber", "@SupplierID", "@LocationID", "@PORecordNumber", "@OFNumber"}),
        [](ProcedureCall &call) {
            // The details take neither a date nor a requisition number, as the record number
            // already names the requisition.
            return listRIVDetails(call.conn, NumVal(call.input(QStringLiteral("@RecordNumber"))),
                                  lineQueryFrom(call, false));
        });
    // The emergency form is asked without a location unless the order-form variant gives one.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_List_RIV_Details_EP"),
        names({"@RecordNumber", "@SupplierID", "@LocationID", "@PORecordNumber", "@OFNumber"}),
        [](ProcedureCall &call) {
            return listRIVDetails(call.conn, NumVal(call.input(QStringLiteral("@RecordNumber"))),
                                  lineQueryFrom(call, true));
        });
    ProcedureRegistry::add(QStringLiteral("sp_Inv_List_RIV_OtherSupplier"),
                           names({"@RecordNumber", "@SupplierID"}), [](ProcedureCall &call) {
                               return listRIVOtherSupplier(
                                   call.conn, NumVal(call.input(QStringLiteral("@RecordNumber"))),
                                   call.text(QStringLiteral("@SupplierID")));
                           });
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_ConsumptionPerMonth"),
        names({"@ItemID", "@LocationID", "@SummaryCode", "@StartDate", "@EndDate"}),
        [](ProcedureCall &call) {
            return OrderLines::consumptionPerMonth(
                call.conn, {.ItemID = call.text(QStringLiteral("@ItemID")),
                            .LocationID = call.text(QStringLiteral("@LocationID")),
                            .SummaryCode = call.text(QStringLiteral("@SummaryCode")),
                            .StartDate = procedureDateInput(call, QStringLiteral("@StartDate")),
                            .EndDate = procedureDateInput(call, QStringLiteral("@EndDate"))});
        });
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_ListFree"), names({"@PORecordNumber"}), [](ProcedureCall &call) {
            return listFree(call.conn, NumVal(call.input(QStringLiteral("@PORecordNumber"))));
        });
    // Called with the first three or four values by position, so the order number and the
    // amount have defaults.
    ProcedureRegistry::add(
        QStringLiteral("sp_Inv_SaveFreeGoods"),
        names({"@ItemID", "@PORecordNumber", "@Quantity", "@PONumber", "@Amount"}),
        [](ProcedureCall &call) {
            saveFreeGoods(call.conn,
                          {.ItemID = call.text(QStringLiteral("@ItemID")),
                           .PORecordNumber = NumVal(call.input(QStringLiteral("@PORecordNumber"))),
                           .Quantity = NumVal(call.input(QStringLiteral("@Quantity"))),
                           .PONumber = call.text(QStringLiteral("@PONumber")),
                           .Amount = NumVal(call.input(QStringLiteral("@Amount"), 0))});
            // The insert has no rows to show, but a registered procedure still returns a
            // Recordset, so an empty one goes back.
            return Recordset();
        });
}
