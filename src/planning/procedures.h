#pragma once

#include "platform/db/recordset.h"

#include <QString>

class Connection;

// The stored procedures of the procurement plan. C++ callers call these functions; each one is
// also registered under its procedure name for the callers that only have a name (report
// files). Every function runs on the given connection and throws DbError when the database
// fails.

void registerPlanningProcedures();

// sp_Inv_SearchAPPHeader: the plan's Location (name), LocationID, transdate, GrandTotal and
// issupplementary; no row for an unknown number.
Recordset searchAPPHeader(Connection &conn, double recordNumber);
// sp_Inv_SearchAPPDetails: the plan's lines with ItemID, Description, Month1 to Month12,
// FirstQty to FourthQty, Qty, UnitCost, TotalCost, MethodID, ProcMethod, SourceID,
// SrcofFunding and ForOrder, in the order of their descriptions. Only MethodID and SourceID
// may be NULL.
Recordset searchAPPDetails(Connection &conn, double recordNumber);
// sp_Inv_ListItems: the active items held at the location whose name starts with the search
// text (every one for an empty text): ItemID, ItemName (name and description) and ListCost
// (the item's plan cost, else its list cost at the location), by name.
Recordset listItems(Connection &conn, const QString &search, const QString &locationId);
// sp_inv_APPConsolidated: per item, the posted plans of the year (digits) summed over every
// location but the given one and the consolidating locations (whose plans are consolidations
// themselves): ItemID, ItemName, ItemDesc, First_QTY to Fourth_QTY, Quantity, ListCost (total
// cost over quantity, 0 without quantity), TotalCost and ForOrder, by name. A year that is
// not a number gives no row.
Recordset appConsolidated(Connection &conn, const QString &year, const QString &locationId);
