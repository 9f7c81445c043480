#pragma once

#include "inventoryreports/selectionwindow.h"

class QCheckBox;
class QDateTimeEdit;
class QFrame;
class QGroupBox;
class QLineEdit;

// The inventory sheets of a stock location by supplier (report type 3) and by therapeutic
// class (4), its report by cabinet (5, the cabinet panel shown) and its monthly MAI report with
// the graph (6). The caller sets the caption, the panels and `ReportType`.
class frmPurchaseLedger_Supplier2 : public SelectionWindow
{
    Q_OBJECT
    Q_PROPERTY(int ReportType READ ReportType WRITE setReportType)
public:
    explicit frmPurchaseLedger_Supplier2(QWidget *parent = nullptr);

    // The supplier and period panel: every caller hides it and no report reads it.
    QFrame *Frame1;
    QLineEdit *txtSupplierCode;
    QLineEdit *txtSupplierName;
    QDateTimeEdit *dpStart;
    QDateTimeEdit *dpEnd;
    // The cabinet panel, hidden until a caller shows it.
    QGroupBox *Frame2;
    DataCombo *cboCabinet;
    QCheckBox *chkAll;

    int ReportType() const { return m_reportType; }
    void setReportType(int value) { m_reportType = value; }
    // The cabinet the last OK chose; empty for every cabinet.
    QString cabinetKey() const { return m_cabinetKey; }

    void Form_Load() override;
    // Fills the cabinet list from sp_Inv_LoadList_Cabinet. A database error reaches the caller.
    void LoadCabinet();

protected:
    void run() override;

private:
    int m_reportType = 0;
    QString m_cabinetKey;
};

// The perpetual inventory sheet of one item at one stock location (report type 2).
class frmPurchaseLedger_Item2 : public SelectionWindow
{
    Q_OBJECT
    Q_PROPERTY(int ReportType READ ReportType WRITE setReportType)
    Q_PROPERTY(bool SearchItem READ SearchItem WRITE setSearchItem)
public:
    explicit frmPurchaseLedger_Item2(QWidget *parent = nullptr);

    QLineEdit *txtItemCode;
    QPushButton *cmdSearch;
    QLineEdit *txtItemName;
    // The period panel: the caller hides it and the sheet does not read it.
    QFrame *Frame1;
    QDateTimeEdit *dpStart;
    QDateTimeEdit *dpEnd;

    int ReportType() const { return m_reportType; }
    void setReportType(int value) { m_reportType = value; }
    bool SearchItem() const { return m_searchItem; }
    void setSearchItem(bool value) { m_searchItem = value; }

    void Form_Load() override;
    // The item check: an empty code empties the name and passes; otherwise the item is looked
    // up at the location (the lookup shown unless one item matches) and its code and name
    // shown. False when no item was chosen.
    bool txtItemCode_Validate();
    void cmdSearch_Click();

protected:
    void run() override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool itemCodeLeft();

    int m_reportType = 0;
    bool m_searchItem = false;
};
