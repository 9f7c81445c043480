/*
 * Reads receipts, orders, items and locations for receiving entry, each function running its SQL
 * on the connection it is given and opening no transaction of its own. Deleting scratch lines is
 * the one write. Where a caller must tell a missing row from an empty value, the result is an
 * optional or carries a found flag; the wider reads return the recordset itself, which is then
 * simply empty. Five of these reads are also registered under their procedure names, and those
 * entries call the same C++ functions.
 */
#include "receiving/entryqueries.h"

#include "core/numbers.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

namespace
{

// Reads the bytes as Latin-1, so literals passed here should stay plain ASCII; a UTF-8 letter
// would turn into two characters.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Some callers hold record numbers as double; the cast drops any fraction so that a whole number
// is bound against RecordNumber.
qint64 key(double recordNumber)
{
    return qint64(recordNumber);
}

} // namespace

bool receivingHasPONumber(Connection &conn, double recordNumber)
{
    // An unknown receipt, a NULL order number and an empty one all answer false.
    const Recordset rs =
        conn.query(s("SELECT COALESCE(PONumber, '') AS PONumber FROM tbInvRRHeader WHERE "
                     "RecordNumber = :r"),
                   {{s("r"), key(recordNumber)}});
    return !rs.isEOF() && !rs.text(s("PONumber")).isEmpty();
}

// No value means the receipt does not exist, while a receipt whose column is NULL gives 0. A
// stored 15A gives 15, as the letter is not part of the number.
std::optional<double> storedMultiPORecNum(Connection &conn, double recordNumber)
{
    const Recordset rs = conn.query(
        s("SELECT COALESCE(MultiPORecNum, '0') AS MultiPORecNum FROM tbInvRRHeader WHERE "
          "RecordNumber = :r"),
        {{s("r"), key(recordNumber)}});
    if (rs.isEOF())
        return std::nullopt;
    // A number, or a number followed by one letter.
    return Val(rs.text(s("MultiPORecNum")));
}

std::optional<QString> receivingRoundName(Connection &conn, const QString &transNum,
                                          const QString &locationId, double recordNumber)
{
    // The LEFT JOIN keeps a receipt that has no round, which then gives an empty name; no value is
    // returned only when number, location and record number do not meet in one receipt.
    const Recordset rs = conn.query(
        s("SELECT COALESCE(b.RoundDescription, '') AS ROUNDNAME FROM tbInvRRHeader a LEFT JOIN "
          "tbinvRounds b ON a.RoundID = b.RoundID WHERE a.TransNum = :t AND a.LocationID = :l "
          "AND a.RecordNumber = :r"),
        {{s("t"), transNum}, {s("l"), locationId}, {s("r"), key(recordNumber)}});
    if (rs.isEOF())
        return std::nullopt;
    return rs.text(s("ROUNDNAME"));
}

// Builds a statement that ends inside its WHERE clause, so that anyRegulatedItem can append a
// further AND condition on the alias b. The classifications must bring their own parentheses, as
// in (1, 2), because they are placed straight after IN.
QString Fn_Inv_PDEASQL(const QString &classifications)
{
    // The list is the program's own constant, never a user's text.
    return s("SELECT b.ItemID FROM tbInvMaster b WHERE b.ItemClassificationID IN ") +
           classifications;
}

bool anyRegulatedItem(Connection &conn, const QString &pdeaSql, const QStringList &itemIds)
{
    // Without items the condition would become IN (), which PostgreSQL rejects, so an empty list
    // answers false before any query runs.
    if (itemIds.isEmpty() || pdeaSql.isEmpty())
        return false;
    Params params;
    QStringList marks;
    // Each item gets its own parameter, and the name in the text must agree with the bound one:
    // two items give IN (:i0, :i1) with i0 and i1 bound. The item codes themselves never enter the
    // SQL text.
    for (int i = 0; i < itemIds.size(); ++i) {
        marks << s(":i%1").arg(i);
        params.insert(s("i%1").arg(i), itemIds.at(i));
    }
    return !conn.query(pdeaSql + s(" AND b.ItemID IN (") + marks.join(s(", ")) + s(")"), params)
                .isEOF();
}

Recordset sp_Inv_Get_PUType(Connection &conn, qint64 typeId)
{
    return conn.query(s("SELECT COALESCE(NeedsPO, 0) AS NeedsPO, COALESCE(isEP, 0) AS isEP FROM "
                        "tbInvPUType WHERE PU_Id = :t"),
                      {{s("t"), typeId}});
}

Recordset sp_Inv_ListPOItems(Connection &conn, qint64 poRecordNumber, const QString &locationId)
{
    // What is still to be received on a line. A line with status B takes its back order as it
    // stands; another line takes ordered less received, so 10 ordered and 4 received leave 6. The
    // outer parentheses matter, since the expression is multiplied below and compared with 0 in
    // the filter.
    const QString qty = s("(CASE WHEN d.OrderStatus = 'B' THEN COALESCE(d.BackOrder, 0) ELSE "
                          "COALESCE(d.Quantity, 0) - COALESCE(d.QuantityRecv, 0) END)");
    const QString gross = qty + s(" * COALESCE(d.UnitCost, 0)");
    // Both texts are filled in by a single arg call, %1 with the open quantity and %2 with its
    // gross cost. Total takes the percentage off the gross and then AddDiscount as an amount: 6 at
    // 50 is 300, less 10 percent and less 5 gives 265. Lines with status C or nothing left to
    // receive drop out, a NULL status counts as U, and an order of another location returns no
    // lines.
    return conn.query(
        s("SELECT d.ItemID, COALESCE(d.POItemDesc, m.ItemName, '') AS Description, "
          "COALESCE(d.UnitCost, 0) AS ListCost, COALESCE(d.Packing, 1) AS Packing, %1 AS "
          "Quantity, %2 - %2 * COALESCE(d.Discount, 0) / 100 - COALESCE(d.AddDiscount, 0) AS "
          "Total, COALESCE(d.Discount, 0) AS Discount, COALESCE(d.Quantity, 0) AS OrigQty, "
          "COALESCE(d.Free, 0) AS Free, CASE WHEN d.WithVAT = 'Y' THEN 12 ELSE 0 END AS VAT, "
          "d.SequenceNumber, h.PONumber, COALESCE(d.RIVNumber, h.RIVNumber, '') AS RIVNumber, "
          "COALESCE(d.UnitCost, 0) AS GrossAmount, %2 AS TotalGrossAmount FROM tbInvPODetails d "
          "JOIN tbInvPOHeader h ON h.RecordNumber = d.RecordNumber LEFT JOIN tbInvMaster m ON "
          "m.ItemID = d.ItemID WHERE d.RecordNumber = :r AND h.LocationID = :l AND "
          "COALESCE(d.OrderStatus, 'U') <> 'C' AND %1 > 0 ORDER BY d.SequenceNumber")
            .arg(qty, gross),
        {{s("r"), poRecordNumber}, {s("l"), locationId}});
}

Recordset sp_Inv_MultiPOHeader(Connection &conn, qint64 rrRecordNumber, const QString &locationId)
{
    // Finds the orders through the order numbers on the receipt's lines. The IN test lists an
    // order once however many lines refer to it, and leaves out orders of other locations.
    return conn.query(
        s("SELECT h.PONumber AS \"P.O. #\", h.OrderDate AS \"P.O. Date\", h.TotalCost AS Total, "
          "h.RIVNumber AS \"R.I.V #\", h.RIVDate AS \"R.I.V Date\" FROM tbInvPOHeader h WHERE "
          "h.LocationID = :l AND h.PONumber IN (SELECT d.PONumber FROM tbInvRRDetails d WHERE "
          "d.RecordNumber = :r) ORDER BY h.PONumber"),
        {{s("r"), rrRecordNumber}, {s("l"), locationId}});
}

Recordset sp_Inv_GetRRHeader(Connection &conn, qint64 recordNumber)
{
    // The lookups are LEFT JOINs, so the receipt is returned even when its supplier, type or
    // purchaser is not on file. Joining text to NULL gives NULL, so a purchaser lacking either
    // name comes back with an empty PurchaserName.
    return conn.query(
        s("SELECT h.LocationID, l.Location, h.PU_ID, h.TermsID AS TermId, h.SupplierID, "
          "s.SupplierName, h.TransNum AS transNum, h.TransDate AS transdate, h.DeliveryDate, "
          "COALESCE(h.PONumber, '') AS POHeader, COALESCE(h.Terms2, '') AS Terms2, "
          "h.InvoiceDate, h.PODate, h.RIVDate, COALESCE(h.RIVNumber, '') AS RIVNumber, "
          "COALESCE(h.RequisitionerUserID, '') AS Requisitioner, COALESCE(h.InvoiceDiscount, 0) "
          "AS InvoiceDisount, COALESCE(h.FreightCharge, 0) AS FreightCharge, "
          "COALESCE(h.Remarks, '') AS Remarks, COALESCE(h.RRNumber, '') AS RRNumber, "
          "COALESCE(h.Purchaser, '') AS PurchaserCode, COALESCE(e.LastName || ', ' || "
          "e.FirstName, '') AS PurchaserName, t.NeedsPO, h.CorrectionEntry AS CE, "
          "COALESCE(h.DeliveryNum, '') AS DeliveryNum, h.InvoiceAmount, h.PORecordNumber FROM "
          "tbInvRRHeader h LEFT JOIN tbInvLocation l ON l.LocationID = h.LocationID LEFT JOIN "
          "tbInvSupplier s ON s.SupplierID = h.SupplierID LEFT JOIN tbInvPUType t ON t.PU_Id = "
          "h.PU_ID LEFT JOIN tbInvEmployee e ON e.EmployeeID = h.Purchaser WHERE "
          "h.RecordNumber = :r"),
        {{s("r"), recordNumber}});
}

Recordset sp_Inv_RRDetails(Connection &conn, qint64 recordNumber, const QString &locationId)
{
    // The location only names the report's own rows; the lines carry their own values.
    Q_UNUSED(locationId);
    // The header is joined for its location, which selects the tbInvent row supplying the markups,
    // selling price and Transcode; these are NULL when the item has no row there. The description
    // follows the name after a space only if it is not empty, so Syringe and 5 ml give "Syringe 5
    // ml".
    return conn.query(
        s("SELECT d.ItemID AS Code, COALESCE(m.ItemName, '') || CASE WHEN COALESCE(m.ItemDesc, "
          "'') = '' THEN '' ELSE ' ' || m.ItemDesc END AS ProductName, d.ListCost, d.Packing, "
          "d.Quantity AS Qty, d.TotalNetCost, d.NetCost AS netCost, COALESCE(d.QtyOrdered, 0) "
          "AS qtyordered, COALESCE(d.BackOrder, 0) AS BackOrder, d.ExpirationDate, "
          "COALESCE(d.LotNumber, '') AS LotNumber, COALESCE(d.Discount, 0) AS Discount, "
          "COALESCE(d.Deal1, 0) AS Deal1, COALESCE(d.Deal2, 0) AS Deal2, COALESCE(d.VAT, 0) AS "
          "VAT, i.Markup_In, i.Markup_Out AS MarkUp_Out, i.SellingPriceOut, "
          "COALESCE(m.ListCost, 0) AS oldListCost, COALESCE(m.WithLOTNumber, 0) AS "
          "WithLotNumber, '' AS deleted, CASE WHEN d.FreeGoods = 1 THEN '*' ELSE '' END AS "
          "FreeGoods, CASE WHEN d.Donation = 1 THEN '*' ELSE '' END AS Donation, CASE WHEN "
          "d.Regular = 1 THEN '*' ELSE '' END AS Regular, COALESCE(d.PORecordNumber, 0) AS "
          "PORecordNumber, CASE WHEN d.isADS = 1 THEN 'Y' ELSE 'N' END AS ads, CASE WHEN "
          "d.isTrans = 1 THEN 'Y' ELSE 'N' END AS \"transfer?\", COALESCE(d.AverageCost, 0) AS "
          "AverageCost, i.TransCode AS Transcode, COALESCE(d.VatInclusive, 'N') AS "
          "VatInclusive, COALESCE(d.POSequenceNumber, 0) AS POSequenceNumber, "
          "COALESCE(d.AddDiscount, 0) AS addDiscount, COALESCE(d.PONumber, '') AS PONumber, "
          "CASE WHEN d.isConvertKit = 1 THEN 'Y' ELSE 'N' END AS isConvertKit, "
          "COALESCE(d.isUpdateAllLoc, 'N') AS isUpdateAllLoc, COALESCE(d.TargetLocation, '') "
          "AS targetlocation, COALESCE(d.PriceStatus, '') AS PriceStatus, "
          "COALESCE(d.dRIVNumber, '') AS dRIVNumber, COALESCE(d.TotalGrossAmount, 0) AS "
          "TotalGrossAmount, COALESCE(d.GrossAmount, 0) AS GrossAmount FROM tbInvRRDetails d "
          "JOIN tbInvRRHeader h ON h.RecordNumber = d.RecordNumber LEFT JOIN tbInvMaster m ON "
          "m.ItemID = d.ItemID LEFT JOIN tbInvent i ON i.ItemID = d.ItemID AND i.LocationID = "
          "h.LocationID WHERE d.RecordNumber = :r ORDER BY ") +
            // The lines come back in the order the save wrote them.
            (conn.isPostgres() ? s("d.ctid") : s("d.rowid")),
        {{s("r"), recordNumber}});
}

std::optional<Receiving::ReceiptToCorrect>
Receiving::receiptToCorrect(Connection &conn, const QString &rrNumber, const QString &invoiceNumber,
                            const QString &supplierId, const QString &locationId)
{
    // All four typed values must match, and only they are trimmed, not the stored columns.
    // Receipts marked as correction entries are left out, with NULL counting as unmarked. If
    // several receipts fit, the lowest record number is taken, so the answer is the same on each
    // call.
    const Recordset rs = conn.query(
        s("SELECT RecordNumber, RRNumber FROM tbInvRRHeader WHERE SummaryCode = 'PU' AND Status "
          "= 'P' AND COALESCE(CorrectionEntry, 0) = 0 AND RRNumber = :rr AND TransNum = :inv AND "
          "SupplierID = :sup AND LocationID = :loc ORDER BY RecordNumber LIMIT 1"),
        {{s("rr"), rrNumber.trimmed()},
         {s("inv"), invoiceNumber.trimmed()},
         {s("sup"), supplierId.trimmed()},
         {s("loc"), locationId.trimmed()}});
    if (rs.isEOF())
        return std::nullopt;
    return ReceiptToCorrect{rs.integer(s("RecordNumber")), rs.text(s("RRNumber")).trimmed()};
}

Recordset correctionSourceHeader(Connection &conn, qint64 recordNumber)
{
    // Location and supplier are inner joins here, unlike in sp_Inv_GetRRHeader: a receipt whose
    // location or supplier is not on file gives no row at all.
    return conn.query(
        s("SELECT h.LocationID, l.Location, h.SupplierID, s.SupplierName, h.TransDate, "
          "COALESCE(h.TransNum, '') AS TransNum, COALESCE(h.PONumber, '') AS POHeader, "
          "h.InvoiceDate, h.PODate, COALESCE(h.RIVNumber, '') AS RIVNumber, h.RIVDate, "
          "COALESCE(h.RequisitionerUserID, '') AS Requisitioner, COALESCE(h.Remarks, '') AS "
          "Remarks, COALESCE(h.DeliveryStatus, '') AS DeliveryStatus, h.EmergencyPurchase AS "
          "EP, COALESCE(h.MultiPORecNum, '0') AS MultiPORecNum FROM tbInvRRHeader h JOIN "
          "tbInvLocation l ON h.LocationID = l.LocationID JOIN tbInvSupplier s ON h.SupplierID "
          "= s.SupplierID WHERE h.RecordNumber = :r"),
        {{s("r"), recordNumber}});
}

QString targetLocationName(Connection &conn, const QString &locationId)
{
    // A location stored with a NULL name gives an empty text.
    return conn
        .scalar(s("SELECT COALESCE(Location, '') FROM tbInvLocation WHERE LocationID = :l"),
                {{s("l"), locationId}}, QString())
        .toString();
}

// No value means an unknown item, and 2 means the flag was not set. When the column is absent the
// constant 2 is selected from the same table, so an unknown item is still told apart from an unset
// flag.
std::optional<int> masterFileVatFlag(Connection &conn, const QString &itemId)
{
    // A database without the column has never set the flag.
    const QString flag = conn.columnExists(s("tbInvMaster"), s("isVatExempt"))
                             ? s("COALESCE(isVatExempt, 2)")
                             : s("2");
    const Recordset rs = conn.query(
        s("SELECT ") + flag + s(" AS VAT FROM tbInvMaster WHERE ItemID = :i"), {{s("i"), itemId}});
    if (rs.isEOF())
        return std::nullopt;
    return int(rs.integer(s("VAT")));
}

void deleteScratchLines(Connection &conn, const QString &poNumber)
{
    // A blank number stops here; otherwise the delete would reach marked lines stored with an
    // empty order number. Trimming serves this test only, and the number is bound as given.
    if (poNumber.trimmed().isEmpty())
        return;
    conn.execute(s("DELETE FROM tbInvRRDumpDetails WHERE Validate = 'X' AND PONumber = :p"),
                 {{s("p"), poNumber}});
}

ReceivingInvoiceAmounts receivingInvoiceAmounts(Connection &conn, qint64 recordNumber)
{
    const Recordset rs = conn.query(s("SELECT COALESCE(InvoiceAmount, 0) AS InvoiceAmount, "
                                      "COALESCE(InvoiceDiscount, 0) AS InvoiceDiscount FROM "
                                      "tbInvRRHeader WHERE RecordNumber = :r"),
                                    {{s("r"), recordNumber}});
    ReceivingInvoiceAmounts out;
    if (rs.isEOF())
        return out;
    // Set only once a row has been read, so that a receipt with amounts of 0 or NULL, both read as
    // 0, differs from a missing one.
    out.found = true;
    out.InvoiceAmount = rs.number(s("InvoiceAmount"));
    out.InvoiceDiscount = rs.number(s("InvoiceDiscount"));
    return out;
}

void registerEntryProcedures()
{
    // The same strings declare the parameters and look them up in the call, which keeps the two in
    // step. The functions below capture them by value because they run after these locals are
    // gone.
    const QString r = s("RecordNumber");
    const QString loc = s("LocationID");
    ProcedureRegistry::add(s("sp_Inv_Get_PUType"), {s("TypeID")}, [](ProcedureCall &call) {
        // toLongLong turns a text that is not a number into 0, so such a call looks for type 0
        // instead of failing.
        return sp_Inv_Get_PUType(call.conn, call.input(s("TypeID"), 0).toLongLong());
    });
    ProcedureRegistry::add(s("sp_Inv_ListPOItems"), {r, loc}, [=](ProcedureCall &call) {
        return sp_Inv_ListPOItems(call.conn, call.input(r, 0).toLongLong(), call.text(loc));
    });
    ProcedureRegistry::add(s("sp_Inv_MultiPOHeader"), {r, loc}, [=](ProcedureCall &call) {
        return sp_Inv_MultiPOHeader(call.conn, call.input(r, 0).toLongLong(), call.text(loc));
    });
    ProcedureRegistry::add(s("sp_Inv_GetRRHeader"), {r}, [=](ProcedureCall &call) {
        return sp_Inv_GetRRHeader(call.conn, call.input(r, 0).toLongLong());
    });
    ProcedureRegistry::add(s("sp_Inv_RRDetails"), {r, loc}, [=](ProcedureCall &call) {
        return sp_Inv_RRDetails(call.conn, call.input(r, 0).toLongLong(), call.text(loc));
    });
}
