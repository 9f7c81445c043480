#pragma once

#include "platform/db/recordset.h"

#include <QString>

#include <optional>

class Connection;

// Recomputation of a location's selling prices: the server computes proposed prices, lists the
// items whose price would change, takes the user's marks through tbInvUpdatePrice, records the
// changes in tbInvChangePrice and applies them to tbInvent. Regular, HMO and VA lists alike.
// Every function throws DbError when the database fails.

enum class PriceList : qint16 { Regular = 1, HMO = 2, VA = 3 };

// sp_Inv_ComputeSellingPrice (and _HMO, _VA): replaces the location's proposals (every
// location's when empty) of the list. The price is the item-per-location window's: the cost
// basis of the hospital and location, the location's (regular) or the item's HMO/VA mark-up,
// packing, VAT switches 119/120 and switch 240's whole prices, without the workstation rounding.
// An item without a cost basis gets no proposal.
void computeSellingPrices(Connection &conn, PriceList list, const QString &locationId);

// sp_Inv_LoadSellingPriceIn/Out (and _HMO, _VA): the location's items whose proposed price
// differs from the current one, by code, in the window's 15 columns: Update ("N" for excluded
// items, else "Y"), ItemID, Description, ListCost, Packing, AverageCost (to four decimals, as
// its column shows amounts), Markup, OldPrice, NewPrice, CurrentPrice, Location, LocationID,
// Excluded, VAT, SupplyFormula; `withVersions` adds the version of the item at the location as
// read (RowVersion), for a window to hand back with its marks.
Recordset loadSellingPrices(Connection &conn, PriceList list, bool inPatient,
                            const QString &locationId, bool withVersions = false);

// sp_inv_InsertTotbIUnvChangePrice_IN/OUT (and _HMO, _VA): one tbInvChangePrice row per item the
// session marked "Y", with the item's costs and mark-ups, the proposed price on the recomputed
// side and the current price on the other, the user and the server time.
void recordPriceChanges(Connection &conn, PriceList list, bool inPatient, const QString &userId,
                        const QString &sessionKey);

// sp_Inv_UpdatePriceIntbInvent_IN/OUT (and _HMO, _VA): writes the proposed prices of the items
// the session marked "Y" into tbInvent: SellingPriceIn/Out at the location, or the item-wide
// HMOMarkupIn/OutPrice or VAMarkupIn/OutPrice on every row of the item. "D" drops the item's
// proposal at the location, leaving its price as it is.
void applyPriceChanges(Connection &conn, PriceList list, bool inPatient, const QString &sessionKey);

// A marked row of the window's list, with the version of the item at the location the list
// showed (none: only the proposal's own basis is checked).
struct PriceMark {
    QString locationId, itemId, updateType;
    std::optional<qint64> loadedVersion = std::nullopt;
};

// The window's update, in one transaction: replaces the session's marks in tbInvUpdatePrice with
// those marked "Y" or "D", then records and applies them. False, with nothing recorded, when no
// row is marked "Y" or "D". Throws StaleRecordError, with nothing written, when what the
// proposal of an item at a location marked "Y" was computed from changed since (the item's
// average, list cost or packing, the list's mark-ups or prices at the location; stock moved
// alone changes none of them), when its proposal was computed again since the list showed it,
// or when the item is gone from the location.
bool updateSellingPrices(Connection &conn, PriceList list, bool inPatient,
                         const QList<PriceMark> &marks, const QString &userId,
                         const QString &sessionKey);

// The session key of this program's hand-over rows.
const QString &priceUpdateSessionKey();
