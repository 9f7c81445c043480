/*
 * Stores a factory for each of the engine's windows under its form name, so that a window is built
 * when its factory is called, and gives report printing a function that looks up the PDF folder at
 * each use.
 */
#include "reporting/engine/registration.h"

#include "platform/forms/windowregistry.h"
#include "platform/reports/reportprinting.h"
#include "reporting/engine/frmmonitor.h"
#include "reporting/engine/frmotherreports.h"
#include "reporting/engine/frmreports.h"
#include "reporting/engine/reportengine.h"

void registerReportEngineWindows()
{
    WindowRegistry::add(QStringLiteral("frmMonitor"), [] { return new frmMonitor; });
    WindowRegistry::add(QStringLiteral("frmReports"), [] { return new frmReports; });
    WindowRegistry::add(QStringLiteral("frmOtherReports"), [] { return new frmOtherReports; });
    // The viewers' Print to File writes where the program keeps its PDFs.
    ReportPrinting::setFileFolder([] { return pdfFolder(); });
}
