/*
 * Shows the shared CurrentReport in a dialog and lays an arrow over the override cursor its caller
 * may have set. Form_Load pushes one cursor on Qt's stack and m_arrow records it, so that
 * Form_Unload, or else the destructor, pops it exactly once.
 */
#include "reporting/engine/frmreportviewermodal.h"

#include "core/clientprofile.h"
#include "core/errorhandling.h"
#include "platform/reports/report.h"
#include "platform/reports/reportview.h"
#include "reporting/engine/reportengine.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QToolButton>

frmReportViewerModal::frmReportViewerModal(QWidget *parent)
    : QDialog(parent), ViewerControls(this, QStringLiteral("frmReportViewerModal"))
{
    setObjectName(QStringLiteral("frmReportViewerModal"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(1000, 760);
    // Push buttons in a dialog are auto-default, so Enter could press them; this keeps Enter from
    // starting a print.
    cmdPrint->setAutoDefault(false);
    cmdMore->setAutoDefault(false);
    connect(imgExcel, &QToolButton::clicked, this, &frmReportViewerModal::imgExcel_Click);
}

frmReportViewerModal::~frmReportViewerModal()
{
    // Covers a dialog destroyed without Form_Unload having run.
    if (m_arrow)
        QApplication::restoreOverrideCursor();
}

void frmReportViewerModal::Form_Load()
{
    plainBoxAndCarryOn([this] {
        CRViewer1->setReportSource(CurrentReport);
        CRViewer1->setZoom(1);
        CRViewer1->setEnableGroupTree(ShowGroupTree);
        CRViewer1->setDisplayGroupTree(ShowGroupTree);
        CRViewer1->viewReport();
    });
    // The caller's hourglass stays on its stack; the arrow covers it while the report shows.
    if (!m_arrow) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        m_arrow = true;
    }
}

void frmReportViewerModal::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    runEvent(QStringLiteral("prjStockroom.frmReportViewerModal.Form_Unload"), [this](Proc &p) {
        p.line(100);
        CurrentReport.reset();
        // Popping without an own push would take away the caller's cursor instead.
        if (m_arrow) {
            QApplication::restoreOverrideCursor();
            m_arrow = false;
        }
    });
}

void frmReportViewerModal::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    QDialog::closeEvent(event);
}

void frmReportViewerModal::imgExcel_Click()
{
    if (ClientProfile::current().excelExportToDocuments()) {
        const auto shown = CRViewer1->reportSource();
        // With no report bound the click does nothing.
        if (!shown)
            return;
        // Failures end in a message and the viewer stays open. AppError is caught first so that
        // its own text() is told; other exceptions carry local 8-bit text, which is converted.
        try {
            ExportReportToExcel(shown->filePath(), *shown);
        } catch (const AppError &e) {
            tellExportFailed(e.text());
        } catch (const std::exception &e) {
            tellExportFailed(QString::fromLocal8Bit(e.what()));
        }
        return;
    }
    exportToExcel();
}
