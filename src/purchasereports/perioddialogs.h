#pragma once

#include "inventoryreports/selectionwindow.h"
#include "purchasereports/ledgerchoices.h"

#include <QDate>

#include <array>

class CodeLookupField;
class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;

// The purchase ledger of a location, purchase type, supplier, terms and period (report mode),
// or, through ShowDialog, a choice of period and supplier handed back to the caller (choice
// mode).
class frmPurchaseSubsidiarybyLocation : public SelectionWindow
{
    Q_OBJECT
    Q_PROPERTY(QDate StartDate READ StartDate)
    Q_PROPERTY(QDate EndDate READ EndDate)
    Q_PROPERTY(QString SupplierID READ SupplierID)
public:
    explicit frmPurchaseSubsidiarybyLocation(QWidget *parent = nullptr);

    QLabel *Label1_0;
    QCheckBox *chkAllLocation;
    QLabel *Label4;
    DataCombo *cboTransType;
    QCheckBox *chkAllPurchaseTypes;
    QLabel *Label2;
    QLineEdit *txtSupplierCode;
    QPushButton *cmdSearch;
    QLineEdit *txtSupplierName;
    QCheckBox *chkAllSupplier;
    QLabel *Label3;
    DataCombo *cboTerms;
    QCheckBox *chkAllTerms;
    QLabel *Label5;
    std::array<QDateTimeEdit *, 2> dtpPeriod{};
    QLabel *Label1_1;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    // Shows the dialog modally with the rows asked for; in choice mode OK prints nothing and
    // keeps the period and supplier. Answers 1 for OK, 2 for Cancel or the close box; the
    // choice is handed back only after OK (empty and invalid otherwise).
    Q_INVOKABLE int ShowDialog(bool paramSelectOnly, bool paramEnableLocation,
                               bool paramEnablePurchaseType, bool paramEnableSupplier,
                               bool paramEnableTerms, bool paramEnableDateRange);
    QDate StartDate() const { return m_startDate; }
    QDate EndDate() const { return m_endDate; }
    QString SupplierID() const { return m_supplierId; }

    void Form_Load() override;
    ByLocationChoice choice() const;

public:
    void reject() override;

protected:
    void run() override;

private:
    void applyRows();

    CodeLookupField *m_supplier = nullptr;
    bool m_selectOnly = false;
    std::array<bool, 5> m_rows{true, true, true, true, true};
    int m_result = 1;
    QDate m_startDate;
    QDate m_endDate;
    QString m_supplierId;
};

// The receiving lists and the consignment master list of a period: the caller names the
// report by kind and gives the caption; the dialog prints, and stays for another run.
class frmDateRangeNew : public SelectionWindow
{
    Q_OBJECT
public:
    explicit frmDateRangeNew(QWidget *parent = nullptr);

    QDateTimeEdit *dptStart;
    QDateTimeEdit *dptEnd;
    QPushButton *cmdOk;
    QPushButton *cmdCancel;

    // Shows the dialog modally for report kind `WhatReport` (1 donation receipts, 2 receipts,
    // 3 consignment master list) under `FormCaption`; returns when it has closed.
    Q_INVOKABLE void ShowDialog(int WhatReport, const QString &FormCaption);

    void Form_Load() override;

protected:
    void run() override;

private:
    int m_kind = 0;
    QString m_caption;
};
