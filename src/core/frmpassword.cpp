/*
 * Asks for one word and leaves the answer in PasswordOK for the code that showed the window. Each
 * showing goes through showEvent into Form_Load, which drops the earlier answer, so the shared
 * instance can be used again. The OK button and Enter in the box both end in cmdOK_Click, where a
 * match sets the flag before closing; a wrong word leaves the window open for another try.
 */
#include "core/frmpassword.h"

#include "platform/forms/entrykeys.h"

#include "core/corewindows.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmPassword::frmPassword(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Password Entry"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk, drawn in place of each typed character.
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter in the box is routed to OK by the box; a default button would fire a second time.
    for (QPushButton *b : {cmdOK, cmdCancel})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(txtPassword);
    layout->addLayout(buttons);
    setMinimumWidth(260);

    connect(txtPassword, &QLineEdit::returnPressed, this, &frmPassword::cmdOK_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmPassword::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPassword::cmdCancel_Click);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtPassword"});
}

frmPassword &frmPassword::instance()
{
    return sharedCoreWindow<frmPassword>(QStringLiteral("frmPassword"));
}

void frmPassword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Load();
}

void frmPassword::Form_Load()
{
    PasswordOK = false;
    txtPassword->clear();
    txtPassword->setFocus();
}

// Only the typed text is upper-cased, so kAccessWord must itself be in capitals to be matched.
void frmPassword::cmdOK_Click()
{
    if (txtPassword->text().toUpper() == kAccessWord) {
        PasswordOK = true;
        accept();
        return;
    }
    Msg::exclamation(QStringLiteral("Unauthorized access!"), QStringLiteral("MESSAGE"));
    cmdCancel->setFocus();
}

void frmPassword::cmdCancel_Click()
{
    // PasswordOK is still false from Form_Load here, since cmdOK_Click closes the window as soon
    // as it sets it.
    reject();
}
