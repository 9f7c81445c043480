#pragma once

#include "platform/db/recordset.h"

#include <QString>
#include <QVariant>

#include <optional>

class Connection;

// The stored procedures of the item master. C++ callers call these functions; each one is also
// registered under its procedure name for the callers that only have a name. Every function
// runs on the given connection and throws DbError when the database fails.

void registerItemsProcedures();

// The item master list's filters.
struct ItemListFilter {
    // 0 active (a NULL status counts as active), 1 inactive; none for both.
    std::optional<int> status;
    // Sorted by description (true) or by code.
    bool byDescription = true;
    // What the user typed: an item code, or the beginning of a product, brand or generic name.
    QString searchText;
    // Only G-Map items when true; none or false for all.
    std::optional<bool> gmapOnly;
    // Only Merovan items when true.
    bool merovanOnly = false;
    // At most this many rows; 0 for all.
    int maxRows = 0;
};

// sp_Inv_ItemMaster_Ver2 and sp_Inv_ItemMaster_withMerovan: the item master list. The first
// column "Code" is the item code; then "BrandName", "Generic Name", "Product Name",
// "Description", "Supplier", "In-Patient Markup", "Out-Patient Markup", "Packing", "ListCost",
// "ItemClassificationName" and "ExpiryDate".
Recordset itemMasterList(Connection &conn, const ItemListFilter &filter);

// The statement itemMasterList runs, with its parameters.
struct ItemListQuery {
    QString sql;
    QVariantMap params;
};
ItemListQuery itemMasterListQuery(const Connection &conn, const ItemListFilter &filter);
