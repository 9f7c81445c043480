/*
 * A modal dialog that asks for an employee number and a password and checks both against one
 * department of the login system. Enter in the number box runs an early department check and moves
 * the focus on, while Save, or Enter in the password box, runs the check that decides. The outcome
 * is handed back through the fields EmployeeNo and blnCancelled. Showing the dialog resets the
 * boxes and EmployeeNo but leaves blnCancelled as it was, so a cancel from an earlier showing
 * stays set until the caller clears it.
 */
#include "core/frminvvalidate.h"

#include "platform/forms/entrykeys.h"

#include "core/corewindows.h"
#include "core/errorhandling.h"
#include "core/session.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "platform/login/passwords.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
const QString kMessageTitle = QStringLiteral("MESSAGE");
// This module's department in the login system.
const QString kDepartment = QStringLiteral("4");
} // namespace

frmInvValidate::frmInvValidate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInvValidate"));
    setWindowTitle(QStringLiteral("User Validate"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *heading = new QLabel(QStringLiteral("User Validate"), this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    txtEmplNo = new QLineEdit(this);
    txtEmplNo->setObjectName(QStringLiteral("txtEmplNo"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    cmdSave = new QPushButton(QStringLiteral("Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdExit = new QPushButton(QStringLiteral("Close"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    // Enter is routed by the boxes themselves; a default button would fire a second time.
    for (QPushButton *b : {cmdSave, cmdExit})
        b->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("UserID :"), txtEmplNo);
    form->addRow(QStringLiteral("Password:"), txtPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(300);

    connect(txtEmplNo, &QLineEdit::returnPressed, this, &frmInvValidate::txtEmplNo_Enter);
    connect(txtPassword, &QLineEdit::returnPressed, this, &frmInvValidate::cmdSave_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmInvValidate::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmInvValidate::cmdExit_Click);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtEmplNo", "txtPassword"});
}

frmInvValidate &frmInvValidate::instance()
{
    // The fields of a shared window outlive a showing, which is why showEvent has to empty them.
    return sharedCoreWindow<frmInvValidate>(QStringLiteral("frmInvValidate"));
}

void frmInvValidate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each showing starts empty, as a freshly loaded dialog would.
    EmployeeNo.clear();
    txtEmplNo->clear();
    txtPassword->clear();
    txtEmplNo->setFocus();
}

void frmInvValidate::txtEmplNo_Enter()
{
    runEvent(QStringLiteral("prjStockroom.frmInvValidate.txtEmplNo_KeyPress"), [this](Proc &) {
        // This early test only spares the user a wasted password: the password box can also be
        // reached by mouse, so cmdSave_Click does not count on it.
        if (!isDepartmentUser(session().connection(), txtEmplNo->text(), kDepartment)) {
            Msg::information(
                QStringLiteral("Invalid UserID or UserID does not have Zevororoz Rights!"));
            txtEmplNo->setFocus();
            return;
        }
        txtPassword->setFocus();
    });
}

void frmInvValidate::cmdSave_Click()
{
    runEvent(QStringLiteral("prjStockroom.frmInvValidate.cmdSave_Click"), [this](Proc &) {
        // Trimming comes before the empty tests, so a box holding only blanks counts as empty, and
        // " 123 " is handed back as "123".
        const QString employee = txtEmplNo->text().trimmed();
        const QString password = txtPassword->text().trimmed();
        if (employee.isEmpty()) {
            Msg::information(QStringLiteral("You have not entered your Employee # yet."),
                             kMessageTitle);
            return;
        }
        if (password.isEmpty()) {
            Msg::information(QStringLiteral("You have not entered your password."), kMessageTitle);
            return;
        }
        // Of the outcomes handled here only Accepted breaks out of the switch and reaches the
        // lines below. The refusals return, which leaves EmployeeNo empty and the dialog open for
        // another try.
        switch (checkDepartmentPassword(session().connection(), employee, password, kDepartment)) {
        case PasswordCheck::UnknownUser:
            Msg::exclamation(QStringLiteral("Invalid identification entry!"), kMessageTitle);
            return;
        case PasswordCheck::WrongPassword:
            Msg::exclamation(QStringLiteral("Password is Incorrect!"), kMessageTitle);
            return;
        case PasswordCheck::Accepted:
            break;
        }
        // Set before accept(), because the caller reads it as soon as the modal call returns.
        EmployeeNo = employee;
        accept();
    });
}

void frmInvValidate::cmdExit_Click()
{
    blnCancelled = true;
    EmployeeNo.clear();
    // The base class is named on purpose: the override below calls this method, so a plain
    // reject() here would recurse without end.
    QDialog::reject();
}

void frmInvValidate::reject()
{
    cmdExit_Click();
}
