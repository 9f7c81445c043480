#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

// Deletes the report viewers a test left open; guarded, as deleting one may take another.
inline void closeReportViewers()
{
    QList<QPointer<QWidget>> viewers;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->inherits("frmReportViewer"))
            viewers << top;
    for (const QPointer<QWidget> &viewer : viewers)
        delete viewer.data();
}
