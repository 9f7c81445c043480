#include "receiving/registration.h"

#include "platform/forms/windowregistry.h"
#include "receiving/frmrrheader.h"

void registerReceivingWindows()
{
    // One list for receipts and a second one for returns.
    WindowRegistry::add(QStringLiteral("frmRRHeader"), [] { return new frmRRHeader; });
}
