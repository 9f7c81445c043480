#include "planning/planlines.h"

#include "core/numbers.h"

#include <QLocale>
#include <QStringList>

namespace PlanGrid
{

const QString &heading(int column)
{
    static const QStringList headings{QStringLiteral("Item Code"),
                                      QStringLiteral("Item Description"),
                                      QStringLiteral("Jan"),
                                      QStringLiteral("Feb"),
                                      QStringLiteral("Mar"),
                                      QStringLiteral("1st Qtr"),
                                      QStringLiteral("Apr"),
                                      QStringLiteral("May"),
                                      QStringLiteral("June"),
                                      QStringLiteral("2nd Qtr"),
                                      QStringLiteral("July"),
                                      QStringLiteral("Aug"),
                                      QStringLiteral("Sept"),
                                      QStringLiteral("3rd Qtr"),
                                      QStringLiteral("Oct"),
                                      QStringLiteral("Nov"),
                                      QStringLiteral("Dec"),
                                      QStringLiteral("4th Qty"),
                                      QStringLiteral("Total Qty."),
                                      QStringLiteral("Unit Cost"),
                                      QStringLiteral("Total Cost"),
                                      QString(),
                                      QStringLiteral("Procurement Method"),
                                      QString(),
                                      QStringLiteral("Source of Funding"),
                                      QStringLiteral("For Order Qty")};
    return headings.at(column);
}

int width(int column)
{
    switch (column) {
    case ItemCode:
    case UnitCost:
    case TotalCost:
        return 1000;
    case Description:
        return 6000;
    case 5:
    case 9:
    case 13:
    case 17:
        return 700;
    case TotalQty:
    case ForOrder:
        return 850;
    case Method:
    case Source:
        return 2500;
    default:
        return -1;
    }
}

} // namespace PlanGrid

namespace Planning
{

QuantityCheck checkQuantity(const QString &text)
{
    if (HasFraction(text))
        return QuantityCheck::Fraction;
    return Val(text) < 0 ? QuantityCheck::Negative : QuantityCheck::Accepted;
}

QString quantityMessage(QuantityCheck check)
{
    switch (check) {
    case QuantityCheck::Fraction:
        return QStringLiteral("Decimal is not allowed.");
    case QuantityCheck::Negative:
        return QStringLiteral("Negative quantity is not allowed.");
    case QuantityCheck::Accepted:
        break;
    }
    return {};
}

} // namespace Planning

double quarterQuantity(const QString &first, const QString &second, const QString &third)
{
    return NumVal(first) + NumVal(second) + NumVal(third);
}

QString quantityText(double quantity)
{
    return QString::number(quantity, 'g', 15);
}
