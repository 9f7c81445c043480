#pragma once

#include "reporting/engine/viewercontrols.h"

#include <QDialog>

// The report viewer as a modal window: its caller waits until it is closed.
class frmReportViewerModal : public QDialog
{
    Q_OBJECT
public:
    explicit frmReportViewerModal(QWidget *parent = nullptr);
    ~frmReportViewerModal() override;

    // Set before the window loads: whether the group tree may be used and is shown.
    bool ShowGroupTree = false;

    ReportView *CRViewer1;
    QPushButton *cmdPrint;
    QPushButton *cmdMore;
    QFrame *pctMore;
    QToolButton *imgPrint;
    QToolButton *imgExcel;
    QToolButton *imgRTF;
    QFileDialog *dlgOpen;

    // Binds the current report and shows it; an error shows its text in a plain box and the
    // window stays. Then the pointer is the normal arrow again, whatever the caller set.
    void Form_Load();
    // Drops the current report and gives the caller's pointer back (once).
    void Form_Unload();

    void cmdPrint_Click();
    void cmdMore_Click();
    void imgPrint_Click();
    void imgExcel_Click();
    void imgRTF_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_arrow = false;
    bool m_unloaded = false;
};
