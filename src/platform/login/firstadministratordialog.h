#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// Asks for the first administrator of a new database that has no user: a user ID and a
// password typed twice. OK accepts only a user ID, a password, and the same password twice;
// otherwise it says what is wrong and stays open. The caller reads UserID and Password after
// the dialog is accepted, and writes.
class FirstAdministratorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FirstAdministratorDialog(QWidget *parent = nullptr);

    QLineEdit *txtUserID;
    QLineEdit *txtPassword;
    QLineEdit *txtConfirm;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    // Set when the dialog is accepted: the user ID trimmed, the password as typed.
    QString UserID;
    QString Password;

    void cmdOK_Click();
};
