#include "purchasereports/registration.h"

#include "platform/forms/windowregistry.h"
#include "purchasereports/frminvquery.h"
#include "purchasereports/ledgerwindows.h"

void registerPurchaseReportsWindows()
{
    WindowRegistry::add(QStringLiteral("frmPurchaseLedger"), [] { return new frmPurchaseLedger; });
    WindowRegistry::add(QStringLiteral("frmDateRange"), [] { return new frmDateRange; });
    WindowRegistry::add(QStringLiteral("frmInvQuery"), [] { return new frmInvQuery; });
}
