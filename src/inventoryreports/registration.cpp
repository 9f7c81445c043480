/*
 * Fills the window registry with the inventory report windows, pairing each text key with a lambda
 * that creates the matching form. The lambdas capture nothing, so an entry depends on no state
 * from the time of registration, and every call of one returns a new object.
 */
#include "inventoryreports/registration.h"

#include "inventoryreports/frmdohreportxml.h"
#include "inventoryreports/frmexpiringdrugs.h"
#include "inventoryreports/frmformulary.h"
#include "inventoryreports/frmmasterinvlist.h"
#include "inventoryreports/frmmasterinvlistdate.h"
#include "inventoryreports/frmmasterinvlistfordate.h"
#include "inventoryreports/frmmasterinvlistformulary.h"
#include "inventoryreports/frmreportrangedate.h"
#include "inventoryreports/frmsummarymasterinvlist.h"
#include "inventoryreports/simplewindows.h"
#include "inventoryreports/spanwindows.h"
#include "platform/forms/windowregistry.h"

// Must run before a window is looked up by one of these keys.
void registerInventoryReportsWindows()
{
    // The key is plain text, so renaming the class does not change it, and code that asks for the
    // old name still compiles.
    WindowRegistry::add(QStringLiteral("frmReportRangeDate"),
                        [] { return new frmReportRangeDate; });
    WindowRegistry::add(QStringLiteral("frmDohReportXML"), [] { return new frmDohReportXML; });
    WindowRegistry::add(QStringLiteral("frmMasterInvList"), [] { return new frmMasterInvList; });
    // Easily confused with frmMasterInvListDate below, which is a separate class with its own
    // header; a key paired with the wrong one would still compile.
    WindowRegistry::add(QStringLiteral("frmMasterInvListForDate"),
                        [] { return new frmMasterInvListForDate; });
    WindowRegistry::add(QStringLiteral("frmMasterInvListFormulary"),
                        [] { return new frmMasterInvListFormulary; });
    WindowRegistry::add(QStringLiteral("frmSummaryMasterInvList"),
                        [] { return new frmSummaryMasterInvList; });
    WindowRegistry::add(QStringLiteral("frmMasterInvListDate"),
                        [] { return new frmMasterInvListDate; });
    WindowRegistry::add(QStringLiteral("frmFormulary"), [] { return new frmFormulary; });
    WindowRegistry::add(QStringLiteral("frmConsolidated"), [] { return new frmConsolidated; });
    WindowRegistry::add(QStringLiteral("frmMasterInvConsolidated"),
                        [] { return new frmMasterInvConsolidated; });
    WindowRegistry::add(QStringLiteral("frmMasterInvListBIR"),
                        [] { return new frmMasterInvListBIR; });
    WindowRegistry::add(QStringLiteral("frmConsolidatedClassification"),
                        [] { return new frmConsolidatedClassification; });
    WindowRegistry::add(QStringLiteral("frmMasterListProdClass"),
                        [] { return new frmMasterListProdClass; });
    WindowRegistry::add(QStringLiteral("frmExpiringDrugs"), [] { return new frmExpiringDrugs; });
    WindowRegistry::add(QStringLiteral("frmProofList"), [] { return new frmProofList; });
    WindowRegistry::add(QStringLiteral("frmCriticalStock"), [] { return new frmCriticalStock; });
    // One class serves two keys: false is passed here and true under frmCorrectionReportByRange,
    // so a change to frmCorrectionReport affects both entries.
    WindowRegistry::add(QStringLiteral("frmCorrectionReport"),
                        [] { return new frmCorrectionReport(false); });
    // No menu opens these two.
    WindowRegistry::add(QStringLiteral("frmCorrectionReportByRange"),
                        [] { return new frmCorrectionReport(true); });
    // The key matches the class again; only frmCorrectionReportByRange differs from the class it
    // creates.
    WindowRegistry::add(QStringLiteral("frmZevororozTabular"),
                        [] { return new frmZevororozTabular; });
}
