/*
 * Edits the discount records of a card type through a list page and an edit page. The first show
 * fills the card types and the list; after that, turning a page runs SetTabMode, which switches
 * controls on or off and, for the edit page, loads the record named by m_key. An empty m_key means
 * a new record, whose code txtCode_Validate looks up in the item master. LoadDiscountedItem sets
 * m_loadedVersion for the save, so it must stay with the record in the boxes. A finished save
 * reloads the list and returns to its page.
 */
#include "pricing/frmcarddiscounteditems.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/listfillers.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/session.h"
#include "core/userlog.h"
#include "masterdata/codes/clsitemclass.h"
#include "masterdata/codes/coderecords.h"
#include "masterdata/items/clsitemmaster.h"
#include "masterdata/locations/clssupplier.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/escapekey.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "pricing/discountcards.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>

namespace
{

// A box is left for another control of its window: not when the window goes away or another
// window (a message box, the lookup) takes the focus.
bool leavesForThisWindow(QEvent *event)
{
    // The cast holds only for focus events, so the caller must check the type first, as
    // eventFilter does.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

QLineEdit *box(QWidget *parent, const char *name, bool readOnly)
{
    auto *b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(name));
    b->setReadOnly(readOnly);
    if (readOnly)
        b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QString shown(double value)
{
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3, and 12.5 stays 12.5
    // without trailing zeros.
    return QString::number(value, 'g', 15);
}

// A figure of the record, kept beside its text so that a save stores what was loaded.
void showFigure(QLineEdit *box, double value)
{
    BoxValue::setNumber(box, value, QString());
}

// The box's figure as the save takes it: the loaded one while its text stands, else what was
// typed; none for text that is no number.
std::optional<double> figure(const QLineEdit *box)
{
    // No value, as opposed to 0, lets cmdSave_Click tell unreadable text from a typed zero.
    if (!BoxValue::typed(box->text()))
        return std::nullopt;
    return BoxValue::number(box);
}

} // namespace

frmCardDiscountedItems::frmCardDiscountedItems(QWidget *parent) : QDialog(parent)
{
    EscapeKey::keepOpen(this);
    setObjectName(QStringLiteral("frmCardDiscountedItems"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("ADD/EDIT Discounted Items"));

    tabBuildFile = new QTabWidget(this);
    tabBuildFile->setObjectName(QStringLiteral("tabBuildFile"));
    auto *listPage = new QWidget;
    auto *editPage = new QWidget;
    tabBuildFile->addTab(listPage, QStringLiteral("&List"));
    tabBuildFile->addTab(editPage, QStringLiteral("&Edit/Add"));

    cboCardType = new DataCombo(listPage);
    cboCardType->setObjectName(QStringLiteral("cboCardType"));
    cboCardType->setMinimumContentsLength(30);
    chkActive = new QCheckBox(QStringLiteral("Display Inactive Records"), listPage);
    chkActive->setObjectName(QStringLiteral("chkActive"));
    grdListing = new FlexGrid(listPage);
    grdListing->setObjectName(QStringLiteral("grdListing"));
    grdListing->setSelectionMode(FlexGrid::flexSelectionByRow);
    grdListing->setFixedCols(0);
    grdListing->setMinimumSize(720, 300);
    txtSearch = box(listPage, "txtSearch", false);
    auto *listTop = new QHBoxLayout;
    listTop->addWidget(new QLabel(QStringLiteral("Card Type"), listPage));
    listTop->addWidget(cboCardType, 1);
    listTop->addWidget(chkActive);
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("&Search"), listPage));
    search->addWidget(txtSearch, 1);
    auto *listLayout = new QVBoxLayout(listPage);
    listLayout->addLayout(listTop);
    listLayout->addWidget(grdListing, 1);
    listLayout->addLayout(search);

    fraEdit = new QGroupBox(editPage);
    fraEdit->setObjectName(QStringLiteral("fraEdit"));
    txtCode = box(fraEdit, "txtCode", false);
    txtProductName = box(fraEdit, "txtProductName", true);
    txtProductDesc = box(fraEdit, "txtProductDesc", true);
    txtSupplierName = box(fraEdit, "txtSupplierName", true);
    txtManufacturer = box(fraEdit, "txtManufacturer", true);
    txtPacking = box(fraEdit, "txtPacking", true);
    txtUOMDesc = box(fraEdit, "txtUOMDesc", true);
    txtListCost = box(fraEdit, "txtListCost", true);
    txtAverageCost = box(fraEdit, "txtAverageCost", true);
    txtProductClass = box(fraEdit, "txtProductClass", true);
    txtMonths = box(fraEdit, "txtMonths", false);
    txtQuantity = box(fraEdit, "txtQuantity", false);
    txtFixedPrice = box(fraEdit, "txtFixedPrice", false);
    txtFDiscount = box(fraEdit, "txtFDiscount", false);
    txtSDiscount = box(fraEdit, "txtSDiscount", false);
    // Both buttons have the parent fraEdit, so Qt makes them exclusive: checking one clears the
    // other, and the save looks at the first alone.
    optStatus[0] = new QRadioButton(QStringLiteral("Active"), fraEdit);
    optStatus[1] = new QRadioButton(QStringLiteral("Inactive"), fraEdit);
    optStatus[0]->setObjectName(QStringLiteral("optStatus_0"));
    optStatus[1]->setObjectName(QStringLiteral("optStatus_1"));
    cmdSave = new QPushButton(QStringLiteral("&Save"), fraEdit);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("C&ancel"), fraEdit);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto *edit = new QGridLayout(fraEdit);
    int row = 0;
    // row is captured by reference, so each ++row moves later calls down a line. The label goes
    // into col and the widget into the next column: col 2 fills columns 2 and 3.
    const auto add = [&](const char *label, QWidget *w, int col = 0) {
        edit->addWidget(new QLabel(QLatin1String(label), fraEdit), row, col);
        edit->addWidget(w, row, col + 1);
    };
    add("Code", txtCode);
    ++row;
    add("Name", txtProductName);
    add("Description", txtProductDesc, 2);
    ++row;
    add("Supplier", txtSupplierName);
    add("Manufacturer", txtManufacturer, 2);
    ++row;
    add("Packing", txtPacking);
    add("UOM", txtUOMDesc, 2);
    ++row;
    add("List Cost", txtListCost);
    add("Average Cost", txtAverageCost, 2);
    ++row;
    add("Product Class", txtProductClass);
    ++row;
    add("Time Period (# of Months)", txtMonths);
    add("Quantity", txtQuantity, 2);
    ++row;
    add("Fixed Price", txtFixedPrice);
    ++row;
    edit->addWidget(new QLabel(QStringLiteral("Discount:"), fraEdit), row++, 0);
    auto *first = new QHBoxLayout;
    first->addWidget(txtFDiscount);
    first->addWidget(new QLabel(QStringLiteral("%"), fraEdit));
    edit->addWidget(new QLabel(QStringLiteral("1st Period"), fraEdit), row, 0);
    edit->addLayout(first, row, 1);
    auto *second = new QHBoxLayout;
    second->addWidget(txtSDiscount);
    second->addWidget(new QLabel(QStringLiteral("%"), fraEdit));
    edit->addWidget(new QLabel(QStringLiteral("2nd Period"), fraEdit), row, 2);
    edit->addLayout(second, row, 3);
    ++row;
    auto *status = new QHBoxLayout;
    status->addWidget(optStatus[0]);
    status->addWidget(optStatus[1]);
    status->addStretch();
    edit->addWidget(new QLabel(QStringLiteral("Status"), fraEdit), row, 0);
    edit->addLayout(status, row, 1);
    ++row;
    auto *editButtons = new QHBoxLayout;
    editButtons->addStretch();
    editButtons->addWidget(cmdSave);
    editButtons->addWidget(cmdCancel);
    edit->addLayout(editButtons, row, 0, 1, 4);
    (new QVBoxLayout(editPage))->addWidget(fraEdit);

    const QStringList captions{QStringLiteral("&NEW"), QStringLiteral("&EDIT"),
                               QStringLiteral("&REFRESH"), QStringLiteral("&PRINT"),
                               QStringLiteral("&CLOSE")};
    auto *options = new QVBoxLayout;
    for (int i = 0; i < 5; ++i) {
        cmdOptions[i] = new QPushButton(captions[i], this);
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        cmdOptions[i]->setMinimumHeight(32);
        options->addWidget(cmdOptions[i]);
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] { cmdOptions_Click(i); });
    }
    options->addStretch();
    // QDialog makes its buttons auto-default, so Enter in a text box could otherwise press one of
    // these.
    for (QPushButton *b : {cmdSave, cmdCancel, cmdOptions[0], cmdOptions[1], cmdOptions[2],
                           cmdOptions[3], cmdOptions[4]})
        b->setAutoDefault(false);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(options);
    layout->addWidget(tabBuildFile, 1);

    txtCode->installEventFilter(this);
    // Index changes are ignored until Form_Load has filled the combo.
    connect(cboCardType, &QComboBox::currentIndexChanged, this, [this] {
        if (m_loaded)
            LoadDiscountedItemList();
    });
    connect(chkActive, &QCheckBox::clicked, this, &frmCardDiscountedItems::LoadDiscountedItemList);
    connect(grdListing, &FlexGrid::Click, this, [this] { cmdOptions_Click(1); });
    // currentChanged fires only when the index really changes. Code that needs SetTabMode for the
    // page already in front has to call it directly.
    connect(tabBuildFile, &QTabWidget::currentChanged, this, &frmCardDiscountedItems::SetTabMode);
    connect(cmdSave, &QPushButton::clicked, this, &frmCardDiscountedItems::cmdSave_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCardDiscountedItems::cmdCancel_Click);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Figure,
                            {"txtPacking", "txtListCost", "txtAverageCost", "txtMonths",
                             "txtQuantity", "txtFixedPrice", "txtFDiscount", "txtSDiscount"});
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text,
                            {"txtCode", "txtProductName", "txtProductDesc", "txtSupplierName",
                             "txtManufacturer", "txtUOMDesc", "txtProductClass", "txtSearch"});
}

void frmCardDiscountedItems::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window hidden and shown again gets another show event, which must not load it anew.
    if (m_loaded)
        return;
    Form_Load();
}

void frmCardDiscountedItems::done(int result)
{
    // QDialog sends accept, reject and close through done, so closing is logged whichever way it
    // happens. A failed log entry is ignored and can't keep the window open.
    ignoreErrors([] { SaveUserLog(QStringLiteral("Closed ADD/EDIT Discounted Items")); });
    QDialog::done(result);
}

QString frmCardDiscountedItems::cardType() const
{
    return cboCardType->BoundText().trimmed();
}

void frmCardDiscountedItems::Form_Load()
{
    showErrorAndCarryOn([&] { LoadCardTypes(session().connection(), *cboCardType); });
    // Set only after the combo is filled, so that its change signals don't load the list; the call
    // below then loads it once.
    m_loaded = true;
    m_key.clear();
    LoadDiscountedItemList();
}

void frmCardDiscountedItems::LoadDiscountedItemList()
{
    Hourglass busy;
    try {
        // The grid and m_hasRows change only after the query has returned, so if it throws they
        // keep the earlier list.
        const Recordset rs =
            loadDiscountedItems(session().connection(), cardType(), chkActive->isChecked());
        m_hasRows = rs.RecordCount() > 0;
        grdListing->setEnabled(m_hasRows);
        grdListing->Clear();
        grdListing->setRows(2);
        if (m_hasRows) {
            grdListing->setDataSource(rs);
            grdListing->setFormatString(
                QStringLiteral("<Code |<Product Name |<Time Period |<1st Period Discount "
                               "|>1st Period Discount |<Status |< Quantity"));
            // One width for each of the seven columns that loadDiscountedItems selects; a column
            // added there needs a width here and a higher loop bound.
            const int widths[] = {1000, 3000, 2000, 3000, 2000, 2000, 1000};
            for (int c = 0; c < 7; ++c)
                grdListing->setColWidth(c, widths[c]);
        }
    } catch (const AppError &e) {
        Msg::plain(e.text());
    }
    // With the list page already in front, setting index 0 again would raise no signal, so
    // SetTabMode is called directly; from the edit page, the index change calls it.
    if (tabBuildFile->currentIndex() == 0)
        SetTabMode(0);
    else
        tabBuildFile->setCurrentIndex(0);
}

void frmCardDiscountedItems::setCodeLocked(bool locked)
{
    // The read-only flag doubles as a state: eventFilter and txtCode_Validate skip a locked code,
    // and SetTabMode doesn't put the focus there.
    txtCode->setReadOnly(locked);
    txtCode->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
}

// Returns true only if the card type has a record of the item, which is what txtCode_Validate
// asks. An empty itemId sets up the boxes for a new record and gives false.
bool frmCardDiscountedItems::LoadDiscountedItem(const QString &itemId)
{
    if (itemId.isEmpty()) {
        for (QLineEdit *b :
             {txtCode, txtProductName, txtProductDesc, txtSupplierName, txtManufacturer, txtUOMDesc,
              txtListCost, txtAverageCost, txtProductClass})
            b->clear();
        txtPacking->setText(QStringLiteral("1"));
        for (QLineEdit *b : {txtMonths, txtFDiscount, txtSDiscount, txtQuantity, txtFixedPrice})
            b->setText(QStringLiteral("0"));
        optStatus[0]->setChecked(true);
        setCodeLocked(false);
        // -1 tells saveDiscountedItem that no record existed, so one added meanwhile by another
        // workstation stops the save.
        m_loadedVersion = -1;
        return false;
    }
    bool found = false;
    m_loadedVersion = -1;
    try {
        const Recordset rs = searchDiscountedItem(session().connection(), itemId, cardType());
        // The boxes are still untouched and the version is -1, so txtCode_Validate can fill in the
        // item from the master and the save treats it as new.
        if (rs.isEOF())
            return false;
        found = true;
        // Taken from the same row as the figures below; a version read separately could hide a
        // change made between the two reads.
        m_loadedVersion = rs.integer(QStringLiteral("RowVersion"));
        // The version belongs to this item, so its code must not change while it is loaded.
        setCodeLocked(true);
        txtCode->setText(itemId.trimmed());
        txtProductName->setText(rs.text(QStringLiteral("ItemName")));
        txtProductDesc->setText(rs.text(QStringLiteral("ItemDesc")));
        txtSupplierName->setText(rs.text(QStringLiteral("Supplier")));
        txtListCost->setText(rs.text(QStringLiteral("ListCost")));
        // The item's own, as for a new record: the box must not keep the previous item's.
        txtAverageCost->setText(rs.isNull(QStringLiteral("AverageCost"))
                                    ? QString()
                                    : shown(rs.number(QStringLiteral("AverageCost"))));
        txtUOMDesc->setText(rs.text(QStringLiteral("UnitOfMeasure")));
        txtPacking->setText(rs.text(QStringLiteral("Packing")));
        txtProductClass->setText(rs.text(QStringLiteral("ItemClassificationName")));
        txtManufacturer->setText(rs.text(QStringLiteral("Manufacturer")));
        showFigure(txtMonths, rs.number(QStringLiteral("TimePeriod")));
        showFigure(txtFDiscount, rs.number(QStringLiteral("FDiscount")));
        showFigure(txtSDiscount, rs.number(QStringLiteral("SDiscount")));
        showFigure(txtQuantity, rs.number(QStringLiteral("Quantity")));
        showFigure(txtFixedPrice, rs.number(QStringLiteral("FixedPrice")));
        // 0 is active; any other stored status selects Inactive, which the save writes as 1.
        optStatus[rs.integer(QStringLiteral("ItemStatus")) == 0 ? 0 : 1]->setChecked(true);
    } catch (const AppError &e) {
        Msg::plain(e.text());
    }
    return found;
}

void frmCardDiscountedItems::SetTabMode(int tab)
{
    const bool edit = tab == 1;
    grdListing->setEnabled(!edit && m_hasRows);
    cmdOptions[0]->setEnabled(!edit);
    cmdOptions[1]->setEnabled(!edit && m_hasRows);
    cmdOptions[2]->setEnabled(!edit && m_hasRows);
    // With an empty list, the edit page opens only through New, which enables the tab itself.
    tabBuildFile->setTabEnabled(1, edit || m_hasRows);
    fraEdit->setEnabled(edit);
    chkActive->setEnabled(!edit);
    if (edit) {
        // Comes before the focus test, because the load decides whether the code is locked.
        // fraEdit is already enabled by then, as a box in a disabled frame can't take the focus.
        LoadDiscountedItem(m_key);
        if (!txtCode->isReadOnly() && txtCode->isVisible())
            txtCode->setFocus();
    } else if (grdListing->isEnabled() && grdListing->isVisible()) {
        grdListing->setFocus();
    }
}

void frmCardDiscountedItems::cmdOptions_Click(int Index)
{
    switch (Index) {
    case 0:
        m_key.clear();
        tabBuildFile->setTabEnabled(1, true);
        if (tabBuildFile->currentIndex() == 1)
            SetTabMode(1);
        else
            tabBuildFile->setCurrentIndex(1);
        break;
    case 1: {
        if (!grdListing->isEnabled())
            return;
        const int r = grdListing->Row();
        if (r < 1 || r >= grdListing->Rows())
            return;
        // Set before the page turns, because setCurrentIndex raises the signal that runs
        // SetTabMode, which loads this key.
        m_key = grdListing->TextMatrix(r, 0);
        tabBuildFile->setCurrentIndex(1);
        break;
    }
    case 2:
        LoadDiscountedItemList();
        break;
    case 4:
        close();
        break;
    default:
        break;
    }
}

// Tells whether the focus may leave the code box. It may for a locked or empty code, an item new
// to the card type, or an existing record the user agrees to update. An unknown item, a refused
// update or an AppError gives false, and eventFilter puts the focus back.
bool frmCardDiscountedItems::txtCode_Validate()
{
    if (txtCode->isReadOnly())
        return true;
    if (txtCode->text().trimmed().isEmpty()) {
        txtProductName->clear();
        return true;
    }
    try {
        Connection &conn = session().connection();
        QString code = txtCode->text().trimmed();
        code = GetItemIDByBarcode(conn, code);
        clsItemMaster item;
        item.ActiveConnection = &conn;
        if (!item.SearchItem(code))
            return false;
        // A hit has already filled the boxes, locked the code and stored the version, so Yes goes
        // on as an edit. No unlocks the code for another item, and the next lookup resets the
        // version to -1 before it searches.
        if (LoadDiscountedItem(item.ItemID)) {
            if (Msg::yesNo(QStringLiteral("This item is already available in this Card location. "
                                          "Do you want to update this item ?"),
                           QString(), MsgIcon::None))
                return true;
            setCodeLocked(false);
            return false;
        }
        // Replaces what was typed, such as a barcode, with the item ID, which the save writes. The
        // period, quantity, price and discounts keep what they show.
        txtCode->setText(item.ItemID);
        txtProductName->setText(item.ItemName);
        txtProductDesc->setText(item.ItemDesc);
        txtSupplierName->setText(item.Supplier().SupplierName);
        txtPacking->setText(QString::number(item.Packing));
        txtUOMDesc->setText(item.UnitOfMeasure().Description);
        txtListCost->setText(shown(item.ListCost));
        txtAverageCost->setText(shown(item.AverageCost));
        txtProductClass->setText(item.ItemClass().Description);
        return true;
    } catch (const AppError &) {
        return false;
    }
}

bool frmCardDiscountedItems::eventFilter(QObject *watched, QEvent *event)
{
    // m_checking stops a second check while one is running: the question box and setFocus move the
    // focus themselves, which would lead back here.
    if (watched == txtCode && !m_checking && !txtCode->isReadOnly()) {
        const bool enter = event->type() == QEvent::KeyPress &&
                           (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return ||
                            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter);
        // Cancel has to work with a bad code in the box. When FocusOut arrives, focusWidget
        // already names the widget that receives the focus.
        const bool leaving = event->type() == QEvent::FocusOut && leavesForThisWindow(event) &&
                             QApplication::focusWidget() != cmdCancel;
        if (enter || leaving) {
            m_checking = true;
            const bool passed = txtCode_Validate();
            if (!passed)
                txtCode->setFocus();
            else if (enter)
                focusNextChild();
            m_checking = false;
            // Enter is consumed, as the focus has been dealt with here; FocusOut goes on to the
            // line edit, which needs it to finish losing the focus.
            return enter;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmCardDiscountedItems::cmdSave_Click()
{
    // Each number must be one, and none below 0; price and quantity not 0 either.
    const struct {
        QLineEdit *box;
        const char *message;
        bool nonZero;
    } checks[] = {{txtFixedPrice, "Invalid price...", true},
                  {txtQuantity, "Invalid quantity...", true},
                  {txtMonths, "Invalid time period...", false},
                  {txtFDiscount, "Invalid discount...", false},
                  {txtSDiscount, "Invalid discount...", false}};
    // Follows the order of checks: price, quantity, months, first and second discount. Moving a
    // row there means changing the indexes passed to the save.
    double values[5] = {};
    for (int i = 0; i < 5; ++i) {
        const std::optional<double> v = figure(checks[i].box);
        // Stops at the first bad box and puts the focus there, with nothing written. A price of 0
        // fails while 0 months passes, and -1 fails in each box.
        if (!v || *v < 0 || (checks[i].nonZero && *v == 0)) {
            Msg::information(QLatin1String(checks[i].message), QStringLiteral("MESSAGE"));
            checks[i].box->setFocus();
            return;
        }
        values[i] = *v;
    }
    if (txtCode->text().trimmed().isEmpty())
        return;
    runEvent(QStringLiteral("prjStockroom.frmCardDiscountedItems.cmdSave_Click"), [&](Proc &) {
        // The values go in the order of DiscountedItem's members, so quantity (values[1]) and
        // price (values[0]) come last although they are checked first. If the save throws, the
        // lines after it don't run, and the boxes and the loaded version stay.
        m_loadedVersion =
            saveDiscountedItem(session().connection(),
                               {cardType(), txtCode->text().trimmed(), values[2], values[3],
                                values[4], optStatus[0]->isChecked() ? 0 : 1, values[1], values[0]},
                               m_loadedVersion);
        Msg::information(QStringLiteral("Item has been successfully added."), QString());
        LoadDiscountedItemList();
    });
}

void frmCardDiscountedItems::cmdCancel_Click()
{
    // Nothing is written; the typed values stay in the boxes until the edit page opens again and
    // LoadDiscountedItem runs for m_key.
    tabBuildFile->setCurrentIndex(0);
}
