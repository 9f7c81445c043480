#pragma once

#include "platform/db/rowversion.h"

// The versioned records of the program, each named as a refusal names it. A window keeps the
// version it loaded (rowversion::read) and the command that writes claims it (rowversion::claim).
namespace recordversions
{

rowversion::Record purchaseOrder(qint64 recordNumber, const QString &poNumber = {});
rowversion::Record receivingReport(qint64 recordNumber, const QString &rrNumber = {});
rowversion::Record transfer(qint64 recordNumber, const QString &transNum = {});
rowversion::Record requisition(qint64 recordNumber, const QString &rivNumber = {});
rowversion::Record procurementPlan(qint64 recordNumber);
rowversion::Record paymentRequest(const QString &recordNumber);
rowversion::Record item(const QString &itemId);
rowversion::Record itemAtLocation(const QString &locationId, const QString &itemId);
rowversion::Record supplier(const QString &supplierId);
rowversion::Record location(const QString &locationId);
// A cost price range of a price-table kind (2 central supply, else pharmacy) and its rates.
rowversion::Record priceRange(int kind, qint64 priceId);
// Lines alone: rowversion::readLines and claimLines.
rowversion::Record requestOrder(const QString &documentNumber);
// A component item of a kit.
rowversion::Record kitComponent(const QString &kitId, const QString &itemId);
// A mother item's child items at a location, a set replaced whole at each save: rowversion::readSet
// and claimSet.
rowversion::Record childItems(const QString &locationId, const QString &motherItemId);
// An item's room-class prices at a location (regular or HMO), a set replaced whole at each save:
// rowversion::readSet and claimSet.
rowversion::Record roomClassPrices(bool hmo, const QString &locationId, const QString &itemId);
// A room class's mark-ups.
rowversion::Record roomClass(const QString &roomClassId);
// An item's discount for a card type.
rowversion::Record discountedItem(qint64 cardTypeId, const QString &itemId);

} // namespace recordversions
