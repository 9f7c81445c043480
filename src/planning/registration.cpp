/*
 * Ties each planning window's name to a factory that creates a new window per call; the name list
 * and the registrations are separate, so a new window must be added to both.
 */
#include "planning/registration.h"

#include "planning/frmappdetails.h"
#include "planning/frmappheader.h"
#include "planning/frmappitems.h"
#include "platform/forms/windowregistry.h"

const QList<const char *> &planningWindowNames()
{
    static const QList<const char *> names{"frmAPPHeader", "frmAPPDetails", "frmAPPItems"};
    return names;
}

void registerPlanningWindows()
{
    WindowRegistry::add(QStringLiteral("frmAPPHeader"), [] { return new frmAPPHeader; });
    WindowRegistry::add(QStringLiteral("frmAPPDetails"), [] { return new frmAPPDetails; });
    WindowRegistry::add(QStringLiteral("frmAPPItems"), [] { return new frmAPPItems; });
}
