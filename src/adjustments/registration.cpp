/*
 * Registers three adjustment windows under their form names; each gets a function that builds a
 * fresh window when called, so registering builds none itself.
 */
#include "adjustments/registration.h"

#include "adjustments/frmadjustcount.h"
#include "adjustments/frmreturntosupplier.h"
#include "platform/forms/windowregistry.h"

void registerAdjustmentWindows()
{
    WindowRegistry::add(QStringLiteral("frmAdjustCount"), [] { return new frmAdjustCount; });
    WindowRegistry::add(QStringLiteral("frmAdjustCreditMemo"),
                        [] { return new frmAdjustCreditMemo; });
    WindowRegistry::add(QStringLiteral("frmReturnToSupplier"),
                        [] { return new frmReturnToSupplier; });
}
