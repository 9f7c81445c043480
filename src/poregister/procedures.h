#pragma once

#include "platform/db/recordset.h"

#include <QDate>
#include <QString>

class Connection;

// The stored procedures of the purchase order register, its pickers and its queries. Each is
// registered under its procedure name; every function runs on the given connection, inside the
// caller's transaction, and throws DbError when the database fails. Every text reaches the
// database as a bound value.

void registerPORegisterProcedures();

// The declared size of "@PONUMBER" of the register's list procedures: longer search texts are
// cut to it.
constexpr int kPOSearchSize = 50;

// The values the register hands to its list procedures.
struct POListFilter {
    QString EmployeeID;
    QString PONumber;
    // "1", "2", "3", "4" when the level's box is ticked, else empty.
    QString isPO, isJO, isAPR, isCons;
    int SearchType = 0;
};

// The register's list procedures, by view: 1 sp_Inv_ListPOHeader, 3 sp_Inv_ListforRePO,
// 5 sp_Inv_ListPOHeader_Search, 6 sp_Inv_SearchPOHeader_UnProcessedPO, any other
// sp_Inv_ListPOHeaderUnProcessed. Each gives RecordNumber, Location, SupplierName, "P.O. #",
// "Trans. Date", "Total Cost", SupplierID, "R.I.V #", Remarks, OrderStatus, LocationID, isEP,
// newest order first.
//   sp_Inv_ListPOHeader: every order.
//   sp_Inv_ListPOHeaderUnProcessed: the orders still open: neither complete ("P"), closed ("K")
//   nor waiting for back orders ("B").
//   sp_Inv_ListPOHeader_Search: the orders whose number holds the search text anywhere, or with
//   a line whose item code or name begins with it (search type 0); or whose supplier's code or
//   name begins with it (type 1).
//   sp_Inv_SearchPOHeader_UnProcessedPO: the same search among the open orders.
//   sp_Inv_ListforRePO: the orders with back-ordered lines that no order has reordered yet;
//   their status reads "R", so that editing one makes the re-order.
// An order without a level is always listed; one with a level only when its level is ticked.
QString poListProcedure(int view);
Recordset listPOHeader(Connection &conn, int view, const POListFilter &filter);

// The status letter of the order as stored now; empty when no such order exists. In the
// re-order view an order that still has back-ordered lines no order has reordered reads "R".
QString currentPOStatus(Connection &conn, qint64 recordNumber, bool reorderView = false);

enum class POCommandOutcome {
    Done,
    // No order of that record number (deleted on another workstation).
    Missing,
    // The status is not (any more) the one the command needs.
    WrongStatus,
    // A receiving report has taken the order up.
    TakenUp,
    AlreadyPosted
};

// Closes a back-ordered order: status "P" and the closing user, after reading the status again
// inside the transaction; refused unless it is still "B".
POCommandOutcome closePO(Connection &conn, qint64 recordNumber, const QString &employeeCode);
// Deletes an unprocessed order with its lines and free goods in one transaction, after reading
// the status again inside it: refused unless it is still "U", and refused when a receiving
// report names the order.
POCommandOutcome deletePO(Connection &conn, qint64 recordNumber);
// The posting behind the register's hidden button: the posted flag, the request-order lines
// the order's lines came from (status "P") and the header's order number on every line, in one
// transaction after reading the posted flag again inside it.
POCommandOutcome postPO(Connection &conn, qint64 recordNumber);
// Whether the order's posted flag is set.
bool isPOPosted(Connection &conn, qint64 recordNumber);
// The order's level (POlevelID), 0 when none or no such order.
int getPOLevel(Connection &conn, qint64 recordNumber);

// sp_Inv_GetPOWithoutRR: the orders that no receiving report names (by record number or order
// number), cancelled and closed ones left out: "Rec. #", "Purchasing Dept.", Supplier,
// "P.O. #", "Trans. Date", Remarks, oldest first.
Recordset getPOWithoutRR(Connection &conn);

// sp_Inv_ListPO (sp_Inv_ListPO_EP for emergency purchases, otherwise regular orders): the
// orders of the supplier at the location that still wait for deliveries (status "U", "X" or
// "B"); a non-empty order number keeps only that order. Columns "P.O. #", "P.O. Date", Total,
// "R.I.V #", "R.I.V Date", RecordNumber, "Invoice #", Remarks; oldest first.
Recordset listPO(Connection &conn, const QString &supplierId, const QString &locationId,
                 const QString &poNumber, bool ep);
// sp_Inv_ListPO_Search: the waiting orders whose number holds the text anywhere, or that have
// a line whose item name begins with it; the columns of listPO.
Recordset listPOSearch(Connection &conn, const QString &text);
// sp_Inv_ListPODetails (and _EP, the same lines): the lines of the order still to be received
// (not cancelled, an outstanding quantity above 0), leaving out those the receiving report
// `rrRecordNumber` already holds. "Product Name", "Qty." (outstanding), Amount ("Qty." times the
// unit cost), Code, Packing, SequenceNumber, addDiscount, Free, OrigQty (quantity ordered), VAT
// (1 for a line with VAT, else 0), "Net Cost" (Amount less its discount percent and the
// additional discount), Discount, RIVNumber; in line order.
Recordset listPODetails(Connection &conn, qint64 recordNumber, qint64 rrRecordNumber);

// POExists (the order number as stored) is the core's: core/statuschecks.h.
// The record number of the order of that number; 0 when there is none.
qint64 poRecordNumberOf(Connection &conn, const QString &poNumber);

// sp_Inv_PRQuery: the requisition lines of the location made in the period whose requisition
// number, item code or item name begins with the search text, each beside the order line made
// from it. Columns by position: 0 "PR #", 1 "Item Description", 2 "PR Date", 3 "Code",
// 4 "Unit", 5 "PO #" (empty while on no order), 6 "PO Date", 7 "PR Qty", 8 "Received"
// (filled once delivery began), 9 "Supplier", 10 "Qty Received", 11 ListCost (requisition
// cost), 12 POCost (order cost), 13 Cancelled ("Y" for a cancelled order line).
Recordset prQuery(Connection &conn, const QString &locationId, const QDate &start, const QDate &end,
                  const QString &search);
