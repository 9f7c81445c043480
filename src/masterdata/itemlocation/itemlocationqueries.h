#pragma once

#include "platform/db/recordset.h"

#include <QString>

#include <functional>
#include <optional>

class Connection;
class QSqlQuery;

// The statements of the location entry window and its picker, named for what they answer. All
// run on the connection given and let a database error reach the caller.

// How the item list of a location is asked for.
struct LocationListFilter {
    QString locationId;
    // The search text as typed; empty lists the whole location.
    QString searchText;
    // 0 by code, 1 by description, 2 by supplier, 3 by class: the order and the searched field.
    int sorting = 1;
    // True: only the inactive rows; false: the active ones (an empty status counts as active).
    bool inactive = false;
};

namespace ItemLocation
{

// The location's items with their master data: Code, Product Name, BrandName, Description,
// Supplier, In-Patient Markup, Out-Patient Markup, Status, Packing, List Cost,
// ItemClassificationName, Active Master, StockLevel, OnHand and LastOrderDate (the item's latest
// purchase order date, a date; NULL when it was never ordered). By code, numeric codes come in
// numeric order and lettered codes after the numbers of their length. One query.
Recordset locationItemList(Connection &conn, const LocationListFilter &filter);
// The same rows handed to `row` one at a time as they are read, none kept: for the window's
// list, which makes rows of its own from tens of thousands.
void forEachLocationItem(Connection &conn, const LocationListFilter &filter,
                         const std::function<void(const QSqlQuery &)> &row);

// Whether the item has a row at the location.
bool itemAtLocation(Connection &conn, const QString &locationId, const QString &itemId);

// What the location holds a unit of the item at, by vwInvStockCost's rule (its own average where
// locations keep their own and it holds one, else the item master's); nothing when the item has
// no row at the location.
std::optional<double> stockCostAtLocation(Connection &conn, const QString &locationId,
                                          const QString &itemId);

// The stored value of a switch key: nothing without a row, false for a NULL or 0.
std::optional<bool> storedSwitch(Connection &conn, const QString &key);

// The row's extra values the entry shows, each NULL read as 0 (Remarks as empty text); nothing
// when the item is not at the location. Fields: PPMP, ExpiredQty, DamagedQty, ReservedQty,
// Remarks, VAMarkUpIn, VAMarkUpOut, VAMarkUpInPrice, VAMarkUpOutPrice, HMOMarkUpIn, HMOMarkUpOut,
// HMOMarkUpInPrice, HMOMarkUpOutPrice, CabinetID, CabinetLineID, CabinetLineName, isConvenience.
Recordset entryExtras(Connection &conn, const QString &locationId, const QString &itemId);

// The item master's MRP and MWP (NULL read as 0); nothing for an unknown item.
std::optional<std::pair<double, double>> itemPriceLimits(Connection &conn, const QString &itemId);

// The item's name; nothing for an unknown item.
std::optional<QString> itemName(Connection &conn, const QString &itemId);

// The name of the cabinet that holds the item at the location; empty when none does.
QString cabinetNameOfItem(Connection &conn, const QString &itemId, const QString &locationId);

// The active cabinets as the cabinet box lists them: the name, 50 blanks and the code.
Recordset activeCabinets(Connection &conn);

// The active cabinet lines (Code, CabinetLineName) whose name begins with the text (every one
// for an empty text), by name.
Recordset activeCabinetLines(Connection &conn, const QString &nameStart);

} // namespace ItemLocation
