#include "platform/reports/reportprinting.h"

#include "platform/forms/modalrunner.h"
#include "platform/reports/report.h"
#include "platform/reports/reportpainter.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>

namespace
{

ReportPrinting::Handler g_handler;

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
    if (g_choice->format == QPrinter::PdfFormat) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(g_choice->outputFile);
    } else {
        printer.setPrinterName(g_choice->printerName);
    }
}

} // namespace

namespace ReportPrinting
{

bool print(Report &report, bool askUser, QWidget *parent)
{
    if (g_handler)
        return g_handler(report, askUser);
    const PaginatedReport &pages = report.pages();
    QPrinter printer(QPrinter::HighResolution);
    applyChoice(printer);
    printer.setFullPage(true);
    printer.setDocName(report.name());
    printer.setPageLayout(reportPageLayout(pages));
    if (askUser) {
        QPrintDialog dialog(&printer, parent);
        if (ModalRunner::exec(dialog) != QDialog::Accepted)
            return false;
    } else if (printer.outputFormat() == QPrinter::NativeFormat &&
               QPrinterInfo::availablePrinterNames().isEmpty()) {
        throw ReportError(QStringLiteral("No printer is installed."));
    }
    renderReport(pages, printer);
    return true;
}

bool printerSetup(const QString &title, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    applyChoice(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(title);
    if (ModalRunner::exec(dialog) != QDialog::Accepted)
        return false;
    g_choice =
        PrinterChoice{printer.outputFormat(), printer.printerName(), printer.outputFileName()};
    return true;
}

void resetPrinterChoice()
{
    g_choice.reset();
}

void setHandler(Handler handler)
{
    g_handler = std::move(handler);
}

} // namespace ReportPrinting
