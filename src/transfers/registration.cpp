/*
 * Pairs the names of the stock transfer windows with factories in the window registry, so that a
 * window can be made from its name.
 */
#include "transfers/registration.h"

#include "platform/forms/windowregistry.h"
#include "transfers/frmissuancelist.h"
#include "transfers/frmprintmris.h"
#include "transfers/frmprocessrequest.h"
#include "transfers/frmreversetransaction.h"
#include "transfers/frmtransferinout.h"
#include "transfers/frmwithdrawalcorrection.h"
#include "transfers/frmwithdrawheader.h"

// No window is built here: a lambda runs only when called, and each call returns a new object by
// raw pointer, with no copy kept here.
void registerTransfersWindows()
{
    // The key is plain text that the compiler doesn't check against the class, so renaming a class
    // leaves its key as it was.
    WindowRegistry::add(QStringLiteral("frmReverseTransaction"),
                        [] { return new frmReverseTransaction; });
    WindowRegistry::add(QStringLiteral("frmWithdrawalCorrection"),
                        [] { return new frmWithdrawalCorrection; });
    WindowRegistry::add(QStringLiteral("frmPrintMRIS"), [] { return new frmPrintMRIS; });
    WindowRegistry::add(QStringLiteral("frmWithdrawHeader"), [] { return new frmWithdrawHeader; });
    WindowRegistry::add(QStringLiteral("frmTransferInOut"), [] { return new frmTransferInOut; });
    WindowRegistry::add(QStringLiteral("frmProcessRequest"), [] { return new frmProcessRequest; });
    WindowRegistry::add(QStringLiteral("frmIssuanceList"), [] { return new frmIssuanceList; });
}
