/*
 * Assembles kits from component stock at a chosen location. Leaving the code box looks up the
 * item, shows its stock and the most kits that can be built, and decides whether Save is enabled.
 * Save checks the quantity against that shown figure, then has the database procedure do the work,
 * which may still refuse if stock has changed. The steps share the location ID in the combo's Tag
 * and the kit code in the hidden txtKitID, so both must be set before Save is used.
 */
#include "kits/frmkitassembly.h"

#include "core/errorhandling.h"
#include "core/locationprocedures.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/session.h"
#include "kits/kits.h"
#include "masterdata/itemlocation/clsitem.h"
#include "masterdata/items/clsitemmaster.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/escapekey.h"
#include "platform/forms/leavecheck.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmKitAssembly.");

Connection &db()
{
    return session().connection();
}

// The figure shown in the box, its number kept beside the text.
void showNumber(QLineEdit *box, double value)
{
    BoxValue::setNumber(box, value, FlexGrid::valueText(value));
}

} // namespace

frmKitAssembly::frmKitAssembly(QWidget *parent) : QDialog(parent)
{
    EscapeKey::keepOpen(this);
    setObjectName(QStringLiteral("frmKitAssembly"));
    setWindowTitle(QStringLiteral("Kit Assembly"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    cboLocation = new DataCombo(this);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setEditable(true);
    auto box = [this](const char *name, bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        // Result boxes are skipped by Tab and by the mouse; only code that fills them changes
        // them.
        if (readOnly)
            e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    txtProdCode = box("txtProdCode", false);
    txtProdName = box("txtProdName", true);
    txtProdDesc = box("txtProdDesc", true);
    txtOnHand = box("txtOnHand", true);
    txtMaxQTY = box("txtMaxQTY", true);
    txtManualCount = box("txtManualCount", false);
    txtKitID = box("txtKitID", false);
    txtKitID->setVisible(false);
    EntryKeys::setNumeric(txtManualCount);
    cmdOption[0] = new QPushButton(QStringLiteral("&Save"), this);
    cmdOption[1] = new QPushButton(QStringLiteral("E&xit"), this);
    for (int i = 0; i < 2; ++i) {
        cmdOption[i]->setObjectName(QStringLiteral("cmdOption_%1").arg(i));
        cmdOption[i]->setAutoDefault(false);
        connect(cmdOption[i], &QPushButton::clicked, this, [this, i] {
            runEvent(kSource + QStringLiteral("cmdOption_Click"),
                     [&](Proc &) { cmdOption_Click(i); });
        });
    }
    // Stays off until txtProdCode_Validate finds a kit with a buildable figure.
    cmdOption[0]->setEnabled(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Location"), cboLocation);
    form->addRow(QStringLiteral("Kit Code"), txtProdCode);
    form->addRow(QStringLiteral("Product Name"), txtProdName);
    form->addRow(QStringLiteral("Description"), txtProdDesc);
    form->addRow(QStringLiteral("On Hand"), txtOnHand);
    form->addRow(QStringLiteral("Max Qty"), txtMaxQTY);
    form->addRow(QStringLiteral("Asemble Qty"), txtManualCount);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOption[0]);
    buttons->addWidget(cmdOption[1]);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(txtKitID);
    layout->addLayout(buttons);
    EntryKeys::install(this);
    // Names typed here are looked up as written, O'BRIEN with its apostrophe.
    EntryKeys::setSearchText(txtProdCode);
    resize(480, 300);

    // Connected before Form_Load fills the combo, so the handler may already run while the list is
    // loading.
    connect(cboLocation, &QComboBox::currentIndexChanged, this, [this] {
        runEvent(kSource + QStringLiteral("cboLocation_Change"),
                 [&](Proc &) { cboLocation_Change(); });
    });
    // Runs the check belonging to the box being left and answers false when that check cancels.
    // Other widgets have no check and answer true. The combo is editable, so the focus may sit in
    // its inner line edit, which is why both are compared.
    new LeaveCheck(this, {cmdOption[1]}, [this](QWidget *left, QWidget *) {
        bool cancel = false;
        if (left == txtProdCode)
            runEvent(kSource + QStringLiteral("txtProdCode_Validate"),
                     [&](Proc &) { txtProdCode_Validate(cancel); });
        else if (left == cboLocation || left == cboLocation->lineEdit())
            runEvent(kSource + QStringLiteral("cboLocation_Validate"),
                     [&](Proc &) { cboLocation_Validate(cancel); });
        return !cancel;
    });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Figure, {"txtOnHand", "txtMaxQTY"});
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text,
                            {"txtProdName", "txtProdDesc", "txtKitID"});
}

void frmKitAssembly::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    // Set before loading, so a failed load is not repeated by each later show event.
    m_loaded = true;
    runEvent(kSource + QStringLiteral("Form_Load"), [&](Proc &) { Form_Load(); });
}

void frmKitAssembly::Form_Load()
{
    m_loaded = true;
    LoadUserLocations(db(), *cboLocation, false, true, false, false, true);
    // Called directly because the combo signals only a change of index; Tag must hold a location
    // ID even if filling the list signalled nothing.
    cboLocation_Change();
}

void frmKitAssembly::cboLocation_Change()
{
    // The text is the location's name and the bound value its ID. Stock queries and the assembly
    // take the ID from Tag.
    cboLocation->Tag = cboLocation->BoundText();
}

// Sets Cancel only on failure and never clears it, so the caller must pass it in as false.
void frmKitAssembly::cboLocation_Validate(bool &Cancel)
{
    if (!ValidateLocationCombo(db(), *cboLocation))
        Cancel = true;
}

void frmKitAssembly::txtProdCode_Validate(bool &Cancel)
{
    // An empty code may be left alone, so the clerk can move on without choosing a kit. After a
    // lookup button the empty text goes on to the search instead.
    if (txtProdCode->text().trimmed().isEmpty() && !SearchClicked) {
        txtProdName->clear();
        return;
    }
    QString code = txtProdCode->text().trimmed();
    // The search below reads the box, not `code`, so the barcode has to be exchanged for the item
    // ID first.
    txtProdCode->setText(GetItemIDByBarcode(db(), code));
    clsItem item;
    item.ActiveConnection = &db();
    if (!item.SearchItem(SearchClicked ? QString() : txtProdCode->text(),
                         cboLocation->currentText(), cboLocation->Tag, true)) {
        Cancel = true;
        return;
    }
    txtProdCode->setText(item.ItemID);
    txtProdName->setText(item.ItemMaster().ItemName);
    txtProdDesc->setText(item.ItemMaster().ItemDesc);
    showNumber(txtOnHand, item.OnHand);
    // Must be filled before the next line, which reads the kit code back from this box, as Save
    // does later.
    txtKitID->setText(FlexGrid::valueText(item.KitID()));
    // No value and zero differ. No value means the kit has no active part, and Save is disabled.
    // Zero means there are parts but too little stock: Save stays enabled, and cmdOption_Click
    // then refuses any quantity above 0.
    const std::optional<double> most = maxBuildableKits(db(), txtKitID->text(), cboLocation->Tag);
    showNumber(txtMaxQTY, most.value_or(0));
    cmdOption[0]->setEnabled(most.has_value());
    SearchClicked = false;
    // Save stays greyed for a kit that has nothing to assemble it from: the clerk hears why.
    if (!most)
        ShowMessage(Kits::noActivePart(db(), item.ItemID, false));
}

void frmKitAssembly::cmdOption_Click(int index)
{
    if (index == 1) {
        close();
        return;
    }
    // Compared as the numbers kept with the boxes. With a maximum of 5, the quantities 0 and 6 are
    // refused and 5 passes.
    const double most = BoxValue::number(txtMaxQTY);
    const double quantity = BoxValue::number(txtManualCount);
    if (quantity <= 0 || quantity > most) {
        ShowMessage(QStringLiteral("Invalid Quantity."));
        txtManualCount->setFocus();
        return;
    }
    // The check above used a figure that may be old, so the answer that counts comes from the
    // assembly itself.
    if (!AssembleKit(cboLocation->Tag, txtKitID->text().trimmed(), quantity)) {
        // Stock used at another workstation since "Max Qty" was shown: say how many the stock
        // allows now, as "Max Qty" shows it again.
        const double now =
            std::max(0.0, maxBuildableKits(db(), txtKitID->text(), cboLocation->Tag).value_or(0));
        // Must come before the message, which quotes the box's text. If the maximum fell from 5 to
        // 3, the box shows 3 and the message says "3 kits"; a maximum of 1 gives "1 kit".
        showNumber(txtMaxQTY, now);
        ShowMessage(
            QStringLiteral("Invalid Quantity. The components' stock at this location now "
                           "allows at most %1 %2.")
                .arg(txtMaxQTY->text(), now == 1 ? QStringLiteral("kit") : QStringLiteral("kits")));
        txtManualCount->setFocus();
        return;
    }
    // The dialog stays open with its location, ready for the next kit code.
    Clear();
}

bool frmKitAssembly::AssembleKit(const QString &locationId, const QString &kitId, double quantity)
{
    bool done = false;
    reraiseOnError(kSource + QStringLiteral("AssembleKit"), [&](Proc &) {
        // The employee code is passed along with the assembly. A false result shows no message
        // here, because cmdOption_Click explains it with the new maximum; an error is passed on to
        // the caller instead of being returned as false.
        done = sp_inv_AssembleKit(db(), locationId, kitId, quantity, session().employeeCode());
        if (done)
            ShowMessage(QStringLiteral("Kit assembly successful."));
    });
    return done;
}

void frmKitAssembly::Clear()
{
    for (QLineEdit *e :
         {txtProdCode, txtProdName, txtProdDesc, txtOnHand, txtMaxQTY, txtManualCount})
        e->clear();
}
