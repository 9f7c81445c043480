#pragma once

#include <QString>

class QFileDialog;
class QFrame;
class QPushButton;
class QToolButton;
class QWidget;
class Report;
class ReportView;

// The controls and event procedures both report viewer windows share, laid out in the window
// given: the Print and More buttons side by side at the top left, the More panel below them
// (hidden at first) and the viewer filling the rest. The windows differ in how they load,
// unload and export to Excel, so those buttons call the window's own procedures.
class ViewerControls
{
public:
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

    void cmdPrint_Click();
    void cmdMore_Click();
    void imgPrint_Click();
    void imgRTF_Click();

protected:
    // form is the window's name as the error box of a failing event procedure gives it.
    ViewerControls(QWidget *window, const QString &form);
    virtual ~ViewerControls() = default;

    // The Excel export: asks for the file in the save dialog, then writes the report this window
    // shows, whatever report is current. A cancelled dialog does nothing; a failure is told.
    void exportToExcel();

    // After printing, a window placed in another (such as the main window's frame) may need
    // more than itself closed.
    virtual void closeViewer();

private:
    QString procedure(const char *name) const;
    void exportShownReport(const QString &filter, const QString &suffix,
                           void (*write)(Report &, const QString &));

    QWidget *m_window;
    QString m_form;
};

// Tells the user that an export failed: the error's text, which names the file and the reason.
void tellExportFailed(const QString &text);
