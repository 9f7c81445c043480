#pragma once

#include "platform/db/recordset.h"

#include <QDateTime>
#include <QString>

class Connection;

// The stored procedures of the stock ledger and its recomputation, registered by name:
// sp_Inv_UpdateBalance, sp_Inv_ComputeStockCardBalance, sp_Recompute_StockOnHand,
// sp_Inv_RecomputeBalance, sp_Inv_Adjust_Stockcard, sp_Inv_List_ItemsAndLocation and
// sp_Inv_List_ItemsAndLocation_PerLocation. C++ callers call StockLedger or these functions.
void registerStockLedgerProcedures();

// sp_Inv_List_ItemsAndLocation: every item at every location that has stock-card rows, as Code,
// LocationID, Location and Description (the item's name), by location and item.
Recordset listItemsAndLocations(Connection &conn);
// sp_Inv_List_ItemsAndLocation_PerLocation: the same for one location (no rows for an empty code).
Recordset listItemsOfLocation(Connection &conn, const QString &locationId);

// sp_Inv_Adjust_Stockcard: the count's stock-card line and on hand, at the server's time. The
// location may come as a number (leading zeros dropped). Costs as a count adjustment records
// them: the item's list cost, the location's average cost or else the item's average or list cost.
void adjustStockCard(Connection &conn, const QString &location, const QString &itemId,
                     const QString &documentNumber, double count, const QString &employee,
                     const QDate &expiry);
