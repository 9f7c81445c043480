#pragma once

#include <QString>

class Connection;

// One fact about an item, a location or a document, read from the first row of one query.
// All read the connection they are given; none writes.

// The item code behind a barcode, read without the apostrophes of `code`; a text that is no
// item's barcode (a name to search for, say) comes back as typed, apostrophes and all, and
// `code` is left as it is. With several items of one barcode the first row the database gives
// wins. A database error reaches the caller.
QString GetItemIDByBarcode(Connection &conn, QString &code);

// The item's lot-number flag; false for an unknown item. A database error reaches the caller.
bool IsItemWithLotNumber(Connection &conn, const QString &itemCode);

// Whether the item has any row at a location. A database error reaches the caller.
bool ItemInLocations(const QString &itemCode, Connection &conn);

// Whether any location row of the item may still carry a fixed price (charge, employee
// price): false only when the highest value is a number of 0 or less; true when it is above 0
// or empty (no row, or no value). A database error reaches the caller.
bool GetMaxFixedPrice(const QString &itemCode, Connection &conn);
bool GetMaxFixedCharge(const QString &itemCode, Connection &conn);
bool GetMaxFixedEmp(const QString &itemCode, Connection &conn);

// The location's list-cost flag; false for an unknown location. A database error reaches the
// caller.
bool LocationUsesListCost(Connection &conn, const QString &locationCode);

// Kind 1: the location's pharmaceutical flag; any other kind: its VAT flag. False for an
// unknown location. A database error is raised again (source
// prjStockroom.modZevororoz.checkVATLocation).
bool checkVATLocation(Connection &conn, const QString &locationCode, qint16 kind);

// The branch flag of the location whose code is the argument trimmed; false for an unknown
// location. A database error is raised again (source prjStockroom.modZevororoz.IsLocationBranch).
bool IsLocationBranch(Connection &conn, const QString &locationCode);

// The request type of a request order; 0 when `lookUp` is false, the order is unknown or its
// type empty. An error is shown with ShowErrorMessage and gives 0.
qint16 GetRequestOrderType(Connection &conn, bool lookUp, const QString &documentNumber);

// The purchase-order level of the order with this record number; 0 when there is no such
// order, no level, or the text is no whole number. A database error reaches the caller.
qint16 GetPOLevelID(Connection &conn, const QString &recordNumber);

// Whether the item is an MDRP item; false without a look-up when switch 56 is off, and for an
// unknown item. A database error reaches the caller.
bool IsMDRPItem(Connection &conn, const QString &itemCode);

// Whether the item's procurement plan at the location covers the quantity: the plan quantity
// (written into `planQuantity`, "0" when there is no plan) is at least the quantity, or is
// "CONS". An error is shown with ShowErrorMessage and gives false, `planQuantity` unchanged.
bool GetPPMPQuantity(Connection &conn, double quantity, const QString &locationCode,
                     const QString &itemCode, QString &planQuantity);
