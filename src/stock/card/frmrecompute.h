#pragma once

#include <QDialog>

class DataCombo;
class QPushButton;

// "Recompute Zevororoz Balance": rebuilds the on-hand quantities of one location from its stock
// card, after a warning the user answers Yes to.
class frmRecompute : public QDialog
{
    Q_OBJECT
public:
    explicit frmRecompute(QWidget *parent = nullptr);

    DataCombo *cboLocation;
    // cmdOptions(0) "&OK", cmdOptions(1) "&Cancel".
    QPushButton *cmdOptions[2];

    void Form_Load();
    void cboLocation_Click();
    // Leaving the box: false keeps the focus in it.
    bool cboLocation_Validate();
    void cmdOptions_Click(int index);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_loaded = false;
};
