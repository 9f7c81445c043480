#pragma once

#include "platform/db/recordset.h"

#include <QString>

class Connection;

// The price-list work table tbInvRptPriceList: each session's rows are its own.

// Replaces the session's rows with one row per active item of the location (ItemStatus 0 or
// null), in one transaction: names, on hand, selling prices, classification, list cost,
// mark-ups and packing; an item missing from the item master keeps empty names. Throws DbError.
void fillPriceList(Connection &conn, const QString &locationId, const QString &sessionKey);

// sp_Inv_RptPriceList: the session's rows by classification and name (order "C"), or by name:
// ItemID, ItemName, ItemDesc, OnHand, PriceIn, PriceOut, ItemClassification, Listcost,
// MarkupIn, MarkupOut, Packing.
Recordset priceListRows(Connection &conn, const QString &order, const QString &sessionKey);
