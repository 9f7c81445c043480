#pragma once

#include "platform/db/recordset.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class Connection;

// What the receiving entry window reads from the database, and the one thing it deletes. Every
// function runs on the connection it is given; database errors reach the caller.

// Whether the stored report carries a purchase-order number (false for no such report).
bool receivingHasPONumber(Connection &conn, double recordNumber);

// The stored report's multiple-order number as a number (its leading digits; 0 when none);
// nothing when the report has no header row.
std::optional<double> storedMultiPORecNum(Connection &conn, double recordNumber);

// The description of the report's round, when a header of that invoice, location and record
// number exists (empty when it has no round).
std::optional<QString> receivingRoundName(Connection &conn, const QString &transNum,
                                          const QString &locationId, double recordNumber);

// dbo.Fn_Inv_PDEASQL: the query text selecting, as b.ItemID, the items whose classification is
// one of `classifications` (a parenthesised list such as ('20','19')); callers extend it with
// "and b.itemid in (...)".
QString Fn_Inv_PDEASQL(const QString &classifications);
// Whether any of the item codes is among the items that the regulated-drug query selects.
bool anyRegulatedItem(Connection &conn, const QString &pdeaSql, const QStringList &itemIds);

// sp_Inv_Get_PUType: the purchase type's NeedsPO and isEP (no row for an unknown type).
Recordset sp_Inv_Get_PUType(Connection &conn, qint64 typeId);

// sp_Inv_ListPOItems: the lines of the order (at the location of its header) still to be
// received: not cancelled, an outstanding quantity above 0. ItemID, Description, ListCost,
// Packing, Quantity (outstanding), Total (net of discount and additional discount), Discount,
// OrigQty (ordered), Free, VAT (12 for a line with VAT, else 0), SequenceNumber, PONumber,
// RIVNumber, GrossAmount, TotalGrossAmount; in line order.
Recordset sp_Inv_ListPOItems(Connection &conn, qint64 poRecordNumber, const QString &locationId);

// sp_Inv_MultiPOHeader: the orders whose lines a saved report holds, one row each in order
// number order: "P.O. #", "P.O. Date", Total, "R.I.V #", "R.I.V Date".
Recordset sp_Inv_MultiPOHeader(Connection &conn, qint64 rrRecordNumber, const QString &locationId);

// sp_Inv_GetRRHeader: the saved report's header with its location, supplier and purchase type
// (no row when there is none): LocationID, Location, PU_ID, TermId, SupplierID, SupplierName,
// transNum, transdate, DeliveryDate, POHeader, Terms2, InvoiceDate, PODate, RIVDate, RIVNumber,
// Requisitioner, InvoiceDisount, FreightCharge, Remarks, RRNumber, PurchaserCode,
// PurchaserName, NeedsPO (null for an unknown type), CE.
Recordset sp_Inv_GetRRHeader(Connection &conn, qint64 recordNumber);

// sp_Inv_RRDetails: the saved report's lines as the line grid shows them, in the order they
// were stored (40 columns, named as the grid's reader expects).
Recordset sp_Inv_RRDetails(Connection &conn, qint64 recordNumber, const QString &locationId);

namespace Receiving
{

// The supplier's posted receipt (not itself a correction) of the invoice at the location under
// the RR number, as the invoice picker offers it to a correction: its record number and the RR
// number as stored; nothing when there is none.
struct ReceiptToCorrect {
    qint64 recordNumber = 0;
    QString rrNumber;
};
std::optional<ReceiptToCorrect> receiptToCorrect(Connection &conn, const QString &rrNumber,
                                                 const QString &invoiceNumber,
                                                 const QString &supplierId,
                                                 const QString &locationId);

} // namespace Receiving

// The posted report behind an invoice as a correction takes it over: dates, requisition,
// requisitioner, remarks, delivery status, EP and the multiple-order number (as a number).
Recordset correctionSourceHeader(Connection &conn, qint64 recordNumber);

// The target location's name ("" for none).
QString targetLocationName(Connection &conn, const QString &locationId);

// The item master's VAT flag: 2 never set, 1 exempt, 0 subject to VAT; nothing without such an
// item.
std::optional<int> masterFileVatFlag(Connection &conn, const QString &itemId);

// Removes the scratch lines (Validate 'X') kept for an order number. A report without an order
// (a blank number) has none of its own: the blank number's lines are other entries', and stay.
void deleteScratchLines(Connection &conn, const QString &poNumber);

// The invoice amount and discount stored on a report's header.
struct ReceivingInvoiceAmounts {
    bool found = false;
    double InvoiceAmount = 0;
    double InvoiceDiscount = 0;
};
ReceivingInvoiceAmounts receivingInvoiceAmounts(Connection &conn, qint64 recordNumber);

// Registers the procedures above under their names.
void registerEntryProcedures();
