#pragma once

#include <QString>
#include <QVariant>

// The code lookup dialog ("frmLookup", of the item master) as the record classes use it.
enum class LookupType {
    Supplier = 1,
    Terms = 2,
    UnitOfMeasure = 3,
    GroupType = 4,
    CardType = 5,
    LotNumber = 7,
    Generic = 9,
};

// Lets the user pick a code of the lookup type for the text typed: the dialog is loaded without
// showing (its Form_Load runs the search); when exactly one row matched (blnExactMatch) that
// code is taken at once and the user sees nothing, otherwise the dialog is shown modally.
// Answers the code picked (also kept in LookupResult), or nothing when none was. Raises
// AppError when the dialog is not available.
QVariant pickCode(LookupType type, const QString &searchText);
