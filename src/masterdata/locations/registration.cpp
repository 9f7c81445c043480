#include "masterdata/locations/registration.h"

#include "masterdata/locations/frmbuildlocation.h"
#include "platform/forms/windowregistry.h"

void registerLocationsWindows()
{
    WindowRegistry::add(QStringLiteral("frmBuildLocation"), [] { return new frmBuildLocation; });
}
