#include "platform/controls/regional.h"

#include <QLocale>
#include <QRegularExpression>

namespace Regional
{

QString shortDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // Qt's short patterns often keep a two-digit year, which would turn 1925 into 2025 on
    // the way back; the desktop's short date shows the century.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString shortDate(const QDate &date)
{
    return QLocale().toString(date, shortDateFormat());
}

QString dateTimeText(const QDateTime &value)
{
    const QString date = shortDate(value.date());
    const QTime time = value.time();
    if (!time.isValid() || time == QTime(0, 0))
        return date;
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1Char('s')))
        format.replace(QRegularExpression(QStringLiteral("(m+)")), QStringLiteral("\\1:ss"));
    return date + QLatin1Char(' ') + QLocale().toString(time, format);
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
