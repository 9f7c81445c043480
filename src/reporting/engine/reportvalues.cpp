/*
 * Converts loosely typed values into the number, Boolean, date or text a report needs. The
 * conversions look at the variant's type first and fall back on reading its text. Strict number
 * reading goes through one shared parser, and text it cannot read raises the mismatch error; the
 * lenient reading instead takes whatever number the text begins with.
 */
#include "reporting/engine/reportvalues.h"

#include "core/numbers.h"
#include "platform/base/apperror.h"
#include "platform/reports/reportformat.h"

#include <QLocale>
#include <cmath>

namespace
{

const QDate kDayZero(1899, 12, 30);

[[noreturn]] void typeMismatch()
{
    throw AppError(13, QStringLiteral("prjStockroom"), QStringLiteral("Type mismatch"));
}

// The workstation's format is tried first, so "1,5" is 1.5 under German. Only if that fails are
// all commas dropped and the rest read with a decimal point. The output is written on success
// only.
bool parseNumber(const QString &raw, double *out)
{
    const QString s = raw.trimmed();
    if (s.isEmpty())
        return false;
    bool ok = false;
    double v = QLocale().toDouble(s, &ok);
    if (!ok) {
        QString plain = s;
        plain.remove(QLatin1Char(','));
        v = QLocale::c().toDouble(plain, &ok);
    }
    if (ok)
        *out = v;
    return ok;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A grouping comma has a digit before it and exactly three digits after it.
bool groupsThousands(const QString &s, qsizetype comma)
{
    if (comma == 0 || comma + 3 >= s.size() || !isDigit(s.at(comma - 1)))
        return false;
    for (qsizetype i = comma + 1; i <= comma + 3; ++i) {
        if (!isDigit(s.at(i)))
            return false;
    }
    // A fourth digit means the comma does not group: "1,2505" is refused, while "1,250,000" passes
    // at both commas.
    return comma + 4 >= s.size() || !isDigit(s.at(comma + 4));
}

} // namespace

namespace reportvalue
{

double leadingNumber(const QVariant &value)
{
    const QString text = toText(value);
    QString plain;
    plain.reserve(text.size());
    // Turns false at the first point, so commas among the decimals stay and end the number.
    // Grouping is tested on the original text, not the reduced copy, so each comma still sees its
    // true neighbours.
    bool whole = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(',') && whole && groupsThousands(text, i))
            continue;
        if (c == QLatin1Char('.'))
            whole = false;
        plain += c;
    }
    return Val(plain);
}

double parameterNumber(const QVariant &value)
{
    if (isNumericValue(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QString)
        return corenumbers::shownNumber(value.toString());
    return leadingNumber(value);
}

double toDouble(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    // Must come before the general numeric reading, because QVariant itself turns true into 1, not
    // -1.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1 : 0;
    if (isNumericValue(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        // The time becomes a fraction of the day: 1900-01-01 18:00 gives 2.75.
        return kDayZero.daysTo(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
    }
    double v = 0;
    if (!parseNumber(value.toString(), &v))
        typeMismatch();
    return v;
}

bool toBoolean(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumericValue(value))
        return value.toDouble() != 0;
    const QString s = value.toString().trimmed();
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    double v = 0;
    if (!parseNumber(s, &v))
        typeMismatch();
    return v != 0;
}

QDateTime toDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (isNumericValue(value)) {
        const double serial = value.toDouble();
        // Rounding down keeps the remaining fraction from going negative, also before day 0: -0.25
        // becomes day -1 plus 0.75, which is 1899-12-29 18:00. The added 0.5 rounds to the nearest
        // millisecond.
        const qint64 days = qint64(std::floor(serial));
        return QDateTime(kDayZero.addDays(days), QTime(0, 0))
            .addMSecs(qint64((serial - double(days)) * 86400000.0 + 0.5));
    }
    const QDateTime dt = readDateText(value.toString());
    if (!dt.isValid())
        typeMismatch();
    return dt;
}

bool readsAsDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        return true;
    return value.typeId() == QMetaType::QString && readDateText(value.toString()).isValid();
}

bool readsAsNumber(const QString &text)
{
    double v = 0;
    return parseNumber(text, &v);
}

QString toText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 reads "0.3"; from
        // 1e15 upwards the text takes exponent form.
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("M/d/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.time() == QTime(0, 0)
                   ? dt.toString(QStringLiteral("M/d/yyyy"))
                   : QLocale::c().toString(dt, QStringLiteral("M/d/yyyy h:mm:ss AP"));
    }
    default:
        return value.toString();
    }
}

} // namespace reportvalue
