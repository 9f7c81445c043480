#pragma once

#include <QDate>
#include <QString>

class DataCombo;
class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

// The controls the purchase report windows are built from, named as the windows name them.
QDateTimeEdit *datePicker(QWidget *parent, const char *name, const QString &format);
QCheckBox *checkBox(const char *caption, const char *name, QWidget *parent);
QGroupBox *group(const char *caption, const char *name, QWidget *parent);
// An editable data-bound combo that adds nothing typed to its list.
DataCombo *dataCombo(const char *name, QWidget *parent);

// The tag of a combo whose text names its selected row: that row's key, else empty.
void keepSelectedKey(DataCombo *combo);

// The day of the login, or today before one.
QDate loginDay();
// Both ends of a period start at the login day, which neither may pass.
void periodAtLoginDay(QDateTimeEdit *start, QDateTimeEdit *end);

// The frames of a window that filters by location, supplier and round, each with its "All"
// box on its top edge; the window's location combo moves into its frame.
struct FilterFrames {
    QGroupBox *frmlocation = nullptr;
    QCheckBox *chkAllLocation = nullptr;
    QGroupBox *frmSupplier = nullptr;
    QLineEdit *txtSupplierCode = nullptr;
    QPushButton *cmdSearch = nullptr;
    QLineEdit *txtSupplierName = nullptr;
    QCheckBox *chkAllSupplier = nullptr;
    QGroupBox *frmRounds = nullptr;
    DataCombo *cboRounds = nullptr;
    QCheckBox *chkAllRounds = nullptr;
};
FilterFrames filterFrames(QWidget *window, DataCombo *location);

// The "Report Period" frame: "From" the start, "to" the end, as month/day/year.
QGroupBox *periodFrame(QWidget *window, QDateTimeEdit *&start, QDateTimeEdit *&end);

// Looks up the supplier whose code or name the code box holds (the lookup shown unless one
// matches) and puts the one picked into the code and name boxes; nothing picked changes
// nothing. A database error reaches the caller.
void pickSupplier(QLineEdit *code, QLineEdit *name);
