/*
 * Keeps the components of one kit: a list page for the kit chosen in the combo and an edit page
 * for a single component. cboKit->Tag holds the chosen kit for the reads, the report and the save,
 * while m_code tells the edit page what to open, empty meaning a new component. Both must be set
 * before the step that uses them, because changing the tab runs tabBuildFile_Click at once. That
 * handler fills the boxes, txtCode_Validate checks a typed code, and cmdSave_Click writes the
 * entry and reloads the list. m_loadedVersion travels from the read to the save, so that a
 * component changed in between is not overwritten.
 */
#include "kits/frmbuildkititems.h"

#include "platform/forms/escapekey.h"
#include "platform/forms/leavecheck.h"

#include "core/errorhandling.h"
#include "core/listfillers.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "core/userlog.h"
#include "kits/kits.h"
#include "masterdata/codes/clsitemclass.h"
#include "masterdata/codes/coderecords.h"
#include "masterdata/items/clsitemmaster.h"
#include "masterdata/locations/clssupplier.h"
#include "platform/base/apperror.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/keycodes.h"
#include "platform/controls/regional.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "reporting/engine/reportengine.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// Prefix of the event names handed to runEvent.
const QString kSource = QStringLiteral("prjStockroom.frmBuildKitItems.");

// Hands back the same pointer with its own type, so a control can be created, named and assigned
// in one expression.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

Connection &db()
{
    return session().connection();
}

// A box's number; none when it holds none (blanks around it allowed).
std::optional<double> numberIn(const QLineEdit *box)
{
    if (!Regional::isNumber(box->text()))
        return std::nullopt;
    return BoxValue::number(box);
}

// A stored figure into its box, the number kept beside the text.
void showNumber(QLineEdit *box, const QVariant &stored)
{
    // NULL leaves the box empty instead of showing 0. For the list cost or the quantity,
    // cmdSave_Click then asks for a figure before it saves.
    if (stored.isNull())
        box->clear();
    else
        BoxValue::setNumber(box, NumVal(stored), FlexGrid::valueText(NumVal(stored)));
}

} // namespace

frmBuildKitItems::frmBuildKitItems(QWidget *parent) : QDialog(parent)
{
    EscapeKey::keepOpen(this);
    setObjectName(QStringLiteral("frmBuildKitItems"));
    setWindowTitle(QStringLiteral("Build File (Package Items)"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    tabBuildFile = named(new QTabWidget(this), "tabBuildFile");
    auto *listPage = new QWidget;
    auto *editPage = new QWidget;
    tabBuildFile->addTab(listPage, QStringLiteral("&List"));
    tabBuildFile->addTab(editPage, QStringLiteral("&Edit/Add"));

    cboKit = named(new DataCombo(listPage), "cboKit");
    cboKit->setMinimumWidth(320);
    chkActive =
        named(new QCheckBox(QStringLiteral("Display Inactive Records"), listPage), "chkActive");
    grdListing = named(new FlexGrid(listPage), "grdListing");
    grdListing->setSelectionMode(FlexGrid::flexSelectionByRow);
    grdListing->setFixedCols(0);
    grdListing->setMinimumSize(560, 260);
    auto *kitRow = new QHBoxLayout;
    kitRow->addWidget(new QLabel(QStringLiteral("Package"), listPage));
    kitRow->addWidget(cboKit, 1);
    auto *list = new QVBoxLayout(listPage);
    list->addLayout(kitRow);
    list->addWidget(grdListing, 1);
    list->addWidget(chkActive);

    fraEdit = named(new QGroupBox(editPage), "fraEdit");
    // The read-only boxes show what comes from the item master; of the text boxes only the code,
    // list cost and quantity take input.
    auto box = [this](const char *name, bool readOnly) {
        auto *e = named(new QLineEdit(fraEdit), name);
        e->setReadOnly(readOnly);
        return e;
    };
    txtCode = box("txtCode", false);
    txtProductName = box("txtProductName", true);
    txtProductDesc = box("txtProductDesc", true);
    txtSupplierName = box("txtSupplierName", true);
    txtUOMDesc = box("txtUOMDesc", true);
    txtPacking = box("txtPacking", true);
    txtProductClass = box("txtProductClass", true);
    txtManufacturer = box("txtManufacturer", true);
    txtListCost = box("txtListCost", false);
    txtQuantity = box("txtQuantity", false);
    EntryKeys::setNumeric(txtListCost);
    EntryKeys::setNumeric(txtQuantity);
    optStatus[0] = named(new QRadioButton(QStringLiteral("Active")), "optStatus_0");
    optStatus[1] = named(new QRadioButton(QStringLiteral("Inactive")), "optStatus_1");
    optConsumed[0] = named(new QRadioButton(QStringLiteral("Yes")), "optConsumed_0");
    optConsumed[1] = named(new QRadioButton(QStringLiteral("No")), "optConsumed_1");
    // Each pair of radio buttons gets a parent widget of its own. Qt makes radio buttons with the
    // same parent exclusive, so in one widget choosing a status would clear the retail choice.
    auto *statusBox = new QWidget(fraEdit);
    auto *status = new QHBoxLayout(statusBox);
    status->setContentsMargins(0, 0, 0, 0);
    status->addWidget(optStatus[0]);
    status->addWidget(optStatus[1]);
    status->addStretch();
    auto *retailBox = new QWidget(fraEdit);
    auto *retail = new QHBoxLayout(retailBox);
    retail->setContentsMargins(0, 0, 0, 0);
    retail->addWidget(optConsumed[0]);
    retail->addWidget(optConsumed[1]);
    retail->addStretch();
    cmdSave = named(new QPushButton(QStringLiteral("&Save"), fraEdit), "cmdSave");
    cmdCancel = named(new QPushButton(QStringLiteral("C&ancel"), fraEdit), "cmdCancel");
    auto *form = new QFormLayout(fraEdit);
    form->addRow(QStringLiteral("Code"), txtCode);
    form->addRow(QStringLiteral("Name"), txtProductName);
    form->addRow(QStringLiteral("Description"), txtProductDesc);
    form->addRow(QStringLiteral("Supplier"), txtSupplierName);
    form->addRow(QStringLiteral("UOM"), txtUOMDesc);
    form->addRow(QStringLiteral("Packing"), txtPacking);
    form->addRow(QStringLiteral("Product Class"), txtProductClass);
    form->addRow(QStringLiteral("Manufacturer"), txtManufacturer);
    form->addRow(QStringLiteral("List Cost"), txtListCost);
    form->addRow(QStringLiteral("Quantity"), txtQuantity);
    form->addRow(QStringLiteral("Status"), statusBox);
    form->addRow(QStringLiteral("For Retail?"), retailBox);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    form->addRow(buttons);
    (new QVBoxLayout(editPage))->addWidget(fraEdit);
    EntryKeys::install(fraEdit);

    auto *commands = new QVBoxLayout;
    // The order of the captions fixes the index that cmdOptions_Click switches on and that setPage
    // enables by: 0 is NEW, 1 EDIT, 2 REFRESH, 3 PRINT and 4 CLOSE. Moving a caption means
    // changing both.
    const char *captions[] = {"&NEW", "&EDIT", "&REFRESH", "&PRINT", "&CLOSE"};
    for (int i = 0; i < 5; ++i) {
        cmdOptions[i] = new QPushButton(QLatin1String(captions[i]), this);
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        cmdOptions[i]->setAutoDefault(false);
        cmdOptions[i]->setMinimumHeight(36);
        commands->addWidget(cmdOptions[i]);
        // The index is captured by value, since the loop variable is gone by the time a button is
        // clicked.
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] {
            runEvent(kSource + QStringLiteral("cmdOptions_Click"),
                     [&](Proc &) { cmdOptions_Click(i); });
        });
    }
    commands->addStretch();
    auto *outer = new QHBoxLayout(this);
    outer->addWidget(tabBuildFile, 1);
    outer->addLayout(commands);
    for (QPushButton *b : {cmdSave, cmdCancel})
        b->setAutoDefault(false);

    connect(cboKit, &QComboBox::currentIndexChanged, this, &frmBuildKitItems::cboKit_Change);
    connect(chkActive, &QCheckBox::clicked, this, &frmBuildKitItems::LoadList);
    // Connected after both pages were added: the first addTab already makes a tab current, and the
    // handler would have run on a half-built window.
    connect(tabBuildFile, &QTabWidget::currentChanged, this, &frmBuildKitItems::tabBuildFile_Click);
    connect(grdListing, &FlexGrid::Click, this, &frmBuildKitItems::grdListing_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmBuildKitItems::cmdSave_Click);
    // Cancel only changes the tab; tabBuildFile_Click then brings back the state of the list page.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { tabBuildFile->setCurrentIndex(0); });
    EntryKeys::setEnterPassThrough(txtCode);
    // Names typed here are looked up as written, O'BRIEN with its apostrophe.
    EntryKeys::setSearchText(txtCode);
    txtCode->installEventFilter(this);
    // Checks the code when the focus leaves its box. A read-only code belongs to a component
    // already shown and needs no check, and m_validating stops a second check while the first is
    // still running, for instance with its question open.
    new LeaveCheck(this, {cmdCancel}, [this](QWidget *old, QWidget *) {
        return old != txtCode || m_validating || txtCode->isReadOnly() || txtCode_Validate();
    });
    resize(860, 520);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Figure, {"txtPacking"});
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text,
                            {"txtProductName", "txtProductDesc", "txtSupplierName", "txtUOMDesc",
                             "txtProductClass", "txtManufacturer"});
}

void frmBuildKitItems::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt sends show events again, for example when a minimized window is restored. The flag limits
    // loading to once per opening, until closeEvent clears it.
    if (m_loaded)
        return;
    m_loaded = true;
    Form_Load();
}

void frmBuildKitItems::Form_Load()
{
    // Set here as well, so that a direct call before the window is shown is not repeated by
    // showEvent.
    m_loaded = true;
    {
        // Filling the combo changes its current index, which would run cboKit_Change and read the
        // list during the fill. It is read once below instead.
        const QSignalBlocker block(cboKit);
        LoadKits(db(), *cboKit);
    }
    m_code.clear();
    LoadList();
}

void frmBuildKitItems::cboKit_Change()
{
    // The tag is set first, because LoadList reads the kit from it and not from the combo.
    cboKit->Tag = cboKit->BoundText();
    LoadList();
}

// Reads the chosen kit's components and always ends on the list page, whether it was called from
// there, from the combo or after a save. m_hasRecords keeps the outcome for setPage, which enables
// the controls by it.
void frmBuildKitItems::LoadList()
{
    try {
        Hourglass busy;
        const Recordset rows = sp_Inv_LoadKitItems(db(), cboKit->Tag, chkActive->isChecked());
        m_hasRecords = !rows.isEOF();
        grdListing->setEnabled(m_hasRecords);
        if (m_hasRecords) {
            grdListing->setDataSource(rows);
            grdListing->setFormatString(
                QStringLiteral("<Code |<Product Name |<Status |< Quantity"));
            const int widths[] = {1000, 3000, 2000, 3000};
            for (int c = 0; c < 4; ++c)
                grdListing->setColWidth(c, widths[c]);
            // Further columns of the result stay in the grid but get no width.
            for (int c = 4; c < grdListing->Cols(); ++c)
                grdListing->setColWidth(c, 0);
        } else {
            grdListing->Clear();
            grdListing->setRows(grdListing->FixedRows() + 1);
        }
    } catch (...) {
        // The error is shown here and goes no further, so the page handling below still runs. When
        // the query itself failed, m_hasRecords keeps its earlier value.
        Msg::plain(currentErrorText());
    }
    // Changing the tab reaches setPage through tabBuildFile_Click. With the list already in front
    // no change is signalled, so setPage has to be called directly.
    if (tabBuildFile->currentIndex() == 0)
        setPage(false);
    else
        tabBuildFile->setCurrentIndex(0);
}

// Switches the controls between the two pages. NEW needs only the list page, EDIT and REFRESH need
// rows as well, and PRINT and CLOSE are left as they are.
void frmBuildKitItems::setPage(bool editPage)
{
    const bool list = !editPage;
    // An enabled grid means that the list is in front and has rows; cmdOptions_Click and
    // tabBuildFile_Click test it in that sense.
    grdListing->setEnabled(list && m_hasRecords);
    cmdOptions[0]->setEnabled(list);
    cmdOptions[1]->setEnabled(list && m_hasRecords);
    cmdOptions[2]->setEnabled(list && m_hasRecords);
    // Done only while the list shows. Qt leaves a current tab that gets disabled, which would
    // throw the user off the edit page while entering the first component of an empty kit.
    if (list)
        tabBuildFile->tabBar()->setTabEnabled(1, m_hasRecords);
    fraEdit->setEnabled(editPage);
    chkActive->setEnabled(list);
}

void frmBuildKitItems::cmdOptions_Click(int index)
{
    switch (index) {
    case 0:
        // Cleared before the tab changes, since tabBuildFile_Click runs inside setCurrentIndex and
        // takes an empty m_code as a new component.
        m_code.clear();
        tabBuildFile->setCurrentIndex(1);
        break;
    case 1:
        // Without rows the grid holds one blank line, whose empty code would open a new component
        // instead of an existing one.
        if (!grdListing->isEnabled())
            return;
        m_code = grdListing->TextMatrix(grdListing->Row(), 0);
        tabBuildFile->setCurrentIndex(1);
        break;
    case 2:
        LoadList();
        break;
    case 3: {
        Hourglass busy;
        OpenMainReport(GetReportPath(QStringLiteral("KitItemsReport.rpt")), {cboKit->Tag});
        ShowReportViewer(false, QStringLiteral("Kit List"), true);
        break;
    }
    case 4:
        close();
        break;
    }
}

void frmBuildKitItems::grdListing_Click()
{
    // A single click on a row does the same as EDIT.
    cmdOptions_Click(1);
}

// A read-only code marks a component already loaded, whose key must not change. It also takes no
// focus, and the check on leaving the box passes it by.
void frmBuildKitItems::setCodeEditable(bool editable)
{
    txtCode->setReadOnly(!editable);
    txtCode->setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
}

// Runs on every change of tab, by a button, by code or by a click on the tab itself; in the last
// case m_code is what NEW or EDIT last left in it.
void frmBuildKitItems::tabBuildFile_Click()
{
    const bool editPage = tabBuildFile->currentIndex() == 1;
    setPage(editPage);
    if (!editPage) {
        if (grdListing->isEnabled() && grdListing->isVisible())
            grdListing->view()->setFocus();
        return;
    }
    if (m_code.isEmpty()) {
        // Minus one stands for an entry with no stored component read; cmdSave_Click passes it on
        // as the loaded version.
        m_loadedVersion = -1;
        for (QLineEdit *e : {txtCode, txtProductName, txtProductDesc, txtSupplierName,
                             txtManufacturer, txtUOMDesc, txtProductClass, txtListCost})
            e->clear();
        txtPacking->setText(QStringLiteral("1"));
        txtQuantity->setText(QStringLiteral("0"));
        optStatus[0]->setChecked(true);
        optConsumed[0]->setChecked(true);
        setCodeEditable(true);
    } else {
        showComponent(m_code);
    }
    if (!txtCode->isReadOnly() && txtCode->isEnabled() && txtCode->isVisible())
        txtCode->setFocus();
}

// Fills the edit page from the stored component of the chosen kit and locks its code. It answers
// false, with boxes and version untouched, when the kit has no such component; txtCode_Validate
// uses that answer to tell a new component from an existing one.
bool frmBuildKitItems::showComponent(const QString &code)
{
    // Read before the values: a change in between makes the save refuse, never overwrite.
    const qint64 version = kitComponentVersion(db(), cboKit->Tag, code);
    const Recordset rs = sp_Inv_SearchKitItem(db(), code, cboKit->Tag);
    if (rs.isEOF())
        return false;
    m_loadedVersion = version;
    txtCode->setText(code);
    setCodeEditable(false);
    txtProductName->setText(rs.text(QStringLiteral("ItemName")));
    txtProductDesc->setText(rs.text(QStringLiteral("ItemDesc")));
    txtSupplierName->setText(rs.text(QStringLiteral("Supplier")));
    showNumber(txtListCost, rs.value(QStringLiteral("ListCost")));
    txtUOMDesc->setText(rs.text(QStringLiteral("UnitOfMeasure")));
    showNumber(txtPacking, rs.value(QStringLiteral("Packing")));
    txtProductClass->setText(rs.text(QStringLiteral("ItemClassificationName")));
    txtManufacturer->setText(rs.text(QStringLiteral("Manufacturer")));
    showNumber(txtQuantity, rs.value(QStringLiteral("Quantity")));
    // Status 0 selects Active and any other value Inactive; "Y" selects Yes and any other text No.
    // cmdSave_Click writes the same pairs back.
    optStatus[rs.integer(QStringLiteral("ItemStatus")) == 0 ? 0 : 1]->setChecked(true);
    optConsumed[rs.text(QStringLiteral("ForRetail")) == QLatin1String("Y") ? 0 : 1]->setChecked(
        true);
    return true;
}

// Turns the typed text into an item and answers whether the focus may move on. An item already in
// the kit is loaded for updating if the user agrees, and another one fills the boxes from the item
// master. Unknown items, a No and failures answer false.
bool frmBuildKitItems::txtCode_Validate()
{
    m_validating = true;
    bool keep = true;
    try {
        QString code = txtCode->text().trimmed();
        // A barcode is exchanged for its item code first, so the search below and the box both
        // work with the code.
        txtCode->setText(GetItemIDByBarcode(db(), code));
        clsItemMaster item;
        item.ActiveConnection = &db();
        if (!item.SearchItem(txtCode->text())) {
            keep = false;
        } else if (showComponent(item.ItemID)) {
            if (!Msg::yesNo(QStringLiteral("This item is already a component of the kit. Do you "
                                           "want to update it?"))) {
                // showComponent has locked the code by now. After a No it is opened again, so that
                // another item can be typed.
                setCodeEditable(true);
                keep = false;
            }
        } else {
            // A new component starts with the item's own list cost, which can still be changed.
            // Quantity, status and the retail choice keep what the page already shows.
            txtCode->setText(item.ItemID);
            txtProductName->setText(item.ItemName);
            txtProductDesc->setText(item.ItemDesc);
            txtSupplierName->setText(item.Supplier().SupplierName);
            showNumber(txtPacking, item.Packing);
            txtUOMDesc->setText(item.UnitOfMeasure().Description);
            showNumber(txtListCost, item.ListCost);
            txtProductClass->setText(item.ItemClass().Description);
        }
    } catch (...) {
        // Catching everything also makes sure the flag is reset below; left set, it would switch
        // off the check on leaving the code box.
        keep = false;
    }
    m_validating = false;
    return keep;
}

// Checks the package, then the quantity, then the cost, and stops at the first that fails with
// nothing written. An empty code ends it without a message.
void frmBuildKitItems::cmdSave_Click()
{
    runEvent(kSource + QStringLiteral("cmdSave_Click"), [this](Proc &) {
        const QString code = txtCode->text().trimmed();
        if (code.isEmpty())
            return;
        const QString kit = cboKit->Tag.trimmed();
        // A kit of "0" counts as none chosen, just like an empty one.
        if (kit.isEmpty() || kit == QLatin1String("0")) {
            ShowMessage(QStringLiteral("Please select a package."));
            return;
        }
        // Only text that is no number is refused: "abc" stops here, while "0", the value a new
        // component starts with, goes through.
        const std::optional<double> quantity = numberIn(txtQuantity);
        if (!quantity) {
            ShowMessage(QStringLiteral("Invalid Quantity."));
            txtQuantity->setFocus();
            return;
        }
        const std::optional<double> cost = numberIn(txtListCost);
        if (!cost) {
            ShowMessage(QStringLiteral("Invalid List Cost."));
            txtListCost->setFocus();
            return;
        }
        // Active is stored as 0 and Inactive as 1. If the save throws, the message and the reload
        // below are skipped, so the edit page stays open with what was typed.
        sp_Inv_SaveKit(db(), kit, code, optStatus[0]->isChecked() ? 0 : 1, *quantity, *cost,
                       optConsumed[0]->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"),
                       m_loadedVersion);
        Msg::information(QStringLiteral("Item has been successfully added."));
        // Besides showing the saved row, this returns the window to the list page.
        LoadList();
    });
}

void frmBuildKitItems::closeEvent(QCloseEvent *event)
{
    // A failure to write the log must not keep the window from closing.
    ignoreErrors([] { SaveUserLog(QStringLiteral("Closed the kit items window")); });
    // The next time the window is shown, the kits and the list are read afresh.
    m_loaded = false;
    QDialog::closeEvent(event);
}

bool frmBuildKitItems::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtCode && event->type() == QEvent::KeyPress &&
        KeyCodes::keyCode(static_cast<QKeyEvent *>(event)) == KeyCodes::Return) {
        // Enter moves on to the quantity only for an accepted code; otherwise the focus stays in
        // the box. The key is consumed either way.
        if (txtCode_Validate())
            txtQuantity->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
