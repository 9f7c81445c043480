#pragma once

#include "platform/reports/report.h"
#include "platform/reports/reportoutput.h"

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// The report's detail lines as the page shows them, their cells joined by "|".
inline QStringList detailLines(Report &report)
{
    QStringList lines;
    for (const OutputRow &r : report.output().body)
        if (r.kind == OutputRow::Detail) {
            QStringList cells;
            for (const OutputCell &cell : r.pieces + r.cells)
                cells << cell.text;
            lines << cells.join(QLatin1Char('|'));
        }
    return lines;
}
