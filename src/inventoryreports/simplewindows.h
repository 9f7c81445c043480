#pragma once

#include "inventoryreports/selectionwindow.h"

#include <QDate>

class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLineEdit;
class QRadioButton;

// The critical stock report of a location, for every supplier or one (code trimmed).
SelectionRun criticalStockRun(const QString &locationId, const QString &supplierCode);

class frmCriticalStock : public SelectionWindow
{
    Q_OBJECT
public:
    explicit frmCriticalStock(QWidget *parent = nullptr);

    QGroupBox *fraSupplier;
    QLineEdit *txtSupplierCode;
    QPushButton *cmdSearchSupplier;
    QLineEdit *txtSupplierName;
    // Shown as the window always had it; the report takes no such choice.
    QCheckBox *chkNegative;

    void Form_Load() override;
    void cmdSearchSupplier_Click();

protected:
    void run() override;
};

// The report on corrections (1) or the inventory summary (2) of a location; the period only
// where the window has one. Any other type has no report.
SelectionRun correctionRun(int reportType, const QString &locationId, bool withPeriod,
                           const QDate &start, const QDate &end);
// The caption for a report type; empty keeps the window's own.
QString correctionCaption(int reportType);

// The report on corrections or the inventory summary of one location; with a period
// (frmCorrectionReportByRange), also an Excel copy beside the report file.
class frmCorrectionReport : public SelectionWindow
{
    Q_OBJECT
    Q_PROPERTY(int ReportType READ ReportType WRITE setReportType)
public:
    explicit frmCorrectionReport(bool byRange = false, QWidget *parent = nullptr);

    QDateTimeEdit *dpStart = nullptr;
    QDateTimeEdit *dpEnd = nullptr;

    int ReportType() const { return m_reportType; }
    void setReportType(int value) { m_reportType = value; }

    void Form_Load() override;

protected:
    void run() override;
    void reject() override;

private:
    bool m_byRange;
    int m_reportType = 0;
};

// The tabular inventory report of a location and an item class over a period. The class
// row is the class name, 100 blanks and its ID.
SelectionRun tabularRun(int reportType, const QDate &start, const QDate &end,
                        const QString &locationId, const QString &classRow,
                        const QString &locationName);

class frmZevororozTabular : public SelectionWindow
{
    Q_OBJECT
    Q_PROPERTY(int ReportType READ ReportType WRITE setReportType)
public:
    explicit frmZevororozTabular(QWidget *parent = nullptr);

    QDateTimeEdit *dpStart;
    QDateTimeEdit *dpEnd;
    DataCombo *cboClass;

    int ReportType() const { return m_reportType; }
    void setReportType(int value) { m_reportType = value; }

    void Form_Load() override;

protected:
    void run() override;

private:
    int m_reportType = 0;
};

// The master inventory list of a location or of all, by product class or by category.
SelectionRun productClassRun(bool allLocations, bool byCategory, const QString &locationId);

class frmMasterListProdClass : public SelectionWindow
{
    Q_OBJECT
public:
    explicit frmMasterListProdClass(QWidget *parent = nullptr);

    QCheckBox *chkAllLocation;
    QRadioButton *optProductClass;
    QRadioButton *optCategory;

    void Form_Load() override;

protected:
    void run() override;
};
