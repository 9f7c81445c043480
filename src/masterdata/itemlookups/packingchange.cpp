/*
 * Turns a line's packs and pack cost into those of a new pack size by one ratio, old packing over
 * new.
 */
#include "masterdata/itemlookups/packingchange.h"

#include "core/numbers.h"

#include <limits>

std::optional<PackingChange> changePacking(double oldPacking, double newPacking, double oldQuantity,
                                           double oldUnitCost)
{
    if (!(newPacking > 0))
        return std::nullopt;
    const double ratio = oldPacking / newPacking;
    const bool convert = ratio != 0;
    // From 10 pieces a pack to 4 the ratio is 2.5: 3 packs give 7.5, rounded to 8.
    const double packs = Round(convert ? oldQuantity * ratio : oldQuantity);
    if (packs < std::numeric_limits<qint16>::min() || packs > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return PackingChange{qint16(packs), convert ? oldUnitCost / ratio : oldUnitCost};
}
