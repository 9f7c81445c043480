#include "inventoryreports/registration.h"

#include "inventoryreports/frmdohreportxml.h"
#include "inventoryreports/frmmasterinvlist.h"
#include "inventoryreports/frmmasterinvlistfordate.h"
#include "inventoryreports/frmmasterinvlistformulary.h"
#include "inventoryreports/frmreportrangedate.h"
#include "inventoryreports/frmsummarymasterinvlist.h"
#include "platform/forms/windowregistry.h"

void registerInventoryReportsWindows()
{
    WindowRegistry::add(QStringLiteral("frmReportRangeDate"),
                        [] { return new frmReportRangeDate; });
    WindowRegistry::add(QStringLiteral("frmDohReportXML"), [] { return new frmDohReportXML; });
    WindowRegistry::add(QStringLiteral("frmMasterInvList"), [] { return new frmMasterInvList; });
    WindowRegistry::add(QStringLiteral("frmMasterInvListForDate"),
                        [] { return new frmMasterInvListForDate; });
    WindowRegistry::add(QStringLiteral("frmMasterInvListFormulary"),
                        [] { return new frmMasterInvListFormulary; });
    WindowRegistry::add(QStringLiteral("frmSummaryMasterInvList"),
                        [] { return new frmSummaryMasterInvList; });
}
