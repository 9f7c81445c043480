#pragma once

#include <QDialog>

#include <array>

class DataCombo;
class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The parameter window of eleven inventory reports: the inventory monitoring (1), the
// inventory master report (2), cost-centre utilisation (3), corrections (4), the two count
// analyses (5, 6), over- and under-stocked items (7, 8), undelivered items (10), the monthly
// inventory report (11) and the consignment deliveries (12). Its openers set WhatReport (and
// Overstock) and show it; its load lays it out for that report, OK checks the choices, opens
// the report, closes the window and shows the report in a viewer.
class frmMonitor : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(int WhatReport MEMBER m_whatReport)
    Q_PROPERTY(int Overstock MEMBER m_overstock)
public:
    explicit frmMonitor(QWidget *parent = nullptr);

    QGroupBox *frmRounds;
    QCheckBox *chkAllRounds;
    DataCombo *cboRounds;
    QGroupBox *frmSupplier;
    QCheckBox *chkAllSupplier;
    QLineEdit *txtSupplierName;
    QPushButton *cmdSearch;
    QLineEdit *txtSupplierCode;
    QCheckBox *chkSubClass;
    QGroupBox *frameSubClass;
    QCheckBox *Check1;
    DataCombo *cboSubClass;
    QGroupBox *frmDate;
    std::array<QDateTimeEdit *, 2> dtpPeriod;
    QGroupBox *frmClassification;
    QCheckBox *chkAll;
    DataCombo *cboClassification;
    QGroupBox *frmLocation;
    QCheckBox *chkAllLocation;
    DataCombo *cboLocation;
    QPushButton *cmdCancel;
    QPushButton *cmdOK;
    QCheckBox *chkExclude;

    int WhatReport() const { return m_whatReport; }
    int Overstock() const { return m_overstock; }

    // Lays the window out for WhatReport and Overstock as they are when it is shown, and fills
    // its lists. Throws on a database failure.
    void Form_Load();

    // Checks the choices and runs the report; a refusal says why and keeps the window open.
    void cmdOK_Click();
    void cmdCancel_Click();

    // Fills the monitoring work table and opens "rptMonitor.rpt" over it, or opens
    // "ZevororozMonitoring.rpt" with its values by name (switch 3 off); offers an Excel copy,
    // closes the window and shows the report. Errors are raised again (source
    // prjStockroom.frmMonitor.LoadZevororozMonitoring); the report is then not shown.
    void LoadZevororozMonitoring();

    void cboLocation_Change();
    // The location typed must be one the user may use; Cancel keeps the focus in the list.
    void cboLocation_Validate(bool &Cancel);
    void cboClassification_Change();
    void cboSubClass_Change();
    void cboRounds_Change();
    void chkAll_Click();
    void Check1_Click();
    void chkAllRounds_Click();
    // Enter in the supplier code looks the typed text up.
    void txtSupplierCode_Enter();
    // Looks the supplier up when a text was typed or "..." was pressed; Cancel keeps the focus
    // in the box when none was found.
    void txtSupplierCode_Validate(bool &Cancel);
    void cmdSearch_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Opens the report of WhatReport 2 to 12 and shows it; false when a check refused.
    bool openTableReport();
    bool lookUpSupplier(const QString &text);
    // A field checks itself when the focus moves on within the window, except to Cancel; false
    // keeps the focus in it.
    bool fieldLeft(QWidget *left, QWidget *entered);
    void closeForReport();

    int m_whatReport = 0;
    int m_overstock = 0;
    bool m_loaded = false;
    bool m_searchClicked = false;
};
