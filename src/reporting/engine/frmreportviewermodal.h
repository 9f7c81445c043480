#pragma once

#include "reporting/engine/viewercontrols.h"

#include <QDialog>

// The report viewer as a modal window: its caller waits until it is closed.
class frmReportViewerModal : public QDialog, public ViewerControls
{
    Q_OBJECT
public:
    explicit frmReportViewerModal(QWidget *parent = nullptr);
    ~frmReportViewerModal() override;

    // Binds the current report and shows it; an error shows its text in a plain box and the
    // window stays. Then the pointer is the normal arrow again, whatever the caller set.
    void Form_Load();
    // Drops the current report and gives the caller's pointer back (once).
    void Form_Unload();

    void imgExcel_Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_arrow = false;
    bool m_unloaded = false;
};
