#pragma once

#include "platform/reports/reportdefinition.h"

#include <QString>
#include <QVariant>

// Format patterns of report columns and placeholders, written as the program's Format writes
// them: numbers "#,##0.00", "0", "######.00", "0.0%", with an optional ";" section for negative
// numbers, and "quantity" (grouped, with every decimal the figure holds: 1,234.5, 13); dates
// "mm/dd/yyyy", "dd-mmm-yyyy", "mm/dd/yyyy hh:nn AM/PM" ("m" after "h" is minutes).

bool isNumberFormat(const QString &format);
bool isDateFormat(const QString &format);
// The date pattern as printing applies it: one that begins with the default date-only pattern
// ("mm/dd/yyyy", alone or followed by a time) has the workstation's date form in its place
// ("dd.mm.yyyy hh:nn" in German). Where the workstation writes the day or the year first, any
// other date of a day, month and year, or of a month and year, takes its form too
// ("mmmm d, yyyy" and "mm/dd/yy" print "dd.mm.yyyy" and "dd.mm.yy", "mmmm yyyy" "mm.yyyy");
// a month-first workstation prints them as written.
QString printedDatePattern(const QString &format);
// Whether the workstation writes dates month first (English (United States), the C locale).
bool workstationWritesMonthFirst();

// The number in the pattern; halves round away from zero, as printed figures always did.
QString formatNumber(double value, const QString &format);
// The date or date and time in the pattern.
QString formatDateTime(const QDateTime &value, const QString &format);

// A database value as the report shows it: by the pattern when one is given and the value
// suits it; otherwise numbers plainly, dates as mm/dd/yyyy (with the time when it is not
// midnight), texts as they are, NULL as nothing.
QString formatValue(const QVariant &value, const QString &format = {});

// A value as a report prints it: as formatValue, except that dates take the workstation's date
// form ("12/01/2026" in English (United States), "01.12.2026" in German) where the pattern
// begins with the default one (printedDatePattern) or where there is no pattern; then a time
// that is not midnight follows by the workstation's clock.
QString printedValue(const QVariant &value, const QString &format = {});
// The time of day as a report prints it without a pattern: "9:25 PM" on a workstation whose
// clock has AM and PM (and under the C locale), "21:25" on a 24-hour one.
QString printedTime(const QTime &time, bool seconds = false);

// The value as a report uses it: texts in ISO date form (how SQLite returns dates) become dates.
QVariant normalizeValue(const QVariant &value);
// Whether the value holds a number of any width (Booleans and numeric texts do not count).
bool isNumericValue(const QVariant &value);
// The value read as a number, or false in *ok.
double toNumber(const QVariant &value, bool *ok);
// The value read as a date and time (QDate, QDateTime or ISO text), or an invalid one.
QDateTime toDateTimeValue(const QVariant &value);
// A date as callers write it: 12/31/2026 (or 12/31/26), 2026-12-31, 31-Dec-2026 or
// December 31, 2026, each with an optional time (23:59, 23:59:59, 23:59:59.99, 11:59 PM);
// an invalid one when the text reads as none of them.
QDateTime readDateText(const QString &text);

// The pattern in the spreadsheet's own notation (minutes are "mm" there, "nn" here).
QString toSpreadsheetFormat(const QString &format);

// A parameter's declared default as a value of its type: "today", "today+30" and "today-7" for
// dates; an invalid QVariant when the default does not suit the type.
QVariant parameterDefault(const ParameterDef &parameter);
