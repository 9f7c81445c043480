#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

#include <compare>

// Numbers with the platform's semantics (currency, rounding, reading and writing numbers) and
// the small number procedures the windows share. None of them touches the database.

// A money amount in ten-thousandths (four decimals), as the currency type keeps it.
class Currency
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Currency() = default;
    // The amount `tenThousandths` / 10000.
    static constexpr Currency fromRaw(qint64 tenThousandths)
    {
        Currency c;
        c.m_raw = tenThousandths;
        return c;
    }
    // The double rounded to four decimals, a half going to the even neighbour. A value outside
    // the currency range (or not a number) raises the overflow error (6).
    static Currency fromDouble(double value);

    qint64 raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }

    // Sums and differences stay exact; leaving the range raises the overflow error (6).
    Currency operator+(Currency other) const;
    Currency operator-(Currency other) const;
    auto operator<=>(const Currency &) const = default;

private:
    qint64 m_raw = 0;
};

// A stored amount of a currency column as that type holds and shows it: a number rounded to four
// decimals (half to even); NULL and non-numbers stay as they are. For values computed with more
// places than the column keeps (an average cost), so that a grid shows them as it shows the
// column's other amounts.
QVariant currencyValue(const QVariant &stored);

// `value` rounded to `decimals` places from its stored binary value, an exact half going to the
// even neighbour (0.125 -> 0.12, 0.375 -> 0.38). Negative decimals raise error 5.
double Round(double value, int decimals = 0);
// The greatest whole number not above the value (-2.5 -> -3).
double Int(double value);
// The value with its fraction cut off, towards zero (-2.5 -> -2).
double Fix(double value);
// The number at the start of the text: blanks, tabs and line feeds anywhere are skipped, an
// optional sign, digits, a full stop as decimal point and an exponent (E or D) are read, and
// reading stops at the first character that cannot continue the number; no number gives 0. The
// regional settings play no part. A number too large for a double raises the overflow error.
double Val(const QString &text);

// The number written by a numeric picture: "0" a digit always shown, "#" a digit shown only when
// significant, "." the decimal point (always shown when the picture has one), "," between digit
// places in the whole part groups thousands. The value is rounded to the picture's decimal
// places, a half away from zero, from its 15 significant digits; the whole part always shows all
// its digits, and a minus sign leads a negative value that does not round to zero. Text before
// and after the picture is copied; other characters inside it are ignored. The decimal point and
// the grouping mark are the locale's.
QString Format(double value, const QString &pattern, const QLocale &locale = QLocale());

// Any value as a number: numbers as they are (True is -1), texts that read as a number under the
// workstation's regional settings (sign, decimal separator, digit grouping, surrounding blanks);
// 0 for anything else (empty text, null, letters). A number too large for a double raises the
// overflow error.
double NumVal(const QVariant &value);

// a - b + c, or 0 when that is negative. A step that leaves the 32-bit range raises the
// overflow error.
qint32 NonNegativeBalance(qint32 a, qint32 b, qint32 c);
// a - (b - c), with no lower bound; overflow as above.
qint32 ComputeBalance(qint32 a, qint32 b, qint32 c);

// True when the number at the start of the text (as Val reads it) has a fractional part.
bool HasFraction(const QString &text);

// The number with exactly ten decimals, a leading zero, a minus sign and no grouping, in the
// workstation's decimal separator.
QString FormatTenDecimals(double value);
// The number rounded to five decimals (halves to even), then written "0.00000" in the
// workstation's decimal separator.
QString FormatFiveDecimals(double value);
// The amount rounded to two decimals (halves to even), then written with two decimals in the
// workstation's number format (digit grouping included); no currency sign. Errors are raised
// again with this procedure's line.
QString PesoFormat(double amount);

namespace corenumbers
{
// The number as an entry box shows it for editing: every stored decimal, no exponent and no
// grouping, a point as the decimal separator, so that reading the box back gives the figure.
QString editableNumber(double value);

// A figure read back from a text the program showed or a user typed: the whole text in the
// workstation's form (its decimal separator, its grouping: "1,500" is 1.5 and "1.234" is 1234
// under German), else in the C form ("12.5"); else the figure it starts with, in the
// workstation's form ("12,5 PCS" is 12.5 under German, 12 under US English); 0 when it starts
// with none. Where the program keeps the value beside the text, read the value instead.
double shownNumber(const QString &text);

// An exact decimal number for price arithmetic: a double enters as the shortest decimal that
// reads back as it (1.15 is 1.15, not 1.149999...), so that sums and products land exactly on
// the halves that rounding then sees. Values beyond the currency range, or not finite, raise the
// overflow error (6); products keep at least 30 significant digits.
class Decimal
{
public:
    Decimal() = default;
    static Decimal fromDouble(double value);
    // An integer count of 10^-scale.
    static Decimal fromUnits(qint64 units, int scale);

    Decimal operator+(const Decimal &other) const;
    Decimal operator*(const Decimal &other) const;
    // The value divided by 10^places, exactly.
    Decimal shifted(int places) const;
    // Rounded to `decimals` places, an exact half going to the even neighbour.
    Decimal rounded(int decimals) const;
    // The smallest whole number not below the value.
    Decimal ceiling() const;
    // The nearest double.
    double toDouble() const;

private:
    __extension__ typedef __int128 Units;
    Units m_units = 0;
    int m_scale = 0;
};
} // namespace corenumbers

// Raises the overflow error (6) of the numeric procedures.
[[noreturn]] void raiseOverflow();
