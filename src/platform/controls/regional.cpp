#include "platform/controls/regional.h"

#include <QLocale>
#include <QRegularExpression>

namespace Regional
{

namespace
{

// The patterns of the default locale, worked out once per locale: grids show thousands of
// dates in a row.
struct Patterns {
    QLocale locale;
    QString shortDate;
    QString fixedDate;
    QString time;
};

const Patterns &patterns()
{
    thread_local Patterns cached{QLocale::c(), {}, {}, {}};
    const QLocale locale;
    if (cached.shortDate.isEmpty() || !(cached.locale == locale)) {
        // The C locale has no short date of a workstation's, only Qt's own "13 Dec 2026": the
        // month/day/year that users of the program know stands in for it.
        QString date = locale.language() == QLocale::C ? QStringLiteral("M/d/yyyy")
                                                       : locale.dateFormat(QLocale::ShortFormat);
        // Qt's short patterns often keep a two-digit year, which would turn 1925 into 2025 on
        // the way back; the desktop's short date shows the century.
        if (!date.contains(QLatin1String("yyyy")))
            date.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        QString time = locale.timeFormat(QLocale::ShortFormat);
        if (!time.contains(QLatin1Char('s')))
            time.replace(QRegularExpression(QStringLiteral("(m+)")), QStringLiteral("\\1:ss"));
        QString fixed = date;
        fixed.replace(QRegularExpression(QStringLiteral("(?<!d)d(?!d)")), QStringLiteral("dd"));
        fixed.replace(QRegularExpression(QStringLiteral("(?<!M)M(?!M)")), QStringLiteral("MM"));
        cached = {locale, date, fixed, time};
    }
    return cached;
}

} // namespace

QString shortDateFormat()
{
    return patterns().shortDate;
}

QString shortDate(const QDate &date)
{
    const Patterns &p = patterns();
    return p.locale.toString(date, p.shortDate);
}

QString dateFormat()
{
    return patterns().fixedDate;
}

QString dateText(const QDate &date)
{
    if (!date.isValid())
        return {};
    const Patterns &p = patterns();
    return p.locale.toString(date, p.fixedDate);
}

QString dateTimeFormat()
{
    const Patterns &p = patterns();
    return p.shortDate + QLatin1Char(' ') + p.time;
}

QString dateTimeText(const QDateTime &value)
{
    return dateTimeText(value.date(), value.time());
}

QString dateTimeText(const QDate &date, const QTime &time)
{
    const Patterns &p = patterns();
    const QString day = p.locale.toString(date, p.shortDate);
    if (!time.isValid() || time == QTime(0, 0))
        return day;
    return day + QLatin1Char(' ') + p.locale.toString(time, p.time);
}

QDate parseShortDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    const QString format = shortDateFormat();
    // Day and month may be typed with one digit or two whatever the pattern says.
    QString loose = format;
    loose.replace(QRegularExpression(QStringLiteral("d+")), QStringLiteral("d"));
    loose.replace(QRegularExpression(QStringLiteral("M+")), QStringLiteral("M"));
    const QLocale locale;
    for (const QString &f : {format, loose}) {
        QDate d = locale.toDate(t, f);
        if (d.isValid())
            return d;
        QString twoDigit = f;
        twoDigit.replace(QLatin1String("yyyy"), QLatin1String("yy"));
        d = locale.toDate(t, twoDigit);
        if (d.isValid()) {
            // A two-digit year falls in 1930 to 2029, as the desktop reads it.
            if (d.year() < 1930)
                d = d.addYears(100);
            return d;
        }
    }
    return {};
}

bool isNumber(const QString &text, double *value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (ok && value)
        *value = v;
    return ok;
}

QString number(double value, int decimals)
{
    QString s = QLocale().toString(value, 'f', decimals);
    // "-0.00" is not a number anyone writes.
    const QLocale locale;
    if (s.startsWith(locale.negativeSign()) && locale.toDouble(s) == 0)
        s.remove(0, locale.negativeSign().size());
    return s;
}

} // namespace Regional
