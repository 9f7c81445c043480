#pragma once

#include <QString>
#include <QVariant>

#include <optional>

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

} // namespace BoxValue
