#pragma once

#include "inventoryreports/selectionwindow.h"

#include <QDate>

// The calendar month of a picked day.
struct LedgerMonth {
    QDate first;
    QDate last;
};
LedgerMonth ledgerMonth(const QDate &picked);

// The monthly ledgers and the purchase summary of a location (frmPurchaseLedger) by report
// type 1 to 6; any other type has no report.
SelectionRun monthlyLedgerRun(int reportType, const QString &locationId, const QDate &picked);

// What the consolidated ledger window (frmDateRange) holds when OK is pressed.
struct ConsolidatedLedgerChoice {
    bool rounds = false; // switch 241: rounds, locations and suppliers are filtered
    QDate start;
    QDate end;
    bool allTypes = false;
    bool summary = false;
    bool includeLocation = false;
    QString typeText; // the purchase-type combo's text and Tag
    QString typeTag;
    bool allRounds = false;
    QString roundText;
    QString roundTag;
    bool allLocations = false;
    QString locationText;
    QString locationTag;
    bool allSuppliers = false;
    QString supplierCode;
};

// The first check OK refuses with (only with rounds on), or empty.
QString consolidatedLedgerCheck(const ConsolidatedLedgerChoice &c);
// The report of a choice that passed the checks, with "0" for every "all".
SelectionRun consolidatedLedgerRun(const ConsolidatedLedgerChoice &c);
// The number a text starts with, as the report engine reads it, written back as text; "0"
// when it starts with none.
QString leadingNumberText(const QString &text);
