/*
 * Stores a value and the text it was shown with in two item roles of the grid's model. set writes
 * the cell's text, the value and a copy of the text; value returns the stored value only while the
 * cell's text equals that copy, else the text itself. date and numberIn read through value and
 * convert by its type, and number turns a missing figure into 0.
 */
#include "platform/controls/cellvalue.h"

#include "platform/controls/flexgrid.h"
#include "platform/controls/regional.h"

#include <QAbstractItemView>

#include <cmath>

namespace CellValue
{

static_assert(ValueRole == Qt::UserRole + 40);

namespace
{

QModelIndex cellIndex(const FlexGrid &grid, int row, int col)
{
    return grid.view()->model()->index(row, col);
}

} // namespace

QVariant value(const FlexGrid &grid, int row, int col)
{
    const QString text = grid.TextMatrix(row, col); // checks the cell
    const QModelIndex cell = cellIndex(grid, row, col);
    const QVariant v = cell.data(ValueRole);
    if (v.isValid() && cell.data(ValueTextRole).toString() == text)
        return v;
    return text;
}

void set(FlexGrid &grid, int row, int col, const QVariant &value)
{
    set(grid, row, col, value, FlexGrid::valueText(value));
}

void set(FlexGrid &grid, int row, int col, const QVariant &value, const QString &text)
{
    grid.setTextMatrix(row, col, text); // checks the cell
    QAbstractItemModel *model = grid.view()->model();
    const QModelIndex cell = cellIndex(grid, row, col);
    // value() would take an invalid variant for nothing stored and return the text, so an empty
    // string is kept in its place.
    model->setData(cell, value.isValid() ? value : QVariant(QString()), ValueRole);
    model->setData(cell, text, ValueTextRole);
}

QDate date(const FlexGrid &grid, int row, int col, const QString &format)
{
    const QVariant v = value(grid, row, col);
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    case QMetaType::QString: {
        const QString text = v.toString().trimmed();
        if (text.isEmpty())
            return {};
        return format.isEmpty() ? Regional::parseShortDate(text) : QDate::fromString(text, format);
    }
    // A number is not taken as a day count: a cell holding 45000.0 gives an invalid date.
    default:
        return {};
    }
}

std::optional<double> numberIn(const FlexGrid &grid, int row, int col)
{
    const QVariant v = value(grid, row, col);
    double n = 0;
    bool ok = false;
    // Text goes through Regional, since QVariant's own conversion reads the C form only.
    if (v.typeId() == QMetaType::QString)
        ok = Regional::isNumber(v.toString(), &n);
    else
        n = v.toDouble(&ok);
    if (!ok || !std::isfinite(n))
        return std::nullopt;
    return n;
}

double number(const FlexGrid &grid, int row, int col)
{
    return numberIn(grid, row, col).value_or(0);
}

} // namespace CellValue
