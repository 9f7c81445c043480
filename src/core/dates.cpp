/*
 * Formats date-times by letter patterns, steps dates back by years, months or days, and keeps the
 * session's LoginDate. Format works in three passes: it cuts the pattern into tokens, settles
 * which m tokens mean minutes, then writes the text. DateSubtract hands its shifted parts to
 * serialDate, which carries any excess into the neighbouring months and years. GetServerDate sets
 * LoginDate, and IsScheduledDay judges the weekday from that value, so the date has to be set
 * first.
 */
#include "core/dates.h"

#include "core/errorhandling.h"
#include "core/localsettings.h"
#include "core/numbers.h"
#include "core/session.h"
#include "platform/base/clock.h"

namespace
{

// A run of the same letter (any case) starting at i.
qsizetype runLength(const QString &s, qsizetype i)
{
    const QChar c = s.at(i).toLower();
    qsizetype n = 1;
    while (i + n < s.size() && s.at(i + n).toLower() == c)
        ++n;
    return n;
}

// Builds a calendar date with carry-over: months outside 1..12 move the year, days outside the
// month run into the neighbouring months.
QDate serialDate(qint64 year, qint64 month, qint64 day)
{
    const qint64 m0 = month - 1;
    // Integer division truncates toward zero, so negative months are rounded away from it by hand.
    // Month 0 gives m0 = -1, a carry of -1 and month 12 of the year before; month 14 gives m0 =
    // 13, a carry of 1 and month 2.
    const qint64 yearCarry = m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12);
    year += yearCarry;
    month = m0 - yearCarry * 12 + 1;
    // Checked before the casts to int below, since the 64-bit values may be far out of range.
    if (year < 100 || year > 9999)
        raiseOverflow();
    // Counting from the first of the month accepts any day number: day 0 is the last day of the
    // month before. The days can carry the year out of range too, hence the second check.
    const QDate result = QDate(int(year), int(month), 1).addDays(day - 1);
    if (!result.isValid() || result.year() < 100 || result.year() > 9999)
        raiseOverflow();
    return result;
}

} // namespace

QString Format(const QDateTime &value, const QString &pattern, const QLocale &locale)
{
    enum Kind {
        Literal,
        Day,
        Day2,
        DayShort,
        DayLong,
        DateShort,
        DateLong,
        Month,
        Month2,
        MonthShort,
        MonthLong,
        DayOfYear,
        Year2,
        Year4,
        Hour,
        Hour2,
        Minute,
        Minute2,
        Second,
        Second2,
        AmPm
    };
    struct Token {
        Kind kind;
        QString text; // literal text, or the AM/PM picture as written
    };
    QList<Token> tokens;
    const auto literal = [&](const QString &s) {
        if (!tokens.isEmpty() && tokens.last().kind == Literal)
            tokens.last().text += s;
        else
            tokens.append({Literal, s});
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"')) {
            // Quoted text is taken as it stands, pattern letters included. Without a closing quote
            // it runs to the end of the pattern.
            const qsizetype end = pattern.indexOf(QLatin1Char('"'), i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            literal(pattern.mid(i + 1, stop - i - 1));
            i = stop + 1;
        } else if (c == QLatin1Char('\\')) {
            // A backslash makes the next character literal; one at the very end adds nothing.
            if (i + 1 < pattern.size())
                literal(pattern.mid(i + 1, 1));
            i += 2;
        } else if (pattern.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            // Matched as a whole, because otherwise the A would become literal text and the M a
            // month.
            tokens.append({AmPm, pattern.mid(i, 5)});
            i += 5;
        } else if (QStringLiteral("dmyhns").contains(lower)) {
            // The length of the run picks the form: for the fifth, d gives 5 and dd gives 05, ddd
            // and dddd give day names, five letters the locale's short date and six or more its
            // long one. Runs beyond the longest form count as that form, so hhh acts as hh.
            const qsizetype n = runLength(pattern, i);
            Kind k = Literal;
            switch (lower.unicode()) {
            case u'd':
                k = n == 1   ? Day
                    : n == 2 ? Day2
                    : n == 3 ? DayShort
                    : n == 4 ? DayLong
                    : n == 5 ? DateShort
                             : DateLong;
                break;
            case u'm':
                k = n == 1 ? Month : n == 2 ? Month2 : n == 3 ? MonthShort : MonthLong;
                break;
            case u'y':
                k = n == 1 ? DayOfYear : n == 2 ? Year2 : Year4;
                break;
            case u'h':
                k = n == 1 ? Hour : Hour2;
                break;
            case u'n':
                k = n == 1 ? Minute : Minute2;
                break;
            default:
                k = n == 1 ? Second : Second2;
                break;
            }
            tokens.append({k, QString()});
            i += n;
        } else {
            literal(QString(c));
            ++i;
        }
    }

    // Settled ahead of the output, since the marker can follow the hour it changes.
    bool twelveHour = false;
    for (const Token &t : tokens)
        twelveHour = twelveHour || t.kind == AmPm;
    // "m" right after an hour or right before seconds counts minutes.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        Token &t = tokens[i];
        if (t.kind != Month && t.kind != Month2)
            continue;
        // Literals are skipped in both directions, so in "hh:mm:ss" the colon does not hide the
        // hour. In "mm/dd/yyyy hh:mm" the first mm stays a month, as dd follows it, and the second
        // becomes minutes. Month names (mmm and longer) are never changed.
        qsizetype before = i - 1;
        while (before >= 0 && tokens.at(before).kind == Literal)
            --before;
        qsizetype after = i + 1;
        while (after < tokens.size() && tokens.at(after).kind == Literal)
            ++after;
        const bool afterHour =
            before >= 0 && (tokens.at(before).kind == Hour || tokens.at(before).kind == Hour2);
        const bool beforeSecond = after < tokens.size() && (tokens.at(after).kind == Second ||
                                                            tokens.at(after).kind == Second2);
        if (afterHour || beforeSecond)
            t.kind = t.kind == Month ? Minute : Minute2;
    }

    const QDate date = value.date();
    const QTime time = value.time();
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    int hour = time.hour();
    if (twelveHour) {
        // Hours 0 and 12 both show as 12, and 15 shows as 3.
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    QString out;
    for (const Token &t : tokens) {
        switch (t.kind) {
        case Literal:
            out += t.text;
            break;
        case Day:
            out += QString::number(date.day());
            break;
        case Day2:
            out += two(date.day());
            break;
        case DayShort:
            out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            break;
        case DayLong:
            out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            break;
        case DateShort:
            out += locale.toString(date, QLocale::ShortFormat);
            break;
        case DateLong:
            out += locale.toString(date, QLocale::LongFormat);
            break;
        case Month:
            out += QString::number(date.month());
            break;
        case Month2:
            out += two(date.month());
            break;
        case MonthShort:
            out += locale.monthName(date.month(), QLocale::ShortFormat);
            break;
        case MonthLong:
            out += locale.monthName(date.month(), QLocale::LongFormat);
            break;
        case DayOfYear:
            out += QString::number(date.dayOfYear());
            break;
        case Year2:
            out += two(date.year() % 100);
            break;
        case Year4:
            out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            break;
        case Hour:
            out += QString::number(hour);
            break;
        case Hour2:
            out += two(hour);
            break;
        case Minute:
            out += QString::number(time.minute());
            break;
        case Minute2:
            out += two(time.minute());
            break;
        case Second:
            out += QString::number(time.second());
            break;
        case Second2:
            out += two(time.second());
            break;
        case AmPm: {
            // Tests the 24-hour value, because hour has been reduced to 12 hours by now. The case
            // follows the first letter in the pattern, so am/pm writes pm.
            const QString marker = time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            out += t.text.at(0).isLower() ? marker.toLower() : marker;
            break;
        }
        }
    }
    return out;
}

QDate DateSubtract(const QString &interval, int amount, const QDate &date)
{
    QDate result;
    reraiseOnError(QStringLiteral("prjStockroom.modTools.DateSubtract"), [&](Proc &p) {
        p.line(100);
        const QString upper = interval.toUpper();
        // 64-bit parts keep the subtractions from overflowing for any int amount. A negative
        // amount moves the date forward.
        const qint64 y = date.year();
        const qint64 m = date.month();
        const qint64 d = date.day();
        p.line(102);
        if (upper == QLatin1String("Y")) {
            // The day is carried over, not clipped: 29 February 2024 less one year becomes 1 March
            // 2023.
            result = serialDate(y - amount, m, d);
        } else if (upper == QLatin1String("M")) {
            p.line(104);
            // 31 March 2023 less one month asks for day 31 of February and so yields 3 March, not
            // the end of February.
            result = serialDate(y, m - amount, d);
        } else if (upper == QLatin1String("D")) {
            p.line(106);
            result = serialDate(y, m, d - amount);
        } else {
            p.line(108);
            throw AppError(AppError::ErrorBase + 1, QStringLiteral("DateSubtract"),
                           QStringLiteral("Invalid interval <<") + interval +
                               QStringLiteral(">>."));
        }
    });
    return result;
}

QDateTime DateSubtract(const QString &interval, int amount, const QDateTime &date)
{
    // The time of day is dropped: the result is midnight at the start of the day.
    return QDateTime(DateSubtract(interval, amount, date.date()), QTime(0, 0));
}

bool IsScheduledDay()
{
    // Without a valid LoginDate no day counts as scheduled, whatever the workstation's settings.
    if (!session().LoginDate.isValid())
        return false;
    switch (session().LoginDate.date().dayOfWeek()) {
    case Qt::Monday:
        return workstation().ScheduleMonday;
    case Qt::Tuesday:
        return workstation().ScheduleTuesday;
    case Qt::Wednesday:
        return workstation().ScheduleWednesday;
    case Qt::Thursday:
        return workstation().ScheduleThursday;
    case Qt::Friday:
        return workstation().ScheduleFriday;
    case Qt::Saturday:
        return workstation().ScheduleSaturday;
    default:
        return workstation().ScheduleSunday;
    }
}

bool GetServerDate()
{
    try {
        const Recordset rs =
            session().connection().query(QStringLiteral("SELECT GETDATE() AS CurDate"));
        if (!rs.isEOF()) {
            const QDateTime now = rs.dateTime(QStringLiteral("CurDate"));
            if (now.isValid()) {
                session().LoginDate = now;
                return true;
            }
        }
    } catch (...) {
    }
    // Reached when the query throws, returns no row or gives an invalid date. LoginDate is then
    // still set, to midnight of Clock::today(), and false tells the caller that the time did not
    // come from the server.
    session().LoginDate = QDateTime(Clock::today(), QTime(0, 0));
    return false;
}
