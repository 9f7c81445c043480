#include "reorder/registration.h"

#include "platform/forms/windowregistry.h"
#include "reorder/frmfororderinfo.h"
#include "reorder/frmglcode.h"
#include "reorder/frmgraph.h"

void registerReorderWindows()
{
    // Kept for the run: the requisition reads the ticked lines after the window closes.
    WindowRegistry::add(
        QStringLiteral("frmGLCode"), [] { return new frmGLCode(true); },
        WindowRegistry::Lifetime::Run);
    WindowRegistry::add(
        QStringLiteral("frmGLCode_Ver2"), [] { return new frmGLCode(false); },
        WindowRegistry::Lifetime::Run);
    WindowRegistry::add(QStringLiteral("frmForOrderInfo"), [] { return new frmForOrderInfo; });
    // No menu opens it; an opener hands it the connection and shows it.
    WindowRegistry::add(QStringLiteral("frmGraph"), [] { return new frmGraph; });
}
