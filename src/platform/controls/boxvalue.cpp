/*
 * Pairs the number a line edit stands for with the text it showed, in two dynamic properties of
 * the box. setNumber writes both; number and takeIntoCell go by the pair only while the box's text
 * still equals the stored one, so an edited text is parsed by typed instead. showCell fills a box
 * from a grid cell, and takeIntoCell writes back only a changed text.
 */
#include "platform/controls/boxvalue.h"

#include "platform/controls/cellvalue.h"
#include "platform/controls/flexgrid.h"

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

QString editableText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Ten places and no more: a figure computed in binary shows no noise past them.
    QString text = locale.toString(value, 'f', 10);
    const QString point = locale.decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    // A tiny negative such as -0.00000000001 formats as -0.0000000000 and is trimmed to -0, which
    // is shown as 0.
    return locale.toDouble(text) == 0 ? QStringLiteral("0") : text;
}

void setNumber(QLineEdit *box, double value, const QString &text)
{
    const QString shown = text.isEmpty() ? editableText(value) : text;
    box->setText(shown);
    box->setProperty(kValue, value);
    // Read back from the box, which may have altered the text (a maximum length cuts it); a copy
    // of `shown` would then never match.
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

void showCell(QLineEdit *box, const FlexGrid &grid, int row, int col)
{
    if (const std::optional<double> v = CellValue::numberIn(grid, row, col)) {
        setNumber(box, *v, {});
        return;
    }
    // Setting an invalid QVariant removes a dynamic property, so no number from an earlier cell
    // stays with the box.
    box->setProperty(kValue, QVariant());
    box->setProperty(kValueText, QVariant());
    box->clear();
}

void takeIntoCell(const QLineEdit *box, FlexGrid &grid, int row, int col)
{
    const QString text = box->text();
    if (box->property(kValue).isValid() && box->property(kValueText).toString() == text)
        return;
    if (const std::optional<double> v = typed(text))
        CellValue::set(grid, row, col, *v, text);
    else
        grid.setTextMatrix(row, col, QString());
}

} // namespace BoxValue
