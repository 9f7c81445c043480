#include "platform/controls/boxvalue.h"

#include <QLineEdit>
#include <QLocale>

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
    const QString text = box->text().trimmed();
    if (text.isEmpty())
        return 0;
    // Grouping marks never come from the keys of a numeric box: "1,234" is the workstation's.
    QLocale typed = QLocale::c();
    typed.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double v = typed.toDouble(text, &ok);
    if (!ok)
        v = QLocale().toDouble(text, &ok);
    return ok ? v : 0;
}

} // namespace BoxValue
