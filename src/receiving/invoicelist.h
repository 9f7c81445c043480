#pragma once

#include "platform/db/recordset.h"

#include <QString>

class Connection;

// The supplier invoice picker's lists: one supplier's posted receipts ("PU") or returns ("RS")
// and the lines of one of them. Each runs on the caller's connection; every value is bound.

// Registers the three procedures under their names.
void registerInvoiceListProcedures();

namespace Receiving
{
// An SQL condition on a receipt's header `h`: some item of it has not all gone back to the
// supplier on posted returns (their DocNum naming the receipt's invoice, at its location), in
// the unit the stock counts. `alsoReturn`, a parameter's mark (":ret"), counts that return as
// posted too.
QString receiptNotAllReturned(const QString &alsoReturn = {});
// The same counting every return of the receipt, saved or posted, together: what all of them
// would leave once posted.
QString receiptNotAllReturnedOnAnyReturn();
// The same counting the posted returns and every saved return that sends goods back, a saved
// correction (which would give some again) not yet: what the receipt keeps at the least,
// whichever of them is posted.
QString receiptNotAllReturnedOnSavedReturns();
} // namespace Receiving

// sp_Inv_InvoiceListBasedOnSupplier: the supplier's posted documents of the summary code, newest
// first. An empty location means every location, an empty invoice number every number, a record
// number of 0 every document. Correction entries are left out: they repeat the invoice number of
// the report they correct. With `isReturn` a receipt whose every item has gone back to the
// supplier on posted returns (their DocNum naming the receipt's invoice) is no longer offered.
// Columns by position: 0 "Invoice #" (TransNum), 1 "Date", 2 "Amount" (the lines' net total),
// 3 "P.O. #", 4 "R.I.V #", 5 RecordNumber, 6 Docnum (the payables voucher, empty when none).
Recordset invoiceListBasedOnSupplier(Connection &conn, const QString &supplierId,
                                     const QString &locationId, const QString &invoiceNum,
                                     const QString &summaryCode, bool isReturn,
                                     double recordNumber);

// sp_Inv_InvoiceListBasedOnSupplierWithTransDate: the documents of the plain list (without the
// record number and return rules) dated from `startDate` to `endDate` inclusive, both written
// "yyyy/MM/dd" (or "yyyy-MM-dd"); a date that does not read leaves that side open.
Recordset invoiceListBasedOnSupplierWithTransDate(Connection &conn, const QString &supplierId,
                                                  const QString &locationId,
                                                  const QString &invoiceNum,
                                                  const QString &summaryCode,
                                                  const QString &startDate, const QString &endDate);

// sp_Inv_InvoiceListDetails: the lines of the supplier's posted document, by item and lot. The
// document is the one of `recordNumber`, or (0) those of the invoice number at the location
// (every location when empty); a non-empty `rrNumber` narrows to the document of that RR number.
// A receipt's line that a correction entry of its RR number already corrects (same item and
// lot) is left out, so a receipt corrected in full has no lines. Columns by position:
// 0 "Item Description", 1 "Qty", 2 "Amount" (the line's net total), 3 "Item Code" (text as
// stored), 4 "Lot #", 5 "Expiry Date", 6 "Packing", 7 the receipt's "RR #" (receipts) or, for a
// return, "Received": what the receipt it came from brought in of the item, 8 "VAT Inc.",
// 9 "VAT", 10 "Discount", 11 "Fixed Discount".
Recordset invoiceListDetails(Connection &conn, const QString &supplierId, const QString &locationId,
                             const QString &invoiceNum, const QString &summaryCode,
                             const QString &rrNumber, double recordNumber);
