#include "core/corewindows.h"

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
    WindowRegistry::add(QStringLiteral("frmDeletePassword"), [] { return new frmDeletePassword; });
    WindowRegistry::add(QStringLiteral("frmInvValidate"), [] { return new frmInvValidate; });
    WindowRegistry::add(QStringLiteral("frmDispenser"), [] { return new frmDispenser; });
    WindowRegistry::add(QStringLiteral("frmLocationSelector"),
                        [] { return new frmLocationSelector; });
    WindowRegistry::add(QStringLiteral("frmOptions"), [] { return new frmOptions; });
    WindowRegistry::add(QStringLiteral("frmAnimate"), [] { return new frmAnimate; });
    WindowRegistry::add(QStringLiteral("frmPassword"), [] { return new frmPassword; });
}
