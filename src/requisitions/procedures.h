#pragma once

#include "platform/db/recordset.h"

#include <QString>
#include <QVariantList>

class Connection;

// The stored procedures of purchase requisitions and request orders. C++ callers call these
// functions; each one is also registered under its procedure name. Every function runs on the
// given connection, inside the caller's transaction, and throws DbError when the database
// fails.

void registerRequisitionProcedures();

// sp_Inv_SaveRIVHeader_New: stores a new requisition header in status U. Its first parameter,
// @INTRECORDNUMBER, is input and output: it comes back with the new record number. A number
// box of "NEW" (or empty) gives the requisition the record number, eight digits with leading
// zeros, as its number; another typed number is kept. @APPROVE empty leaves the approval
// undecided, "D" disapproves, any other text approves in that supervisor's name.
// sp_Inv_SaveEditRIVHeader_New: rewrites the header of @RECORDNUMBER; number, approval and
// status stay as stored.

// sp_Inv_SaveRIVDetails: stores one requisition line. Arguments in the order of the line
// statement: record number, item code, on hand, quantity, unit code, AMC, last delivery date
// (text "mm/dd/yyyy"; empty or "01/01/1900" is no delivery), last delivery quantity, unit cost,
// generic bit, description, DT, SSL, packing, the three further prices, remark; then with 22
// or 24 arguments stock used, interval, consumption and reorder level; and with 20 or 24 the
// request order's document number and target location last. Other counts throw DbError.
void saveRIVDetails(Connection &conn, const QVariantList &arguments);

// sp_Inv_SearchRIVHeader: the header for the entry window (Location, LocationID, "RIV #",
// "RIV Date", Purpose, RequisitionerID, Terms2, DueDate, ReqLocation, ReqLocID, SHID,
// ReviewedID, EP, Approved, SupplierID, Supplier, OrderStatus); no row for an unknown number.
// Only ReqLocation, ReqLocID, SupplierID, Supplier, EP and Approved may be NULL.
Recordset searchRIVHeader(Connection &conn, double recordNumber);
// sp_Inv_SearchRIVDetails: the lines in the order they were saved (ItemID, Description, BOH,
// Qty, UOMName, UOM, AMC, DDate, dQty, UnitCost, UnitCost1 to UnitCost3, Generic, DT, SSL,
// Packing, Remarks, StockUsed, Interval, Consumption, ReOrder, Docnum, tlocid); no NULL: an
// undelivered line's DDate is 1900-01-01.
Recordset searchRIVDetails(Connection &conn, double recordNumber);

// The requisition lists of the list window, for the requisitions of the user's locations:
// RecordNumber (the grid's fixed column 0 is the status marker), RequestingDept, RIVNumber,
// RIVDate, PONumber, PODate, [RONumber when withRequestOrder], TotalCost, Requisitioner,
// LocationID, Status, Flag ("A" while the requisition is not posted, so it may still be edited),
// SupplierName. Cancelled requisitions are listed only by the cancelled list; `unprocessed`
// also leaves out complete ones. `order` 0 by date, 1 by requisition number, 2 by requesting
// department; a non-empty `pattern` (a LIKE pattern) selects by requisition number.
struct RIVListQuery {
    // The verifying clients' lists: every requisition (the others' only list), those not yet
    // verified (pending), or the cancelled ones.
    enum class Approval { All, Pending, Cancelled };
    QString employeeCode;
    bool unprocessed = false;
    Approval approval = Approval::All;
    int order = 0;
    QString pattern;
    bool withRequestOrder = false;
};
Recordset listRIVHeader(Connection &conn, const RIVListQuery &query);

// sp_Inv_AMC: the item's average monthly consumption at the location ("AMC"), from the issues
// of the last twelve months; no row when it was never issued there.
Recordset itemAMC(Connection &conn, const QString &itemId, const QString &locationId);

// fn_getROQty_Remaining: what is left of a request order's line for an item that the
// requisitions of the location have not yet taken, the requisition `recordNumber` itself not
// counted when `excludeOwn`. NULL (an invalid QVariant) when the request order has no such line.
QVariant roQtyRemaining(Connection &conn, const QString &locationId, const QString &roNumber,
                        const QString &itemId, double recordNumber, bool excludeOwn);

// sp_Inv_ResetRequestOrders: the request orders a requisition's lines came from become open
// again (isPosted 0, Status NULL).
void resetRequestOrders(Connection &conn, double recordNumber);

// sp_Inv_LoadRODetails: the open lines of posted request orders addressed to the location
// (not consignment or order forms, unless `type` asks for "1" or "3"), each with what the
// requisitions have not taken yet: DocumentNumber, ItemID, ItemName, Qty, PPMP (the plan
// quantity at the location, "CONS" for a consolidated plan, 0 without a plan),
// TargetLocationID, Location (the target's name). `search` must occur in the item's name;
// `sort` 0 by document, 1 by item name. The requisition `recordNumber` itself is not counted
// against the lines.
struct RODetailsQuery {
    QString LocationID;
    QString Search;
    bool forPO = false;
    int Sort = 0;
    double RecordNumber = 0;
    bool isPR = true;
    // Empty: regular and printed request orders; otherwise the one type to list.
    QString Type;
};
Recordset loadRODetails(Connection &conn, const RODetailsQuery &query);

// The locations that posted request orders with lines still open ask to supply: LocationID,
// Location and "# of Items", by name.
Recordset requestOrderLocations(Connection &conn);

// sp_Inv_GLCode_Info (mode 2): the item's last delivery anywhere and its unit and list cost:
// dQty, DDate, UOM, UOM_ID, ListCost; no row for an unknown item.
Recordset glCodeInfo(Connection &conn, const QString &itemId);
