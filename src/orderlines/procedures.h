#pragma once

#include "platform/db/recordset.h"

#include <QDate>
#include <QList>
#include <QString>

class Connection;

// The stored procedures of the order lines for purchasing. C++ callers call these functions;
// each one is also registered under its procedure name. Every function runs on the given
// connection, inside the caller's transaction, and throws DbError when the database fails.

void registerOrderLinesProcedures();

// ---- Requisition lines for purchasing

// What the requisition lists are asked with. A line belongs to the supplier whose code the
// item master gives the line's item.
struct RIVLineQuery {
    // Requisitions dated up to the end of this day.
    QDate Date;
    QString LocationID;
    QString SupplierID;
    // Emergency purchases (the _EP procedures) instead of regular requisitions.
    bool EP = false;
    // The order being edited: its own lines do not count as already ordered. 0 for none.
    double PORecordNumber = 0;
    // Non-empty: only the requisition of that number.
    QString RIVNumber;
    // Non-empty: only requisitions with lines taken from that request order.
    QString OFNumber;
};

// sp_Inv_List_RIV (sp_Inv_List_RIV_EP): the location's posted requisitions (status P or B) up
// to the date with at least one line of the supplier, oldest first: "RIV #", RecordNumber.
Recordset listRIV(Connection &conn, const RIVLineQuery &query);

// sp_Inv_List_RIV_Details (sp_Inv_List_RIV_Details_EP): the requisition's lines of the
// supplier in the order they were saved: Code, Description, Packing, GenericID, "For Order"
// (the requested quantity), "PO Qty." (what purchase orders that are not cancelled hold of the
// line), UnitCost, SequenceNumber, "PO #" (the last such order's number, empty for none). No
// NULL in any column.
Recordset listRIVDetails(Connection &conn, double recordNumber, const RIVLineQuery &query);

// sp_Inv_List_RIV_OtherSupplier: the requisition's lines whose item belongs to another supplier
// (or to none): Code, GLCode, Description, SupplierID, SupplierName, ForOrder, Packing.
Recordset listRIVOtherSupplier(Connection &conn, double recordNumber, const QString &supplierId);

// Moves an item to a supplier in the item master; false when there is no such item.
bool changeItemSupplier(Connection &conn, const QString &itemId, const QString &supplierId);

// ---- Consumption

struct ConsumptionQuery {
    QString ItemID;
    QString LocationID;
    // The movement kind counted ("WD" for withdrawals).
    QString SummaryCode;
    QDate StartDate;
    QDate EndDate;
};
// sp_Inv_ConsumptionPerMonth: one row per calendar month of the period, in order: Quantity
// (the month's movements of that kind, 0 for none), Month ("Jan 2026"). No row when the
// period runs backwards or holds no movement of that kind.
namespace OrderLines
{
Recordset consumptionPerMonth(Connection &conn, const ConsumptionQuery &query);
}

// ---- Free goods of a purchase order (tbInvPOFree)

// sp_Inv_ListFree: the order's free goods in the order they were saved: Code, Description (the
// item's name and description), Qty, "Unit Cost" (Amount / Qty, 0 without a quantity),
// "Total Cost" (Amount). No NULL in any column.
Recordset listFree(Connection &conn, double poRecordNumber);

// One row of sp_Inv_SaveFreeGoods. Amount is the row's total cost; a row saved without one
// stores 0.
struct FreeGoodsRow {
    QString ItemID;
    double PORecordNumber = 0;
    double Quantity = 0;
    QString PONumber;
    double Amount = 0;
};
// sp_Inv_SaveFreeGoods: inserts one free-goods row.
void saveFreeGoods(Connection &conn, const FreeGoodsRow &row);
// Deletes every free-goods row of the order.
void deleteFreeGoods(Connection &conn, double poRecordNumber);
