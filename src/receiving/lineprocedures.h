#pragma once

#include "platform/db/recordset.h"

#include <QString>

#include <optional>

class Connection;

// The database procedures behind the receiving window's line entry: the order line or posted
// receipt line a typed code is matched to, the transfer and kit codes of an item, and the
// ordered quantity of an order line. Each runs on the caller's connection and reads only.

// The columns every line match answers with (a row per matching line, the first one used):
// ItemID, Packing, ListCost, Quantity, Free, QuantityOrdered, Discount, VAT, addDiscount,
// PONumber, Total, retrievedPONumber.

// sp_Inv_ListPOItemOnly: the item's lines on the order still to be received at the location
// (not cancelled or processed, something outstanding), by sequence number. Quantity is what is
// outstanding (the back order of a back-ordered line), Free the free goods, QuantityOrdered the
// ordered quantity, VAT 12 for a line bearing VAT else 0, Total the outstanding cost.
Recordset listPOItemOnly(Connection &conn, const QString &poNumber, const QString &locationId,
                         const QString &itemId);
// sp_Inv_ListPOItemOnly_MultipleEntry: the order line with that sequence number when one is
// given (the order number is not compared, as a report of several orders holds "MULTIPLE n"),
// otherwise as sp_Inv_ListPOItemOnly.
Recordset listPOItemOnlyMultipleEntry(Connection &conn, const QString &poNumber,
                                      const QString &locationId, const QString &itemId,
                                      qint64 sequenceNumber);
// sp_Inv_ListPOItemOnlyCorrection: the item's lines on the posted receipt (not itself a
// correction) with that RR number at the location. Quantity is the quantity received, Free 0,
// Total the line's net total.
Recordset listPOItemOnlyCorrection(Connection &conn, const QString &rrNumber,
                                   const QString &locationId, const QString &itemId);
// sp_Inv_ListPOItemOnlyCorrection_WithPO: as the previous one, limited to the receipt's lines of
// the order; with an invoice number also to a receipt of that invoice.
Recordset listPOItemOnlyCorrectionWithPO(Connection &conn, const QString &poNumber,
                                         const QString &locationId, const QString &itemId,
                                         const QString &rrNumber,
                                         const QString &invoiceNumber = QString());
// sp_Inv_ListPOItemOnlyCorrection_WithPO_QZKWJ: the item's lines on the posted receipts of the
// invoice at the location, whatever their order; retrievedPONumber is the receipt's order.
Recordset listPOItemOnlyCorrectionByInvoice(Connection &conn, const QString &invoiceNumber,
                                            const QString &poNumber, const QString &locationId,
                                            const QString &itemId);

// Whether a correction entry was already saved for the receipt with that RR number.
bool isReceiptCorrected(Connection &conn, const QString &rrNumber);

// sp_Inv_GetTransCode: Transcode (the item the stock is turned into at the location) and Item
// (that item's name); no row when the item has none there.
Recordset getTransCode(Connection &conn, const QString &itemId, const QString &locationId);
// sp_Inv_KitCode: Kit, the name of the active kit the item is the package of; no row for an
// item that is no kit.
Recordset kitCode(Connection &conn, const QString &itemId);
// sp_Inv_GetPOItem: Quantity, what the item's line on the named order asks to be delivered (its
// quantity and the free units of its deal, which come with it); when
// no order has that number (none, or "MULTIPLE n"), of the order line the report's own line of
// the item came from. No row when there is no such line.
Recordset getPOItem(Connection &conn, qint64 recordNumber, const QString &poNumber,
                    const QString &itemId);

// What the ordered, posted and pending labels of the entry panel read from.
struct POQuantitiesInput {
    bool correction = false;
    // The record number of the receipt being corrected (the invoice picker's), as text.
    QString invoiceRecNum;
    qint64 recordNumber = 0;
    QString poNumber;
    QString code;
    // The Search button's flag: the received quantity is asked for without a code.
    bool searchClicked = false;
    QString docNum;
    QString locationId;
    bool multiple = false;
    // The line's own order number (several orders).
    QString poNumberMulti;
    QString rrNumber;
    qint32 sequenceNumber = 0;
    bool switch238 = false;
};

struct POQuantities {
    QString ordered;
    QString received;
    QString pending;
};

// The three labels. An ordered quantity that is null, or an item without an order line, reads
// 0. A database error reaches the caller.
POQuantities GetPOQuantities(Connection &conn, const POQuantitiesInput &input);

// Registers the procedures above under their names.
void registerReceivingLineProcedures();

// The unit of measure of the item, as its master names it; nothing when the item is not in the
// master (an item without a unit gives an empty text).
std::optional<QString> unitOfMeasureOf(Connection &conn, const QString &itemId);
