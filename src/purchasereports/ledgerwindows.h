#pragma once

#include "inventoryreports/selectionwindow.h"
#include "purchasereports/purchaseruns.h"
#include "purchasereports/selectionparts.h"

class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLineEdit;

// The monthly purchase ledgers and the purchase summary of a location: the calendar month of
// the picked day, the report by `ReportType`.
class frmPurchaseLedger : public SelectionWindow
{
    Q_OBJECT
    Q_PROPERTY(int ReportType READ ReportType WRITE setReportType)
public:
    explicit frmPurchaseLedger(QWidget *parent = nullptr);

    QDateTimeEdit *dtpReportDate;

    int ReportType() const { return m_reportType; }
    void setReportType(int value) { m_reportType = value; }

    void Form_Load() override;

protected:
    void run() override;

private:
    int m_reportType = 0;
};

// The purchase subsidiary ledger of a period for one or every purchase type; with the rounds
// switch (241) also by round, location and supplier, each chosen or "all". The "GHWZ" hospital
// adds the summary, the ledger per location and the Excel copy.
class frmDateRange : public SelectionWindow, public FilterFrames
{
    Q_OBJECT
    Q_PROPERTY(QString ReportType READ ReportType WRITE setReportType)
public:
    explicit frmDateRange(QWidget *parent = nullptr);

    DataCombo *cboTransType;
    QCheckBox *chkAll;
    QDateTimeEdit *dpStart;
    QDateTimeEdit *dpEnd;
    QCheckBox *chkLocInclude;
    QCheckBox *chkSum;
    QPushButton *cmdOK;
    QPushButton *cmdClose;

    QString ReportType() const { return m_reportType; }
    void setReportType(const QString &value) { m_reportType = value; }

    void Form_Load() override;
    // What the controls hold, as OK reads them.
    ConsolidatedLedgerChoice choice() const;

protected:
    void run() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chkAll_Click();
    void txtSupplierCode_Enter();

    QString m_reportType;
    bool m_rounds = false;
    bool m_ghwz = false;
};
