#pragma once

#include "inventoryreports/selectionwindow.h"

#include <QDate>

// What the per-supplier ledger window (frmPurchaseLedger_Supplier) holds when OK is pressed.
struct SupplierLedgerChoice {
    int reportType = 0;  // 1 ledger, 2 receiving list, 3 consignment report
    bool rounds = false; // switch 241
    QDate start;
    QDate end;
    QString locationTag;
    bool allLocations = false;
    QString supplierCode;
    bool allSuppliers = false;
    bool allRounds = false;
    QString roundTag;
    bool option = false; // chkOption: PO columns (type 2), all locations (type 3)
};

// The ledger (1) and the consignment report (3) of a choice; the receiving list (2) goes
// through RRReport and has no run here. "0" stands for every location or supplier ticked
// "all"; the round is a whole number.
SelectionRun supplierLedgerRun(const SupplierLedgerChoice &c);
// The round ID OK passes: 0 for all rounds or none chosen, else the number the tag starts with.
int supplierLedgerRound(const SupplierLedgerChoice &c);

// The per-item window (frmPurchaseLedger_Item): 1 the item's ledger at a location, 2 its master
// list at one location or all ("%"). The code is passed without surrounding blanks.
struct ItemLedgerChoice {
    int reportType = 0;
    QString itemCode;
    QDate start;
    QDate end;
    QString locationTag;
    bool allLocations = false;
};
SelectionRun itemLedgerRun(const ItemLedgerChoice &c);

// The by-location dialog (frmPurchaseSubsidiarybyLocation) in report mode.
struct ByLocationChoice {
    QString locationText;
    QString locationTag;
    bool allLocations = false;
    QString typeText; // the name, 100 blanks and the purchase type's ID
    bool allTypes = false;
    QString supplierCode;
    bool allSuppliers = false;
    QString termsText;
    QString termsId; // of the selected terms
    bool allTerms = false;
    QDate start;
    QDate end;
};
// The first check OK refuses with, in the dialog's order, or empty.
QString byLocationCheck(const ByLocationChoice &c);
// Its six values: location, purchase type, supplier, terms ("%" for each ticked "all"), the
// start date and the end date to its last moment.
SelectionRun byLocationRun(const ByLocationChoice &c);

// The period reports of the date dialog (frmDateRangeNew) by kind: 1 donation receipts,
// 2 receipts, 3 the consignment master list; no report for any other kind.
SelectionRun periodListRun(int kind, const QDate &start, const QDate &end,
                           const QString &hospitalName, const QString &hospitalAddress);
