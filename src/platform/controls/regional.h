#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The workstation's regional formats, as controls show numbers and dates (QLocale's default).
namespace Regional
{

// The short date pattern, with the year always in four digits ("M/d/yyyy" in English (United
// States), and under the C locale, which has none of its own).
QString shortDateFormat();
// The date in the short date pattern.
QString shortDate(const QDate &date);
// The short date with day and month in two digits ("MM/dd/yyyy" in English (United States) and
// under the C locale, "dd.MM.yyyy" in German): the pattern of boxes and columns that show a date
// without its time, whose masks and columns keep one width.
QString dateFormat();
// The date in that pattern; empty for an invalid date.
QString dateText(const QDate &date);
// The pattern of a date and time box: the short date and the time with seconds, as
// dateTimeText writes them.
QString dateTimeFormat();
// A date and time as the forms write one as text: the short date, and the time with seconds
// when it is not midnight ("2/3/2010 1:05:00 PM").
QString dateTimeText(const QDateTime &value);
QString dateTimeText(const QDate &date, const QTime &time);
// The date read in the short date pattern (a one- or two-digit day or month and a two- or
// four-digit year pass too); invalid when the text is no such date.
QDate parseShortDate(const QString &text);
// The platform's numeric test: the text, blanks around it ignored, is a number in the regional
// form (sign, decimal point, digit grouping, exponent) or in the C form. Gives its value.
bool isNumber(const QString &text, double *value = nullptr);
// The number with `decimals` places (the regional default is 2), regional decimal point, digit
// grouping, leading zero and minus sign ("1,234.50").
QString number(double value, int decimals = 2);

} // namespace Regional
