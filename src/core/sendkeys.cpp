/*
 * Passes keystrokes to the session's shell object, testing the pointer first so that its absence
 * becomes a reportable error.
 */
#include "core/sendkeys.h"

#include "core/session.h"
#include "platform/base/apperror.h"

void ShellSendKeys(const QString &keys)
{
    if (!session().ShellObject)
        throw AppError(91, QStringLiteral("prjStockroom"),
                       QStringLiteral("Object variable or With block variable not set"));
    session().ShellObject->SendKeys(keys);
}
