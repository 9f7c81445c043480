#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>

class QPushButton;

// The user validation asked before a receiving line is tagged VAT-inclusive. The caller sets
// blnCancelled to false, points the two receiving-entry fields below at its own, shows the
// dialog modally and reads blnCancelled.
class frmInvValidate : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool blnCancelled MEMBER blnCancelled)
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
    // The receiving entry's employee-ID box, filled on acceptance and emptied on giving up,
    // and its VAT-inclusive box, switched back on giving up. Either may be left unset.
    QPointer<QLineEdit> ReceivingEmploID;
    QPointer<QCheckBox> ReceivingVatInclusive;

    // Enter in the employee-number box: moves on to the password when the number belongs to a
    // user of this module, else says so and stays.
    void txtEmplNo_Enter();
    // Checks the number and the password (deciphered, case ignored); on success writes the
    // number into the receiving entry and closes. Each refusal says why and keeps the dialog.
    void cmdSave_Click();
    // Gives up: marks the dialog cancelled, undoes the VAT tagging and empties the employee ID.
    void cmdExit_Click();

    // Closing from the frame or with Escape gives up like Close: it must never count as
    // validated.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
};
