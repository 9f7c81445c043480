#pragma once

#include <QDialog>

#include <array>

class DateBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Prints the documents of one delivery or return: the invoice as received or the return by
// document number (WhatReport 1), or the receiving report form in its variants (WhatReport 2).
// The opener sets WhatReport, SummaryCode ("PU" or "RS"), the purchase type and the panels of
// its mode, then shows the window modally; the window closes after handing the report to a
// viewer.
class frmPrintInvoice : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString SummaryCode READ SummaryCode WRITE setSummaryCode)
    Q_PROPERTY(int WhatReport READ WhatReport WRITE setWhatReport)
    Q_PROPERTY(QString PU_Type READ PU_Type WRITE setPU_Type)
    Q_PROPERTY(double strPUType MEMBER strPUType)
public:
    explicit frmPrintInvoice(QWidget *parent = nullptr);

    QString SummaryCode() const { return m_summaryCode; }
    void setSummaryCode(const QString &code) { m_summaryCode = code; }
    int WhatReport() const { return m_whatReport; }
    void setWhatReport(int report) { m_whatReport = report; }
    // The purchase type of the entry that opened the window (1 regular ... 5 consignment);
    // kept, and read by no printing step.
    void setPU_Type(const QString &type);
    QString PU_Type() const { return QString::number(strPUType); }
    double strPUType = 0;
    // The receiving report whose form is printed.
    double dblRecordNumber = 0;

    QGroupBox *frmInvoice;
    QLineEdit *txtSupplierCode;
    QPushButton *cmdSearch;
    QLineEdit *txtSupplierName;
    QLineEdit *txtDocNum;
    QPushButton *cmdInvoice;
    QLabel *lblRRNumber;
    QComboBox *cbRRNumber;
    QLabel *Label1_0;
    DateBox *dtpReportDate;
    QLabel *Label5;
    DateBox *dtEndDate;
    QCheckBox *chkAcceptance;
    QCheckBox *chkRRShort;
    QGroupBox *frmIncludes;
    QCheckBox *chkPrintRRNumber;
    QLabel *lblRR;
    QLineEdit *txtRRNo;
    QCheckBox *chkPrintLotNumber;
    QLabel *lblLot;
    QLineEdit *txtLot;
    QPushButton *cmdProceed;
    // 0 OK, 1 Cancel.
    std::array<QPushButton *, 2> cmdOptions;
    // Never shown: printing by lot number goes through "Search Lot Number".
    QGroupBox *frmlotNumber;
    QComboBox *cboLocation;
    QLineEdit *txtProdCode;
    QPushButton *cmdProdCode;
    QLineEdit *txtProdName;
    QComboBox *cboLotNum;
    QPushButton *cmdPrint;

    bool SearchClicked = false;

    // The client's panels; runs when the window is built, before the opener's settings.
    void Form_Load();
    // False when the code found no supplier (the focus stays in the box).
    bool txtSupplierCode_Validate();
    // False when the supplier has no such invoice (the focus stays in the box).
    bool txtDocNum_Validate();
    void cmdSearch_Click();
    void cmdInvoice_Click();
    void chkPrintLotNumber_Click();
    void chkPrintRRNumber_Click();
    void cmdProceed_Click();
    void cmdOptions_Click(int Index);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setTitle();
    bool clientIs(const char *code) const;

    QString m_summaryCode;
    int m_whatReport = 0;
};
