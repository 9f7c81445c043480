#pragma once

#include <QString>

class Connection;

// What the item lookup dialog (frmItemLookup) is asked to search.
struct ItemPick {
    // What the user typed: a code, or the beginning of a name.
    QString searchText;
    // The location whose items are offered; both empty for the whole item master.
    QString locationName;
    QString locationID;
    // Only kits (items of the classification "PACKAGE").
    bool isKit = false;
    // When not blank, only that supplier's items.
    QString supplierID;
};

// Lets the user pick an item through the item lookup dialog: it is loaded without showing (its
// load runs the search); when exactly one item matched (blnExactMatch) that code is taken at
// once and the user sees nothing, otherwise the dialog is shown modally. Answers the code
// picked (also kept in LookupResult), or an empty text when none was. Raises AppError when
// the dialog is not available.
QString pickItem(Connection &conn, const ItemPick &pick);
