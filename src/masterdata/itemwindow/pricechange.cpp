/*
 * Compares an item's typed costs, mark-ups and ceilings with the stored ones and works out the old
 * and new selling prices. verifyPriceChange first settles which typed values count, then picks the
 * cost to price from, and runs both old and new figures through the same price rule.
 * ceilingRefusal comes after it and needs its result for the same input.
 */
#include "masterdata/itemwindow/pricechange.h"

#include <algorithm>
#include <cmath>

namespace ItemWindow
{

namespace
{

int packingArgument(double packing)
{
    // The rule takes a 16-bit whole number it does not use; keep any packing in range.
    const double p = std::nearbyint(packing);
    // The clamp must come before the cast, as converting a double that int cannot hold is
    // undefined. A packing of 40000 becomes 32767.
    return int(std::clamp(p, -32768.0, 32767.0));
}

MarkupSide side(double oldMarkup, double newMarkup, double oldCost, double newCost,
                double oldPacking, double newPacking, const PriceChangeInput &in, PriceRule price)
{
    MarkupSide s;
    s.oldMarkup = oldMarkup;
    s.oldPrice = price(oldCost, packingArgument(oldPacking), oldMarkup, in.inRounding, false,
                       in.classificationType);
    s.newMarkup = newMarkup;
    s.newPrice = price(newCost, packingArgument(newPacking), newMarkup, in.inRounding, false,
                       in.classificationType);
    // The direction follows the mark-up, not the price: 20 to 25 gives 1, while 20 to 20 gives 0
    // even if a new cost moves the price.
    s.direction = newMarkup > oldMarkup ? 1 : newMarkup < oldMarkup ? -1 : 0;
    return s;
}

} // namespace

PriceChange verifyPriceChange(const PriceChangeInput &in, PriceRule price)
{
    PriceChange out;
    const bool costChanged = in.listCost != in.oldListCost;
    const bool averageChanged = in.averageCost != in.oldAverageCost;
    const bool inChanged = in.markupIn != in.oldMarkupIn;
    const bool outChanged = in.markupOut != in.oldMarkupOut;

    // An unticked pair counts as 0, so unticking is itself a change: with oldIn 10 and the box
    // cleared, vaIn is 0, differs from 10 and sets vaChanged.
    const double vaIn = in.va.ticked ? in.va.typedIn : 0;
    const double vaOut = in.va.ticked ? in.va.typedOut : 0;
    const double hmoIn = in.hmo.ticked ? in.hmo.typedIn : 0;
    const double hmoOut = in.hmo.ticked ? in.hmo.typedOut : 0;
    const bool vaChanged = in.va.enabled && (vaIn != in.va.oldIn || vaOut != in.va.oldOut);
    const bool hmoChanged = in.hmo.enabled && (hmoIn != in.hmo.oldIn || hmoOut != in.hmo.oldOut);
    const double mrp = in.mrpTyped ? in.mrp : 0;
    const double mwp = in.mrpTyped ? in.mwp : 0;
    const bool ceilingChanged = in.ceilings && (mrp != in.oldMrp || mwp != in.oldMwp);

    out.confirm = (costChanged && in.isListCost) || inChanged || outChanged ||
                  (averageChanged && in.isListCost) || vaChanged || hmoChanged || ceilingChanged;

    // averageCostWithoutVat wins over isListCost: when it is set, prices start from the average
    // cost even if the program prices from list cost, and both VAT settings are ignored below.
    const bool fromAverage = in.averageCostWithoutVat || !in.isListCost;
    out.oldCost = fromAverage ? in.oldAverageCost : in.oldListCost;
    out.newCost = fromAverage ? in.averageCost : in.listCost;
    out.showsAverageCost = in.averageCostWithoutVat || !in.isListCost;
    out.oldCostShown = out.showsAverageCost ? in.oldAverageCost : in.oldListCost;
    out.newCostShown = out.showsAverageCost ? in.averageCost : in.listCost;

    const bool vatIn = in.vatIn && !in.averageCostWithoutVat;
    const bool vatOut = in.vatOut && !in.averageCostWithoutVat;
    const int oldP = packingArgument(in.oldPacking);
    const int newP = packingArgument(double(in.packing));
    out.oldPriceIn =
        price(out.oldCost, oldP, in.oldMarkupIn, in.inRounding, vatIn, in.classificationType);
    out.oldPriceOut =
        price(out.oldCost, oldP, in.oldMarkupOut, in.outRounding, vatOut, in.classificationType);
    out.newPriceIn =
        price(out.newCost, newP, in.markupIn, in.inRounding, vatIn, in.classificationType);
    out.newPriceOut =
        price(out.newCost, newP, in.markupOut, in.outRounding, vatOut, in.classificationType);

    // A pair that is not kept stays at its defaults, all zeros with direction 0. The new side
    // takes the settled vaIn and vaOut, not the typed figures.
    if (in.va.enabled) {
        out.vaIn = side(in.va.oldIn, vaIn, out.oldCost, out.newCost, in.oldPacking,
                        double(in.packing), in, price);
        out.vaOut = side(in.va.oldOut, vaOut, out.oldCost, out.newCost, in.oldPacking,
                         double(in.packing), in, price);
    }
    if (in.hmo.enabled) {
        out.hmoIn = side(in.hmo.oldIn, hmoIn, out.oldCost, out.newCost, in.oldPacking,
                         double(in.packing), in, price);
        out.hmoOut = side(in.hmo.oldOut, hmoOut, out.oldCost, out.newCost, in.oldPacking,
                          double(in.packing), in, price);
    }
    return out;
}

QString ceilingRefusal(const PriceChangeInput &in, const PriceChange &change)
{
    if (!in.ceilings)
        return {};
    const double mrp = in.mrpTyped ? in.mrp : 0;
    const double mwp = in.mrpTyped ? in.mwp : 0;
    if (mrp == 0 && mwp == 0)
        return {};
    // Only a price above the ceiling refuses: with an MRP of 100, a price of 100 passes and 100.05
    // does not. The MRP is tested first, so its message wins when both ceilings are exceeded.
    if (mrp > 0 && (change.newPriceOut > mrp || change.newPriceIn > mrp))
        return QStringLiteral("Selling Price is Greater than MRP");
    if (mwp > 0 && change.newCost > mwp)
        return QStringLiteral("Cost is Greater than MWP");
    return {};
}

} // namespace ItemWindow
