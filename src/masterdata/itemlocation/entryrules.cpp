#include "masterdata/itemlocation/entryrules.h"

#include "core/numbers.h"
#include "core/sellingprice.h"

#include <QLocale>

#include <cmath>

qint64 RoundToWhole(double value)
{
    const double whole = std::floor(value);
    return qint64(whole) + (value - whole >= 0.5 ? 1 : 0);
}

std::optional<QString> wholeStockLevel(const QString &text)
{
    if (text.isEmpty())
        return text;
    if (!isNumericText(text))
        return std::nullopt;
    const double v = NumVal(text);
    if (v < 0)
        return QStringLiteral("0");
    return Format(v, QStringLiteral("########0"));
}

namespace
{

double listCostPerPiece(const CostBasis &basis, double packingWhenNotNumeric)
{
    double cost = NumVal(basis.listCost);
    if (!basis.canConvert) {
        const double packing = isNumericText(basis.packing) ? std::round(NumVal(basis.packing))
                                                            : packingWhenNotNumeric;
        // A packing of 0 would give no usable cost: the list cost then stands as it is.
        if (packing != 0)
            cost /= packing;
    }
    return cost;
}

} // namespace

std::optional<double> markupCost(const CostBasis &basis)
{
    double cost = 0;
    if (basis.isListCost) {
        cost = listCostPerPiece(basis, 1);
    } else {
        cost = NumVal(basis.averageCost);
        if (cost == 0)
            return std::nullopt;
    }
    if (basis.locationUsesListCost)
        cost = NumVal(basis.listCost);
    return cost;
}

double specialMarkupCost(const CostBasis &basis)
{
    if (basis.isListCost)
        return listCostPerPiece(basis, 0);
    const double average = NumVal(basis.averageCost);
    return average != 0 ? average : NumVal(basis.listCost);
}

QString markupPriceText(double cost, double markup, double rounding, bool addVat,
                        const QString &classType, bool wholePrices)
{
    const double price = ComputeSellingPrice(cost, 0, markup, rounding, addVat, classType);
    if (wholePrices)
        return QString::number(RoundToWhole(price));
    return QString::number(price, 'g', 15);
}
