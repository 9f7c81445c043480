/*
 * Makes the ten purchase report windows available by name, pairing each name with a function that
 * builds the window. Registering builds no window; each call of such a function makes a new one,
 * so no state is shared between two openings.
 */
#include "purchasereports/registration.h"

#include "platform/forms/windowregistry.h"
#include "purchasereports/frmdaterangeplxrzw.h"
#include "purchasereports/frminvquery.h"
#include "purchasereports/ledgerwindows.h"
#include "purchasereports/perioddialogs.h"
#include "purchasereports/sheetwindows.h"
#include "purchasereports/supplierledgerwindows.h"

// The names are plain text that callers must match, and the compiler does not check them against
// the classes. Each function returns a window made without a parent, so whoever calls it has to
// take care of its lifetime.
void registerPurchaseReportsWindows()
{
    WindowRegistry::add(QStringLiteral("frmPurchaseLedger"), [] { return new frmPurchaseLedger; });
    WindowRegistry::add(QStringLiteral("frmDateRange"), [] { return new frmDateRange; });
    WindowRegistry::add(QStringLiteral("frmInvQuery"), [] { return new frmInvQuery; });
    WindowRegistry::add(QStringLiteral("frmPurchaseLedger_Supplier"),
                        [] { return new frmPurchaseLedger_Supplier; });
    WindowRegistry::add(QStringLiteral("frmPurchaseLedger_Item"),
                        [] { return new frmPurchaseLedger_Item; });
    WindowRegistry::add(QStringLiteral("frmPurchaseSubsidiarybyLocation"),
                        [] { return new frmPurchaseSubsidiarybyLocation; });
    WindowRegistry::add(QStringLiteral("frmDateRangeNew"), [] { return new frmDateRangeNew; });
    WindowRegistry::add(QStringLiteral("frmPurchaseLedger_Supplier2"),
                        [] { return new frmPurchaseLedger_Supplier2; });
    WindowRegistry::add(QStringLiteral("frmPurchaseLedger_Item2"),
                        [] { return new frmPurchaseLedger_Item2; });
    WindowRegistry::add(QStringLiteral("frmDateRangePLXRZW"),
                        [] { return new frmDateRangePLXRZW; });
}
