/*
 * Draws a query result as one series of bars under a title, with a footnote line below. The axis
 * titles are only kept as text until setDataSource builds the axes, so setAxisTitles has to come
 * before it, and a later change shows at the next binding. Each binding takes the former series
 * and axes out of the chart and refills the lists that the accessors return.
 */
#include "reorder/consumptionchart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLabel>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

// The view takes ownership of the chart, so m_chart stays valid as long as the view does. It is
// declared before m_view because the view is built from it.
ConsumptionChart::ConsumptionChart(QWidget *parent)
    : QWidget(parent), m_chart(new QChart), m_view(new QChartView(m_chart, this)),
      m_footnote(new QLabel(this))
{
    m_view->setRenderHint(QPainter::Antialiasing);
    m_chart->legend()->hide();
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    m_footnote->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footnote);
}

void ConsumptionChart::setTitle(const QString &title)
{
    QFont font = m_chart->titleFont();
    font.setBold(true);
    m_chart->setTitleFont(font);
    m_chart->setTitle(title);
}

void ConsumptionChart::setAxisTitles(const QString &category, const QString &value)
{
    m_categoryTitle = category;
    m_valueTitle = value;
}

QString ConsumptionChart::Footnote() const
{
    return m_footnote->text();
}

void ConsumptionChart::setFootnote(const QString &text)
{
    m_footnote->setText(text);
}

void ConsumptionChart::setDataSource(const Recordset &data)
{
    m_chart->removeAllSeries();
    for (QAbstractAxis *axis : m_chart->axes())
        m_chart->removeAxis(axis);
    m_categories.clear();
    m_values.clear();
    // The first row alone decides which fields are drawn, and -1 means none was found. A row of
    // "Jan", 12, 5 gives label field 0 and value field 1; the 5 is ignored.
    int labelField = -1, valueField = -1;
    if (!data.rows().isEmpty()) {
        const QVariantList &first = data.rows().first();
        for (int f = 0; f < first.size(); ++f) {
            const int type = first.at(f).typeId();
            const bool numeric = type == QMetaType::Double || type == QMetaType::Int ||
                                 type == QMetaType::LongLong || type == QMetaType::Float;
            if (numeric && valueField < 0)
                valueField = f;
            else if (!numeric && labelField < 0)
                labelField = f;
        }
    }
    auto *set = new QBarSet(m_valueTitle);
    set->setColor(QColor(0x40, 0x70, 0xC0));
    for (const QVariantList &row : data.rows()) {
        const double value = valueField >= 0 ? row.at(valueField).toDouble() : 0;
        m_categories << (labelField >= 0 ? row.at(labelField).toString() : QString());
        m_values << value;
        *set << value;
    }
    auto *series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    m_chart->addSeries(series);
    auto *x = new QBarCategoryAxis;
    x->append(m_categories);
    x->setTitleText(m_categoryTitle);
    auto *y = new QValueAxis;
    // An empty list has no maximum to read, hence the test. The 15 percent on top leaves room for
    // the labels above the bars: a highest value of 200 gives an axis to 230. Without a positive
    // value the axis runs to 1, so that it keeps a height.
    const double top = m_values.isEmpty() ? 0 : *std::max_element(m_values.begin(), m_values.end());
    y->setRange(0, top > 0 ? top * 1.15 : 1);
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setTitleText(m_valueTitle);
    m_chart->addAxis(x, Qt::AlignBottom);
    m_chart->addAxis(y, Qt::AlignLeft);
    // A series can only be attached to axes once it and they are in the chart.
    series->attachAxis(x);
    series->attachAxis(y);
}
