#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

class FlexGrid;

// The value a grid cell holds beside its text (a date, a number), kept in a data role of the
// cell, so that code reads what it stored instead of parsing back what it showed. Rows bound
// with FlexGrid::setDataSource keep their values too. The value lasts while the cell shows the
// text it was set with: a cell whose text changed since (typing, setTextMatrix) holds its text
// as its value. A cell outside the grid raises the grid's errors.
namespace CellValue
{

constexpr int ValueRole = 0x0100 + 40; // Qt::UserRole + 40
constexpr int ValueTextRole = ValueRole + 1;

// The cell's value, or its text when it holds none.
QVariant value(const FlexGrid &grid, int row, int col);
// Shows `text` in the cell (the value as FlexGrid::valueText writes it when not given) and
// keeps the value beside it.
void set(FlexGrid &grid, int row, int col, const QVariant &value);
void set(FlexGrid &grid, int row, int col, const QVariant &value, const QString &text);
// The cell's value as a date: a date value as it is; a text only cell read in `format` (the
// short date pattern when empty). Invalid when the cell holds no date.
QDate date(const FlexGrid &grid, int row, int col, const QString &format = {});
// The cell's value as a number: a number value as it is; a text only cell read in the
// workstation's form, else in the C form; none for an empty cell or a text that is no number.
// The workstation's form first because that is what such cells show (ctlGrid rewrites a typed
// number in it as its editor closes). An entry grid keeps the figure typed into a number column
// as the cell's value (GridEntry), so its typed cells are read as typed, in any locale.
std::optional<double> numberIn(const FlexGrid &grid, int row, int col);
// As numberIn, 0 where that gives none.
double number(const FlexGrid &grid, int row, int col);

} // namespace CellValue
