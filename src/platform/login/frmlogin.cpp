/*
 * Asks for a user ID and password and leaves the verdict to the check function given at
 * construction, so the same dialog serves both the program's login and the confirming of one known
 * user. Each OK runs the check once, and only a true result closes the dialog as accepted.
 */
#include "platform/login/frmlogin.h"

#include "platform/forms/messageservice.h"
#include "platform/login/passwords.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The check is kept for the dialog's life and may run many times, so whatever it captures by
// reference or pointer must outlive the dialog.
frmLogin::frmLogin(Check check, QWidget *parent) : QDialog(parent), m_check(std::move(check))
{
    setWindowTitle(QStringLiteral("Login"));
    setObjectName(QStringLiteral("frmLogin"));
    txtUserID = new QLineEdit(this);
    txtUserID->setObjectName(QStringLiteral("txtUserID"));
    txtUserID->setMaxLength(kUserIdMaxLength);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setMaxLength(kPasswordMaxLength);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // As the default button, OK is also pressed by Enter in either text box.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *heading = new QLabel(QStringLiteral("Please sign in"), this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSize(headingFont.pointSize() + 2);
    heading->setFont(headingFont);
    setMinimumWidth(320);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("User ID:"), txtUserID);
    form->addRow(QStringLiteral("Password:"), txtPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    txtUserID->setFocus();
}

void frmLogin::cmdOK_Click()
{
    const QString id = txtUserID->text().trimmed();
    if (id.isEmpty()) {
        Msg::exclamation(QStringLiteral("Please enter your user ID."), QStringLiteral("Login"));
        txtUserID->setFocus();
        return;
    }
    // The check does its work before accept: when it is Login, the user's members are already
    // filled once the modal show returns. The password goes to it as typed, only the ID trimmed.
    if (m_check(id, txtPassword->text())) {
        accept();
        return;
    }
    Msg::exclamation(QStringLiteral("Invalid user ID or password. Please try again."),
                     QStringLiteral("Login"));
    // The ID stays, so after a refusal only the password has to be typed again.
    txtPassword->clear();
    txtPassword->setFocus();
}
