#pragma once

#include <QString>

class QLineEdit;

// How the item master window writes and reads numbers and dates in its boxes. Pure, but for
// the two box functions.

// The number in its shortest general form: no grouping, no trailing zeros, no point for whole
// values ("0", "12.5"); at most ten decimals.
QString plainNumber(double value);

// Whether the text is a number, in the C form (a point) or the workstation's (its separators),
// blanks around it allowed.
bool isNumericText(const QString &text);
// The number of such a text; 0 when it is none.
double numericValue(const QString &text);

// A stored contract date as the masked box shows it: a date in the workstation's date form, the
// stored pattern's empty mask or zeros in that form's order too; any other text as it is.
QString contractDateText(const QString &stored);

namespace ItemWindow
{

// The contract date box's mask: a digit's place for each of the workstation's date form.
QString contractDateMask();
// The box's text as the item stores it, in the pattern the item always stored ("MM/dd/yyyy",
// its empty box "  /  /    "), whatever the workstation.
QString storedContractDate(const QString &shown);

// Shows the figure in the box as the workstation writes it for editing and keeps the number
// beside the text.
void showNumber(QLineEdit *box, double value);
// The box's number: the one kept beside its text while the box still shows that text, else
// the typed text read as isNumericText reads it, else the number the text begins with (Val).
double boxNumber(const QLineEdit *box);

} // namespace ItemWindow
