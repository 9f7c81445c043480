/*
 * Drives the lookup window by name through the window registry, so this code needs no knowledge of
 * its class. Values go in as properties, and the choice comes back through the shared
 * handOver().LookupResult.
 */
#include "masterdata/codes/codelookup.h"

#include "core/handover.h"
#include "platform/base/apperror.h"
#include "platform/forms/windowregistry.h"

QVariant pickCode(LookupType type, const QString &searchText)
{
    const QString name = QStringLiteral("frmLookup");
    QWidget *dialog = WindowRegistry::has(name) ? WindowRegistry::instance(name) : nullptr;
    if (!dialog)
        throw AppError(AppError::ErrorBase, QStringLiteral("pickCode"),
                       QStringLiteral("The code lookup window is not available."));
    WindowRegistry::setProperty(dialog, "SearchString", searchText);
    WindowRegistry::setProperty(dialog, "LookupType", int(type));
    // Both properties must be set before this call, because the search it runs depends on them.
    WindowRegistry::invoke(dialog, "Form_Load");
    if (WindowRegistry::property(dialog, "blnExactMatch").toBool()) {
        // After an exact match SearchString holds the matched code, no longer the typed text.
        handOver().LookupResult = WindowRegistry::property(dialog, "SearchString");
        dialog->close();
    } else {
        WindowRegistry::execModal(dialog);
    }
    const QVariant picked = handOver().LookupResult;
    if (picked.isNull() || picked.toString().trimmed().isEmpty())
        return {};
    return picked;
}
