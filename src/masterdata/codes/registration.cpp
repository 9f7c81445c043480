#include "masterdata/codes/registration.h"

#include "masterdata/codes/plaincodewindows.h"
#include "platform/forms/windowregistry.h"

namespace
{
template <class Window> void add(const char *name)
{
    WindowRegistry::add(QLatin1String(name), [] { return new Window; });
}
} // namespace

void registerCodesWindows()
{
    add<frmBuildCategory>("frmBuildCategory");
    add<frmBuildBusinessType>("frmBuildBusinessType");
    add<frmBuildLocationType>("frmBuildLocationType");
    add<frmBuildPrescription>("frmBuildPrescription");
    add<frmBuildUnitOfMeasure>("frmBuildUnitOfMeasure");
    add<frmCardType>("frmCardType");
}
