#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QLabel;

// The login component's own dialog. OK asks the check function; a refusal says so, clears the
// password and keeps the dialog open.
class frmLogin : public QDialog
{
    Q_OBJECT
public:
    using Check = std::function<bool(const QString &userId, const QString &password)>;
    explicit frmLogin(Check check, QWidget *parent = nullptr);

    QLineEdit *txtUserID;
    QLineEdit *txtPassword;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

    void cmdOK_Click();

private:
    Check m_check;
};
