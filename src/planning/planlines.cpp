/*
 * Supplies the fixed headings and widths of the plan grid, and the checks and arithmetic for the
 * quantities typed into it. Column numbers tie the parts together: the heading list and the width
 * cases must both follow the positions that PlanGrid defines. A month's text is judged by
 * checkQuantity and added up by quarterQuantity through the same BoxValue::typed reading, and
 * quantityText turns a computed figure back into text.
 */
#include "planning/planlines.h"

#include "core/numbers.h"
#include "platform/controls/boxvalue.h"

#include <QLocale>
#include <QStringList>

namespace PlanGrid
{

const QString &heading(int column)
{
    // An entry's position is its column number, so the two empty strings must stay to hold columns
    // 21 and 23. The list is static because a reference into it is returned; column must be 0 to
    // 25.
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
    // The quarter columns, equal to quarterColumn(0) to quarterColumn(3).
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
    // The figure the month box gives is checked; text that is no number by its leading one.
    const double quantity = BoxValue::typed(text).value_or(Val(text));
    // The fraction is tested before the sign, so -2.5 is refused as Fraction and -2 as Negative.
    if (quantity - Fix(quantity) != 0)
        return QuantityCheck::Fraction;
    return quantity < 0 ? QuantityCheck::Negative : QuantityCheck::Accepted;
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
    // Each month as its box gives it, so that a quarter is the sum of the months stored.
    const auto month = [](const QString &text) { return BoxValue::typed(text).value_or(0); };
    // There is no fallback to a leading number as in checkQuantity: text the box cannot read adds
    // 0.
    return month(first) + month(second) + month(third);
}

QString quantityText(double quantity)
{
    // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 gives 0.3; from 1e15 upwards
    // the 'g' format switches to an exponent.
    return QString::number(quantity, 'g', 15);
}
