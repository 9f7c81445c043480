/*
 * Registers the stock ledger's balance windows under their names, each with a function that
 * creates a new one on request.
 */
#include "stock/card/ledgerregistration.h"

#include "platform/forms/windowregistry.h"
#include "stock/card/frmadjustbalance.h"
#include "stock/card/frmrecompute.h"

const QList<const char *> &stockLedgerWindowNames()
{
    // These names must match the ones registered below; a new window needs an entry in both.
    static const QList<const char *> names{"frmAdjustBalance", "frmAdjustBalanceLocation",
                                           "frmRecompute"};
    return names;
}

void registerStockLedgerWindows()
{
    WindowRegistry::add(QStringLiteral("frmAdjustBalance"), [] { return new frmAdjustBalance; });
    WindowRegistry::add(QStringLiteral("frmAdjustBalanceLocation"),
                        [] { return new frmAdjustBalanceLocation; });
    WindowRegistry::add(QStringLiteral("frmRecompute"), [] { return new frmRecompute; });
}
