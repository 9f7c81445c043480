#include "masterdata/itemwindow/itemtexts.h"

#include "core/numbers.h"
#include "platform/controls/boxvalue.h"

#include <QDate>
#include <QLineEdit>
#include <QLocale>

#include <cmath>

QString plainNumber(double value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    QString text = QString::number(value, 'f', 10);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

namespace
{
bool parse(const QString &text, double &value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    value = QLocale::c().toDouble(t, &ok);
    if (!ok)
        value = QLocale().toDouble(t, &ok);
    return ok && std::isfinite(value);
}
} // namespace

bool isNumericText(const QString &text)
{
    double v = 0;
    return parse(text, v);
}

double numericValue(const QString &text)
{
    double v = 0;
    return parse(text, v) ? v : 0;
}

QString contractDateText(const QString &stored)
{
    const QString t = stored.trimmed();
    for (const char *format : {"MM/dd/yyyy", "M/d/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t.left(10), QLatin1String(format));
        if (d.isValid())
            return d.toString(QStringLiteral("MM/dd/yyyy"));
    }
    return stored;
}

namespace ItemWindow
{

void showNumber(QLineEdit *box, double value)
{
    BoxValue::setNumber(box, value, plainNumber(value));
}

double boxNumber(const QLineEdit *box)
{
    return isNumericText(box->text()) ? BoxValue::number(box) : Val(box->text());
}

} // namespace ItemWindow
