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

// The folder that the print dialogs' Print to File proposes, asked each time a dialog opens: the
// document's name there, with ".pdf". Without one (or when it gives an empty text) the
// platform's own proposal stands; a file chosen in Printer Setup is always kept.
void setFileFolder(std::function<QString()> folder);

using Handler = std::function<bool(Report &report, bool askUser)>;
// Replaces the printers; an empty handler restores them.
void setHandler(Handler handler);

} // namespace ReportPrinting
