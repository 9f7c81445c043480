#pragma once

#include <QDialog>

class DataCombo;
class QLabel;
class QLineEdit;
class QPushButton;

// "Print MRIS": prints a transfer's issue document again from its number and target location.
class frmPrintMRIS : public QDialog
{
    Q_OBJECT
public:
    explicit frmPrintMRIS(QWidget *parent = nullptr);

    DataCombo *cboTargetLocation;
    QLineEdit *txtDocNum;
    QPushButton *cmdInvoice;
    // "&OK", "&Cancel".
    QPushButton *cmdOptions[2];

    // The transfer to print; 0 until the number names one.
    double dblRecordNumber = 0;

    void Form_Load();
    bool cboTargetLocation_Validate();
    // False keeps the focus in the number box.
    bool txtDocNum_Validate();
    void cmdInvoice_Click();
    void cmdOptions_Click(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // A box checks itself when the focus leaves it for another control but "&Cancel"; false
    // keeps the focus in it.
    bool fieldLeft(QWidget *left);

    bool m_loaded = false;
};
