/*
 * Turns data values into the text a report prints, driven by patterns such as "#,##0.00" or
 * "mm/dd/yyyy", and reads texts back into numbers, dates and parameter defaults. A pattern is
 * compiled once per thread into number sections and date tokens, which formatNumber and
 * formatDateTime then walk for each cell. formatValue picks between the two by the kind of pattern
 * and falls back to a plain form when the value does not fit it. printedValue sits above it and
 * first rewrites date patterns into the workstation's own order. The caches are thread-local, and
 * those that depend on the workstation compare its locale on each call, so a changed locale takes
 * effect at the next value.
 */
#include "platform/reports/reportformat.h"

#include "platform/base/clock.h"
#include "platform/controls/regional.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <unordered_map>

namespace
{

// Splits a pattern at ";" outside quotes.
QStringList sections(const QString &format)
{
    // Quotes and backslashes stay in the pieces, because readNumberPattern resolves them later
    // through walkPattern. The pattern 0;"a;b" gives two sections, since the second ";" is inside
    // quotes.
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        // An escaped character is copied together with its backslash and skipped, so "\;" neither
        // ends a section nor loses its escape before walkPattern sees it.
        if (c == QLatin1Char('\\') && i + 1 < format.size()) {
            cur += c;
            cur += format.at(++i);
            continue;
        }
        if (c == QLatin1Char(';') && !quoted) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The last piece is added even when it is empty, so the list has at least one entry for any
    // pattern. formatNumber reads section 0 without checking and depends on this.
    out << cur;
    return out;
}

// Calls f(char, literal) for each character of a pattern, with quotes and "\" resolved.
template <typename F> void walkPattern(const QString &format, F f)
{
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"')) {
            // A quote that is never closed makes the rest of the pattern literal: mid() with
            // length -1 takes everything up to the end.
            const int end = int(format.indexOf(QLatin1Char('"'), i + 1));
            const QString lit = format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            for (const QChar l : lit)
                f(l, true);
            // Leaves the index on the closing quote, and the loop's own increment steps past it.
            i = end < 0 ? int(format.size()) : end;
        } else if (c == QLatin1Char('\\') && i + 1 < format.size()) {
            // A backslash that is the last character has nothing to escape, fails the test above
            // and is passed on as an ordinary character.
            f(format.at(++i), true);
        } else {
            f(c, false);
        }
    }
}

// One section of a number pattern, reduced to what applyNumberPattern needs. The section
// "$#,##0.0#" gives prefix "$", grouping, one integer zero, at least one decimal and at most two.
struct NumberPattern {
    bool empty = false; // the section is empty: the first one stands for it
    QString prefix;
    QString suffix;
    int intZeros = 0;
    int decimalsMin = 0;
    int decimalsMax = 0;
    // Kept apart from decimalsMax because a pattern can ask for the mark alone: "0." has a point
    // and no decimals.
    bool point = false;
    bool grouping = false;
    bool percent = false;
    bool asHeld = false; // the decimals the figure holds, none and no point when it is whole
};

// The named pattern of quantities: figures print with every decimal they hold, to the fifteen
// significant digits the windows show, so that 12.5 never prints as 13.
const QLatin1String kQuantityPattern("quantity");

// Where the word "quantity" stands outside quotes in a section, or -1.
qsizetype quantityWordAt(const QString &section)
{
    bool quoted = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char('\\'))
            ++i;
        else if (!quoted && section.mid(i, kQuantityPattern.size())
                                    .compare(kQuantityPattern, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The workstation's digit grouping and decimal mark, as the windows show figures.
struct NumberMarks {
    QString group;
    QString point;
};

// Looks the marks up again only when the default locale differs from the one cached. The starting
// values are already those of the C locale, so a thread that runs under it never needs to fill the
// cache.
const NumberMarks &workstationNumberMarks()
{
    thread_local QLocale cachedLocale = QLocale::c();
    thread_local NumberMarks cached{QStringLiteral(","), QStringLiteral(".")};
    const QLocale locale;
    if (!(cachedLocale == locale)) {
        cached = {locale.groupSeparator(), locale.decimalPoint()};
        cachedLocale = locale;
    }
    return cached;
}

// How many decimals the figure holds within fifteen significant digits (0.1 + 0.2 holds one).
int heldDecimals(double magnitude)
{
    if (magnitude == 0 || !std::isfinite(magnitude))
        return 0;
    // Digits before the point: 12.5 has log10 of about 1.1, so two digits, which leaves 13 of the
    // fifteen for decimals. Below 1 no digit is spent on the whole part.
    const int wholeDigits = magnitude < 1 ? 0 : int(std::floor(std::log10(magnitude))) + 1;
    const int places = std::clamp(15 - wholeDigits, 0, 15);
    const QString text = QString::number(magnitude, 'f', places);
    int decimals = places;
    // The first decimal stands at text.size() - places, so this index is the last decimal still
    // counted. "12.5000000000000" shrinks from 13 decimals to 1.
    while (decimals > 0 && text.at(text.size() - places + decimals - 1) == QLatin1Char('0'))
        --decimals;
    return decimals;
}

// Reads one section from left to right, holding literal text back in pendingLiteral until it is
// known on which side of the digits it falls: text before the first digit place becomes the
// prefix, text after the last one the suffix.
NumberPattern readNumberPattern(const QString &section)
{
    NumberPattern p;
    p.empty = section.isEmpty();
    bool seenDigit = false;
    bool afterPoint = false;
    QString pendingLiteral;
    walkPattern(section, [&](QChar c, bool literal) {
        const bool digit = !literal && (c == QLatin1Char('0') || c == QLatin1Char('#'));
        if (digit) {
            if (!seenDigit)
                p.prefix = pendingLiteral;
            pendingLiteral.clear();
            seenDigit = true;
            // A "0" after the point forces every decimal up to its own place, while "#" only
            // allows one more. "0.0#" ends with a least of 1 and a most of 2.
            if (afterPoint) {
                ++p.decimalsMax;
                if (c == QLatin1Char('0'))
                    p.decimalsMin = p.decimalsMax;
            } else if (c == QLatin1Char('0')) {
                ++p.intZeros;
            }
            return;
        }
        // A point can open the digits, as in "$.00", so the text gathered so far has to become the
        // prefix here as well. A second point is not special and counts as text.
        if (!literal && c == QLatin1Char('.') && !afterPoint) {
            if (!seenDigit) {
                p.prefix = pendingLiteral;
                pendingLiteral.clear();
                seenDigit = true;
            }
            afterPoint = true;
            p.point = true;
            return;
        }
        // A comma means grouping only between the first digit place and the point. Anywhere else
        // it is printed as text.
        if (!literal && c == QLatin1Char(',') && seenDigit && !afterPoint) {
            p.grouping = true;
            return;
        }
        // The sign scales the figure by 100 and is still added to the text below, so 0.25 under
        // "0%" prints "25%".
        if (!literal && c == QLatin1Char('%'))
            p.percent = true;
        pendingLiteral += c;
    });
    if (seenDigit)
        p.suffix = pendingLiteral;
    else
        p.prefix = pendingLiteral;
    return p;
}

// Writes the size of the figure only: the sign is dropped, and formatNumber or the section's own
// text, such as brackets, has to show it. The figure is scaled to a whole number, rounded, and its
// digits are then laid out around the decimal mark.
QString applyNumberPattern(double value, const NumberPattern &held, const NumberMarks &marks)
{
    NumberPattern p = held;
    // A quantity takes its decimals from the figure: 12.5 gets one decimal and a mark, 13 gets
    // neither.
    if (p.asHeld) {
        p.decimalsMax = heldDecimals(std::abs(value));
        p.point = p.decimalsMax > 0;
    }
    double v = std::abs(value);
    if (p.percent)
        v *= 100;
    double scaled = v * std::pow(10.0, p.decimalsMax);
    // Strip binary noise (1.005 * 100 = 100.49999...) before rounding, as decimal figures expect:
    // the figure to 15 significant digits. That moves it by a twentieth of `margin` at most, so
    // where rounding comes out the same on both sides of the margin the figure can stay as it is.
    const double margin = scaled * 1e-13;
    // With 1.005 and two decimals, scaled is just under 100.5 and rounds to 100, but adding the
    // margin gives 101. The two disagree, so the slower path reads the figure again as 100.5 and
    // the result is 1.01.
    double rounded = std::floor(scaled + 0.5);
    if (!(scaled < 1e15) || std::floor(scaled + 0.5 - margin) != rounded ||
        std::floor(scaled + 0.5 + margin) != rounded) {
        scaled = QString::number(scaled, 'g', 15).toDouble();
        rounded = std::floor(scaled + 0.5);
    }
    // The figure's digits, written once: a report formats tens of thousands of cells.
    char small[24];
    // Owns the digits of a very large figure. `digits` points into it or into `small`, so both
    // must live until the text is built.
    QByteArray large;
    const char *digits;
    qsizetype count;
    // Below 1e18 the rounded figure fits quint64 and has at most 18 digits, which the buffer
    // holds. Larger ones go through the text conversion.
    if (rounded < 1e18) {
        auto r = quint64(rounded);
        char *end = small + sizeof small;
        char *at = end;
        // Digits are written from the end backwards. The do loop runs at least once, so zero still
        // yields one "0".
        do {
            *--at = char('0' + r % 10);
            r /= 10;
        } while (r);
        digits = at;
        count = end - at;
    } else {
        large = QByteArray::number(rounded, 'f', 0);
        digits = large.constData();
        count = large.size();
    }
    const qsizetype decimals = p.decimalsMax;
    // The integer digits without leading zeros, then as many zeros before them as the pattern
    // asks.
    qsizetype intFrom = 0;
    // The last `decimals` digits belong after the mark. 1234.5 under "#,##0.00" gives the digits
    // 123450, split into 1234 and 50. When there are no more digits than decimals, as with 5 for
    // 0.05, the integer part is empty.
    const qsizetype intTo = count > decimals ? count - decimals : 0;
    while (intFrom < intTo && digits[intFrom] == '0')
        ++intFrom;
    const qsizetype intDigits = intTo - intFrom;
    // The pattern's zeros only fill up missing digits: 7 under "000" gets two of them and prints
    // "007". Under "#.00" the figure 0.5 has no integer digit at all and prints ".50".
    const qsizetype zeros = std::max<qsizetype>(0, p.intZeros - intDigits);
    const qsizetype intWidth = zeros + intDigits;
    // The decimals (zeros before the digits when the figure has fewer), trailing zeros dropped
    // down to the pattern's least.
    const auto decimalAt = [&](qsizetype i) {
        // Negative when the place lies before the first digit. For 0.05 the only digit is 5, so
        // decimal 0 gives k = -1 and reads as "0", and decimal 1 gives k = 0 and reads as "5".
        const qsizetype k = count - decimals + i;
        return k < 0 ? '0' : digits[k];
    };
    qsizetype shownDecimals = decimals;
    // Under "0.0#" the figure 2.5 is held as 250 and loses its last zero, while 2 stops at "2.0"
    // because the least is one decimal.
    while (shownDecimals > p.decimalsMin && decimalAt(shownDecimals - 1) == '0')
        --shownDecimals;

    QString out;
    out.reserve(p.prefix.size() + intWidth + intWidth / 3 + 1 + shownDecimals + p.suffix.size());
    out += p.prefix;
    for (qsizetype j = 0; j < intWidth; ++j) {
        // Counts the digits still to come, so groups line up from the right: with four digits the
        // separator falls before the second, giving "1,234". Padding zeros are grouped too.
        if (p.grouping && j > 0 && (intWidth - j) % 3 == 0)
            out += marks.group;
        out += QLatin1Char(j < zeros ? '0' : digits[intFrom + j - zeros]);
    }
    // The mark depends on the pattern and not on the decimals left, so 5 under "0.##" prints "5.".
    // Quantities avoid this because their point is cleared for whole figures.
    if (p.point) {
        out += marks.point;
        for (qsizetype i = 0; i < shownDecimals; ++i)
            out += QLatin1Char(decimalAt(i));
    }
    out += p.suffix;
    return out;
}

// Tests the half-open range from `from` up to but not including `to`, and only for the ASCII
// digits. The caller must have checked that the text is long enough.
bool isDigits(const QChar *s, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i) {
        if (s[i].unicode() < u'0' || s[i].unicode() > u'9')
            return false;
    }
    return true;
}

// "yyyy-MM-dd", optionally with " HH:mm" (or "T"), ":ss" and a fraction: checked by hand, as
// every text cell of a report passes through here.
bool isIsoDateText(const QString &text)
{
    const qsizetype n = text.size();
    const QChar *s = text.constData();
    if (n < 10 || !isDigits(s, 0, 4) || s[4] != u'-' || !isDigits(s, 5, 7) || s[7] != u'-' ||
        !isDigits(s, 8, 10))
        return false;
    // Only the shape is tested up to here, not whether the month or day exists.
    if (n == 10)
        return true;
    if (n < 16 || (s[10] != u' ' && s[10] != u'T') || !isDigits(s, 11, 13) || s[13] != u':' ||
        !isDigits(s, 14, 16))
        return false;
    if (n == 16)
        return true;
    if (n < 19 || s[16] != u':' || !isDigits(s, 17, 19))
        return false;
    // A fraction needs at least one digit after the point, hence more than 20 characters. Anything
    // else after the seconds, such as a zone mark, makes the text fail.
    return n == 19 || (n > 20 && s[19] == u'.' && isDigits(s, 20, n));
}

// The letters are matched in either case. Characters after a backslash count as quoted, because
// walkPattern reports them as literal.
bool containsOutsideQuotes(const QString &format, const QString &chars)
{
    bool found = false;
    walkPattern(format, [&](QChar c, bool literal) {
        if (!literal && chars.contains(c, Qt::CaseInsensitive))
            found = true;
    });
    return found;
}

struct DateToken {
    QString code; // lower-case token, or empty for a literal
    // For "ampm" this holds the marker as the pattern writes it, since its length and case decide
    // what is printed.
    QString literal;
};

// A pattern read once: the report's cells use a handful of patterns thousands of times.
struct CompiledFormat {
    // At most one of `number` and `date` is true, and a pattern with neither kind of character has
    // both false.
    bool number = false;
    bool date = false;
    QList<NumberPattern> sections; // by ";" section
    // Left empty for a quantity pattern, which is never used for dates.
    QList<DateToken> tokens;
    bool twelveHour = false;
};

// Cuts the whole pattern into tokens without splitting at ";". Whether an "m" is a month or
// minutes is left open here, and formatDateTime settles it from the token before.
void readDateTokens(const QString &format, CompiledFormat &f)
{
    // Tokens, so that "m" can be told apart: minutes right after an hour, else month.
    QList<DateToken> &tokens = f.tokens;
    const QString &pattern = format;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('"')) {
            const int end = int(pattern.indexOf(QLatin1Char('"'), i + 1));
            tokens.append({QString(), pattern.mid(i + 1, end < 0 ? -1 : end - i - 1)});
            i = end < 0 ? int(pattern.size()) : end + 1;
            continue;
        }
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            tokens.append({QString(), pattern.mid(i + 1, 1)});
            i += 2;
            continue;
        }
        const QString rest = pattern.mid(i);
        // Tested before the single letters, because the "M" of "AM/PM" would otherwise be read as
        // a month. One marker anywhere switches every hour in the pattern to the twelve-hour
        // clock.
        if (rest.startsWith(QLatin1String("AM/PM"), Qt::CaseInsensitive) ||
            rest.startsWith(QLatin1String("A/P"), Qt::CaseInsensitive)) {
            const int len = rest.startsWith(QLatin1String("AM/PM"), Qt::CaseInsensitive) ? 5 : 3;
            tokens.append({QStringLiteral("ampm"), rest.left(len)});
            f.twelveHour = true;
            i += len;
            continue;
        }
        const QChar lc = c.toLower();
        // Letters of one kind are taken as a single run whatever their case, since the length of
        // the run chooses the form: "d" a bare number, "ddd" a short name.
        if (QStringLiteral("dmyhns").contains(lc)) {
            int len = 1;
            while (i + len < pattern.size() && pattern.at(i + len).toLower() == lc)
                ++len;
            tokens.append({QString(len, lc), QString()});
            i += len;
            continue;
        }
        tokens.append({QString(), QString(c)});
        ++i;
    }
}

// The reference stays good only until the cache is next emptied, which any later call with a new
// pattern can do. Use it before compiling another pattern and do not store it.
const CompiledFormat &compiled(const QString &format)
{
    // Node-based: a compiled pattern stays where it is while others are added.
    thread_local std::unordered_map<QString, CompiledFormat> cache;
    // A report asks for its columns' few patterns cell after cell, each time with the column's
    // own string: found by that string's identity, a pattern costs no hashing of its text.
    struct Recent {
        QString key;
        const CompiledFormat *value = nullptr;
    };
    thread_local std::array<Recent, 16> recent;
    Recent &slot =
        recent[(quintptr(format.constData()) / alignof(std::max_align_t)) % recent.size()];
    // The slot keeps its own share of the string, so the buffer cannot be freed and reused for
    // another text while it is remembered. The same buffer and length therefore mean the same
    // pattern.
    if (slot.value && format.isSharedWith(slot.key) && format.constData() == slot.key.constData() &&
        format.size() == slot.key.size())
        return *slot.value;
    auto found = cache.find(format);
    if (found == cache.end()) {
        // Patterns come from report files; the bound only guards against callers making up many.
        if (cache.size() > 500) {
            // The recent slots point into the map, so they have to be emptied along with it or
            // they would refer to destroyed entries.
            cache.clear();
            recent.fill({});
        }
        CompiledFormat f;
        const QStringList parts = sections(format);
        if (std::any_of(parts.cbegin(), parts.cend(),
                        [](const QString &part) { return quantityWordAt(part) >= 0; })) {
            // "quantity", or sections around it ("quantity;(quantity)"): grouped, with the
            // decimals the figure holds.
            f.number = true;
            for (QString part : parts) {
                const qsizetype at = quantityWordAt(part);
                // The word becomes an ordinary grouped pattern, so the text around it is read as
                // prefix and suffix: "(quantity)" turns into "(#,##0)". asHeld then replaces the
                // fixed decimals for each figure.
                if (at >= 0)
                    part.replace(at, kQuantityPattern.size(), QStringLiteral("#,##0"));
                NumberPattern p = readNumberPattern(part);
                p.asHeld = at >= 0;
                f.sections.append(p);
            }
        } else {
            // Digit places win over date letters, so a pattern holding an unquoted "0" or "#" is a
            // number pattern even when it also contains letters such as "d" or "s".
            f.number = containsOutsideQuotes(format, QStringLiteral("0#"));
            f.date = !f.number && containsOutsideQuotes(format, QStringLiteral("dmyhns"));
            for (const QString &section : parts)
                f.sections.append(readNumberPattern(section));
            readDateTokens(format, f);
        }
        found = cache.emplace(format, std::move(f)).first;
    }
    slot = {format, &found->second};
    return found->second;
}

} // namespace

bool isNumberFormat(const QString &format)
{
    return compiled(format).number;
}

bool isDateFormat(const QString &format)
{
    return compiled(format).date;
}

// Picks the section by the sign of the unrounded value: the first by default, the second for
// negatives, the third for zero. An empty section falls back to the first, so "0.00;" prints -5 as
// "-5.00".
QString formatNumber(double value, const QString &format)
{
    const NumberMarks &marks = workstationNumberMarks();
    // Without a pattern the figure keeps up to fifteen significant digits and gets no grouping.
    // Only the decimal mark is adapted to the workstation.
    if (format.isEmpty()) {
        QString out = QString::number(value, 'g', 15);
        if (marks.point != QLatin1String("."))
            out.replace(QLatin1Char('.'), marks.point);
        return out;
    }
    const CompiledFormat &f = compiled(format);
    // No minus is added here, because the section shows the sign in its own way: -5 under "0;(0)"
    // prints "(5)".
    if (value < 0 && f.sections.size() > 1 && !f.sections.at(1).empty)
        return applyNumberPattern(value, f.sections.at(1), marks);
    // A section of text alone works for zero, since a zero has no digits left once leading zeros
    // are dropped: under 0;0;"-" it prints just "-".
    if (value == 0 && f.sections.size() > 2 && !f.sections.at(2).empty)
        return applyNumberPattern(value, f.sections.at(2), marks);
    QString out = applyNumberPattern(value, f.sections.at(0), marks);
    // A figure that rounds to zero carries no sign.
    const bool allZero =
        std::none_of(out.cbegin(), out.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    // The sign goes before the prefix, so -5 under "$0.00" gives "-$5.00", while -0.004 gives
    // "$0.00".
    if (value < 0 && !allZero)
        out.prepend(QLatin1Char('-'));
    return out;
}

namespace
{

// A number of at least `width` digits, zeros before it, appended without a text of its own.
void appendNumber(QString &out, int value, int width)
{
    // An int has at most ten digits, and the callers ask for a width of 1 or 2, so twelve
    // characters are enough. The sign is added straight to `out` and does not count towards the
    // width.
    char buf[12];
    char *end = buf + sizeof buf;
    char *at = end;
    auto v = unsigned(std::abs(value));
    do {
        *--at = char('0' + v % 10);
        v /= 10;
    } while (v);
    while (end - at < width)
        *--at = '0';
    if (value < 0)
        out += QLatin1Char('-');
    out += QLatin1StringView(at, end - at);
}

} // namespace

// Day and month names come from the C locale, so they are English on every workstation. The value
// must be valid, which the callers here check or ensure.
QString formatDateTime(const QDateTime &value, const QString &format)
{
    const CompiledFormat &f = compiled(format);
    const bool twelveHour = f.twelveHour;
    const QLocale c = QLocale::c();
    const QDate d = value.date();
    const QTime t = value.time();
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    QString out;
    out.reserve(format.size() + 8);
    // The last token that was not literal text. Literals leave it alone, so in "h:mm" the colon
    // does not separate the hour from its minutes.
    const QString *lastCode = nullptr;
    for (const DateToken &tok : f.tokens) {
        if (tok.code.isEmpty()) {
            out += tok.literal;
            continue;
        }
        const QString &code = tok.code;
        // The first letter chooses the part and the length its form. An "m" run of one or two
        // letters right after an hour fails the month test and falls through to the minutes: in
        // "mm/dd/yyyy h:mm" the first is the month and the second the minutes.
        const QChar k = code.at(0);
        const int n = int(code.size());
        if (k == QLatin1Char('d')) {
            if (n <= 2)
                appendNumber(out, day, n);
            else if (n == 3)
                out += c.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += c.dayName(d.dayOfWeek(), QLocale::LongFormat);
        } else if (k == QLatin1Char('m') &&
                   !(lastCode && lastCode->startsWith(QLatin1Char('h')) && n <= 2)) {
            if (n <= 2)
                appendNumber(out, month, n);
            else if (n == 3)
                out += c.monthName(month, QLocale::ShortFormat);
            else
                out += c.monthName(month, QLocale::LongFormat);
        } else if (k == QLatin1Char('m') || k == QLatin1Char('n')) {
            appendNumber(out, t.minute(), n == 1 ? 1 : 2);
        } else if (k == QLatin1Char('y')) {
            // One or two letters give the last two digits, so 2005 prints "05". Longer runs give
            // the full year.
            if (n <= 2)
                appendNumber(out, year % 100, 2);
            else
                appendNumber(out, year, 1);
        } else if (k == QLatin1Char('h')) {
            int h = t.hour();
            if (twelveHour) {
                // Midnight and noon both leave 0 here and print as 12, and 13 prints as 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            appendNumber(out, h, n == 1 ? 1 : 2);
        } else if (k == QLatin1Char('s')) {
            appendNumber(out, t.second(), n == 1 ? 1 : 2);
        } else if (code == QLatin1String("ampm")) {
            const bool pm = t.hour() >= 12;
            const QString &lit = tok.literal;
            // The three-letter marker prints one of its own letters, so "a/p" gives "a" or "p".
            // The longer one prints both letters in the case of its first.
            if (lit.size() == 3) {
                const QChar ch = pm ? lit.at(2) : lit.at(0);
                out += ch;
            } else {
                const QString s = pm ? QStringLiteral("PM") : QStringLiteral("AM");
                out += lit.at(0).isLower() ? s.toLower() : s;
            }
        }
        lastCode = &code;
    }
    return out;
}

// Gives a text that looks like an ISO date the type it stands for, so later steps can go by type
// alone. Ten characters become a date, longer ones a date with time, and any other value comes
// back unchanged.
QVariant normalizeValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString();
        if (isIsoDateText(s)) {
            if (s.size() == 10)
                return QDate::fromString(s, Qt::ISODate);
            // Rows sorted by date repeat the same moment; each new one costs a time zone look-up.
            thread_local QString lastText;
            thread_local QDateTime lastValue;
            // `lastText` starts empty and the texts that reach this point have at least 16
            // characters, so the first one is always parsed.
            if (s != lastText) {
                QString iso = s;
                iso[10] = QLatin1Char('T');
                lastValue = QDateTime::fromString(iso, Qt::ISODateWithMs);
                lastText = s;
            }
            // A text of the right shape that names no real moment, such as an hour of 25, is
            // passed on as text.
            if (lastValue.isValid())
                return lastValue;
        }
    }
    return value;
}

// Bool is left out on purpose of the callers' tests: toNumber converts it separately and
// formatValue prints it as a word.
bool isNumericValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// `ok` must point to a bool, as it is written at once. Null, empty text and types with no number
// leave it false and return 0, so callers must test `ok` to tell that from a real zero.
double toNumber(const QVariant &value, bool *ok)
{
    *ok = false;
    if (value.isNull() || !value.isValid())
        return 0;
    if (isNumericValue(value)) {
        *ok = true;
        return value.toDouble();
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        *ok = true;
        // True counts as -1, and parameterDefault accepts "-1" as true in the same way.
        return value.toBool() ? -1 : 0;
    case QMetaType::QString: {
        QString s = value.toString().trimmed();
        // Commas are dropped as grouping marks and the rest is read with a point as decimal mark,
        // whatever the workstation uses: "1,234.5" gives 1234.5.
        s.remove(QLatin1Char(','));
        return s.isEmpty() ? 0 : QLocale::c().toDouble(s, ok);
    }
    default:
        return 0;
    }
}

// A date becomes midnight of that day. The invalid result for everything else is how callers learn
// that a value is not a date.
QDateTime toDateTimeValue(const QVariant &value)
{
    const QVariant v = normalizeValue(value);
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    return QDateTime();
}

QDateTime readDateText(const QString &text)
{
    // Outer blanks go and inner runs shrink to one space, which the patterns below rely on, as
    // they contain single spaces only.
    QString s = text.simplified();
    if (s.isEmpty())
        return QDateTime();
    if (s.size() > 10 && s.at(10) == QLatin1Char('T'))
        s[10] = QLatin1Char(' ');
    // The first form that fits wins, and with slashes the month comes first: "3/4/2024" is March
    // 4. Month names are read in English through the C locale.
    static const QStringList dates{QStringLiteral("M/d/yyyy"),    QStringLiteral("M/d/yy"),
                                   QStringLiteral("yyyy-M-d"),    QStringLiteral("d-MMM-yyyy"),
                                   QStringLiteral("d-MMM-yy"),    QStringLiteral("MMMM d, yyyy"),
                                   QStringLiteral("MMM d, yyyy"), QStringLiteral("d MMMM yyyy"),
                                   QStringLiteral("d MMM yyyy")};
    // "z" takes one to three digits, so the hundredths of a day's last moment read too.
    static const QStringList times{QString(),
                                   QStringLiteral(" H:mm"),
                                   QStringLiteral(" H:mm:ss"),
                                   QStringLiteral(" H:mm:ss.z"),
                                   QStringLiteral(" h:mm AP"),
                                   QStringLiteral(" h:mm:ss AP"),
                                   QStringLiteral(" h:mm ap"),
                                   QStringLiteral(" h:mm:ss ap")};
    const QLocale c = QLocale::c();
    for (const QString &d : dates) {
        for (const QString &t : times) {
            QDateTime dt = c.toDateTime(s, d + t);
            if (dt.isValid()) {
                // Two-digit years mean this century and the last, as typed dates always did.
                if (d.endsWith(QLatin1String("yy")) && !d.endsWith(QLatin1String("yyyy")) &&
                    dt.date().year() < 1930)
                    dt = dt.addYears(100);
                return dt;
            }
        }
    }
    return QDateTime();
}

// Null gives an empty text. A value that does not fit the pattern, such as a word under "0.00", is
// not an error and goes on to the plain form of its type below.
QString formatValue(const QVariant &raw, const QString &format)
{
    if (!raw.isValid() || raw.isNull())
        return QString();
    const QVariant value = normalizeValue(raw);
    if (isNumberFormat(format)) {
        bool ok = false;
        const double n = toNumber(value, &ok);
        // A boolean converts to a number without trouble but is kept out here, so it prints as
        // True or False even under a number pattern.
        if (ok && value.typeId() != QMetaType::Bool)
            return formatNumber(n, format);
    } else if (isDateFormat(format)) {
        const QDateTime dt = toDateTimeValue(value);
        if (dt.isValid())
            return formatDateTime(dt, format);
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return formatDateTime(QDateTime(value.toDate(), QTime(0, 0)), QStringLiteral("mm/dd/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // The time is shown only when it is not midnight, so a date stored with an empty time
        // prints like a plain date.
        return formatDateTime(dt, dt.time() == QTime(0, 0)
                                      ? QStringLiteral("mm/dd/yyyy")
                                      : QStringLiteral("mm/dd/yyyy h:nn:ss AM/PM"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

namespace
{

// The workstation's date form in this format's notation ("mm/dd/yyyy", "dd.mm.yyyy"), so that
// printed dates go through the same compiled patterns as every other.
const QString &workstationDatePattern()
{
    thread_local QLocale cachedLocale = QLocale::c();
    thread_local QString cached;
    const QLocale locale;
    // The test for empty is needed because the cached locale starts as C: on a workstation that
    // runs under C, the locales would match before any pattern was fetched.
    if (cached.isEmpty() || !(cachedLocale == locale)) {
        cached = Regional::dateFormat();
        cached.replace(QLatin1Char('M'), QLatin1Char('m'));
        cachedLocale = locale;
    }
    return cached;
}

QString workstationTimePattern(bool seconds)
{
    const QLocale locale;
    const QString clock = locale.timeFormat(QLocale::ShortFormat);
    // An "a" in the locale's short time stands for its AM/PM marker. The C locale is given the
    // twelve-hour clock outright.
    if (locale.language() == QLocale::C || clock.contains(QLatin1Char('a'), Qt::CaseInsensitive))
        return seconds ? QStringLiteral("h:nn:ss AM/PM") : QStringLiteral("h:nn AM/PM");
    const bool twoDigits =
        clock.contains(QLatin1String("HH")) || clock.contains(QLatin1String("hh"));
    // Without an AM/PM token formatDateTime prints hours from 0 to 23, so lower-case "hh" serves
    // the 24-hour clock here: "HH:mm" becomes "hh:nn".
    QString pattern = twoDigits ? QStringLiteral("hh:nn") : QStringLiteral("h:nn");
    if (seconds)
        pattern += QStringLiteral(":ss");
    return pattern;
}

} // namespace

QString printedTime(const QTime &time, bool seconds)
{
    // The day only completes the QDateTime and is never printed, as the time patterns hold no date
    // tokens.
    return formatDateTime(QDateTime(QDate(2000, 1, 1), time), workstationTimePattern(seconds));
}

namespace
{

// A run of one pattern letter outside quotes, lower case, with where it stands.
struct LetterRun {
    QChar letter;
    // Positions count in the pattern as written, quotes included, so inWorkstationDateForm can cut
    // the text at them.
    qsizetype from = 0;
    qsizetype length = 0;
};

QList<LetterRun> letterRuns(const QString &format)
{
    QList<LetterRun> runs;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"')) {
            const qsizetype end = format.indexOf(QLatin1Char('"'), i + 1);
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            i += 2;
            continue;
        }
        if (format.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0 ||
            format.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            // Recorded under the letter "a" so that the marker counts as part of the time and its
            // "M" is not mistaken for a month.
            runs.append({QLatin1Char('a'), i, 1});
            i += format.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0 ? 5 : 3;
            continue;
        }
        const QChar lc = c.toLower();
        qsizetype len = 1;
        while (i + len < format.size() && format.at(i + len).toLower() == lc)
            ++len;
        if (QStringLiteral("dmyhns").contains(lc))
            runs.append({lc, i, len});
        i += len;
    }
    return runs;
}

// The workstation's date form for a pattern with year `yearDigits` long and, when `withDay` is
// false, without the day and the mark beside it ("mm.yyyy" for "mmmm yyyy" in German).
QString workstationDateForm(int yearDigits, bool withDay)
{
    QString form = workstationDatePattern();
    if (yearDigits <= 2)
        form.replace(QLatin1String("yyyy"), QLatin1String("yy"));
    if (!withDay) {
        // Takes out the day with one neighbouring mark, wherever it stands: "dd.mm.yyyy" becomes
        // "mm.yyyy", "mm/dd/yyyy" becomes "mm/yyyy" and "yyyy-mm-dd" becomes "yyyy-mm".
        static const QRegularExpression day(QStringLiteral("^d+[^dmy]*|[^dmy]*d+$|d+[^dmy]*"));
        form.remove(day);
    }
    return form;
}

// The pattern with its date (a day, month and year, or a month and year, before any time)
// written in the workstation's date form: a German workstation prints no month first and no
// English month name.
QString inWorkstationDateForm(const QString &format)
{
    // With a workstation form of "dd.mm.yyyy", "mmmm d, yyyy h:nn" has its date runs from "mmmm"
    // to "yyyy". That stretch is replaced as a whole, marks included, and the result is
    // "dd.mm.yyyy h:nn".
    const QList<LetterRun> runs = letterRuns(format);
    qsizetype first = -1, last = -1;
    bool day = false, month = false, year = false;
    int yearDigits = 4;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const LetterRun &r = runs.at(i);
        // The date ends at the first time letter, which also keeps an "m" that means minutes from
        // being taken for the month.
        if (r.letter == QLatin1Char('h') || r.letter == QLatin1Char('n') ||
            r.letter == QLatin1Char('s') || r.letter == QLatin1Char('a'))
            break;
        if (r.letter == QLatin1Char('d') && r.length > 2)
            return format; // a weekday's name
        if (first < 0)
            first = i;
        last = i;
        day = day || r.letter == QLatin1Char('d');
        month = month || r.letter == QLatin1Char('m');
        if (r.letter == QLatin1Char('y')) {
            year = true;
            yearDigits = int(r.length);
        }
    }
    // Without both a month and a year, as in "mm/dd", there is no workstation form to put in its
    // place, so the pattern stays as written. Past this test `first` and `last` are set.
    if (!month || !year)
        return format;
    const qsizetype from = runs.at(first).from;
    const qsizetype to = runs.at(last).from + runs.at(last).length;
    return format.left(from) + workstationDateForm(yearDigits, day) + format.mid(to);
}

} // namespace

bool workstationWritesMonthFirst()
{
    return workstationDatePattern().startsWith(QLatin1Char('m'));
}

// The default date is replaced on every workstation and keeps whatever follows it, so "mm/dd/yyyy
// h:nn" becomes "dd.mm.yyyy h:nn" where days come first. Other date patterns change only where the
// month is not written first.
QString printedDatePattern(const QString &format)
{
    const QLatin1String defaultDate("mm/dd/yyyy");
    if (format.startsWith(defaultDate, Qt::CaseInsensitive) &&
        (format.size() == defaultDate.size() || format.at(defaultDate.size()) == QLatin1Char(' ')))
        return workstationDatePattern() + format.mid(defaultDate.size());
    // Other patterns print as written where the workstation writes the month first as they do.
    if (workstationWritesMonthFirst() || !isDateFormat(format))
        return format;
    thread_local QLocale cachedLocale = QLocale::c();
    thread_local QHash<QString, QString> cache;
    const QLocale locale;
    if (!(cachedLocale == locale)) {
        // The stored results contain the old workstation's date form, so none of them can be kept
        // after the locale changes.
        cache.clear();
        cachedLocale = locale;
    }
    auto found = cache.constFind(format);
    if (found == cache.constEnd())
        found = cache.insert(format, inWorkstationDateForm(format));
    return *found;
}

QString printedValue(const QVariant &value, const QString &format)
{
    if (!format.isEmpty()) {
        const QString pattern = printedDatePattern(format);
        // A changed pattern means a date pattern, so it is used only when the value is a date.
        // Other values go to formatValue with the pattern as given.
        if (pattern != format) {
            const QDateTime when = toDateTimeValue(value);
            if (when.isValid())
                return formatDateTime(when, pattern);
        }
        return formatValue(value, format);
    }
    // Handled before the fallback because formatValue without a pattern writes a floating-point
    // figure with a plain ".", while formatNumber uses the workstation's decimal mark.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return formatNumber(value.toDouble(), {});
    const QDateTime when = toDateTimeValue(value);
    if (!when.isValid())
        return formatValue(value);
    QString out = formatDateTime(when, workstationDatePattern());
    if (when.time() != QTime(0, 0))
        out += QLatin1Char(' ') + printedTime(when.time(), true);
    return out;
}

QString toSpreadsheetFormat(const QString &format)
{
    // The decimals of a quantity vary from figure to figure, which a fixed cell pattern cannot
    // express, so the general format is used.
    if (isNumberFormat(format) && compiled(format).sections.at(0).asHeld)
        return QStringLiteral("General");
    if (!isDateFormat(format))
        return format;
    QString out;
    walkPattern(format, [&](QChar c, bool literal) {
        // Each literal character is escaped on its own, which replaces the quotes that walkPattern
        // has already removed.
        if (literal) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('n') || c == QLatin1Char('N')) {
            // Spreadsheets have no "n" and read "m" after an hour as minutes, so "h:nn" is written
            // "h:mm".
            out += QLatin1Char('m');
        } else {
            out += c;
        }
    });
    return out;
}

// Reads the default in a fixed notation that does not depend on the workstation, with a point as
// decimal mark and ISO dates. A text that does not fit the type gives a null value, meaning no
// default. Text parameters keep their blanks, the others are trimmed first.
QVariant parameterDefault(const ParameterDef &parameter)
{
    const QString text = parameter.defaultText.trimmed();
    switch (parameter.type) {
    case ValueType::Text:
        return parameter.defaultText;
    case ValueType::Number:
    case ValueType::Currency: {
        bool ok = false;
        const double v = QLocale::c().toDouble(text, &ok);
        return ok ? QVariant(v) : QVariant();
    }
    case ValueType::Boolean: {
        const QString t = text.toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("-1"))
            return true;
        if (t == QLatin1String("false") || t == QLatin1String("0"))
            return false;
        return QVariant();
    }
    case ValueType::Date:
    case ValueType::DateTime: {
        static const QRegularExpression rel(QStringLiteral("^today\\s*(?:([+-])\\s*(\\d+))?$"),
                                            QRegularExpression::CaseInsensitiveOption);
        const auto m = rel.match(text);
        QDate d;
        if (m.hasMatch()) {
            // For "today" alone the second capture is empty and converts to 0, so the day stays.
            // "today - 7" gives the day a week earlier.
            const int days = m.captured(2).toInt();
            d = Clock::today().addDays(m.captured(1) == QLatin1String("-") ? -days : days);
        } else {
            const QVariant v = normalizeValue(text);
            if (v.typeId() == QMetaType::QDate)
                d = v.toDate();
            else if (v.typeId() == QMetaType::QDateTime && parameter.type == ValueType::DateTime)
                return v;
        }
        if (!d.isValid())
            return QVariant();
        return parameter.type == ValueType::Date ? QVariant(d)
                                                 : QVariant(QDateTime(d, QTime(0, 0)));
    }
    case ValueType::Time: {
        // The seconds may be left out: "08:30" fails the first form and is read by the second.
        QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
        if (!t.isValid())
            t = QTime::fromString(text, QStringLiteral("HH:mm"));
        return t.isValid() ? QVariant(t) : QVariant();
    }
    }
    return QVariant();
}
