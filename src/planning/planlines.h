#pragma once

#include <QString>

// The layout of a plan's lines while they are edited (the 26 columns of the plan grid) and the
// rules for their quantities. Nothing here touches the database or a window.
namespace PlanGrid
{
constexpr int ItemCode = 0;
constexpr int Description = 1;
constexpr int TotalQty = 18;
constexpr int UnitCost = 19;
constexpr int TotalCost = 20;
constexpr int MethodID = 21;
constexpr int Method = 22;
constexpr int SourceID = 23;
constexpr int Source = 24;
constexpr int ForOrder = 25;
constexpr int Columns = 26;

// The column of month 0 (January) to 11: each quarter's column follows its three months.
constexpr int monthColumn(int month)
{
    return 2 + month + month / 3;
}
// The column of quarter 0 to 3.
constexpr int quarterColumn(int quarter)
{
    return 5 + 4 * quarter;
}
constexpr int quarterOfMonth(int month)
{
    return month / 3;
}
// The heading of each column; columns 21 and 23 (the codes) have none.
const QString &heading(int column);
// The width of each column in twips; -1 keeps the grid's default.
int width(int column);
} // namespace PlanGrid

namespace Planning
{

// What a typed quantity may be: a plan is made of whole pieces, and a negative plan is no plan.
enum class QuantityCheck { Accepted, Fraction, Negative };
// Blank text and letters are accepted (they count as 0); otherwise the number the text gives
// as a month box reads it (BoxValue::typed), or else the number at the start of the text,
// decides.
QuantityCheck checkQuantity(const QString &text);
// The message that refuses the quantity; empty when it is accepted.
QString quantityMessage(QuantityCheck check);

} // namespace Planning

// A quarter's quantity from its three months' texts, each read as its month box gives it (0 for
// text that is no number).
double quarterQuantity(const QString &first, const QString &second, const QString &third);
// A computed quantity as the grid keeps it: the plain number, no grouping, no fixed decimals.
QString quantityText(double quantity);
