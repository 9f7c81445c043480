/*
 * Ties the names of the payables windows to functions that build them. Registering creates no
 * window: a constructor runs when its function is called, so this can be done before the windows'
 * own needs are met.
 */
#include "payables/registration.h"

#include "payables/frmprintinvoice.h"
#include "payables/frmprintrr.h"
#include "payables/frmreqpaymentdetails.h"
#include "payables/frmreqpaymentheader.h"
#include "payables/frmreqpaymentinvoice.h"
#include "payables/frmreqpaymentsupplier.h"
#include "payables/frmrrentry.h"
#include "platform/forms/windowregistry.h"

void registerPayablesWindows()
{
    // The name is plain text that the compiler does not check against the class, so renaming a
    // window means changing both here.
    WindowRegistry::add(QStringLiteral("frmReqPaymentHeader"),
                        [] { return new frmReqPaymentHeader; });
    WindowRegistry::add(QStringLiteral("frmReqPaymentDetails"),
                        [] { return new frmReqPaymentDetails; });
    WindowRegistry::add(QStringLiteral("frmReqPaymentSupplier"),
                        [] { return new frmReqPaymentSupplier; });
    WindowRegistry::add(QStringLiteral("frmReqPaymentInvoice"),
                        [] { return new frmReqPaymentInvoice; });
    WindowRegistry::add(QStringLiteral("frmPrintInvoice"), [] { return new frmPrintInvoice; });
    WindowRegistry::add(QStringLiteral("frmPrintRR"), [] { return new frmPrintRR; });
    WindowRegistry::add(QStringLiteral("frmRREntry"), [] { return new frmRREntry; });
}
