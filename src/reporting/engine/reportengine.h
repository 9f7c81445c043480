#pragma once

#include "platform/reports/report.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QMdiArea;

// The report engine: opening report files into the program-wide current report, filling
// their parameters, showing them in viewer windows, printing them to PDF and exporting them.

// The one current report: the openers replace it, each viewer window binds it when it loads
// and drops it (sets it to nothing) when it closes. A viewer keeps showing, printing and
// exporting its own report.
inline std::shared_ptr<Report> CurrentReport;

// Opens the report file at `path` into CurrentReport on the program's connection, with the
// hospital's name and address as report texts 1 and 2 and the values given to its parameter
// fields by position (number and currency fields take the value as a number, Boolean fields as
// a Boolean, date fields as a date, all others as text; "{?@SupplierCode}" and "{?SupplierID}"
// take the text with one blank after it). Extra values are ignored; fields past the last value
// keep none. When ExportReport is on, offers the Excel export. Errors are raised again with
// this procedure's line; a missing file gives "File not found: " and the path.
void OpenMainReport(const QString &path, const QVariantList &values = {});

// As OpenMainReport, but each parameter field takes the value stored under its name in upper
// case ("@LOCATIONID"): number and currency fields the number the text starts with (grouping
// commas read through), text fields the text, date fields the date when the value reads as one
// (else nothing), other fields the value as it is (nothing when the name is missing). An empty
// dictionary touches no field.
// Report texts 1 and 2 are `text1` and `text2`, or the hospital's name and address where empty.
// A missing file gives "File not found: <path>. Contact EDP/IT/Helpdesk to install this file.".
void OpenMainReport2(const QString &path, const QVariantMap &values, const QString &text1 = {},
                     const QString &text2 = {});

// Fills the parameter fields of the current report's first subreport of exactly that name
// (number fields by number, text fields by text, others as given). No such subreport: nothing
// happens. An error shows the "Application Error" box and abandons the call.
void OpenSubReport(const QString &name, const QVariantList &values = {});
// The same with values by upper-case parameter name (number and currency fields take the
// number the text starts with, as OpenMainReport2 reads it; a missing name leaves other fields
// without a value). Errors are raised again with this procedure's line.
void OpenSubReport2(const QString &name, const QVariantMap &values);

// Opens the report (no check that the file exists), gives its parameter fields by position
// the values, each text that reads as a number as that number written "######.00", and prints
// it at once (asking for printer settings only when `askPrinter`). Every field needs a value
// when any is given. Errors are raised again (line 0).
void OpenMainReport_Two(const QString &path, bool askPrinter, const QVariantList &values = {});

namespace ReportRows
{
// Reads the report's rows off the window unless they are read already: on a worker thread's
// connection of its own, with progress and Cancel. False when the user cancelled. Inside a
// transaction of the program's connection they are read on it, so they include its writes.
bool read(Report &report);
} // namespace ReportRows

// Shows CurrentReport in a new viewer window with the caption: modal, returning when it is
// closed, or as a child window of the main window, returning at once; nothing when the user
// cancels the reading of its rows. Errors are raised again with this procedure's line.
void ShowReportViewer(bool showGroupTree, const QString &caption, bool modal);

// Offers to export the report to an Excel workbook named after its file and today's date in
// the user's documents folder (the modal viewer's export for one client). Errors go to the
// caller.
void ExportReportToExcel(const QString &reportPath, Report &report);

// Asks "Do you wish to export the report?" and on Yes writes CurrentReport as an Excel workbook
// into the user's documents folder, named after the report file's base name and the present
// moment ("rptMonitor.2026.12.10.14.05.09.xlsx"), then says where. Errors go to the caller.
void OfferExcelCopy(const QString &reportPath);

// Writes CurrentReport as a PDF file. "UsePDF" 0: into the program's "PDF" folder under the
// name given (".pdf" added), then says so, naming the folder and the name as given; otherwise
// the user picks the file and no message follows. Errors go to the caller.
void PrintToPDF(const QString &fileName);

// Prints the price-increase proof list of a location and patient type for a period.
void PrintPriceIncreaseProofList(const QString &locationId, const QString &patientType,
                                 const QDate &startDate, const QDate &endDate);

// The program's "PDF" folder in the user's data folder, made when missing.
QString pdfFolder();

// Where child viewer windows go: by default the MDI area of the registered main window
// ("frmInvMain"); a replacement main window may name its own. Null shows viewers on their own.
void setReportViewerHost(std::function<QMdiArea *()> host);
QMdiArea *reportViewerHost();
