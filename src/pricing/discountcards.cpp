/*
 * Reads and writes discount records, each identified by card type and item. The two readers run a
 * single SELECT each; saveDiscountedItem checks the version, writes the record and reads its new
 * version inside one transaction. The RowVersion from searchDiscountedItem is the one to hand back
 * to the save, so that a change made in between is noticed.
 */
#include "pricing/discountcards.h"

#include "core/recordversions.h"
#include "platform/db/connection.h"

namespace
{

// Card type codes are whole numbers; anything else finds nothing.
QVariant cardTypeId(const QString &cardType)
{
    // toLongLong takes the whole trimmed text or fails: " 7 " gives 7, while "7A", "7.5", empty
    // text and a number too large give -1.
    bool ok = false;
    const qint64 id = cardType.trimmed().toLongLong(&ok);
    return ok ? QVariant(id) : QVariant(qint64(-1));
}

} // namespace

Recordset loadDiscountedItems(Connection &conn, const QString &cardType, bool withInactive)
{
    return conn.query(
        QStringLiteral("SELECT D.ItemID AS Code, COALESCE(M.ItemName, '') AS \"Product Name\", "
                       "D.TimePeriod AS \"Time Period\", D.FDiscount AS \"1st Period "
                       "Discount\", D.SDiscount AS \"2nd Period Discount\", CASE WHEN "
                       "D.ItemStatus = 0 THEN 'Active' ELSE 'Inactive' END AS Status, D.Quantity "
                       "FROM tbPharmaDiscountedItems D LEFT JOIN tbInvMaster M ON M.ItemID = "
                       "D.ItemID WHERE D.CardTypeID = :card AND (D.ItemStatus = 0 OR :all = 1) "
                       "ORDER BY M.ItemName, D.ItemID"),
        {{QStringLiteral("card"), cardTypeId(cardType)},
         {QStringLiteral("all"), withInactive ? 1 : 0}});
}

Recordset searchDiscountedItem(Connection &conn, const QString &itemId, const QString &cardType)
{
    // There is no status condition here, so an inactive record is found as well and can be edited.
    // tbInvSupplier is joined twice, as S for the supplier and as F for the manufacturer.
    return conn.query(
        QStringLiteral(
            "SELECT D.TimePeriod, D.FDiscount, D.SDiscount, D.ItemStatus, D.Quantity, "
            "D.FixedPrice, D.RowVersion, M.ItemName, M.ItemDesc, S.SupplierName AS Supplier, "
            "M.ListCost, M.AverageCost, "
            "U.UnitOfMeasure, M.Packing, C.ItemClassificationName, F.SupplierName AS "
            "Manufacturer FROM tbPharmaDiscountedItems D LEFT JOIN tbInvMaster M ON M.ItemID = "
            "D.ItemID LEFT JOIN tbInvSupplier S ON S.SupplierID = M.SupplierID LEFT JOIN "
            "tbInvSupplier F ON F.SupplierID = M.ManufacturerID LEFT JOIN tbInvUnitOfMeasure U "
            "ON U.UnitOfMeasureID = M.UnitOfMeasureID LEFT JOIN tbInvClassification C ON "
            "C.ItemClassificationID = M.ItemClassificationID WHERE D.ItemID = :item AND "
            "D.CardTypeID = :card"),
        {{QStringLiteral("item"), itemId.trimmed()},
         {QStringLiteral("card"), cardTypeId(cardType)}});
}

qint64 saveDiscountedItem(Connection &conn, const DiscountedItem &item,
                          std::optional<qint64> loadedVersion)
{
    const Params p{{QStringLiteral("card"), cardTypeId(item.cardType)},
                   {QStringLiteral("item"), item.itemId.trimmed()},
                   {QStringLiteral("months"), item.timePeriod},
                   {QStringLiteral("first"), item.firstDiscount},
                   {QStringLiteral("second"), item.secondDiscount},
                   {QStringLiteral("status"), item.status},
                   {QStringLiteral("quantity"), item.quantity},
                   {QStringLiteral("price"), item.fixedPrice}};
    // Opened before the version check, so that check and write belong to one transaction; an
    // exception on the way leaves before the commit.
    Transaction tx(conn);
    const rowversion::Record record =
        recordversions::discountedItem(cardTypeId(item.cardType).toLongLong(), item.itemId);
    if (loadedVersion && *loadedVersion < 0) {
        // Loaded as a new record: one added meanwhile is another workstation's.
        if (rowversion::read(conn, record) >= 0)
            throw StaleRecordError(record.name);
    } else {
        rowversion::lock(conn, record, loadedVersion);
    }
    // The update doubles as the test for existence: 0 rows touched means that the card type has no
    // record of the item, and the insert adds it from the same parameters.
    if (conn.execute(QStringLiteral("UPDATE tbPharmaDiscountedItems SET TimePeriod = :months, "
                                    "FDiscount = :first, SDiscount = :second, ItemStatus = "
                                    ":status, Quantity = :quantity, FixedPrice = :price WHERE "
                                    "CardTypeID = :card AND ItemID = :item"),
                     p) == 0)
        conn.execute(QStringLiteral("INSERT INTO tbPharmaDiscountedItems (CardTypeID, ItemID, "
                                    "TimePeriod, FDiscount, SDiscount, ItemStatus, Quantity, "
                                    "FixedPrice) VALUES (:card, :item, :months, :first, :second, "
                                    ":status, :quantity, :price)"),
                     p);
    // Read after the write and before the commit, so the caller gets the version this save
    // produced and can claim it in its next one.
    const qint64 saved = rowversion::read(conn, record);
    tx.commit();
    return saved;
}
