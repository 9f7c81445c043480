/*
 * Runs the entry window for received stock: a header, a grid of item lines and a panel for the
 * line being edited. Lines come from one order, from several orders, from typing or from a saved
 * report, and the grid is the working copy that the save reads back into a ReceivingDocument.
 * mRecordNumber must be set before the window is shown, because Form_Load there chooses between a
 * new report (0) and a stored one. Header boxes are checked as the focus leaves them, and
 * blnCorrection, blnManualEntry and blnOutsideSupplier decide which paths are open.
 */
#include "receiving/frmpurchaserecording.h"

#include "core/clsemployee.h"
#include "core/clsinvswitches.h"
#include "core/dates.h"
#include "core/errorhandling.h"
#include "core/frmdeletepassword.h"
#include "core/frmdispenser.h"
#include "core/frmlocationselector.h"
#include "core/gridprocedures.h"
#include "core/hospital.h"
#include "core/listfillers.h"
#include "core/locationprocedures.h"
#include "core/numbers.h"
#include "core/recordversions.h"
#include "core/session.h"
#include "core/statuschecks.h"
#include "core/userlog.h"
#include "core/valuesettings.h"
#include "masterdata/locations/clssupplier.h"
#include "orderlines/frmlistriv.h"
#include "platform/base/clock.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/colornumbers.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/maskedbox.h"
#include "platform/controls/regional.h"
#include "platform/db/connection.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/leavecheck.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "poregister/clspurchaseorder.h"
#include "poregister/forpo.h"
#include "poregister/frmlistmultipo.h"
#include "poregister/frmlistpo.h"
#include "receiving/entryqueries.h"
#include "receiving/frminvoicelist.h"
#include "receiving/lines.h"
#include "receiving/receivingdocument.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using Receiving::DoubleDisplayFormat;

namespace
{

// The bytes are read as Latin-1, so a literal passed here has to stay within that character set;
// text saved as UTF-8 with accents would come out as two characters for one.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Prefix put before a handler's name wherever an error is reported, so the load shows up as
// prjStockroom.frmPurchaseRecording.Form_Load. Keep the part after it equal to the method's name,
// or a report points to the wrong place.
const QString kForm = s("prjStockroom.frmPurchaseRecording.");

// Compares the whole client name and ignores case: client("RZD") holds for "rzd" but not for
// "RZD2". The site-specific branches in this window go through this test.
bool client(const char *code)
{
    return hospital().ClientName.compare(QLatin1String(code), Qt::CaseInsensitive) == 0;
}

// A width of 0 leaves the size to the layout, while a positive one fixes it. The object name
// matters beyond looks: the constructor names boxes by the same text when it declares to EntryKeys
// what they hold.
QLineEdit *box(QWidget *parent, const char *name, int width = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

// A read-only box of the item's costs. They come in the amount format, with as many decimals
// as they have (a moving average has a dozen or more): the box asks for room to show such a
// figure whole, and keeps its old width where the window has no more room.
class FigureBox : public QLineEdit
{
public:
    FigureBox(QWidget *parent, const char *name) : QLineEdit(parent)
    {
        setObjectName(QLatin1String(name));
        setReadOnly(true);
        setAlignment(Qt::AlignRight);
        // The floor the box may shrink to. It lies below sizeHint, so the layout can squeeze the
        // box when the window is narrow instead of forcing the window wider.
        setMinimumWidth(100);
    }
    QSize sizeHint() const override
    {
        // The width is measured on a sample figure in the box's own font, plus 14 pixels for the
        // frame and margins, so it follows a change of font. The height stays that of an ordinary
        // line edit.
        return {fontMetrics().horizontalAdvance(QStringLiteral("99,999,999.9999999")) + 14,
                QLineEdit::sizeHint().height()};
    }
};

// Buttons in a QDialog are auto-default unless told otherwise, and Enter in a field would then
// press one of them. Enter moves between fields in this window, so that is turned off here for
// each button made.
QPushButton *button(QWidget *parent, const char *name, const char *caption, int width = 0)
{
    auto *b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    if (width > 0)
        b->setFixedWidth(width);
    return b;
}

QCheckBox *check(QWidget *parent, const char *name, const char *caption)
{
    auto *c = new QCheckBox(QLatin1String(caption), parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// The name is given only to labels the code refers to later; a plain caption passes none and keeps
// an empty object name.
QLabel *label(QWidget *parent, const char *caption, const char *name = nullptr)
{
    auto *l = new QLabel(QLatin1String(caption), parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}

DateBox *datePicker(QWidget *parent, const char *name)
{
    auto *d = new DateBox(parent);
    d->setObjectName(QLatin1String(name));
    return d;
}

DataCombo *list(QWidget *parent, const char *name)
{
    auto *c = new DataCombo(parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// The hospital settings the line costing reads.
LineCostingSettings costing()
{
    // The settings are gathered anew on each call, so a changed hospital setting counts from the
    // next costing on. The caller gets its own copy: cmdSearchPO_Click replaces IsCanConvert in it
    // without altering the hospital object.
    const Hospital &h = hospital();
    LineCostingSettings st;
    st.ClientName = h.ClientName;
    st.IsCanConvert = h.IsCanConvert;
    st.IsRRDecimal = h.IsRRDecimal;
    st.RRDecimalPoint = h.RRDecimalPoint;
    st.disableSubtractDiscountToNetCost = h.InvSwitches.disableSubtractDiscountToNetCost();
    return st;
}

// A number as plain decimal text: no grouping, no trailing zeros.
QString plain(double value)
{
    return FlexGrid::valueText(QVariant(value));
}

// A stored date as the pickers take it; a missing one becomes today.
QDate dateOr(const QVariant &value, const QDate &otherwise)
{
    // A null or unreadable value gives an invalid QDate, and that selects the fallback. The
    // fallback is the caller's choice: a reopened report passes today, while cmdPO_Click passes
    // the picker's present date and so leaves it unchanged.
    const QDate d = value.toDate();
    return d.isValid() ? d : otherwise;
}

// The line grid's headings and widths (twips).
const char *const kDetailsFormat =
    "Code |< Product Name & Description | List Cost | Packing | Qty Received| Total Cost | Net "
    "Cost| Qty Ordered| Back Order| Expiry | Lot No. | Discount | Deal1 | Deal2 | VAT | Markup "
    "In | Markup Out | Selling Price In | Selling Price Out | Old List Cost | With Lotnumber | "
    "Deleted | Free Goods | Donation |Regular | PORecordNum | ADS | Tran | Ave | TransCode | Vat "
    "Inclusive | SeqNum | Additional Discount | PO # | Convert Kit | Update AllLoc | TargLoc | "
    "Price Status | RivNum | Gross Amt | Tot Gross Amount | Vat User Validate";
// One width for each heading above, in the same order, so a column added or moved has to change in
// both tables and in the col constants. A width of 0 keeps a column out of sight while its cells
// still carry data: Qty Ordered is 0 wide, yet documentFromWindow reads it.
const int kDetailsWidths[DetailsColumnCount] = {
    800,  4000, 1400, 1400, 1400, 1400, 1400, 0, 1400, 1400, 1400, 1400, 0, 0,
    1400, 0,    0,    0,    0,    0,    0,    0, 0,    0,    0,    0,    0, 0,
    0,    0,    0,    0,    0,    0,    0,    0, 0,    0,    0,    0,    0, 1000};

} // namespace

// The controls are built first because the wiring and the leave checks take their pointers. No
// data is read here; that waits for the first showEvent, so a caller can still set mRecordNumber
// and the other inputs after construction.
frmPurchaseRecording::frmPurchaseRecording(QWidget *parent) : QDialog(parent)
{
    setObjectName(s("frmPurchaseRecording"));
    setWindowTitle(s("Receiving Stock Entry"));
    buildControls();
    EntryKeys::install(this);
    wireHeader();
    wireLineEntry();
    // EXIT never waits for a check.
    new LeaveCheck(this, {cmdExit},
                   [this](QWidget *old, QWidget *now) { return fieldLeft(old, now); });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Figure,
                            {"txtAverageCost", "txtOnhand", "txtPacking", "txtListCost"});
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text,
                            {"txtRRVat",        "txtMasterFileVat", "txtLineCounter",
                             "txtTotalCounter", "txtSupplierName",  "txtDocNum",
                             "txtPONumber",     "txtRIV",           "txtPurchaserName",
                             "txtDeliveryNum",  "txtRemarks",       "txtRRNumber",
                             "txtPermit",       "txtRemarks2",      "txtLotNumber",
                             "txtPO",           "txtPONumberMulti", "txtInvoiceRecNum",
                             "txtEmploID",      "txtProdName",      "txtUOM"});
}

frmPurchaseRecording::~frmPurchaseRecording() = default;

// Creates the controls and then lays them out, group by group. Each one has a Qt parent, so the
// window deletes them and no destructor code is needed. Parts that depend on a switch, a client or
// the purchase type are made hidden or disabled here and opened later, so the handlers can use
// their pointers without testing them.
void frmPurchaseRecording::buildControls()
{
    // ---- purchase type and its confirmation
    cboTransType = list(this, "cboTransType");
    cboTransType->setFixedWidth(300);
    fraCaption = new QGroupBox(this);
    fraCaption->setObjectName(s("fraCaption"));
    Label1 = label(fraCaption,
                   "Please click the button to confirm the type of transaction you want to make.",
                   "Label1");
    Label1->setWordWrap(true);
    cmdConfirm = button(fraCaption, "cmdConfirm", "&CONFIRM", 90);
    chkManual = check(fraCaption, "chkManual", "<&Manual Receiving>");
    {
        auto *l = new QHBoxLayout(fraCaption);
        l->addWidget(Label1, 1);
        l->addWidget(cmdConfirm);
        l->addWidget(chkManual);
    }

    // ---- transaction frame
    fraTrans = new QGroupBox(s("Transaction Information"), this);
    fraTrans->setObjectName(s("fraTrans"));
    cboLocation = list(fraTrans, "cboLocation");
    cboTerms = list(fraTrans, "cboTerms");
    // Terms can only be picked from the list. eventFilter completes this by swallowing printable
    // keys, which would otherwise jump to an entry by its first letter.
    cboTerms->setEditable(false);
    cboRounds = list(fraTrans, "cboRounds");
    lblRounds = label(fraTrans, "Round", "lblRounds");
    txtTransDate = new QDateTimeEdit(fraTrans);
    txtTransDate->setObjectName(s("txtTransDate"));
    txtTransDate->setDisplayFormat(Regional::dateTimeFormat());
    txtTransDate->setCalendarPopup(true);
    txtSupplierCode = box(fraTrans, "txtSupplierCode", 90);
    txtSupplierName = box(fraTrans, "txtSupplierName");
    txtSupplierName->setReadOnly(true);
    cmdSearch = button(fraTrans, "cmdSearch", "...", 28);
    txtDocNum = box(fraTrans, "txtDocNum");
    cmdInvoice = button(fraTrans, "cmdInvoice", "...", 28);
    dpInvoice = datePicker(fraTrans, "dpInvoice");
    txtPONumber = box(fraTrans, "txtPONumber");
    cmdPO = button(fraTrans, "cmdPO", "...", 28);
    dpPO = datePicker(fraTrans, "dpPO");
    txtRIV = box(fraTrans, "txtRIV");
    cmdRIV = button(fraTrans, "cmdRIV", "...", 28);
    cmdRIV->setVisible(false);
    dpRIV = datePicker(fraTrans, "dpRIV");
    txtReq = box(fraTrans, "txtReq", 90);
    lblReq = label(fraTrans, "", "lblReq");
    lblReq->setFrameShape(QFrame::StyledPanel);
    cmdReq = button(fraTrans, "cmdReq", "...", 28);
    lblPurchaser = label(fraTrans, "Purchaser", "lblPurchaser");
    txtPurchaserCode = box(fraTrans, "txtPurchaserCode", 90);
    txtPurchaserName = box(fraTrans, "txtPurchaserName");
    txtPurchaserName->setReadOnly(true);
    chkAll = check(fraTrans, "chkAll", "All");
    cmdPur = button(fraTrans, "cmdPur", "...", 28);
    // The purchaser fields start hidden. loadDetails shows them when mvarEP is set, which
    // cboTransType_Change takes from the purchase type. Their texts are loaded and saved whether
    // they show or not.
    for (QWidget *w : std::initializer_list<QWidget *>{lblPurchaser, txtPurchaserCode,
                                                       txtPurchaserName, chkAll, cmdPur})
        w->setVisible(false);
    txtDeliveryNum = box(fraTrans, "txtDeliveryNum");
    dtpDeliveryDate = datePicker(fraTrans, "dtpDeliveryDate");
    txtRemarks = box(fraTrans, "txtRemarks");
    lblRRNumber = label(fraTrans, "RR #", "lblRRNumber");
    txtRRNumber = box(fraTrans, "txtRRNumber", 110);
    txtRRNumber->setReadOnly(true);
    // The RR number belongs to corrections: it is shown by loadDetails for a stored correction and
    // by cmdInvoice_Click for a new one.
    lblRRNumber->setVisible(false);
    txtRRNumber->setVisible(false);
    Label3 = label(fraTrans, "Invoice Amount", "Label3");
    txtInvoiceAmount = box(fraTrans, "txtInvoiceAmount", 110);
    lblInvoiceDiscount = label(fraTrans, "Invoice Discount", "lblInvoiceDiscount");
    txtInvoiceDiscount = box(fraTrans, "txtInvoiceDiscount", 110);
    lblFreightCharge = label(fraTrans, "Freight Charge", "lblFreightCharge");
    txtFreightCharge = box(fraTrans, "txtFreightCharge", 110);
    // Form_Load shows the round fields with switch 241, and the invoice discount and freight
    // fields for the client "RZD".
    for (QWidget *w :
         std::initializer_list<QWidget *>{lblRounds, cboRounds, lblInvoiceDiscount,
                                          txtInvoiceDiscount, lblFreightCharge, txtFreightCharge})
        w->setVisible(false);
    EntryKeys::setNumeric(txtInvoiceAmount);
    EntryKeys::setNumeric(txtInvoiceDiscount);
    EntryKeys::setNumeric(txtFreightCharge);
    {
        auto *g = new QGridLayout(fraTrans);
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(3);
        // Puts a field and up to two small buttons into one grid cell. The field alone has a
        // stretch, so it takes the spare width while the buttons keep theirs; a null button is
        // left out.
        const auto pair = [](QWidget *a, QWidget *b, QWidget *c = nullptr) {
            auto *h = new QHBoxLayout;
            h->setSpacing(2);
            h->addWidget(a, 1);
            if (b)
                h->addWidget(b);
            if (c)
                h->addWidget(c);
            return h;
        };
        // r is the grid row being filled and is raised after each block. To insert a row, add a
        // block with its own ++r; the rows below move down by themselves.
        int r = 0;
        g->addWidget(label(fraTrans, "Location"), r, 0);
        g->addWidget(cboLocation, r, 1);
        g->addWidget(label(fraTrans, "Supplier"), r, 2);
        auto *sup = new QHBoxLayout;
        sup->setSpacing(2);
        sup->addWidget(txtSupplierCode);
        sup->addWidget(cmdSearch);
        sup->addWidget(txtSupplierName, 1);
        g->addLayout(sup, r, 3, 1, 3);
        ++r;
        g->addWidget(label(fraTrans, "Date Received"), r, 0);
        g->addWidget(txtTransDate, r, 1);
        g->addWidget(label(fraTrans, "Invoice #"), r, 2);
        g->addLayout(pair(txtDocNum, cmdInvoice), r, 3);
        g->addWidget(label(fraTrans, "Invoice Date"), r, 4);
        g->addWidget(dpInvoice, r, 5);
        ++r;
        g->addWidget(label(fraTrans, "Terms"), r, 0);
        g->addWidget(cboTerms, r, 1);
        g->addWidget(label(fraTrans, "P.O. # (F3)"), r, 2);
        g->addLayout(pair(txtPONumber, cmdPO), r, 3);
        g->addWidget(label(fraTrans, "P.O. Date"), r, 4);
        g->addWidget(dpPO, r, 5);
        ++r;
        g->addWidget(lblRounds, r, 0);
        g->addWidget(cboRounds, r, 1);
        g->addWidget(label(fraTrans, "R.I.V. #"), r, 2);
        g->addLayout(pair(txtRIV, cmdRIV), r, 3);
        g->addWidget(label(fraTrans, "R.I.V. Date"), r, 4);
        g->addWidget(dpRIV, r, 5);
        ++r;
        g->addWidget(label(fraTrans, "Requisitioner"), r, 0);
        auto *req = new QHBoxLayout;
        req->setSpacing(2);
        req->addWidget(txtReq);
        req->addWidget(cmdReq);
        req->addWidget(lblReq, 1);
        g->addLayout(req, r, 1, 1, 3);
        g->addWidget(label(fraTrans, "Delivery #"), r, 4);
        g->addWidget(txtDeliveryNum, r, 5);
        ++r;
        g->addWidget(lblPurchaser, r, 0);
        auto *pur = new QHBoxLayout;
        pur->setSpacing(2);
        pur->addWidget(txtPurchaserCode);
        pur->addWidget(cmdPur);
        pur->addWidget(txtPurchaserName, 1);
        pur->addWidget(chkAll);
        g->addLayout(pur, r, 1, 1, 3);
        g->addWidget(label(fraTrans, "Delivery Date"), r, 4);
        g->addWidget(dtpDeliveryDate, r, 5);
        ++r;
        g->addWidget(label(fraTrans, "Remarks"), r, 0);
        g->addWidget(txtRemarks, r, 1, 1, 3);
        g->addWidget(lblRRNumber, r, 4);
        g->addWidget(txtRRNumber, r, 5);
        ++r;
        auto *amounts = new QHBoxLayout;
        amounts->addWidget(Label3);
        amounts->addWidget(txtInvoiceAmount);
        amounts->addWidget(lblInvoiceDiscount);
        amounts->addWidget(txtInvoiceDiscount);
        amounts->addWidget(lblFreightCharge);
        amounts->addWidget(txtFreightCharge);
        amounts->addStretch();
        // The amounts share one row across all six columns, so showing or hiding the discount and
        // freight fields does not change the column widths of the fields above.
        g->addLayout(amounts, r, 0, 1, 6);
        g->setColumnStretch(1, 2);
        g->setColumnStretch(3, 2);
        g->setColumnStretch(5, 1);
    }

    // ---- multiple orders, permit, second remarks
    frameMulti = new QGroupBox(this);
    frameMulti->setObjectName(s("frameMulti"));
    chkMultiple = check(frameMulti, "chkMultiple", "Multiple PO");
    cmdSearchPO = button(frameMulti, "cmdSearchPO", "Add PO ");
    cmdDeletePO = button(frameMulti, "cmdDeletePO", "Remove PO");
    // Adding and removing orders is closed until several orders are wanted: chkMultiple_Click
    // opens both buttons, and Form_Load does so for an order number that begins with "MULTI".
    cmdSearchPO->setEnabled(false);
    cmdDeletePO->setEnabled(false);
    grdPO = new FlexGrid(frameMulti);
    grdPO->setObjectName(s("grdPO"));
    // Without fixed columns the first column, the order number, is an ordinary cell; it is the one
    // searched for duplicates and for a free row.
    grdPO->setFixedCols(0);
    grdPO->setMinimumHeight(70);
    {
        auto *l = new QVBoxLayout(frameMulti);
        auto *h = new QHBoxLayout;
        h->addWidget(chkMultiple);
        h->addWidget(cmdSearchPO);
        h->addWidget(cmdDeletePO);
        h->addStretch();
        l->addLayout(h);
        l->addWidget(grdPO, 1);
    }
    framePDEA = new QGroupBox(s("PDEA Tracking"), this);
    framePDEA->setObjectName(s("framePDEA"));
    txtPermit = box(framePDEA, "txtPermit");
    dpPermit = datePicker(framePDEA, "dpPermit");
    {
        auto *g = new QGridLayout(framePDEA);
        g->addWidget(label(framePDEA, "Permit #"), 0, 0);
        g->addWidget(txtPermit, 0, 1);
        g->addWidget(label(framePDEA, "Issued:"), 1, 0);
        g->addWidget(dpPermit, 1, 1);
    }
    framePDEA->setVisible(false);
    frmAddRemarks = new QGroupBox(s("Additional Remarks"), this);
    frmAddRemarks->setObjectName(s("frmAddRemarks"));
    txtRemarks2 = box(frmAddRemarks, "txtRemarks2");
    (new QVBoxLayout(frmAddRemarks))->addWidget(txtRemarks2);
    // Shown with switch 234. While hidden, the box still receives the stored text in loadDetails
    // and hands it back in documentFromWindow, so a save does not blank it.
    frmAddRemarks->setVisible(false);

    // ---- line grid, counters, legend, commands
    grdDetails = new FlexGrid(this);
    grdDetails->setObjectName(s("grdDetails"));
    grdDetails->setFixedCols(0);
    // Lines are handled as whole rows: the handlers take the current row from the grid and address
    // its cells by column number.
    grdDetails->setSelectionMode(FlexGrid::flexSelectionByRow);
    grdDetails->setMinimumHeight(2535 / FlexGrid::TwipsPerPixel);
    txtLineCounter = box(this, "txtLineCounter", 70);
    txtLineCounter->setReadOnly(true);
    txtTotalCounter = box(this, "txtTotalCounter", 130);
    txtTotalCounter->setReadOnly(true);
    txtTotalCounter->setAlignment(Qt::AlignRight);
    Shape5 = label(this, "", "Shape5");
    Shape5->setFixedSize(24, 14);
    // This green is the one colourRows gives to rows with price status "I", and the yellow of
    // Shape4 the one for "D". A change of colour has to be made in both places, or the legend no
    // longer explains the grid.
    Shape5->setStyleSheet(s("background-color: rgb(192,255,192); border: 1px solid gray"));
    lblPriceIncreased = label(this, "Price Increased", "lblPriceIncreased");
    Shape4 = label(this, "", "Shape4");
    Shape4->setFixedSize(24, 14);
    Shape4->setStyleSheet(s("background-color: rgb(255,255,192); border: 1px solid gray"));
    Label4 = label(this, "Price Decreased", "Label4");
    fraButton1 = new QGroupBox(this);
    fraButton1->setObjectName(s("fraButton1"));
    cmdReset = button(fraButton1, "cmdReset", "RESET ALL");
    cmdDelete = button(fraButton1, "cmdDelete", "&DELETE");
    cmdAdd = button(fraButton1, "cmdAdd", "&ADD");
    // Shown, with the code box unlocked, where lines are typed without an order.
    cmdAdd->setVisible(false);
    {
        auto *l = new QHBoxLayout(fraButton1);
        l->addWidget(cmdReset);
        l->addWidget(cmdDelete);
        l->addWidget(cmdAdd);
    }
    fraButton2 = new QGroupBox(this);
    fraButton2->setObjectName(s("fraButton2"));
    cmdSave = button(fraButton2, "cmdSave", "&SAVE");
    cmdExit = button(fraButton2, "cmdExit", "&EXIT");
    {
        auto *l = new QHBoxLayout(fraButton2);
        l->addWidget(cmdSave);
        l->addWidget(cmdExit);
    }

    // ---- entry panel
    frmDetails = new QGroupBox(s("Purchased Item Entry"), this);
    frmDetails->setObjectName(s("frmDetails"));
    QWidget *p = frmDetails;
    txtProdCode = box(p, "txtProdCode", 100);
    // Locked by default because lines normally come from an order. cboTransType_Change unlocks it
    // for a purchase type without an order, and loadDetails for a stored report whose NeedsPO flag
    // is off.
    txtProdCode->setReadOnly(true);
    cmdCode = button(p, "cmdCode", "...", 28);
    txtProdName = box(p, "txtProdName");
    txtProdName->setReadOnly(true);
    txtUOM = box(p, "txtUOM", 60);
    txtUOM->setReadOnly(true);
    txtWithdraw = box(p, "txtWithdraw", 80);
    txtNewPacking = box(p, "txtNewPacking", 60);
    txtUnitCost = box(p, "txtUnitCost", 90);
    txtDiscount = box(p, "txtDiscount", 60);
    txtDeal1 = box(p, "txtDeal1", 40);
    txtDeal2 = box(p, "txtDeal2", 40);
    txtAddDiscount = box(p, "txtAddDiscount", 80);
    lblFixedDiscount = label(p, "Fixed Discount", "lblFixedDiscount");
    txtVAT = box(p, "txtVAT", 50);
    chkVatInclusive = check(p, "chkVatInclusive", "VAT Inclusive(%)");
    txtLotNumber = box(p, "txtLotNumber", 100);
    txtExpiration = new MaskedBox(p);
    txtExpiration->setObjectName(s("txtExpiration"));
    txtExpiration->setPromptChar(QLatin1Char(' '));
    txtExpiration->setDateFormat(Regional::dateFormat());
    txtExpiration->setFixedWidth(90);
    txtBackOrder = box(p, "txtBackOrder", 60);
    txtTotalCost = box(p, "txtTotalCost", 110);
    txtNetCost = box(p, "txtNetCost", 110);
    // The net cost is a computed figure here. loadDetails opens the box to typing for the client
    // "TQZVW".
    txtNetCost->setEnabled(false);
    txtGross = box(p, "txtGross", 110);
    txtTotalGross = box(p, "txtTotalGross", 110);
    txtMWP = box(p, "txtMWP", 90);
    // These boxes share numeric entry and right alignment. A new amount or quantity box of the
    // panel belongs in this list; the rates are limited to 100 in a separate step just after it.
    for (QLineEdit *e :
         {txtWithdraw, txtNewPacking, txtUnitCost, txtDiscount, txtDeal1, txtDeal2, txtAddDiscount,
          txtVAT, txtBackOrder, txtTotalCost, txtNetCost, txtGross, txtTotalGross, txtMWP}) {
        EntryKeys::setNumeric(e);
        e->setAlignment(Qt::AlignRight);
    }
    // A rate takes no more than the whole.
    for (QLineEdit *e : {txtDiscount, txtVAT})
        EntryKeys::setFigure(e, EntryKeys::AnyPlaces, 100);
    lblQtyOrdered = label(p, "", "lblQtyOrdered");
    lblQtyPending = label(p, "", "lblQtyPending");
    lblStockQty = label(p, "", "lblStockQty");
    lblADSStock = label(p, "", "lblADSStock");
    for (QLabel *l : {lblQtyOrdered, lblQtyPending, lblStockQty, lblADSStock}) {
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(60);
    }
    chkFree = check(p, "chkFree", "Free Goods");
    chkDonation = check(p, "chkDonation", "Donation");
    chkRegular = check(p, "chkRegular", "Regular");
    chkTransfer = check(p, "chkTransfer", "TRANSFER INTO CODE");
    chkKit = check(p, "chkKit", "Breakdown Package into Items");
    chkAdS = check(p, "chkAdS", "ADS");
    // ADS with its stock label, the transfer and the package breakdown start hidden, as they do
    // not apply to an ordinary line.
    chkAdS->setVisible(false);
    lblADSStock->setVisible(false);
    chkTransfer->setVisible(false);
    chkKit->setVisible(false);
    cmdOK = button(p, "cmdOK", "&UPDATE LIST");
    txtPO = box(p, "txtPO");
    txtPONumberMulti = box(p, "txtPONumberMulti");
    txtInvoiceRecNum = box(p, "txtInvoiceRecNum");
    txtRRVat = box(p, "txtRRVat");
    txtMasterFileVat = box(p, "txtMasterFileVat");
    txtEmploID = box(p, "txtEmploID");
    lblEdit = label(p, "", "lblEdit");
    lblSequenceNumber = label(p, "", "lblSequenceNumber");
    lblUpdateAllLocations = label(p, "", "lblUpdateAllLocations");
    // These controls are not for the user; they carry values between handlers. txtPO holds the
    // record number of the order picked last and txtInvoiceRecNum that of the receipt being
    // corrected, so clearing one loses state, not just text.
    for (QWidget *w : std::initializer_list<QWidget *>{
             txtPO, txtPONumberMulti, txtInvoiceRecNum, txtRRVat, txtMasterFileVat, txtEmploID,
             lblEdit, lblSequenceNumber, lblUpdateAllLocations})
        w->setVisible(false);
    {
        auto *g = new QGridLayout(p);
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(3);
        int c = 0;
        // Places a caption in column c and its field in the next span columns, then moves c past
        // both. With c at 0 and a span of 1, "Qty Received" takes columns 0 and 1 and "Packing"
        // starts at 2. c has to be set back to 0 before each new row.
        const auto field = [&](int row, const char *caption, QWidget *w, int span = 1) {
            g->addWidget(label(p, caption), row, c);
            g->addWidget(w, row, c + 1, 1, span);
            c += 1 + span;
        };
        auto *code = new QWidget(p);
        auto *ch = new QHBoxLayout(code);
        ch->setContentsMargins(0, 0, 0, 0);
        ch->setSpacing(2);
        ch->addWidget(txtProdCode);
        ch->addWidget(cmdCode);
        ch->addWidget(txtProdName, 1);
        ch->addWidget(txtUOM);
        c = 0;
        field(0, "Product Code", code, 9);
        c = 0;
        field(1, "Qty Received", txtWithdraw);
        field(1, "Packing", txtNewPacking);
        field(1, "List Cost", txtUnitCost);
        field(1, "Discount %", txtDiscount);
        auto *deals = new QWidget(p);
        auto *dh = new QHBoxLayout(deals);
        dh->setContentsMargins(0, 0, 0, 0);
        dh->setSpacing(2);
        dh->addWidget(txtDeal1);
        dh->addWidget(label(p, "+"));
        dh->addWidget(txtDeal2);
        field(1, "Deal", deals);
        c = 0;
        // Placed by hand instead of through field, because the label must be a member: Form_Load
        // hides it together with its box for the client "GHWZ".
        g->addWidget(lblFixedDiscount, 2, c++);
        g->addWidget(txtAddDiscount, 2, c++);
        field(2, "VAT %", txtVAT);
        g->addWidget(chkVatInclusive, 2, c, 1, 2);
        c += 2;
        field(2, "Lot No.", txtLotNumber);
        field(2, "Expiry", txtExpiration);
        c = 0;
        field(3, "Back Order", txtBackOrder);
        field(3, "Total Cost", txtTotalCost);
        field(3, "Net Cost", txtNetCost);
        field(3, "Gross", txtGross);
        field(3, "Total Gross", txtTotalGross);
        c = 0;
        field(4, "MWP", txtMWP);
        field(4, "Qty Ordered", lblQtyOrdered);
        field(4, "Qty Pending", lblQtyPending);
        field(4, "Posted Qty", lblStockQty);
        g->addWidget(chkAdS, 4, c++);
        g->addWidget(lblADSStock, 4, c++);
        auto *opts = new QHBoxLayout;
        for (QWidget *w : std::initializer_list<QWidget *>{chkFree, chkDonation, chkRegular,
                                                           chkTransfer, chkKit})
            opts->addWidget(w);
        opts->addStretch();
        opts->addWidget(cmdOK);
        // The options row spans the ten columns that the rows above fill: five pairs of caption
        // and field in rows 1 and 3.
        g->addLayout(opts, 5, 0, 1, 10);
    }

    // ---- item information beside the panel
    Frame5 = new QGroupBox(this);
    Frame5->setObjectName(s("Frame5"));
    txtAverageCost = new FigureBox(Frame5, "txtAverageCost");
    txtOnhand = new FigureBox(Frame5, "txtOnhand");
    txtPacking = new FigureBox(Frame5, "txtPacking");
    txtListCost = new FigureBox(Frame5, "txtListCost");
    {
        auto *g = new QGridLayout(Frame5);
        g->addWidget(label(Frame5, "Average Cost"), 0, 0);
        g->addWidget(txtAverageCost, 0, 1);
        g->addWidget(label(Frame5, "Packing"), 1, 0);
        g->addWidget(txtPacking, 1, 1);
        g->addWidget(label(Frame5, "List Cost"), 2, 0);
        g->addWidget(txtListCost, 2, 1);
        g->addWidget(label(Frame5, "Current Stock"), 3, 0);
        g->addWidget(txtOnhand, 3, 1);
        // Row 4 holds nothing and takes the spare height, which keeps the four figures together at
        // the top of the frame.
        g->setRowStretch(4, 1);
    }

    // ---- the window: the header on top, the grid stretching, the panel at the bottom
    auto *top = new QHBoxLayout;
    top->addWidget(label(this, "Transaction Type"));
    top->addWidget(cboTransType);
    top->addWidget(fraCaption, 1);
    top->addStretch();
    auto *header = new QHBoxLayout;
    header->addWidget(fraTrans, 1);
    auto *side = new QVBoxLayout;
    side->addWidget(frameMulti, 1);
    side->addWidget(framePDEA);
    side->addWidget(frmAddRemarks);
    header->addLayout(side);
    auto *below = new QHBoxLayout;
    auto *counters = new QGridLayout;
    counters->addWidget(label(this, "LINE:"), 0, 0);
    counters->addWidget(txtLineCounter, 0, 1);
    counters->addWidget(label(this, "GRAND TOTAL:"), 1, 0);
    counters->addWidget(txtTotalCounter, 1, 1);
    below->addLayout(counters);
    auto *legend = new QGridLayout;
    legend->addWidget(Shape5, 0, 0);
    legend->addWidget(lblPriceIncreased, 0, 1);
    legend->addWidget(Shape4, 1, 0);
    legend->addWidget(Label4, 1, 1);
    below->addLayout(legend);
    below->addStretch();
    below->addWidget(fraButton1);
    below->addWidget(fraButton2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(frmDetails, 1);
    bottom->addWidget(Frame5);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(3);
    layout->addLayout(top);
    layout->addLayout(header);
    // Only the grid has a stretch in this column, so a taller window shows more lines while the
    // header and the panel keep their height.
    layout->addWidget(grdDetails, 1);
    layout->addLayout(below);
    layout->addLayout(bottom);
    // The design client area, 13752 x 11328 twips; the grid and the frames stretch with it.
    resize(13752 / FlexGrid::TwipsPerPixel + 160, 11328 / FlexGrid::TwipsPerPixel);
}

// Loads once per opening. A window can get further show events, for example when it is restored,
// and a second load would overwrite what the user has entered. m_loaded is raised before Form_Load
// runs, and closeEvent lowers it so that the next opening loads afresh. m_closing is lowered too,
// since the last close left it up and fieldLeft would otherwise skip the checks.
void frmPurchaseRecording::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    m_closing = false;
    runEvent(kForm + s("Form_Load"), [this](Proc &p) {
        p.line(100);
        Form_Load();
    });
}

// ActivationChange arrives both when the window gains and when it loses activation; isActiveWindow
// keeps the gain only. IsSaved therefore drops whenever the user comes back to the window, also
// after a message box, so it must be raised after the last message of a save.
void frmPurchaseRecording::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        IsSaved = false;
}

// The order counts. The lists are filled before loadDetails, which selects entries in them; the
// stored report is read before the settings that override its controls; and the rounds come last
// because their lookup needs the invoice number and location. blnFirstLoad is up in between, which
// keeps the employee lookups from opening a picker. A new report ends with its fields disabled
// until the purchase type is confirmed.
void frmPurchaseRecording::Form_Load()
{
    Connection &conn = session().connection();
    const Hospital &h = hospital();
    const clsInvSwitches &sw = h.InvSwitches;
    IsSaved = false;
    GetServerDate();
    // Keeps the title without any suffix, before loadDetails may add one. cmdInvoice_Click builds
    // the correction title on it, so that picking an invoice twice does not add the suffix twice.
    strFormCaption = windowTitle();
    if (IsSwitchOn(conn, s("80"))) {
        framePDEA->setVisible(true);
        dpPermit->setValue(session().LoginDate.date());
    }
    txtNewPacking->setEnabled(!client("QZKWJ"));
    frmAddRemarks->setVisible(sw.Switch234());
    const bool rounds = IsSwitchOn(conn, s("241"));
    if (rounds) {
        lblRounds->setVisible(true);
        cboRounds->setVisible(true);
    }
    blnWholeQtyOnly = IsSwitchOn(conn, s("65"));
    blnFirstLoad = true;
    blnCorrection = false;
    dblPORecordNumber = 0;
    blnAdd = false;
    LoadPaymentTerms(conn, *cboTerms);
    if (client("KRZWTF"))
        LoadUserLocations(conn, *cboLocation, false, false, false, false, false);
    else
        LoadUserLocations(conn, *cboLocation, false, true, false, false, true);
    // The last argument chooses between the normal list of types (true) and the manual one
    // (false), as in chkManual_Click. isAuto answers it from the stored report's order number.
    LoadTransType(conn, *cboTransType, isAuto());
    const QDateTime now = session().LoginDate;
    txtTransDate->setDateTime(now);
    dpInvoice->setValue(now.date());
    dpPO->setValue(now.date());
    dpRIV->setValue(now.date());
    dtpDeliveryDate->setValue(now.date());
    txtDeliveryNum->clear();
    // Hidden, yet still filled by loadDetails and read by documentFromWindow, so a stored invoice
    // amount survives an edit in this window.
    Label3->setVisible(false);
    txtInvoiceAmount->setVisible(false);
    if (mForPosting) {
        cboLocation->setEnabled(false);
        if (!client("TQZVW")) {
            txtSupplierCode->setEnabled(false);
            cmdSearch->setEnabled(false);
        }
    }
    blnOutsideSupplier = false;
    frameMulti->setVisible(h.IsAllowMultiPO);
    if (mRecordNumber > 0) {
        loadDetails();
        // There are three outcomes. Without a stored value the frame stays as IsAllowMultiPO set
        // it, a value above 0 lists the report's orders, and 0 or less hides the frame because the
        // report has a single order or none.
        if (const std::optional<double> multi = storedMultiPORecNum(conn, mRecordNumber)) {
            if (*multi > 0) {
                // setChecked on purpose, not setCheck: the handler would draw a new "MULTIPLE"
                // number and put it over the stored one. Since setChecked does not emit clicked,
                // the box is ticked and nothing else happens.
                chkMultiple->setChecked(true);
                frameMulti->setVisible(true);
                LoadHeaderMultiple(mRecordNumber);
            } else {
                frameMulti->setVisible(false);
            }
        }
        // The choice of orders is fixed once a report is stored, so the box and the list of orders
        // are for viewing.
        chkMultiple->setEnabled(false);
        grdPO->setEnabled(false);
        fraCaption->setVisible(false);
        cboTransType->setEnabled(false);
        cmdConfirm->setEnabled(false);
    } else {
        // Disabling the frames disables everything inside them, so a new report offers nothing but
        // the purchase type and its confirmation.
        for (QWidget *w : std::initializer_list<QWidget *>{fraTrans, frmDetails, fraButton1,
                                                           fraButton2, grdDetails})
            w->setEnabled(false);
    }
    blnPO = false;
    blnFirstLoad = false;
    // Sets headings and widths. Rows already filled by loadDetails stay, as LoadGrid empties the
    // grid only while blnClearGrid is up.
    LoadGrid();
    grdPO->setCols(6);
    grdPO->setFormatString(s("<P.O. # |<P.O. Date |>Total |<R.I.V # | <R.I.V Date"));
    for (int c = 0; c < 5; ++c)
        grdPO->setColWidth(c, 2000);
    txtTotalCost->setEnabled(false);
    txtSupplierCode->setEnabled(true);
    if (IsSwitchOn(conn, s("123")))
        txtMWP->setEnabled(false);
    // The fixed discount is hidden as a pair, caption and box, for this client; its grid column
    // has a width of 0 for everyone.
    txtAddDiscount->setVisible(!client("GHWZ"));
    lblFixedDiscount->setVisible(!client("GHWZ"));
    if (client("KRZWTF")) {
        chkManual->setText(s("<&Manual Updating>"));
        txtNewPacking->setEnabled(false);
    }
    if (client("RZD")) {
        for (QWidget *w : std::initializer_list<QWidget *>{lblInvoiceDiscount, txtInvoiceDiscount,
                                                           lblFreightCharge, txtFreightCharge})
            w->setVisible(true);
    }
    // Comes after loadDetails and overrides what that set from blnNeedsPO: with a stored report
    // the order button is off, whatever its purchase type.
    cmdPO->setEnabled(mRecordNumber == 0);
    // chkMultiple_Click writes numbers of the form "MULTIPLE 12", whose first five letters are
    // tested here. A change to that prefix has to be made in both places.
    if (txtPONumber->text().left(5) == s("MULTI")) {
        cmdSearchPO->setEnabled(true);
        cmdDeletePO->setEnabled(true);
    }
    // The received date can be edited only with switch 61 on. A second switch further down may
    // still lock it, so the order of the two lines matters.
    txtTransDate->setEnabled(IsSwitchOn(conn, s("61")));
    // Each of these two switches disables the other picker than its name says.
    if (sw.frmPurchaseRecordingInvoiceDateDisabled())
        dpPO->setEnabled(false);
    if (sw.frmPurchaseRecordingPODateDisabled())
        dpInvoice->setEnabled(false);
    if (sw.frmPurchaseRecordingTransDateDisabled())
        txtTransDate->setEnabled(false);
    // Keeps the caption as built. chkTransfer_Click adds the target location's name to it and
    // needs the original to put back when the box is unticked.
    strTranferCaption = chkTransfer->text();
    if (rounds) {
        LoadRounds(conn, *cboRounds);
        LoadRoundName();
    }
}

// Tells whether the report is tied to an order number. The answer picks the list of purchase
// types, so a stored report without an order number gets the manual list. An error is passed on to
// the caller under this method's name.
bool frmPurchaseRecording::isAuto()
{
    bool result = true;
    reraiseOnError(kForm + s("isAuto"), [&](Proc &p) {
        p.line(100);
        result = receivingHasPONumber(session().connection(), mRecordNumber);
    });
    return result;
}

QString frmPurchaseRecording::PDEASQL()
{
    QString result;
    reraiseOnError(kForm + s("PDEASQL"), [&](Proc &p) {
        p.line(100);
        // The regulated classifications, the program's own constant list.
        result = Fn_Inv_PDEASQL(s("('20','19')"));
    });
    return result;
}

// Looks up the round stored for this invoice, location and report, and leaves the box alone when
// there is none. A name that is no longer in the list is shown as text, so the user still sees
// what was recorded.
void frmPurchaseRecording::LoadRoundName()
{
    const std::optional<QString> name = receivingRoundName(
        session().connection(), txtDocNum->text().trimmed(), cboLocation->Tag, mRecordNumber);
    if (name) {
        const int i = cboRounds->findText(*name);
        if (i >= 0)
            cboRounds->setCurrentIndex(i);
        else
            cboRounds->setEditText(*name);
    }
}

// Does two jobs. The headings and widths are set on each call, but the rows are emptied only when
// blnClearGrid was raised before, and the flag is used up by it. After emptying, two rows remain:
// the headings and one blank line, which the intake of orders fills first. The columns are set
// before the heading text and the widths that refer to them.
void frmPurchaseRecording::LoadGrid()
{
    reraiseOnError(kForm + s("LoadGrid"), [&](Proc &p) {
        p.line(100);
        if (blnClearGrid) {
            grdDetails->Clear();
            grdDetails->setRows(2);
            grdDetails->setRow(1);
            blnClearGrid = false;
        }
        p.line(110);
        grdDetails->setCols(DetailsColumnCount);
        grdDetails->setFormatString(QLatin1String(kDetailsFormat));
        for (int c = 0; c < DetailsColumnCount; ++c)
            grdDetails->setColWidth(c, kDetailsWidths[c]);
    });
}

// ---- wiring

void frmPurchaseRecording::addValidate(QWidget *field, const QString &handler,
                                       std::function<void(bool &)> check)
{
    // Registers one check per field; a second one for the same field replaces the first. The
    // stored function keeps its own copies of the name and the check, runs them under the error
    // handling, and passes the answer out through Cancel, where true means the focus has to stay.
    m_validators.insert(field, [handler, check](bool &Cancel) {
        runEvent(kForm + handler, [&](Proc &p) {
            p.line(100);
            check(Cancel);
        });
    });
}

// Returns true when the field may be left. A field without a check, or one that is disabled,
// passes at once. m_validating is up while the check runs, so a message box, a picker or a
// setFocus inside it does not start another check through fieldLeft.
bool frmPurchaseRecording::runValidate(QWidget *field)
{
    const auto it = m_validators.constFind(field);
    if (it == m_validators.cend() || !field->isEnabled())
        return true;
    bool cancel = false;
    m_validating = true;
    it.value()(cancel);
    m_validating = false;
    return !cancel;
}

bool frmPurchaseRecording::fieldLeft(QWidget *old, QWidget *now)
{
    // A box checks itself when the focus moves on to another control of this window; the
    // window's closing never waits for a check, nor does a check that moves the focus itself.
    if (m_validating || m_closing)
        return true;
    QWidget *field = old;
    // The focus is often in an inner part of a control, such as the edit line of cboLocation,
    // while the check is registered for the control itself. The walk up the parents finds it and
    // stops at the window.
    while (field && field != this && !m_validators.contains(field))
        field = field->parentWidget();
    // Moving inside one control, from the edit line of a combo to its list for instance, does not
    // count as leaving it.
    if (!field || field == this || field->isAncestorOf(now))
        return true;
    // A refused check normally keeps the focus. If the check has disabled or hidden its own field,
    // the focus could not return there, so the move is allowed. The check has to run first,
    // because it may change both states.
    return runValidate(field) || !field->isEnabled() || !field->isVisible();
}

void frmPurchaseRecording::takeOrderInvoice(const QString &invoice)
{
    // The invoice number the user typed (and its check passed) is the one on the supplier's
    // paper; the order's fills only an empty box.
    if (txtDocNum->text().trimmed().isEmpty() && !invoice.trimmed().isEmpty())
        txtDocNum->setText(invoice);
}

// Sets a box from code and runs its handler, which setChecked alone would not do, since the
// handlers hang on clicked. Nothing runs when the state is already right, and that also ends the
// exchange between boxes that switch each other off. A box missing from this chain is only ticked,
// so a new option with a handler needs a branch here.
void frmPurchaseRecording::setCheck(QCheckBox *box, bool ticked)
{
    if (box->isChecked() == ticked)
        return;
    box->setChecked(ticked);
    if (box == chkManual)
        chkManual_Click();
    else if (box == chkMultiple)
        chkMultiple_Click();
    else if (box == chkDonation)
        chkDonation_Click();
    else if (box == chkFree)
        chkFree_Click();
    else if (box == chkRegular)
        chkRegular_Click();
    else if (box == chkTransfer)
        chkTransfer_Click();
    else if (box == chkVatInclusive)
        chkVatInclusive_Click();
}

// The change handler is connected to textEdited, which fires for typing but not for setText, so it
// is called by hand here. An unchanged text does nothing and leaves the supplier locked. Code that
// sets the order number goes through this method to get the same effect as typing.
void frmPurchaseRecording::setPONumberText(const QString &text)
{
    if (txtPONumber->text() == text)
        return;
    txtPONumber->setText(text);
    txtPONumber_Change();
}

// m_closing goes up first so that the focus changes of the closing window start no checks. The
// scratch lines are removed next, while the order number is still in its box, and m_loaded is
// lowered so that the next showing reads everything again.
void frmPurchaseRecording::closeEvent(QCloseEvent *event)
{
    m_closing = true;
    Form_Unload();
    m_loaded = false;
    QDialog::closeEvent(event);
}

// Escape is taken here and not passed on, because QDialog would answer it with reject, which hides
// the window without a closeEvent. The question about unsaved lines and the removal of the scratch
// lines would then both be skipped.
void frmPurchaseRecording::keyPressEvent(QKeyEvent *event)
{
    int code = event->key() == Qt::Key_Escape ? 27 : 0;
    if (code == 27) {
        Form_KeyDown(code);
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPurchaseRecording::wireHeader()
{
    // Every handler runs under the window's error box.
    const auto ev = [this](const char *name, std::function<void()> body) {
        // Returns a function ready for connect. The body is copied into it, but of the name only
        // the pointer is kept, so the name has to be a string literal or something that lives as
        // long as the window.
        return [name, body] {
            runEvent(kForm + QLatin1String(name), [&](Proc &p) {
                p.line(100);
                body();
            });
        };
    };
    // documentFromWindow takes the location, terms and round from the Tags kept here. With nothing
    // selected the terms fall back to "0", the others to an empty ID. Code that sets a Tag by hand
    // must do so after changing the index, or this handler overwrites it.
    for (DataCombo *c : {cboLocation, cboTerms, cboRounds}) {
        connect(c, &QComboBox::currentIndexChanged, this, [this, c](int index) {
            // The Tag, not the shown text, is the ID the window and the save use.
            if (index < 0 || c->BoundText().isEmpty())
                c->Tag = c == cboTerms ? s("0") : QString();
            else
                c->Tag = c->BoundText();
        });
    }
    addValidate(cboLocation, s("cboLocation_Validate"),
                [this](bool &Cancel) { cboLocation_Validate(Cancel); });
    // activated fires for the user's own pick only. Code that selects a type, as loadDetails and
    // chkManual_Click do, has to call cboTransType_Change itself.
    connect(cboTransType, &QComboBox::activated, this,
            ev("cboTransType_Change", [this] { cboTransType_Change(); }));
    addValidate(txtSupplierCode, s("txtSupplierCode_Validate"),
                [this](bool &Cancel) { txtSupplierCode_Validate(Cancel); });
    connect(cmdSearch, &QPushButton::clicked, this,
            ev("cmdSearch_Click", [this] { cmdSearch_Click(); }));
    connect(cmdReq, &QPushButton::clicked, this, ev("cmdReq_Click", [this] { cmdReq_Click(); }));
    // Enter in these boxes looks the employee up, then moves on as Enter does everywhere.
    EntryKeys::setEnterPassThrough(txtReq);
    EntryKeys::setEnterPassThrough(txtPurchaserCode);
    // Names typed here are looked up as written, O'BRIEN with its apostrophe.
    EntryKeys::setSearchText(txtSupplierCode);
    EntryKeys::setSearchText(txtReq);
    EntryKeys::setSearchText(txtPurchaserCode);
    EntryKeys::setSearchText(txtProdCode);
    connect(txtReq, &QLineEdit::returnPressed, this, ev("txtReq_KeyPress", [this] {
                if (!txtReq->text().isEmpty())
                    cmdReq_Click();
                // The lookup may already have moved the focus: a pick from the employee list sends
                // it to the remarks. Only when the box still has it does Enter move on, or a field
                // would be skipped.
                if (txtReq->hasFocus())
                    focusNextChild();
            }));
    connect(cmdPur, &QPushButton::clicked, this, ev("cmdPur_Click", [this] { cmdPur_Click(); }));
    connect(txtPurchaserCode, &QLineEdit::returnPressed, this,
            ev("txtPurchaserCode_KeyPress", [this] {
                if (!txtPurchaserCode->text().isEmpty())
                    cmdPur_Click();
                if (txtPurchaserCode->hasFocus())
                    focusNextChild();
            }));
    addValidate(txtDocNum, s("txtDocNum_Validate"),
                [this](bool &Cancel) { txtDocNum_Validate(Cancel); });
    addValidate(txtRRNumber, s("txtRRNumber_Validate"),
                [this](bool &Cancel) { txtRRNumber_Validate(Cancel); });
    // textEdited leaves out changes made by code; setPONumberText covers those.
    connect(txtPONumber, &QLineEdit::textEdited, this,
            ev("txtPONumber_Change", [this] { txtPONumber_Change(); }));
    addValidate(txtPONumber, s("txtPONumber_Validate"),
                [this](bool &Cancel) { txtPONumber_Validate(Cancel); });
    connect(chkManual, &QCheckBox::clicked, this,
            ev("chkManual_Click", [this] { chkManual_Click(); }));
    connect(chkMultiple, &QCheckBox::clicked, this,
            ev("chkMultiple_Click", [this] { chkMultiple_Click(); }));
    connect(cmdPO, &QPushButton::clicked, this, ev("cmdPO_Click", [this] { cmdPO_Click(); }));
    connect(cmdRIV, &QPushButton::clicked, this, ev("cmdRIV_Click", [this] { cmdRIV_Click(); }));
    connect(cmdSearchPO, &QPushButton::clicked, this,
            ev("cmdSearchPO_Click", [this] { cmdSearchPO_Click(); }));
    connect(grdPO, &FlexGrid::KeyPress, this, [this](int &KeyAscii) {
        runEvent(kForm + s("grdPO_KeyPress"), [&](Proc &p) {
            p.line(100);
            grdPO_KeyPress(KeyAscii);
        });
    });
    connect(cmdInvoice, &QPushButton::clicked, this,
            ev("cmdInvoice_Click", [this] { cmdInvoice_Click(); }));
    connect(cmdSave, &QPushButton::clicked, this, ev("cmdSave_Click", [this] { cmdSave_Click(); }));
    connect(cmdExit, &QPushButton::clicked, this, ev("cmdExit_Click", [this] { cmdExit_Click(); }));
    connect(cmdReset, &QPushButton::clicked, this,
            ev("cmdReset_Click", [this] { cmdReset_Click(); }));
    // The employee picker lists everyone while "All" is ticked.
    frmDispenser::ListEveryone = [w = QPointer<QCheckBox>(chkAll)] { return w && w->isChecked(); };
    // Whole texts are selected on entering these boxes, ready to be typed over.
    for (QLineEdit *e : {txtSupplierCode, txtReq, txtPurchaserCode, txtRIV, txtDocNum, txtPONumber})
        e->installEventFilter(this);
    txtRemarks->installEventFilter(this);
    cboTerms->installEventFilter(this);
}

// Handles key and focus events of the boxes registered at the end of wireHeader. For the terms
// list only printable characters are swallowed; arrow keys carry no text and Enter or Tab no
// printable one, so moving through the list and leaving it still work.
bool frmPurchaseRecording::eventFilter(QObject *watched, QEvent *event)
{
    // Terms are picked from the list, never typed (a letter would jump to a terms entry).
    if (watched == cboTerms && event->type() == QEvent::KeyPress &&
        !static_cast<QKeyEvent *>(event)->text().isEmpty() &&
        static_cast<QKeyEvent *>(event)->text().at(0).isPrint())
        return true;
    // Remarks are usually added to, so the cursor goes to the end with nothing selected and typing
    // does not replace the text. The call is queued to run after the focus change and the mouse
    // press behind it, which would move the cursor again.
    if (watched == txtRemarks && event->type() == QEvent::FocusIn) {
        QMetaObject::invokeMethod(
            txtRemarks, [e = txtRemarks] { e->end(false); }, Qt::QueuedConnection);
        return QDialog::eventFilter(watched, event);
    }
    // Selecting is queued for the same reason: a click gives the focus first and then places the
    // cursor, which would drop a selection made at once.
    if (event->type() == QEvent::FocusIn) {
        if (auto *e = qobject_cast<QLineEdit *>(watched))
            QMetaObject::invokeMethod(
                e, [e] { e->selectAll(); }, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

// ---- keys, reset, exit, unload

void frmPurchaseRecording::Form_KeyDown(int &KeyCode)
{
    if (KeyCode != 27)
        return;
    // A report holding lines is not dropped by a stray Escape: EXIT's question comes first.
    if (TheresEntry())
        cmdExit_Click();
    else
        close();
}

// The question comes before any closing step, so a "no" leaves the window as it was. A "yes" goes
// through close and so through closeEvent, which does the cleaning up.
void frmPurchaseRecording::cmdExit_Click()
{
    if (Msg::yesNo(s("Are you sure you want to exit without saving?")))
        close();
}

void frmPurchaseRecording::Form_Unload()
{
    // The scratch lines are found by the order number now in the box. Exit, Escape and a finished
    // save all end in close, so they come through here.
    deleteScratchLines(session().connection(), txtPONumber->text());
}

// Puts the window back to the state before the purchase type was confirmed: type, location and
// confirmation open, the rest closed and emptied. Nothing stored is touched; only controls and the
// grid change.
void frmPurchaseRecording::cmdReset_Click()
{
    cboTransType->setEnabled(true);
    cmdConfirm->setEnabled(true);
    cboLocation->setEnabled(true);
    fraCaption->setVisible(true);
    chkManual->setEnabled(true);
    chkManual->setVisible(true);
    fraTrans->setEnabled(false);
    frameMulti->setVisible(true);
    // The frame around these controls was just disabled, so they cannot be used yet. Clearing
    // their own disabled state now lets them open together with the frame; a supplier box locked
    // by an earlier lookup would otherwise stay shut.
    for (QWidget *w : std::initializer_list<QWidget *>{txtSupplierCode, cmdSearch, txtPONumber,
                                                       cmdPO, txtDocNum, cmdInvoice})
        w->setEnabled(true);
    txtSupplierCode->clear();
    txtSupplierName->clear();
    setPONumberText(QString());
    txtDocNum->clear();
    // The flag has to be up before the call, otherwise LoadGrid would renew the headings and keep
    // the old lines.
    blnClearGrid = true;
    LoadGrid();
    for (QWidget *w :
         std::initializer_list<QWidget *>{fraButton1, fraButton2, grdDetails, frmDetails})
        w->setEnabled(false);
    for (QLineEdit *e :
         {txtProdCode, txtProdName, txtUnitCost, txtLotNumber, txtNetCost, txtTotalCost, txtGross,
          txtTotalGross, txtMWP, txtEmploID, txtRRVat, txtMasterFileVat})
        e->clear();
    // Figures go back to "0" instead of empty, and the packing after them to "1", so the panel
    // starts with numbers in these boxes.
    for (QLineEdit *e :
         {txtWithdraw, txtBackOrder, txtDeal1, txtDeal2, txtDiscount, txtAddDiscount, txtVAT})
        e->setText(s("0"));
    txtNewPacking->setText(s("1"));
    // setChecked without the handler: chkVatInclusive_Click would write "N" into txtRRVat, which
    // was cleared a moment ago, and work out amounts for an empty panel.
    chkVatInclusive->setChecked(false);
    lblQtyOrdered->clear();
    lblStockQty->clear();
    lblQtyPending->clear();
}

// ---- header fields

void frmPurchaseRecording::cboLocation_Validate(bool &Cancel)
{
    // The Tag is replaced whether the check passes or not. With a refused location it takes
    // whatever is in code, which starts empty, so the ID of an earlier choice does not stay behind
    // a new text.
    QString code;
    bool stockHolding = false;
    if (!ValidateLocation(session().connection(), cboLocation->currentText(), code, stockHolding,
                          true, false))
        Cancel = true;
    cboLocation->Tag = code;
}

// Applies the rules of the chosen type. A type that is not found counts as one that needs no
// order, because blnNeedsPO is lowered before the lookup. A type with an order opens the order
// button and closes the order box and the code box; a type without one does the reverse and shows
// ADD. Going from the second kind to the first takes the opened parts back.
void frmPurchaseRecording::cboTransType_Change()
{
    const double typeId = NumVal(cboTransType->BoundText());
    blnPUType3 = typeId == 3;
    blnNeedsPO = false;
    const Recordset rs = sp_Inv_Get_PUType(session().connection(), qint64(typeId));
    if (!rs.isEOF()) {
        blnNeedsPO = rs.flag(s("NeedsPO"));
        mvarEP = rs.flag(s("isEP"));
    }
    if (!blnNeedsPO) {
        blnOutsideSupplier = true;
        txtProdCode->setReadOnly(false);
        cmdAdd->setVisible(true);
    } else if (blnOutsideSupplier) {
        // A type that needs an order takes back what a type without one opened.
        blnOutsideSupplier = false;
        txtProdCode->setReadOnly(true);
        cmdAdd->setVisible(false);
    }
    cmdPO->setEnabled(blnNeedsPO);
    txtPONumber->setEnabled(!blnNeedsPO);
}

// Serves both leaving the box and the search button, told apart by SearchClicked. An empty box may
// be left; it clears the name and closes the multiple-order frame. A found supplier is written
// back with its stored code and then locked, except for the client "TQZVW", until the order number
// changes. A lookup without result keeps the focus in the box.
void frmPurchaseRecording::txtSupplierCode_Validate(bool &Cancel)
{
    if (txtSupplierCode->text().trimmed().isEmpty() && !SearchClicked) {
        txtSupplierName->clear();
        frameMulti->setEnabled(false);
    } else {
        frameMulti->setEnabled(true);
        clsSupplier supplier;
        supplier.ActiveConnection = &session().connection();
        if (supplier.SearchSupplier(SearchClicked ? QString() : txtSupplierCode->text())) {
            txtSupplierCode->setText(supplier.SupplierID);
            txtSupplierName->setText(supplier.SupplierName);
            if (!client("TQZVW")) {
                txtSupplierCode->setEnabled(false);
                cmdSearch->setEnabled(false);
            }
        } else {
            Cancel = true;
        }
    }
    // The flag counts for one call. Left up, it would make the next plain leaving of the box
    // search with an empty text.
    SearchClicked = false;
}

// Goes through the same check as leaving the box. The cancel answer is dropped, since a button
// click has no focus move to hold back.
void frmPurchaseRecording::cmdSearch_Click()
{
    SearchClicked = true;
    bool cancel = false;
    txtSupplierCode_Validate(cancel);
}

// Tries the typed text as an employee first and opens the picker only when that fails. While the
// window is loading no picker may appear, so the text is cleared instead. After a pick the focus
// goes to the remarks, which the Enter handler of txtReq notices and then does not move on again.
void frmPurchaseRecording::cmdReq_Click()
{
    clsEmployee &employee = DefaultEmployee();
    if (employee.Search(txtReq->text().trimmed())) {
        txtReq->setText(employee.EmployeeID);
        lblReq->setText(employee.CompleteName);
        return;
    }
    if (blnFirstLoad) {
        txtReq->clear();
        return;
    }
    const auto show = [this](const QString &code, const QString &name) {
        txtReq->setText(code);
        lblReq->setText(name);
    };
    if (pickEmployee(employee, txtReq->text(), show))
        txtRemarks->setFocus();
}

void frmPurchaseRecording::showRequisitionerName()
{
    // The order's requisitioner may be a user the employee list does not know.
    QString name;
    if (findRequisitioner(txtReq->text(), name))
        lblReq->setText(name);
}

// Unlike the requisitioner, the picker opens here even when the typed text was found, starting
// from that text. The chosen code is then looked up again to fill both boxes, with Search2 while
// "All" is ticked and Search otherwise. Closing the picker without a code clears the purchaser.
void frmPurchaseRecording::cmdPur_Click()
{
    clsEmployee &employee = DefaultEmployee();
    const bool all = chkAll->isChecked();
    if (all)
        employee.Search2(txtPurchaserCode->text().trimmed());
    else
        employee.Search(txtPurchaserCode->text().trimmed());
    if (blnFirstLoad) {
        txtPurchaserCode->clear();
        return;
    }
    frmDispenser &picker = frmDispenser::instance();
    picker.SearchString = txtPurchaserCode->text();
    ModalRunner::exec(picker);
    const QString code = picker.Code;
    if (code.isEmpty()) {
        txtPurchaserCode->clear();
        txtPurchaserName->clear();
        return;
    }
    if (all)
        employee.Search2(code);
    else
        employee.Search(code);
    txtPurchaserCode->setText(employee.EmployeeID);
    txtPurchaserName->setText(employee.CompleteName);
}

// ---- invoice and order numbers

void frmPurchaseRecording::txtDocNum_Validate(bool &Cancel)
{
    // A stored report and a correction rightly carry an invoice number that is already on file, so
    // the test for used numbers would refuse them and is left out.
    if (blnCorrection || mRecordNumber != 0)
        return;
    Connection &conn = session().connection();
    const qint16 type = qint16(NumVal(cboTransType->BoundText()));
    // Switch 94 decides how far a number must be unique. With it on, the supplier's documents at
    // every location count and a used number can be confirmed; with it off, only the chosen
    // location counts and a used number is refused.
    const bool anyLocation = IsSwitchOn(conn, s("94"));
    const QString number = txtDocNum->text().trimmed();
    const QString supplier = txtSupplierCode->text().trimmed();
    const int status = anyLocation ? PurchaseRecordStatus(conn, number, supplier, type, QString())
                                   : PurchaseRecordStatusByLocation(conn, number, supplier, type,
                                                                    cboLocation->Tag);
    // 1 means the number is in a document still being processed. It is refused whatever the switch
    // says, and the text stays so that the user can correct it.
    if (status == 1) {
        Msg::information(s("Invoice number is currently being processed."));
        Cancel = true;
        return;
    }
    if (status == 2) {
        if (anyLocation) {
            if (!Msg::yesNo(s("Document number is already used. Proceed?"))) {
                Cancel = true;
                return;
            }
        } else {
            // Without the switch there is no choice, so the box is emptied as well as held.
            Msg::information(s("Document number is already used."));
            txtDocNum->clear();
            Cancel = true;
            return;
        }
    }
    // The rest opens the line controls for entry from an order; a manual entry leaves them as they
    // are.
    if (blnManualEntry)
        return;
    frmDetails->setEnabled(true);
    cmdSave->setEnabled(true);
    cmdAdd->setEnabled(true);
    cmdDelete->setEnabled(true);
    // A user who left the invoice box for a field of the line entry (one already open, as a
    // confirmed purchase type opens it) types there: ADD would take the keys.
    if (!frmDetails->isAncestorOf(QApplication::focusWidget()))
        cmdAdd->setFocus();
}

// A different order number may belong to another supplier, so the supplier box and its button,
// which txtSupplierCode_Validate locks after a hit, are opened again.
void frmPurchaseRecording::txtPONumber_Change()
{
    cmdSearch->setEnabled(true);
    cmdPO->setEnabled(true);
    txtSupplierCode->setEnabled(true);
}

void frmPurchaseRecording::txtPONumber_Validate(bool &Cancel)
{
    // Leaving the box acts like pressing the order button and does not hold the focus. It is left
    // out when the report is opened for posting and when the type needs no order, as the number is
    // then mere text.
    Q_UNUSED(Cancel);
    if (!mForPosting && !blnOutsideSupplier)
        cmdPO_Click();
}

// ---- options

void frmPurchaseRecording::chkManual_Click()
{
    Connection &conn = session().connection();
    // The type is remembered before the list is refilled, because the manual and the normal list
    // can hold different entries. At the end it is selected again, and only if the new list still
    // has it are its rules applied, by hand, since selecting from code does not fire the handler.
    const QString type = cboTransType->BoundText();
    if (chkManual->isChecked()) {
        LoadTransType(conn, *cboTransType, false);
        setWindowTitle(windowTitle() + s(" (Manual Entry)"));
        blnManualEntry = true;
        txtPONumber->setEnabled(true);
        txtRIV->setEnabled(true);
        chkMultiple->setEnabled(false);
    } else {
        LoadTransType(conn, *cboTransType, true);
        blnManualEntry = false;
        setWindowTitle(s("Receiving Stock Entry"));
        chkMultiple->setEnabled(true);
        cboTerms->setEnabled(false);
    }
    if (!type.isEmpty()) {
        cboTransType->setBoundText(type);
        if (!cboTransType->BoundText().isEmpty())
            cboTransType_Change();
    }
}

void frmPurchaseRecording::chkMultiple_Click()
{
    // Unticking has no effect here. Ticking needs a supplier first, because the picker lists that
    // supplier's orders; without one the tick is taken back with setChecked, which does not call
    // this handler again.
    if (!chkMultiple->isChecked())
        return;
    if (txtSupplierCode->text().isEmpty()) {
        Msg::information(s("Please enter the suppliercode."), s("MESSAGE"));
        chkMultiple->setChecked(false);
        txtSupplierCode->setFocus();
        return;
    }
    // A preview: the save draws the number again inside its transaction.
    const QString n = nextMultiPONumber(session().connection());
    cmdPO->setEnabled(false);
    cmdSearchPO->setEnabled(true);
    chkMultiple->setEnabled(false);
    cmdDeletePO->setEnabled(true);
    // The text "MULTIPLE " with the number stands in for a single order number. Form_Load
    // recognises it by its first letters, and as it names no real order, cmdSearchPO_Click goes on
    // to its picker.
    setPONumberText(s("MULTIPLE ") + n);
    // Each order brings its own requisition number and date, shown in grdPO, so the single fields
    // of the header are hidden.
    txtRIV->setVisible(false);
    dpRIV->setVisible(false);
    cmdCode->setEnabled(false);
}

// Free goods and donation exclude each other. Going through setCheck runs the other handler, which
// finds its box unticked and only enables the update button, so the two do not call each other
// without end.
void frmPurchaseRecording::chkDonation_Click()
{
    if (chkDonation->isChecked())
        setCheck(chkFree, false);
    cmdOK->setEnabled(true);
}

void frmPurchaseRecording::chkFree_Click()
{
    if (chkFree->isChecked())
        setCheck(chkDonation, false);
    cmdOK->setEnabled(true);
}

void frmPurchaseRecording::chkRegular_Click()
{
    // Regular excludes both other marks. They are unticked first and disabled after, so neither
    // can stay ticked where the user cannot reach it.
    if (chkRegular->isChecked()) {
        setCheck(chkFree, false);
        setCheck(chkDonation, false);
        chkFree->setEnabled(false);
        chkDonation->setEnabled(false);
    } else {
        chkFree->setEnabled(true);
        chkDonation->setEnabled(true);
    }
}

// Unticking forgets the target and restores the caption. Ticking looks at the current line:
// without a target the selector opens and the choice stays in the two members; with one, the user
// is asked whether to change it. On "no" the name joins the caption, as in "TRANSFER INTO CODE:
// (name)".
void frmPurchaseRecording::chkTransfer_Click()
{
    if (!chkTransfer->isChecked()) {
        strTargetLocationID.clear();
        strTargetLocationName.clear();
        chkTransfer->setText(strTranferCaption);
        return;
    }
    const int row = grdDetails->Row();
    // The row and column are tested before the cell is read, because the grid may stand on its
    // headings or not have its full set of columns yet.
    const bool onRow = row >= 1 && row < grdDetails->Rows() && grdDetails->Cols() > colTargLoc;
    const QString target = onRow ? grdDetails->TextMatrix(row, colTargLoc).trimmed() : QString();
    if (target.isEmpty()) {
        showLocation();
        return;
    }
    const QString name = targetLocationName(session().connection(), target);
    if (Msg::yesNo(s("Do you want to change the target location?"),
                   s("Target Location: ") + name)) {
        showLocation();
    } else {
        strTargetLocationID = grdDetails->TextMatrix(row, colTargLoc);
        strTargetLocationName = name;
        chkTransfer->setText(chkTransfer->text() + s(": (") + name + s(")"));
    }
    // Reached only when the line had a target, so the row is known to be a real one here.
    grdDetails->setTextMatrix(row, colTargLoc, strTargetLocationID);
}

void frmPurchaseRecording::showLocation()
{
    // Runs the shared selector modally. The transaction code goes in before and the two results
    // are copied out right after, so they stay with this window when the selector is used again.
    reraiseOnError(kForm + s("showLocation"), [&](Proc &p) {
        p.line(100);
        frmLocationSelector &selector = frmLocationSelector::instance();
        selector.Transcode = strTranscode;
        ModalRunner::exec(selector);
        strTargetLocationID = selector.TargetLocationID;
        strTargetLocationName = selector.TargetLocationName;
    });
}

// Turns the item's VAT flag into the mark of the hidden box: 0 gives "Y", 1 and 2 give "N".
// Without a flag, or with another value, the box keeps what it had.
void frmPurchaseRecording::LoadMasterFileVat()
{
    const std::optional<int> flag =
        masterFileVatFlag(session().connection(), txtProdCode->text().trimmed());
    if (!flag)
        return;
    if (*flag == 2 || *flag == 1)
        txtMasterFileVat->setText(s("N"));
    else if (*flag == 0)
        txtMasterFileVat->setText(s("Y"));
}

// Ticking sets a rate of 12 percent and unticking 0. The rate and the mark are in their boxes
// before the net and gross amounts are worked out. Two switches can each turn off one of those
// computations, for places where the user enters the amounts.
void frmPurchaseRecording::chkVatInclusive_Click()
{
    LoadMasterFileVat();
    if (chkVatInclusive->isChecked()) {
        txtRRVat->setText(s("Y"));
        txtVAT->setText(s("12"));
    } else {
        txtRRVat->setText(s("N"));
        txtVAT->setText(s("0"));
    }
    const clsInvSwitches &sw = hospital().InvSwitches;
    if (!sw.disablePurchaseRecordingAutoComputeNetAmount())
        ComputeNetAmount();
    if (!sw.disablePurchaseRecordingAutoComputeGrossAmount())
        computeGrossAmount();
}

// ---- intake of one order

void frmPurchaseRecording::fillGridRowFromOrderLine(int row, const Recordset &rs,
                                                    double poRecordNumber)
{
    // Copies one order line into a grid row. The received quantity opens at the line's quantity,
    // the same figure as the ordered one, so an order for 10 shows 10 received until the user
    // changes it. Cells the line has no value for are not touched, so the row must be blank
    // beforehand.
    const auto text = [&](const char *field) { return FlexGrid::valueText(rs.value(s(field))); };
    FlexGrid &g = *grdDetails;
    g.setTextMatrix(row, colCode, text("ItemID"));
    g.setTextMatrix(row, colProductName, text("Description"));
    g.setTextMatrix(row, colListCost, text("ListCost"));
    g.setTextMatrix(row, colPacking, text("Packing"));
    g.setTextMatrix(row, colQtyReceived, text("Quantity"));
    g.setTextMatrix(row, colTotalCost, text("Total"));
    // The cell keeps the full cost while showing a rounded text. The save reads the kept value, so
    // no decimals are lost through the display.
    const auto pieceCost = [&](int col, double cost) {
        CellValue::set(g, row, col, cost, Receiving::AverageCostDisplayFormat(cost, costing()));
    };
    // When the order data has no net cost column, the cost is total over quantity: a total of 250
    // for 10 gives 25. A quantity of 0 gives 0 instead of a division by zero. A column that is
    // there but null leaves the cell empty, so that "unknown" is not shown as 0.
    if (rs.hasField(s("NetCost"))) {
        if (rs.isNull(s("NetCost")))
            g.setTextMatrix(row, colNetCost, QString());
        else
            pieceCost(colNetCost, rs.number(s("NetCost")));
    } else {
        const double quantity = NumVal(rs.value(s("Quantity")));
        pieceCost(colNetCost, quantity == 0 ? 0 : NumVal(rs.value(s("Total"))) / quantity);
    }
    g.setTextMatrix(row, colQtyOrdered, text("Quantity"));
    g.setTextMatrix(row, colDiscount, text("Discount"));
    g.setTextMatrix(row, colDeal1, text("OrigQty"));
    g.setTextMatrix(row, colDeal2, text("Free"));
    g.setTextMatrix(row, colVAT, text("VAT"));
    g.setTextMatrix(row, colRegularMark, s("*"));
    // Ties the line to its order record. The save reads it per line, since lines of one report may
    // belong to different orders.
    g.setTextMatrix(row, colPORecordNum, plain(poRecordNumber));
    if (NumVal(rs.value(s("VAT"))) > 0)
        g.setTextMatrix(row, colVatInclusive, s("Y"));
    g.setTextMatrix(row, colSeqNum, text("SequenceNumber"));
    g.setTextMatrix(row, colPONumber, text("PONumber"));
    g.setTextMatrix(row, colRivNum, text("RIVNumber"));
    if (rs.isNull(s("GrossAmount")))
        g.setTextMatrix(row, colGrossAmt, QString());
    else
        pieceCost(colGrossAmt, rs.number(s("GrossAmount")));
    g.setTextMatrix(row, colTotGrossAmount, text("TotalGrossAmount"));
}

// Takes over one order. A typed number that names an order is used as it is; anything else, an
// empty box included, opens the picker. The header is then filled from the order, and its lines
// are copied only if the user asked for all items in the picker. A supplier is required first
// because the picker is narrowed to it.
void frmPurchaseRecording::cmdPO_Click()
{
    Connection &conn = session().connection();
    QString number = txtPONumber->text().trimmed();
    if (txtSupplierCode->text().trimmed().isEmpty()) {
        ShowMessage(s("Supplier Code is required."));
        txtSupplierCode->setFocus();
        return;
    }
    const QString location = cboLocation->Tag.trimmed();
    // Run on the ways out after the supplier check: several orders can be chosen only while no
    // single order is taken and the entry is not manual.
    const auto finish = [this] {
        chkMultiple->setEnabled(txtPONumber->text().trimmed().isEmpty() && !blnManualEntry);
    };
    if (blnManualEntry) {
        txtPONumber->setEnabled(true);
        finish();
        return;
    }
    clsPurchaseOrder order;
    order.setActiveConnection(&conn);
    bool pickerShown = false;
    bool allItems = false;
    if (!order.LoadPurchaseOrder(number, location)) {
        // The picker is one shared window, so its inputs are set or cleared each time; a leftover
        // order number or "all items" from an earlier use would otherwise count.
        auto *picker = qobject_cast<frmListPO *>(WindowRegistry::instance(s("frmListPO")));
        picker->RRRecordNumber = mRecordNumber;
        picker->EP = mvarEP;
        picker->AllItems = false;
        picker->PONumber.clear();
        picker->LocationID = cboLocation->Tag;
        picker->SupplierID = txtSupplierCode->text();
        ModalRunner::exec(*picker);
        txtPO->setText(plain(picker->RecordNumber));
        // The picker hands the order number back in InvoiceNumber; it is used as an order number
        // in the load that follows.
        number = picker->InvoiceNumber.trimmed();
        allItems = picker->AllItems;
        pickerShown = true;
    }
    if (number.isEmpty()) {
        finish();
        return;
    }
    // Needed for a number that came from the picker, as the first attempt loaded nothing for it. A
    // number that is still unknown clears the box, so no wrong order number stays in the header.
    if (!order.LoadPurchaseOrder(number, location)) {
        Msg::information(s("P.O. # is not in record."), s("MESSAGE"));
        setPONumberText(QString());
        blnPO = false;
        finish();
        return;
    }
    txtReq->setEnabled(false);
    cmdReq->setEnabled(false);
    txtRIV->setText(order.RIVNumber);
    dpRIV->setValue(dateOr(order.RIVDate, dpRIV->Value()));
    setPONumberText(order.PONumber);
    dpPO->setValue(dateOr(order.PODate, dpPO->Value()));
    dblPORecordNumber = order.RecordNumber;
    txtReq->setText(order.Requisitioner);
    showRequisitionerName();
    takeOrderInvoice(order.Invoice);
    if (client("KRZWTF")) {
        // A location missing from the list makes findText return -1, and the index handler then
        // empties the Tag. The order's own code is therefore written to the Tag after the index is
        // set.
        cboLocation->setCurrentIndex(cboLocation->findText(order.Location().Description));
        cboLocation->Tag = order.Location().Code;
        txtSupplierCode->setText(order.Supplier().SupplierID);
        txtSupplierName->setText(order.Supplier().SupplierName);
        auto *picker = qobject_cast<frmListPO *>(WindowRegistry::instance(s("frmListPO")));
        picker->EP = mvarEP;
        picker->AllItems = false;
        picker->PONumber = txtPONumber->text();
        picker->LocationID = cboLocation->Tag;
        picker->SupplierID = txtSupplierCode->text();
        ModalRunner::exec(*picker);
        txtPO->setText(plain(picker->RecordNumber));
    }
    listfillers::chooseStoredCode(conn, *cboTerms, listfillers::StoredCode::Terms,
                                  QString::number(order.Terms().Code));
    // A typed number that names an order takes no lines: "Include all items?" is asked only in
    // the picker, for the order picked there.
    if (pickerShown && allItems) {
        const Recordset rs = sp_Inv_ListPOItems(conn, qint64(order.RecordNumber), location);
        if (rs.RecordCount() > 0) {
            FlexGrid &g = *grdDetails;
            // Cutting the grid to two rows drops the old lines, but the cells of row 1 survive and
            // are emptied one by one. The new lines replace the grid's content; they are not added
            // to it.
            g.setRows(2);
            for (int c = 0; c < g.Cols(); ++c)
                g.setTextMatrix(1, c, QString());
            int row = 1;
            // A blank row is added after each line and the last one is dropped at the end. With
            // three lines the grid goes from 2 rows to 5 and back to 4, the headings and three
            // lines. The loop moves through its own copy of the record set.
            for (Recordset lines = rs; !lines.isEOF(); lines.MoveNext()) {
                fillGridRowFromOrderLine(row, lines, order.RecordNumber);
                g.setRows(g.Rows() + 1);
                ++row;
            }
            g.setRows(g.Rows() - 1);
            g.setRow(1);
            g.setCol(1);
            LoadToText();
            DisplayLineNumber();
            DisplayTotal();
        }
    }
    // Picking an invoice starts a correction, which does not go with lines received from an order.
    cmdInvoice->setEnabled(false);
    cmdCode->setEnabled(true);
    blnPO = true;
    finish();
}

void frmPurchaseRecording::cmdRIV_Click()
{
    GetServerDate();
    if (txtSupplierCode->text().isEmpty()) {
        Msg::information(s("Select supplier first!"));
        txtSupplierCode->setFocus();
        return;
    }
    // The pick is narrowed to the supplier, location and kind of purchase, and starts from the
    // number in the box. If the user enters nothing in the picker, the requisition number is
    // emptied, a typed one too.
    RIVPickRequest request;
    request.SupplierID = txtSupplierCode->text();
    request.Title = txtSupplierName->text();
    request.LocationID = cboLocation->Tag;
    request.EP = mvarEP;
    request.PRDate = session().LoginDate.date();
    request.RIVNumber = txtRIV->text().trimmed();
    const RIVPickResult result = pickRequisitionLines(request);
    txtRIV->setText(result.TheresEntry ? result.RIVNumber : QString());
}

// ---- intake of several orders

bool frmPurchaseRecording::LookForString2(const QString &text1, const QString &text2)
{
    // True only if both numbers agree apart from outer blanks and a row other than the current one
    // has the number in its first column. The current row is left out so that an order is not
    // taken for its own duplicate.
    bool found = false;
    reraiseOnError(kForm + s("LookForString2"), [&](Proc &p) {
        p.line(100);
        if (text1.trimmed() != text2.trimmed())
            return;
        // The order counts as listed when another row holds its number.
        for (int r = 1; r < grdPO->Rows() && !found; ++r)
            found = r != grdPO->Row() && grdPO->TextMatrix(r, 0).trimmed() == text1.trimmed();
    });
    return found;
}

// Adds one order to the list of several. The number in the box normally reads "MULTIPLE n" and
// loads nothing, so the picker opens; the chosen order gets a row in grdPO, and the lines handed
// over by the picker go to the end of the line grid. Unlike cmdPO_Click, this keeps the lines
// already there.
void frmPurchaseRecording::cmdSearchPO_Click()
{
    Connection &conn = session().connection();
    if (txtSupplierCode->text().isEmpty()) {
        Msg::information(s("Please enter the suppliercode."), s("MESSAGE"));
        txtSupplierCode->setFocus();
        return;
    }
    // A line still in the panel has to go to the list first, because the method ends by calling
    // LoadToText for the panel.
    if (!txtProdCode->text().isEmpty()) {
        Msg::information(s("You have a pending entry. Please click UPDATE LIST button first to "
                           "add the item in the list."),
                         s("MESSAGE"));
        cmdOK->setFocus();
        return;
    }
    QString number = txtPONumber->text().trimmed();
    if (blnManualEntry)
        return;
    const QString location = cboLocation->Tag.trimmed();
    clsPurchaseOrder order;
    order.setActiveConnection(&conn);
    bool handedOver = false;
    if (!order.LoadPurchaseOrder(number, location)) {
        auto *picker =
            qobject_cast<frmListMultiPO *>(WindowRegistry::instance(s("frmListMultiPO")));
        picker->EP = mvarEP;
        picker->AllItems = false;
        picker->PONumber.clear();
        picker->LocationID = cboLocation->Tag;
        picker->SupplierID = txtSupplierCode->text();
        ModalRunner::exec(*picker);
        txtPO->setText(plain(picker->RecordNumber));
        number = picker->InvoiceNumber.trimmed();
        handedOver = picker->TheresEntry;
        cmdCode->setEnabled(true);
        blnPO = true;
    }
    if (number.isEmpty()) {
        txtPONumber->setEnabled(true);
        return;
    }
    if (order.LoadPurchaseOrder(number, location)) {
        txtReq->setEnabled(false);
        cmdReq->setEnabled(false);
        txtRIV->setText(order.RIVNumber);
        dpRIV->setValue(dateOr(order.RIVDate, dpRIV->Value()));
        // Holds the order added last. The lines are not mixed up by this, because each one gets
        // its own order record number from txtPO further down.
        dblPORecordNumber = order.RecordNumber;
        txtReq->setText(order.Requisitioner);
        takeOrderInvoice(order.Invoice);
        // The duplicate test reads column 20. A refused duplicate adds no row.
        grdPO->setCols(39);
        if (IsDuplicateInGrid(*grdPO, number, 1, 0, QVariant(), 0, false) && blnNewItem &&
            LookForString2(number, order.PONumber)) {
            Msg::information(s("Item is already entered. "), s("MESSAGE"));
            return;
        }
        // An order number may stand in the list once. The test comes before the new row is made,
        // so a refused order leaves the list as it was.
        for (int r = 0; r < grdPO->Rows(); ++r) {
            if (grdPO->TextMatrix(r, 0) == number) {
                Msg::information(s("PO is already in the list"));
                return;
            }
        }
        // A row is added first, which makes sure a free one exists, and then the first row with an
        // empty order number is taken. A list with just its headings and one blank row thus fills
        // the blank row before it grows.
        grdPO->setRows(grdPO->Rows() + 1);
        int free = grdPO->Rows() - 1;
        for (int r = 0; r < grdPO->Rows(); ++r) {
            if (grdPO->TextMatrix(r, 0).isEmpty()) {
                free = r;
                break;
            }
        }
        grdPO->setTextMatrix(free, 0, number);
        grdPO->setTextMatrix(free, 1, Regional::dateText(order.PODate.date()));
        grdPO->setTextMatrix(free, 2, plain(order.TotalAmount));
        grdPO->setTextMatrix(free, 3, order.RIVNumber);
        grdPO->setTextMatrix(free, 4, Regional::dateText(order.RIVDate.date()));
        if (handedOver) {
            // The lines' costs are stored as they stand: "Can Convert" as the database holds it
            // now, read once for all of them.
            LineCostingSettings st = costing();
            st.IsCanConvert = valuesettings::canConvert(session().connection());
            FlexGrid &g = *grdDetails;
            for (const std::shared_ptr<forPO> &line : ForPOItems()) {
                // The first line goes into the last row if that is still blank, as in a fresh
                // grid; otherwise a row is added. The product name decides whether the row is in
                // use.
                if (!g.TextMatrix(g.Rows() - 1, colProductName).isEmpty()) {
                    g.setRows(g.Rows() + 1);
                    g.setRow(g.Rows() - 1);
                }
                const int r = g.Rows() - 1;
                // The line is costed as the panel costs it, so the grand total is right before
                // any line is touched; an order line with VAT takes the panel's rate.
                const double vat = line->VatInclusive > 0 ? 12 : 0;
                const AutoNetAmount net =
                    AutoComputeNetAmount(line->UnitCost, line->POQty, line->Packing, line->Discount,
                                         line->addDiscount, line->Deal1, line->Deal2, vat, st);
                g.setTextMatrix(r, colCode, line->ItemID);
                g.setTextMatrix(r, colProductName, line->ItemName);
                g.setTextMatrix(r, colQtyReceived, plain(line->Deal1));
                g.setTextMatrix(r, colQtyOrdered, plain(line->POQty));
                g.setTextMatrix(r, colPacking, plain(line->Packing));
                g.setTextMatrix(r, colListCost, DoubleDisplayFormat(line->UnitCost, st));
                g.setTextMatrix(r, colTotalCost, net.TotalNet);
                // The net cost is kept whole and shown rounded, like the costs of lines from a
                // single order.
                CellValue::set(g, r, colNetCost, net.NetAmount,
                               Receiving::AverageCostDisplayFormat(net.NetAmount, st));
                g.setTextMatrix(r, colDeal1, plain(line->Deal1));
                g.setTextMatrix(r, colDeal2, plain(line->Deal2));
                g.setTextMatrix(r, colRegularMark, s("*"));
                g.setTextMatrix(r, colSeqNum, plain(line->SequenceNumber));
                g.setTextMatrix(r, colPONumber, line->PONumber);
                g.setTextMatrix(r, colDiscount, plain(line->Discount));
                g.setTextMatrix(r, colAdditionalDiscount, plain(line->addDiscount));
                g.setTextMatrix(r, colVAT, plain(vat));
                // The record number the picker left in txtPO, which makes each line point to the
                // order it came from.
                g.setTextMatrix(r, colPORecordNum, txtPO->text());
                g.setTextMatrix(r, colRivNum, order.RIVNumber);
            }
            // Handed-over lines are taken once.
            ForPOItems().clear();
            cmdInvoice->setEnabled(false);
            cmdCode->setEnabled(true);
            blnPO = true;
            DisplayTotal();
            DisplayLineNumber();
        }
    }
    LoadToText();
}

// Shows the orders of a stored report with several of them. The location comes from the combo's
// Tag, so this has to run after the Tag is set. Without any orders the grid keeps its headings and
// one blank row, the shape that cmdSearchPO_Click can fill.
void frmPurchaseRecording::LoadHeaderMultiple(double recordNumber)
{
    reraiseOnError(kForm + s("LoadHeaderMultiple"), [&](Proc &p) {
        p.line(0);
        const Recordset rs =
            sp_Inv_MultiPOHeader(session().connection(), qint64(recordNumber), cboLocation->Tag);
        grdPO->Clear();
        if (rs.RecordCount() > 0) {
            grdPO->setRows(1);
            grdPO->setDataSource(rs);
        } else {
            grdPO->setRows(2);
            grdPO->setRow(1);
        }
        grdPO->setCols(5);
        grdPO->setFormatString(
            s("<P.O. #       |<P.O. Date     |>Total     |<R.I.V #     |<R.I.V Date   "));
        const int widths[] = {2000, 3000, 2000, 2000, 3000};
        for (int c = 0; c < 5; ++c)
            grdPO->setColWidth(c, widths[c]);
    });
}

void frmPurchaseRecording::grdPO_KeyPress(int &KeyAscii)
{
    // Enter on a row whose total is empty starts a new line; on a filled row it does what a double
    // click on the line grid does.
    if (KeyAscii == 13) {
        const int r = grdPO->Row();
        if (r < grdPO->Rows() && grdPO->TextMatrix(r, 2).isEmpty())
            cmdAdd_Click();
        else
            grdDetails_DblClick();
    } else if (KeyAscii == 46) {
        cmdDelete_Click();
    }
}

// ---- reopening a saved report

void frmPurchaseRecording::loadDetails()
{
    // Fills the window from a stored report: header, permit, then lines. The location's Tag is set
    // early because the order lookup and the line query use it, and the purchase type is applied
    // before the parts that read blnNeedsPO and mvarEP. A report without a header row skips to the
    // permit and the lines.
    reraiseOnError(kForm + s("loadDetails"), [&](Proc &p) {
        p.line(100);
        Connection &conn = session().connection();
        const QDate today = Clock::today();
        const qint64 record = qint64(mRecordNumber);
        double invoiceDiscount = 0;
        double freightCharge = 0;
        // Read before the report itself: a change landing in between refuses the save.
        m_loadedVersion = rowversion::read(conn, recordversions::receivingReport(record));
        const Recordset h = sp_Inv_GetRRHeader(conn, record);
        if (!h.isEOF()) {
            p.line(110);
            const QString location = h.text(s("LocationID"));
            cboLocation->setBoundText(location);
            if (cboLocation->currentIndex() < 0)
                cboLocation->setEditText(h.text(s("Location")));
            // Set by hand after the selection: a location missing from this user's list is shown
            // as plain text, and the index handler would leave its ID empty. The save needs the
            // stored ID either way.
            cboLocation->Tag = location;
            cboTransType->setBoundText(h.text(s("PU_ID")));
            // Called by hand, since selecting from code does not fire the handler. It sets
            // blnNeedsPO and mvarEP, which are read further down.
            cboTransType_Change();
            listfillers::chooseStoredCode(conn, *cboTerms, listfillers::StoredCode::Terms,
                                          FlexGrid::valueText(h.value(s("TermId"))));
            txtSupplierCode->setText(h.text(s("SupplierID")));
            txtSupplierName->setText(h.text(s("SupplierName")));
            txtDocNum->setText(h.text(s("transNum")));
            if (h.dateTime(s("transdate")).isValid())
                txtTransDate->setDateTime(h.dateTime(s("transdate")));
            dtpDeliveryDate->setValue(dateOr(h.value(s("DeliveryDate")), today));
            p.line(120);
            setPONumberText(h.text(s("POHeader")));
            // A report stored without an order number is treated as a manual entry from here on,
            // so the order button does not look for an order.
            blnManualEntry = txtPONumber->text().isEmpty();
            // What the window does not show in this set-up is kept all the same: the save
            // writes every column back.
            txtRemarks2->setText(h.text(s("Terms2")));
            txtDeliveryNum->setText(h.text(s("DeliveryNum")));
            BoxValue::setNumber(txtInvoiceAmount, h.number(s("InvoiceAmount")), {});
            txtPurchaserCode->setText(h.text(s("PurchaserCode")));
            txtPurchaserName->setText(h.text(s("PurchaserName")));
            clsPurchaseOrder order;
            order.setActiveConnection(&conn);
            // An order that can still be loaded gives its own record number. Otherwise, as with a
            // "MULTIPLE" number that names no single order, the number stored in the header is
            // kept so that a save does not lose the link.
            dblPORecordNumber =
                order.LoadPurchaseOrder(txtPONumber->text().trimmed(), cboLocation->Tag.trimmed())
                    ? double(order.RecordNumber)
                    : h.number(s("PORecordNumber"));
            p.line(130);
            dpInvoice->setValue(dateOr(h.value(s("InvoiceDate")), today));
            dpPO->setValue(dateOr(h.value(s("PODate")), today));
            dpRIV->setValue(dateOr(h.value(s("RIVDate")), today));
            txtRIV->setText(h.text(s("RIVNumber")));
            txtReq->setText(h.text(s("Requisitioner")));
            showRequisitionerName();
            // The two amounts are read here but put into their boxes only at the end, after the
            // grid is filled.
            if (client("RZD")) {
                invoiceDiscount = h.number(s("InvoiceDisount"));
                freightCharge = h.number(s("FreightCharge"));
            }
            txtRemarks->setText(h.text(s("Remarks")));
            cmdInvoice->setEnabled(false);
            cmdPO->setEnabled(blnNeedsPO);
            txtRRNumber->setText(h.text(s("RRNumber")));
            if (mvarEP) {
                for (QWidget *w : std::initializer_list<QWidget *>{
                         txtPurchaserCode, txtPurchaserName, chkAll, lblPurchaser, cmdPur})
                    w->setVisible(true);
            }
            p.line(140);
            // The flag stored with the report comes on top of the type's rule. A null flag leaves
            // things as cboTransType_Change set them.
            if (!h.isNull(s("NeedsPO")) && !h.flag(s("NeedsPO"))) {
                blnOutsideSupplier = true;
                txtProdCode->setReadOnly(false);
                cmdInvoice->setEnabled(false);
                cmdAdd->setVisible(true);
                cmdCode->setEnabled(false);
                blnAdd = false;
            }
            // A correction keeps the references of the receipt it corrects, so those fields are
            // locked while lines can still be added. blnCorrection also makes the save ask for an
            // RR number and, where the hospital wants it, an approval.
            if (h.flag(s("CE"))) {
                if (!blnNeedsPO)
                    txtPONumber->setReadOnly(true);
                dpInvoice->setEnabled(false);
                txtRIV->setReadOnly(true);
                txtReq->setReadOnly(true);
                txtRemarks->setReadOnly(true);
                cmdReq->setEnabled(false);
                txtTransDate->setEnabled(false);
                cmdAdd->setVisible(true);
                cmdCode->setEnabled(true);
                blnCorrection = true;
                setWindowTitle(windowTitle() + s(" (CORRECTION ENTRY)"));
                lblRRNumber->setVisible(true);
                txtRRNumber->setVisible(true);
            }
        }
        p.line(150);
        if (IsSwitchOn(conn, s("80"))) {
            const Recordset permit = conn.query(
                s("SELECT COALESCE(PermitNum, '') AS PermitNum, PermitDate FROM tbInvRRHeader "
                  "WHERE RecordNumber = :r"),
                {{s("r"), record}});
            if (!permit.isEOF()) {
                txtPermit->setText(permit.text(s("PermitNum")));
                dpPermit->setValue(dateOr(permit.value(s("PermitDate")), today));
            }
        }
        p.line(160);
        const Recordset lines = sp_Inv_RRDetails(conn, record, cboLocation->Tag);
        FlexGrid &g = *grdDetails;
        if (lines.RecordCount() > 0) {
            g.setRows(lines.RecordCount() + 1);
            g.setCols(DetailsColumnCount);
            // Pairs each column of the query with a grid column. A new field has to be added here
            // and in documentFromWindow; with just one of them it would show without being stored,
            // or be stored empty at the next save.
            static const std::pair<const char *, int> map[] = {
                {"Code", colCode},
                {"ProductName", colProductName},
                {"ListCost", colListCost},
                {"Packing", colPacking},
                {"Qty", colQtyReceived},
                {"TotalNetCost", colTotalCost},
                {"netCost", colNetCost},
                {"qtyordered", colQtyOrdered},
                {"BackOrder", colBackOrder},
                {"ExpirationDate", colExpiry},
                {"LotNumber", colLotNo},
                {"Discount", colDiscount},
                {"Deal1", colDeal1},
                {"Deal2", colDeal2},
                {"VAT", colVAT},
                {"Markup_In", colMarkupIn},
                {"MarkUp_Out", colMarkupOut},
                {"SellingPriceOut", colSellingPriceOut},
                {"oldListCost", colOldListCost},
                {"WithLotNumber", colWithLotNumber},
                {"deleted", colDeletedMark},
                {"FreeGoods", colFreeGoodsMark},
                {"Donation", colDonationMark},
                {"Regular", colRegularMark},
                {"PORecordNumber", colPORecordNum},
                {"ads", colADS},
                {"transfer?", colTran},
                {"AverageCost", colAve},
                {"Transcode", colTransCode},
                {"VatInclusive", colVatInclusive},
                {"POSequenceNumber", colSeqNum},
                {"addDiscount", colAdditionalDiscount},
                {"PONumber", colPONumber},
                {"isConvertKit", colConvertKit},
                {"isUpdateAllLoc", colUpdateAllLoc},
                {"targetlocation", colTargLoc},
                {"PriceStatus", colPriceStatus},
                {"dRIVNumber", colRivNum},
                {"TotalGrossAmount", colTotGrossAmount},
                {"GrossAmount", colGrossAmt},
            };
            int row = 1;
            for (Recordset rs = lines; !rs.isEOF(); rs.MoveNext(), ++row) {
                // The values go in with their own types and not as text, so documentFromWindow can
                // read the numbers back unrounded.
                for (const auto &[field, col] : map)
                    CellValue::set(g, row, col, rs.value(s(field)));
                // Costs of a piece show as the line's entry showed them, the cells keep them whole.
                for (const auto &[field, col] :
                     {std::pair{"AverageCost", colAve}, std::pair{"netCost", colNetCost},
                      std::pair{"GrossAmount", colGrossAmt}})
                    if (!rs.isNull(s(field)))
                        CellValue::set(
                            g, row, col, rs.value(s(field)),
                            Receiving::AverageCostDisplayFormat(rs.number(s(field)), costing()));
                // Written a second time as a date with regional text. The save reads this cell
                // back with the same regional format.
                const QDate expiry = rs.date(s("ExpirationDate"));
                CellValue::set(g, row, colExpiry, expiry, Regional::dateText(expiry));
            }
        } else {
            g.setRows(2);
            g.setRow(1);
        }
        p.line(170);
        LoadGrid();
        // colourRows moves the current cell across the grid, so the position is noted before and
        // put back after.
        const int row = g.Row();
        const int col = g.Col();
        colourRows();
        g.setRow(row);
        g.setCol(col);
        if (client("RZD")) {
            txtInvoiceDiscount->setText(plain(invoiceDiscount));
            txtFreightCharge->setText(plain(freightCharge));
        }
        DisplayTotal();
        DisplayLineNumber();
        if (client("TQZVW"))
            txtNetCost->setEnabled(true);
    });
}

void frmPurchaseRecording::colourRows()
{
    // Colours the rows by their marks. The tests run from weak to strong and a later one wins: a
    // donation whose price rose is green, not orange. A row without a mark is skipped and keeps
    // its colour. The colour applies to the current cell, so the row and column move along, and a
    // caller who cares about the position has to restore it.
    FlexGrid &g = *grdDetails;
    for (int r = 1; r < g.Rows(); ++r) {
        qint64 colour = -1;
        if (g.TextMatrix(r, colFreeGoodsMark) == s("*"))
            colour = ColorNumber::rgb(192, 192, 255);
        if (g.TextMatrix(r, colDonationMark) == s("*"))
            colour = ColorNumber::rgb(255, 224, 192);
        if (g.TextMatrix(r, colPriceStatus) == s("D"))
            colour = ColorNumber::rgb(255, 255, 192);
        if (g.TextMatrix(r, colPriceStatus) == s("I"))
            colour = ColorNumber::rgb(192, 255, 192);
        if (colour < 0)
            continue;
        g.setRow(r);
        for (int c = 0; c < g.Cols(); ++c) {
            g.setCol(c);
            g.setCellBackColor(colour);
        }
    }
}

// ---- save

bool frmPurchaseRecording::PDEAProceed()
{
    // True when no line holds a regulated item. Lines marked deleted do not count, and codes that
    // are not numbers are left out of the lookup. On false the save insists on a permit number.
    bool proceed = true;
    reraiseOnError(kForm + s("PDEAProceed"), [&](Proc &p) {
        p.line(100);
        QStringList codes;
        for (int r = 1; r < grdDetails->Rows(); ++r) {
            const QString code = grdDetails->TextMatrix(r, colCode).trimmed();
            bool numeric = false;
            code.toDouble(&numeric);
            if (grdDetails->TextMatrix(r, colDeletedMark) != s("X") && numeric)
                codes << code;
        }
        proceed = !anyRegulatedItem(session().connection(), PDEASQL(), codes);
    });
    return proceed;
}

// Collects the header and lines for the save without changing the window. IDs come from the
// combos' Tags, not from their texts. LoadedVersion goes along so that the save can tell whether
// the stored report has changed since it was read.
ReceivingDocument frmPurchaseRecording::documentFromWindow() const
{
    const auto num = [](const QString &text) { return NumVal(text); };
    ReceivingDocument d;
    d.RecordNumber = qint64(mRecordNumber);
    d.LoadedVersion = m_loadedVersion;
    d.CorrectionEntry = blnCorrection;
    d.RRNumber = txtRRNumber->text();
    d.LocationID = cboLocation->Tag;
    d.SupplierID = txtSupplierCode->text().trimmed();
    d.TransDate = txtTransDate->dateTime();
    d.TransNum = txtDocNum->text();
    d.PONumber = txtPONumber->text();
    d.PORecordNumber = qint64(dblPORecordNumber);
    d.MultiplePO = chkMultiple->isChecked();
    d.InvoiceDate = QDateTime(dpInvoice->Value(), QTime());
    d.PODate = QDateTime(dpPO->Value(), QTime());
    d.RIVNumber = txtRIV->text();
    d.RIVDate = QDateTime(dpRIV->Value(), QTime());
    d.RequisitionerUserID = txtReq->text();
    d.Remarks = txtRemarks->text();
    d.Terms2 = txtRemarks2->text();
    d.TransType = cboTransType->BoundText();
    d.TransTypeName = cboTransType->currentText();
    d.DeliveryNum = txtDeliveryNum->text();
    d.DeliveryDate = QDateTime(dtpDeliveryDate->Value(), QTime());
    d.TermsID = int(NumVal(cboTerms->Tag));
    d.Purchaser = txtPurchaserCode->text();
    d.InvoiceAmount = BoxValue::number(txtInvoiceAmount);
    d.InvoiceDiscount = num(txtInvoiceDiscount->text());
    d.FreightCharge = num(txtFreightCharge->text());
    d.PermitNum = txtPermit->text().trimmed();
    // A permit date means something only with a permit number. The picker always shows some date,
    // so without this test a report lacking a permit would be stored with one.
    if (!d.PermitNum.isEmpty())
        d.PermitDate = dpPermit->Value();
    d.RoundID = cboRounds->Tag;
    const FlexGrid &g = *grdDetails;
    for (int r = 1; r < g.Rows(); ++r) {
        const auto cell = [&](int c) { return g.TextMatrix(r, c); };
        // Takes the place of the outer num inside the loop. It reads the number kept in the cell
        // and not the shown text, so a cost displayed rounded is stored whole.
        const auto num = [&](int c) { return CellValue::number(g, r, c); };
        // Rows without an item code are skipped, such as the blank row of a fresh grid.
        if (cell(colCode).trimmed().isEmpty())
            continue;
        ReceivingLine l;
        l.ItemID = cell(colCode).trimmed();
        l.Quantity = num(colQtyReceived);
        l.ListCost = num(colListCost);
        l.Packing = int(num(colPacking));
        l.LotNumber = cell(colLotNo);
        l.Discount = num(colDiscount);
        l.Deal1 = num(colDeal1);
        l.Deal2 = num(colDeal2);
        l.ExpirationDate = CellValue::date(g, r, colExpiry, Regional::dateFormat());
        l.NetCost = num(colNetCost);
        l.QtyOrdered = num(colQtyOrdered);
        l.BackOrder = num(colBackOrder);
        l.TotalNetCost = num(colTotalCost);
        l.VAT = num(colVAT);
        l.Regular = cell(colRegularMark) == s("*");
        l.PORecordNumber = qint64(num(colPORecordNum));
        l.isADS = cell(colADS) == s("Y");
        l.isTrans = cell(colTran) == s("Y");
        l.VatInclusive = cell(colVatInclusive) == s("Y");
        l.AverageCost = num(colAve);
        l.POSequenceNumber = qint64(num(colSeqNum));
        l.AddDiscount = num(colAdditionalDiscount);
        l.PONumber = cell(colPONumber);
        l.isConvertKit = cell(colConvertKit) == s("Y");
        l.isUpdateAllLoc = cell(colUpdateAllLoc) == s("Y");
        l.PriceStatus = cell(colPriceStatus);
        l.TargetLocation = cell(colTargLoc);
        l.TotalGrossAmount = num(colTotGrossAmount);
        l.GrossAmount = num(colGrossAmt);
        l.dRIVNumber = cell(colRivNum);
        // A line marked "X" is passed on with its flag instead of being left out, so that the save
        // knows which stored line was removed.
        l.deleted = cell(colDeletedMark) == s("X");
        d.lines.append(l);
    }
    return d;
}

// The tests run from simple to costly, and each failed one returns with the window open and the
// entries kept. Questions and the approval come next, and the document is read from the window
// only after the last of them, so it holds what the user sees at that moment.
void frmPurchaseRecording::cmdSave_Click()
{
    Connection &conn = session().connection();
    if (cboTransType->BoundText().isEmpty()) {
        Msg::information(s("Please select transaction type."));
        return;
    }
    if (!TheresEntry()) {
        Msg::information(s("You have not entered any items yet."), s("MESSAGE"));
        grdDetails->setFocus();
        return;
    }
    // An item code in the panel counts as pending only with a quantity other than 0; a line that
    // was merely looked at does not block the save.
    if (!txtProdCode->text().isEmpty() && NumVal(txtWithdraw->text()) != 0) {
        Msg::information(s("You have a pending entry. Please click UPDATE LIST button first to "
                           "add the item in the list."),
                         s("MESSAGE"));
        return;
    }
    if (txtDocNum->text().trimmed().isEmpty()) {
        Msg::information(s("Invalid document number..."), s("MESSAGE"));
        txtDocNum->setFocus();
        return;
    }
    if (txtSupplierCode->text().trimmed().isEmpty()) {
        Msg::information(s("Invalid supplier..."), s("MESSAGE"));
        txtSupplierCode->setFocus();
        return;
    }
    // A result of 1 or more is the grid row of a faulty line, and the cursor is put there. Row 0
    // holds the headings, so 0 and below can stand for "no fault".
    const int bad = DetailsOK();
    if (bad >= 1) {
        grdDetails->setRow(bad);
        grdDetails->setCol(1);
        grdDetails->setFocus();
        return;
    }
    // The item lookup runs only where the switch or the client asks for it. Regulated items then
    // need a permit number, which gets the focus only if its frame is shown; a hidden box could
    // not take it.
    if ((IsSwitchOn(conn, s("81")) || client("RZD")) && !PDEAProceed() &&
        txtPermit->text().trimmed().isEmpty()) {
        Msg::information(s("Some items on the list are regulated by PDEA. Please set Permit # "
                           "and Date Issued."));
        if (txtPermit->isVisible())
            txtPermit->setFocus();
        return;
    }
    // Read once and used twice, for the question here and for the save settings, so both follow
    // the same state of the switch.
    const bool switch61 = IsSwitchOn(conn, s("61"));
    if (switch61 && !Msg::yesNo(s("Transaction Date: ") + txtTransDate->text() +
                                s(" will be reflected on Stock Card. Proceed?")))
        return;
    ReceivingSaveSettings st;
    st.ClientName = hospital().ClientName;
    st.Switch61 = switch61;
    st.Switch80 = IsSwitchOn(conn, s("80"));
    st.Switch241 = IsSwitchOn(conn, s("241"));
    st.enableRRAddVatToListCost = IsSwitchOn(conn, s("216"));
    st.EmployeeCode = session().employeeCode();
    QString logText = s("Edited Receiving Report.  RR# : ");
    // A correction must name the receipt it corrects. Where corrections need approval, the
    // password window has to confirm, and the ID of the person who did goes into the save; closing
    // it without approval stops the save with everything kept.
    if (blnCorrection) {
        if (txtRRNumber->text().isEmpty()) {
            ShowErrorMessage(s("RR Number is required."));
            return;
        }
        logText = s("Edited Correction Entry.  RR# : ");
        if (hospital().IsApproveCorrection) {
            frmDeletePassword check(this);
            ModalRunner::exec(check);
            if (!check.OKCharge)
                return;
            st.approvedBy = check.VerifyID;
        }
    }
    ReceivingDocument doc = documentFromWindow();
    // If the save throws, nothing after this line runs: IsSaved stays down, no log entry is
    // written and the window stays open with its entries. On success mRecordNumber takes the
    // stored report's number, which the log needs for a new report.
    mRecordNumber = double(saveReceiving(conn, doc, st));
    if (blnCorrection && !st.approvedBy.isEmpty())
        Msg::plain(s("Request successfully Verified!"));
    // Raised after the last message box of the save, because coming back from one activates the
    // window and changeEvent would lower the flag again.
    IsSaved = true;
    SaveUserLog(logText + plain(mRecordNumber));
    // The report is stored: its scratch lines go with the window.
    close();
}

// ---- a correction started from an invoice

void frmPurchaseRecording::txtRRNumber_Validate(bool &Cancel)
{
    // Checks a typed RR number while a correction is being entered and the box is open; an empty
    // box passes and is left to the save. The number must belong to a posted receipt of this
    // invoice, supplier and location. A hit replaces the text with the stored form of the number
    // and points txtInvoiceRecNum to that receipt.
    const QString typed = txtRRNumber->text().trimmed();
    if (!blnCorrection || txtRRNumber->isReadOnly() || typed.isEmpty())
        return;
    const QString invoice = txtDocNum->text().trimmed();
    const std::optional<Receiving::ReceiptToCorrect> receipt = Receiving::receiptToCorrect(
        session().connection(), typed, invoice, txtSupplierCode->text(), cboLocation->Tag);
    if (!receipt) {
        // Both values go in with one arg call, which fills the two places in a single pass; a "%2"
        // inside the typed text stays as it is.
        Msg::plain(s("RR # %1 is not a posted receipt of invoice %2.").arg(typed, invoice));
        txtRRNumber->clear();
        Cancel = true;
        return;
    }
    txtRRNumber->setText(receipt->rrNumber);
    txtInvoiceRecNum->setText(plain(double(receipt->recordNumber)));
}

// Starts a correction from a posted receipt. The user picks the document, its header is copied in
// and locked, and the window changes to correction mode with the cursor in the code box. Leaving
// the picker without a choice changes nothing here.
void frmPurchaseRecording::cmdInvoice_Click()
{
    Connection &conn = session().connection();
    if (txtSupplierCode->text().isEmpty()) {
        Msg::information(s("Please enter the suppliercode."), s("MESSAGE"));
        txtSupplierCode->setFocus();
        return;
    }
    frmInvoiceList &picker = frmInvoiceList::startUse();
    picker.frmPurchase = true;
    picker.EnableSearch = true;
    picker.InvoiceNum = txtDocNum->text();
    picker.SupplierID = txtSupplierCode->text();
    picker.LocationID = cboLocation->Tag;
    picker.SummaryCode = s("PU");
    picker.RRNumber = txtRRNumber->text();
    // 0 means no limit to a certain document, so all receipts that match the invoice number can be
    // listed.
    picker.RecordNumber = 0;
    picker.strCorrection = s("CE");
    picker.ShowDialog();
    // An empty invoice number means that nothing was chosen, so the return value of ShowDialog is
    // not needed.
    if (picker.InvoiceNum.isEmpty())
        return;
    const double record = picker.RecordNumber;
    const QString poNumber = picker.PONumber;
    // The quantity checks of the correction read the corrected report here.
    txtInvoiceRecNum->setText(plain(record));
    txtDocNum->setText(picker.InvoiceNum);
    const Recordset h = correctionSourceHeader(conn, qint64(record));
    if (h.isEOF())
        return;
    // setCheck runs chkMultiple_Click, which draws a new "MULTIPLE" number and opens the two order
    // buttons. Both are undone below: the buttons are closed at once, and setPONumberText puts the
    // receipt's own number back. These steps must therefore stay behind this call.
    if (Val(h.text(s("MultiPORecNum"))) > 0) {
        setCheck(chkMultiple, true);
        frameMulti->setVisible(true);
        cmdSearchPO->setEnabled(false);
        cmdDeletePO->setEnabled(false);
        LoadHeaderMultiple(record);
    } else {
        frameMulti->setVisible(false);
    }
    // The correction is dated one second after the receipt it corrects, 10:15:31 for 10:15:30, so
    // it follows it directly in order of time.
    if (h.dateTime(s("TransDate")).isValid())
        txtTransDate->setDateTime(h.dateTime(s("TransDate")).addSecs(1));
    setPONumberText(poNumber);
    clsPurchaseOrder order;
    order.setActiveConnection(&conn);
    // When the number loads no order, as with several orders on one receipt, dblPORecordNumber is
    // left unchanged.
    if (order.LoadPurchaseOrder(txtPONumber->text().trimmed(), cboLocation->Tag.trimmed()))
        dblPORecordNumber = order.RecordNumber;
    // Missing dates open as a reopened report opens them: today.
    const QDate today = Clock::today();
    dpInvoice->setValue(dateOr(h.value(s("InvoiceDate")), today));
    dpInvoice->setEnabled(false);
    dpPO->setValue(dateOr(h.value(s("PODate")), today));
    dpRIV->setValue(dateOr(h.value(s("RIVDate")), today));
    txtRIV->setText(h.text(s("RIVNumber")));
    txtRIV->setReadOnly(true);
    txtReq->setText(h.text(s("Requisitioner")));
    txtReq->setReadOnly(true);
    showRequisitionerName();
    txtRemarks->setText(h.text(s("Remarks")));
    txtRemarks->setReadOnly(true);
    cmdReq->setEnabled(false);
    txtTransDate->setEnabled(false);
    cmdAdd->setVisible(true);
    cmdCode->setEnabled(true);
    txtProdCode->clear();
    txtProdCode->setFocus();
    // From here on the invoice number is not tested for earlier use, since a correction repeats it
    // on purpose, and the save demands an RR number.
    blnCorrection = true;
    setWindowTitle(strFormCaption + s(" ( CORRECTION ENTRY )"));
    txtUnitCost->setReadOnly(true);
    lblRRNumber->setVisible(true);
    txtRRNumber->setVisible(true);
    // The box is opened so that the user can name the receipt to correct; txtRRNumber_Validate
    // checks the entry when the box is left.
    txtRRNumber->setReadOnly(false);
    txtPONumber->setReadOnly(true);
    // Has to stay after setPONumberText, whose change handler enables this button again.
    cmdPO->setEnabled(false);
    cboLocation->setEnabled(false);
    dpPO->setEnabled(false);
    txtDocNum->setEnabled(false);
}
