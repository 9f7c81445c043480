/*
 * Works out order quantities from stock figures that the caller passes in. The arithmetic
 * functions keep no state; the consumption rule can pass its pieces on to the pack rounding, while
 * the by-piece and reorder-point rules return unrounded figures. The monthly average differs in
 * that it queries over the session's connection, so it needs a login first.
 */
#include "core/reorderformulas.h"

#include "core/procedures.h"
#include "core/session.h"

#include <cmath>

double ComputeForOrderByPiece(double AMC, double BOH, double IT, double, double LT,
                              double SSLMonths, int mode, bool IsFloor, bool IsCeiling,
                              double ManualFloor, double ManualCeiling)
{
    const double floorLevel = IsFloor ? ManualFloor : LT * AMC;
    // A manual ceiling replaces the whole sum, while a manual floor still feeds a computed
    // ceiling. With AMC 100, LT 0.5 and SSLMonths 2 the floor is 50 and the ceiling 250, so a
    // stock of 80 gives -30 in mode 1 and 170 in mode 2.
    const double ceilingLevel = IsCeiling ? ManualCeiling : SSLMonths * AMC + floorLevel;
    double level = 0;
    if (mode == 1)
        level = floorLevel;
    else if (mode == 2)
        level = ceilingLevel;
    else
        return 0;
    const double stock = IT + (BOH >= 0 ? BOH : 0);
    return level - stock;
}

double PiecesToPacks(double pieces, int packing)
{
    const double x = pieces / (packing == 0 ? 1 : packing);
    // Floor goes towards minus infinity, so adding one rounds up below zero too: -7 in packs of 2
    // is -3.5, floor -4, result -3.
    const double whole = std::floor(x);
    return x - whole > 0 ? whole + 1 : x;
}

double ComputeReorderPointOrder(double LT, double Buffer, double Ceiling, double BOH)
{
    // Equality orders nothing: with LT 10, Buffer 5 and Ceiling 50, a BOH of 12 gives 50 - 2 = 48,
    // but a BOH of 15 gives 0.
    return LT + Buffer > BOH ? Ceiling - (BOH - LT) : 0;
}

double ComputeOrderFromConsumption(double averageConsumption, double minimumStock, double months,
                                   double onHand, int packing, bool wholePacks,
                                   bool useMinimumStock)
{
    const double pieces = useMinimumStock ? minimumStock * months - (onHand >= 0 ? onHand : 0)
                                          : averageConsumption * months - onHand;
    return wholePacks ? PiecesToPacks(pieces, packing) : pieces;
}

double GetAverageConsumptionPerMonth(const QString &itemCode, const QString &locationCode,
                                     const QDate &startDate, const QDate &endDate,
                                     const QString &movementKind)
{
    return averageConsumptionPerMonth(session().connection(), {.ItemID = itemCode,
                                                               .LocationID = locationCode,
                                                               .SummaryCode = movementKind,
                                                               .StartDate = startDate,
                                                               .EndDate = endDate});
}
