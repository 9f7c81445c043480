#include "reporting/engine/frmreportviewer.h"

#include "core/errorhandling.h"
#include "platform/reports/reportview.h"
#include "reporting/engine/reportengine.h"

#include <QCloseEvent>
#include <QFrame>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>

frmReportViewer::frmReportViewer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmReportViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    const ViewerControls c(this);
    CRViewer1 = c.CRViewer1;
    cmdPrint = c.cmdPrint;
    cmdMore = c.cmdMore;
    pctMore = c.pctMore;
    imgPrint = c.imgPrint;
    imgExcel = c.imgExcel;
    imgRTF = c.imgRTF;
    dlgOpen = c.dlgOpen;
    connect(cmdPrint, &QPushButton::clicked, this, &frmReportViewer::cmdPrint_Click);
    connect(cmdMore, &QPushButton::clicked, this, &frmReportViewer::cmdMore_Click);
    connect(imgPrint, &QToolButton::clicked, this, &frmReportViewer::imgPrint_Click);
    connect(imgExcel, &QToolButton::clicked, this, &frmReportViewer::imgExcel_Click);
    connect(imgRTF, &QToolButton::clicked, this, &frmReportViewer::imgRTF_Click);
}

void frmReportViewer::Form_Load()
{
    runEvent(QStringLiteral("prjStockroom.frmReportViewer.Form_Load"), [this](Proc &p) {
        p.at(100);
        CRViewer1->setReportSource(CurrentReport);
        p.at(102);
        CRViewer1->setZoom(1);
        p.at(104);
        CRViewer1->setEnableGroupTree(ShowGroupTree);
        p.at(106);
        CRViewer1->setDisplayGroupTree(ShowGroupTree);
        p.at(108);
        CRViewer1->viewReport();
    });
}

void frmReportViewer::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    runEvent(QStringLiteral("prjStockroom.frmReportViewer.Form_Unload"), [](Proc &p) {
        p.at(100);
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
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void frmReportViewer::cmdPrint_Click()
{
    runEvent(QStringLiteral("prjStockroom.frmReportViewer.cmdPrint_Click"), [this](Proc &p) {
        p.at(100);
        CRViewer1->printReport();
        p.at(102);
        closeViewer();
    });
}

void frmReportViewer::cmdMore_Click()
{
    runEvent(QStringLiteral("prjStockroom.frmReportViewer.cmdMore_Click"), [this](Proc &p) {
        p.at(100);
        pctMore->setVisible(pctMore->isHidden());
    });
}

void frmReportViewer::imgPrint_Click()
{
    runEvent(QStringLiteral("prjStockroom.frmReportViewer.imgPrint_Click"), [this](Proc &p) {
        p.at(100);
        CRViewer1->printReport();
    });
}

void frmReportViewer::imgExcel_Click()
{
    exportCurrentReportToExcel(dlgOpen);
}

void frmReportViewer::imgRTF_Click()
{
    exportCurrentReportToRtf(dlgOpen);
}
