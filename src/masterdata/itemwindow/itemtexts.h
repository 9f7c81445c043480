#pragma once

#include <QString>

// How the item master window writes and reads numbers and dates in its boxes. Pure.

// The number in its shortest general form: no grouping, no trailing zeros, no point for whole
// values ("0", "12.5"); at most ten decimals.
QString plainNumber(double value);

// Whether the text is a number, in the C form (a point) or the workstation's (its separators),
// blanks around it allowed.
bool isNumericText(const QString &text);
// The number of such a text; 0 when it is none.
double numericValue(const QString &text);

// A contract date as the masked box shows it, "MM/dd/yyyy"; a text that is no date is shown as
// it is.
QString contractDateText(const QString &stored);
