#pragma once

#include "masterdata/itemwindow/itemtexts.h"

#include <QString>

#include <optional>

// The rules of the location entry that hold no window and no database: the
// stock-level and price checks when a box is left, and the selling prices its mark-ups compute.

// The whole number a price shows as under switch 240: its floor, plus 1 when the fraction is
// 0.5 or more (2.5 gives 3, -2.5 gives -2).
qint64 RoundToWhole(double value);

// What leaving the minimum stock level or the average consumption makes of its text: empty
// stays empty, a number of 0 or more becomes a whole number (halves away from zero), a number
// below 0 becomes "0"; anything else is refused (nothing).
std::optional<QString> wholeStockLevel(const QString &text);

// The cost a mark-up applies to, from the entry's boxes as shown.
struct CostBasis {
    bool isListCost = false; // hospital flag: the list cost is the basis
    bool canConvert = false; // hospital flag: the list cost is per pack already
    bool locationUsesListCost = false;
    QString listCost;
    QString averageCost;
    QString packing;
};

// The same figures as stored numbers; a packing of 0 stands for one that is no number.
struct CostFigures {
    bool isListCost = false;
    bool canConvert = false;
    bool locationUsesListCost = false;
    double listCost = 0;
    double averageCost = 0;
    double packing = 0;
};

// The in-patient and out-patient mark-ups' cost: the list cost (per piece unless conversion is
// on) or the average cost; a location that uses the list cost takes it whole. Nothing when the
// average cost is the basis and is 0 ("Average Cost is required for computing selling price.").
// A packing of 0 (or no number) leaves the list cost undivided.
std::optional<double> markupCost(const CostBasis &basis);
std::optional<double> markupCost(const CostFigures &figures);

// The VA and HMO mark-ups' cost: as markupCost without the location's rule, and the list cost
// when the average cost is 0.
double specialMarkupCost(const CostBasis &basis);

// The in-patient or out-patient selling price the box shows for a mark-up: the program's
// selling price of the cost, as a whole number text under switch 240, else as plain number text
// in the workstation's form.
QString markupPriceText(double cost, double markup, double rounding, bool addVat,
                        const QString &classType, bool wholePrices);
