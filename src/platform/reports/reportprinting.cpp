/*
 * Printing goes to the installed handler when there is one; otherwise the report's pages are
 * rendered to a QPrinter built afresh for the call. The destination picked in the setup dialog
 * lives in g_choice, and applyChoice copies it onto each new printer. The handler, folder source
 * and choice are shared by the whole process, so they last until replaced or reset.
 */
#include "platform/reports/reportprinting.h"

#include "platform/forms/modalrunner.h"
#include "platform/reports/report.h"
#include "platform/reports/reportpainter.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>

namespace
{

ReportPrinting::Handler g_handler;
std::function<QString()> g_fileFolder;

// What Printer Setup chose. Only the destination is kept: each report brings its own paper and
// orientation.
struct PrinterChoice {
    QPrinter::OutputFormat format = QPrinter::NativeFormat;
    QString printerName;
    QString outputFile;
};
std::optional<PrinterChoice> g_choice;

void applyChoice(QPrinter &printer)
{
    if (!g_choice)
        return;
    // The PDF branch needs no printer name, and the native branch restores only the name.
    if (g_choice->format == QPrinter::PdfFormat) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(g_choice->outputFile);
    } else {
        printer.setPrinterName(g_choice->printerName);
    }
}

// Names the file that the dialog's Print to File proposes. Naming a PDF file makes the printer
// write one; the printer chosen so far stays the dialog's first choice.
void proposeFile(QPrinter &printer, const QString &docName)
{
    if (!g_fileFolder || !printer.outputFileName().isEmpty())
        return;
    const QString folder = g_fileFolder();
    if (folder.isEmpty())
        return;
    // Format and printer name are read before the PDF name is set, because that call switches the
    // format. With folder "/out" and document "Orders" the proposal is "/out/Orders.pdf"; with no
    // document name it is "/out/print.pdf".
    const QPrinter::OutputFormat format = printer.outputFormat();
    const QString printerName = printer.printerName();
    const QString name = docName.isEmpty() ? QStringLiteral("print") : docName;
    printer.setOutputFileName(QDir(folder).filePath(name + QStringLiteral(".pdf")));
    if (format == QPrinter::NativeFormat) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(printerName);
    }
}

} // namespace

namespace ReportPrinting
{

bool print(Report &report, bool askUser, QWidget *parent)
{
    if (g_handler)
        return g_handler(report, askUser);
    // Pages are laid out before any printer or dialog exists, so an error from the layout reaches
    // the caller first.
    const PaginatedReport &pages = report.pages();
    QPrinter printer(QPrinter::HighResolution);
    applyChoice(printer);
    printer.setFullPage(true);
    printer.setDocName(report.name());
    printer.setPageLayout(reportPageLayout(pages));
    if (askUser) {
        proposeFile(printer, report.name());
        QPrintDialog dialog(&printer, parent);
        if (ModalRunner::exec(dialog) != QDialog::Accepted)
            return false;
    } else if (printer.outputFormat() == QPrinter::NativeFormat &&
               QPrinterInfo::availablePrinterNames().isEmpty()) {
        // Reached only without the dialog and for native output; a chosen PDF file needs no
        // installed printer.
        throw ReportError(QStringLiteral("No printer is installed."));
    }
    renderReport(pages, printer);
    return true;
}

bool printerSetup(const QString &title, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    applyChoice(printer);
    proposeFile(printer, QString());
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    if (ModalRunner::exec(dialog) != QDialog::Accepted)
        return false;
    // Stored only after OK, so cancelling keeps the earlier choice.
    g_choice =
        PrinterChoice{printer.outputFormat(), printer.printerName(), printer.outputFileName()};
    return true;
}

void resetPrinterChoice()
{
    g_choice.reset();
}

void setFileFolder(std::function<QString()> folder)
{
    g_fileFolder = std::move(folder);
}

void setHandler(Handler handler)
{
    g_handler = std::move(handler);
}

} // namespace ReportPrinting
