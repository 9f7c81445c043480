#pragma once

#include "inventoryreports/selectionwindow.h"

#include <QDate>
#include <QList>

// What the sheet, cabinet and MAI window (frmPurchaseLedger_Supplier2) holds when OK is
// pressed.
struct SheetChoice {
    QString locationId; // the location combo's Tag
    QString locationName;
    QString cabinetKey; // empty for every cabinet
};

// The reports of a report type, in the order they are opened and shown: 3 the inventory sheet
// by supplier, 4 by therapeutic class, 5 the report by cabinet, each one report; 6 the MAI
// report, then its graph. Any other type has none. The hospital's name and address, and the
// user's name for the graph, come from the login.
QList<SelectionRun> sheetRuns(int reportType, const SheetChoice &choice);

// The key of a cabinet as its list entry carries it: the entry's last ten characters,
// trimmed.
QString cabinetKey(const QString &entry);

// The perpetual inventory sheet of an item (code trimmed) at a location.
SelectionRun perpetualSheetRun(const QString &itemCode, const QString &locationId);

// What the consignment inventory window (frmDateRangePLXRZW) holds when OK is pressed.
struct ConsignmentChoice {
    QDate start;
    QDate end;
    bool allLocations = false;
    QString locationId;
    bool allSuppliers = false;
    QString supplierCode;
    bool allRounds = false;
    QString roundId;
};

// The consignment inventory report: the period as "mm/dd/yyyy" texts, then the location,
// supplier and round, each "0" when its "all" box is ticked.
SelectionRun consignmentRun(const ConsignmentChoice &choice);
