#pragma once

#include "reporting/engine/viewercontrols.h"

#include <QWidget>

// The report viewer as a child window of the main window; it does not block its caller.
class frmReportViewer : public QWidget, public ViewerControls
{
    Q_OBJECT
public:
    explicit frmReportViewer(QWidget *parent = nullptr);

    // Binds the current report and shows it; an error shows the "Application Error" box.
    void Form_Load();
    // Drops the current report (once, however the window closes).
    void Form_Unload();

    void imgExcel_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void closeViewer() override;

private:
    bool m_unloaded = false;
};
