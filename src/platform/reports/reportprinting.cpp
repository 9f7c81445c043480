#include "platform/reports/reportprinting.h"

#include "platform/forms/modalrunner.h"
#include "platform/reports/report.h"
#include "platform/reports/reportpainter.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace
{
ReportPrinting::Handler g_handler;
}

namespace ReportPrinting
{

bool print(Report &report, bool askUser, QWidget *parent)
{
    if (g_handler)
        return g_handler(report, askUser);
    const PaginatedReport &pages = report.pages();
    QPrinter printer(QPrinter::HighResolution);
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

void setHandler(Handler handler)
{
    g_handler = std::move(handler);
}

} // namespace ReportPrinting
