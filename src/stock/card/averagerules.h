#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

class Connection;
using Params = QVariantMap;

// The averages' rules: how goods fold into the average that values them, what the item master's
// average is (what the hospital holds an item at, the basis of its prices), and the hospital's
// value and on hand as the postings read them. The stock ledger and the postings fold by them.
namespace StockLedger
{

// The item's average cost after a receipt of `quantity` pieces that cost `total` in all, from
// on hand `onHand` before it at `averageCost`: total / quantity when nothing is on hand (0 or
// less), else (onHand x averageCost + total) / (onHand + quantity). A divisor of 0 counts as 1.
// Corrections pass negative quantity and total, which take the goods back out.
double movingAverageCost(double onHand, double averageCost, double quantity, double total);

// The average after `quantity` units worth `total` in all join (or, negative, leave) `onHand`
// units held at `averageCost`, never below zero. Goods arriving where nothing is held (0 or
// less) bring their own unit cost. Taking everything out keeps the average. Goods taken back
// out (a correction) unfold their value from it only while what stays is worth more than
// nothing; otherwise what stays keeps the average and what left went at it (foldLeavingCost).
double foldAverage(double onHand, double averageCost, double quantity, double total);
// What a unit of `quantity` (negative: taken out) went at under foldAverage's rule: the goods'
// own unit cost where the average unfolds them, else the average the stock is held at.
double foldLeavingCost(double onHand, double averageCost, double quantity, double total);

// foldAverage as an SQL expression over the four SQL expressions given (each may be named more
// than once), for a fold that runs inside a statement.
QString foldAverageSql(const QString &onHand, const QString &averageCost, const QString &quantity,
                       const QString &total);

// The hospital's stock of an item: its value (each location's on hand at what it holds a unit
// at, by vwInvStockCost's rule), its on hand and the item master's AverageCost; and the value and
// on hand of the locations that hold it above zero, which price it where locations keep their own
// average (units owed below zero never do).
struct HospitalStock {
    double value = 0;
    double onHand = 0;
    double master = 0;
    double heldValue = 0;
    double heldOnHand = 0;
};
// What the hospital holds an item at: its value over its on hand where the on hand is above
// zero and the value not below it (goods that cost nothing are held at 0), else `otherwise`.
double hospitalAverage(double value, double onHand, double otherwise);
// The item master's average once `quantity` units worth `total` fold into (negative: leave) a
// location holding `onHand` at `held`, the hospital's stock before being `hospital`. Where
// locations keep their own (`locationCosts`) the location's average folds them (foldAverage)
// and the master's is the value of the units held at locations above zero after over those
// units (the hospital's value over its on hand while none is below zero), or the master's as it
// stood when none is above zero; otherwise the hospital's stock is one, held at
// hospitalAverage, and they fold into it. Either way computed from the hospital's value, never
// from its on hand at the master's old average.
double masterAverage(const HospitalStock &hospital, double onHand, double held, bool locationCosts,
                     double quantity, double total);
// The average every location of the item takes from a receipt under switch 215 of `quantity`
// units worth `total` at a location holding `onHand`, the hospital's stock before being
// `hospital`. Units owed never price it: the goods first settle what the location owes at their
// own cost, and what is left of them folds with the units held at locations above zero (at
// their value over those units); with nothing left over, those units keep what they are held
// at, and with none held the goods bring their own cost (none at all: the master's stands).
double revaluedAverage(const HospitalStock &hospital, double onHand, double quantity, double total);
// The hospital's value and on hand of an item as SQL expressions, `itemSql` naming the item.
QString hospitalValueSql(const QString &itemSql);
QString hospitalOnHandSql(const QString &itemSql);
// The same over the locations that hold the item above zero.
QString heldValueSql(const QString &itemSql);
QString heldOnHandSql(const QString &itemSql);
// The hospital's stock of the items `itemsSql` gives (a query with an ItemID column, its
// values in `params`), keyed by the item in folded case. Read it once the items are locked.
QHash<QString, HospitalStock> hospitalStock(Connection &conn, const QString &itemsSql,
                                            const Params &params);
// Where locations keep their own average (read at commit), the item master's average of the
// item becomes the value of the units held at locations above zero over those units (the
// hospital's value over its on hand while none is below zero) when the caller's transaction
// commits,
// the locations valued at the master's keeping what they held it at, one statement for all the
// items a document moved. post() asks it for every movement but a receipt's, a converted
// arrival's and a move inside the hospital.
void settleMasterAverage(Connection &conn, const QString &itemId);

} // namespace StockLedger
