#pragma once

#include "inventoryreports/selectionwindow.h"
#include "purchasereports/ledgerchoices.h"

#include <array>

class CodeLookupField;
class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;

// The ledger, the receiving list and the consignment report of one supplier (or, with the
// rounds switch 241, of all), by `ReportType` 1 to 3. OK checks nothing.
class frmPurchaseLedger_Supplier : public SelectionWindow
{
    Q_OBJECT
    Q_PROPERTY(int ReportType READ ReportType WRITE setReportType)
public:
    explicit frmPurchaseLedger_Supplier(QWidget *parent = nullptr);

    std::array<QDateTimeEdit *, 2> dtpPeriod{};
    QLabel *Label1_1;
    QCheckBox *chkAllLocation;
    QLineEdit *txtSupplierCode;
    QPushButton *cmdSearch;
    QLineEdit *txtSupplierName;
    QCheckBox *chkAllSupplier;
    QGroupBox *frmRounds;
    DataCombo *cboRounds;
    QCheckBox *chkAllRounds;
    QCheckBox *chkOption;

    int ReportType() const { return m_reportType; }
    void setReportType(int value) { m_reportType = value; }

    void Form_Load() override;
    // What the controls hold, as OK reads them.
    SupplierLedgerChoice choice() const;

protected:
    void run() override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_reportType = 0;
    bool m_rounds = false;
    CodeLookupField *m_supplier = nullptr;
};

// The purchase ledger of one item at a location (`ReportType` 1, the item looked up there) or
// its master list at one or every location (2, the item looked up in the item master).
class frmPurchaseLedger_Item : public SelectionWindow
{
    Q_OBJECT
    Q_PROPERTY(int ReportType READ ReportType WRITE setReportType)
public:
    explicit frmPurchaseLedger_Item(QWidget *parent = nullptr);

    std::array<QDateTimeEdit *, 2> dtpPeriod{};
    QCheckBox *chkAll;
    QLineEdit *txtItemCode;
    QPushButton *cmdSearch;
    QLineEdit *txtItemName;

    int ReportType() const { return m_reportType; }
    void setReportType(int value) { m_reportType = value; }

    void Form_Load() override;
    ItemLedgerChoice choice() const;

protected:
    void run() override;

private:
    int m_reportType = 0;
    CodeLookupField *m_item = nullptr;
};
