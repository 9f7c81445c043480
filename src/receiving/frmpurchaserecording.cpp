#include "receiving/frmpurchaserecording.h"

#include "core/clsinvswitches.h"
#include "core/dates.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/listfillers.h"
#include "core/locationprocedures.h"
#include "core/numbers.h"
#include "core/session.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/maskedbox.h"
#include "platform/db/connection.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/messageservice.h"
#include "receiving/entryqueries.h"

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

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

const QString kForm = s("prjStockroom.frmPurchaseRecording.");

bool client(const char *code)
{
    return hospital().ClientName.compare(QLatin1String(code), Qt::CaseInsensitive) == 0;
}

QLineEdit *box(QWidget *parent, const char *name, int width = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (width > 0)
        e->setFixedWidth(width);
    return e;
}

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

// The line grid's headings and widths (twips).
const char *const kDetailsFormat =
    "Code |< Product Name & Description | List Cost | Packing | Qty Received| Total Cost | Net "
    "Cost| Qty Ordered| Back Order| Expiry | Lot No. | Discount | Deal1 | Deal2 | VAT | Markup "
    "In | Markup Out | Selling Price In | Selling Price Out | Old List Cost | With Lotnumber | "
    "Deleted | Free Goods | Donation |Regular | PORecordNum | ADS | Tran | Ave | TransCode | Vat "
    "Inclusive | SeqNum | Additional Discount | PO # | Convert Kit | Update AllLoc | TargLoc | "
    "Price Status | RivNum | Gross Amt | Tot Gross Amount | Vat User Validate";
const int kDetailsWidths[DetailsColumnCount] = {
    800,  4000, 1400, 1400, 1400, 1400, 1400, 0, 1400, 1400, 1400, 1400, 0, 0,
    1400, 0,    0,    0,    0,    0,    0,    0, 0,    0,    0,    0,    0, 0,
    0,    0,    0,    0,    0,    0,    0,    0, 0,    0,    0,    0,    0, 1000};

} // namespace

frmPurchaseRecording::frmPurchaseRecording(QWidget *parent) : QDialog(parent)
{
    setObjectName(s("frmPurchaseRecording"));
    setWindowTitle(s("Receiving Stock Entry"));
    buildControls();
    EntryKeys::install(this);
    wireHeader();
    wireLineEntry();
    connect(qApp, &QApplication::focusChanged, this, &frmPurchaseRecording::focusChanged);
}

frmPurchaseRecording::~frmPurchaseRecording() = default;

void frmPurchaseRecording::buildControls()
{
    // ---- purchase type and its confirmation
    cboTransType = list(this, "cboTransType");
    cboTransType->setMinimumWidth(220);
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
    cboTerms->setEditable(false);
    cboRounds = list(fraTrans, "cboRounds");
    lblRounds = label(fraTrans, "Round", "lblRounds");
    txtTransDate = new QDateTimeEdit(fraTrans);
    txtTransDate->setObjectName(s("txtTransDate"));
    txtTransDate->setDisplayFormat(s("MM/dd/yyyy hh:mm:ss AP"));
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
    for (QWidget *w : std::initializer_list<QWidget *>{lblPurchaser, txtPurchaserCode,
                                                       txtPurchaserName, chkAll, cmdPur})
        w->setVisible(false);
    txtDeliveryNum = box(fraTrans, "txtDeliveryNum");
    dtpDeliveryDate = datePicker(fraTrans, "dtpDeliveryDate");
    txtRemarks = box(fraTrans, "txtRemarks");
    lblRRNumber = label(fraTrans, "RR #", "lblRRNumber");
    txtRRNumber = box(fraTrans, "txtRRNumber", 110);
    txtRRNumber->setReadOnly(true);
    lblRRNumber->setVisible(false);
    txtRRNumber->setVisible(false);
    Label3 = label(fraTrans, "Invoice Amount", "Label3");
    txtInvoiceAmount = box(fraTrans, "txtInvoiceAmount", 110);
    lblInvoiceDiscount = label(fraTrans, "Invoice Discount", "lblInvoiceDiscount");
    txtInvoiceDiscount = box(fraTrans, "txtInvoiceDiscount", 110);
    lblFreightCharge = label(fraTrans, "Freight Charge", "lblFreightCharge");
    txtFreightCharge = box(fraTrans, "txtFreightCharge", 110);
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
    cmdSearchPO->setEnabled(false);
    cmdDeletePO->setEnabled(false);
    grdPO = new FlexGrid(frameMulti);
    grdPO->setObjectName(s("grdPO"));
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
    frmAddRemarks->setVisible(false);

    // ---- line grid, counters, legend, commands
    grdDetails = new FlexGrid(this);
    grdDetails->setObjectName(s("grdDetails"));
    grdDetails->setFixedCols(0);
    grdDetails->setSelectionMode(FlexGrid::flexSelectionByRow);
    grdDetails->setMinimumHeight(2535 / FlexGrid::TwipsPerPixel);
    txtLineCounter = box(this, "txtLineCounter", 70);
    txtLineCounter->setReadOnly(true);
    txtTotalCounter = box(this, "txtTotalCounter", 130);
    txtTotalCounter->setReadOnly(true);
    txtTotalCounter->setAlignment(Qt::AlignRight);
    Shape5 = label(this, "", "Shape5");
    Shape5->setFixedSize(24, 14);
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
    txtExpiration->setMask(s("##/##/####"));
    txtExpiration->setPromptChar(QLatin1Char(' '));
    txtExpiration->setFixedWidth(90);
    txtBackOrder = box(p, "txtBackOrder", 60);
    txtTotalCost = box(p, "txtTotalCost", 110);
    txtNetCost = box(p, "txtNetCost", 110);
    txtNetCost->setEnabled(false);
    txtGross = box(p, "txtGross", 110);
    txtTotalGross = box(p, "txtTotalGross", 110);
    txtMWP = box(p, "txtMWP", 90);
    for (QLineEdit *e :
         {txtWithdraw, txtNewPacking, txtUnitCost, txtDiscount, txtDeal1, txtDeal2, txtAddDiscount,
          txtVAT, txtBackOrder, txtTotalCost, txtNetCost, txtGross, txtTotalGross, txtMWP}) {
        EntryKeys::setNumeric(e);
        e->setAlignment(Qt::AlignRight);
    }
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
    for (QWidget *w : std::initializer_list<QWidget *>{
             txtPO, txtPONumberMulti, txtInvoiceRecNum, txtRRVat, txtMasterFileVat, txtEmploID,
             lblEdit, lblSequenceNumber, lblUpdateAllLocations})
        w->setVisible(false);
    {
        auto *g = new QGridLayout(p);
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(3);
        int c = 0;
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
        g->addLayout(opts, 5, 0, 1, 10);
    }

    // ---- item information beside the panel
    Frame5 = new QGroupBox(this);
    Frame5->setObjectName(s("Frame5"));
    txtAverageCost = box(Frame5, "txtAverageCost", 100);
    txtOnhand = box(Frame5, "txtOnhand", 100);
    txtPacking = box(Frame5, "txtPacking", 100);
    txtListCost = box(Frame5, "txtListCost", 100);
    for (QLineEdit *e : {txtAverageCost, txtOnhand, txtPacking, txtListCost}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
    }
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
        g->setRowStretch(4, 1);
    }

    // ---- the window: the header on top, the grid stretching, the panel at the bottom
    auto *top = new QHBoxLayout;
    top->addWidget(label(this, "Transaction Type"));
    top->addWidget(cboTransType);
    top->addWidget(fraCaption, 1);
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
    layout->addWidget(grdDetails, 1);
    layout->addLayout(below);
    layout->addLayout(bottom);
    // The design client area, 13752 x 11328 twips; the grid and the frames stretch with it.
    resize(13752 / FlexGrid::TwipsPerPixel + 160, 11328 / FlexGrid::TwipsPerPixel);
}

void frmPurchaseRecording::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    runEvent(kForm + s("Form_Load"), [this](Proc &p) {
        p.line(100);
        Form_Load();
    });
}

void frmPurchaseRecording::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        IsSaved = false;
}

void frmPurchaseRecording::Form_Load()
{
    Connection &conn = session().connection();
    const Hospital &h = hospital();
    const clsInvSwitches &sw = h.InvSwitches;
    IsSaved = false;
    GetServerDate();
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
    cboLocation->Tag = cboLocation->currentIndex() < 0 ? QString() : cboLocation->BoundText();
    LoadTransType(conn, *cboTransType, isAuto());
    const QDateTime now = session().LoginDate;
    txtTransDate->setDateTime(now);
    dpInvoice->setValue(now.date());
    dpPO->setValue(now.date());
    dpRIV->setValue(now.date());
    dtpDeliveryDate->setValue(now.date());
    txtDeliveryNum->clear();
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
        if (const std::optional<double> multi = storedMultiPORecNum(conn, mRecordNumber)) {
            if (*multi > 0) {
                chkMultiple->setChecked(true);
                frameMulti->setVisible(true);
                LoadHeaderMultiple(mRecordNumber);
            } else {
                frameMulti->setVisible(false);
            }
        }
        chkMultiple->setEnabled(false);
        grdPO->setEnabled(false);
        fraCaption->setVisible(false);
        cboTransType->setEnabled(false);
        cmdConfirm->setEnabled(false);
    } else {
        for (QWidget *w : std::initializer_list<QWidget *>{fraTrans, frmDetails, fraButton1,
                                                           fraButton2, grdDetails})
            w->setEnabled(false);
    }
    blnPO = false;
    blnFirstLoad = false;
    LoadGrid();
    grdPO->setCols(6);
    grdPO->setFormatString(s("<P.O. # |<P.O. Date |>Total |<R.I.V # | <R.I.V Date"));
    for (int c = 0; c < 5; ++c)
        grdPO->setColWidth(c, 2000);
    txtTotalCost->setEnabled(false);
    txtSupplierCode->setEnabled(true);
    if (IsSwitchOn(conn, s("123")))
        txtMWP->setEnabled(false);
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
    cmdPO->setEnabled(mRecordNumber == 0);
    if (txtPONumber->text().left(5) == s("MULTI")) {
        cmdSearchPO->setEnabled(true);
        cmdDeletePO->setEnabled(true);
    }
    txtTransDate->setEnabled(IsSwitchOn(conn, s("61")));
    // Each of these two switches disables the other picker than its name says.
    if (sw.frmPurchaseRecordingInvoiceDateDisabled())
        dpPO->setEnabled(false);
    if (sw.frmPurchaseRecordingPODateDisabled())
        dpInvoice->setEnabled(false);
    if (sw.frmPurchaseRecordingTransDateDisabled())
        txtTransDate->setEnabled(false);
    strTranferCaption = chkTransfer->text();
    if (rounds) {
        LoadRounds(conn, *cboRounds);
        LoadRoundName();
    }
}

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
    m_validators.insert(field, [handler, check](bool &Cancel) {
        runEvent(kForm + handler, [&](Proc &p) {
            p.line(100);
            check(Cancel);
        });
    });
}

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

void frmPurchaseRecording::focusChanged(QWidget *old, QWidget *now)
{
    // A box checks itself when the focus moves on to another control of this window; EXIT and
    // the window's closing never wait for a check.
    if (m_validating || m_closing || !old || !now || old->window() != this ||
        now->window() != this || now == cmdExit)
        return;
    QWidget *field = old;
    while (field && field != this && !m_validators.contains(field))
        field = field->parentWidget();
    if (!field || field == this || field->isAncestorOf(now))
        return;
    if (!runValidate(field) && field->isEnabled() && field->isVisible())
        field->setFocus();
}

void frmPurchaseRecording::wireHeader() {}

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

void frmPurchaseRecording::setPONumberText(const QString &text)
{
    txtPONumber->setText(text);
    txtPONumber_Change();
}

void frmPurchaseRecording::closeEvent(QCloseEvent *event)
{
    m_closing = true;
    Form_Unload();
    m_loaded = false;
    QDialog::closeEvent(event);
}

void frmPurchaseRecording::reject()
{
    close();
}

void frmPurchaseRecording::keyPressEvent(QKeyEvent *event)
{
    int code = event->key() == Qt::Key_Escape ? 27 : 0;
    if (code == 27) {
        Form_KeyDown(code);
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPurchaseRecording::Form_KeyDown(int &KeyCode)
{
    Q_UNUSED(KeyCode);
}
void frmPurchaseRecording::cmdReset_Click() {}
void frmPurchaseRecording::cmdExit_Click() {}
void frmPurchaseRecording::Form_Unload() {}
void frmPurchaseRecording::cboTransType_Change() {}
void frmPurchaseRecording::cboLocation_Validate(bool &) {}
void frmPurchaseRecording::txtSupplierCode_Validate(bool &) {}
void frmPurchaseRecording::cmdSearch_Click() {}
void frmPurchaseRecording::cmdReq_Click() {}
void frmPurchaseRecording::cmdPur_Click() {}
void frmPurchaseRecording::txtDocNum_Validate(bool &) {}
void frmPurchaseRecording::txtPONumber_Change() {}
void frmPurchaseRecording::txtPONumber_Validate(bool &) {}
void frmPurchaseRecording::chkManual_Click() {}
void frmPurchaseRecording::chkMultiple_Click() {}
void frmPurchaseRecording::chkDonation_Click() {}
void frmPurchaseRecording::chkFree_Click() {}
void frmPurchaseRecording::chkRegular_Click() {}
void frmPurchaseRecording::chkTransfer_Click() {}
void frmPurchaseRecording::showLocation() {}
void frmPurchaseRecording::chkVatInclusive_Click() {}
void frmPurchaseRecording::LoadMasterFileVat() {}
void frmPurchaseRecording::cmdPO_Click() {}
void frmPurchaseRecording::cmdRIV_Click() {}
void frmPurchaseRecording::cmdSearchPO_Click() {}
void frmPurchaseRecording::grdPO_KeyPress(int &) {}
void frmPurchaseRecording::cmdInvoice_Click() {}
void frmPurchaseRecording::cmdSave_Click() {}
bool frmPurchaseRecording::PDEAProceed()
{
    return true;
}
void frmPurchaseRecording::loadDetails() {}
void frmPurchaseRecording::LoadHeaderMultiple(double) {}
bool frmPurchaseRecording::LookForString2(const QString &, const QString &)
{
    return false;
}
void frmPurchaseRecording::colourRows() {}
void frmPurchaseRecording::fillGridRowFromOrderLine(int, const Recordset &, double) {}
