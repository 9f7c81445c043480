#pragma once

#include "platform/db/recordset.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

class Connection;

// The stored procedures of purchase order entry. C++ callers call these functions; each one is
// also registered under its procedure name. Every function runs on the given connection, inside
// the caller's transaction, and throws DbError when the database fails.

void registerPurchasingProcedures();

// The header values of sp_Inv_SavePOHeader, sp_Inv_SavePOHeader_POEntered and
// sp_Inv_SaveEditedPOHeader_Ver2 (the edit leaves EmployeeID and POLevelID as stored).
struct POHeaderValues {
    QString PONumber;
    QString SupplierID;
    QDateTime OrderDate;
    QString LocationID;
    QString Requisitioner;
    QString RIVNumber;
    // Invalid: no requisition date.
    QDateTime RIVDate;
    double TotalCost = 0;
    QString Remarks;
    double TermsID = 0;
    QDateTime CancelDate;
    QString Footer;
    bool VAT = false;
    bool Accredited = false;
    bool Delivered = false;
    double ProcurementID = 0;
    double CurrencyID = 0;
    double Discount = 0;
    bool EP = false;
    QString InvoiceNumber;
    QString EmployeeID;
    double FixedDiscount = 0;
    QString UserID;
    QString ApprovedBy;
    QString POLevelID;
    QString Terms2;
};

struct POHeaderSaved {
    qint64 RecordNumber = 0;
    QString PONumber;
};

// sp_Inv_SavePOHeader: creates an unprocessed header and numbers it from the counter ponumnew:
// the year of the server's date, a hyphen and the year's next number in five digits
// (2026-00001), the counter starting again at 1 in a new year and skipping numbers that a typed
// order already holds. The counter row stays locked until the caller's transaction ends, so two
// workstations never get the same number. Outputs: @INTRECORDNUMBER, @STRPONUMBER.
// sp_Inv_SavePOHeader_POEntered: the same with the typed @PONUMBER kept; the counter is not
// touched.
POHeaderSaved savePOHeader(Connection &conn, const POHeaderValues &values, bool numberEntered);

// sp_Inv_SaveEditedPOHeader_Ver2: rewrites the header of the record number; its status,
// posting, order level and employee stay as stored.
void saveEditedPOHeader(Connection &conn, qint64 recordNumber, const POHeaderValues &values);

// One order line of sp_Inv_SavePODetails. Quantities, discounts and free quantities keep their
// decimals.
struct PODetailValues {
    qint64 RecordNumber = 0;
    QString PONumber;
    QString ItemID;
    double Quantity = 0;
    double Packing = 0;
    double MonthsDelivery = 0;
    double MinimumStock = 0;
    double AverageConsumption = 0;
    double OnHand = 0;
    QDateTime StartDate;
    QDateTime EndDate;
    double ListCost = 0;
    double TotalCost = 0;
    bool MinimumOrAverage = false;
    QString LocationID;
    double Free = 0;
    QString RIVNumber;
    qint64 UOM = 0;
    qint64 RIVRecordNumber = 0;
    QString OrigItemID;
    double Discount = 0;
    double NetAmount = 0;
    QString WithVAT;
    double AddDiscount = 0;
    // Government hospitals: the description as shown and the request order of the line.
    QString POItemDesc;
    QString RONumber;
};
// sp_Inv_SavePODetails: inserts one unprocessed line.
void savePODetails(Connection &conn, const PODetailValues &line);

// The free goods of an order (sp_Inv_SaveFreeGoods, sp_Inv_ListFree) are the order lines
// procedures (orderlines/procedures.h).

// sp_Inv_SearchPOHeader: the header of the record number (or, for 0, of the order number):
// RecordNumber, "PO #", "PO Date", SupplierID, SupplierName, LocationID, Location,
// OrderStatus, isPosted, "RIV #", "RIV Date", Requisitioner, Remarks, Remarks2, TermsID,
// CancelDate, Footer, InvoiceNumber, FixedDiscount, Discount, CurrencyID, ProcurementID,
// ProcMode, EP, isVat, POLevelID, assignnum, assigndate, DeliveryTerm, PaymentTerm, ReqLocID,
// ReqLocation, OFNumber, ApprovedBy, TotalCost. Texts and numbers are never NULL; dates may be.
Recordset searchPOHeader(Connection &conn, qint64 recordNumber,
                         const QString &poNumber = QString());

// sp_Inv_SearchPODetails: the order's lines in the order they were written: "PO #", ItemID,
// Description, AvgCons, MinStock, OnHand, Quantity, Packing, ListCost, Discount,
// "Add Discount", DownTime, StartDate, EndDate (texts "mm/dd/yyyy", empty for none),
// UnitOfMeasure, UnitOfMeasureID, BackOrder, RIVRecordNumber, MinimumOrAverage, Free,
// RIVNumber, GLCode, WithVAT, ForOrderQty, RONumber, OrigItemID. Only Description may be NULL.
// sp_Inv_SearchREPODetails: the same for the back-ordered lines ("B") of the order, with the
// back order as Quantity and the ordered quantity as BackOrder.
Recordset searchPODetails(Connection &conn, qint64 recordNumber, bool backOrders);

// sp_Inv_GetDataSignedBy: the five signatories of the order, each code with the employee's
// name: PreparedBy, Prepared, RequestedBy, Requested, CheckedBy, Checked, ApprovedBy, Approved,
// RecommendedBy, Recommended; no row for an unknown order.
Recordset getDataSignedBy(Connection &conn, qint64 recordNumber);

// sp_Inv_List_RIV_Suppliers (and _EP for emergency purchases): the suppliers of the posted
// requisitions of the location made in the month of `date`, each with the number of their
// lines not yet on an order: Code, Supplier, "# of Items", DueDate (the earliest due date).
Recordset listRIVSuppliers(Connection &conn, const QDate &date, const QString &locationId,
                           bool emergency);

// sp_Inv_SearchSupplierWithRequisition: the suppliers whose code or name begins with `search`
// that have posted requisition lines of the location, up to `date`, not yet on an order:
// Code, Supplier. With `rivSupplier` (the _WithRIVSupplier form) the requisition's own
// supplier counts; otherwise the item's supplier.
Recordset searchSupplierWithRequisition(Connection &conn, const QDate &date,
                                        const QString &locationId, const QString &search,
                                        bool rivSupplier);
