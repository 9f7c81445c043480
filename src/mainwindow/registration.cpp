/*
 * Ties window names to functions that each build a new window, so other code can open a window by
 * its name without including its class. Nothing is built here: the lambdas run when the registry
 * calls them, so this must run before the first lookup of these names.
 */
#include "mainwindow/registration.h"

#include "mainwindow/frminvmain.h"
#include "mainwindow/frmquery.h"
#include "mainwindow/frmselectlocation.h"
#include "mainwindow/frmselectreportrangelocation.h"
#include "mainwindow/frmtemp.h"
#include "mainwindow/frmwelcome.h"
#include "platform/forms/windowregistry.h"

void registerMainWindows()
{
    WindowRegistry::add(QStringLiteral("frmInvMain"), [] { return new frmInvMain; });
    WindowRegistry::add(QStringLiteral("frmWelcome"), [] { return new frmWelcome; });
    WindowRegistry::add(QStringLiteral("frmTemp"), [] { return new frmTemp; });
    WindowRegistry::add(QStringLiteral("frmQuery"), [] { return new frmQuery; });
    WindowRegistry::add(QStringLiteral("frmSelectLocation"), [] { return new frmSelectLocation; });
    WindowRegistry::add(QStringLiteral("frmSelectReportRangeLocation"),
                        [] { return new frmSelectReportRangeLocation; });
}
