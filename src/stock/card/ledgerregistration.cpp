#include "stock/card/ledgerregistration.h"

#include "platform/forms/windowregistry.h"
#include "stock/card/frmadjustbalance.h"
#include "stock/card/frmrecompute.h"
#include "stock/card/frmremainingstocks.h"

const QList<const char *> &stockLedgerWindowNames()
{
    static const QList<const char *> names{"frmAdjustBalance", "frmAdjustBalanceLocation",
                                           "frmRecompute", "frmRemainingStocks"};
    return names;
}

void registerStockLedgerWindows()
{
    WindowRegistry::add(QStringLiteral("frmAdjustBalance"), [] { return new frmAdjustBalance; });
    WindowRegistry::add(QStringLiteral("frmAdjustBalanceLocation"),
                        [] { return new frmAdjustBalanceLocation; });
    WindowRegistry::add(QStringLiteral("frmRecompute"), [] { return new frmRecompute; });
    WindowRegistry::add(QStringLiteral("frmRemainingStocks"),
                        [] { return new frmRemainingStocks; });
}
