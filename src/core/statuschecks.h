#pragma once

#include <QString>
#include <QVariant>

class Connection;

// Whether a document number is in use or still being processed, and how much of an item was
// already received or ordered. All read the connection they are given and write nothing.

// Receiving-report use of an invoice number for a supplier and purchase type (any location):
// 0 not used, 1 a report with it is still open (status empty), 2 used by posted reports only.
// Gives 0 without a query when switch 94 is off or the number is empty. A database error is
// raised again (source prjStockroom.modZevororoz.PurchaseRecordStatus).
int PurchaseRecordStatus(Connection &conn, const QString &documentNumber,
                         const QString &supplierCode, qint16 purchaseType,
                         const QString &locationCode);

// The same answer for one location, whatever switch 94 says (an empty number still gives 0).
// A database error reaches the caller.
int PurchaseRecordStatusByLocation(Connection &conn, const QString &documentNumber,
                                   const QString &supplierCode, qint16 purchaseType,
                                   const QString &locationCode);

// False when a transfer with this number is still open (status empty); true otherwise, also
// for an empty number. A database error reaches the caller.
bool WithdrawalStatus(Connection &conn, const QString &documentNumber);

// Whether the procurement plan's status is exactly "P". A database error reaches the caller.
bool IsAPPPosted(Connection &conn, double recordNumber);

// The quantity of the item already received or returned (mode 1: by supplier document number)
// or received against an order (other modes: by order line sequence number under
// ClientProfile::orderedQuantityBySequence; with switch 238 including the order's lines being
// received), from the quantity procedures. 0 when the procedure gives no row or an empty quantity.
// A database error reaches the caller.
double GetQuantityPurchasedOrOrdered(Connection &conn, const QString &itemCode,
                                     const QString &documentNumber, const QString &locationCode,
                                     const QString &summaryCode, qint16 mode, qint32 sequenceNumber,
                                     const QVariant &rrNumber = QVariant(),
                                     const QVariant &poNumber = QVariant());

// The purchase-order number as stored (the spelling of its row), or the argument itself when
// no order has it. A database error reaches the caller.
QString POExists(Connection &conn, const QString &poNumber);
