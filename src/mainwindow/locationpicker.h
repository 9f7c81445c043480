#pragma once

#include <QDialog>

class DataCombo;
class QGroupBox;
class QLabel;
class QPushButton;

// What the two location pickers of the report menus share: a list of the active locations by
// name, OK and Cancel. The answer is true only after OK with a location chosen; Cancel and the
// close box both answer false.
class LocationPicker : public QDialog
{
    Q_OBJECT
public:
    explicit LocationPicker(QWidget *parent = nullptr);

    QGroupBox *Frame1;
    QLabel *lblLocation;
    DataCombo *cmbLocation;
    QPushButton *OKButton;
    QPushButton *CancelButton;

    void OKButton_Click();
    void CancelButton_Click();

protected:
    // Sets the caption, clears the answer and fills the list; a database error reaches the
    // caller of ShowDialog.
    void Form_Load(const QString &caption);
    // Runs the dialog and tells whether it was confirmed.
    bool run(const QString &caption);
    // Called by OK once a location is chosen, before the dialog closes.
    virtual void keepChoice() {}

    QString m_locationID;

private:
    void cmbLocation_Change();
    bool m_answer = false;
};
