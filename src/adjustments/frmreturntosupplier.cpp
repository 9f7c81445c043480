/*
 * Runs the dialog that sends goods back to a supplier, or corrects an earlier return, one document
 * with many lines. The line boxes are a working copy of the grid's current row: LoadToText fills
 * them from the row, and cmdOK_Click checks them and writes them back. SaveData builds the
 * document from the grid rather than the line boxes, so a line counts only once OK has taken it.
 * Grid cells carry an exact value beside the shown text, and the bottom row stays blank for the
 * next line. blnCorrection switches the quantity limit between invoice and credit memo, and
 * m_recordNumber decides whether an opening loads a stored return.
 */
#include "adjustments/frmreturntosupplier.h"

#include "adjustments/returnsave.h"
#include "core/clsinvswitches.h"
#include "core/dates.h"
#include "core/entrymoment.h"
#include "core/errorhandling.h"
#include "core/gridprocedures.h"
#include "core/hospital.h"
#include "core/locationprocedures.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/session.h"
#include "core/statuschecks.h"
#include "core/userlog.h"
#include "masterdata/itemlocation/clsitem.h"
#include "masterdata/items/clsitemmaster.h"
#include "masterdata/locations/clssupplier.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/regional.h"
#include "platform/controls/textlimit.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/escapekey.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "receiving/frminvoicelist.h"
#include "receiving/returnquantities.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

const QString kSource = QStringLiteral("prjStockroom.frmReturnToSupplier.");
const QString kCaption = QStringLiteral("Return To Supplier");
const QString kMessage = QStringLiteral("MESSAGE");
const QString kHey = QStringLiteral("HEY!");
// Columns run 0 code, 1 name, 2 unit cost, 3 quantity, 4 total, 5 expiry, 6 lot, 7 average cost, 8
// packing, 9 VAT inclusive as Y or N, 10 VAT, 11 discount, 12 fixed discount, 13 the unit cost
// again, 14 list cost. The order is shared by loadDetails, cmdOK_Click, LoadToText and SaveData,
// so a column moved in one must move in the others.
constexpr int kCols = 15;
constexpr int kListCostCol = 14;
constexpr int kExpiryCol = 5;

Connection &conn()
{
    return session().connection();
}

// A figure as the boxes take it: in the workstation's form, as the window shows figures, or in
// the C form.
std::optional<double> numeric(const QString &text)
{
    return BoxValue::typed(text.trimmed());
}

// A line total as the window shows it; the cell and the box keep the figure itself.
QString totalText(double total)
{
    // At least two decimals are shown and at most four: 12.5 appears as 12.50 and 12.34567 as
    // 12.3457.
    return Format(total, QStringLiteral("##########0.00##"));
}

// Text that is no figure counts as 0 here. A caller that has to tell a missing figure from a zero,
// as cmdOK_Click does, asks numeric() instead.
double number(const QString &text)
{
    return numeric(text).value_or(0);
}

// A line's figure: the value its cell keeps beside what it shows (shown in the workstation's
// number format), else its text as the entry boxes take it.
double figure(const FlexGrid &grid, int row, int col)
{
    const QVariant v = CellValue::value(grid, row, col);
    // QVariant reads a string as a number in the C form only, so text with a decimal comma would
    // come out as 0. A string therefore goes through number(), which takes the workstation's form
    // as well.
    if (v.typeId() == QMetaType::QString)
        return number(v.toString());
    return v.toDouble();
}

// How the information boxes show the item's costs.
const QString kCostFormat = QStringLiteral("########0.0000");

// A figure in the workstation's form, as the other boxes of the panel show theirs.
QString plain(double value)
{
    return BoxValue::editableText(value);
}

QLineEdit *box(QWidget *parent, const char *name, bool readOnly = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    return e;
}

QPushButton *button(QWidget *parent, const char *caption, const char *name)
{
    auto *b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    // A push button in a QDialog is auto-default unless told otherwise, and Enter pressed in a box
    // would then click one of them.
    b->setAutoDefault(false);
    return b;
}

QPushButton *dots(QWidget *parent, const char *name)
{
    QPushButton *b = button(parent, "...", name);
    b->setFixedWidth(28);
    return b;
}

// A date as a grid shows it: the workstation's date form, its short date, or ISO.
QDate readDate(const QString &text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, Regional::dateFormat());
    if (!d.isValid())
        d = Regional::parseShortDate(t);
    // The first form that fits wins, so a text with day and month in doubt is read the
    // workstation's way. Only the first ten characters are tried as ISO, which drops a time
    // standing behind the date. When no form fits, the result is an invalid date that the caller
    // has to test.
    if (!d.isValid())
        d = QDate::fromString(t.left(10), Qt::ISODate);
    return d;
}

} // namespace

// Builds the widgets, their layout and the connections, but loads no data; that waits for
// Form_Load at the first show. The object names matter beyond styling, since declareBoxes at the
// end refers to the boxes by them.
frmReturnToSupplier::frmReturnToSupplier(QWidget *parent) : QDialog(parent)
{
    // Left alone, QDialog answers Escape by rejecting itself, and the entry would be gone without
    // the question cmdExit_Click asks.
    EscapeKey::keepOpen(this);
    setObjectName(s("frmReturnToSupplier"));
    setWindowTitle(kCaption);

    auto *header = new QGroupBox(this);
    cboLocation = new DataCombo(header);
    cboLocation->setObjectName(s("cboLocation"));
    cboLocation->setMinimumWidth(240);
    txtDocNum = box(header, "txtDocNum");
    txtSupplierCode = box(header, "txtSupplierCode");
    txtSupplierCode->setMaximumWidth(90);
    txtSupplierName = box(header, "txtSupplierName", true);
    txtInvNum = box(header, "txtInvNum");
    txtTransDate = new QDateTimeEdit(header);
    txtTransDate->setObjectName(s("txtTransDate"));
    txtTransDate->setCalendarPopup(true);
    txtTransDate->setDisplayFormat(Regional::dateTimeFormat());
    cmdSearch = dots(header, "cmdSearch");
    cmdInvoice = dots(header, "cmdInvoice");
    cmdCM = dots(header, "cmdCM");
    auto *hg = new QGridLayout(header);
    hg->addWidget(new QLabel(s("Location"), header), 0, 0);
    hg->addWidget(cboLocation, 0, 1, 1, 3);
    hg->addWidget(new QLabel(s("CM No."), header), 0, 4);
    hg->addWidget(txtDocNum, 0, 5);
    hg->addWidget(cmdCM, 0, 6);
    hg->addWidget(new QLabel(s("Supplier"), header), 1, 0);
    hg->addWidget(txtSupplierCode, 1, 1);
    hg->addWidget(cmdSearch, 1, 2);
    hg->addWidget(txtSupplierName, 1, 3);
    hg->addWidget(new QLabel(s("Inv.No."), header), 1, 4);
    hg->addWidget(txtInvNum, 1, 5);
    hg->addWidget(cmdInvoice, 1, 6);
    hg->addWidget(new QLabel(s("Trans.Date"), header), 2, 4);
    hg->addWidget(txtTransDate, 2, 5, 1, 2);
    hg->setColumnStretch(3, 1);

    auto *item = new QGroupBox(this);
    txtProdCode = box(item, "txtProdCode");
    cmdItem = dots(item, "cmdItem");
    txtProdName = box(item, "txtProdName", true);
    txtWithdraw = box(item, "txtWithdraw");
    // Whole pieces go back: a minus or a fraction is refused as it is typed.
    EntryKeys::setNumeric(txtWithdraw, true);
    txtUnitCost = box(item, "txtUnitCost");
    txtTotalCost = box(item, "txtTotalCost", true);
    lblExpiration = new QLabel(s("Expiry Date"), item);
    lblExpiration->setObjectName(s("lblExpiration"));
    txtExpiration = new QDateEdit(item);
    txtExpiration->setObjectName(s("txtExpiration"));
    txtExpiration->setCalendarPopup(true);
    txtExpiration->setDisplayFormat(Regional::dateFormat());
    txtLotNumber = box(item, "txtLotNumber");
    txtLotNumber->setMaxLength(15);
    txtDiscount = box(item, "txtDiscount");
    txtFixedDiscount = box(item, "txtFixedDiscount");
    chkVatInclusive = new QCheckBox(s("VAT Inclusive(%)"), item);
    chkVatInclusive->setObjectName(s("chkVatInclusive"));
    txtVAT = box(item, "txtVAT");
    // Costs, discounts and VAT are figures in the workstation's form, never negative.
    for (QLineEdit *e : {txtUnitCost, txtDiscount, txtFixedDiscount, txtVAT})
        EntryKeys::setNumeric(e);
    // A rate takes no more than the whole.
    for (QLineEdit *e : {txtDiscount, txtVAT})
        EntryKeys::setFigure(e, EntryKeys::AnyPlaces, 100);
    lblReceived = new QLabel(item);
    lblReceived->setObjectName(s("lblReceived"));
    lblStockQty = new QLabel(item);
    lblStockQty->setObjectName(s("lblStockQty"));
    for (QLabel *l : {lblReceived, lblStockQty}) {
        l->setMinimumWidth(70);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
    }
    auto *ig = new QGridLayout(item);
    ig->addWidget(new QLabel(s("Code"), item), 0, 0);
    auto *code = new QHBoxLayout;
    code->addWidget(txtProdCode);
    code->addWidget(cmdItem);
    ig->addLayout(code, 0, 1);
    ig->addWidget(new QLabel(s("Product Name"), item), 0, 2);
    ig->addWidget(txtProdName, 0, 3, 1, 5);
    ig->addWidget(new QLabel(s("Quantity"), item), 1, 0);
    ig->addWidget(txtWithdraw, 1, 1);
    ig->addWidget(new QLabel(s("List Cost"), item), 1, 2);
    ig->addWidget(txtUnitCost, 1, 3);
    ig->addWidget(new QLabel(s("Total Cost"), item), 1, 4);
    ig->addWidget(txtTotalCost, 1, 5);
    ig->addWidget(new QLabel(s("Received"), item), 1, 6);
    ig->addWidget(lblReceived, 1, 7);
    ig->addWidget(lblExpiration, 2, 0);
    ig->addWidget(txtExpiration, 2, 1);
    ig->addWidget(new QLabel(s("LOT No."), item), 2, 2);
    ig->addWidget(txtLotNumber, 2, 3);
    ig->addWidget(new QLabel(s("Discount(%)"), item), 2, 4);
    ig->addWidget(txtDiscount, 2, 5);
    ig->addWidget(new QLabel(s("Returned"), item), 2, 6);
    ig->addWidget(lblStockQty, 2, 7);
    ig->addWidget(new QLabel(s("Fixed Discount"), item), 3, 0);
    ig->addWidget(txtFixedDiscount, 3, 1);
    ig->addWidget(chkVatInclusive, 3, 2);
    ig->addWidget(txtVAT, 3, 3);
    for (int c : {1, 3, 5})
        ig->setColumnStretch(c, 1);
    for (QLineEdit *e : {txtWithdraw, txtUnitCost, txtTotalCost, txtLotNumber, txtDiscount,
                         txtFixedDiscount, txtVAT})
        e->setMinimumWidth(90);

    auto *info = new QGroupBox(this);
    txtOnhand = box(info, "txtOnhand", true);
    txtListCost = box(info, "txtListCost", true);
    txtPacking = box(info, "txtPacking", true);
    txtAverageCost = box(info, "txtAverageCost", true);
    Text2 = box(info, "Text2", true);
    auto *fg = new QGridLayout(info);
    const std::pair<const char *, QLineEdit *> infos[] = {{"Current Stock", txtOnhand},
                                                          {"List Cost", txtListCost},
                                                          {"Packing", txtPacking},
                                                          {"Average Cost", txtAverageCost},
                                                          {"On Order", Text2}};
    int r = 0;
    for (const auto &[caption, edit] : infos) {
        fg->addWidget(new QLabel(QLatin1String(caption), info), r, 0);
        edit->setMinimumWidth(100);
        fg->addWidget(edit, r++, 1);
    }

    grdDetails = new FlexGrid(this);
    grdDetails->setObjectName(s("grdDetails"));
    grdDetails->setMinimumHeight(170);

    auto *remarks = new QGroupBox(s("&Remarks"), this);
    txtRemarks = new QPlainTextEdit(remarks);
    txtRemarks->setObjectName(s("txtRemarks"));
    txtRemarks->setFixedHeight(48);
    (new QVBoxLayout(remarks))->addWidget(txtRemarks);

    cmdOK = button(this, "&OK", "cmdOK");
    cmdAdd = button(this, "&ADD", "cmdAdd");
    cmdDelete = button(this, "&DELETE", "cmdDelete");
    cmdSave = button(this, "&SAVE", "cmdSave");
    cmdExit = button(this, "E&XIT", "cmdExit");
    txtLineCounter = box(this, "txtLineCounter", true);
    txtTotalCounter = box(this, "txtTotalCounter", true);
    txtLineCounter->setMaximumWidth(90);
    txtTotalCounter->setAlignment(Qt::AlignRight);

    auto *top = new QHBoxLayout;
    top->addWidget(item, 1);
    top->addWidget(info);
    auto *counters = new QHBoxLayout;
    counters->addWidget(new QLabel(s("LINE"), this));
    counters->addWidget(txtLineCounter);
    counters->addStretch();
    counters->addWidget(new QLabel(s("TOTAL COST"), this));
    counters->addWidget(txtTotalCounter);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdDelete);
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(top);
    layout->addWidget(grdDetails, 1);
    layout->addLayout(counters);
    layout->addWidget(remarks);
    layout->addLayout(buttons);
    resize(980, 640);

    EntryKeys::install(this);
    // Names typed here are looked up as written, O'BRIEN with its apostrophe.
    EntryKeys::setSearchText(txtSupplierCode);
    EntryKeys::setSearchText(txtProdCode);
    EntryKeys::setEnterPassThrough(txtRemarks);
    EntryKeys::setFreeText(txtRemarks);
    // QPlainTextEdit has no maximum length of its own, unlike the line edits.
    TextLimit::limit(txtRemarks, 255);

    // Tag holds the location's code, and the item lookups, the quantity queries, the pickers and
    // the save all read it rather than the combo's text. It has to follow each change of the
    // selection.
    connect(cboLocation, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { cboLocation->Tag = cboLocation->BoundText(); });
    connect(cmdSearch, &QPushButton::clicked, this, &frmReturnToSupplier::cmdSearch_Click);
    connect(cmdInvoice, &QPushButton::clicked, this, &frmReturnToSupplier::cmdInvoice_Click);
    connect(cmdCM, &QPushButton::clicked, this, &frmReturnToSupplier::cmdCM_Click);
    connect(cmdItem, &QPushButton::clicked, this, &frmReturnToSupplier::cmdItem_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmReturnToSupplier::cmdOK_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmReturnToSupplier::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmReturnToSupplier::cmdDelete_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmReturnToSupplier::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmReturnToSupplier::cmdExit_Click);
    // Any change of the line enables OK again; its total follows every figure it is made of,
    // whichever was typed last.
    for (QLineEdit *e : {txtProdCode, txtWithdraw, txtUnitCost, txtDiscount, txtFixedDiscount,
                         txtVAT, txtLotNumber})
        connect(e, &QLineEdit::textEdited, this, [this] { cmdOK->setEnabled(true); });
    // textEdited fires for typing but not for setText, so filling the line edits from a grid row
    // or a picker does not recompute through these connections. Code that sets a figure itself
    // calls ComputeNetAmount where it needs the total.
    for (QLineEdit *e : {txtWithdraw, txtUnitCost, txtDiscount, txtVAT})
        connect(e, &QLineEdit::textEdited, this, &frmReturnToSupplier::ComputeNetAmount);
    connect(chkVatInclusive, &QCheckBox::toggled, this, [this] {
        cmdOK->setEnabled(true);
        ComputeNetAmount();
    });
    connect(txtExpiration, &QDateEdit::dateChanged, this, [this] { cmdOK->setEnabled(true); });
    connect(grdDetails, &FlexGrid::DblClick, this, &frmReturnToSupplier::grdDetails_DblClick);
    connect(grdDetails, &FlexGrid::KeyPress, this, [this](int &key) {
        if (key == 13)
            grdDetails_DblClick();
        else if (key == 46)
            cmdDelete_Click();
    });
    // Moving within the grid overwrites the line boxes with the row arrived at, so whatever was
    // typed and not confirmed with OK is lost.
    connect(grdDetails, &FlexGrid::RowColChange, this, [this] {
        run("grdDetails_RowColChange", [this] {
            LoadToText();
            DisplayLineNumber();
        });
    });
    connect(grdDetails, &FlexGrid::EnterCell, this, [this] { gridCellEntered(); });
    connect(grdDetails, &FlexGrid::GotFocus, this, [this] { gridCellEntered(); });

    // Ties a box to the check that runs when the focus leaves it: the event filter sees the event
    // and checkFieldLeft finds the check by widget. The name is kept as a bare pointer, so it must
    // be a string literal or something else that outlives the dialog.
    const auto leave = [this](QWidget *w, const char *name, bool (frmReturnToSupplier::*check)()) {
        w->installEventFilter(this);
        m_leaveChecks.insert(w, [this, name, check] {
            // Only a check that runs to its end can turn this false. If run() returns without an
            // answer from it, the field counts as valid and the user is not held in it.
            bool ok = true;
            run(name, [&] { ok = (this->*check)(); });
            return ok;
        });
    };
    leave(cboLocation, "cboLocation_Validate", &frmReturnToSupplier::cboLocation_Validate);
    leave(txtSupplierCode, "txtSupplierCode_Validate",
          &frmReturnToSupplier::txtSupplierCode_Validate);
    leave(txtDocNum, "txtDocNum_Validate", &frmReturnToSupplier::txtDocNum_Validate);
    leave(txtProdCode, "txtProdCode_Validate", &frmReturnToSupplier::txtProdCode_Validate);
    leave(txtWithdraw, "txtWithdraw_Validate", &frmReturnToSupplier::txtWithdraw_Validate);
    leave(txtUnitCost, "txtUnitCost_Validate", &frmReturnToSupplier::txtUnitCost_Validate);
    // What each box holds.
    EntryKeys::declareBoxes(
        this, EntryKeys::Holds::Figure,
        {"txtTotalCost", "txtOnhand", "txtListCost", "txtPacking", "txtAverageCost"});
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text,
                            {"txtLineCounter", "txtTotalCounter", "txtDocNum", "txtSupplierName",
                             "txtInvNum", "txtProdName", "txtLotNumber", "Text2"});
}

// Wraps the body of an event handler so that runEvent knows it by its full procedure name. The
// lambda captures by reference, so the body has to be finished when runEvent returns.
void frmReturnToSupplier::run(const char *procedure, const std::function<void()> &body)
{
    runEvent(kSource + QLatin1String(procedure), [&](Proc &p) {
        p.line(100);
        body();
    });
}

void frmReturnToSupplier::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event also comes when a minimised window is restored. Without this test Form_Load
    // would run again and wipe the entry in progress; closeEvent clears the flag, so the next real
    // opening does load.
    if (m_loaded)
        return;
    m_loaded = true;
    m_closing = false;
    run("Form_Load", [this] { Form_Load(); });
}

void frmReturnToSupplier::closeEvent(QCloseEvent *event)
{
    // Set before the base class acts, because focus moving between boxes while the window closes
    // would otherwise start lookups and messages through the event filter.
    m_closing = true;
    m_loaded = false;
    QDialog::closeEvent(event);
}

bool frmReturnToSupplier::eventFilter(QObject *watched, QEvent *event)
{
    // Nothing is checked while the window goes away.
    if (!m_closing && isVisible())
        checkFieldLeft(m_leaveChecks, watched, event);
    // The event goes on to its box whatever the check found; the outcome is not used to swallow
    // it.
    return QDialog::eventFilter(watched, event);
}

void frmReturnToSupplier::focusIfUsable(QWidget *w)
{
    if (w->isEnabled() && w->isVisible())
        w->setFocus();
}

// Either switch is enough for VAT to be kept. Form_Load, cmdItem_Click, ComputeNetAmount and
// cmdOK_Click all ask here, so that the VAT that can be typed, counted and written to a line
// follows one rule.
bool frmReturnToSupplier::vatSwitches()
{
    return IsSwitchOn(conn(), s("115")) || IsSwitchOn(conn(), s("114"));
}

// Brings the window back to an empty entry and then lets loadDetails put a stored return over it,
// which is why that call comes last. m_recordNumber is not reset, since it is what tells
// loadDetails which return to open; 0 gives a new one.
void frmReturnToSupplier::Form_Load()
{
    // Every opening starts a new entry.
    IsSaved = false;
    blnCorrection = false;
    blnNewItem = true;
    strSummaryCode.clear();
    m_receiptRecord = 0;
    m_poNumber.clear();
    m_rivNumber.clear();
    setWindowTitle(kCaption);
    for (QLineEdit *e :
         {txtDocNum, txtSupplierCode, txtSupplierName, txtInvNum, txtProdCode, txtProdName,
          txtWithdraw, txtUnitCost, txtTotalCost, txtLotNumber, txtDiscount, txtFixedDiscount,
          txtVAT, txtOnhand, txtListCost, txtPacking, txtAverageCost, Text2})
        e->clear();
    txtRemarks->clear();
    lblReceived->clear();
    lblStockQty->clear();
    chkVatInclusive->setChecked(false);
    // Nothing takes a VAT typed while the switches keep none.
    const bool vat = vatSwitches();
    chkVatInclusive->setEnabled(vat);
    txtVAT->setEnabled(vat);
    txtInvNum->setReadOnly(false);
    txtProdCode->setReadOnly(false);
    cmdInvoice->setEnabled(true);
    cmdCM->setEnabled(true);
    txtDocNum->setEnabled(true);
    txtExpiration->setEnabled(true);
    // The list has to be filled before loadDetails, which selects the stored document's location
    // in it.
    LoadUserLocations(conn(), *cboLocation, false, true, false, false, true);
    // The combo signals only a change of index. If the refill ends on the same index, nothing else
    // would bring Tag up to date.
    cboLocation->Tag = cboLocation->BoundText();
    // Dated when it is saved, by the database's clock, unless the user picks a moment (no later
    // than the server's now); each opening starts following the clock again.
    delete m_moment;
    m_moment =
        new entrymoment::ServerMomentBox(txtTransDate, entrymoment::ServerMomentBox::Latest::Now);
    m_moment->refresh();
    // With automatic numbering the box shows a placeholder and is locked. The placeholder also
    // gets past the empty-number test in cmdSave_Click; SaveData then asks saveReturn to draw the
    // number and shows the one it comes back with.
    if (m_recordNumber == 0 && hospital().IsRSAutomatic) {
        txtDocNum->setText(s("New"));
        txtDocNum->setEnabled(false);
    }
    loadDetails();
}

void frmReturnToSupplier::setGridLayout()
{
    grdDetails->setFormatString(s("Code |< Product Name & Description | Unit Cost | Quantity | "
                                  "Total Cost | Expiry Date |< Lot Number |< AverageCost |< "
                                  "Packing"));
    // The heading string names only nine columns, so the count is raised after it to make room for
    // the VAT, discount and list cost cells that the save needs.
    grdDetails->setCols(kCols);
    const int widths[] = {800, 4000, 1000, 1200, 1000, 1000, 1500};
    for (int c = 0; c < 7; ++c)
        grdDetails->setColWidth(c, widths[c]);
    grdDetails->setColWidth(8, 1500);
    // Zero width hides the list cost, which the row still carries for keepLineListCost and
    // SaveData.
    grdDetails->setColWidth(kListCostCol, 0);
}

// Writes text only. Both callers then lay the exact figures and the date over the cells with
// CellValue::set, and that has to come second. Cells beyond the grid's columns are dropped, and
// columns past the end of a short list keep what they had.
void frmReturnToSupplier::fillRow(int row, const QStringList &cells)
{
    for (int c = 0; c < cells.size() && c < kCols; ++c)
        grdDetails->setTextMatrix(row, c, cells.at(c));
}

// Keeps the unrounded total as the cell's value while the text shows at most four decimals, so
// DisplayTotal and SaveData do not work from a rounded figure.
void frmReturnToSupplier::setTotal(int row, double total)
{
    CellValue::set(*grdDetails, row, 4, total, totalText(total));
}

void frmReturnToSupplier::addBlankRow()
{
    grdDetails->setRows(grdDetails->Rows() + 1);
}

// Resets the grid to its heading and one blank row, then fills it from the stored return when
// m_recordNumber names one. A new entry and a record that loadReturn gives nothing for both end
// with that one blank row and a loaded version of 0.
void frmReturnToSupplier::loadDetails()
{
    grdDetails->Clear();
    grdDetails->setFixedCols(0);
    grdDetails->setRows(2);
    setGridLayout();
    const std::optional<ReturnDocument> d =
        m_recordNumber > 0 ? loadReturn(conn(), qint64(m_recordNumber)) : std::nullopt;
    // Kept until SaveData hands it back to saveReturn together with the document.
    m_loadedVersion = d ? d->LoadedVersion : 0;
    if (d) {
        cboLocation->setBoundText(d->LocationID);
        // Selecting the location may fire the change handler, which copies the combo's bound code
        // into Tag. Writing Tag afterwards keeps the document's own code even when the user's list
        // does not contain it; the name is then shown as plain text.
        cboLocation->Tag = d->LocationID;
        if (cboLocation->BoundText().isEmpty())
            cboLocation->setEditText(d->Location);
        txtSupplierCode->setText(d->SupplierID);
        txtSupplierName->setText(d->SupplierName);
        txtDocNum->setText(d->TransNum);
        if (d->TransDate.isValid()) {
            // A date edit clamps a value to its maximum, so a stored date beyond the current limit
            // would be changed silently. The limit is raised first, and never lowered.
            txtTransDate->setMaximumDateTime(
                std::max(txtTransDate->maximumDateTime(), d->TransDate));
            txtTransDate->setDateTime(d->TransDate);
        }
        txtInvNum->setText(d->DocNum);
        txtRemarks->setPlainText(d->Remarks);
        m_poNumber = d->PONumber;
        m_rivNumber = d->RIVNumber;
        txtProdCode->setReadOnly(true);
        if (d->CorrectionEntry) {
            blnCorrection = true;
            setWindowTitle(windowTitle() + s(" (CORRECTION ENTRY)"));
        }
        cmdInvoice->setEnabled(false);
        txtInvNum->setReadOnly(true);
        cmdCM->setEnabled(false);
        if (!d->lines.isEmpty()) {
            // One row for the heading, one for each line and one blank at the bottom: three lines
            // make five rows, with the lines in rows 1 to 3 and row 4 free for the next entry.
            grdDetails->setRows(int(d->lines.size()) + 2);
            int row = 1;
            // Every stored value comes back, so saving again changes nothing not edited.
            for (const ReturnLine &l : d->lines) {
                // The average cost shows as the line's OK showed it, from the box.
                const QString average = Format(l.AverageCost, kCostFormat);
                // The total is left empty in this list, as setTotal writes it with its exact value
                // at the end of the loop body.
                fillRow(row,
                        {l.ItemID, l.ProductName, plain(l.NetCost), plain(l.Quantity), QString(),
                         Regional::dateText(l.ExpirationDate), l.LotNumber, average,
                         QString::number(l.Packing), l.VatInclusive, l.VAT, plain(l.Discount),
                         plain(l.AddDiscount), plain(l.NetCost), Format(l.ListCost, kCostFormat)});
                // These cells get the stored figure as their value, so a save without edits hands
                // back the same number rather than one read from its display.
                for (const auto &[col, value] :
                     {std::pair{2, l.NetCost}, std::pair{3, l.Quantity}, std::pair{11, l.Discount},
                      std::pair{12, l.AddDiscount}})
                    CellValue::set(*grdDetails, row, col, value, plain(value));
                CellValue::set(*grdDetails, row, kListCostCol, l.ListCost,
                               Format(l.ListCost, kCostFormat));
                // The stored VAT comes in the C form; it shows in the workstation's.
                if (!l.VAT.isEmpty()) {
                    // Read with the C locale on purpose: where the comma is the decimal sign, the
                    // workstation's locale could misread a point in the stored text.
                    const double vat = QLocale::c().toDouble(l.VAT);
                    CellValue::set(*grdDetails, row, 10, vat, plain(vat));
                }
                CellValue::set(*grdDetails, row, 7, l.AverageCost, average);
                CellValue::set(*grdDetails, row, kExpiryCol, l.ExpirationDate,
                               Regional::dateText(l.ExpirationDate));
                setTotal(row++, l.TotalNetCost);
            }
        }
    }
    grdDetails->setRow(1);
    grdDetails->setCol(0);
    // Row 1 is empty only when no line was loaded, and then OK has to treat the boxes as a new
    // line and test it for duplicates.
    blnNewItem = grdDetails->TextMatrix(1, 0).trimmed().isEmpty();
    // A new entry keeps the boxes as Form_Load cleared them, with no item lookup for a blank row.
    if (d && !d->lines.isEmpty())
        LoadToText();
    DisplayTotal();
    DisplayLineNumber();
}

// Copies the current grid row into the line boxes and then refreshes the item's stock, costs and
// quantities from the database. The heading row, or a row outside the grid, leaves the boxes
// alone.
void frmReturnToSupplier::LoadToText()
{
    const int row = grdDetails->Row();
    if (row < 1 || row >= grdDetails->Rows())
        return;
    const auto cell = [&](int c) { return grdDetails->TextMatrix(row, c); };
    txtProdCode->setText(cell(0));
    txtProdName->setText(cell(1));
    txtProdName->setCursorPosition(0);
    txtWithdraw->setText(cell(3));
    txtUnitCost->setText(cell(2));
    BoxValue::setNumber(txtTotalCost, CellValue::number(*grdDetails, row, 4), cell(4));
    const QDate expiry = CellValue::date(*grdDetails, row, kExpiryCol, Regional::dateFormat());
    // A date edit cannot be empty, so a line without a readable expiry date shows today's date
    // instead.
    txtExpiration->setDate(expiry.isValid() ? expiry : QDate::currentDate());
    txtLotNumber->setText(cell(6));
    // The line keeps its own discounts and VAT.
    txtDiscount->setText(cell(11));
    txtFixedDiscount->setText(cell(12));
    chkVatInclusive->setChecked(cell(9).trimmed().compare(s("Y"), Qt::CaseInsensitive) == 0);
    txtVAT->setText(cell(10));
    // The lookup puts the item master's list cost in its box, so the cost kept with the line is
    // put back straight after it. If the item is not found, the lookup empties the code, unit cost
    // and lot boxes as well, although they were filled just above.
    LoadProductInfo();
    keepLineListCost();
}

// Puts the line's own list cost back over the one a lookup has just shown: a line saved at 10
// still shows 10 when the item master now says 12. The code test matters, because after another
// item's code is typed over the line the new item's cost has to stand. A blank row has no list
// cost and changes nothing.
void frmReturnToSupplier::keepLineListCost()
{
    const int row = grdDetails->Row();
    if (row < 1 || row >= grdDetails->Rows())
        return;
    const QString listCost = grdDetails->TextMatrix(row, kListCostCol);
    if (!listCost.isEmpty() &&
        grdDetails->TextMatrix(row, 0).trimmed() == txtProdCode->text().trimmed())
        BoxValue::setNumber(txtListCost, figure(*grdDetails, row, kListCostCol), listCost);
}

// The label is more than display: txtWithdraw_Validate and cmdOK_Click read the figure back from
// it as the limit. It depends on the document number, invoice, supplier, item and location in the
// boxes, so those must be set before the call.
void frmReturnToSupplier::showReturnedQty()
{
    // A correction takes back at most what its credit memo returned. A return sends back what
    // the invoice brought in less what every credit memo of the invoice took back already: the
    // box shows that, so that it and Received give the limit.
    lblStockQty->setText(
        plain(blnCorrection ? returnquantities::returnedUnderCreditMemo(
                                  conn(), txtDocNum->text(), txtSupplierCode->text(),
                                  txtProdCode->text(), cboLocation->Tag)
                            : returnquantities::returnedOnOtherReturns(
                                  conn(), txtInvNum->text(), txtSupplierCode->text(),
                                  txtProdCode->text(), cboLocation->Tag, qint64(m_recordNumber))));
}

void frmReturnToSupplier::showItem(clsItem &item)
{
    clsItemMaster &master = item.ItemMaster();
    // The code goes into its box first because showReturnedQty and getReceivedQty, called at the
    // end, read the item from there. It also replaces what the user typed with the code of the
    // item found.
    txtProdCode->setText(item.ItemID);
    txtProdName->setText(master.ItemName.trimmed() + QLatin1Char(' ') + master.ItemDesc);
    txtProdName->setCursorPosition(0);
    // The line keeps its item's list cost.
    BoxValue::setNumber(txtListCost, master.ListCost, Format(master.ListCost, kCostFormat));
    txtPacking->setText(QString::number(master.Packing));
    txtOnhand->setText(plain(item.OnHand));
    // Shown in the workstation's number format; the line takes the figure itself.
    BoxValue::setNumber(txtAverageCost, master.AverageCost,
                        Format(master.AverageCost, kCostFormat));
    showReturnedQty();
    lblReceived->setText(plain(getReceivedQty()));
}

// Loads the item by the exact code in the box, whereas txtProdCode_Validate goes through the
// barcode and the item search. When nothing is found the code itself is cleared too, so that OK
// refuses the line instead of storing a code without its details.
void frmReturnToSupplier::LoadProductInfo()
{
    Hourglass busy;
    clsItem item;
    item.ActiveConnection = &conn();
    if (item.loadItem(txtProdCode->text(), cboLocation->Tag)) {
        showItem(item);
    } else {
        for (QLineEdit *e : {txtProdCode, txtProdName, txtListCost, txtPacking, txtOnhand,
                             txtAverageCost, txtUnitCost, txtLotNumber})
            e->clear();
    }
}

double frmReturnToSupplier::getReceivedQty()
{
    return returnquantities::received(conn(), txtInvNum->text(), txtSupplierCode->text(),
                                      txtProdCode->text(), cboLocation->Tag);
}

void frmReturnToSupplier::ComputeNetAmount()
{
    // A line keeps its VAT only while switch 114 or 115 is on; a total that took it otherwise
    // would count what is not stored with it, and change once the line is reopened.
    const bool vat = vatSwitches();
    // Boxes that are empty or half typed count as 0, which lets this run on each keystroke before
    // the line is complete.
    const double total = returnLineTotal(
        number(txtUnitCost->text()), number(txtWithdraw->text()), number(txtDiscount->text()),
        vat ? number(txtVAT->text()) : 0, vat && chkVatInclusive->isChecked());
    BoxValue::setNumber(txtTotalCost, total, totalText(total));
}

// The heading is not counted but the blank bottom row is: on the second row of a grid with four
// rows the box reads " 2/ 3". A number that is not negative gets a leading space in place of a
// sign.
void frmReturnToSupplier::DisplayLineNumber()
{
    const auto signed_ = [](int n) { return (n >= 0 ? s(" ") : QString()) + QString::number(n); };
    txtLineCounter->setText(signed_(grdDetails->Row()) + s("/") + signed_(grdDetails->Rows() - 1));
}

void frmReturnToSupplier::DisplayTotal()
{
    double sum = 0;
    // Each line is rounded to four decimals before it is added, so the sum agrees with lines taken
    // at four decimals. Two lines of 1.00004 count as 1.0000 each and give 2.0000, where the raw
    // sum of 2.00008 would show as 2.0001.
    for (int r = 1; r < grdDetails->Rows(); ++r)
        sum += Round(CellValue::number(*grdDetails, r, 4), 4);
    txtTotalCounter->setText(Format(sum, s("###,###,##0.0000")));
}

// The name speaks of the last credit memo, but the call asks for the next number.
QString frmReturnToSupplier::GetLastCreditMemo()
{
    return nextCreditMemoNumber(conn());
}

bool frmReturnToSupplier::cboLocation_Validate()
{
    return ValidateLocationCombo(conn(), *cboLocation);
}

// Serves both leaving the box and the search button. With SearchClicked set, the search starts
// from an empty code whatever the box holds; otherwise the typed code is looked up. An empty box
// is accepted and clears the name, and cmdSave_Click is what insists on a supplier.
bool frmReturnToSupplier::txtSupplierCode_Validate()
{
    const QString code = txtSupplierCode->text().trimmed();
    bool ok = true;
    if (!code.isEmpty() || SearchClicked) {
        clsSupplier supplier;
        supplier.ActiveConnection = &conn();
        if (supplier.SearchSupplier(SearchClicked ? QString() : code)) {
            txtSupplierCode->setText(supplier.SupplierID);
            txtSupplierName->setText(supplier.SupplierName);
        } else {
            ok = false;
        }
    } else {
        txtSupplierName->clear();
    }
    // The flag is good for one lookup. Left set, it would make the next ordinary check of the
    // supplier or the item ignore the typed code, since both share it.
    SearchClicked = false;
    return ok;
}

// An empty number passes, so the user can move on and fill it in later; cmdSave_Click refuses it
// at the end.
bool frmReturnToSupplier::txtDocNum_Validate()
{
    // A correction entry carries the credit memo number of the return it corrects.
    if (blnCorrection || txtDocNum->text().trimmed().isEmpty())
        return true;
    if (creditMemoTaken(conn(), txtDocNum->text(), qint64(m_recordNumber))) {
        Msg::information(s("CM Number is already taken. Please change CM Number."));
        return false;
    }
    return true;
}

bool frmReturnToSupplier::txtProdCode_Validate()
{
    QString code = txtProdCode->text().trimmed();
    bool ok = true;
    if (!code.isEmpty() || SearchClicked) {
        // A scanned barcode is turned into the item code before the search, so scanning and typing
        // take the same path from here on.
        txtProdCode->setText(GetItemIDByBarcode(conn(), code));
        clsItem item;
        item.ActiveConnection = &conn();
        if (item.SearchItem(SearchClicked ? QString() : txtProdCode->text(),
                            cboLocation->currentText(), cboLocation->Tag)) {
            showItem(item);
            // Leaving the code box of a line taken back in does not change its list cost.
            keepLineListCost();
        } else {
            ok = false;
        }
    } else {
        txtProdName->clear();
    }
    SearchClicked = false;
    return ok;
}

bool frmReturnToSupplier::txtUnitCost_Validate()
{
    const QString text = txtUnitCost->text().trimmed();
    if (text.isEmpty())
        return true;
    const auto v = numeric(text);
    if (!v) {
        ShowMessage(s("Invalid Unit Cost."));
        return false;
    }
    // A cost of zero or less is not refused but set to zero in the four-decimal form, and the
    // total is then computed from that.
    if (*v <= 0)
        txtUnitCost->setText(Format(0.0, kCostFormat));
    ComputeNetAmount();
    return true;
}

// Checks the quantity against what may still go back, and writes it back in plain whole form. An
// empty box passes here and is refused by cmdOK_Click, as is a zero.
bool frmReturnToSupplier::txtWithdraw_Validate()
{
    const QString text = txtWithdraw->text().trimmed();
    if (text.isEmpty())
        return true;
    const auto q = numeric(text);
    if (!q) {
        Msg::plain(s("Invalid entry..."));
        return false;
    }
    // Rounding a fraction away would return another quantity than the one typed.
    if (std::floor(*q) != *q) {
        Msg::information(s("Please enter a whole number."));
        return false;
    }
    // Before its line is picked there is nothing to hold the quantity against: refused here, it
    // would be refused again on the way to the line's "...". It is checked once the line is in.
    if (!txtProdCode->text().trimmed().isEmpty()) {
        // Returns saved meanwhile, here or at another workstation, count.
        showReturnedQty();
        // With 10 received and 4 already returned, a return of 6 passes and one of 7 is refused.
        // In a correction the label holds what the credit memo returned, so with 4 there the limit
        // is 4 and the received figure plays no part.
        if (blnCorrection) {
            if (*q > number(lblStockQty->text())) {
                Msg::information(s("Quantity corrected should not be greater than the quantity "
                                   "returned"));
                return false;
            }
        } else if (*q > number(lblReceived->text()) - number(lblStockQty->text())) {
            Msg::information(
                s("Quantity returned should not be greater than the quantity purchased."),
                kMessage);
            return false;
        }
    }
    txtWithdraw->setText(Format(*q, s("#########0")));
    ComputeNetAmount();
    return true;
}

void frmReturnToSupplier::cmdSearch_Click()
{
    run("cmdSearch_Click", [this] {
        SearchClicked = true;
        // The focus has to be on the code box before focusNextChild, which moves on from wherever
        // the focus is. By then the check has already cleared SearchClicked, so a leave check that
        // follows looks at the code found instead of starting a search again.
        focusIfUsable(txtSupplierCode);
        if (!txtSupplierCode_Validate())
            txtSupplierCode->setFocus();
        else
            focusNextChild();
    });
}

void frmReturnToSupplier::cmdInvoice_Click()
{
    run("cmdInvoice_Click", [this] {
        if (txtSupplierCode->text().isEmpty()) {
            Msg::information(s("Please select for a supplier."), kMessage);
            txtSupplierCode->setFocus();
            return;
        }
        // The picker is borrowed by reference and not created here, so its inputs are set before
        // each use. InvoiceNum is emptied first; if it is still empty afterwards, nothing was
        // picked.
        frmInvoiceList &picker = frmInvoiceList::startUse();
        picker.SupplierID = txtSupplierCode->text();
        picker.LocationID = cboLocation->Tag;
        picker.InvoiceNum.clear();
        picker.SummaryCode = s("PU");
        picker.isReturn = true;
        picker.EnableSearch = true;
        picker.RecordNumber = 0;
        if (!picker.ShowDialog() || picker.InvoiceNum.isEmpty()) {
            cmdInvoice->setEnabled(true);
            cmdCM->setEnabled(true);
            return;
        }
        // The document stores a single invoice number, so both pickers are locked once an invoice
        // is chosen. Form_Load unlocks them for the next new entry.
        cmdInvoice->setEnabled(false);
        cmdCM->setEnabled(false);
        m_poNumber = picker.PONumber;
        m_rivNumber = picker.RIVNumber;
        txtInvNum->setText(picker.InvoiceNum);
        m_receiptRecord = picker.RecordNumber;
        // Tells cmdItem_Click to offer the items of this invoice, by the number in txtInvNum and
        // the receipt record kept just above.
        strSummaryCode = s("PU");
        // An item taken before the invoice was chosen may not belong to it, so its code, cost and
        // lot are cleared and have to be picked again.
        txtProdCode->clear();
        txtUnitCost->clear();
        txtLotNumber->clear();
        txtExpiration->setDate(QDate::currentDate());
        lblStockQty->clear();
        focusIfUsable(txtProdCode);
    });
}

// Turns the entry into a correction of a return already made, chosen from the supplier's credit
// memos. The credit memo's number becomes this document's number, and its invoice goes with it.
void frmReturnToSupplier::cmdCM_Click()
{
    run("cmdCM_Click", [this] {
        if (txtSupplierCode->text().isEmpty()) {
            Msg::information(s("Please select supplier."), kMessage);
            txtSupplierCode->setFocus();
            return;
        }
        frmInvoiceList &picker = frmInvoiceList::startUse();
        picker.SupplierID = txtSupplierCode->text();
        picker.LocationID = cboLocation->Tag;
        picker.SummaryCode = s("RS");
        picker.EnableSearch = true;
        picker.isReturn = true;
        picker.InvoiceNum.clear();
        picker.RecordNumber = 0;
        if (!picker.ShowDialog() || picker.InvoiceNum.isEmpty()) {
            cmdCM->setEnabled(true);
            // Leaving the picker without a choice puts the window back to an ordinary return, in
            // its title as well as in the rules it applies.
            blnCorrection = false;
            setWindowTitle(s("Return to Supplier"));
            return;
        }
        m_poNumber = picker.PONumber;
        m_rivNumber = picker.RIVNumber;
        txtDocNum->setText(picker.InvoiceNum);
        // The picker's Docnum is the payables voucher, empty for a return it lets be picked;
        // the return itself names the invoice.
        txtInvNum->setText(!picker.Docnum.isEmpty()
                               ? picker.Docnum
                               : returnInvoiceNumber(conn(), qint64(picker.RecordNumber)));
        strSummaryCode = s("RS");
        setWindowTitle(s("Return to Supplier (Correction Entry)"));
        txtInvNum->setReadOnly(true);
        txtProdCode->setReadOnly(true);
        cmdInvoice->setEnabled(false);
        cmdCM->setEnabled(false);
        // From here on the quantity is limited by the credit memo instead of the invoice, and
        // txtDocNum_Validate no longer objects to a number that is already in use.
        blnCorrection = true;
        focusIfUsable(txtProdCode);
    });
}

void frmReturnToSupplier::cmdItem_Click()
{
    run("cmdItem_Click", [this] {
        frmInvoiceList &picker = frmInvoiceList::startUse();
        // After an invoice was picked the items come from that invoice. With any other summary
        // code, an empty one included, the picker is given the document number instead.
        picker.InvoiceNum = strSummaryCode != s("PU") ? txtDocNum->text() : txtInvNum->text();
        picker.SupplierID = txtSupplierCode->text();
        picker.LocationID = cboLocation->Tag;
        picker.SummaryCode = strSummaryCode;
        picker.RecordNumber = m_receiptRecord;
        if (!picker.ShowDialog() || picker.ItemID.isEmpty())
            return;
        // The picked code is the item's own: it is loaded without the lookup.
        txtProdCode->setText(picker.ItemID);
        // Has to come before the picked figures are put in: when the item is not found it clears
        // the unit cost and lot boxes, and run later it would wipe what the picker supplied.
        LoadProductInfo();
        txtUnitCost->setText(plain(picker.netCost));
        txtLotNumber->setText(picker.LotNumber);
        const QDate expiry = readDate(picker.ExpirationDate);
        if (!picker.ExpirationDate.trimmed().isEmpty()) {
            lblExpiration->setStyleSheet(QString());
            if (expiry.isValid())
                txtExpiration->setDate(expiry);
            txtExpiration->setEnabled(false);
        } else {
            Msg::information(s("No expiration date was recorded.  Please supply the correct "
                               "expiration date."),
                             kMessage);
            // With no recorded date the user has to supply one: the label turns red and the box is
            // opened. Today is only a starting value, as a date edit cannot be blank.
            lblExpiration->setStyleSheet(s("color: red"));
            txtExpiration->setEnabled(true);
            txtExpiration->setDate(QDate::currentDate());
        }
        showReturnedQty();
        // What the invoice brought in of the item, all its lines, as the returned quantity
        // beside it counts.
        lblReceived->setText(plain(blnCorrection ? picker.ReceivedQTY : getReceivedQty()));
        txtDiscount->setText(plain(picker.Discount));
        txtFixedDiscount->setText(plain(picker.FixedDiscount));
        // With both switches off the VAT boxes are disabled, and a rate filled in here could not
        // be corrected by the user.
        if (vatSwitches()) {
            txtVAT->setText(plain(picker.VAT));
            chkVatInclusive->setChecked(picker.VatInclusive == s("Y"));
        }
        // The quantity is left for the user, and typing it recomputes the total from the figures
        // just filled in.
        focusIfUsable(txtWithdraw);
    });
}

// Checks the line boxes and writes them to the current grid row, which is either the blank bottom
// row or a line taken back in for editing. The first test that fails shows its message, puts the
// focus on the box concerned and leaves the grid untouched.
void frmReturnToSupplier::cmdOK_Click()
{
    run("cmdOK_Click", [this] {
        const QString code = txtProdCode->text().trimmed();
        const QString lot = txtLotNumber->text().trimmed();
        const auto fail = [](const QString &text, const QString &title, QWidget *focus) {
            Msg::information(text, title);
            focus->setFocus();
        };
        // Only a new line is tested, since an edited one would find itself. The lot is part of the
        // comparison when one is given, so the same item may stand twice under two different lots.
        if (blnNewItem && IsDuplicateInGrid(*grdDetails, code, 1, 0,
                                            lot.isEmpty() ? QVariant() : QVariant(lot), 6, true)) {
            fail(lot.isEmpty() ? s("Item is already entered.  Please select another item!")
                               : s("Item with LOT # ") + lot +
                                     s(" is already entered.  Please select another item!"),
                 kMessage, txtProdCode);
            return;
        }
        const auto quantity = numeric(txtWithdraw->text());
        if (!quantity) {
            fail(s("Invalid quantity received..."), kMessage, txtWithdraw);
            return;
        }
        if (*quantity == 0) {
            fail(s("Please enter a value for Quantity."), kMessage, txtWithdraw);
            return;
        }
        if (code.isEmpty()) {
            fail(s("Invalid product code..."), kMessage, txtProdCode);
            return;
        }
        const auto cost = numeric(txtUnitCost->text());
        if (!cost) {
            fail(s("Invalid unit cost..."), kMessage, txtUnitCost);
            return;
        }
        if (*cost < 0) {
            fail(s("Invalid list cost..."), kMessage, txtUnitCost);
            return;
        }
        if (*quantity < 0) {
            fail(s("Quantity must not be lesser than zero."), kHey, txtWithdraw);
            return;
        }
        // The leave check tests the same limit, but only when the focus leaves the quantity box;
        // this test holds for the figures as they are when OK is pressed. With 4 returned, a
        // correction of 4 passes and 5 does not.
        if (blnCorrection && std::abs(*quantity) > number(lblStockQty->text())) {
            fail(s("Correction exceeds actual returned quantity!"), kHey, txtWithdraw);
            return;
        }
        // What the line stores is made of what its boxes hold now.
        ComputeNetAmount();
        const int row = grdDetails->Row();
        // With the switches off, columns 9 and 10 are written back with their own contents, so
        // editing a line of an older return does not wipe the VAT stored with it.
        const bool vat = vatSwitches();
        fillRow(row, {code, txtProdName->text(), txtUnitCost->text(), txtWithdraw->text(),
                      txtTotalCost->text(), Regional::dateText(txtExpiration->date()),
                      txtLotNumber->text(), txtAverageCost->text(), txtPacking->text(),
                      vat ? (chkVatInclusive->isChecked() ? s("Y") : s("N"))
                          : grdDetails->TextMatrix(row, 9),
                      vat ? txtVAT->text() : grdDetails->TextMatrix(row, 10), txtDiscount->text(),
                      txtFixedDiscount->text(), txtUnitCost->text(), txtListCost->text()});
        // fillRow has written the texts; the exact figures now go beside them. The order matters
        // most for average and list cost, whose boxes show four decimals but keep the full figure:
        // 3.333333 shows as 3.3333, and the line still gets 3.333333.
        CellValue::set(*grdDetails, row, 2, *cost, txtUnitCost->text());
        CellValue::set(*grdDetails, row, 3, *quantity, txtWithdraw->text());
        CellValue::set(*grdDetails, row, 7, BoxValue::number(txtAverageCost),
                       txtAverageCost->text());
        CellValue::set(*grdDetails, row, kListCostCol, BoxValue::number(txtListCost),
                       txtListCost->text());
        CellValue::set(*grdDetails, row, kExpiryCol, txtExpiration->date(),
                       Regional::dateText(txtExpiration->date()));
        setTotal(row, BoxValue::number(txtTotalCost));
        // Filling the blank bottom row adds another below it, which keeps one always free, and
        // loading that empty row readies the boxes for the next item. An edited line higher up
        // adds nothing, and the focus returns to the grid.
        if (row == grdDetails->Rows() - 1) {
            addBlankRow();
            grdDetails->setRow(grdDetails->Rows() - 1);
            LoadToText();
            focusIfUsable(txtProdCode);
            blnNewItem = true;
        } else {
            grdDetails->setFocus();
        }
        // Comes after LoadToText, because setting the expiry date or the VAT box there can fire
        // the signals that enable OK again. The button then stays off until the line changes, so
        // one line is not taken twice by a second press.
        cmdOK->setEnabled(false);
        DisplayTotal();
        DisplayLineNumber();
    });
}

// Decides whether OK treats the boxes as a new line or an edited one: a row without an item code
// is new and gets the duplicate test. It must run again after anything that changes the current
// row or its contents.
void frmReturnToSupplier::gridCellEntered()
{
    const int row = grdDetails->Row();
    blnNewItem =
        row < 1 || row >= grdDetails->Rows() || grdDetails->TextMatrix(row, 0).trimmed().isEmpty();
}

void frmReturnToSupplier::grdDetails_DblClick()
{
    run("grdDetails_DblClick", [this] {
        LoadToText();
        focusIfUsable(txtProdCode);
        DisplayLineNumber();
    });
}

// Adds no row, since the bottom row is already the blank one; it only moves there and loads it
// into the boxes. The new-line flag is worked out explicitly, so it does not depend on the grid
// signalling the move.
void frmReturnToSupplier::cmdAdd_Click()
{
    run("cmdAdd_Click", [this] {
        grdDetails->setRow(grdDetails->Rows() - 1);
        gridCellEntered();
        grdDetails_DblClick();
        focusIfUsable(txtProdCode);
    });
}

void frmReturnToSupplier::cmdDelete_Click()
{
    run("cmdDelete_Click", [this] {
        const int row = grdDetails->Row();
        // The heading and the blank bottom row cannot be removed: with five rows, only rows 1 to 3
        // can go.
        if (row >= 1 && row < grdDetails->Rows() - 1) {
            grdDetails->RemoveItem(row);
            grdDetails->setFocus();
        }
        // After a removal the current row may hold a different line, so the new-line flag, the
        // boxes, the total and the counter are all taken afresh.
        gridCellEntered();
        LoadToText();
        DisplayTotal();
        DisplayLineNumber();
    });
}

// Builds the document from the header boxes and the grid rows, hands it to saveReturn, and returns
// true only when it was saved. After a refusal the window keeps the entry as it was, so the user
// can change it and save again.
bool frmReturnToSupplier::SaveData()
{
    ReturnDocument d;
    d.RecordNumber = qint64(m_recordNumber);
    d.LoadedVersion = m_loadedVersion;
    d.LocationID = cboLocation->Tag;
    d.SupplierID = txtSupplierCode->text();
    d.TransDate = m_moment->chosen();
    d.TransNum = txtDocNum->text();
    d.PONumber = m_poNumber;
    d.RIVNumber = m_rivNumber;
    d.CorrectionEntry = blnCorrection;
    d.Remarks = txtRemarks->toPlainText();
    d.DocNum = txtInvNum->text();
    for (int r = 1; r < grdDetails->Rows(); ++r) {
        const auto cell = [&](int c) { return grdDetails->TextMatrix(r, c); };
        // The blank bottom row is in the grid like any other and must not become a line.
        if (cell(0).trimmed().isEmpty())
            continue;
        ReturnLine l;
        l.ItemID = cell(0).trimmed();
        // Prefers the number kept in the cell over its text, so costs shown with four decimals are
        // stored in full.
        const auto figureAt = [&](int c) { return figure(*grdDetails, r, c); };
        l.Quantity = figureAt(3);
        l.NetCost = figureAt(2);
        l.ExpirationDate = CellValue::date(*grdDetails, r, kExpiryCol, Regional::dateFormat());
        l.LotNumber = cell(6);
        l.TotalNetCost = CellValue::number(*grdDetails, r, 4);
        l.AverageCost = figureAt(7);
        l.Packing = int(number(cell(8)));
        l.VatInclusive = cell(9).trimmed();
        // The VAT shown in the workstation's form goes to the save in the C form.
        l.VAT = cell(10).trimmed().isEmpty() ? QString() : QString::number(figureAt(10), 'g', 15);
        l.Discount = figureAt(11);
        l.AddDiscount = figureAt(12);
        l.ListCost = figureAt(kListCostCol);
        d.lines << l;
    }
    // A number is drawn only for a first save with automatic numbering; a return that is already
    // stored keeps the number it has.
    const bool draw = m_recordNumber == 0 && hospital().IsRSAutomatic;
    QString refusal;
    switch (saveReturn(conn(), d, draw, &refusal)) {
    case ReturnSaveResult::QuantityRefused:
        Msg::information(refusal, kMessage);
        return false;
    case ReturnSaveResult::NumberTaken:
        Msg::information(s("Reference # is already selected. Please choose another #"));
        txtDocNum->setFocus();
        return false;
    case ReturnSaveResult::AlreadyPosted:
        Msg::information(s("The selected RR has already been posted."));
        return false;
    case ReturnSaveResult::Saved:
        break;
    }
    // saveReturn fills in the record and document numbers, and both are taken over here. With the
    // record number set, a further save would address this return instead of creating a second
    // one.
    m_recordNumber = double(d.RecordNumber);
    txtDocNum->setText(d.TransNum);
    return true;
}

void frmReturnToSupplier::cmdSave_Click()
{
    run("cmdSave_Click", [this] {
        if (txtDocNum->text().trimmed().isEmpty()) {
            Msg::plain(s("Invalid document number..."));
            txtDocNum->setFocus();
            return;
        }
        if (txtSupplierCode->text().trimmed().isEmpty()) {
            Msg::plain(s("Invalid supplier..."));
            txtSupplierCode->setFocus();
            return;
        }
        // Testing row 1 is enough: lines are filled from the top and deleting one moves the rest
        // up, so an empty first row means there are no lines at all.
        if (grdDetails->Rows() < 2 || grdDetails->TextMatrix(1, 0).isEmpty()) {
            Msg::information(s("No items in the list"));
            cmdAdd->setFocus();
            return;
        }
        // The save tests the credit memo number again inside its transaction.
        if (!SaveData())
            return;
        // Has to follow SaveData, since a new return gets its record number only there.
        SaveUserLog(s("Edited Return to Supplier.  Doc# : ") +
                    QString::number(qint64(m_recordNumber)));
        IsSaved = true;
        // Set before close(), so that the focus leaving a box as the window goes does not start
        // its leave check.
        m_closing = true;
        close();
    });
}

void frmReturnToSupplier::cmdExit_Click()
{
    run("cmdExit_Click", [this] {
        // Asked whether or not anything was changed. On a no, m_closing stays false and the boxes
        // go on being checked as before.
        if (!Msg::yesNo(s("Are you sure you want to exit without saving?")))
            return;
        m_closing = true;
        close();
    });
}
