#pragma once

#include "platform/db/recordset.h"

#include <QString>
#include <optional>

class Connection;

// What the item master window reads and writes besides the item record: its code lists, the
// checks of a save and the statements that follow the record's own. Each runs on the connection
// given and throws DbError when the database fails.

// The code lists, the inactive rows left out; names only (the antimicrobial list also gives
// AntimicrobialClassID). `onesMarkActive`: categories are active when marked "1", not "A".
Recordset classificationList(Connection &conn);
Recordset categoryList(Connection &conn, bool onesMarkActive);
Recordset subClassList(Connection &conn);
Recordset routeList(Connection &conn);
Recordset antibioticClassList(Connection &conn);
Recordset antimicrobialClassList(Connection &conn);
// Kits that no item has yet.
Recordset kitTypeList(Connection &conn);
Recordset prescriptionList(Connection &conn);

// The classification type of the class of that name; empty when there is none.
QString classificationTypeOf(Connection &conn, const QString &className);

// The codes of the names a page shows; an empty text for a name no row has.
struct ItemCodeNames {
    QString className, category, subClass, antibioticClass, kit, prescription;
};
struct ItemCodes {
    QString ItemClassificationID, ClassificationType, CategoryID, SubClassID, AntibioticClassID,
        KitID, PrescriptionID;
};
ItemCodes itemCodesByName(Connection &conn, const ItemCodeNames &names);

// Whether an item other than `itemCode` holds the barcode, or has it as its code while holding
// a barcode of its own.
bool barcodeUsedElsewhere(Connection &conn, const QString &barcode, const QString &itemCode);
// Whether an item other than `itemCode` has the same name, description, brand and supplier.
bool sameItemExists(Connection &conn, const QString &itemCode, const QString &name,
                    const QString &description, const QString &brand, const QString &supplier);

// The first row's HMO mark-up; nothing when the table is empty (the Merovan mark-up is the
// core's merovanMarkup).
std::optional<double> hmoMarkup(Connection &conn);

// The item's include-in-master-report flag and MDRP price; nothing when there is no item.
struct MasterReportFlags {
    bool IncludeInMasterRpt = false;
    QString MDRPDrugPrice;
};
std::optional<MasterReportFlags> masterReportFlags(Connection &conn, const QString &itemCode);
// The item's name; nothing when there is no item.
std::optional<QString> itemNameOf(Connection &conn, const QString &itemCode);

// The locations where the item is active (an empty status counts as active) with stock on
// hand: LocationID, Location, OnHand.
// `locationPattern` is matched with LIKE ("%" for every location).
Recordset locationsWithStock(Connection &conn, const QString &itemCode,
                             const QString &locationPattern);
