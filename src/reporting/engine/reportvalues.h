#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// The conversions the report openers apply to a caller's values before a parameter field
// takes them, with the platform's rules. A value that cannot be converted raises "Type
// mismatch" (error 13).
namespace reportvalue
{

// Numbers as they are (True is -1), texts that read as a number in the workstation's format or
// with "," grouping and "." decimals, dates as their day number; empty gives 0.
double toDouble(const QVariant &value);
// Booleans as they are, numbers other than 0 true, the texts True and False (any case) and
// texts that read as numbers.
bool toBoolean(const QVariant &value);
// Dates and date-times; texts in the forms readDateText knows (12/31/2026 23:59:59.99,
// 2026-12-31, 31-Dec-2026 ...); numbers as day numbers.
QDateTime toDate(const QVariant &value);
// Whether toDate would succeed.
bool readsAsDate(const QVariant &value);
// The number a value's text starts with, as Val reads it, except that commas grouping the
// whole part in threes are read through: "1,250.75" gives 1250.75, "1,5" gives 1. Empty or
// non-numeric text gives 0.
double leadingNumber(const QVariant &value);
// A number parameter's value: numbers as they are; a text as a window shows or a user types a
// figure, in the workstation's form (corenumbers::shownNumber: "1,5" is 1.5 under German, 1
// under US English, "1,250.75" 1250.75 under both); anything else as leadingNumber reads it.
double parameterNumber(const QVariant &value);
// Whether the text reads as a number (grouping commas allowed).
bool readsAsNumber(const QString &text);
// The value as text: numbers in their shortest form, True/False, dates as 12/10/2026 (with the
// time when it is not midnight), empty for a missing value.
QString toText(const QVariant &value);

} // namespace reportvalue
