#pragma once

#include "platform/db/recordset.h"

#include <QString>

class Connection;

// The stored procedures of the item-per-location table. C++ callers call these functions; each
// is also registered under its procedure name for the callers that only have a name. Every
// function runs on the given connection (inside the caller's transaction) and throws DbError
// when the database fails.

void registerItemLocationProcedures();

// sp_Inv_SearchItem_In_Invent: the item's row at the location with the item master's unit,
// packing and list cost, its last receipt there, and the columns of every client and switch
// variant (the record reads those its hospital uses). One row, or none when the item is not at
// the location. One query, served by the table's key.
Recordset searchItemInInvent(Connection &conn, const QString &itemId, const QString &locationId);

namespace ItemLocation
{

// The values the price-change record keeps for one save of an item's location entry.
struct PriceChange {
    QString itemId;
    QString locationId;
    double listCost = 0;
    qint32 packing = 0;
    double averageCost = 0;
    double markupOut = 0;
    double markupIn = 0;
    double newPriceIn = 0;
    double newPriceOut = 0;
    QString userId;
};

// sp_inv_InsertInvChangePrice: records one save's costs, mark-ups and new prices in
// tbInvChangePrice with who saved them and when.
void insertInvChangePrice(Connection &conn, const PriceChange &change);

} // namespace ItemLocation

// sp_Inv_RptInventMasterByLocation: the location's master list for its print-out: the items
// inactive at the location (`inactive`) or the active ones (an empty status is active), by
// classification and name, with StatusText "ACTIVE" or "INACTIVE".
Recordset inventMasterByLocation(Connection &conn, const QString &locationId, bool inactive);
