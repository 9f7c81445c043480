#pragma once

#include "platform/db/recordset.h"

#include <QWidget>

class QChart;
class QChartView;
class QLabel;

// The chart control of the reorder windows: a bar chart with its title, the two axis titles
// and a footnote line under it. Bound to a result, the first text field gives the categories and
// the first numeric field the values, one bar per row.
class ConsumptionChart : public QWidget
{
    Q_OBJECT
public:
    explicit ConsumptionChart(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setAxisTitles(const QString &category, const QString &value);
    QString Footnote() const;
    void setFootnote(const QString &text);
    // Replaces the bars with the rows of `data`.
    void setDataSource(const Recordset &data);
    // The categories and values shown, in order.
    QStringList categories() const { return m_categories; }
    QList<double> values() const { return m_values; }
    QChart *chart() const { return m_chart; }

private:
    QChart *m_chart;
    QChartView *m_view;
    QLabel *m_footnote;
    QString m_categoryTitle;
    QString m_valueTitle;
    QStringList m_categories;
    QList<double> m_values;
};
