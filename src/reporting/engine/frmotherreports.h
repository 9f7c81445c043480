#pragma once

#include <QDialog>

#include <array>

class QPushButton;

// A few drug-movement and inventory reports as buttons. Each button closes the window and
// opens the parameter window of its report prepared for it: the date-range report window for
// the fast, slow and non moving drugs, the consignment inventory window for the inventory
// report.
class frmOtherReports : public QDialog
{
    Q_OBJECT
public:
    explicit frmOtherReports(QWidget *parent = nullptr);

    // Element 0 "Fast Moving Drugs", element 1 "Slow Moving Drugs".
    std::array<QPushButton *, 2> cmdFastSlowMoving;
    QPushButton *cmdInvReport;
    QPushButton *cmdNonMoving;

    // Shows the buttons the switches offer.
    void Form_Load();
    void cmdFastSlowMoving_Click(int Index);
    void cmdInvReport_Click();
    void cmdNonMoving_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_loaded = false;
};
