/*
 * Runs the item lookup window like a function call: it fills the window's properties, loads it,
 * and reads the chosen code back from the shared hand-over object.
 */
#include "masterdata/items/itemlookup.h"

#include "core/handover.h"
#include "platform/base/apperror.h"
#include "platform/db/connection.h"
#include "platform/forms/windowregistry.h"

QString pickItem(Connection &conn, const ItemPick &pick)
{
    const QString name = QStringLiteral("frmItemLookup");
    QWidget *dialog = WindowRegistry::has(name) ? WindowRegistry::instance(name) : nullptr;
    if (!dialog)
        throw AppError(AppError::ErrorBase, QStringLiteral("pickItem"),
                       QStringLiteral("The item lookup window is not available."));
    // The filters have to be in place before Form_Load, because the search runs there.
    WindowRegistry::setPropertyIfDeclared(dialog, "ActiveConnection", QVariant::fromValue(&conn));
    WindowRegistry::setProperty(dialog, "LocationName", pick.locationName);
    WindowRegistry::setProperty(dialog, "LocationID", pick.locationID);
    WindowRegistry::setPropertyIfDeclared(dialog, "isKit", pick.isKit);
    WindowRegistry::setPropertyIfDeclared(dialog, "SupplierID", pick.supplierID);
    WindowRegistry::setProperty(dialog, "SearchString", pick.searchText);
    WindowRegistry::invoke(dialog, "Form_Load");
    if (WindowRegistry::property(dialog, "blnExactMatch").toBool()) {
        // The single match goes into LookupResult as well, so both branches end with the code in
        // the same place for the read below.
        handOver().LookupResult = WindowRegistry::property(dialog, "SearchString");
        dialog->close();
    } else {
        WindowRegistry::execModal(dialog);
    }
    const QVariant picked = handOver().LookupResult;
    if (picked.isNull())
        return {};
    return picked.toString().trimmed();
}
