/*
 * Lists a supplier's posted documents and their item lines, and builds the SQL condition that
 * tells whether a receipt still has goods to send back. The two document lists share
 * kDocumentColumns and documentParams, add their own filters and pass the result through
 * withDates. notAllReturned holds the comparison of received and returned quantities, and the
 * Receiving functions differ only in which returns they let it count.
 * registerInvoiceListProcedures makes the three list queries callable by procedure name.
 */
#include "receiving/invoicelist.h"

#include "core/hospital.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

#include <QDate>
#include <QDateTime>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// The document columns both lists show, from the header h.
const char *const kDocumentColumns =
    "SELECT COALESCE(h.TransNum, '') AS \"Invoice #\", h.TransDate AS \"Date\", "
    "(SELECT COALESCE(SUM(d.TotalNetCost), 0) FROM tbInvRRDetails d WHERE d.RecordNumber = "
    "h.RecordNumber) AS Amount, COALESCE(h.PONumber, '') AS \"P.O. #\", COALESCE(h.RIVNumber, "
    "'') AS \"R.I.V #\", h.RecordNumber, COALESCE(h.Voucher, '') AS Docnum FROM tbInvRRHeader h "
    "WHERE h.SupplierID = :supplier AND h.SummaryCode = :code AND h.Status = 'P' AND "
    "COALESCE(h.CorrectionEntry, 0) = 0 AND (:loc1 = '' OR h.LocationID = :loc2) AND (:inv1 = '' "
    "OR h.TransNum = :inv2)";

// Binds the placeholders of kDocumentColumns. Location and invoice number are bound twice because
// each is tested once for being empty and once for a match; an empty or blank value switches that
// filter off.
Params documentParams(const QString &supplierId, const QString &locationId,
                      const QString &invoiceNum, const QString &summaryCode)
{
    return {{s("supplier"), supplierId.trimmed()}, {s("code"), summaryCode.trimmed()},
            {s("loc1"), locationId.trimmed()},     {s("loc2"), locationId.trimmed()},
            {s("inv1"), invoiceNum.trimmed()},     {s("inv2"), invoiceNum.trimmed()}};
}

// Tries yyyy/MM/dd first and ISO form second. Empty or unreadable text gives an invalid date,
// which the caller takes as no limit on that side.
QDate readDate(const QString &text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, s("yyyy/MM/dd"));
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    return d;
}

// A document's date, without the time of day it was entered at.
Recordset withDates(const Recordset &rs)
{
    // Works on a copy of the rows. The date is expected at index 1, where kDocumentColumns puts
    // it, so a column added before it would break this. A null date stays null.
    QList<QVariantList> rows = rs.rows();
    for (QVariantList &row : rows)
        if (!row.at(1).isNull())
            row[1] = dbvalue::toDateTime(row.at(1)).date();
    return Recordset(rs.fields(), rows);
}

// An SQL condition on a receipt's header `h`: some item of it has not all gone back on the
// returns that `counted` (a condition on their header `rh`) takes. Returns take out what the
// card shows: pieces, where receipts stock units x packing. An item's several lines (its lots)
// count together.
QString notAllReturned(const QString &counted)
{
    // The setting as the database holds it when the statement runs, not as the session loaded
    // it: a return's posting decides by this too.
    const QString stocked =
        s("CASE WHEN EXISTS (SELECT 1 FROM tbHospitalInfo hi WHERE hi.IsCanConvert <> 0) THEN "
          "pd.Quantity ELSE pd.Quantity * COALESCE(NULLIF(pd.Packing, 0), 1) END");
    // A return belongs to the receipt when its DocNum is the receipt's TransNum and supplier and
    // location agree. The comparison is strict: of 50 pieces received, 49 returned leave the
    // receipt open and 50 close it. An item with no return at all counts 0 returned. Both markers
    // are filled in one step, so text inside the condition is not itself taken for a marker.
    return s("EXISTS (SELECT 1 FROM tbInvRRDetails d WHERE d.RecordNumber = h.RecordNumber AND "
             "(SELECT SUM(%1) FROM tbInvRRDetails pd WHERE pd.RecordNumber = h.RecordNumber AND "
             "pd.ItemID = d.ItemID) > (SELECT COALESCE(SUM(rd.Quantity), 0) FROM "
             "tbInvRRDetails rd JOIN tbInvRRHeader rh ON rh.RecordNumber = rd.RecordNumber WHERE "
             "rh.SummaryCode = 'RS' AND %2 AND rh.DocNum = h.TransNum AND "
             "rh.SupplierID = h.SupplierID AND rh.LocationID = h.LocationID AND rd.ItemID = "
             "d.ItemID))")
        .arg(stocked, counted);
}

} // namespace

// Counts posted returns and, if given, one more return whatever its status, so that a return being
// worked on can be included before it is posted. alsoReturn goes into the SQL as text, so a
// placeholder named in it has to be bound by the query that uses the condition.
QString Receiving::receiptNotAllReturned(const QString &alsoReturn)
{
    return notAllReturned(alsoReturn.isEmpty()
                              ? s("rh.Status = 'P'")
                              : s("(rh.Status = 'P' OR rh.RecordNumber = %1)").arg(alsoReturn));
}

// Counts returns of any status, corrections included. The always true condition fills the place
// where the others put their restriction.
QString Receiving::receiptNotAllReturnedOnAnyReturn()
{
    return notAllReturned(s("1 = 1"));
}

// Counts posted returns, corrections among them, and unposted ones that are not corrections. What
// stays out is a correction not yet posted; a null flag counts as no correction.
QString Receiving::receiptNotAllReturnedOnSavedReturns()
{
    return notAllReturned(s("(rh.Status = 'P' OR COALESCE(rh.CorrectionEntry, 0) = 0)"));
}

// Lists posted documents that are not corrections. When receipts are asked for on behalf of a
// return, those whose items have all gone back are left out.
Recordset invoiceListBasedOnSupplier(Connection &conn, const QString &supplierId,
                                     const QString &locationId, const QString &invoiceNum,
                                     const QString &summaryCode, bool isReturn, double recordNumber)
{
    QString sql = QLatin1String(kDocumentColumns);
    Params params = documentParams(supplierId, locationId, invoiceNum, summaryCode);
    const qint64 record = qint64(recordNumber);
    // Record number 0 means no restriction. The clause and its value are added together, so the
    // statement has no placeholder without a value.
    if (record != 0) {
        sql += s(" AND h.RecordNumber = :rec");
        params.insert(s("rec"), record);
    }
    // A receipt still offered for a return has a line whose item did not all go back.
    if (isReturn && summaryCode.trimmed().compare(s("PU"), Qt::CaseInsensitive) == 0)
        sql += s(" AND ") + Receiving::receiptNotAllReturned();
    // Newest first; the record number settles the order of documents with the same date and time.
    sql += s(" ORDER BY h.TransDate DESC, h.RecordNumber DESC");
    return withDates(conn.query(sql, params));
}

// The same list limited by dates. Either limit may be missing, which leaves that side open, and
// fully returned receipts are not filtered out here.
Recordset invoiceListBasedOnSupplierWithTransDate(Connection &conn, const QString &supplierId,
                                                  const QString &locationId,
                                                  const QString &invoiceNum,
                                                  const QString &summaryCode,
                                                  const QString &startDate, const QString &endDate)
{
    QString sql = QLatin1String(kDocumentColumns);
    Params params = documentParams(supplierId, locationId, invoiceNum, summaryCode);
    const QDate start = readDate(startDate);
    const QDate end = readDate(endDate);
    if (start.isValid()) {
        sql += s(" AND h.TransDate >= :start");
        params.insert(s("start"), QDateTime(start, QTime(0, 0)));
    }
    if (end.isValid()) {
        sql += s(" AND h.TransDate < :until");
        // The limit is midnight after the end day and is itself excluded, so a document entered at
        // 15:00 on the end day is still listed.
        params.insert(s("until"), QDateTime(end.addDays(1), QTime(0, 0)));
    }
    sql += s(" ORDER BY h.TransDate DESC, h.RecordNumber DESC");
    return withDates(conn.query(sql, params));
}

// Finds the lines in one of two ways: by record number, where invoice number and location are
// ignored and a correction can be shown too, or by invoice number, where corrections are left out.
// An RR number, if given, narrows both.
Recordset invoiceListDetails(Connection &conn, const QString &supplierId, const QString &locationId,
                             const QString &invoiceNum, const QString &summaryCode,
                             const QString &rrNumber, double recordNumber)
{
    const bool receipt = summaryCode.trimmed().compare(s("PU"), Qt::CaseInsensitive) == 0;
    // Column 7: a receipt's RR number; for a return what came in of the item on its receipt.
    const QString seventh =
        receipt ? s("COALESCE(h.RRNumber, '') AS \"RR #\"")
                : s("(SELECT COALESCE(SUM(pd.Quantity), 0) FROM tbInvRRDetails pd JOIN "
                    "tbInvRRHeader ph ON ph.RecordNumber = pd.RecordNumber WHERE ph.SummaryCode = "
                    "'PU' AND ph.Status = 'P' AND ph.TransNum = h.DocNum AND ph.SupplierID = "
                    "h.SupplierID AND ph.LocationID = h.LocationID AND pd.ItemID = d.ItemID) AS "
                    "\"Received\"");
    // The outer join keeps lines whose item is missing from tbInvMaster, with an empty
    // description. The variable column goes in at position 7 counted from 0, so both kinds of
    // document have the same number of columns.
    QString sql =
        s("SELECT TRIM(COALESCE(m.ItemName, '') || ' ' || COALESCE(m.ItemDesc, '')) AS \"Item "
          "Description\", COALESCE(d.Quantity, 0) AS \"Qty\", COALESCE(d.TotalNetCost, 0) AS "
          "\"Amount\", "
          "d.ItemID AS \"Item Code\", COALESCE(d.LotNumber, '') AS \"Lot #\", d.ExpirationDate AS "
          "\"Expiry Date\", COALESCE(d.Packing, 0) AS \"Packing\", %1, COALESCE(d.VatInclusive, "
          "'') AS "
          "\"VAT Inc.\", COALESCE(d.VAT, 0) AS \"VAT\", COALESCE(d.Discount, 0) AS \"Discount\", "
          "COALESCE(d.AddDiscount, 0) AS \"Fixed Discount\" FROM tbInvRRDetails d JOIN "
          "tbInvRRHeader h ON h.RecordNumber = d.RecordNumber LEFT JOIN tbInvMaster m ON m.ItemID "
          "= d.ItemID WHERE h.SupplierID = :supplier AND h.SummaryCode = :code AND h.Status = 'P' "
          "AND (:rr1 = '' OR h.RRNumber = :rr2)")
            .arg(seventh);
    Params params{{s("supplier"), supplierId.trimmed()},
                  {s("code"), summaryCode.trimmed()},
                  {s("rr1"), rrNumber.trimmed()},
                  {s("rr2"), rrNumber.trimmed()}};
    const qint64 record = qint64(recordNumber);
    if (record != 0) {
        sql += s(" AND h.RecordNumber = :rec");
        params.insert(s("rec"), record);
    } else {
        sql += s(" AND COALESCE(h.CorrectionEntry, 0) = 0 AND h.TransNum = :inv AND (:loc1 = '' "
                 "OR h.LocationID = :loc2)");
        params.insert(s("inv"), invoiceNum.trimmed());
        params.insert(s("loc1"), locationId.trimmed());
        params.insert(s("loc2"), locationId.trimmed());
    }
    // Leaves out receipt lines for which a correction with the same RR number and location has the
    // same item and lot; a null lot matches an empty one. The test on RecordNumber keeps a
    // correction from hiding its own lines when it is the document asked for.
    if (receipt)
        sql += s(" AND NOT EXISTS (SELECT 1 FROM tbInvRRDetails cd JOIN tbInvRRHeader ch ON "
                 "ch.RecordNumber = cd.RecordNumber WHERE ch.CorrectionEntry = 1 AND "
                 "ch.SummaryCode = 'PU' AND ch.RecordNumber <> h.RecordNumber AND ch.RRNumber = "
                 "h.RRNumber AND ch.LocationID = h.LocationID AND cd.ItemID = d.ItemID AND "
                 "COALESCE(cd.LotNumber, '') = COALESCE(d.LotNumber, ''))");
    sql += s(" ORDER BY h.RecordNumber, d.ItemID, d.LotNumber");
    return conn.query(sql, params);
}

// Must run before the lists are called by procedure name. The handlers capture the parameter names
// by value, because these local strings are gone by the time a call arrives.
void registerInvoiceListProcedures()
{
    const QString supplier = s("@SUPPLIERID");
    const QString location = s("@LOCATIONID");
    const QString invoice = s("@INVOICENUM");
    const QString code = s("@SUMMARYCODE");
    const QString record = s("@RECORDNUMBER");
    // A call that omits @ISRETURN or @RECORDNUMBER gets false and 0, which means no check for
    // returned goods and no restriction to one record.
    ProcedureRegistry::add(
        s("sp_Inv_InvoiceListBasedOnSupplier"),
        {supplier, location, invoice, code, s("@ISRETURN"), record}, [=](ProcedureCall &call) {
            return invoiceListBasedOnSupplier(call.conn, call.text(supplier), call.text(location),
                                              call.text(invoice), call.text(code),
                                              call.input(s("@ISRETURN"), false).toBool(),
                                              call.input(record, 0).toDouble());
        });
    ProcedureRegistry::add(s("sp_Inv_InvoiceListBasedOnSupplierWithTransDate"),
                           {supplier, location, invoice, code, s("@STARTDATE"), s("@ENDDATE")},
                           [=](ProcedureCall &call) {
                               return invoiceListBasedOnSupplierWithTransDate(
                                   call.conn, call.text(supplier), call.text(location),
                                   call.text(invoice), call.text(code), call.text(s("@STARTDATE")),
                                   call.text(s("@ENDDATE")));
                           });
    ProcedureRegistry::add(
        s("sp_Inv_InvoiceListDetails"), {supplier, location, invoice, code, s("@RRNUMBER"), record},
        [=](ProcedureCall &call) {
            return invoiceListDetails(call.conn, call.text(supplier), call.text(location),
                                      call.text(invoice), call.text(code),
                                      call.text(s("@RRNUMBER")), call.input(record, 0).toDouble());
        });
}
