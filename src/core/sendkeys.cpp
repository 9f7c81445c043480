#include "core/sendkeys.h"

#include "core/modzevororoz.h"
#include "platform/base/apperror.h"

void ShellSendKeys(const QString &keys)
{
    if (!ShellObject)
        throw AppError(91, QStringLiteral("prjStockroom"),
                       QStringLiteral("Object variable or With block variable not set"));
    ShellObject->SendKeys(keys);
}
