#pragma once

#include "platform/db/connection.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Kit types, their component items and kit assembly: the statements the kit windows run. Every
// function throws DbError when the database fails.

// The kit type list: KitCode, Description, Status ("Active" or "Inactive"), MasterItemID (the
// package item whose KitID is the code; empty when none). Names beginning with `search` (blanks
// around it ignored), the inactive kit types or the others (a NULL status counts as active), by
// name or by code.
Recordset listKitTypes(Connection &conn, const QString &search, bool inactive, bool byName);

// The package items (classification "PACKAGE") whose name holds `text`, whatever their status,
// by name: Code, Description.
Recordset searchPackageItems(Connection &conn, const QString &text);

// sp_Inv_LoadKitItems: the components of kit `kitId`, the inactive ones (Status 1) when
// `inactive`, else the active ones, by name: Code, Product Name, Status, Quantity, then ListCost
// and ForRetail.
Recordset sp_Inv_LoadKitItems(Connection &conn, const QString &kitId, bool inactive);

// sp_Inv_SearchKitItem: the component `itemId` of kit `kitId` with the item's master values
// (ItemName, ItemDesc, Supplier, ListCost, UnitOfMeasure, Packing, ItemClassificationName,
// Manufacturer, Quantity, ItemStatus, ForRetail); no row when the item is no component of it.
Recordset sp_Inv_SearchKitItem(Connection &conn, const QString &itemId, const QString &kitId);

// sp_Inv_SaveKit: adds the component to the kit, or updates the one the kit holds already.
// `status` 0 active, 1 inactive; `forRetail` "Y" or "N". A window passes the component's
// version it loaded (-1 when the kit did not hold the item then): when another workstation
// changed, added or removed the component since, it throws StaleRecordError and writes nothing.
void sp_Inv_SaveKit(Connection &conn, const QString &kitId, const QString &itemId, int status,
                    double quantity, double listCost, const QString &forRetail,
                    std::optional<qint64> loadedVersion = std::nullopt);

// The version of the kit's component a window loads with it; -1 when the kit does not hold it.
qint64 kitComponentVersion(Connection &conn, const QString &kitId, const QString &itemId);

// The most kits of `kitId` the stock at `locationId` allows: per active component its on hand
// there (0 without a record) divided by its quantity per kit (0 counts as 1), rounded down; the
// least of these, and 0 when that is negative. None when the kit has no active component.
std::optional<double> maxBuildableKits(Connection &conn, const QString &kitId,
                                       const QString &locationId);

// sp_inv_AssembleKit: builds `quantity` kits of `kitId` at `locationId` on the caller's
// transaction. Each active component leaves the location's stock (transfer out, its quantity per
// kit times the kits, at what the location holds it at) and the kit's package item comes in
// (transfer in, the kits, at the components' value per kit, folded as converted goods are by
// StockLedger::postConvertedIn), all through the stock ledger under the reference
// "Kit Assembly <kit>", dated by the database's clock. The buildable count is read again after
// the components' rows are locked: a quantity of 0 or less, or above it, moves nothing and answers
// false (called by name, the procedure raises an error then). Throws AppError when the kit has no
// package item kept at the location.
bool sp_inv_AssembleKit(Connection &conn, const QString &locationId, const QString &kitId,
                        double quantity, const QString &userId);

namespace Kits
{

// What `kits` kits take or give of a component kept `perKit` to the kit (0 counts 1): kits x
// that quantity, in the unit the component's on hand counts, as the ledger stores it.
double componentQuantity(double kits, double perKit);

// One component's share of kits broken into their items.
struct Part {
    QString ItemID;
    double quantity = 0;
    // A unit's cost, so that the parts together carry the kits' value.
    double cost = 0;
    double listCost = 0;
};

// What `kits` kits of `kitId` break into at `locationId`: each active component, by code, with
// componentQuantity of it. `value`, what the kits were worth in all as they left, goes with
// them, spread over the components by what they are worth at the location
// (StockLedger::stockCost). Empty when the kit has no active component: nothing can take its
// place, and the kit is refused (nothingToBreakInto).
QList<Part> breakdown(Connection &conn, const QString &kitId, const QString &locationId,
                      double kits, double value);

// A unit cost per part (quantity, what a unit of it is worth) so that together they carry
// `value`: shares by worth, or by quantity when none is worth anything.
QList<double> spread(double value, const QList<std::pair<double, double>> &parts);

// The refusal of breaking down kit item `kitItemId` into nothing, naming the kit.
QString nothingToBreakInto(Connection &conn, const QString &kitItemId);

// Whether kit item `kitItemId` (an item whose KitID names a kit) has an active component, so
// that breaking it down gives something.
bool hasActivePart(Connection &conn, const QString &kitItemId);

// Why kit item `kitItemId`, which has no active component, cannot be saved to be broken down
// (`breakdown`) or be assembled; naming the kit.
QString noActivePart(Connection &conn, const QString &kitItemId, bool breakdown);

} // namespace Kits
