#pragma once

#include <QDate>
#include <QString>

class DataCombo;
class QCheckBox;
class QDateTimeEdit;
class QGroupBox;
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
