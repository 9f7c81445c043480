#pragma once

#include "reporting/engine/viewercontrols.h"

#include <QWidget>

// The report viewer as a child window of the main window; it does not block its caller.
class frmReportViewer : public QWidget
{
    Q_OBJECT
public:
    explicit frmReportViewer(QWidget *parent = nullptr);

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

    // Binds the current report and shows it; an error shows the "Application Error" box.
    void Form_Load();
    // Drops the current report (once, however the window closes).
    void Form_Unload();

    void cmdPrint_Click();
    void cmdMore_Click();
    void imgPrint_Click();
    void imgExcel_Click();
    void imgRTF_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void closeViewer();
    bool m_unloaded = false;
};
