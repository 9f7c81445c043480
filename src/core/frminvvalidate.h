#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The user validation asked before a receiving line is tagged VAT-inclusive. The caller sets
// blnCancelled to false, shows the dialog modally and reads blnCancelled and EmployeeNo: when
// cancelled it switches its VAT-inclusive box back and empties its employee-ID box, otherwise
// it writes EmployeeNo there.
class frmInvValidate : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool blnCancelled MEMBER blnCancelled)
    Q_PROPERTY(QString EmployeeNo MEMBER EmployeeNo)
public:
    explicit frmInvValidate(QWidget *parent = nullptr);
    // The shared instance.
    static frmInvValidate &instance();

    QLineEdit *txtEmplNo;
    QLineEdit *txtPassword;
    QPushButton *cmdSave;
    QPushButton *cmdExit;

    // The user gave up (Close, Escape or the window's close box).
    bool blnCancelled = false;
    // The employee number accepted (trimmed); empty at each showing until one is accepted.
    QString EmployeeNo;

    // Enter in the employee-number box: moves on to the password when the number belongs to a
    // user of this module, else says so and stays.
    void txtEmplNo_Enter();
    // Checks the number and the password (deciphered, case ignored); on success keeps the
    // number in EmployeeNo and closes. Each refusal says why and keeps the dialog.
    void cmdSave_Click();
    // Gives up: marks the dialog cancelled and hands back no employee.
    void cmdExit_Click();

    // Closing from the frame or with Escape gives up like Close: it must never count as
    // validated.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
};
