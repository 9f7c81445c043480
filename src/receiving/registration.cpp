#include "receiving/registration.h"

#include "platform/forms/windowregistry.h"
#include "receiving/frminvoicelist.h"
#include "receiving/frmpurchaserecording.h"
#include "receiving/frmrradjust.h"
#include "receiving/frmrrheader.h"

void registerReceivingWindows()
{
    // One list for receipts and a second one for returns.
    WindowRegistry::add(QStringLiteral("frmRRHeader"), [] { return new frmRRHeader; });
    WindowRegistry::add(QStringLiteral("frmRRAdjust"), [] { return new frmRRAdjust; });
    WindowRegistry::add(QStringLiteral("frmRRList"), [] { return new frmRRList; });
    WindowRegistry::add(QStringLiteral("frmPurchaseRecording"),
                        [] { return new frmPurchaseRecording; });
    // One picker for the run; it starts afresh at every opening by itself.
    WindowRegistry::add(
        QStringLiteral("frmInvoiceList"), [] { return new frmInvoiceList; },
        WindowRegistry::Lifetime::Run);
}
