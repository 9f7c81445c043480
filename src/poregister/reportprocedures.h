#pragma once

#include "platform/db/recordset.h"

#include <QDate>
#include <QString>

class Connection;

// The data of the purchase order report files, each registered under its procedure name.

// sp_Inv_RptPOList: the orders made in the period (whole days) of the list type: "A" all,
// "C" cancelled, "P" completed (processed or closed), "U" unprocessed (unprocessed or held by a
// receiving report), "B" with back orders. PONumber, OrderDate, SupplierName, Location,
// OrderStatus, Status (the status in words), TotalCost, RIVNumber; by order date and number.
Recordset rptPOList(Connection &conn, const QString &listType, const QDate &start,
                    const QDate &end);
// sp_Inv_RptRTPLogbook: the requisition lines made in the period with the order each went on:
// RIVNumber, RIVDate, Location, ItemID, ItemName, Qty, PONumber, OrderDate, SupplierName, by
// requisition date and number.
Recordset rptRTPLogbook(Connection &conn, const QDate &start, const QDate &end);
// sp_Inv_RptKillPO: the lines of the order with its header and the user who closed it:
// PONumber, OrderDate, SupplierName, Location, ClosedBy, ItemID, ItemName, Quantity,
// QuantityRecv, BackOrder, UnitCost.
Recordset rptKillPO(Connection &conn, qint64 recordNumber);
// sp_Inv_RptPOandPR: the requisitions of the location ("0" or empty: every location) made in
// the period, each with its amount and the orders made from it: Location, RIVNumber, RIVDate,
// PRAmount, PONumber, OrderDate, SupplierName, POAmount.
Recordset rptPOandPR(Connection &conn, const QString &locationId, const QDate &start,
                     const QDate &end);
// sp_Inv_RptUndeliveredPOBySupplier: the order lines of the location still waiting for delivery, by
// order number ("PO") or by supplier name ("SUPPLIER"): PONumber, OrderDate, SupplierName,
// ItemID, ItemName, Quantity, Received, Undelivered, UnitCost, Amount (undelivered x cost).
Recordset rptUndeliveredPO(Connection &conn, const QString &locationId, const QString &sortBy);

void registerPORegisterReportProcedures();
