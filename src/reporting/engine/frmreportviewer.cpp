/*
 * Shows the shared CurrentReport in a child window and releases it when the window closes.
 * CurrentReport and ShowGroupTree must be set before Form_Load, which reads both and ends by
 * having the viewer show the report. Closing passes through closeEvent to Form_Unload.
 */
#include "reporting/engine/frmreportviewer.h"

#include "core/errorhandling.h"
#include "platform/forms/windowregistry.h"
#include "platform/reports/reportview.h"
#include "reporting/engine/reportengine.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QToolButton>

frmReportViewer::frmReportViewer(QWidget *parent)
    : QWidget(parent), ViewerControls(this, QStringLiteral("frmReportViewer"))
{
    setObjectName(QStringLiteral("frmReportViewer"));
    // Closing deletes the viewer, so a pointer kept to it is not valid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    connect(imgExcel, &QToolButton::clicked, this, &frmReportViewer::imgExcel_Click);
}

void frmReportViewer::Form_Load()
{
    runEvent(QStringLiteral("prjStockroom.frmReportViewer.Form_Load"), [this](Proc &p) {
        p.line(100);
        CRViewer1->setReportSource(CurrentReport);
        p.line(102);
        CRViewer1->setZoom(1);
        p.line(104);
        CRViewer1->setEnableGroupTree(ShowGroupTree);
        p.line(106);
        CRViewer1->setDisplayGroupTree(ShowGroupTree);
        p.line(108);
        CRViewer1->viewReport();
    });
}

void frmReportViewer::Form_Unload()
{
    // A second close event must not reset CurrentReport again: being shared, it may by then hold a
    // report opened later.
    if (m_unloaded)
        return;
    m_unloaded = true;
    runEvent(QStringLiteral("prjStockroom.frmReportViewer.Form_Unload"), [](Proc &p) {
        p.line(100);
        CurrentReport.reset();
    });
}

void frmReportViewer::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void frmReportViewer::closeViewer()
{
    // Inside the main window the frame around the viewer closes, and the viewer with it.
    if (QMdiSubWindow *frame = WindowRegistry::childFrame(this))
        frame->close();
    else
        close();
}

void frmReportViewer::imgExcel_Click()
{
    exportToExcel();
}
