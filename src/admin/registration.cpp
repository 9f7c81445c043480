/*
 * Ties each administration window's name to a factory that makes a new window when the registry
 * runs it. The name list repeats the registered names, so a window added to one belongs in the
 * other.
 */
#include "admin/registration.h"

#include "admin/frmaudittrail.h"
#include "admin/frmaudittraildata.h"
#include "admin/frmusersettings.h"
#include "platform/forms/windowregistry.h"

const QList<const char *> &adminWindowNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<const char *> names{"frmUserSettings", "frmAuditTrail", "frmAuditTrailData"};
    return names;
}

void registerAdminWindows()
{
    WindowRegistry::add(QStringLiteral("frmUserSettings"), [] { return new frmUserSettings; });
    WindowRegistry::add(QStringLiteral("frmAuditTrail"), [] { return new frmAuditTrail; });
    WindowRegistry::add(QStringLiteral("frmAuditTrailData"), [] { return new frmAuditTrailData; });
}
