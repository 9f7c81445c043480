#pragma once

#include <optional>

#include <QHash>
#include <QString>

class Connection;

namespace ItemLocation
{

// The figures of the entry that a save writes from a box.
enum class Figure {
    MarkupIn,
    MarkupOut,
    PriceIn,
    PriceOut,
    AverageCost,
    MinStock,
    MaxStock,
    AveConsumption,
    VAIn,
    VAOut,
    VAInPrice,
    VAOutPrice,
    HMOIn,
    HMOOut,
    HMOInPrice,
    HMOOutPrice,
};

// A figure as the entry loaded it: the text its box showed and the value stored behind it.
struct LoadedFigure {
    QString shown;
    double stored = 0;
};

// What the location entry shows when SAVE is clicked: the boxes' texts as typed, the ticks,
// and the two selling prices as loaded (0 for a new entry).
struct LocationEntry {
    QString itemCode;
    QString locationId;
    QString locationName;
    QString markupIn, markupOut;
    QString priceIn, priceOut;
    QString averageCost, listCost, packing;
    QString minStock, maxStock, aveConsumption;
    bool floorOn = false, ceilingOn = false;
    QString floor, ceiling;
    bool adsOn = false;
    QString adsStock;
    bool active = true;
    QString glCode;
    QString transCode;
    bool convenience = false;
    bool addVat = false;
    // Client GHWZ: the location's own list cost.
    QString companyListCost;
    // Switch 103: the VA mark-ups and prices to store (under switch 123 the boxes show MRP and
    // MWP instead, and the window passes the VA values the row holds).
    QString vaIn, vaOut, vaInPrice, vaOutPrice;
    // Switch 104.
    QString hmoIn, hmoOut, hmoInPrice, hmoOutPrice;
    // Cabinet entry: the cabinet box's text (its code in the last ten characters) and the line.
    QString cabinet, cabinetLine;
    QString ppmp;
    // Client KPE.
    QString damaged, reserved, expired, remarks;
    // Client PLXRZW.
    QString motherCode;
    double originalPriceIn = 0, originalPriceOut = 0;
    // The figures as loaded: a box still showing its loaded text saves the stored figure to the
    // last digit, not the rounding of the text it shows.
    QHash<Figure, LoadedFigure> loaded;
    // The row's version as the window loaded it (-1: there was no row). A save over a row that
    // another workstation added or changed since is refused (StaleRecordError); without it the
    // row is only locked.
    std::optional<qint64> loadedVersion;
};

// The box a refused save puts the focus in; None leaves it where it is.
enum class EntryField {
    None,
    MotherCode,
    MarkupIn,
    MarkupOut,
    PriceIn,
    PriceOut,
    MinStock,
    MaxStock,
    AveConsumption,
    Floor,
    Ceiling,
    AdsStock,
    Ppmp,
    CompanyListCost,
    VAIn,
    VAOut,
    HMOIn,
    HMOOut,
    Reserved,
    Damaged,
    Expired,
};

struct SaveOutcome {
    enum Result { Refused, Added, Updated } result = Refused;
    // The row's version the save left (for the entry's next save); -1 when refused.
    qint64 savedVersion = -1;
    EntryField focus = EntryField::None;
    // The two loaded prices go back into their boxes (a lower price was refused).
    bool restorePrices = false;
    // The mother item boxes are emptied.
    bool clearMother = false;
};

// Saves the item's row at the location: checks the item master, the mother item, the MRP and
// MWP limits (switch 123: each price against the limit that is set), floor below ceiling, no
// lower price (switch 82), that an item being made inactive has no stock left (switch 99), that
// every box written holds a number, and (client KPE) that the reserved, damaged and expired
// quantities together stay within what the location holds, read under the row's lock; each
// refusal is told the user and nothing is written.
// A figure whose box still shows its loaded text (`loaded`), and the master's fixed prices, are
// written as they were stored; the others rounded to the statement's decimals. The average
// cost is written only into a new row: an existing row's is the postings' alone.
// Then, in one transaction: the row (insert or update), the VA and HMO values of every row of
// the item (switches 103, 104; not for client GHWZ), the client's own columns, the price-update
// mark, the mother item, the price-change record and the activity log line. Says "Item
// successfully added to location." or "Item updated successfully." once it is committed. A
// database error rolls everything back and reaches the caller.
SaveOutcome saveLocationEntry(Connection &conn, const LocationEntry &entry);

} // namespace ItemLocation
