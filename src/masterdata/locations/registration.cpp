/*
 * Registers a factory for each of the two windows, creating a new window per call, and lists their
 * names.
 */
#include "masterdata/locations/registration.h"

#include "masterdata/locations/frmbuildlocation.h"
#include "masterdata/locations/frmbuildsupplier.h"
#include "platform/forms/windowregistry.h"

const QList<const char *> &locationsWindowNames()
{
    // These names have to match the ones registered below.
    static const QList<const char *> names{"frmBuildLocation", "frmBuildSupplier"};
    return names;
}

void registerLocationsWindows()
{
    WindowRegistry::add(QStringLiteral("frmBuildLocation"), [] { return new frmBuildLocation; });
    WindowRegistry::add(QStringLiteral("frmBuildSupplier"), [] { return new frmBuildSupplier; });
}
