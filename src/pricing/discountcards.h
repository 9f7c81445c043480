#pragma once

#include "platform/db/recordset.h"

#include <QString>

#include <optional>

class Connection;

// The items discounted for each discount card type (tbPharmaDiscountedItems). The card type is
// the code a card type list carries; a code that is no number matches no card type. Every
// function throws DbError when the database fails.

// sp_Inv_LoadDiscountedItems: the card type's items by name, active ones only unless
// `withInactive`: Code, "Product Name", "Time Period", "1st Period Discount",
// "2nd Period Discount", Status ("Active" or "Inactive"), Quantity.
Recordset loadDiscountedItems(Connection &conn, const QString &cardType, bool withInactive);

// sp_Inv_SearchDiscountedItem: the item's record for the card type, no row when it has none:
// TimePeriod, FDiscount, SDiscount, ItemStatus, Quantity, FixedPrice, and from the item master
// ItemName, ItemDesc, Supplier, ListCost, AverageCost, UnitOfMeasure, Packing,
// ItemClassificationName, Manufacturer, and the record's version, RowVersion.
Recordset searchDiscountedItem(Connection &conn, const QString &itemId, const QString &cardType);

struct DiscountedItem {
    QString cardType, itemId;
    double timePeriod = 0, firstDiscount = 0, secondDiscount = 0;
    int status = 0;
    double quantity = 0, fixedPrice = 0;
};

// sp_Inv_SaveDiscountedItems: adds the item's record for the card type, or replaces it. With the
// version the window loaded (-1: the card type had no record of the item then), a record that
// another workstation added, changed or removed since throws StaleRecordError: nothing is
// written. Returns the version saved.
qint64 saveDiscountedItem(Connection &conn, const DiscountedItem &item,
                          std::optional<qint64> loadedVersion = std::nullopt);
