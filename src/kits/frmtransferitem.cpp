/*
 * Converts stock of one item into stock of another at a chosen location, through two Qt windows.
 * In frmTransferItem, leaving the source code box looks the item up, fills in its child item and
 * both packings and, with switch 98, lists further children; changes of quantity, packing or
 * conversion type then work out the received quantities. Save gathers the boxes and the ticked
 * rows into one ConversionSave. Searches and saves take the location from the combo's Tag, so it
 * has to be set before either runs. frmItemtoItemWithdrawal takes both quantities as typed and
 * saves them in a transaction of its own.
 */
#include "kits/frmtransferitem.h"

#include "core/clsinvswitches.h"
#include "core/dates.h"
#include "core/entrymoment.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/locationprocedures.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/session.h"
#include "kits/conversion.h"
#include "masterdata/itemlocation/clsitem.h"
#include "masterdata/items/clsitemmaster.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/keycodes.h"
#include "platform/controls/regional.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/escapekey.h"
#include "platform/forms/leavecheck.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmTransferItem.");

Connection &db()
{
    return session().connection();
}

// Computed quantities in their general form: up to 15 significant digits, no grouping.
// A figure shown in the workstation's form, kept as the box's value.
void showFigure(QLineEdit *box, double value)
{
    // The on hand and receive figures are read back with BoxValue::number, so the code that fills
    // those boxes comes through here to give them a number as well as a text.
    BoxValue::setNumber(box, value, BoxValue::editableText(value));
}

// The pictures of the child list's mark column: an empty box, and a ticked one.
QPixmap markPicture(bool ticked)
{
    QPixmap p(13, 13);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setPen(Qt::black);
    // A one pixel outline in Qt covers one pixel more than the width given, so 12 by 12 from 0
    // reaches pixel 12 and just fits the 13 by 13 picture.
    g.drawRect(0, 0, 12, 12);
    if (ticked) {
        g.setPen(QPen(Qt::black, 2));
        g.drawLine(3, 6, 5, 9);
        g.drawLine(5, 9, 10, 3);
    }
    return p;
}

// Makes an entry box under the given object name. The declareBoxes lists in both constructors use
// the same names as strings, so a box renamed here must be renamed there too.
QLineEdit *box(QWidget *parent, const char *name, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    // A read-only box is filled by the lookups and calculations alone. Without a focus policy
    // neither Tab nor a click stops in it.
    if (readOnly)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

frmTransferItem::frmTransferItem(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTransferItem"));
    setWindowTitle(QStringLiteral("Item to Item Withdrawal"));

    auto *fraTrans = new QGroupBox(QStringLiteral("Transaction Information"), this);
    cboLocation = new DataCombo(fraTrans);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setEditable(true);
    txtDocNum = box(fraTrans, "txtDocNum");
    txtTransDate = new QDateTimeEdit(fraTrans);
    txtTransDate->setObjectName(QStringLiteral("txtTransDate"));
    txtTransDate->setDisplayFormat(Regional::dateTimeFormat());
    txtTransDate->setCalendarPopup(true);
    m_moment = new entrymoment::ServerMomentBox(txtTransDate,
                                                entrymoment::ServerMomentBox::Latest::EndOfDay);
    auto *trans = new QFormLayout(fraTrans);
    trans->addRow(QStringLiteral("Location"), cboLocation);
    trans->addRow(QStringLiteral("Document No."), txtDocNum);
    trans->addRow(QStringLiteral("Transaction Date"), txtTransDate);

    auto *fraSource = new QGroupBox(QStringLiteral("Mother Item (Source Item)"), this);
    txtProdCode = box(fraSource, "txtProdCode");
    txtProdName = box(fraSource, "txtProdName", true);
    txtProdDesc = box(fraSource, "txtProdDesc", true);
    txtOnHand = box(fraSource, "txtOnHand", true);
    txtPacking = box(fraSource, "txtPacking", true);
    txtQuantity = box(fraSource, "txtQuantity");
    EntryKeys::setNumeric(txtQuantity);
    auto *source = new QFormLayout(fraSource);
    source->addRow(QStringLiteral("Product Code"), txtProdCode);
    source->addRow(QStringLiteral("Product Name"), txtProdName);
    source->addRow(QStringLiteral("Description"), txtProdDesc);
    source->addRow(QStringLiteral("On Hand"), txtOnHand);
    source->addRow(QStringLiteral("Packing"), txtPacking);
    source->addRow(QStringLiteral("Qty to Transfer"), txtQuantity);

    auto *fraTarget = new QGroupBox(QStringLiteral("Child Item (Transfered to)"), this);
    txtItemID = box(fraTarget, "txtItemID");
    txtItemName = box(fraTarget, "txtItemName", true);
    txtOnhand2 = box(fraTarget, "txtOnhand2", true);
    txtPacking2 = box(fraTarget, "txtPacking2", true);
    txtReceive = box(fraTarget, "txtReceive", true);
    auto *target = new QFormLayout(fraTarget);
    target->addRow(QStringLiteral("Product Code"), txtItemID);
    target->addRow(QStringLiteral("Product Name"), txtItemName);
    target->addRow(QStringLiteral("On Hand"), txtOnhand2);
    target->addRow(QStringLiteral("Packing"), txtPacking2);
    target->addRow(QStringLiteral("Receive"), txtReceive);

    auto *fraType = new QGroupBox(QStringLiteral("Conversion Type"), this);
    optPcs2Bulk = new QRadioButton(QStringLiteral("Individual -> Bulk"), fraType);
    optPcs2Bulk->setObjectName(QStringLiteral("optPcs2Bulk"));
    optBulk2Pcs = new QRadioButton(QStringLiteral("Bulk -> Individual"), fraType);
    optBulk2Pcs->setObjectName(QStringLiteral("optBulk2Pcs"));
    // received() looks at this button alone: checked means bulk to individual, anything else
    // individual to bulk. Radio buttons with the same parent exclude each other, so one choice
    // holds from here on.
    optBulk2Pcs->setChecked(true);
    auto *type = new QVBoxLayout(fraType);
    type->addWidget(optPcs2Bulk);
    type->addWidget(
        new QLabel(QStringLiteral("1. INDIVIDUAL to BULK\n   e.g. a vial into cc, a roll of "
                                  "cotton into balls"),
                   fraType));
    type->addWidget(optBulk2Pcs);
    type->addWidget(new QLabel(
        QStringLiteral("2. BULK to INDIVIDUAL\n   e.g. a box of 100 tablets into pieces"),
        fraType));

    frameChild = new QGroupBox(QStringLiteral("Child Items:"), this);
    frameChild->setObjectName(QStringLiteral("frameChild"));
    chkAllChild = new QCheckBox(QStringLiteral("Select All"), frameChild);
    chkAllChild->setObjectName(QStringLiteral("chkAllChild"));
    grdChildItems = new FlexGrid(frameChild);
    grdChildItems->setObjectName(QStringLiteral("grdChildItems"));
    grdChildItems->setMinimumWidth(560);
    // One editor serves the whole child list. It is a child of the grid, so the position given to
    // it in grdChildItems_Click counts from the grid's corner and not the window's.
    txtEntry = new QLineEdit(grdChildItems);
    txtEntry->setObjectName(QStringLiteral("txtEntry"));
    txtEntry->hide();
    EntryKeys::setNumeric(txtEntry);
    // Enter in this editor is dealt with by eventFilter, which hands the typed quantity to
    // txtEntry_Enter.
    EntryKeys::setEnterPassThrough(txtEntry);
    auto *child = new QVBoxLayout(frameChild);
    child->addWidget(chkAllChild);
    child->addWidget(grdChildItems, 1);
    // The child list stays hidden until Form_Load finds switch 98 on.
    frameChild->setVisible(false);

    cmdOption0 = new QPushButton(QStringLiteral("&Save"), this);
    cmdOption1 = new QPushButton(QStringLiteral("E&xit"), this);
    cmdOption2 = new QPushButton(QStringLiteral("&Ignore"), this);
    cmdOption0->setObjectName(QStringLiteral("cmdOption0"));
    cmdOption1->setObjectName(QStringLiteral("cmdOption1"));
    cmdOption2->setObjectName(QStringLiteral("cmdOption2"));

    auto *left = new QVBoxLayout;
    left->addWidget(fraTrans);
    auto *items = new QHBoxLayout;
    items->addWidget(fraSource);
    items->addWidget(fraTarget);
    left->addLayout(items);
    left->addWidget(fraType);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOption0);
    buttons->addWidget(cmdOption2);
    buttons->addWidget(cmdOption1);
    left->addLayout(buttons);
    auto *outer = new QHBoxLayout(this);
    outer->addLayout(left);
    outer->addWidget(frameChild, 1);
    EntryKeys::install(this);
    // Names typed here are looked up as written, O'BRIEN with its apostrophe.
    EntryKeys::setSearchText(txtProdCode);
    EntryKeys::setSearchText(txtItemID);

    // Builds a slot that runs a member function inside runEvent under its event name. The inner
    // lambda copies the name pointer and the handler because it outlives this constructor; the
    // names are string literals, so the pointer stays valid.
    const auto event = [this](const char *name, void (frmTransferItem::*handler)()) {
        return [this, name, handler] {
            runEvent(kSource + QLatin1String(name), [&](Proc &) { (this->*handler)(); });
        };
    };
    connect(cboLocation, &QComboBox::currentIndexChanged, this,
            event("cboLocation_Change", &frmTransferItem::cboLocation_Change));
    connect(txtQuantity, &QLineEdit::textChanged, this,
            event("txtQuantity_Change", &frmTransferItem::txtQuantity_Change));
    // textChanged also fires when the program sets the text, so filling in a target item with
    // another packing works out the receive figure without further calls. The quantity box behaves
    // the same way.
    connect(txtPacking2, &QLineEdit::textChanged, this,
            event("txtPacking2_Change", &frmTransferItem::txtPacking2_Change));
    // clicked comes from the user only, not from setChecked, so presetting a conversion type in
    // code does not run the handler.
    connect(optPcs2Bulk, &QRadioButton::clicked, this,
            event("optPcs2Bulk_Click", &frmTransferItem::optConversion_Click));
    connect(optBulk2Pcs, &QRadioButton::clicked, this,
            event("optBulk2Pcs_Click", &frmTransferItem::optConversion_Click));
    connect(grdChildItems, &FlexGrid::Click, this,
            event("grdChildItems_Click", &frmTransferItem::grdChildItems_Click));
    connect(grdChildItems, &FlexGrid::DblClick, this,
            event("grdChildItems_DblClick", &frmTransferItem::grdChildItems_DblClick));
    connect(chkAllChild, &QCheckBox::clicked, this,
            event("chkAllChild_Click", &frmTransferItem::chkAllChild_Click));
    connect(cmdOption0, &QPushButton::clicked, this,
            event("cmdOption_Click", &frmTransferItem::cmdOption0_Click));
    connect(cmdOption2, &QPushButton::clicked, this,
            event("cmdOption_Click", &frmTransferItem::cmdOption2_Click));
    connect(cmdOption1, &QPushButton::clicked, this, &QWidget::close);
    // Both boxes send their events through eventFilter, which gives Enter a special meaning in
    // them and hides the grid editor when it loses the focus.
    txtEntry->installEventFilter(this);
    txtQuantity->installEventFilter(this);
    new LeaveCheck(this, {cmdOption1, cmdOption2}, [this](QWidget *left, QWidget *) {
        bool cancel = false;
        // The handler is chosen by the box being left, and setting Cancel turns into the false
        // returned below. The location combo is editable, so the focus may sit in its inner line
        // edit; both widgets count as the combo.
        if (left == txtProdCode)
            runEvent(kSource + QStringLiteral("txtProdCode_Validate"),
                     [&](Proc &) { txtProdCode_Validate(cancel); });
        else if (left == txtItemID)
            runEvent(kSource + QStringLiteral("txtItemID_Validate"),
                     [&](Proc &) { txtItemID_Validate(cancel); });
        else if (left == cboLocation || left == cboLocation->lineEdit())
            runEvent(kSource + QStringLiteral("cboLocation_Validate"),
                     [&](Proc &) { cboLocation_Validate(cancel); });
        return !cancel;
    });
    resize(760, 560);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Figure,
                            {"txtOnHand", "txtPacking", "txtOnhand2", "txtPacking2", "txtReceive"});
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text,
                            {"txtDocNum", "txtProdName", "txtProdDesc", "txtItemName"});
}

void frmTransferItem::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window can be shown many times, after being hidden for instance, but is loaded on the
    // first showing only. Form_Load sets the flag as well, so calling it before the window is
    // shown does not load twice.
    if (m_loaded)
        return;
    m_loaded = true;
    runEvent(kSource + QStringLiteral("Form_Load"), [&](Proc &) { Form_Load(); });
}

void frmTransferItem::Form_Load()
{
    m_loaded = true;
    // The position is written in twips and divided down to pixels, as is the width used with
    // switch 98 below.
    WindowRegistry::moveWindow(this, QPoint(120, 120) / FlexGrid::TwipsPerPixel);
    // The box shows the server's clock; a conversion left at it is dated when it is saved.
    m_moment->refresh();
    LoadUserLocations(db(), *cboLocation, false, true, false, false, true);
    // Called by hand because currentIndexChanged fires only when the index really changes; the Tag
    // must be filled even if loading the list left the index where it was.
    cboLocation_Change();
    for (QLineEdit *e : {txtProdCode, txtProdName, txtProdDesc, txtOnHand})
        e->clear();
    getNextDocNum();
    if (hospital().InvSwitches.Switch98()) {
        frameChild->setVisible(true);
        resize(16245 / FlexGrid::TwipsPerPixel, height());
    }
    setGrid();
}

void frmTransferItem::cboLocation_Change()
{
    // Tag holds the bound value of the picked location. Both item searches, the child list and the
    // save read it from here.
    cboLocation->Tag = cboLocation->BoundText();
}

void frmTransferItem::cboLocation_Validate(bool &Cancel)
{
    // Cancel is only ever raised here, never cleared, so the caller has to start with false.
    if (!ValidateLocationCombo(db(), *cboLocation))
        Cancel = true;
}

void frmTransferItem::getNextDocNum()
{
    // The offered number is remembered apart from the box, which the user may overwrite. SaveStock
    // sends both, the offer and what the box holds at that time.
    m_proposed = QString::number(proposedConversionNumber(db()));
    txtDocNum->setText(m_proposed);
}

// Runs when the source code box is left. It looks up the source, fills its boxes, takes the item's
// Transcode as the target and has txtItemID_Validate look that up. An empty code is accepted and
// clears the names and the target, unless a lookup button asked for a search. A code that is not
// found sets Cancel, leaving the other boxes as they were.
void frmTransferItem::txtProdCode_Validate(bool &Cancel)
{
    if (txtProdCode->text().trimmed().isEmpty() && !SearchClicked) {
        for (QLineEdit *e : {txtProdName, txtItemID, txtItemName, txtOnhand2})
            e->clear();
        return;
    }
    QString code = txtProdCode->text().trimmed();
    // A scanned barcode is exchanged for an item ID first, so the search below works with item IDs
    // whichever was entered.
    code = GetItemIDByBarcode(db(), code);
    clsItem item;
    item.ActiveConnection = &db();
    const bool found = item.SearchItem(SearchClicked ? QString() : code, cboLocation->currentText(),
                                       cboLocation->Tag);
    // The flag counts for one search. It is put back before the result is looked at, so a failed
    // lookup does not turn the next leaving of the box into another search without text.
    SearchClicked = false;
    if (!found) {
        Cancel = true;
        return;
    }
    txtProdCode->setText(item.ItemID);
    txtProdName->setText(item.ItemMaster().ItemName);
    txtProdDesc->setText(item.ItemMaster().ItemDesc);
    showFigure(txtOnHand, item.OnHand);
    // The source packing has to be in its box before the target is validated: filling txtPacking2
    // sets off txtPacking2_Change, which reads both packings.
    txtPacking->setText(QString::number(item.ItemMaster().Packing));
    txtItemID->setText(item.Transcode);
    // A source without a target is still accepted: the message is shown but Cancel stays false, so
    // the user can move on and type a target code.
    if (item.Transcode.trimmed().isEmpty()) {
        ShowMessage(QStringLiteral("No receiving item to transfer."));
        return;
    }
    // The target's refusal stays in this local variable. The source itself was found, so a missing
    // target must not hold the focus in the source box.
    bool targetCancel = false;
    txtItemID_Validate(targetCancel);
    if (hospital().InvSwitches.Switch98())
        loadOtherChildren();
    txtQuantity->setFocus();
}

// Looks up the target at the same location, either when its box is left or straight from
// txtProdCode_Validate. In the second case SearchClicked has already been put back, so the search
// goes by the code in the box. An empty box is accepted and only loses its name.
void frmTransferItem::txtItemID_Validate(bool &Cancel)
{
    if (txtItemID->text().trimmed().isEmpty() && !SearchClicked) {
        txtItemName->clear();
        return;
    }
    clsItem item;
    item.ActiveConnection = &db();
    const bool found = item.SearchItem(SearchClicked ? QString() : txtItemID->text().trimmed(),
                                       cboLocation->currentText(), cboLocation->Tag);
    SearchClicked = false;
    if (!found) {
        Cancel = true;
        return;
    }
    txtItemID->setText(item.ItemID);
    txtItemName->setText(item.ItemMaster().ItemName + QLatin1Char('(') +
                         item.ItemMaster().ItemDesc + QLatin1Char(')'));
    // setText leaves the cursor at the end, which would scroll a long name out of view at its
    // start.
    txtItemName->setCursorPosition(0);
    showFigure(txtOnhand2, item.OnHand);
    // If this changes the text, txtPacking2_Change runs at once and shows the receive figure for
    // the quantity already typed.
    txtPacking2->setText(QString::number(item.ItemMaster().Packing));
}

double frmTransferItem::received(double quantity, double targetPacking) const
{
    // The source packing is the same for every target and is read from its box; the target packing
    // comes from the caller, out of txtPacking2 or column 4 of a child row. Where the conversion
    // gives no value the result is 0.
    const ConversionType type = optBulk2Pcs->isChecked() ? ConversionType::BulkToIndividual
                                                         : ConversionType::IndividualToBulk;
    return Kits::receivedQuantity(type, quantity, NumVal(txtPacking->text()), targetPacking)
        .value_or(0);
}

// Tells whether the source's on hand covers the main quantity, the ticked rows and extra together;
// an exact match passes. skipRow leaves out the row being edited, whose old quantity extra
// replaces. With 10 on hand, a main quantity of 4 and ticked rows of 2 and 3, changing the 3 to 5
// gives 4 + 5 + 2 = 11 and is refused. Pass -1 to skip no row.
bool frmTransferItem::checkOnhand(double extra, int skipRow) const
{
    double total = NumVal(txtQuantity->text()) + extra;
    for (int r = 1; r < grdChildItems->Rows(); ++r)
        if (r != skipRow && isTicked(r))
            total += NumVal(grdChildItems->TextMatrix(r, 5));
    return BoxValue::number(txtOnHand) >= total;
}

void frmTransferItem::txtQuantity_Change()
{
    // Without a target there is nothing to convert into. This also keeps the handler quiet while
    // clearEntries empties the boxes, since the target code goes before the quantity.
    if (txtItemID->text().trimmed().isEmpty())
        return;
    if (HasFraction(txtQuantity->text())) {
        ShowMessage(QStringLiteral("Invalid Quantity."));
        // Setting the text raises textChanged, so this handler runs again, for the 0, before the
        // next line. The outer call therefore has nothing left to work out and returns.
        txtQuantity->setText(QStringLiteral("0"));
        txtQuantity->setFocus();
        return;
    }
    // An empty box is let through, so deleting a quantity to type a new one does not bring up the
    // message. The -1 counts every ticked row.
    if (!txtQuantity->text().isEmpty() && hospital().InvSwitches.Switch98() &&
        !checkOnhand(0, -1)) {
        Msg::information(QStringLiteral("Insufficient onhand."));
        return;
    }
    txtPacking2_Change();
}

// Works out the main receive figure, for a new quantity as well as a new packing. It needs a
// quantity and a source packing above zero and shows 0 otherwise. For bulk to individual with a
// target packing of 0 it leaves the figure as it stands.
void frmTransferItem::txtPacking2_Change()
{
    const double q = NumVal(txtQuantity->text());
    const double ps = NumVal(txtPacking->text());
    const double pt = NumVal(txtPacking2->text());
    if (q > 0 && ps > 0) {
        if (optBulk2Pcs->isChecked() && pt == 0)
            return;
        showFigure(txtReceive, received(q, pt));
    } else {
        showFigure(txtReceive, 0);
    }
}

void frmTransferItem::optConversion_Click()
{
    // Needs a source code and a quantity that does not round to zero; 0.4, for instance, rounds to
    // 0 and leaves the receive box alone.
    if (!txtProdCode->text().trimmed().isEmpty() &&
        std::nearbyint(NumVal(txtQuantity->text())) != 0)
        showFigure(txtReceive, received(NumVal(txtQuantity->text()), NumVal(txtPacking2->text())));
    if (hospital().InvSwitches.Switch98())
        recompute();
}

// Works out the child rows again after a change of conversion type. It covers ticked rows with a
// quantity above zero, the same condition SaveStock uses to pick rows.
void frmTransferItem::recompute()
{
    for (int r = 1; r < grdChildItems->Rows(); ++r) {
        const double q = NumVal(grdChildItems->TextMatrix(r, 5));
        if (isTicked(r) && q > 0) {
            const double v = received(q, NumVal(grdChildItems->TextMatrix(r, 4)));
            // The number is stored with the cell beside its text, and SaveStock reads that number
            // back with CellValue::number.
            CellValue::set(*grdChildItems, r, 6, v, BoxValue::editableText(v));
        }
    }
}

// Empties the child list down to its heading row, dropping ticks and typed quantities with it. The
// column order is fixed here and used by number elsewhere: 0 mark, 1 item ID, 2 description, 3 on
// hand, 4 packing, 5 quantity to transfer, 6 quantity received.
void frmTransferItem::setGrid()
{
    grdChildItems->Clear();
    grdChildItems->setRows(1);
    grdChildItems->setCols(7);
    grdChildItems->setFixedCols(0);
    const char *headings[] = {"",        "ItemID",          "ItemDesc",   "Onhand",
                              "Packing", "Qty to Transfer", "Receive Qty"};
    const int widths[] = {300, 1200, 3200, 900, 900, 1300, 1200};
    for (int c = 0; c < 7; ++c) {
        grdChildItems->setTextMatrix(0, c, QLatin1String(headings[c]));
        grdChildItems->setColWidth(c, widths[c]);
    }
}

// Fills the list with the source's children at the chosen location and ticks them all. The source
// code and the location's Tag must be final before the call. Without children only the headings
// remain.
void frmTransferItem::loadOtherChildren()
{
    setGrid();
    const Recordset rows =
        conversionChildRows(db(), txtProdCode->text().trimmed(), cboLocation->Tag);
    if (!rows.isEOF()) {
        grdChildItems->setDataSource(rows);
        setGrid();
        // One row more than the records, for the headings: three children give four rows, with the
        // data in rows 1 to 3.
        grdChildItems->setRows(1 + rows.RecordCount());
        // Moving through the records changes the recordset's position, which the const one does
        // not allow, so the loop walks a copy. Fields 1 to 4 go into the grid columns of the same
        // number.
        Recordset rs = rows;
        int r = 1;
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext(), ++r)
            for (int c = 1; c <= 4; ++c)
                grdChildItems->setTextMatrix(r, c, FlexGrid::valueText(rs.value(c)));
    }
    chkAllChild->setChecked(true);
    // setChecked does not emit clicked, so the rows are ticked by calling the handler directly. A
    // ticked row without a quantity is harmless, as SaveStock passes over it.
    chkAllChild_Click();
}

// The dot in column 0 is the tick itself; the picture is only what the user sees. setTicked writes
// both, so ticks should be changed through it.
bool frmTransferItem::isTicked(int row) const
{
    return grdChildItems->TextMatrix(row, 0) == QLatin1String(".");
}

void frmTransferItem::setTicked(int row, bool ticked)
{
    // The picture goes to the grid's current cell, so the current cell is moved to the mark and
    // then put back. txtEntry_Enter relies on the current row to know which child is being edited.
    const int keepRow = grdChildItems->Row(), keepCol = grdChildItems->Col();
    grdChildItems->setTextMatrix(row, 0, ticked ? QStringLiteral(".") : QString());
    grdChildItems->setRow(row);
    grdChildItems->setCol(0);
    grdChildItems->setCellPicture(markPicture(ticked));
    grdChildItems->setRow(keepRow);
    grdChildItems->setCol(keepCol);
}

void frmTransferItem::chkAllChild_Click()
{
    for (int r = 1; r < grdChildItems->Rows(); ++r)
        setTicked(r, chkAllChild->isChecked());
}

void frmTransferItem::grdChildItems_Click()
{
    const int row = grdChildItems->Row();
    // Only the quantity column of a row with an item ID can be edited. A click anywhere else puts
    // the editor away, and what was typed without Enter is not taken over.
    if (grdChildItems->Col() != 5 || row < 1 || grdChildItems->TextMatrix(row, 1).isEmpty()) {
        txtEntry->hide();
        return;
    }
    const QRect cell = grdChildItems->cellRect(row, 5);
    // The editor is laid exactly over the cell but kept at least 12 pixels high, so a very low row
    // still leaves room to type.
    txtEntry->setGeometry(cell.x(), cell.y(), cell.width(), qMax(cell.height(), 12));
    txtEntry->setText(grdChildItems->TextMatrix(row, 5));
    txtEntry->show();
    txtEntry->raise();
    txtEntry->setFocus();
}

void frmTransferItem::grdChildItems_DblClick()
{
    const int row = grdChildItems->Row();
    // A double click changes the tick in the mark column only; row 0 holds the headings and has
    // none.
    if (grdChildItems->Col() == 0 && row >= 1)
        setTicked(row, !isTicked(row));
}

void frmTransferItem::txtEntry_Enter()
{
    const int row = grdChildItems->Row();
    const double value = NumVal(txtEntry->text());
    // The total withdrawn from the source: the main quantity, the other ticked rows and this
    // entry.
    if (!checkOnhand(value, row)) {
        Msg::information(QStringLiteral("Insufficient onhand."));
        return;
    }
    // Reached only when the on hand suffices, so a refused entry leaves the row's former quantity
    // and receive figure in place. The text is stored as typed and the figure beside it is worked
    // out from the row's own packing.
    grdChildItems->setTextMatrix(row, 5, txtEntry->text());
    const double v = received(value, NumVal(grdChildItems->TextMatrix(row, 4)));
    CellValue::set(*grdChildItems, row, 6, v, BoxValue::editableText(v));
    txtEntry->hide();
    // Hands the keyboard back to the list so the user can go on to the next row.
    grdChildItems->view()->setFocus();
}

// Checks the entries in turn and stops at the first that fails: target, stock, document number,
// quantity, then a whole received figure. Only after that is SaveStock called, and the window is
// cleared for the next conversion once it returns true.
void frmTransferItem::cmdOption0_Click()
{
    if (txtItemID->text().trimmed().isEmpty()) {
        Msg::information(QStringLiteral("Child item is required."));
        return;
    }
    const Hospital &h = hospital();
    const double onHand = BoxValue::number(txtOnHand);
    const double q = NumVal(txtQuantity->text());
    // Switch 86 allows converting from stock that is zero or below. SaveStock passes the same
    // switch on as AllowNoStock, so the two must stay in step.
    if (!h.InvSwitches.Switch86() && onHand <= 0) {
        Msg::critical(QStringLiteral("Cant process conversion. Stock is zero!"));
        return;
    }
    // One client, known by its configured name, may save with an empty document number.
    if (h.ClientName != QLatin1String("ZTQRX") && txtDocNum->text().trimmed().isEmpty()) {
        Msg::information(QStringLiteral("Please input document number."));
        txtDocNum->setFocus();
        return;
    }
    bool fractional = false;
    if (q > 0 && onHand > 0) {
        if (onHand < q) {
            Msg::information(
                QStringLiteral("Quantity Transfer should not be greater than On Hand."));
            txtQuantity->setFocus();
            return;
        }
        // Packings that do not divide evenly give a part of a unit. A receive figure of 2.5
        // differs from its whole part 2 and is marked fractional; 3 is not.
        const double receive = BoxValue::number(txtReceive);
        fractional = receive != std::trunc(receive);
    }
    // With switch 98 the main quantity may stay at zero, because the ticked children can make up
    // the conversion on their own.
    if (!h.InvSwitches.Switch98() && q <= 0) {
        Msg::information(QStringLiteral("Quantity should be greater than zero."));
        txtQuantity->setFocus();
        return;
    }
    if (fractional) {
        Msg::information(QStringLiteral("Quantity received must be whole number."),
                         QStringLiteral("Message"));
        setGrid();
        return;
    }
    // The empty string stands in the place of the date, which SaveStock takes from m_moment
    // instead. When it returns false the boxes are left as they are, so the user can correct the
    // entry and save again.
    if (!SaveStock(txtProdCode->text().trimmed(), txtItemID->text().trimmed(), cboLocation->Tag,
                   txtDocNum->text().trimmed(), QString(), std::nearbyint(q),
                   BoxValue::number(txtReceive), session().employeeCode()))
        return;
    Msg::information(QStringLiteral("Data was saved...  "), QStringLiteral("Message"));
    m_moment->refresh();
    clearEntries();
    m_moment->refresh();
    txtProdCode->setFocus();
    // Has to come after clearEntries, which empties the document number box and would wipe the new
    // offer.
    getNextDocNum();
    setGrid();
}

// Builds the ConversionSave from its arguments, the moment box, the switches and the grid, and
// hands it over in one call. The target's quantities come from the caller; the further children
// are read from the grid here.
bool frmTransferItem::SaveStock(const QString &source, const QString &target,
                                const QString &location, const QString &docNum, const QString &,
                                double quantity, double received, const QString &user)
{
    ConversionSave save;
    save.SourceItemID = source;
    save.TargetItemID = target;
    save.LocationID = location;
    save.DocumentNumber = docNum;
    save.ProposedNumber = m_proposed;
    save.TransDate = m_moment->chosen();
    save.Quantity = quantity;
    save.Received = received;
    save.UserID = user;
    save.AllowNoStock = hospital().InvSwitches.Switch86();
    if (hospital().InvSwitches.Switch98()) {
        for (int r = 1; r < grdChildItems->Rows(); ++r) {
            const double q = NumVal(grdChildItems->TextMatrix(r, 5));
            // Both conditions must hold. Of a ticked row with 5, a ticked row left empty and an
            // unticked row with 3, only the first is added.
            if (isTicked(r) && q > 0)
                save.Children.append(
                    {grdChildItems->TextMatrix(r, 1), q, CellValue::number(*grdChildItems, r, 6)});
        }
    }
    const ConversionResult result = saveConversion(db(), save);
    // A refusal comes back as a text for the user; an empty one means the conversion went through.
    if (!result.Refusal.isEmpty()) {
        Msg::information(result.Refusal);
        return false;
    }
    // The number the save reports may differ from the one sent. It stays in the box until
    // cmdOption0_Click clears the entries after its message.
    txtDocNum->setText(result.DocumentNumber);
    return true;
}

void frmTransferItem::clearEntries()
{
    // The order matters, as clearing sets off the change handlers. The target code goes before the
    // quantity, so txtQuantity_Change returns early. Clearing txtPacking2 makes its handler write
    // 0 into the receive box, which is therefore cleared last. The location, the date and the
    // conversion type are not touched.
    for (QLineEdit *e : {txtDocNum, txtItemID, txtItemName, txtProdCode, txtProdDesc, txtProdName,
                         txtOnHand, txtOnhand2, txtPacking, txtPacking2, txtQuantity, txtReceive})
        e->clear();
}

void frmTransferItem::cmdOption2_Click()
{
    clearEntries();
    setGrid();
}

// Gives Enter its own meaning in the grid editor and the quantity box, and puts the editor away
// when it loses the focus. Returning true ends the key there; everything else goes on to its
// widget.
bool frmTransferItem::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress &&
        KeyCodes::keyCode(static_cast<QKeyEvent *>(event)) == KeyCodes::Return) {
        if (watched == txtEntry) {
            runEvent(kSource + QStringLiteral("txtEntry_KeyPress"),
                     [&](Proc &) { txtEntry_Enter(); });
            return true;
        }
        // With the child list in use, Enter in the main quantity goes on to the list. Without it
        // the key takes its usual way.
        if (watched == txtQuantity && hospital().InvSwitches.Switch98()) {
            grdChildItems->view()->setFocus();
            return true;
        }
    }
    // Text not confirmed with Enter is dropped, since only txtEntry_Enter writes to the grid. The
    // event is still passed on, as the line edit needs it for its own state.
    if (watched == txtEntry && event->type() == QEvent::FocusOut)
        txtEntry->hide();
    return QWidget::eventFilter(watched, event);
}

frmItemtoItemWithdrawal::frmItemtoItemWithdrawal(QWidget *parent) : QDialog(parent)
{
    EscapeKey::keepOpen(this);
    setObjectName(QStringLiteral("frmItemtoItemWithdrawal"));
    setWindowTitle(QStringLiteral("Item to Item Withdrawal"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Not made editable, unlike the combo in the other window, so a location can only be picked
    // from the list.
    cboLocation = new DataCombo(this);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    // The locations come at load, after the first layout: room for a long name from the start.
    cboLocation->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboLocation->setMinimumContentsLength(32);
    txtDocNum = box(this, "txtDocNum");
    txtTransDate = new QDateTimeEdit(this);
    txtTransDate->setObjectName(QStringLiteral("txtTransDate"));
    txtTransDate->setDisplayFormat(Regional::dateTimeFormat());
    m_moment = new entrymoment::ServerMomentBox(txtTransDate,
                                                entrymoment::ServerMomentBox::Latest::EndOfDay);
    txtProdCode = box(this, "txtProdCode");
    txtProdName = box(this, "txtProdName", true);
    txtOnHand = box(this, "txtOnHand", true);
    txtQuantity = box(this, "txtQuantity");
    txtItemID = box(this, "txtItemID");
    txtItemName = box(this, "txtItemName", true);
    // Open for typing: this window has no packings or conversion type to work the figure out from,
    // so the user enters both quantities.
    txtReceive = box(this, "txtReceive");
    EntryKeys::setNumeric(txtQuantity, true);
    EntryKeys::setNumeric(txtReceive, true);
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Location"), cboLocation);
    form->addRow(QStringLiteral("Document No."), txtDocNum);
    form->addRow(QStringLiteral("Transaction Date"), txtTransDate);
    form->addRow(QStringLiteral("Source Item"), txtProdCode);
    form->addRow(QString(), txtProdName);
    form->addRow(QStringLiteral("On Hand"), txtOnHand);
    form->addRow(QStringLiteral("Qty to Transfer"), txtQuantity);
    form->addRow(QStringLiteral("Transfered to"), txtItemID);
    form->addRow(QString(), txtItemName);
    form->addRow(QStringLiteral("Receive"), txtReceive);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    EntryKeys::install(this);
    // Names typed here are looked up as written, O'BRIEN with its apostrophe.
    EntryKeys::setSearchText(txtProdCode);
    EntryKeys::setSearchText(txtItemID);
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        runEvent(QStringLiteral("prjStockroom.frmItemtoItemWithdrawal.cmdSave_Click"),
                 [&](Proc &) { cmdSave_Click(); });
    });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cboLocation, &QComboBox::currentIndexChanged, this,
            [this] { cboLocation->Tag = cboLocation->BoundText(); });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Figure, {"txtOnHand"});
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text,
                            {"txtDocNum", "txtProdName", "txtItemName"});
}

void frmItemtoItemWithdrawal::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loads on the first showing only, by the same flag as in the other window.
    if (m_loaded)
        return;
    m_loaded = true;
    runEvent(QStringLiteral("prjStockroom.frmItemtoItemWithdrawal.Form_Load"),
             [&](Proc &) { Form_Load(); });
}

void frmItemtoItemWithdrawal::Form_Load()
{
    m_loaded = true;
    m_moment->refresh();
    LoadUserLocations(db(), *cboLocation, false, true, false, false, true);
    // Set by hand for the case that loading the list did not change the index and so raised no
    // signal; cmdSave_Click takes the location from this Tag.
    cboLocation->Tag = cboLocation->BoundText();
}

// Puts the boxes into an ItemConversion and runs the procedure in a transaction. An error at any
// point before the commit ends in the message and the return, with the boxes left filled for
// another try.
void frmItemtoItemWithdrawal::cmdSave_Click()
{
    ItemConversion c;
    c.SourceItemID = txtProdCode->text().trimmed();
    c.TargetItemID = txtItemID->text().trimmed();
    c.LocationID = cboLocation->Tag;
    c.Reference = txtDocNum->text().trimmed();
    // Invalid unless the user picked a moment: the save's own then, by the database's clock.
    c.TransDate = m_moment->chosen();
    // Rounds to a whole number, with halves going to the even neighbour in the default rounding
    // mode: 2.5 becomes 2 and 3.5 becomes 4.
    c.QtyTransferred = std::nearbyint(NumVal(txtQuantity->text()));
    c.QtyReceived = std::nearbyint(NumVal(txtReceive->text()));
    c.UserID = session().employeeCode();
    try {
        // The transaction lives inside the try block, so after an error it is gone, uncommitted,
        // before the message box waits for the user.
        Transaction tx(db());
        sp_Inv_Update_ItemToItemWithdrawal(db(), c);
        tx.commit();
    } catch (...) {
        Msg::information(QStringLiteral("Data Not Saved... ; ") + currentErrorText());
        return;
    }
    Msg::information(QStringLiteral("Data was saved...  "), QStringLiteral("Message"));
    m_moment->refresh();
    // Reached only after the commit. The location and its Tag are kept, so the next conversion can
    // be typed for the same place.
    for (QLineEdit *e : {txtDocNum, txtProdCode, txtProdName, txtOnHand, txtQuantity, txtItemID,
                         txtItemName, txtReceive})
        e->clear();
}
