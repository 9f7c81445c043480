#pragma once

#include <QString>
#include <QVariant>

#include <optional>

class QLineEdit;

// The value an entry box holds beside the text it shows, so that a save reads the number the
// program put there instead of parsing back the text it formatted for the workstation.
namespace BoxValue
{

// Shows `text` in the box and keeps `value` beside it (the value's plain text when `text` is
// empty and the value is not).
void setNumber(QLineEdit *box, double value, const QString &text);
// The box's number: the value set, while the box still shows its text; else the text as typed,
// read in the C form that numeric boxes take (digits and one decimal point), or else in the
// workstation's form; 0 for an empty box or a text that is no number.
double number(const QLineEdit *box);
// Text typed into a numeric box, read as `number` reads it: the C form first, then the
// workstation's; none for an empty text or one that is no finite number.
std::optional<double> typed(const QString &text);

} // namespace BoxValue
