#pragma once

#include "platform/db/connection.h"

#include <QString>

#include <optional>

// The statements of the code and item lookups. Every text the user typed is bound, so any
// text can be searched: an apostrophe, "%" or "_" finds itself.

// Whether a search text reads as a number (blanks around it allowed): the lookups then take it
// as a code.
bool readsAsNumber(const QString &text);

// The caption of a code lookup type (1 to 9); empty for any other number.
QString codeLookupCaption(int type);

// The rows of a code lookup type for the search text, whose last column but the status is
// "Code": a numeric text finds the row of that code (types 1 to 5 and 9), any other text the
// active rows whose name holds it anywhere (an empty text lists them all); the reason types
// (6, 8) list each distinct non-empty reason once, the lot numbers (7) come with their item
// names. Inactive rows are left out. An unknown type answers no row. Throws DbError.
Recordset codeLookupRows(Connection &conn, int type, const QString &searchText);

// Where a page of an item search ended: the sort keys of its last row, the row's "Product
// Name", "Brand Name", "Description" and "Code" as read (NULL as empty).
struct ItemSearchKey {
    QString name;
    QString brand;
    QString desc;
    QString code;
};

// What the item lookup searches.
struct ItemSearch {
    // A number finds the item of that code; other text the items whose name (or, with a brand
    // column, whose generic drug's name) holds it anywhere; an empty text lists every item.
    QString text;
    // Not blank: only the items kept at this location (tbInvent), with their on-hand quantity.
    QString locationId;
    // Not blank: only this supplier's items.
    QString supplierId;
    // Only kits (item class "PACKAGE").
    bool isKit = false;
    // The item master has a BrandName column: the brand is listed and ordered by, and the
    // generic drug's name is searched too.
    bool brand = true;
    // Location mode also shows the on-hand quantity as "On Hand" (government hospitals that
    // keep switch 237 off).
    bool onHandAgain = false;
    // Set: the rows after this one in the list's order (the next page).
    std::optional<ItemSearchKey> after;
};

// A page of the item lookup and the item supplier window: the first rows show at once, the
// next ones are read as the user scrolls to the end.
constexpr int kItemLookupRows = 500;

struct LookupStatement {
    QString sql;
    Params params;
};

// The statement of an item search: columns "Code", "Product Name", ["Brand Name"], "Generic",
// "KitCode", ["Onhand", ["On Hand"]], "Description", "Supplier", "Status", "Packing",
// "ListCost", "ItemClassificationName"; active items only (and, at a location, active there);
// by where the text stands in the name (items found only through their generic drug's name
// first), then in the brand, then by name, brand, description (a missing one as empty text) and
// code; a page of at most kItemLookupRows rows, after `search.after` when set.
LookupStatement itemSearchStatement(const Connection &conn, const ItemSearch &search);
// Runs it. Throws DbError.
Recordset searchItems(Connection &conn, const ItemSearch &search);
// The sort keys of row `row` of a page searchItems answered: what the next page follows.
ItemSearchKey itemSearchKeyOf(const Recordset &page, int row);

// What the item supplier window lists.
struct ItemSupplierSearch {
    // A number finds the item of that code, other text the items whose name holds it anywhere;
    // an empty text lists every item.
    QString text;
    // The inactive items only; else the active ones.
    bool inactive = false;
    // By name and description (a missing one as empty text), then code; else by code.
    bool byName = false;
    // Set: the rows after this one in the list's order (the next page); its brand is unused.
    std::optional<ItemSearchKey> after;
};

// The item supplier window's list: "Code", "Acct. Code", "Product Name", "Description",
// "Supplier", "In-Patient Markup", "Out-Patient Markup", "Status", "Packing", "ListCost",
// "ItemClassificationName"; a page of at most kItemLookupRows rows, after `search.after` when
// set (itemSearchKeyOf gives the key of a page's last row).
LookupStatement itemSupplierStatement(const Connection &conn, const ItemSupplierSearch &search);
// Runs it. Throws DbError.
Recordset itemSupplierList(Connection &conn, const ItemSupplierSearch &search);
// The names of the active item classes, for the class list.
Recordset activeClassNames(Connection &conn);
// Gives the item of `itemCode` the supplier `supplierCode` (blanks around both ignored), and
// nothing else. With the version the window loaded the item at, an item that another
// workstation changed since throws StaleRecordError and nothing is written. Returns the rows
// changed: 0 when no item has that code.
qint64 setItemSupplier(Connection &conn, const QString &itemCode, const QString &supplierCode,
                       std::optional<qint64> loadedVersion = std::nullopt);
