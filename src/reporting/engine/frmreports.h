#pragma once

#include <QDialog>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;

// The secondary report menu: a small window whose menu "Other Reports" prepares a report
// window of another part of the program (caption, parts shown or hidden, report number) and
// shows it modally, staying open behind it until the user closes it.
class frmReports : public QDialog
{
    Q_OBJECT
public:
    explicit frmReports(QWidget *parent = nullptr);

    QMenuBar *menuBar;
    QMenu *mnuOtherReport;
    QAction *mnuSummaryItem;
    QAction *mnuConsumedCharge;
    QMenu *mnuZevororozSheet;
    QAction *mnuInvSheetBySupplier;
    QAction *mnuInvSheetTherapeutic;
    QAction *mnuInvSheetPerpetual;
    QAction *mnuReportCabinet;
    QAction *mnuMonthInvReport;

    // Offers the month-end consumed and charged report to the hospitals that have it.
    void Form_Load();

    void mnuSummaryItem_Click();
    void mnuConsumedCharge_Click();
    void mnuInvSheetBySupplier_Click();
    void mnuInvSheetTherapeutic_Click();
    void mnuInvSheetPerpetual_Click();
    void mnuReportCabinet_Click();
    void mnuMonthInvReport_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Runs a command: each step one numbered statement on the target window, then its modal
    // show. A target window the program does not have yet is named in a message.
    void run(const char *handler, const QAction *item, const QString &window,
             const QList<std::function<void(QWidget *)>> &steps);

    bool m_loaded = false;
};
