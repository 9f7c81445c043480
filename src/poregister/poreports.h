#pragma once

#include <QDialog>
#include <QWidget>

#include <array>

class DataCombo;
class DateBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The report file of a purchase order list report type ("1" to "6"); empty for any other.
QString poListReportFile(const QString &reportType);
// The file the undelivered-order report is exported to: beside the report file, its extension
// replaced by the date as MMddyyyy.
QString undeliveredExportFile(const QString &reportPath, const QDate &date);
// The file the summary of orders and requisitions is exported to: the title and the date as
// yyyy.MM.dd in `documents`.
QString summaryExportFile(const QString &documents, const QString &title, const QDate &date);

// "List of Purchase Order ": the order lists by status and the requisition-to-purchase logbook
// for a period.
class frmPOReport : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString ReportType MEMBER ReportType)
public:
    explicit frmPOReport(QWidget *parent = nullptr);
    QString ReportType;
    DateBox *dtpReportDate;
    DateBox *dtEndDate;
    std::array<QPushButton *, 2> cmdOptions{};
    void cmdOptions_Click(int index);

protected:
    void showEvent(QShowEvent *event) override;
};

// "Summary of PO and PR": the summary of orders and requisitions of a location and period,
// offered as an Excel workbook.
class frmSumofPoandPr : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(int ReportType MEMBER ReportType)
public:
    explicit frmSumofPoandPr(QWidget *parent = nullptr);
    int ReportType = 0;
    DataCombo *cboLocation;
    DateBox *dpStart;
    DateBox *dpEnd;
    std::array<QPushButton *, 2> cmdOptions{};
    void cmdOptions_Click(int index);
    // Checks the typed location: false keeps the focus in the list.
    bool cboLocation_Validate();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_loaded = false;
};

// "Undelivered PO Report": the undelivered orders of a location by order number or supplier.
class frmUndeliveredPO : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(int ReportType MEMBER ReportType)
public:
    explicit frmUndeliveredPO(QWidget *parent = nullptr);
    int ReportType = 1;
    DataCombo *cboLocation;
    std::array<QRadioButton *, 2> optSorting{};
    std::array<QPushButton *, 2> cmdOptions{};
    void cmdOptions_Click(int index);
    bool cboLocation_Validate();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_loaded = false;
};

// "Multiple Printing": the order form of every order in a range of order numbers, printed at
// once; numbers without an order are skipped.
class frmMultiplePrinting : public QDialog
{
    Q_OBJECT
public:
    explicit frmMultiplePrinting(QWidget *parent = nullptr);
    DataCombo *cboLocation;
    QLineEdit *txtFrom;
    QLineEdit *txtTo;
    QPushButton *CmdPrint;
    // The order numbers printed by the last print, in order.
    QStringList printed;
    void CmdPrint_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_loaded = false;
};
