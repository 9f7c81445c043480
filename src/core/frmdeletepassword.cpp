/*
 * Asks for a supervisor's ID and password in a shared dialog and leaves the outcome in two fields
 * for the caller. Showing the dialog wipes the boxes and the previous outcome, then an entry is
 * checked against the database. A valid one fills the fields and closes the dialog, while a wrong
 * one leaves it open for another try. The fields must be read before the next showing, which
 * resets them.
 */
#include "core/frmdeletepassword.h"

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

frmDeletePassword::frmDeletePassword(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDeletePassword"));
    setWindowTitle(QStringLiteral("Access Code Entry"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    lblHeading = new QLabel(QStringLiteral("Access Code Entry"), this);
    QFont headingFont = lblHeading->font();
    headingFont.setBold(true);
    headingFont.setPointSize(headingFont.pointSize() + 2);
    lblHeading->setFont(headingFont);
    lblPrompt = new QLabel(QStringLiteral("Please sign in to validate user..."), this);
    txtUserID = new QLineEdit(this);
    txtUserID->setObjectName(QStringLiteral("txtUserID"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    cmdEnter = new QPushButton(QStringLiteral("&OK"), this);
    cmdEnter->setObjectName(QStringLiteral("cmdEnter"));
    // Enter is routed by the boxes themselves; a default button would fire a second time.
    cmdEnter->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("User Code / ID"), txtUserID);
    form->addRow(QStringLiteral("User Password"), txtPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdEnter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addWidget(lblPrompt);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    // Return in the ID box only moves on to the password; Return there submits, through the same
    // slot as the button.
    connect(txtUserID, &QLineEdit::returnPressed, this, [this] { txtPassword->setFocus(); });
    connect(txtPassword, &QLineEdit::returnPressed, this, &frmDeletePassword::cmdEnter_Click);
    connect(cmdEnter, &QPushButton::clicked, this, &frmDeletePassword::cmdEnter_Click);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtUserID", "txtPassword"});
}

frmDeletePassword &frmDeletePassword::instance()
{
    return sharedCoreWindow<frmDeletePassword>(QStringLiteral("frmDeletePassword"));
}

void frmDeletePassword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each showing starts empty, as a freshly loaded dialog would.
    txtUserID->clear();
    txtPassword->clear();
    Form_Activate();
}

void frmDeletePassword::Form_Activate()
{
    // The shared window keeps its fields between uses, so an earlier approval has to be dropped
    // here. Closing the dialog without a valid entry then leaves OKCharge false.
    OKCharge = false;
    VerifyID.clear();
    txtUserID->setFocus();
}

bool frmDeletePassword::GetPassword(const QString &strEmployeeID, const QString &strPassword)
{
    return isSupervisor(session().connection(), strEmployeeID, strPassword);
}

void frmDeletePassword::cmdEnter_Click()
{
    // A database error thrown by GetPassword ends in runEvent's message; the dialog stays open and
    // OKCharge stays false.
    runEvent(QStringLiteral("prjStockroom.frmDeletePassword.cmdEnter_Click"), [this](Proc &) {
        const QString id = txtUserID->text().trimmed();
        if (GetPassword(id, txtPassword->text().trimmed())) {
            // Both results are set before accept(), because the caller reads them as soon as the
            // modal showing ends.
            OKCharge = true;
            VerifyID = id;
            accept();
            return;
        }
        // The ID is kept, so that only the password needs typing again.
        Msg::information(QStringLiteral("Password not valid!"));
        txtPassword->setFocus();
    });
}
