#pragma once

#include <QtGlobal>

#include <optional>

// A purchase order line after its packing (pieces per pack) changed: the same pieces and the
// same cost of a piece, in the new packs.
struct PackingChange {
    // Packs, rounded to the nearest whole pack, a half to the even neighbour.
    qint16 quantity = 0;
    double unitCost = 0;
};

// The line of `oldQuantity` packs of `oldPacking` pieces at `oldUnitCost` a pack, in packs of
// `newPacking`. Nothing when the new packing is not above zero, or when the packs would not fit
// a 16-bit whole number. An old packing of zero gives no ratio to convert by: the quantity
// (rounded as above) and the unit cost stay. Lines count packs under either setting of
// IsCanConvert.
std::optional<PackingChange> changePacking(double oldPacking, double newPacking, double oldQuantity,
                                           double oldUnitCost);
