#pragma once

#include <QString>
#include <memory>

// The PDF printer of print-to-PDF, made at start when switch 62 asks for it.
struct PdfPrinterSetup {
    QString folder; // where PDF files are written
    bool autoSave = true;
};

// What the report engine keeps between calls. Cleared by resetProgramState.
struct ReportEngineState {
    // Whether opening a report offers the Excel export.
    bool ExportReport = false;
    // A report path callers keep; the by-name opener notes its workbook name here on export.
    QString ReportFileName;
    // Which master inventory list by date the main window asked for: 1 the formulary list,
    // 2 its negative-stocks variant; each opened report sets it back to 0.
    qint16 MasterInvListMode = 0;
    std::unique_ptr<PdfPrinterSetup> PDFCreator;
};

// The program's one report engine state.
ReportEngineState &reportEngine();
