/*
 * Ties the form names of the stock card and issuance windows to factories in WindowRegistry, so
 * that a window is built only when its factory is called.
 */
#include "stock/cardwindows/registration.h"

#include "platform/forms/windowregistry.h"
#include "stock/cardwindows/frmissuance.h"
#include "stock/cardwindows/frmissuancestabular.h"
#include "stock/cardwindows/frmissuancetranstype.h"
#include "stock/cardwindows/frmstockcard.h"
#include "stock/cardwindows/frmstockcardsummary.h"

// The lambdas keep no hold on the windows they make, so their lifetime rests with the receiver.
void registerStockCardWindows()
{
    WindowRegistry::add(QStringLiteral("frmStockCard"), [] { return new frmStockCard; });
    WindowRegistry::add(QStringLiteral("frmStockCardSummary"),
                        [] { return new frmStockCardSummary; });
    WindowRegistry::add(QStringLiteral("frmIssuance"), [] { return new frmIssuance; });
    WindowRegistry::add(QStringLiteral("frmIssuancesTabular"),
                        [] { return new frmIssuancesTabular; });
    WindowRegistry::add(QStringLiteral("frmIssuanceTransType"),
                        [] { return new frmIssuanceTransType; });
}
