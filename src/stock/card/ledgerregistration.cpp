#include "stock/card/ledgerregistration.h"

#include "platform/forms/windowregistry.h"

const QList<const char *> &stockLedgerWindowNames()
{
    static const QList<const char *> names{};
    return names;
}

void registerStockLedgerWindows() {}
