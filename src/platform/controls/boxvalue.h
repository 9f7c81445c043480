#pragma once

#include <QString>
#include <QVariant>

#include <optional>

class FlexGrid;
class QLineEdit;

// The value an entry box holds beside the text it shows, so that a save reads the number the
// program put there instead of parsing back the text it formatted for the workstation.
namespace BoxValue
{

// The number as a box shows it for editing: up to ten decimals, no trailing zeros, in the
// workstation's decimal separator and without grouping, so that the box's keys could have
// typed it.
QString editableText(double value);
// Shows `text` in the box and keeps `value` beside it (editableText of the value when `text` is
// empty).
void setNumber(QLineEdit *box, double value, const QString &text);
// The box's number: the value set, while the box still shows its text; else the text as typed,
// read in the C form, or else in the workstation's form (numeric boxes take its decimal
// separator); 0 for an empty box or a text that is no number.
double number(const QLineEdit *box);
// Text typed into a numeric box, read as `number` reads it: the C form first, then the
// workstation's; none for an empty text or one that is no finite number.
std::optional<double> typed(const QString &text);
// A number box laid over a grid's cell: shows the cell's number for editing (editableText, its
// value kept beside), or nothing for an empty cell.
void showCell(QLineEdit *box, const FlexGrid &grid, int row, int col);
// Writes what the box holds into the cell: the figure typed, shown as typed with its number
// kept beside, or an empty cell for an empty box. A box still showing what showCell put in
// leaves the cell as it was, so a figure looked at and not changed keeps its text and value.
void takeIntoCell(const QLineEdit *box, FlexGrid &grid, int row, int col);

} // namespace BoxValue
