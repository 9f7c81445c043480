#pragma once

#include "masterdata/locations/clslocation.h"

#include <QString>

class Connection;

namespace Locations
{

// What the location window's edit page holds, and which of its boxes it showed. A box the
// window did not show leaves the stored value as it is.
struct LocationEntry {
    // Empty for a new location.
    QString code;
    QString description;
    bool active = true;
    bool warehouse = false;
    bool dispensingArea = false;
    bool allowedForPO = false;
    bool excludePriceUpdate = false;
    bool branch = false;
    bool requestLocation = false;
    QString rrPrefix;
    QString poPrefix;
    QString wdPrefix;
    QString prPrefix;
    double markUp = 0;
    QString divisionId;
    // "Allow Transfer of Supply": ZevororozType "C", else "P".
    bool transferOfSupply = false;
    QString locationTypeId;
    QString businessTypeId;

    bool showsDays = false;
    double ceilingDays = 0;
    double floorDays = 0;
    double leadTimeDays = 0;
    bool showsListCost = false;
    bool useListCost = false;
    bool showsPharmaceutical = false;
    bool pharmaceutical = false;
    bool showsVatable = false;
    bool vatable = false;
    bool showsPriceTable = false;
    bool pharmaPrice = false;
    bool showsPrPrefix = false;
    bool showsGovernment = false;
    QString respCode;
    QString respAcronym;
    QString sectionHeadId;
    QString sectionId;
};

// The message a save is refused with, or an empty text: "Location exists." for a new location
// whose name (letter case and blanks around it aside) a location already has, "Invalid
// description." for an empty name.
QString locationRefusal(Connection &conn, const LocationEntry &entry);

// Saves the location in one transaction: its row, the columns the record leaves alone, the
// creator's tbInvUserLocation row and the "Added Location in Location Table. Location Name :  "
// line for a new location, the "Edited Location in Location Table. Location Name :   " line
// for an existing one, and, with `recomputePrices`, the selling prices of its items from the
// list cost (`fromListCost`) or the average cost. A failure leaves nothing changed. Returns
// the code written.
QString saveLocation(Connection &conn, const LocationEntry &entry, bool recomputePrices,
                     bool fromListCost);

// Every item of the location gets SellingPriceIn and SellingPriceOut: the cost raised by the
// in- and out-patient mark-up percent, rounded up to a whole number.
void recomputeLocationPrices(Connection &conn, const QString &locationId, bool fromListCost);

} // namespace Locations
