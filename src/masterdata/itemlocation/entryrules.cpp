/*
 * Turns the texts of the location entry into rounded figures and selling prices, with no window or
 * database involved. wholeStockLevel works on its own. For a price, figuresOf parses a CostBasis
 * into numbers, markupCost or specialMarkupCost picks the cost from them, and the caller passes
 * that cost on to markupPriceText for the in-patient and out-patient boxes.
 */
#include "masterdata/itemlocation/entryrules.h"

#include "core/numbers.h"
#include "core/sellingprice.h"

#include <QLocale>

#include <cmath>

qint64 RoundToWhole(double value)
{
    const double whole = std::floor(value);
    // The floor is taken first, so a negative half goes up: -2.5 has floor -3 and fraction 0.5,
    // which gives -2.
    return qint64(whole) + (value - whole >= 0.5 ? 1 : 0);
}

std::optional<QString> wholeStockLevel(const QString &text)
{
    if (text.isEmpty())
        return text;
    if (!isNumericText(text))
        return std::nullopt;
    const double v = numericValue(text);
    if (v < 0)
        return QStringLiteral("0");
    return Format(v, QStringLiteral("########0"));
}

namespace
{

// The boxes' texts read as the workstation writes numbers.
CostFigures figuresOf(const CostBasis &basis)
{
    return {basis.isListCost,
            basis.canConvert,
            basis.locationUsesListCost,
            numericValue(basis.listCost),
            numericValue(basis.averageCost),
            isNumericText(basis.packing) ? numericValue(basis.packing) : 0};
}

double listCostPerPiece(const CostFigures &f)
{
    double cost = f.listCost;
    if (!f.canConvert) {
        // Rounded before the test: a packing of 0.4 counts as 0 and leaves the cost whole, while
        // 12 turns 120 into 10.
        const double packing = std::round(f.packing);
        // A packing of 0 would give no usable cost: the list cost then stands as it is.
        if (packing != 0)
            cost /= packing;
    }
    return cost;
}

} // namespace

std::optional<double> markupCost(const CostBasis &basis)
{
    return markupCost(figuresOf(basis));
}

std::optional<double> markupCost(const CostFigures &f)
{
    double cost = 0;
    if (f.isListCost) {
        cost = listCostPerPiece(f);
    } else {
        cost = f.averageCost;
        if (cost == 0)
            return std::nullopt;
    }
    // Comes last and so overrides either basis, but an average cost of 0 has already ended the
    // function above.
    if (f.locationUsesListCost)
        cost = f.listCost;
    return cost;
}

double specialMarkupCost(const CostBasis &basis)
{
    const CostFigures f = figuresOf(basis);
    if (f.isListCost)
        return listCostPerPiece(f);
    return f.averageCost != 0 ? f.averageCost : f.listCost;
}

QString markupPriceText(double cost, double markup, double rounding, bool addVat,
                        const QString &classType, bool wholePrices)
{
    const double price = ComputeSellingPrice(cost, 0, markup, rounding, addVat, classType);
    if (wholePrices)
        return QString::number(RoundToWhole(price));
    // In the workstation's form, as the box is typed and its save reads it.
    QLocale shown;
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    return shown.toString(price, 'g', 15);
}
