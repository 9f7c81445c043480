/*
 * Builds the form and, at OK, checks the user ID, the password and the match of the two passwords,
 * in that order. The first check that fails shows a message, moves the focus to the box to correct
 * and returns with the dialog still open. UserID and Password are filled only when all checks
 * pass, just before accept, so a cancelled dialog leaves both empty.
 */
#include "platform/login/firstadministratordialog.h"

#include "platform/forms/messageservice.h"
#include "platform/login/passwords.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
const QString kTitle = QStringLiteral("Administrator");
}

// The boxes and buttons are children of the dialog, which deletes them, so the public pointers are
// good only as long as it lives.
FirstAdministratorDialog::FirstAdministratorDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FirstAdministratorDialog"));
    setWindowTitle(kTitle);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    txtUserID = new QLineEdit(this);
    txtUserID->setObjectName(QStringLiteral("txtUserID"));
    // frmLogin limits its boxes by the same constants, so whatever is entered here can also be
    // typed in full at login.
    txtUserID->setMaxLength(kUserIdMaxLength);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setMaxLength(kPasswordMaxLength);
    txtConfirm = new QLineEdit(this);
    txtConfirm->setObjectName(QStringLiteral("txtConfirm"));
    txtConfirm->setEchoMode(QLineEdit::Password);
    txtConfirm->setMaxLength(kPasswordMaxLength);
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *heading = new QLabel(QStringLiteral("Create the administrator"), this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    headingFont.setPointSize(headingFont.pointSize() + 2);
    heading->setFont(headingFont);
    auto *note = new QLabel(QStringLiteral("This database has no user yet. Enter the user ID and "
                                           "password of its administrator, who holds every right "
                                           "and can then give the other users theirs."),
                            this);
    note->setWordWrap(true);
    setMinimumWidth(360);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("User ID:"), txtUserID);
    form->addRow(QStringLiteral("Password:"), txtPassword);
    form->addRow(QStringLiteral("Confirm password:"), txtConfirm);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &FirstAdministratorDialog::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    txtUserID->setFocus();
}

void FirstAdministratorDialog::cmdOK_Click()
{
    // Drops what an earlier accepted run may have left, so that a failed check cannot leave old
    // results to be read.
    UserID.clear();
    Password.clear();
    // Login trims the ID it looks up, so an ID stored with outer blanks would not be found. An ID
    // of blanks alone counts as empty.
    const QString id = txtUserID->text().trimmed();
    if (id.isEmpty()) {
        Msg::exclamation(QStringLiteral("Please enter the administrator's user ID."), kTitle);
        txtUserID->setFocus();
        return;
    }
    // The password is not trimmed, here or at login: blanks are part of it.
    if (txtPassword->text().isEmpty()) {
        Msg::exclamation(QStringLiteral("Please enter a password."), kTitle);
        txtPassword->setFocus();
        return;
    }
    if (txtPassword->text() != txtConfirm->text()) {
        Msg::exclamation(QStringLiteral("The two passwords do not match. Please enter them again."),
                         kTitle);
        // Both boxes hide their text, so the user cannot see which one is mistyped; both are
        // emptied and typed again.
        txtPassword->clear();
        txtConfirm->clear();
        txtPassword->setFocus();
        return;
    }
    UserID = id;
    Password = txtPassword->text();
    accept();
}
