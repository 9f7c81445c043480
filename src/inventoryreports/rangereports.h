#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

// What the date-range report window hands the report engine for each of its report numbers:
// the report file, its values in order or by name, the viewer and the exports. One table of
// constants holds the rows; the few reports with options of their own add to it.

// The window's choices as the OK button reads them.
struct RangeReportChoice {
    QString reportType;
    QString clientCode;
    QDate start;
    QDate end;
    QString locationId;   // the location combo's Tag, unchanged
    QString locationName; // the location combo's text
    QString hospitalName;
    QString hospitalAddress;
    bool retail = false;
    bool nonRetail = false;
    bool retailAndNonRetail = false;
    bool allLocations = false;
    bool allSuppliers = false;
    bool allRounds = false;
    QString supplierCode;
    QString roundId; // the rounds combo's Tag
    bool switch235 = false;
    bool switch241 = false;
    bool withPoColumns = false;
};

// An export of the open report into the user's documents folder, asked for with a question.
struct DocumentsExport {
    enum Form { None, Excel, Text };
    Form form = None;
    QString title;
    // The closing message names the whole path rather than the title.
    bool messageShowsPath = false;
    // Into the program's "Exported Documents" folder rather than the user's documents.
    bool exportedDocuments = false;
};

struct RangeReportRun {
    enum Opener {
        NoReport,  // a report number the window does not know: nothing opens
        Ordered,   // values by position to OpenMainReport
        Named,     // values by upper-case name to OpenMainReport2
        Receiving, // the receiving lists, through RRReport
    };
    Opener opener = NoReport;
    QString file;
    QVariantList values;
    QVariantMap named;
    // Report texts 1 and 2 of the by-name opener; empty gives the hospital's own.
    QString text1;
    QString text2;
    QString caption;
    bool groupTree = false;
    // Offered after the report opened, while the window is still up.
    DocumentsExport ownExport;
    // The title of the export that one hospital is offered after every report.
    QString generalExportTitle;
    // RRReport's values.
    QString rrStart;
    QString rrEnd;
    QString rrLocation;
    QString rrSupplier;
    bool rrStockPurchase = false;
};

// The run of one report number. Pure: reads nothing but the choice.
RangeReportRun rangeReportRun(const RangeReportChoice &choice);

// The date text the reports receive, "MM/dd/yyyy".
QString reportDate(const QDate &date);

// The hospital that is offered the Excel export after every report of the window.
inline constexpr auto kGeneralExportClient = "GHWZ";
