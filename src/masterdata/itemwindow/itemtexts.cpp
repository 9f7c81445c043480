#include "masterdata/itemwindow/itemtexts.h"

#include "core/numbers.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/regional.h"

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
// As a number box's text is read: "2,256" is the workstation's 2.256 where the comma is its
// decimal separator, never 2256 grouped in the C form.
bool parse(const QString &text, double &value)
{
    const std::optional<double> typed = BoxValue::typed(text);
    value = typed.value_or(0);
    return typed.has_value();
}

// The pattern the item stores its contract date in, whatever the workstation.
const QString kStoredContractDate = QStringLiteral("MM/dd/yyyy");

bool isDateField(QChar c)
{
    return c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y');
}

// A text in the shape of the date pattern `from` (digits, blanks or anything in the day, month
// and year places, its literals in theirs) written in the shape of `to`: each place's character
// moves to its field's place there. Any other text stays as it is.
QString rearranged(const QString &text, const QString &from, const QString &to)
{
    if (from == to || text.size() != from.size())
        return text;
    QString fields[3];
    const auto field = [&fields](QChar c) -> QString & {
        return fields[c == QLatin1Char('d') ? 0 : c == QLatin1Char('M') ? 1 : 2];
    };
    for (qsizetype i = 0; i < from.size(); ++i) {
        if (isDateField(from.at(i)))
            field(from.at(i)) += text.at(i);
        else if (text.at(i) != from.at(i))
            return text;
    }
    QString out;
    qsizetype taken[3] = {0, 0, 0};
    for (const QChar c : to) {
        if (!isDateField(c)) {
            out += c;
            continue;
        }
        const int f = c == QLatin1Char('d') ? 0 : c == QLatin1Char('M') ? 1 : 2;
        if (taken[f] >= fields[f].size())
            return text;
        out += fields[f].at(taken[f]++);
    }
    for (int f = 0; f < 3; ++f)
        if (taken[f] != fields[f].size())
            return text;
    return out;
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
            return Regional::dateText(d);
    }
    return rearranged(stored, kStoredContractDate, Regional::dateFormat());
}

namespace ItemWindow
{

QString contractDateMask()
{
    QString mask = Regional::dateFormat();
    for (QChar &c : mask)
        if (isDateField(c))
            c = QLatin1Char('#');
    return mask;
}

QString storedContractDate(const QString &shown)
{
    return rearranged(shown, Regional::dateFormat(), kStoredContractDate);
}

void showNumber(QLineEdit *box, double value)
{
    BoxValue::setNumber(box, value, {});
}

double boxNumber(const QLineEdit *box)
{
    return isNumericText(box->text()) ? BoxValue::number(box) : Val(box->text());
}

} // namespace ItemWindow
