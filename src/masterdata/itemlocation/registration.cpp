/*
 * Names the subsystem's two windows and registers a factory for each, so that a window is built
 * when the registry calls for it.
 */
#include "masterdata/itemlocation/registration.h"

#include "masterdata/itemlocation/frmbuildproductdept.h"
#include "masterdata/itemlocation/frmsearch.h"
#include "platform/forms/windowregistry.h"

const QList<const char *> &itemLocationWindowNames()
{
    // These names must match the ones registered below.
    static const QList<const char *> names{"frmBuildProductDept", "frmSearch"};
    return names;
}

void registerItemLocationWindows()
{
    WindowRegistry::add(QStringLiteral("frmBuildProductDept"),
                        [] { return new frmBuildProductDept; });
    WindowRegistry::add(QStringLiteral("frmSearch"), [] { return new frmSearch; });
}
