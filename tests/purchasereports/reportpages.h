#pragma once

#include "support/reportwindows.h"

#include <QDir>
#include <QStringList>
#include <QWidget>

// What the purchase report tests read of a report that opened beyond its detail lines, and where
// they keep the window's picture for a person to look at.

// The report's group footer and totals lines, cells joined by "|".
inline QStringList totalLines(Report &report)
{
    QStringList lines;
    for (const OutputRow &r : report.output().body)
        if (r.kind == OutputRow::GroupFooter || r.kind == OutputRow::Totals) {
            QStringList cells;
            for (const OutputCell &cell : r.pieces + r.cells)
                cells << cell.text;
            lines << cells.join(QLatin1Char('|'));
        }
    return lines;
}

inline void keepPicture(QWidget *w, const QString &name)
{
    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    w->grab().save(QStringLiteral(ZEV_RENDERED_DIR "/") + name + QStringLiteral(".png"));
}
