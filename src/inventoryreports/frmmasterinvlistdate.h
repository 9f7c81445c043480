#pragma once

#include "inventoryreports/selectionwindow.h"

#include <QDate>

class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The count sheet window's choices as OK reads them.
struct PhysicalCountChoice {
    enum Kind { None, Supplier, Formulary, UnitOfMeasure };
    Kind kind = Supplier;
    bool cutOff = false;
    QString locationId; // empty for all locations
    QString locationText;
    QString supplierCode;
    QString uomCode;
    bool negative = false;
    QDate reportDate;
    QString hospitalName;
    QString hospitalAddress;
};

// The count sheet's report file and values. Pure.
SelectionRun physicalCountRun(const PhysicalCountChoice &choice);

// The physical count sheets of one location or all: plain, by supplier, by formulary or by
// unit of measure, with or without a cut-off date. OK fills the formulary work table for the
// formulary sheet (a failed fill opens nothing), opens the sheet, offers an Excel copy and
// shows it.
class frmMasterInvListDate : public SelectionWindow
{
    Q_OBJECT
public:
    explicit frmMasterInvListDate(QWidget *parent = nullptr);

    QGroupBox *fraReportType;
    QRadioButton *optNone;
    QRadioButton *optSupplier;
    QRadioButton *optFormulary;
    QRadioButton *optUOM;
    QCheckBox *chkAllLocations;
    QGroupBox *fraSupplier;
    QLineEdit *txtSupplierCode;
    QPushButton *cmdSearchSupplier;
    QLineEdit *txtSupplierName;
    QGroupBox *fraUOM;
    QLineEdit *txtUOMCode;
    QPushButton *cmdSearch;
    QLineEdit *txtUOMDesc;
    QCheckBox *chkCutOff;
    // "Report Date".
    QLabel *Label1_0;
    QDateTimeEdit *dtpReportDate;
    QCheckBox *chkNegative;

    void Form_Load() override;
    void EnableAllLocations();
    void DisplayReportDate();
    QString GetLocationID() const;
    void cmdSearchSupplier_Click();
    void cmdSearch_Click();

protected:
    void run() override;
};
