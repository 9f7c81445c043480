// Rows of a year of purchasing: the order list, the requisition picker and the lines "Add
// requisitions" takes from it, and the receiving list, each against one bare query for the same
// rows.
#include "harness.h"

#include "orderlines/procedures.h"
#include "platform/db/connection.h"
#include "poregister/procedures.h"
#include "receiving/receivingdocument.h"

#include <QDate>

namespace
{

// Decodes the literal as Latin-1, so text passed here must stay within that set: a UTF-8 character
// of two bytes would come out as two characters.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Named in the same order as the columns of the bare SELECT in orderList, because the two sides
// use different names: "P.O. #", fourth here, stands opposite h.PONumber, fourth there. A column
// added, dropped or moved on one side needs the same change on the other.
const QStringList kOrderColumns{s("RecordNumber"), s("Location"),    s("SupplierName"),
                                s("P.O. #"),       s("Trans. Date"), s("Total Cost"),
                                s("SupplierID"),   s("R.I.V #"),     s("Remarks"),
                                s("OrderStatus"),  s("LocationID"),  s("isEP")};

// The order list as the register opens it (the orders still open) or with every order: with no
// order level ticked, the orders without one.
Measured orderList(BenchContext &ctx, int view)
{
    // The lambda below copies this pointer, not the connection, so it must not outlive ctx.
    Connection *c = &ctx.conn;
    POListFilter filter;
    filter.EmployeeID = s("ADMIN");
    // View 1 adds no status condition to the bare query; other values leave out the statuses P, K
    // and B. The COALESCE to 'U' matters there: NULL NOT IN (...) yields NULL, which would drop
    // orders that have no status. The left joins keep orders whose supplier or location has no
    // matching row, and RecordNumber settles the order of those sharing a date.
    return listAgainstBare(
        ctx, "listPOHeader", [c, view, filter] { return listPOHeader(*c, view, filter); },
        s("SELECT h.RecordNumber, l.Location, s.SupplierName, h.PONumber, h.OrderDate, "
          "h.TotalCost, h.SupplierID, h.RIVNumber, h.Remarks, h.OrderStatus, h.LocationID, "
          "h.isEP FROM tbInvPOHeader h LEFT JOIN tbInvSupplier s ON s.SupplierID = h.SupplierID "
          "LEFT JOIN tbInvLocation l ON l.LocationID = h.LocationID WHERE "
          "COALESCE(h.POLevelID, 0) = 0") +
            (view == 1 ? QString()
                       : s(" AND COALESCE(h.OrderStatus, 'U') NOT IN ('P', 'K', 'B')")) +
            s(" ORDER BY h.OrderDate DESC, h.RecordNumber DESC"),
        {}, kOrderColumns);
}

// The warehouse and supplier with the most requisition lines waiting to be ordered.
std::pair<QString, QString> busiestWaiting(Connection &conn)
{
    // Counts joined detail lines, not requisitions: one requisition with five lines ranks above
    // three with one line each. Ordering ties by LocationID and SupplierID keeps the choice the
    // same from run to run on the same data.
    const Recordset rs = conn.query(
        s("SELECT h.LocationID, m.SupplierID FROM tbInvRIVHeader h JOIN tbInvRIVDetails d ON "
          "d.RecordNumber = h.RecordNumber JOIN tbInvMaster m ON m.ItemID = d.ItemID WHERE "
          "h.OrderStatus IN ('P', 'B') GROUP BY h.LocationID, m.SupplierID ORDER BY COUNT(*) "
          "DESC, h.LocationID, m.SupplierID LIMIT 1"));
    // With no matching line there is no group and so no row. Throwing here stops the benchmark
    // from going on with an empty location and supplier.
    if (rs.isEOF())
        throw DbError(s("the data set has no requisition waiting to be ordered"));
    return {rs.text(s("LocationID")), rs.text(s("SupplierID"))};
}

// Shared by requisitionPicker and requisitionLines, so both rows work on the same warehouse and
// supplier. Each call runs the busiestWaiting query again, so call it before the timed part.
RIVLineQuery pickerQuery(Connection &conn)
{
    const auto [location, supplier] = busiestWaiting(conn);
    RIVLineQuery q;
    q.Date = QDate::currentDate();
    q.LocationID = location;
    q.SupplierID = supplier;
    return q;
}

Measured requisitionPicker(BenchContext &ctx)
{
    Connection *c = &ctx.conn;
    const RIVLineQuery q = pickerQuery(*c);
    // The three values are bound in the order of the question marks: location, date, supplier. The
    // date bound is the next midnight with a strict comparison, so for 10 May it is 11 May 00:00
    // and a requisition dated 10 May 15:30 still counts. EXISTS gives one row per requisition,
    // where a plain join to the details would repeat it for each matching line.
    return listAgainstBare(
        ctx, "listRIV", [c, q] { return listRIV(*c, q); },
        s("SELECT h.RIVNumber, h.RecordNumber FROM tbInvRIVHeader h WHERE h.OrderStatus IN ('P', "
          "'B') AND COALESCE(h.EP, 0) = 0 AND h.LocationID = ? AND h.RIVDate < ? AND EXISTS "
          "(SELECT 1 FROM tbInvRIVDetails d JOIN tbInvMaster m ON m.ItemID = d.ItemID WHERE "
          "d.RecordNumber = h.RecordNumber AND m.SupplierID = ?) ORDER BY h.RIVDate, "
          "h.RecordNumber"),
        {q.LocationID, QDateTime(q.Date.addDays(1), QTime(0, 0)), q.SupplierID},
        {s("RIV #"), s("RecordNumber")});
}

// What "Add requisitions" takes from the picker: the supplier's lines of each requisition
// listed, with what orders already hold of each line.
Measured requisitionLines(BenchContext &ctx)
{
    Connection *c = &ctx.conn;
    const RIVLineQuery q = pickerQuery(*c);
    // Collected once, ahead of the timing, so both sides loop over the same requisitions in the
    // same order and the picker's own cost stays out of the figures.
    QList<qint64> records;
    for (Recordset rs = listRIV(*c, q); !rs.isEOF(); rs.MoveNext())
        records << rs.integer(s("RecordNumber"));
    // The subquery totals what orders hold per item, counting an order line under OrigItemID when
    // that is filled in. With 4 of item A and 6 of item B whose OrigItemID is A, the total for A
    // is 10. Orders with status C are left out, while those without a status count. The left join
    // keeps requisition lines that no order holds, with a NULL quantity. The shared pointer lets
    // copies of the baseline lambda use one query object.
    auto bare = std::make_shared<BareQuery>(
        *c, s("SELECT d.ItemID, d.GenericName, m.ItemName, m.ItemDesc, COALESCE(d.Packing, "
              "m.Packing, 0), m.GenericID, d.Qty, po.Qty, d.UnitCost, d.SequenceNumber, "
              "po.PONumber FROM tbInvRIVDetails d JOIN tbInvRIVHeader h ON h.RecordNumber = "
              "d.RecordNumber JOIN tbInvMaster m ON m.ItemID = d.ItemID LEFT JOIN (SELECT CASE "
              "WHEN pd.OrigItemID IS NULL OR pd.OrigItemID = '' THEN pd.ItemID ELSE "
              "pd.OrigItemID END AS ItemID, SUM(pd.Quantity) AS Qty, MAX(ph.PONumber) AS "
              "PONumber FROM tbInvPODetails pd JOIN tbInvPOHeader ph ON ph.RecordNumber = "
              "pd.RecordNumber WHERE pd.RIVRecordNumber = ? AND COALESCE(ph.OrderStatus, 'U') "
              "<> 'C' GROUP BY CASE WHEN pd.OrigItemID IS NULL OR pd.OrigItemID = '' THEN "
              "pd.ItemID ELSE pd.OrigItemID END) po ON po.ItemID = d.ItemID WHERE "
              "d.RecordNumber = ? AND m.SupplierID = ? AND h.LocationID = ? ORDER BY "
              "d.SequenceNumber"));
    const auto program = [c, q, records] {
        QList<Recordset> out;
        for (qint64 r : records)
            out << listRIVDetails(*c, double(r), q);
        return out;
    };
    // The record number is bound twice: first to pick the order lines inside the subquery, then to
    // pick the requisition's own lines.
    const auto baseline = [bare, q, records] {
        QList<QVariantList> rows;
        for (qint64 r : records)
            rows += bare->rows({r, r, q.SupplierID, q.LocationID});
        return rows;
    };
    // Both lambdas run once here for the comparison and again below for the timing, so the code
    // timed is the code whose rows were compared.
    QStringList programRows;
    for (const Recordset &rs : program())
        programRows << comparableRows(rs, {s("Code"), s("Packing"), s("GenericID"), s("For Order"),
                                           s("PO Qty."), s("UnitCost"), s("SequenceNumber"),
                                           s("PO #")});
    QList<QVariantList> bareRows;
    // Reduces the eleven selected columns to the eight compared, in the order of the names given
    // above; positions 1 to 3, the generic name, item name and description, are skipped. A line no
    // order holds has NULL at position 7, which becomes 0 to match "PO Qty.".
    for (const QVariantList &row : baseline())
        bareRows << QVariantList{row.at(0),
                                 row.at(4),
                                 row.at(5),
                                 row.at(6),
                                 row.at(7).isNull() ? QVariant(0) : row.at(7),
                                 row.at(8),
                                 row.at(9),
                                 row.at(10)};
    sameRows("listRIVDetails", programRows, comparableRows(bareRows));
    Measured m;
    m.program = timed([program] { program(); });
    m.baseline = timed([baseline] { baseline(); });
    return m;
}

// The receiving list as a user opens it with the posted reports shown: its first page.
Measured receivingList(BenchContext &ctx)
{
    Connection *c = &ctx.conn;
    ReceivingListFilter f;
    f.SummaryCode = s("PU");
    f.EmployeeCode = s("ADMIN");
    f.typeRights = s("A");
    f.includePosted = true;
    // Has to equal the LIMIT in the bare query below, or the two sides would return different
    // numbers of rows once there are enough reports.
    f.maxRows = 501;
    // The filter is written out a second time in this SQL: the 'PU' summary code, the user whose
    // locations are allowed, and the status condition that lets in P as well as NULL. Change both
    // together. EXISTS leaves out reports without detail lines, and the total is summed per report
    // in a subquery so that the details don't multiply the rows.
    return listAgainstBare(
        ctx, "listReceivingReports", [c, f] { return listReceivingReports(*c, f); },
        s("SELECT H.RecordNumber, L.Location, S.SupplierName, H.TransNum, H.TransDate, (SELECT "
          "SUM(D.TotalNetCost) FROM tbInvRRDetails D WHERE D.RecordNumber = H.RecordNumber), "
          "H.SupplierID, H.PONumber, H.Remarks, H.PORecordNumber, H.PU_ID, H.CorrectionEntry, "
          "H.RRNumber FROM tbInvRRHeader H JOIN tbInvLocation L ON L.LocationID = H.LocationID "
          "JOIN tbInvSupplier S ON S.SupplierID = H.SupplierID WHERE H.LocationID IN (SELECT "
          "LocationID FROM tbInvUserLocation WHERE UserID = ?) AND H.SummaryCode = 'PU' AND "
          "(H.Status IS NULL OR H.Status = 'P') AND EXISTS (SELECT 1 FROM tbInvRRDetails X "
          "WHERE X.RecordNumber = H.RecordNumber) ORDER BY H.RecordNumber DESC LIMIT 501"),
        {s("ADMIN")},
        {s("RecordNumber"), s("Location"), s("SupplierName"), s("Doc. #"), s("Trans. Date"),
         s("Total Cost"), s("SupplierID"), s("PO"), s("Remarks"), s("PORecordNumber"), s("PU_ID"),
         s("CorrectionEntry"), s("RR #")});
}

} // namespace

// Only builds the list; no query runs until a row's function is called with a context. The two
// order rows share orderList and differ only in the view: 7 takes the branch that filters on
// status, 1 the one that doesn't.
QList<BenchRow> purchasingRows()
{
    return {
        {s("list: open purchase orders, as the order list opens (listPOHeader)"),
         [](BenchContext &ctx) { return orderList(ctx, 7); }},
        {s("list: every purchase order of the year (listPOHeader)"),
         [](BenchContext &ctx) { return orderList(ctx, 1); }},
        {s("list: requisition picker, a supplier's waiting requisitions (listRIV)"),
         requisitionPicker},
        {s("list: Add requisitions, the picked requisitions' lines (listRIVDetails)"),
         requisitionLines},
        {s("list: receiving reports, first page with the posted (listReceivingReports)"),
         receivingList},
    };
}
