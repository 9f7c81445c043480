#include "inventoryreports/registration.h"

#include "inventoryreports/frmreportrangedate.h"
#include "platform/forms/windowregistry.h"

void registerInventoryReportsWindows()
{
    WindowRegistry::add(QStringLiteral("frmReportRangeDate"),
                        [] { return new frmReportRangeDate; });
}
