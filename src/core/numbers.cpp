/*
 * Converts between doubles, texts, variants and exact integer-based amounts, with fixed rules for
 * rounding, overflow and locale. Two roundings live side by side: Format works on a value's 15
 * significant digits as text and takes a half away from zero, while Currency, Round and Decimal
 * send an exact half to the even neighbour. Val reads a text without regard to the locale; NumVal
 * and shownNumber begin with the workstation's. Currency counts ten-thousandths in 64 bits and
 * Decimal counts units of its own scale in 128 bits, so their sums run on integers with checked
 * overflow, which ends in raiseOverflow. No result is kept from one call to the next.
 */
#include "core/numbers.h"

#include "core/errorhandling.h"
#include "platform/base/rounding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace
{

const QString kRunTime = QStringLiteral("prjStockroom");

[[noreturn]] void raiseInvalidCall()
{
    throw AppError(5, kRunTime, QStringLiteral("Invalid procedure call or argument"));
}

// |value| in decimal digits, from its 15 significant digits as the formatter sees it.
struct Digits {
    std::string whole; // no sign, may carry leading zeros
    std::string frac;
};

Digits significantDigits(double magnitude)
{
    char buf[64];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 14);
    const std::string s(buf, r.ptr);
    const auto e = s.find('e');
    const std::string mantissa = s.substr(0, 1) + s.substr(2, e - 2);
    const int exponent = std::stoi(s.substr(e + 1));
    Digits d;
    if (exponent >= 0) {
        const auto wholeCount = size_t(exponent) + 1;
        if (wholeCount >= mantissa.size()) {
            // The value has more whole digits than the 15 kept, so zeros fill the rest and frac
            // stays empty.
            d.whole = mantissa + std::string(wholeCount - mantissa.size(), '0');
        } else {
            d.whole = mantissa.substr(0, wholeCount);
            d.frac = mantissa.substr(wholeCount);
        }
    } else {
        d.whole = "0";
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
            // Whole and fraction are joined so that a carry can cross the decimal point. 9.995 to
            // two places gives 999, which turns to 000 and gains a leading 1; split again two
            // digits from the end, it is 10 and 00.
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
    // Pads a fraction shorter than `places`, so on return frac has exactly that many digits
    // whether or not anything was rounded.
    d.frac.resize(places, '0');
}

// The point and the comma count as places too, so the first and last of these four characters
// bound the picture. Text placed around a picture therefore cannot hold one of them without
// becoming part of it.
bool isPicturePlace(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char('.') ||
           c == QLatin1Char(',');
}

} // namespace

void raiseOverflow()
{
    throw AppError(6, kRunTime, QStringLiteral("Overflow"));
}

QVariant currencyValue(const QVariant &stored)
{
    bool ok = false;
    const double value = stored.toDouble(&ok);
    // The range is tested here, with the same bound as in Currency::fromDouble, because that
    // function raises while this one must hand an unfit value back unchanged.
    if (stored.isNull() || !ok || !std::isfinite(value) || std::fabs(value) >= 922337203685477.58)
        return stored;
    return Currency::fromDouble(value).toDouble();
}

Currency Currency::fromDouble(double value)
{
    // The largest 64-bit count of ten-thousandths is 922337203685477.5807, hence the bound. NaN
    // and infinity have to stop here as well, since they print without the decimal point that is
    // erased below.
    if (!std::isfinite(value) || std::fabs(value) >= 922337203685477.58)
        raiseOverflow();
    char buf[64];
    // Printing with four decimals does the rounding from the exact binary value, and dropping the
    // point leaves the count: 0.03125 prints as 0.0312 and becomes 312.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 4);
    std::string digits(buf, r.ptr);
    digits.erase(digits.find('.'), 1);
    qint64 raw = 0;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), raw);
    if (parsed.ec != std::errc())
        raiseOverflow();
    return fromRaw(raw);
}

Currency Currency::operator+(Currency other) const
{
    qint64 sum = 0;
    // The built-in reports overflow instead of performing it; a plain signed addition that
    // overflows is undefined behaviour.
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

double Int(double value)
{
    return std::floor(value);
}

double Fix(double value)
{
    return std::trunc(value);
}

// Walks the text once through the states sign, whole, fraction, exponent sign and exponent,
// collecting a cleaned number that from_chars then reads. "12.5E+2 PCS" collects 12.5 and exponent
// 2, stops at P and gives 1250. An exponent letter without digits after it counts as exponent 0,
// so "12 DOZ" gives 12.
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
            state = Whole;
        } else if ((state == Sign || state == Whole) && digit) {
            state = Whole;
            // Leading zeros are left out of the number but still set anyDigit, so that
            // wholeSignificant counts just the digits that add to the size and "0" is still known
            // as a number.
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
            state = ExpSign;
        } else if (state == ExpSign && (c == u'+' || c == u'-')) {
            expNegative = c == u'-';
            state = Exponent;
        } else if ((state == ExpSign || state == Exponent) && digit) {
            state = Exponent;
            // Stops the exponent growing at six digits, far past what a double holds, so that a
            // long run of digits cannot overflow the integer.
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
    // Restores the zeros dropped while reading, so that there is a digit on both sides of a point:
    // "0." was collected as "." and becomes "0.0", and "-.5" becomes "-0.5".
    if (all == "-0" || all.front() == '.' || (all.front() == '-' && all[1] == '.'))
        all.insert(all.front() == '-' ? 1 : 0, "0");
    all += 'e' + std::to_string(exponent);

    double value = 0;
    const auto r = std::from_chars(all.data(), all.data() + all.size(), value);
    if (r.ec == std::errc::result_out_of_range) {
        // Out of range either way: too large is an overflow, too small is zero.
        const qint64 magnitude =
            exponent + (wholeSignificant > 0 ? wholeSignificant : -leadingZeros);
        // The sum estimates the power of ten of the first significant digit, as from_chars does
        // not say which end was passed. "1E400" gives 401 and raises; "1E-400" gives -399 and
        // returns 0; "0.001E400" gives 398 and raises.
        if (magnitude > 0)
            raiseOverflow();
        return 0;
    }
    // Turns a negative zero, as read from "-0", into plain zero.
    return value == 0 ? 0.0 : value;
}

QString Format(double value, const QString &pattern, const QLocale &locale)
{
    if (!std::isfinite(value) || pattern.isEmpty())
        return locale.toString(value, 'g', 15);

    qsizetype first = 0;
    while (first < pattern.size() && !isPicturePlace(pattern.at(first)))
        ++first;
    // A pattern without any place is returned as it stands, and the value does not appear.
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
    // A comma groups only when a digit place follows it in the whole part: "#,##0" groups, "0,"
    // does not.
    const bool grouping = firstComma >= 0 && firstComma < lastWholePlace;
    const auto fracZeros = size_t(fracPicture.count(QLatin1Char('0')));
    const auto places = fracZeros + size_t(fracPicture.count(QLatin1Char('#')));

    Digits d = significantDigits(std::fabs(value));
    roundHalfAway(d, places);
    // Trailing zeros go only as far back as the "0" places reach. With "0.0#", 1.5 is first 1.50
    // and then 1.5, while 2 keeps 2.0.
    while (d.frac.size() > fracZeros && d.frac.back() == '0')
        d.frac.pop_back();
    const auto significant = d.whole.find_first_not_of('0');
    // Leading zeros are all removed before the "0" places put back what the picture asks for: 0.5
    // under "#.00" shows .50, and 7 under "000" shows 007.
    d.whole = significant == std::string::npos ? std::string() : d.whole.substr(significant);
    if (d.whole.size() < minWhole)
        d.whole.insert(0, minWhole - d.whole.size(), '0');
    // Tested on the rounded digits, so -0.001 under "0.00" shows 0.00 without a minus.
    const bool isZero = (d.whole + d.frac).find_first_not_of('0') == std::string::npos;

    QString whole = QString::fromLatin1(d.whole.data(), qsizetype(d.whole.size()));
    if (grouping) {
        // Goes from right to left so that an inserted mark does not shift the positions still to
        // come: 1234567 gets its marks at 4 and then at 1.
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, locale.groupSeparator());
    }
    QString out;
    // The minus goes in front of the copied text as well: -5 under "(0)" shows -(5).
    if (value < 0 && !isZero)
        out += QLatin1Char('-');
    out += prefix + whole;
    if (point >= 0)
        out += locale.decimalPoint() + QString::fromLatin1(d.frac.data(), qsizetype(d.frac.size()));
    return out + suffix;
}

double NumVal(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.typeId()) {
    case QMetaType::Bool:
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
        // QLocale reports a number too large for a double as a failure but returns infinity, which
        // tells it from letters: "1E400" raises and "ABC" gives 0.
        if (std::isinf(v))
            raiseOverflow();
        return 0;
    }
    default:
        return 0;
    }
}

// The order of the steps decides what overflows: with a = -2147483648 and b = c = 1 the first
// subtraction raises although the end result would fit. ComputeBalance takes b - c first and
// returns -2147483648 for the same figures.
qint32 NonNegativeBalance(qint32 a, qint32 b, qint32 c)
{
    qint32 difference = 0;
    qint32 sum = 0;
    if (__builtin_sub_overflow(a, b, &difference) || __builtin_add_overflow(difference, c, &sum))
        raiseOverflow();
    return sum < 0 ? 0 : sum;
}

qint32 ComputeBalance(qint32 a, qint32 b, qint32 c)
{
    qint32 inner = 0;
    qint32 result = 0;
    if (__builtin_sub_overflow(b, c, &inner) || __builtin_sub_overflow(a, inner, &result))
        raiseOverflow();
    return result;
}

bool HasFraction(const QString &text)
{
    const double x = Val(text);
    // The difference keeps the sign of x, -0.5 for "-1.5", so it is compared with zero for
    // inequality and not for being greater.
    return x - Fix(x) != 0;
}

QString FormatTenDecimals(double value)
{
    // Format sees 15 significant digits, so a larger value ends in filled-in zeros:
    // 123456.7890123456 shows 123456.7890123460.
    return Format(value, QStringLiteral("0.0000000000"));
}

QString FormatFiveDecimals(double value)
{
    // Rounding first settles the halves to even before Format would take them away from zero:
    // 0.015625 becomes 0.01562, where Format alone would give 0.01563.
    return Format(Round(value, 5), QStringLiteral("0.00000"));
}

QString corenumbers::editableNumber(double value)
{
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString PesoFormat(double amount)
{
    QString text;
    reraiseOnError(QStringLiteral("prjStockroom.modTools.PesoFormat"), [&](Proc &p) {
        p.line(100);
        text = QLocale().toString(Round(amount, 2), 'f', 2);
    });
    return text;
}

namespace
{

__extension__ typedef __int128 Int128;

// 10^n for 0 <= n <= 38.
Int128 powerOfTen(int n)
{
    Int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Takes the digits from the negative number itself, whose remainders are zero or below, because
// the smallest 128-bit value has no positive counterpart. The loop runs at least once, so zero
// gives "0".
std::string unitsText(Int128 units)
{
    const bool negative = units < 0;
    std::string digits;
    do {
        const int digit = int(units % 10);
        digits.insert(digits.begin(), char('0' + (negative ? -digit : digit)));
        units /= 10;
    } while (units != 0);
    return negative ? '-' + digits : digits;
}

// Digits beyond this many decimals are no part of a price; tinier doubles round to them.
constexpr int kMaxScale = 30;

} // namespace

namespace corenumbers
{

double shownNumber(const QString &text)
{
    const QString t = text.trimmed();
    const QLocale here;
    // The program writes the figures it shows in the workstation's form, so that form decides
    // ("1,500" is 1.5 under German); the C form is for texts that form cannot read.
    bool ok = false;
    double v = here.toDouble(t, &ok);
    // No figure is written with a zero before its first grouping mark: "0.125" is the C form.
    const QString unsigned_ = t.startsWith(u'-') || t.startsWith(u'+') ? t.mid(1) : t;
    if (ok && std::isfinite(v) && !unsigned_.startsWith(u'0' + here.groupSeparator()))
        return v;
    v = QLocale::c().toDouble(t, &ok);
    if (ok && std::isfinite(v))
        return v;
    // The longest start that reads as a figure: sign, digits and the workstation's marks.
    const QString point = here.decimalPoint();
    const QString group = here.groupSeparator();
    qsizetype end = 0;
    if (end < t.size() && (t.at(end) == u'-' || t.at(end) == u'+' ||
                           QStringView(t).mid(end).startsWith(here.negativeSign())))
        ++end;
    while (end < t.size() && (t.at(end).isDigit() || QStringView(t).mid(end).startsWith(point) ||
                              QStringView(t).mid(end).startsWith(group)))
        ++end;
    // Cut only where a run of digits ends: "1,2345" does not read as 1,234.
    for (; end > 0; --end) {
        // A cut just before a digit would split a run, so it is passed over. For "12,5 PCS" under
        // US English the scan ends after the 5; "12,5" does not read, the cut before the 5 is
        // skipped, and "12" gives 12.
        if (end < t.size() && t.at(end).isDigit())
            continue;
        v = here.toDouble(QStringView(t).left(end), &ok);
        if (ok && std::isfinite(v))
            return v;
    }
    return 0;
}

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 922337203685477.58)
        raiseOverflow();
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string s(buf, r.ptr);
    const auto e = s.find('e');
    std::string mantissa = s.substr(0, e);
    mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
    const bool negative = mantissa.front() == '-';
    if (negative)
        mantissa.erase(0, 1);
    // The printed exponent belongs to the first digit, so the digits after it are subtracted to
    // get the power of the last one; the sign must be gone by then or it would count as a digit.
    // 1.15 gives 115 with power -2, and 1500 gives 15 with power 2.
    const int power = std::stoi(s.substr(e + 1)) - int(mantissa.size() - 1);
    Int128 units = 0;
    for (const char c : mantissa)
        units = units * 10 + (c - '0');
    if (negative)
        units = -units;
    Decimal d;
    if (power >= 0) {
        d.m_units = units * powerOfTen(power);
        return d;
    }
    // The shortest form has at most 17 digits, so such a value is below 10^-33 and would round to
    // zero at kMaxScale anyway.
    if (-power > kMaxScale + 20)
        return d;
    d.m_units = units;
    d.m_scale = -power;
    return d.rounded(kMaxScale);
}

Decimal Decimal::fromUnits(qint64 units, int scale)
{
    Decimal d;
    d.m_units = units;
    d.m_scale = scale;
    return d;
}

// Brings the coarser operand to the finer scale and adds the units: 1.15 + 0.5 is 115 + 50 at
// scale 2, or 1.65. If the scaling overflows, the scales move one step closer on each pass; at
// equal scales the factor is 1 and the loop ends.
Decimal Decimal::operator+(const Decimal &other) const
{
    Decimal a = *this;
    Decimal b = other;
    for (;;) {
        Decimal &low = a.m_scale < b.m_scale ? a : b;
        Decimal &high = a.m_scale < b.m_scale ? b : a;
        Int128 aligned = 0;
        if (!__builtin_mul_overflow(low.m_units, powerOfTen(high.m_scale - low.m_scale),
                                    &aligned)) {
            Decimal sum;
            sum.m_scale = high.m_scale;
            if (__builtin_add_overflow(aligned, high.m_units, &sum.m_units))
                raiseOverflow();
            return sum;
        }
        // The finer operand gives up its last digit until both fit one scale.
        high = high.rounded(high.m_scale - 1);
    }
}

// Multiplies the units and adds the scales: 1.15 * 3 is 345 at scale 2. On overflow the operand
// with more decimals loses one and the product is tried again; with no decimals left on either
// side, it is a true overflow.
Decimal Decimal::operator*(const Decimal &other) const
{
    Decimal a = *this;
    Decimal b = other;
    for (;;) {
        Decimal product;
        product.m_scale = a.m_scale + b.m_scale;
        if (!__builtin_mul_overflow(a.m_units, b.m_units, &product.m_units))
            return product.m_scale > kMaxScale ? product.rounded(kMaxScale) : product;
        if (a.m_scale == 0 && b.m_scale == 0)
            raiseOverflow();
        Decimal &finer = a.m_scale >= b.m_scale ? a : b;
        finer = finer.rounded(finer.m_scale - 1);
    }
}

Decimal Decimal::shifted(int places) const
{
    Decimal d = *this;
    // Only the scale moves and the units stay, so 12.5 shifted by 2 is 125 at scale 3, or 0.125.
    // Digits are lost only past kMaxScale.
    d.m_scale += places;
    return d.m_scale > kMaxScale ? d.rounded(kMaxScale) : d;
}

Decimal Decimal::rounded(int decimals) const
{
    if (m_scale <= decimals)
        return *this;
    Decimal d;
    d.m_scale = decimals;
    const int drop = m_scale - decimals;
    if (drop > 38)
        return d; // |units| < 10^38: far below half a unit of the last place kept
    const Int128 p = powerOfTen(drop);
    Int128 quotient = m_units / p;
    const Int128 remainder = m_units % p;
    const Int128 rest = remainder < 0 ? -remainder : remainder;
    // Compares with p - rest because doubling rest could overflow when p is 10^38. To two places,
    // 1.125 leaves 112 and a half and stays 1.12, while 1.135 leaves 113 and a half and goes to
    // 1.14. The direction comes from m_units, since the quotient of -0.6 is 0 and has no sign.
    if (rest > p - rest || (rest == p - rest && quotient % 2 != 0))
        quotient += m_units < 0 ? -1 : 1;
    d.m_units = quotient;
    return d;
}

Decimal Decimal::ceiling() const
{
    if (m_scale <= 0)
        return *this;
    Decimal d;
    // With more than 38 decimals the value lies strictly between -1 and 1, so the answer is 1 when
    // it is positive and 0 otherwise, without a power that 128 bits cannot hold.
    if (m_scale > 38)
        return m_units > 0 ? fromUnits(1, 0) : d;
    const Int128 p = powerOfTen(m_scale);
    // Division cuts towards zero, which is already upwards for a negative value: -2.5 gives -2.
    // Only a positive remainder adds one, so 2.1 gives 3 and 2.0 stays 2.
    d.m_units = m_units / p + (m_units % p > 0 ? 1 : 0);
    return d;
}

double Decimal::toDouble() const
{
    // Written as text, such as 115e-2, and parsed in one go, the value is rounded to a double
    // once; converting the units and then dividing could round twice.
    const std::string text = unitsText(m_units) + "e-" + std::to_string(m_scale);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value == 0 ? 0.0 : value;
}

} // namespace corenumbers
