/*
 * Asks for the supplier of a new request for payment and hands code and name to the entry window.
 * Typing a code clears the name, leaving the box looks the code up, and a found supplier fills the
 * name again, so an empty name marks a code not yet looked up. The search button and the box share
 * txtSupplierCode_Validate, with SearchClicked telling the lookup which of them asked. OK runs an
 * outstanding lookup before it opens the entry window.
 */
#include "payables/frmreqpaymentsupplier.h"

#include "core/errorhandling.h"
#include "core/session.h"
#include "masterdata/locations/supplierboxes.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmReqPaymentSupplier::frmReqPaymentSupplier(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReqPaymentSupplier"));
    setWindowTitle(QStringLiteral("Request Payment"));
    txtSupplierCode = new QLineEdit(this);
    txtSupplierCode->setObjectName(QStringLiteral("txtSupplierCode"));
    txtSupplierCode->setMaximumWidth(90);
    cmdSearch = new QPushButton(QStringLiteral("..."), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setFixedWidth(28);
    txtSupplierName = new QLineEdit(this);
    txtSupplierName->setObjectName(QStringLiteral("txtSupplierName"));
    txtSupplierName->setReadOnly(true);
    txtSupplierName->setMinimumWidth(260);
    static const char *captions[] = {"&OK", "&Cancel"};
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (int i = 0; i < 2; ++i) {
        cmdOptions[i] = new QPushButton(QLatin1String(captions[i]), this);
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        buttons->addWidget(cmdOptions[i]);
        connect(cmdOptions[i], &QPushButton::clicked, this,
                [this, i] { plainBoxAndCarryOn([this, i] { cmdOptions_Click(i); }); });
    }
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Supplier"), this), 0, 0);
    layout->addWidget(txtSupplierCode, 0, 1);
    layout->addWidget(cmdSearch, 0, 2);
    layout->addWidget(txtSupplierName, 0, 3);
    layout->addLayout(buttons, 1, 0, 1, 4);

    EntryKeys::install(this);
    // Names typed here are looked up as written, O'BRIEN with its apostrophe.
    EntryKeys::setSearchText(txtSupplierCode);
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    // editingFinished also comes when Return is pressed with the focus still in the box; the focus
    // test leaves that case alone. A code that finds no supplier pulls the focus back.
    connect(txtSupplierCode, &QLineEdit::editingFinished, this, [this] {
        if (!txtSupplierCode->hasFocus() && !txtSupplierCode_Validate())
            txtSupplierCode->setFocus();
    });
    // textEdited comes from the user's typing and not from setText, so a lookup that fills the
    // code box does not wipe the name.
    connect(txtSupplierCode, &QLineEdit::textEdited, txtSupplierName, &QLineEdit::clear);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSupplierName"});
}

bool frmReqPaymentSupplier::txtSupplierCode_Validate()
{
    bool ok = true;
    // An error shows its text alone; the focus moves on and the search flag stays.
    const bool ran = plainBoxAndCarryOn([this, &ok] {
        ok = fillSupplierBoxes(session().connection(), txtSupplierCode, txtSupplierName,
                               SearchClicked);
        // The flag counts for one lookup; the next leave of the box is no search.
        SearchClicked = false;
    });
    return ran ? ok : true;
}

void frmReqPaymentSupplier::cmdSearch_Click()
{
    SearchClicked = true;
    // The focus goes to the code box first, so a failed search leaves the user there and
    // focusNextChild moves on from that box, not from the button.
    if (txtSupplierCode->isVisible() && txtSupplierCode->isEnabled())
        txtSupplierCode->setFocus();
    if (txtSupplierCode_Validate())
        focusNextChild();
}

void frmReqPaymentSupplier::cmdOptions_Click(int Index)
{
    if (Index != 0) {
        reject();
        return;
    }
    if (txtSupplierCode->text().trimmed().isEmpty()) {
        Msg::plain(QStringLiteral("Please choose a supplier"));
        return;
    }
    // A code typed and not yet looked up is looked up first.
    if (txtSupplierName->text().isEmpty() && !txtSupplierCode_Validate())
        return;
    QWidget *entry = WindowRegistry::instance(QStringLiteral("frmReqPaymentDetails"));
    // The properties are set before execModal shows the window. RecordNumber 0 stands for a
    // request without a number yet, which saveRequest then numbers.
    WindowRegistry::setProperty(entry, "gSupplierID", txtSupplierCode->text());
    WindowRegistry::setProperty(entry, "gSupplierName", txtSupplierName->text());
    WindowRegistry::setProperty(entry, "gFlexRow", QStringLiteral("1"));
    WindowRegistry::setProperty(entry, "RecordNumber", 0.0);
    WindowRegistry::execModal(entry);
    accept();
}
