#include "transfers/registration.h"

#include "platform/forms/windowregistry.h"
#include "transfers/frmprintmris.h"
#include "transfers/frmreversetransaction.h"
#include "transfers/frmwithdrawalcorrection.h"
#include "transfers/frmwithdrawheader.h"

void registerTransfersWindows()
{
    WindowRegistry::add(QStringLiteral("frmReverseTransaction"),
                        [] { return new frmReverseTransaction; });
    WindowRegistry::add(QStringLiteral("frmWithdrawalCorrection"),
                        [] { return new frmWithdrawalCorrection; });
    WindowRegistry::add(QStringLiteral("frmPrintMRIS"), [] { return new frmPrintMRIS; });
    WindowRegistry::add(QStringLiteral("frmWithdrawHeader"), [] { return new frmWithdrawHeader; });
}
