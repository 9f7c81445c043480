#pragma once

#include "platform/db/recordset.h"

#include <QDateTime>
#include <QString>

#include <optional>

class Connection;

namespace Transfers
{

// The rules and look-ups of the transfer entry window, kept apart from the window so they can
// be tested without it. Every function runs on the given connection and throws DbError when
// the database fails.

// What the transfer unit cost of an item depends on.
struct UnitCostRule {
    // Switch 59: the unit cost is always the average cost.
    bool useAverageCost = false;
    // The target prices at its supply-price formula (list cost x 1.2 x 1.6).
    bool targetSupplyPrice = false;
    bool switch126 = false;
    bool isCanConvert = false;
    // The target's mark-up in percent.
    double markUp = 0;
};
// GetUnitCost: the first rule that applies of average cost (switch 59), supply price, average
// cost (switch 126 or no conversions), list cost plus the target's mark-up, list cost.
double transferUnitCost(const UnitCostRule &rule, double listCost, double averageCost);

// Every cost and amount of the entry window: rounded to four decimals, a half to the even
// digit, written "0.0000" in the workstation's decimal separator, without grouping.
QString FormatNumber4(double value);
// A number as plain text: shortest form, the workstation's decimal separator, no grouping
// (12, 2.5 or 2,5).
QString numberText(double value);
// The text cut into lines of `width` characters, each full line ending in CR LF.
QString WrapText(const QString &text, int width);
// The list of the empty boxes of a line, as the OK check names them.
QString emptyInputMessage(bool source, bool target, bool code, bool quantity);

// The entry window's refusal of a quantity above what is available for transfer, from the
// answer of sp_Inv_HasAvailableOnHand.
QString insufficientStockMessage(const Recordset &available);

// The item's on hand at the location; none when it has no record there.
std::optional<double> itemOnHand(Connection &conn, const QString &itemId, const QString &location);
// Expired, damaged and reserved stock of the item at the location; none without a record.
std::optional<double> blockedStock(Connection &conn, const QString &itemId,
                                   const QString &location);
// Minimum and maximum stock levels of the item at the location (NULL read as 0).
struct StockLevels {
    double minimum = 0;
    double maximum = 0;
};
std::optional<StockLevels> stockLevels(Connection &conn, const QString &itemId,
                                       const QString &location);
// Whether the item has a record at the location; with activeOnly, one active there and in the
// item master.
bool itemAtLocation(Connection &conn, const QString &itemId, const QString &location,
                    bool activeOnly);
// Whether the item is a kit (its master row has a kit code).
bool itemIsKit(Connection &conn, const QString &itemId);

// What the entry window shows of a chosen target.
struct TargetPricing {
    bool found = false;
    double markUp = 0;
    bool supplyPrice = false;
};
TargetPricing targetPricing(Connection &conn, const QString &location);
// The location's name; empty when there is no such location.
QString locationName(Connection &conn, const QString &location);
// The location's name, or its code when it has none: how a message names it.
QString locationNameOrCode(Connection &conn, const QString &location);

// sp_Inv_GetWithdrawHeader: the posted transfers carrying the number, the latest first:
// transdate, LocationID, TargetLocationID, Location, targetlocation.
Recordset postedTransferHeader(Connection &conn, const QString &documentNumber);
// The remarks of an inventory request or return; empty when there is none.
QString requestRemarks(Connection &conn, const QString &documentNumber);

// The items the target holds below their minimum level that the source can supply, by item
// name: ItemID, ItemName, ListCost, Packing, AverageCost, OnHand (the target's),
// MinStockLevel, ForOrder (the shortfall, at most the source's on hand).
Recordset replenishmentLines(Connection &conn, const QString &source, const QString &target);

// Records the supervisor's approval of a saved correction entry.
void approveCorrectionEntry(Connection &conn, qint64 recordNumber, const QString &approver);

// The user's permitted locations that have a verified inventory request or return whose number
// begins with `search`, by name: Location, LocationID.
Recordset requestLocations(Connection &conn, const QString &employeeCode, const QString &search);

} // namespace Transfers
