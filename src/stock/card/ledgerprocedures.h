#pragma once

#include "platform/db/recordset.h"

#include <QDateTime>
#include <QString>

class Connection;

// The stored procedures of the stock ledger and its recomputation, registered by name:
// sp_Inv_UpdateBalance, sp_Inv_ComputeStockCardBalance, sp_Recompute_StockOnHand,
// sp_Inv_RecomputeBalance, sp_Inv_List_ItemsAndLocation and
// sp_Inv_List_ItemsAndLocation_PerLocation. C++ callers call StockLedger or these functions.
void registerStockLedgerProcedures();

// sp_Inv_List_ItemsAndLocation: every item at every location that has stock-card rows, as Code,
// LocationID, Location and Description (the item's name), by location and item.
Recordset listItemsAndLocations(Connection &conn);
// sp_Inv_List_ItemsAndLocation_PerLocation: the same for one location (no rows for an empty code).
Recordset listItemsOfLocation(Connection &conn, const QString &locationId);
