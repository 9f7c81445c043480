#pragma once

#include <QDate>
#include <QString>

// Quantities to order from one item's stock figures at one location (the columns of the
// for-order rows). Pure: nothing is written or kept.

// Pieces to order up to the floor (mode 1: LT x AMC, or ManualFloor when IsFloor) or the ceiling
// (mode 2: SSLMonths x AMC + floor, or ManualCeiling when IsCeiling), less IT and the balance on
// hand (a negative BOH counts as 0). Not rounded, no lower bound; 0 for any other mode. SSL is
// taken for the callers' sake and unused.
double ComputeForOrderByPiece(double AMC, double BOH, double IT, double SSL, double LT,
                              double SSLMonths, int mode, bool IsFloor, bool IsCeiling,
                              double ManualFloor, double ManualCeiling);

// Pieces as whole packs, rounded up (10 in packs of 3 give 4, -5 give -1); a packing of 0
// counts as 1.
double PiecesToPacks(double pieces, int packing);

// The reorder-point rule: Ceiling - (BOH - LT) when LT + Buffer is above BOH, else 0. A negative
// BOH is used as it stands.
double ComputeReorderPointOrder(double LT, double Buffer, double Ceiling, double BOH);

// Pieces to cover `months`: minimum stock x months less the on hand (a negative on hand counts
// as 0) when `useMinimumStock`, else average consumption x months less the on hand as it stands.
// With `wholePacks` the pieces become whole packs as PiecesToPacks makes them.
double ComputeOrderFromConsumption(double averageConsumption, double minimumStock, double months,
                                   double onHand, int packing, bool wholePacks,
                                   bool useMinimumStock);

// The item's average consumption per month at the location between the dates, for the movement
// kind ("WD" for withdrawals), from sp_Inv_AverageConsumptionPerMonth on the login connection;
// 0 when it gives no row or a NULL. Database errors reach the caller.
double GetAverageConsumptionPerMonth(const QString &itemCode, const QString &locationCode,
                                     const QDate &startDate, const QDate &endDate,
                                     const QString &movementKind);
