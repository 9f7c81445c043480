#pragma once

#include <QString>

// The price-change verification of an item save, as pure figures: whether the user must confirm
// the new prices, and what the confirmation dialog shows. Old and new selling prices are computed
// by one rule, the old ones from the stored cost, packing and mark-ups, the new ones from the
// typed values, so an unchanged item shows equal old and new prices.

namespace ItemWindow
{

struct MarkupPair {
    // Whether the pair is kept at all (switch 103 for VA, 104 for HMO).
    bool enabled = false;
    // Its box is ticked: the typed mark-ups count, else both count as 0.
    bool ticked = false;
    double typedIn = 0, typedOut = 0;
    double oldIn = 0, oldOut = 0;
};

struct PriceChangeInput {
    // Typed on the page.
    double averageCost = 0, listCost = 0, markupIn = 0, markupOut = 0;
    qint64 packing = 1;
    // As the item was shown.
    double oldAverageCost = 0, oldListCost = 0, oldMarkupIn = 0, oldMarkupOut = 0, oldPacking = 1;
    MarkupPair va, hmo;
    // Switch 123: the price ceilings. The MRP box empty counts both as 0.
    bool ceilings = false;
    bool mrpTyped = false;
    double mrp = 0, mwp = 0, oldMrp = 0, oldMwp = 0;
    // Program settings.
    bool isListCost = false;
    // The hospital that prices from the average cost without VAT (QZKWJ).
    bool averageCostWithoutVat = false;
    double inRounding = 0.05, outRounding = 0.05;
    bool vatIn = false, vatOut = false;
    QString classificationType;
};

// One side (in-patient or out-patient) of a VA or HMO pair as the dialog shows it.
struct MarkupSide {
    double oldMarkup = 0, oldPrice = 0, newMarkup = 0, newPrice = 0;
    // +1 raised (light blue), -1 lowered (light red), 0 unchanged (no colour).
    int direction = 0;
};

struct PriceChange {
    // Something that moves the selling prices changed.
    bool confirm = false;
    // The cost pair shows average costs ("Old Avg Cost", "New Avg Cost").
    bool showsAverageCost = false;
    double oldCostShown = 0, newCostShown = 0;
    // The cost prices are based on (list or average cost), old and new.
    double oldCost = 0, newCost = 0;
    double oldPriceIn = 0, oldPriceOut = 0, newPriceIn = 0, newPriceOut = 0;
    MarkupSide vaIn, vaOut, hmoIn, hmoOut;
};

// Works the verification out. `computePrice` is the selling-price rule (cost, mark-up, rounding,
// VAT, classification type); the program passes ComputeSellingPrice.
using PriceRule = double (*)(double cost, int packing, double markup, double rounding, bool vat,
                             const QString &classificationType);
PriceChange verifyPriceChange(const PriceChangeInput &in, PriceRule computePrice);

// Under switch 123, after the dialog: "Selling Price is Greater than MRP" when an MRP above 0 is
// below a new price, else "Cost is Greater than MWP" when an MWP above 0 is below the cost; an
// empty text when neither (or both ceilings are 0).
QString ceilingRefusal(const PriceChangeInput &in, const PriceChange &change);

} // namespace ItemWindow
