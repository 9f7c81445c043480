#include "masterdata/codes/registration.h"

#include "masterdata/codes/frmbuildcabinet.h"
#include "masterdata/codes/plaincodewindows.h"
#include "platform/forms/windowregistry.h"

namespace
{

QList<const char *> &names()
{
    static QList<const char *> list;
    return list;
}

template <class Window> void add(const char *name)
{
    WindowRegistry::add(QLatin1String(name), [] { return new Window; });
    if (!names().contains(name))
        names().append(name);
}

} // namespace

const QList<const char *> &codesWindowNames()
{
    return names();
}

void registerCodesWindows()
{
    add<frmBuildCategory>("frmBuildCategory");
    add<frmBuildBusinessType>("frmBuildBusinessType");
    add<frmBuildLocationType>("frmBuildLocationType");
    add<frmBuildPrescription>("frmBuildPrescription");
    add<frmBuildUnitOfMeasure>("frmBuildUnitOfMeasure");
    add<frmCardType>("frmCardType");
    add<frmBuildCabinet>("frmBuildCabinet");
    add<frmBuildCabinetLine>("frmBuildCabinetLine");
}
