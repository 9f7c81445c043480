#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

// Dates with the platform's semantics (date pictures, interval arithmetic) and the program's
// date: LoginDate from the server's clock, the workstation's schedule.

// The date and time written by a date picture: d dd ddd dddd (day, weekday names), m mm mmm
// mmmm (month, or minutes right after an hour or before seconds), yy yyyy, h hh, n nn, s ss, and
// AM/PM or am/pm (which turns the hours to a 12-hour clock). Other characters, "\x" and text in
// double quotes are copied as they stand. Names are in the locale's language.
QString Format(const QDateTime &value, const QString &pattern, const QLocale &locale = QLocale());

// The date moved back by `amount` years ("Y"), months ("M") or days ("D"), the interval in any
// case; a day beyond the end of its month runs on into the next (31 March less one month is
// 3 March), and the time of day is dropped. Another interval raises "Invalid interval <<W>>."
// and a result outside the years 100 to 9999 the overflow error, each raised again with this
// procedure's line.
QDate DateSubtract(const QString &interval, int amount, const QDate &date);
QDateTime DateSubtract(const QString &interval, int amount, const QDateTime &date);

// The workstation's schedule flag (ScheduleMonday to ScheduleSunday) for the weekday of
// LoginDate; false while LoginDate is not set.
bool IsScheduledDay();

// Refreshes LoginDate from the server's clock. When the server cannot be asked, LoginDate
// becomes today's date at midnight and the result is false, so the caller can say so.
bool GetServerDate();
