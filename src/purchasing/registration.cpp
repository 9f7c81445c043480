/*
 * Pairs each window name with a small function that builds a new window on every call, so nothing
 * is constructed while the names are added.
 */
#include "purchasing/registration.h"

#include "platform/forms/windowregistry.h"
#include "purchasing/frmapproved.h"
#include "purchasing/frmpodetails.h"
#include "purchasing/frmprsuppliers.h"

void registerPurchasingWindows()
{
    WindowRegistry::add(QStringLiteral("frmPODetails"), [] { return new frmPODetails; });
    WindowRegistry::add(QStringLiteral("frmPRSuppliers"), [] { return new frmPRSuppliers; });
    WindowRegistry::add(QStringLiteral("frmApproved"), [] { return new frmApproved; });
}
