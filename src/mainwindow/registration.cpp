#include "mainwindow/registration.h"

#include "mainwindow/frminvmain.h"
#include "mainwindow/frmwelcome.h"
#include "platform/forms/windowregistry.h"

void registerMainWindows()
{
    WindowRegistry::add(QStringLiteral("frmInvMain"), [] { return new frmInvMain; });
    WindowRegistry::add(QStringLiteral("frmWelcome"), [] { return new frmWelcome; });
}
