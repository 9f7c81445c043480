#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The supervisor check: a supervisor signs in with ID and password so that the caller's action
// may go on. The caller shows it modally, then reads OKCharge and, when true, VerifyID.
class frmDeletePassword : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool OKCharge MEMBER OKCharge)
    Q_PROPERTY(QString VerifyID MEMBER VerifyID)
public:
    explicit frmDeletePassword(QWidget *parent = nullptr);
    // The shared instance.
    static frmDeletePassword &instance();

    QLabel *lblHeading;
    QLabel *lblPrompt;
    QLineEdit *txtUserID;
    QLineEdit *txtPassword;
    QPushButton *cmdEnter;

    // The last entry was accepted, and by whom (the ID as typed, trimmed).
    bool OKCharge = false;
    QString VerifyID;

    // True when the ID belongs to a supervisor (department 15 or 00, right codes A and S) whose
    // stored password is this one enciphered; the comparison is exact, so case counts.
    // Throws DbError when the database fails.
    bool GetPassword(const QString &strEmployeeID, const QString &strPassword);

    // Clears the results and puts the focus in the ID box; runs at every showing.
    void Form_Activate();
    // Accepts a supervisor's entry and closes, or says "Password not valid!" and stays.
    void cmdEnter_Click();

protected:
    void showEvent(QShowEvent *event) override;
};
