/*
 * Registers a factory for each item window dialog under its form name and lists the same names; a
 * new dialog must be added in both places.
 */
#include "masterdata/itemwindow/registration.h"

#include "masterdata/itemwindow/frmbuildproduct.h"
#include "masterdata/itemwindow/frmpriceincrease.h"
#include "masterdata/itemwindow/frmremainingstocks.h"
#include "platform/forms/windowregistry.h"

const QList<const char *> &itemWindowWindowNames()
{
    // Static, so the reference returned stays valid after the call.
    static const QList<const char *> names{"frmBuildProduct", "frmPriceIncrease",
                                           "frmRemainingStocks"};
    return names;
}

void registerItemWindowWindows()
{
    WindowRegistry::add(QStringLiteral("frmBuildProduct"), [] { return new frmBuildProduct; });
    WindowRegistry::add(QStringLiteral("frmPriceIncrease"), [] { return new frmPriceIncrease; });
    WindowRegistry::add(QStringLiteral("frmRemainingStocks"),
                        [] { return new frmRemainingStocks; });
}
