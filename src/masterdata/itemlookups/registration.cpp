/*
 * Ties five window names to functions that make the windows, so the registry can open them by
 * name. The name list and the registrations are written out separately, so a window added to one
 * belongs in the other too.
 */
#include "masterdata/itemlookups/registration.h"

#include "masterdata/itemlookups/frmbuildproductsupplieronly.h"
#include "masterdata/itemlookups/frmchangedesc.h"
#include "masterdata/itemlookups/frmchangepacking.h"
#include "masterdata/itemlookups/frmitemlookup.h"
#include "masterdata/itemlookups/frmlookup.h"
#include "platform/forms/windowregistry.h"

const QList<const char *> &itemLookupsWindowNames()
{
    static const QList<const char *> names{"frmLookup", "frmItemLookup", "frmChangeDesc",
                                           "frmChangePacking", "frmBuildProductSupplierOnly"};
    return names;
}

void registerItemLookupsWindows()
{
    // The function given makes a new window at each call; no window is built here.
    WindowRegistry::add(QStringLiteral("frmLookup"), [] { return new frmLookup; });
    WindowRegistry::add(QStringLiteral("frmItemLookup"), [] { return new frmItemLookup; });
    WindowRegistry::add(QStringLiteral("frmChangeDesc"), [] { return new frmChangeDesc; });
    WindowRegistry::add(QStringLiteral("frmChangePacking"), [] { return new frmChangePacking; });
    WindowRegistry::add(QStringLiteral("frmBuildProductSupplierOnly"),
                        [] { return new frmBuildProductSupplierOnly; });
}
