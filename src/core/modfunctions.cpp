/*
 * Number and date helpers: conversion, rounding, picture formatting, balances and date
 * subtraction. The numeric Format splits a picture into prefix, places and suffix, passes the
 * magnitude through significantDigits and roundHalfAway, and adds sign and separators last. The
 * date Format turns its picture into tokens, settles which month tokens mean minutes, then writes
 * them out. The small formatters and HasFraction are built on Format, Round, Val and Fix, so a
 * change in those reaches them too. Numeric overflow is raised as an AppError, while text without
 * a number counts as zero.
 */
#include "core/modfunctions.h"

#include "core/errorhandling.h"
#include "core/localsettings.h"
#include "core/modzevororoz.h"
#include "platform/base/rounding.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace
{

const QString kRunTime = QStringLiteral("prjStockroom");

[[noreturn]] void raiseOverflow()
{
    throw AppError(6, kRunTime, QStringLiteral("Overflow"));
}

[[noreturn]] void raiseInvalidCall()
{
    throw AppError(5, kRunTime, QStringLiteral("Invalid procedure call or argument"));
}

// |value| in decimal digits, from its 15 significant digits as the formatter sees it.
struct Digits {
    std::string whole; // no sign, may carry leading zeros
    std::string frac;
};

// Needs a finite magnitude of zero or more: a sign would shift the digit positions, and infinity
// has no exponent to find. Going through 15 digits hides binary noise, so 1.005, stored slightly
// below that, comes out as 1.00500000000000 and rounds as written.
Digits significantDigits(double magnitude)
{
    char buf[64];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    const std::string s(buf, r.ptr);
    const auto e = s.find('e');
    // Joins the digit before the point with the 14 after it. For 1234.5 the text is
    // 1.23450000000000e+03, so exponent 3 later cuts four whole digits, 1234, off the mantissa.
    const std::string mantissa = s.substr(0, 1) + s.substr(2, e - 2);
    const int exponent = std::stoi(s.substr(e + 1));
    Digits d;
    if (exponent >= 0) {
        const auto wholeCount = size_t(exponent) + 1;
        if (wholeCount >= mantissa.size()) {
            d.whole = mantissa + std::string(wholeCount - mantissa.size(), '0');
        } else {
            d.whole = mantissa.substr(0, wholeCount);
            d.frac = mantissa.substr(wholeCount);
        }
    } else {
        d.whole = "0";
        // Exponent -2 puts one zero before the mantissa, so the fraction of 0.05 starts with 05.
        d.frac = std::string(size_t(-exponent - 1), '0') + mantissa;
    }
    return d;
}

// Rounds to `places` decimals, a half away from zero (the digits are a magnitude).
void roundHalfAway(Digits &d, size_t places)
{
    if (d.frac.size() > places) {
        const bool up = d.frac[places] >= '5';
        d.frac.resize(places);
        if (up) {
            // Whole and fraction are joined so that a carry can cross the point. With 9.996 and
            // two places, 999 turns into 000, a 1 goes in front, and 1000 is split again into 10
            // and 00.
            std::string all = d.whole + d.frac;
            int i = int(all.size()) - 1;
            while (i >= 0 && all[size_t(i)] == '9')
                all[size_t(i--)] = '0';
            if (i >= 0)
                ++all[size_t(i)];
            else
                all.insert(all.begin(), '1');
            const size_t wholeCount = all.size() - places;
            d.whole = all.substr(0, wholeCount);
            d.frac = all.substr(wholeCount);
        }
    }
    // Also reached without rounding, so the fraction ends up exactly as long as asked.
    d.frac.resize(places, '0');
}

bool isPicturePlace(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char('.') ||
           c == QLatin1Char(',');
}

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
    // Division cuts towards zero, so negative months need their own rounding down. Month 0 of 2024
    // gives m0 = -1 and a carry of -1, hence December 2023.
    const qint64 yearCarry = m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12);
    year += yearCarry;
    month = m0 - yearCarry * 12 + 1;
    // Checked before the casts to int, so a far-off year cannot be cut down to a valid-looking
    // one.
    if (year < 100 || year > 9999)
        raiseOverflow();
    // Starting from the first lets the day run either way: day 0 is the last day of the month
    // before, and 31 February 2023 becomes 3 March. This can leave the year range again, hence the
    // second check.
    const QDate result = QDate(int(year), int(month), 1).addDays(day - 1);
    if (!result.isValid() || result.year() < 100 || result.year() > 9999)
        raiseOverflow();
    return result;
}

} // namespace

// Keeps the amount as a whole number of ten-thousandths. Printing four decimals and removing the
// point scales in decimal, without the error of multiplying a double: 1.5 becomes 1.5000 and then
// 15000.
Currency Currency::fromDouble(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 922337203685477.58)
        raiseOverflow();
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 4);
    std::string digits(buf, r.ptr);
    digits.erase(digits.find('.'), 1);
    qint64 raw = 0;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), raw);
    if (parsed.ec != std::errc())
        raiseOverflow();
    return fromRaw(raw);
}

// Adds the raw integers, so the sum is exact; the builtin reports a result that does not fit
// instead of letting signed overflow happen.
Currency Currency::operator+(Currency other) const
{
    qint64 sum = 0;
    if (__builtin_add_overflow(m_raw, other.m_raw, &sum))
        raiseOverflow();
    return fromRaw(sum);
}

Currency Currency::operator-(Currency other) const
{
    qint64 difference = 0;
    if (__builtin_sub_overflow(m_raw, other.m_raw, &difference))
        raiseOverflow();
    return fromRaw(difference);
}

double Round(double value, int decimals)
{
    if (decimals < 0)
        raiseInvalidCall();
    return roundHalfEven(value, decimals);
}

// Rounds down, so -2.5 gives -3 where Fix gives -2.
double Int(double value)
{
    return std::floor(value);
}

double Fix(double value)
{
    return std::trunc(value);
}

// Reads the number at the start of the text and ignores the rest, with the point as decimal sign
// whatever the locale. A state machine collects the digits and, apart from them, the exponent;
// from_chars then converts. Blanks are skipped even between digits, so 1 234 gives 1234, while
// 12abc gives 12 and abc gives 0.
double Val(const QString &text)
{
    std::string number;
    qint64 exponent = 0;
    bool expNegative = false;
    bool anyDigit = false;
    int leadingZeros = 0; // zeros after the point before the first significant digit
    int wholeSignificant = 0;
    enum { Sign, Whole, Fraction, ExpSign, Exponent } state = Sign;

    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        const bool digit = c >= u'0' && c <= u'9';
        if (state == Sign && (c == u'+' || c == u'-')) {
            if (c == u'-')
                number += '-';
            // A plus is consumed but not copied, as from_chars accepts none in front. Moving on to
            // Whole makes a second sign end the number.
            state = Whole;
        } else if ((state == Sign || state == Whole) && digit) {
            state = Whole;
            // Leading zeros are left out so that they do not count as significant, but they still
            // set anyDigit, which makes 000 a number.
            if (c != u'0' || wholeSignificant > 0) {
                number += char(c);
                ++wholeSignificant;
            }
            anyDigit = true;
        } else if ((state == Sign || state == Whole) && c == u'.') {
            state = Fraction;
            number += '.';
        } else if (state == Fraction && digit) {
            if (c == u'0' && wholeSignificant == 0 &&
                number.find_first_of("123456789") == std::string::npos)
                ++leadingZeros;
            number += char(c);
            anyDigit = true;
        } else if ((state == Whole || state == Fraction) && anyDigit &&
                   (c == u'e' || c == u'E' || c == u'd' || c == u'D')) {
            // When no digits follow, the exponent stays 0, so 5e reads as 5.
            state = ExpSign;
        } else if (state == ExpSign && (c == u'+' || c == u'-')) {
            expNegative = c == u'-';
            state = Exponent;
        } else if ((state == ExpSign || state == Exponent) && digit) {
            state = Exponent;
            // Further digits are dropped from 100000 on, far beyond the range of a double, which
            // keeps the integer from overflowing.
            if (exponent < 100000)
                exponent = exponent * 10 + (c - u'0');
        } else {
            break;
        }
    }
    if (!anyDigit)
        return 0;
    if (expNegative)
        exponent = -exponent;
    std::string all = number;
    if (all.empty() || all == "-" || all.back() == '.')
        all += '0';
    // Puts a zero before a leading point, so -.5 becomes -0.5.
    if (all == "-0" || all.front() == '.' || (all.front() == '-' && all[1] == '.'))
        all.insert(all.front() == '-' ? 1 : 0, "0");
    all += 'e' + std::to_string(exponent);

    double value = 0;
    const auto r = std::from_chars(all.data(), all.data() + all.size(), value);
    if (r.ec == std::errc::result_out_of_range) {
        // Out of range either way: too large is an overflow, too small is zero.
        const qint64 magnitude =
            exponent + (wholeSignificant > 0 ? wholeSignificant : -leadingZeros);
        // For 1e400 the magnitude is 400 + 1 = 401 and overflow is raised; for 0.001e-400 it is
        // -400 - 2 = -402 and the result is 0.
        if (magnitude > 0)
            raiseOverflow();
        return 0;
    }
    return value == 0 ? 0.0 : value;
}

QString Format(double value, const QString &pattern, const QLocale &locale)
{
    if (!std::isfinite(value) || pattern.isEmpty())
        return locale.toString(value, 'g', 15);

    qsizetype first = 0;
    while (first < pattern.size() && !isPicturePlace(pattern.at(first)))
        ++first;
    // Without a single place the picture is plain text, and the value does not appear.
    if (first == pattern.size())
        return pattern;
    qsizetype last = pattern.size() - 1;
    while (!isPicturePlace(pattern.at(last)))
        --last;
    const QString prefix = pattern.left(first);
    const QString suffix = pattern.mid(last + 1);
    const QString body = pattern.mid(first, last - first + 1);

    const qsizetype point = body.indexOf(QLatin1Char('.'));
    const QString wholePicture = point < 0 ? body : body.left(point);
    const QString fracPicture = point < 0 ? QString() : body.mid(point + 1);
    const auto minWhole = size_t(wholePicture.count(QLatin1Char('0')));
    const qsizetype lastWholePlace = std::max(wholePicture.lastIndexOf(QLatin1Char('#')),
                                              wholePicture.lastIndexOf(QLatin1Char('0')));
    const qsizetype firstComma = wholePicture.indexOf(QLatin1Char(','));
    // A comma counts when a digit place follows it in the whole part, as in #,##0; after the last
    // place it has no effect.
    const bool grouping = firstComma >= 0 && firstComma < lastWholePlace;
    const auto fracZeros = size_t(fracPicture.count(QLatin1Char('0')));
    // Both kinds of place set where to round, the zeros alone how many decimals must stay. The
    // picture 0.0# rounds to two decimals and keeps at least one, so 2.5 prints as 2.5.
    const auto places = fracZeros + size_t(fracPicture.count(QLatin1Char('#')));

    Digits d = significantDigits(std::fabs(value));
    roundHalfAway(d, places);
    while (d.frac.size() > fracZeros && d.frac.back() == '0')
        d.frac.pop_back();
    const auto significant = d.whole.find_first_not_of('0');
    // All leading zeros go first and the forced ones come back after, so 0.5 gives .5 under #.##
    // and 0.5 under 0.##.
    d.whole = significant == std::string::npos ? std::string() : d.whole.substr(significant);
    if (d.whole.size() < minWhole)
        d.whole.insert(0, minWhole - d.whole.size(), '0');
    // Judged on the rounded digits, so -0.001 under 0.00 prints without a minus.
    const bool isZero = (d.whole + d.frac).find_first_not_of('0') == std::string::npos;

    QString whole = QString::fromLatin1(d.whole.data(), qsizetype(d.whole.size()));
    if (grouping) {
        // Works from the right, so an inserted separator does not move the places still to come:
        // 1234567 becomes 1234,567 and then 1,234,567.
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, locale.groupSeparator());
    }
    QString out;
    if (value < 0 && !isZero)
        out += QLatin1Char('-');
    // The minus already stands before the prefix, so -5 under $0.00 reads -$5.00.
    out += prefix + whole;
    if (point >= 0)
        out += locale.decimalPoint() + QString::fromLatin1(d.frac.data(), qsizetype(d.frac.size()));
    return out + suffix;
}

// Works in passes, because a token may depend on others further along: AM/PM anywhere changes the
// hours, and a month token next to hours or seconds becomes minutes. Letter case does not matter
// when tokens are recognised.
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
            const qsizetype end = pattern.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote takes the rest of the picture as literal text.
            const qsizetype stop = end < 0 ? pattern.size() : end;
            literal(pattern.mid(i + 1, stop - i - 1));
            i = stop + 1;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < pattern.size())
                literal(pattern.mid(i + 1, 1));
            i += 2;
        } else if (pattern.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            // Matched as a whole, because the M inside would otherwise be read as a month.
            tokens.append({AmPm, pattern.mid(i, 5)});
            i += 5;
        } else if (QStringLiteral("dmyhns").contains(lower)) {
            // The length of the run picks the form, and longer runs than listed take the last one:
            // ddd is the short day name, dddddd or more the long date, yyy already the four-digit
            // year.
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

    bool twelveHour = false;
    for (const Token &t : tokens)
        twelveHour = twelveHour || t.kind == AmPm;
    // "m" right after an hour or right before seconds counts minutes.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        Token &t = tokens[i];
        if (t.kind != Month && t.kind != Month2)
            continue;
        // Literals are stepped over, so the colon in hh:mm does not hide the hour. In yyyy-mm-dd
        // hh:mm:ss the first mm stands between year and day and stays a month; the second follows
        // the hour and becomes minutes.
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
        // On the 12-hour clock 0 and 12 both show as 12, and 13 shows as 1.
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
            // Asks the time itself, as the reduced hour no longer tells morning from afternoon.
            const QString marker = time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            out += t.text.at(0).isLower() ? marker.toLower() : marker;
            break;
        }
        }
    }
    return out;
}

// Unlike Val, this reads text by the default locale and wants all of it to be a number, so 12abc
// gives 0. Empty values and types not listed also count as 0.
double NumVal(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Bool:
        // True counts as -1, so adding up such values gives a negative count.
        return value.toBool() ? -1 : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return value.toDouble();
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return 0;
        bool ok = false;
        const double v = QLocale().toDouble(text, &ok);
        if (ok)
            return std::isfinite(v) ? v : 0; // "inf" and "nan" are words, not numbers
        // An infinite result with ok unset marks a number too large for a double, which must not
        // pass as 0.
        if (std::isinf(v))
            raiseOverflow();
        return 0;
    }
    default:
        return 0;
    }
}

// Gives a - b + c with a floor of 0: 5, 8, 1 makes -2 and returns 0. The difference is checked on
// its own, so it can raise Overflow even where adding c would bring the total back into range.
qint32 NonNegativeBalance(qint32 a, qint32 b, qint32 c)
{
    qint32 difference = 0;
    qint32 sum = 0;
    if (__builtin_sub_overflow(a, b, &difference) || __builtin_add_overflow(difference, c, &sum))
        raiseOverflow();
    return sum < 0 ? 0 : sum;
}

// The same sum as NonNegativeBalance, but negative results are kept: 5, 8, 1 returns -2. Here b -
// c is the step that must fit first.
qint32 ComputeBalance(qint32 a, qint32 b, qint32 c)
{
    qint32 inner = 0;
    qint32 result = 0;
    if (__builtin_sub_overflow(b, c, &inner) || __builtin_sub_overflow(a, inner, &result))
        raiseOverflow();
    return result;
}

// The point is the decimal sign, as in Val: 3.50 has a fraction, 3.0 has none, and 1,5 is cut at
// the comma to 1 and has none either.
bool HasFraction(const QString &text)
{
    const double x = Val(text);
    return x - Fix(x) != 0;
}

// A negative amount goes forward. The result is not held to the end of a month: 31 March 2023 less
// one month becomes 31 February and so 3 March.
QDate DateSubtract(const QString &interval, int amount, const QDate &date)
{
    QDate result;
    reraiseOnError(QStringLiteral("prjStockroom.modTools.DateSubtract"), [&](Proc &p) {
        p.at(100);
        const QString upper = interval.toUpper();
        // Widened to 64 bits, so taking away an int amount cannot overflow before serialDate
        // checks the range.
        const qint64 y = date.year();
        const qint64 m = date.month();
        const qint64 d = date.day();
        p.at(102);
        if (upper == QLatin1String("Y")) {
            result = serialDate(y - amount, m, d);
        } else if (upper == QLatin1String("M")) {
            p.at(104);
            result = serialDate(y, m - amount, d);
        } else if (upper == QLatin1String("D")) {
            p.at(106);
            result = serialDate(y, m, d - amount);
        } else {
            p.at(108);
            throw AppError(AppError::ErrorBase + 1, QStringLiteral("DateSubtract"),
                           QStringLiteral("Invalid interval <<") + interval +
                               QStringLiteral(">>."));
        }
    });
    return result;
}

// The time of day is dropped, and the result is midnight of the new date.
QDateTime DateSubtract(const QString &interval, int amount, const QDateTime &date)
{
    return QDateTime(DateSubtract(interval, amount, date.date()), QTime(0, 0));
}

// Format works from 15 significant digits, so a large value gets zeros in its last places:
// 123456789.123456 ends in 1234560000.
QString FormatTenDecimals(double value)
{
    return Format(value, QStringLiteral("0.0000000000"));
}

// Round settles the fifth decimal by its own rule first, so the half-away rounding inside Format
// does not decide it.
QString FormatFiveDecimals(double value)
{
    return Format(Round(value, 5), QStringLiteral("0.00000"));
}

// Ties follow Round here too, before the default locale prints the two decimals. No currency sign
// is added.
QString PesoFormat(double amount)
{
    QString text;
    reraiseOnError(QStringLiteral("prjStockroom.modTools.PesoFormat"), [&](Proc &p) {
        p.at(100);
        text = QLocale().toString(Round(amount, 2), 'f', 2);
    });
    return text;
}

void ShellSendKeys(const QString &keys)
{
    if (!ShellObject)
        throw AppError(91, kRunTime,
                       QStringLiteral("Object variable or With block variable not set"));
    ShellObject->SendKeys(keys);
}

// Goes by the weekday of LoginDate, not the workstation's clock, and answers false while no login
// date is set.
bool IsScheduledDay()
{
    if (!LoginDate.isValid())
        return false;
    switch (LoginDate.date().dayOfWeek()) {
    case Qt::Monday:
        return ScheduleMonday;
    case Qt::Tuesday:
        return ScheduleTuesday;
    case Qt::Wednesday:
        return ScheduleWednesday;
    case Qt::Thursday:
        return ScheduleThursday;
    case Qt::Friday:
        return ScheduleFriday;
    case Qt::Saturday:
        return ScheduleSaturday;
    // Sunday is the one day left, since an invalid date has already returned.
    default:
        return ScheduleSunday;
    }
}
