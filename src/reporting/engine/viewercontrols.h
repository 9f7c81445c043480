#pragma once

#include <QString>

class QFileDialog;
class QFrame;
class QPushButton;
class QToolButton;
class QWidget;
class ReportView;

// The controls both report viewer windows carry, laid out in the window given: the Print and
// More buttons side by side at the top left, the More panel below them (hidden at first) and
// the viewer filling the rest.
struct ViewerControls {
    explicit ViewerControls(QWidget *window);

    ReportView *CRViewer1;
    QPushButton *cmdPrint;
    QPushButton *cmdMore;
    QFrame *pctMore;
    QToolButton *imgPrint;
    QToolButton *imgExcel;
    QToolButton *imgRTF;
    QFileDialog *dlgOpen;
};

// The viewers' export commands: asks for the file in the save dialog, then writes the report
// that is current at the time of the click. Any failure, a cancelled dialog or no current
// report ends the command without a message.
void exportCurrentReportToExcel(QFileDialog *dialog);
void exportCurrentReportToRtf(QFileDialog *dialog);
