#include "core/corewindows.h"

#include "core/errorhandling.h"
#include "core/frmanimate.h"
#include "core/frmdeletepassword.h"
#include "core/frmdispenser.h"
#include "core/frminvvalidate.h"
#include "core/frmlocationselector.h"
#include "core/frmoptions.h"
#include "core/frmpassword.h"
#include "platform/forms/windowregistry.h"

void registerCoreWindows()
{
    WindowRegistry::setShowGuard(windowMayOpen);
    // The pickers, the supervisor checks and the settings are held by reference through their
    // instance() for the run, and clear themselves at every show.
    constexpr auto run = WindowRegistry::Lifetime::Run;
    WindowRegistry::add(
        QStringLiteral("frmDeletePassword"), [] { return new frmDeletePassword; }, run);
    WindowRegistry::add(
        QStringLiteral("frmInvValidate"), [] { return new frmInvValidate; }, run);
    WindowRegistry::add(
        QStringLiteral("frmDispenser"), [] { return new frmDispenser; }, run);
    WindowRegistry::add(
        QStringLiteral("frmLocationSelector"), [] { return new frmLocationSelector; }, run);
    WindowRegistry::add(
        QStringLiteral("frmOptions"), [] { return new frmOptions; }, run);
    WindowRegistry::add(QStringLiteral("frmAnimate"), [] { return new frmAnimate; });
    WindowRegistry::add(
        QStringLiteral("frmPassword"), [] { return new frmPassword; }, run);
}
