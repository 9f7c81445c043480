#pragma once

#include <QDialog>

class DataCombo;
class FlexGrid;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// "RR List": the posted receipts of a location that may still be corrected.
class frmRRList : public QDialog
{
    Q_OBJECT
public:
    explicit frmRRList(QWidget *parent = nullptr);

    QString LocationID;
    QString LocationName;
    QString RRSearch;
    // The chosen report; 0 when nothing was chosen.
    double RecordNumber = 0;

    QLineEdit *txtLocation;
    QLineEdit *txtRRNumber;
    FlexGrid *fgList;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void Form_Load();
    void ListReports();
    void cmdOK_Click();

protected:
    void showEvent(QShowEvent *event) override;
};

// "RR Correction": the purchase type, supplier, invoice number and date and terms of a posted
// receipt, put right after posting.
class frmRRAdjust : public QDialog
{
    Q_OBJECT
public:
    explicit frmRRAdjust(QWidget *parent = nullptr);

    DataCombo *cboLocation;
    QLineEdit *txtRRNum;
    QPushButton *cmdRRSearch;
    QComboBox *cboTransType;
    QLineEdit *txtSupplierCode;
    QPushButton *cmdSearch;
    QLineEdit *txtSupplierName;
    QLineEdit *txtPONumber;
    QLineEdit *txtDocNum;
    QDateEdit *dpInvoice;
    QLineEdit *txtRIV;
    DataCombo *cboTerms;
    FlexGrid *fgList;
    QLineEdit *txtGrandTotal;
    QPushButton *cmdSave;
    QPushButton *Command1;

    // The chosen report; 0 when none.
    double RecordNumber = 0;

    void Form_Load();
    void cmdRRSearch_Click();
    void LoadReport();
    void txtSupplierCode_Validate();
    void cmdSave_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_loaded = false;
    // The chosen report's version as loaded.
    qint64 m_loadedVersion = 0;
};
