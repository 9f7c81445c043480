#pragma once

#include "platform/db/recordset.h"

#include <QDate>
#include <QString>

class Connection;

// The stored procedures of reorder planning. C++ callers call these functions; each one is also
// registered under its procedure name. Each runs on the given connection and throws DbError when
// the database fails.

void registerReorderProcedures();

// sp_Inv_ForOrder_Item_Info: the item's profile (ItemID, "Item Name", Generic, GLCode); no row
// for an unknown item.
Recordset forOrderItemInfo(Connection &conn, const QString &itemId);

struct ItemConsumptionQuery {
    QString ItemID;
    QString LocationID;
    // Stock-card summary code; "WD" counts everything that uses stock up (transfers out and
    // sales, less credit memos), as the average monthly consumption does.
    QString SummaryCode = QStringLiteral("WD");
    QDate StartDate;
    QDate EndDate;
};
// sp_Inv_ConsumptionPerMonth_Two: one row per calendar month of the period (Month "MMM yyyy",
// Consumption), zero months included; no row at all when nothing was used in the period.
namespace Reorder
{
Recordset consumptionPerMonth(Connection &conn, const ItemConsumptionQuery &query);
}
// Fn_Zevororoz_Item_Consumption: one row, Qty, the consumption over the period (0 for none).
double itemConsumption(Connection &conn, const ItemConsumptionQuery &query);

// sp_InvRecomputeGLCode (and its GHWZ name): the for-order figures are computed from the stock
// card at every load, so a recomputation only checks that the location exists; an unknown
// location raises DbError.
void recomputeGLCode(Connection &conn, const QString &locationId);

// The items of a location whose record there has status 1, by item name: Code, "Product Name",
// Description, Supplier, "In-Patient Markup", "Out-Patient Markup", Status, Packing,
// "List Cost", ItemClassificationName, "Active Master". `prefix` narrows by item code.
namespace Reorder
{
Recordset locationItemList(Connection &conn, const QString &locationId,
                           const QString &prefix = QString());
}
