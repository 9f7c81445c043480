#pragma once

#include "core/reportfiles.h"
#include "platform/reports/report.h"
#include "platform/reports/reportexport.h"
#include "platform/reports/reportoutput.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QWidget>

// What the purchase report tests read of a report that opened, and where they keep its page
// and the window's picture for a person to look at.

// The lines of the report's rows (its subreports' too), their cells joined by "|".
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

inline void keepPdf(Report &report, const QString &name = QString())
{
    const QDir dir(QStringLiteral(ZEV_RENDERED_DIR));
    QDir().mkpath(dir.path());
    exportPdf(report, dir.filePath((name.isEmpty() ? GetBaseName(report.filePath()) : name) +
                                   QStringLiteral(".pdf")));
}

inline void keepPicture(QWidget *w, const QString &name)
{
    QDir().mkpath(QStringLiteral(ZEV_RENDERED_DIR));
    w->grab().save(QStringLiteral(ZEV_RENDERED_DIR "/") + name + QStringLiteral(".png"));
}
