#include "requisitions/registration.h"

#include "platform/forms/windowregistry.h"
#include "requisitions/frmrivdetails.h"
#include "requisitions/frmrivheader.h"

const QList<const char *> &requisitionWindowNames()
{
    static const QList<const char *> names{"frmRIVHeader", "frmRIVDetails"};
    return names;
}

void registerRequisitionWindows()
{
    WindowRegistry::add(QStringLiteral("frmRIVHeader"), [] { return new frmRIVHeader; });
    WindowRegistry::add(QStringLiteral("frmRIVDetails"), [] { return new frmRIVDetails; });
}
