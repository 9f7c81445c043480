/*
 * Builds the descriptions of versioned records: a table, the key columns with their values, and
 * the wording that names the record to a user. The builders run no query themselves. Those that
 * involve a location also attach a function which, given a connection, looks up the location's
 * name and words the record with it; the fixed wording beside it uses the bare code and needs no
 * connection.
 */
#include "core/recordversions.h"

namespace recordversions
{

namespace
{

// Reads the bytes as Latin-1, so the literals passed here must not hold UTF-8 characters beyond
// ASCII.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Prefers the document number, then the key, then the kind alone. For "Purchase order" with key
// 12, number " 1007 " gives "Purchase order 1007", a blank number gives "Purchase order 12", and
// with no key either it is just "Purchase order".
QString named(const char *kind, const QString &number, const QVariant &key)
{
    const QString shown = number.trimmed().isEmpty() ? key.toString() : number.trimmed();
    return shown.isEmpty() ? s(kind) : s(kind) + QLatin1Char(' ') + shown;
}

// A location as the user knows it: by its name, or by its code when it has none.
QString locationShown(Connection &conn, const QString &locationId)
{
    const QString name = conn.scalar(s("SELECT Location FROM tbInvLocation WHERE LocationID = :id"),
                                     {{s("id"), locationId.trimmed()}})
                             .toString()
                             .trimmed();
    // location() recognises this fallback by its lower-case "location " prefix, so change both
    // together.
    return name.isEmpty() ? s("location ") + locationId.trimmed() : name;
}

// The record number alone is the key; the document number affects only the wording, so leaving it
// out still addresses the same row.
rowversion::Record byNumber(const char *table, qint64 recordNumber, const char *kind,
                            const QString &number)
{
    return {s(table), {{s("RecordNumber"), recordNumber}}, named(kind, number, recordNumber)};
}

} // namespace

rowversion::Record purchaseOrder(qint64 recordNumber, const QString &poNumber)
{
    return byNumber("tbInvPOHeader", recordNumber, "Purchase order", poNumber);
}

rowversion::Record receivingReport(qint64 recordNumber, const QString &rrNumber)
{
    return byNumber("tbInvRRHeader", recordNumber, "Receiving report", rrNumber);
}

rowversion::Record transfer(qint64 recordNumber, const QString &transNum)
{
    return byNumber("tbInvWithdrawHeader", recordNumber, "Transfer", transNum);
}

rowversion::Record requisition(qint64 recordNumber, const QString &rivNumber)
{
    return byNumber("tbInvRIVHeader", recordNumber, "Requisition", rivNumber);
}

// No document number is taken, so the record number is shown, as in "Procurement plan 7".
rowversion::Record procurementPlan(qint64 recordNumber)
{
    return byNumber("tbInvAPPHeader", recordNumber, "Procurement plan", {});
}

// Here the record number is text and serves as both key and shown number; the wording trims it,
// the key keeps it as given.
rowversion::Record paymentRequest(const QString &recordNumber)
{
    return {s("tbInvReqPaymentHeader"),
            {{s("RecordNumber"), recordNumber}},
            named("Payment request", recordNumber, {})};
}

rowversion::Record item(const QString &itemId)
{
    return {s("tbInvMaster"), {{s("ItemID"), itemId}}, named("Item", itemId, {})};
}

rowversion::Record itemAtLocation(const QString &locationId, const QString &itemId)
{
    return {s("tbInvent"),
            {{s("LocationID"), locationId}, {s("ItemID"), itemId}},
            s("Item %1 at location %2").arg(itemId.trimmed(), locationId.trimmed()),
            [locationId, itemId](Connection &conn) {
                // The codes are captured by value because this may run after the builder has
                // returned, when its reference parameters may be gone.
                return s("Item %1 at %2").arg(itemId.trimmed(), locationShown(conn, locationId));
            }};
}

rowversion::Record supplier(const QString &supplierId)
{
    return {s("tbInvSupplier"), {{s("SupplierID"), supplierId}}, named("Supplier", supplierId, {})};
}

rowversion::Record location(const QString &locationId)
{
    return {s("tbInvLocation"),
            {{s("LocationID"), locationId}},
            named("Location", locationId, {}),
            [locationId](Connection &conn) {
                const QString shown = locationShown(conn, locationId);
                // An empty text means that no name was found. A location named "Main Ward" gives
                // "Location Main Ward"; code L1 without a name comes back as "location L1" and
                // yields the empty text.
                return shown.startsWith(s("location ")) ? QString() : s("Location ") + shown;
            }};
}

// PriceID is looked up in one table only, so the kind must be the one the range was loaded with.
// Any kind but 2, 0 included, selects tbinvPriceRangePH.
rowversion::Record priceRange(int kind, qint64 priceId)
{
    return {kind == 2 ? s("tbinvPriceRange") : s("tbinvPriceRangePH"),
            {{s("PriceID"), priceId}},
            s("Price range %1").arg(priceId)};
}

rowversion::Record requestOrder(const QString &documentNumber)
{
    return {s("tbInvRequestOrder"),
            {{s("DocumentNumber"), documentNumber}},
            named("Request order", documentNumber, {})};
}

// Both codes are trimmed in the key as well as in the wording, so padded input builds the same
// record.
rowversion::Record kitComponent(const QString &kitId, const QString &itemId)
{
    return {s("tbInvKitItems"),
            {{s("KitID"), kitId.trimmed()}, {s("ItemID"), itemId.trimmed()}},
            s("Item %1 of kit %2").arg(itemId.trimmed(), kitId.trimmed())};
}

// The key holds no child item, so the record stands for all the rows of the mother item at that
// location.
rowversion::Record childItems(const QString &locationId, const QString &motherItemId)
{
    return {s("tbInvChildItems"),
            {{s("LocationID"), locationId}, {s("MotherItemID"), motherItemId}},
            s("Child item list of item %1 at location %2")
                .arg(motherItemId.trimmed(), locationId.trimmed()),
            [locationId, motherItemId](Connection &conn) {
                return s("Child item list of item %1 at %2")
                    .arg(motherItemId.trimmed(), locationShown(conn, locationId));
            }};
}

rowversion::Record roomClassPrices(bool hmo, const QString &locationId, const QString &itemId)
{
    // Worked out once and captured below, so both wordings name the same list, for example "HMO
    // room-class price list of item A1 at location L2". The flag also picks the table, which keeps
    // regular and HMO prices as separate records.
    const QString list = hmo ? s("HMO room-class price list") : s("Room-class price list");
    return {hmo ? s("tbInvSocialize_HMO") : s("tbInvSocialize"),
            {{s("LocationID"), locationId.trimmed()}, {s("ItemID"), itemId.trimmed()}},
            s("%1 of item %2 at location %3").arg(list, itemId.trimmed(), locationId.trimmed()),
            [list, locationId, itemId](Connection &conn) {
                return s("%1 of item %2 at %3")
                    .arg(list, itemId.trimmed(), locationShown(conn, locationId));
            }};
}

rowversion::Record roomClass(const QString &roomClassId)
{
    return {s("BUILD_FILE.TbCoRoomClass"),
            {{s("RoomClassID"), roomClassId.trimmed()}},
            named("Room class", roomClassId, {})};
}

// The item alone is not enough as a key, since the discount belongs to an item and card type
// together: "Discounted item A1 of card type 3".
rowversion::Record discountedItem(qint64 cardTypeId, const QString &itemId)
{
    return {s("tbPharmaDiscountedItems"),
            {{s("CardTypeID"), cardTypeId}, {s("ItemID"), itemId.trimmed()}},
            s("Discounted item %1 of card type %2").arg(itemId.trimmed()).arg(cardTypeId)};
}

} // namespace recordversions
