#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class Report;

// Printing a report on the platform's printers; tests replace it with a handler.
namespace ReportPrinting
{

// Prints every page on the printer that printerSetup chose, or on the system's default printer
// before any choice. With askUser the platform's print dialog comes first (through the modal
// runner), opened on that printer; a choice made there holds for this print only, and a
// cancelled dialog prints nothing and returns false. Throws ReportError when there is no
// printer, or what Report::pages throws.
bool print(Report &report, bool askUser, QWidget *parent = nullptr);

// The platform's printer dialog with that title (through the modal runner), opened on the
// printer chosen so far. OK makes the printer chosen there (a printer, or a PDF file) the one
// every later print of the run uses; a cancelled dialog changes nothing and returns false.
bool printerSetup(const QString &title, QWidget *parent = nullptr);
// Forgets the choice: prints go to the system's default printer again.
void resetPrinterChoice();

using Handler = std::function<bool(Report &report, bool askUser)>;
// Replaces the printers; an empty handler restores them.
void setHandler(Handler handler);

} // namespace ReportPrinting
