#include "platform/controls/boxvalue.h"

#include <QLineEdit>
#include <QLocale>

#include <cmath>

namespace BoxValue
{

namespace
{

const char *const kValue = "zevBoxValue";
const char *const kValueText = "zevBoxValueText";

} // namespace

void setNumber(QLineEdit *box, double value, const QString &text)
{
    const QString shown =
        text.isEmpty() ? QString::number(value, 'f', QLocale::FloatingPointShortest) : text;
    box->setText(shown);
    box->setProperty(kValue, value);
    box->setProperty(kValueText, box->text());
}

double number(const QLineEdit *box)
{
    const QVariant value = box->property(kValue);
    if (value.isValid() && box->property(kValueText).toString() == box->text())
        return value.toDouble();
    return typed(box->text()).value_or(0);
}

std::optional<double> typed(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Grouping marks never come from the keys of a numeric box: "1,234" is the workstation's.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double v = c.toDouble(t, &ok);
    if (!ok)
        v = QLocale().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace BoxValue
