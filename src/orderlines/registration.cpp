#include "orderlines/registration.h"

#include "orderlines/frmgraphcons.h"
#include "orderlines/frmlistriv.h"
#include "platform/forms/windowregistry.h"

void registerOrderLinesWindows()
{
    // Kept for the run: callers read the members after the modal show returns, and the picker
    // keeps what its last caller set.
    WindowRegistry::add(
        QStringLiteral("frmListRIV"), [] { return new frmListRIV; }, WindowRegistry::Lifetime::Run);
    WindowRegistry::add(
        QStringLiteral("frmGraphCons"), [] { return new frmGraphCons; },
        WindowRegistry::Lifetime::Run);
}
