/*
 * Enters, edits, re-orders, saves and cancels purchase orders in one window that is reused by
 * successive openings. ShowNewDialog and ShowEditDialog set the order's number and status, and the
 * first show event then runs Form_Load, which empties the controls, fills the lists, reads header
 * and lines and ends in finishLoad. From there the two grids hold the order: a changed figure is
 * written as a cell value, then the line's totals and the sums below are worked out again. Saving
 * gathers controls and grids into one request with the row version read at loading. mblnLoading
 * and mblnEditable tell the handlers which phase they are in.
 */
#include "purchasing/frmpodetails.h"

#include "core/clsemployee.h"
#include "core/dates.h"
#include "core/errorhandling.h"
#include "core/gridprocedures.h"
#include "core/hospital.h"
#include "core/listfillers.h"
#include "core/locationprocedures.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/procedures.h"
#include "core/reorderformulas.h"
#include "core/session.h"
#include "core/userlog.h"
#include "core/userrights.h"
#include "masterdata/codes/coderecords.h"
#include "masterdata/itemlocation/clsitem.h"
#include "masterdata/items/clsitemmaster.h"
#include "masterdata/locations/clssupplier.h"
#include "orderlines/frmgraphcons.h"
#include "orderlines/frmlistriv.h"
#include "orderlines/procedures.h"
#include "platform/base/stalerecord.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/gridentry.h"
#include "platform/controls/regional.h"
#include "platform/controls/textlimit.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "purchasing/frmapproved.h"
#include "purchasing/frmprsuppliers.h"
#include "reporting/engine/printouts.h"
#include "requisitions/frmropickers.h"
#include "requisitions/procedures.h"
#include "requisitions/requisition.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmPODetails.");
const QString kCaption = QStringLiteral("Purchase Order Entry");

// Compares the whole client name without regard to case, so a longer name that merely begins with
// the code does not match. The client-specific branches in this window go through this one test.
bool clientIs(const char *code)
{
    return hospital().ClientName.compare(QLatin1String(code), Qt::CaseInsensitive) == 0;
}

QString plainNumber(double value)
{
    // Fifteen significant digits without trailing zeros: 12.0 becomes "12" and 1234567 stays
    // "1234567", where Qt's default of six digits would give "1.23457e+06". cmdAdd_Click compares
    // sequence numbers as such texts, so both sides must be written by the same function.
    return QString::number(value, 'g', 15);
}

// A figure of a grid: shown in the workstation's form with every decimal it holds, kept as the
// cell's value.
void setFigure(GridEntry &g, int row, int col, double value)
{
    CellValue::set(*g.grid, row, col, value, BoxValue::editableText(value));
}

// The line's unit shown as the pack its quantity counts ("PACK OF 100 TABLET"), as the order's
// print-out names it; the unit's own name stays the cell's value, so a new packing renames it.
void showOrderUnit(GridEntry &g, int row)
{
    // The unit is read from the cell's value, not from what the cell shows. That lets the function
    // run again and again on a line: with a packing of 100 the text is built afresh from "TABLET"
    // and the pack wording does not pile up in front of it.
    const QString unit = CellValue::value(*g.grid, row, POColumn::UOM).toString();
    CellValue::set(*g.grid, row, POColumn::UOM, unit,
                   Requisitions::packUnitText(dataNumber(g, row, POColumn::Packing), unit));
}

// The order's lines and the order-line dialog hand dates over month first; the grid shows them
// in the workstation's form, the date kept as the cell's value.
const QString kHandedDate = QStringLiteral("MM/dd/yyyy");

QDate handedDate(const QString &text)
{
    // The first ten characters are the date, so a time behind it is dropped: "03/05/2024 10:30" is
    // cut to "03/05/2024" and read as 5 March 2024. A text that does not fit month first is tried
    // as an ISO date, "2024-03-05"; if that fails too the result is an invalid QDate, which
    // callers must test.
    const QString t = text.trimmed();
    const QDate d = QDate::fromString(t.left(10), kHandedDate);
    return d.isValid() ? d : QDate::fromString(t.left(10), Qt::ISODate);
}

void setDateCell(GridEntry &g, int row, int col, const QString &handed)
{
    // A text that is no date is still put in the cell as it came, so a value that cannot be read
    // is neither lost nor replaced by a made-up date.
    const QDate d = handedDate(handed);
    if (d.isValid())
        CellValue::set(*g.grid, row, col, d, Regional::dateText(d));
    else
        g.setTextMatrix(row, col, handed);
}

QString dateCellText(const GridEntry &g, int row, int col)
{
    // The way back from setDateCell: a cell holding a real date is handed over month first again,
    // whatever form the workstation shows, so OrderLine can pass it to its dialog and read the
    // answer with handedDate. A cell that holds plain text is returned as that text.
    const QVariant v = CellValue::value(*g.grid, row, col);
    return v.typeId() == QMetaType::QDate ? v.toDate().toString(kHandedDate) : v.toString();
}

bool isTrue(const QString &text)
{
    // mstrIsManual is kept as the text "True" or "False". An empty or unknown text counts as
    // false, which sends cmdAdd_Click down the requisition path.
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// The titles stand in column order and count from 0, so Code is 2, Units 10, VAT 30 and Add
// Discount 32. initializeGrid sets its widths by these same numbers; a title put in or taken out
// here shifts the later ones and needs the widths and POColumn changed with it.
const QString kOrderHeader = QStringLiteral(
    "<  |<RIV |<Code |<Name of Item & Description |>Avg. Cons. |>Min. Stock |>On Hand |>UOM "
    "|>For Order |>Packing |>Units |>Cost |>Total|>Disc(%)|>Net Total |<Free |<Mark |<Delivery "
    "Time |<StartDate |<EndDate |<MinOrAvg |<New |<B.O. |<Percent |< POQty |< PO # |< GLCODE |< "
    "UOM ID |< RIV # |< ORIGItemID |<VAT |<Seq Num |<Add Discount ");
const QString kReOrderHeader = QStringLiteral(
    "<  |<RIV |<Code |<Name of Item & Description |>Avg. Cons. |>Min. Stock |>On Hand |>UOM "
    "|>For Order |>Packing |>B.O. |>Cost |>Total|>Disc(%)|>Net Total |<Free |<Mark |<Delivery "
    "Time |<StartDate |<EndDate |<MinOrAvg |<New |<Qty |<Percent |< POQty |< PO # |< GLCODE |< "
    "UOM ID |< RIV # |< ORIGItemID |<VAT |<|<Add Discount |< Last Purchase ");

} // namespace

// Creates and wires the controls a single time. Nothing here depends on an order, because the
// window outlives each opening: what changes with the order, the client or the switches is set in
// Form_Load and finishLoad, and must be set both ways there so that an earlier opening leaves no
// trace.
frmPODetails::frmPODetails(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPODetails"));
    setWindowTitle(kCaption);
    // Returns the pointer in its own type, so a control is created, named and stored in one
    // statement. The names matter beyond display: declareBoxes at the end of the constructor picks
    // its boxes by them, so a renamed box must be renamed there too.
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };

    fraHeader = named(new QGroupBox(this), "fraHeader");
    cboLocation = named(new DataCombo(fraHeader), "cboLocation");
    txtPONumber = named(new QLineEdit(fraHeader), "txtPONumber");
    txtPONumber->setMaxLength(20);
    dpPO = named(new DateBox(fraHeader), "dpPO");
    txtSupplierCode = named(new QLineEdit(fraHeader), "txtSupplierCode");
    cmdSearch = named(new QPushButton(QStringLiteral("..."), fraHeader), "cmdSearch");
    lblSupplierName = named(new QLabel(fraHeader), "lblSupplierName");
    lblSupplierName->setFrameShape(QFrame::StyledPanel);
    cboTerms = named(new DataCombo(fraHeader), "cboTerms");
    txtRIV = named(new QLineEdit(fraHeader), "txtRIV");
    // The user cannot type here. The number comes from loadHeader or, when the cursor enters a
    // line that stems from a requisition, from geList_EnterCell.
    txtRIV->setReadOnly(true);
    dpRIV = named(new DateBox(fraHeader), "dpRIV");
    cboCurrency = named(new DataCombo(fraHeader), "cboCurrency");
    cboPOType = named(new QComboBox(fraHeader), "cboPOType");
    txtInvoice = named(new QLineEdit(fraHeader), "txtInvoice");
    lblAssign = new QLabel(QStringLiteral("Assign #"), fraHeader);
    txtAssign = named(new QLineEdit(fraHeader), "txtAssign");
    txtAssign->setReadOnly(true);
    dpAssign = named(new DateBox(fraHeader), "dpAssign");
    lblPOLevel = new QLabel(QStringLiteral("PO Level"), fraHeader);
    cboPOLevel = named(new DataCombo(fraHeader), "cboPOLevel");
    lblReqLocation = new QLabel(QStringLiteral("Req. Location"), fraHeader);
    cboReqLocation = named(new DataCombo(fraHeader), "cboReqLocation");
    lblOFNumber = new QLabel(QStringLiteral("OF #"), fraHeader);
    txtOFNumber = named(new QLineEdit(fraHeader), "txtOFNumber");
    lblCancelDate = new QLabel(QStringLiteral("Cancellation Date"), fraHeader);
    dpCancel = named(new DateBox(fraHeader), "dpCancel");
    txtReq = named(new QLineEdit(fraHeader), "txtReq");
    txtReq->setReadOnly(true);
    txtReq->setMaxLength(10);
    cmdReq = named(new QPushButton(QStringLiteral("..."), fraHeader), "cmdReq");
    lblReq = named(new QLabel(fraHeader), "lblReq");
    lblReq->setFrameShape(QFrame::StyledPanel);
    fraTransaction =
        named(new QGroupBox(QStringLiteral("Transaction"), fraHeader), "fraTransaction");
    // Index 1 is Automatic, with lines taken from requisitions, and index 0 is Manual, with items
    // typed in. The buttons are laid out with 1 first, so position on screen and index differ;
    // optTransactionType_Click and the isChecked tests go by the index.
    optTransactionType[1] = named(new QRadioButton(QStringLiteral("Automatic"), fraTransaction),
                                  "optTransactionType_1");
    optTransactionType[0] =
        named(new QRadioButton(QStringLiteral("Manual"), fraTransaction), "optTransactionType_0");
    auto *transactionLayout = new QHBoxLayout(fraTransaction);
    transactionLayout->addWidget(optTransactionType[1]);
    transactionLayout->addWidget(optTransactionType[0]);
    cmdGenerate =
        named(new QPushButton(QStringLiteral("&LIST FOR ORDERS"), fraHeader), "cmdGenerate");
    for (QPushButton *b : {cmdSearch, cmdReq})
        b->setFixedWidth(28);

    auto *header = new QGridLayout(fraHeader);
    header->addWidget(new QLabel(QStringLiteral("Supplier"), fraHeader), 0, 0);
    header->addWidget(txtSupplierCode, 0, 1);
    header->addWidget(cmdSearch, 0, 2);
    header->addWidget(lblSupplierName, 0, 3, 1, 3);
    header->addWidget(new QLabel(QStringLiteral("P.O. #"), fraHeader), 1, 0);
    header->addWidget(txtPONumber, 1, 1, 1, 2);
    header->addWidget(dpPO, 1, 3);
    header->addWidget(new QLabel(QStringLiteral("Terms"), fraHeader), 1, 4);
    header->addWidget(cboTerms, 1, 5);
    header->addWidget(new QLabel(QStringLiteral("Location"), fraHeader), 2, 0);
    header->addWidget(cboLocation, 2, 1, 1, 3);
    header->addWidget(new QLabel(QStringLiteral("Currency"), fraHeader), 2, 4);
    header->addWidget(cboCurrency, 2, 5);
    header->addWidget(new QLabel(QStringLiteral("R.I.V. #"), fraHeader), 3, 0);
    header->addWidget(txtRIV, 3, 1, 1, 2);
    header->addWidget(dpRIV, 3, 3);
    header->addWidget(new QLabel(QStringLiteral("PO Type"), fraHeader), 3, 4);
    header->addWidget(cboPOType, 3, 5);
    header->addWidget(new QLabel(QStringLiteral("Requisitioner"), fraHeader), 4, 0);
    header->addWidget(txtReq, 4, 1);
    header->addWidget(cmdReq, 4, 2);
    header->addWidget(lblReq, 4, 3, 1, 2);
    header->addWidget(fraTransaction, 4, 5);
    header->addWidget(lblCancelDate, 5, 0);
    header->addWidget(dpCancel, 5, 1, 1, 2);
    header->addWidget(lblPOLevel, 5, 3);
    header->addWidget(cboPOLevel, 5, 4);
    header->addWidget(lblAssign, 6, 0);
    header->addWidget(txtAssign, 6, 1, 1, 2);
    header->addWidget(dpAssign, 6, 3);
    header->addWidget(lblReqLocation, 7, 0);
    header->addWidget(cboReqLocation, 7, 1, 1, 3);
    header->addWidget(lblOFNumber, 7, 4);
    header->addWidget(txtOFNumber, 7, 5);
    header->addWidget(txtInvoice, 8, 0);
    header->addWidget(cmdGenerate, 8, 1);
    header->setColumnStretch(3, 1);
    header->setColumnStretch(5, 1);

    tabOrder = named(new QTabWidget(this), "tabOrder");
    auto *remarksPage = new QWidget(tabOrder);
    fraRemarks = named(new QGroupBox(QStringLiteral("Remarks"), remarksPage), "fraRemarks");
    txtRemarks = named(new QPlainTextEdit(fraRemarks), "txtRemarks");
    (new QVBoxLayout(fraRemarks))->addWidget(txtRemarks);
    fraAddTerms =
        named(new QGroupBox(QStringLiteral("Additional Terms"), remarksPage), "fraAddTerms");
    txtTerms2 = named(new QPlainTextEdit(fraAddTerms), "txtTerms2");
    (new QVBoxLayout(fraAddTerms))->addWidget(txtTerms2);
    auto *remarksLayout = new QHBoxLayout(remarksPage);
    remarksLayout->addWidget(fraRemarks);
    remarksLayout->addWidget(fraAddTerms);

    auto *orderPage = new QWidget(tabOrder);
    fraItemList =
        named(new QGroupBox(QStringLiteral("&List of Items for Order"), orderPage), "fraItemList");
    geList = named(new GridEntry(fraItemList), "geList");
    geList->setMinimumSize(900, 240);
    cmdAdd = named(new QPushButton(QStringLiteral("&ADD ITEM"), fraItemList), "cmdAdd");
    cmdDelete = named(new QPushButton(QStringLiteral("&DELETE ITEM"), fraItemList), "cmdDelete");
    cmdChange =
        named(new QPushButton(QStringLiteral("&CHANGE SUPPLIER"), fraItemList), "cmdChange");
    cmdProrate = named(new QPushButton(QStringLiteral("Prorate"), fraItemList), "cmdProrate");
    txtDiscount = named(new QLineEdit(fraItemList), "txtDiscount");
    txtAddDiscount = named(new QLineEdit(fraItemList), "txtAddDiscount");
    lblOrderTotal = named(new QLabel(QStringLiteral("Total Amount"), fraItemList), "lblOrderTotal");
    lblTotal = named(new QLabel(QStringLiteral("0.00"), fraItemList), "lblTotal");
    lblNet = named(new QLabel(QStringLiteral("Net Amount"), fraItemList), "lblNet");
    auto *itemButtons = new QHBoxLayout;
    for (QPushButton *b : {cmdAdd, cmdDelete, cmdChange, cmdProrate})
        itemButtons->addWidget(b);
    itemButtons->addWidget(new QLabel(QStringLiteral("Fixed Discount"), fraItemList));
    itemButtons->addWidget(txtAddDiscount);
    itemButtons->addWidget(txtDiscount);
    itemButtons->addStretch();
    itemButtons->addWidget(lblOrderTotal);
    itemButtons->addWidget(lblTotal);
    itemButtons->addWidget(new QLabel(QStringLiteral("Net:"), fraItemList));
    itemButtons->addWidget(lblNet);
    auto *itemLayout = new QVBoxLayout(fraItemList);
    itemLayout->addWidget(geList, 1);
    itemLayout->addLayout(itemButtons);
    (new QVBoxLayout(orderPage))->addWidget(fraItemList);

    auto *freePage = new QWidget(tabOrder);
    fraFreeGoods = named(new QGroupBox(QStringLiteral("Free Goods ( Other Items )"), freePage),
                         "fraFreeGoods");
    geFree = named(new GridEntry(fraFreeGoods), "geFree");
    cmdAddFree = named(new QPushButton(QStringLiteral("Add &Item"), fraFreeGoods), "cmdAddFree");
    cmdDeleteFree =
        named(new QPushButton(QStringLiteral("&Delete Item"), fraFreeGoods), "cmdDeleteFree");
    lblFreeTotal = named(new QLabel(QStringLiteral("Free Total"), fraFreeGoods), "lblFreeTotal");
    auto *freeButtons = new QHBoxLayout;
    freeButtons->addWidget(cmdAddFree);
    freeButtons->addWidget(cmdDeleteFree);
    freeButtons->addStretch();
    freeButtons->addWidget(lblFreeTotal);
    auto *freeLayout = new QVBoxLayout(fraFreeGoods);
    freeLayout->addWidget(geFree, 1);
    freeLayout->addLayout(freeButtons);
    (new QVBoxLayout(freePage))->addWidget(fraFreeGoods);

    tabOrder->addTab(remarksPage, QStringLiteral("Remarks"));
    tabOrder->addTab(orderPage, QStringLiteral("For Order"));
    tabOrder->addTab(freePage, QStringLiteral("Free Goods"));

    fraFooter = named(new QGroupBox(QStringLiteral("Footer"), this), "fraFooter");
    txtFooter = named(new QPlainTextEdit(fraFooter), "txtFooter");
    txtFooter->setMaximumHeight(60);
    // QPlainTextEdit has no maximum length of its own as QLineEdit has, so the limit of 254
    // characters is attached from outside.
    TextLimit::limit(txtFooter, 254);
    (new QVBoxLayout(fraFooter))->addWidget(txtFooter);

    frameCommands = named(new QGroupBox(this), "frameCommands");
    cboApprovedBy = named(new QComboBox(frameCommands), "cboApprovedBy");
    cboApprovedBy->setEditable(true);
    fraApprovedBy = named(new QGroupBox(frameCommands), "fraApprovedBy");
    txtApprovedByID = named(new QLineEdit(fraApprovedBy), "txtApprovedByID");
    txtApprovedByID->setMaxLength(10);
    cmdApproveBy = named(new QPushButton(QStringLiteral("..."), fraApprovedBy), "cmdApproveBy");
    txtApprovedByName = named(new QLabel(fraApprovedBy), "txtApprovedByName");
    txtApprovedByName->setFrameShape(QFrame::StyledPanel);
    auto *approvedLayout = new QHBoxLayout(fraApprovedBy);
    approvedLayout->addWidget(new QLabel(QStringLiteral("Approved by:"), fraApprovedBy));
    approvedLayout->addWidget(txtApprovedByID);
    approvedLayout->addWidget(cmdApproveBy);
    approvedLayout->addWidget(txtApprovedByName, 1);
    fraProcurement = named(new QGroupBox(QStringLiteral("Mode of Procurement"), frameCommands),
                           "fraProcurement");
    cboProcurement = named(new QComboBox(fraProcurement), "cboProcurement");
    (new QVBoxLayout(fraProcurement))->addWidget(cboProcurement);
    fraTerms = named(new QGroupBox(frameCommands), "fraTerms");
    txtDeliveryTerm = named(new QLineEdit(fraTerms), "txtDeliveryTerm");
    txtPaymentTerm = named(new QLineEdit(fraTerms), "txtPaymentTerm");
    cboProcMode = named(new DataCombo(fraTerms), "cboProcMode");
    auto *termsLayout = new QGridLayout(fraTerms);
    termsLayout->addWidget(new QLabel(QStringLiteral("Delivery Term"), fraTerms), 0, 0);
    termsLayout->addWidget(txtDeliveryTerm, 0, 1);
    termsLayout->addWidget(new QLabel(QStringLiteral("Payment Term"), fraTerms), 1, 0);
    termsLayout->addWidget(txtPaymentTerm, 1, 1);
    termsLayout->addWidget(new QLabel(QStringLiteral("Mode of Procurement"), fraTerms), 2, 0);
    termsLayout->addWidget(cboProcMode, 2, 1);
    chkVAT = named(new QCheckBox(QStringLiteral("&With VAT"), frameCommands), "chkVAT");
    chkAccredited = named(new QCheckBox(QStringLiteral("&Accredited Supplier"), frameCommands),
                          "chkAccredited");
    chkDelivered =
        named(new QCheckBox(QStringLiteral("&Delivered"), frameCommands), "chkDelivered");
    chkShort = named(new QCheckBox(QStringLiteral("Print Short"), frameCommands), "chkShort");
    cmdProcess = named(new QPushButton(QStringLiteral("&SAVE"), frameCommands), "cmdProcess");
    cmdCancel = named(new QPushButton(QStringLiteral("&CANCEL PO"), frameCommands), "cmdCancel");
    cmdClose = named(new QPushButton(QStringLiteral("&CLOSE"), frameCommands), "cmdClose");
    auto *commands = new QVBoxLayout(frameCommands);
    auto *approvedRow = new QHBoxLayout;
    approvedRow->addWidget(new QLabel(QStringLiteral("Approved by:"), frameCommands));
    approvedRow->addWidget(cboApprovedBy, 1);
    commands->addLayout(approvedRow);
    commands->addWidget(fraApprovedBy);
    commands->addWidget(fraProcurement);
    commands->addWidget(fraTerms);
    for (QCheckBox *c : {chkVAT, chkAccredited, chkDelivered, chkShort})
        commands->addWidget(c);
    commands->addStretch();
    for (QPushButton *b : {cmdProcess, cmdCancel, cmdClose})
        commands->addWidget(b);

    const QList<QPushButton *> buttons{
        cmdSearch,  cmdReq,        cmdGenerate,  cmdAdd,     cmdDelete, cmdChange, cmdProrate,
        cmdAddFree, cmdDeleteFree, cmdApproveBy, cmdProcess, cmdCancel, cmdClose};
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a field would then
    // press one of them. Enter has its own meaning in the code boxes and in both grids, so the
    // property is turned off for the whole list.
    for (QPushButton *b : buttons)
        b->setAutoDefault(false);

    auto *left = new QVBoxLayout;
    left->addWidget(fraHeader);
    left->addWidget(tabOrder, 1);
    left->addWidget(fraFooter);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(frameCommands);

    // Hidden until Form_Load shows what the switches call for. txtInvoice, txtDiscount, lblTotal,
    // cmdGenerate and chkVAT are not shown again in this class, yet some of them still work:
    // loadHeader puts the stored invoice number and VAT flag in their controls and saveRequest
    // sends them back, so removing a hidden control would drop its value from an edited order.
    for (QWidget *w : std::initializer_list<QWidget *>{
             fraAddTerms, fraProcurement, fraApprovedBy, fraTerms, lblAssign, txtAssign, dpAssign,
             lblPOLevel, cboPOLevel, lblReqLocation, cboReqLocation, lblOFNumber, txtOFNumber,
             txtInvoice, txtDiscount, lblTotal, cmdGenerate, chkVAT})
        w->setVisible(false);

    EntryKeys::install(this);
    // Names typed here are looked up as written, O'BRIEN with its apostrophe.
    EntryKeys::setSearchText(txtSupplierCode);
    EntryKeys::setSearchText(txtReq);
    EntryKeys::setSearchText(txtApprovedByID);
    // The order's discounts are figures in the workstation's form.
    EntryKeys::setNumeric(txtDiscount);
    EntryKeys::setNumeric(txtAddDiscount);
    for (QWidget *w : std::initializer_list<QWidget *>{
             geList, geFree, txtSupplierCode, txtApprovedByID, txtRemarks, txtTerms2, txtFooter})
        EntryKeys::setEnterPassThrough(w);

    // Wraps a handler so that it runs inside runEvent under its event name. The name and the body
    // are captured by value because the returned closure is kept by the connection long after this
    // constructor has ended; a capture by reference would dangle.
    auto event = [this](const char *name, std::function<void()> body) {
        return
            [name, body] { runEvent(kSource + QLatin1String(name), [body](Proc &) { body(); }); };
    };
    connect(cmdProcess, &QPushButton::clicked, this,
            event("cmdProcess_Click", [this] { cmdProcess_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this,
            event("cmdCancel_Click", [this] { cmdCancel_Click(); }));
    connect(cmdClose, &QPushButton::clicked, this,
            event("cmdClose_Click", [this] { cmdClose_Click(); }));
    connect(cmdSearch, &QPushButton::clicked, this,
            event("cmdSearch_Click", [this] { cmdSearch_Click(); }));
    connect(txtSupplierCode, &QLineEdit::returnPressed, this,
            event("txtSupplierCode_KeyPress", [this] { cmdSearch_Click(); }));
    connect(cmdAdd, &QPushButton::clicked, this, event("cmdAdd_Click", [this] { cmdAdd_Click(); }));
    connect(cmdChange, &QPushButton::clicked, this,
            event("cmdChange_Click", [this] { cmdChange_Click(); }));
    connect(cmdDelete, &QPushButton::clicked, this,
            event("cmdDelete_Click", [this] { cmdDelete_Click(); }));
    connect(cmdAddFree, &QPushButton::clicked, this,
            event("cmdAddFree_Click", [this] { cmdAddFree_Click(); }));
    connect(cmdDeleteFree, &QPushButton::clicked, this,
            event("cmdDeleteFree_Click", [this] { cmdDeleteFree_Click(); }));
    connect(cmdReq, &QPushButton::clicked, this, event("cmdReq_Click", [this] { cmdReq_Click(); }));
    connect(cmdApproveBy, &QPushButton::clicked, this,
            event("cmdApproveBy_Click", [this] { cmdApproveBy_Click(); }));
    connect(txtApprovedByID, &QLineEdit::returnPressed, this,
            event("cmdApproveBy_Click", [this] { cmdApproveBy_Click(); }));
    // activated is sent for a choice made by the user, not for setCurrentIndex. Form_Load and
    // loadHeader can therefore set the type without running cboPOType_Click, and loadHeader sets
    // mblnIsEP itself for that reason.
    connect(cboPOType, &QComboBox::activated, this,
            event("cboPOType_Click", [this] { cboPOType_Click(); }));
    // When one button goes on the other goes off, and toggled is sent for both; the test on the
    // new state lets just the chosen one through. Unlike clicked, toggled also comes from
    // setChecked, so the handler runs during loading as well.
    for (int i = 0; i < 2; ++i)
        connect(optTransactionType[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                runEvent(kSource + QStringLiteral("optTransactionType_Click"),
                         [this, i](Proc &) { optTransactionType_Click(i); });
        });
    // A read-only number is not typed by the user and needs no check. A number refused by
    // txtPONumber_Validate brings the focus back, so it can be corrected before the user goes on.
    connect(txtPONumber, &QLineEdit::editingFinished, this, event("txtPONumber_Validate", [this] {
                if (!txtPONumber->isReadOnly() && !txtPONumber_Validate())
                    txtPONumber->setFocus();
            }));
    // Tag carries the code that is saved, while the box shows a name. This handler keeps the two
    // together on a change of index. Without a selection the code becomes "0", which NumVal reads
    // as none; the location becomes empty instead, because cmdAdd_Click tests for an empty Tag to
    // ask for a location.
    for (DataCombo *box :
         {cboLocation, cboReqLocation, cboTerms, cboPOLevel, cboProcMode, cboCurrency})
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] {
            box->Tag = box->currentIndex() < 0
                           ? (box == cboLocation ? QString() : QStringLiteral("0"))
                           : box->BoundText();
        });
    connect(geList, &GridEntry::CmdButtonClick, this,
            event("geList_CmdButtonClick", [this] { geList_CmdButtonClick(); }));
    connect(geList, &GridEntry::txtChange, this,
            event("geList_txtChange", [this] { geList_txtChange(); }));
    connect(geList, &GridEntry::EnterCell, this,
            event("geList_EnterCell", [this] { geList_EnterCell(); }));
    connect(geList, &GridEntry::Click, this, event("geList_Click", [this] { geList_Click(); }));
    connect(geList, &GridEntry::UpClick, this,
            event("geList_UpClick", [this] { geList_UpClick(); }));
    connect(geList, &GridEntry::DownClick, this,
            event("geList_DownClick", [this] { geList_DownClick(); }));
    connect(geList, &GridEntry::DblClick, this,
            event("geList_DblClick", [this] { geList_DblClick(); }));
    // KeyCode comes by reference: the handler sets it to 0 to hold the key back, and the grid sees
    // that when the signal returns. The inner lambda may capture by reference because runEvent
    // calls it before this one ends.
    connect(geList, &GridEntry::txtKeyDown, this, [this](int &KeyCode, int Shift) {
        runEvent(kSource + QStringLiteral("geList_txtKeyDown"),
                 [&](Proc &) { geList_txtKeyDown(KeyCode, Shift); });
    });
    // textChanged is used rather than textEdited, since the box is read-only and its text is set
    // by code, which textEdited does not report.
    connect(txtRIV, &QLineEdit::textChanged, this,
            event("txtRIV_Change", [this] { PurposetoRemarks(); }));
    connect(geFree, &GridEntry::txtKeyDown, this, [this](int &KeyCode, int) {
        runEvent(kSource + QStringLiteral("geFree_ValidateEntry"), [&](Proc &) {
            // Enter and Tab are recognised both as character codes 13 and 9 and as Qt keys. Other
            // keys pass untouched, so the item is looked up once, on leaving the code, and not at
            // each character.
            const bool leaving = KeyCode == 13 || KeyCode == Qt::Key_Return ||
                                 KeyCode == Qt::Key_Enter || KeyCode == Qt::Key_Tab || KeyCode == 9;
            if (!leaving || geFree->Col() != FreeColumn::Code ||
                mstrOrderStatus != QLatin1String("U") || geFree->EditText().isEmpty())
                return;
            // A code that finds no item keeps the entry where it is.
            if (!ValidateFreeCode())
                KeyCode = 0;
        });
    });
    connect(geFree, &GridEntry::txtChange, this,
            event("geFree_AfterValidate", [this] { geFree_txtChange(); }));
    // The lookup starts from the code in the cell and is limited to the order's location. The
    // chosen code goes both into the cell and into the open editor, so the two show the same item;
    // an abandoned lookup changes neither.
    connect(geFree, &GridEntry::CmdButtonClick, this, event("geFree_Browse", [this] {
                if (geFree->Col() != FreeColumn::Code || mstrOrderStatus != QLatin1String("U"))
                    return;
                clsItem item;
                item.ActiveConnection = &session().connection();
                const int row = geFree->Row();
                if (!item.SearchItem(geFree->TextMatrix(row, FreeColumn::Code),
                                     cboLocation->currentText(), cboLocation->Tag))
                    return;
                geFree->setTextMatrix(row, FreeColumn::Code, item.ItemID);
                geFree->setTextMatrix(row, FreeColumn::Description,
                                      (item.ItemMaster().ItemName.trimmed() + QLatin1Char(' ') +
                                       item.ItemMaster().ItemDesc)
                                          .trimmed());
                geFree->setEditText(item.ItemID);
            }));
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text,
                            {"txtPONumber", "txtRIV", "txtInvoice", "txtAssign", "txtOFNumber",
                             "txtDeliveryTerm", "txtPaymentTerm"});
}

// Decides between the two ways of naming the approving officer. When true, Form_Load shows
// fraApprovedBy and fills cboApprovedBy from the approving officers, and loadHeader puts the
// stored name there. saveRequest reads cboApprovedBy in either case.
bool frmPODetails::approvingOfficerLayout() const
{
    return hospital().InvSwitches.isRowOn(QStringLiteral("122")) || clientIs("QLTX") ||
           clientIs("ZTQRX");
}

// Full government handling needs the government switch on and switch 237 off. With both on, just
// the mode of procurement is shown, not the assignment, level and order form fields. The answer
// comes from the switches, so it must not be asked before Form_Load has loaded them.
bool frmPODetails::fullGovernment() const
{
    return hospital().InvSwitches.IsGovernment() && !hospital().InvSwitches.Switch237();
}

// A record number of 0 is what marks a new order throughout this class, and status "U" is what
// leaves it open for entry. Both must be set before openModal, since Form_Load reads them while
// the window is being shown. Returns true when the order was saved.
bool frmPODetails::ShowNewDialog()
{
    mstrOrderStatus = QStringLiteral("U");
    mdblRecordNumber = 0;
    mblnIsRePO = false;
    mstrEditCaption.clear();
    mblnShowProrate = false;
    mblnAllowAddDiscount = false;
    mblnSaved = false;
    return openModal();
}

// Opens a stored order, or a re-order built on one. A re-order keeps its source's record number to
// read from, but is given status "U" whatever the source has, because the new order must be open
// for entry. Number 0 is refused with an exception, since Form_Load would take it for a new order.
// Status and number are wiped again once the window closes.
bool frmPODetails::ShowEditDialog(double pdblRecordNumber, const QString &pstrOrderStatus,
                                  bool pblnIsRePO)
{
    mstrOrderStatus = pstrOrderStatus;
    mdblRecordNumber = pdblRecordNumber;
    mblnShowProrate = false;
    mblnAllowAddDiscount = false;
    mblnIsRePO = pblnIsRePO;
    if (pblnIsRePO)
        mstrOrderStatus = QStringLiteral("U");
    mstrEditCaption = QStringLiteral("Purchase Order Entry (EDITING)");
    mblnSaved = false;
    if (mdblRecordNumber == 0)
        throw AppError(AppError::ReraiseNumber, kSource + QStringLiteral("ShowEditDialog"),
                       QStringLiteral("Editing an invalid record."));
    const bool saved = openModal();
    mstrOrderStatus.clear();
    mdblRecordNumber = 0;
    return saved;
}

bool frmPODetails::openModal()
{
    // Clearing m_loaded makes the coming show event load the order. m_lastSave is emptied with it
    // because cmdProcess_Click reads a record number of 0 there as "nothing was committed"; a
    // number left by the previous opening would make a failed save look like a stored order.
    m_loaded = false;
    m_lastSave = {};
    ModalRunner::exec(*this);
    return mblnSaved;
}

void frmPODetails::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events also arrive when a minimised window is restored. Loading again at that moment
    // would throw away what the user has entered, so the load runs once per opening, and the flag
    // goes up before the load starts.
    if (m_loaded)
        return;
    m_loaded = true;
    // finishLoad ends the loading phase, but it is not reached when Form_Load fails. The flag is
    // then lowered here, or cmdReq_Click and cmdApproveBy_Click would go on as if still loading
    // and not offer the employee list.
    if (!runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { Form_Load(); }))
        mblnLoading = false;
}

void frmPODetails::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the fields that handle it; Esc closes the window.
    if (event->key() == Qt::Key_Escape) {
        runEvent(kSource + QStringLiteral("cmdClose_Click"), [this](Proc &) { cmdClose_Click(); });
        return;
    }
    // Swallowed here because QDialog's own handling of Enter looks for a default button to press.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

// Loads in a fixed order. The switches come first, as fullGovernment and the layout tests read
// them. Then the fields are emptied and the lists filled, because loadHeader can choose a stored
// code just in a filled list. The grid is set up before cmdGenerate_Click writes lines into it,
// and finishLoad comes last, as it judges the loaded result to enable the commands.
void frmPODetails::Form_Load()
{
    Connection &conn = session().connection();
    GetServerDate();
    hospital().InvSwitches.load(conn);
    // The working day is the login date where there is a valid one, otherwise the computer's date.
    // It is the default for the order, requisition and cancellation dates and the latest day
    // allowed for the first two.
    const QDate today =
        session().LoginDate.isValid() ? session().LoginDate.date() : QDate::currentDate();
    setWindowTitle(kCaption);
    cmdCancel->setVisible(clientIs("GHWZ"));
    fraFooter->setTitle(clientIs("WFKX") ? QStringLiteral("Notes/Justifications")
                                         : QStringLiteral("Footer"));
    fraApprovedBy->setVisible(approvingOfficerLayout());
    fraAddTerms->setVisible(hospital().InvSwitches.Switch234());
    const bool fullGov = fullGovernment();
    for (QWidget *w : std::initializer_list<QWidget *>{lblAssign, txtAssign, dpAssign, lblPOLevel,
                                                       cboPOLevel, fraTerms, lblReqLocation,
                                                       cboReqLocation, lblOFNumber, txtOFNumber})
        w->setVisible(fullGov);
    // The level and procurement lists are needed in full government handling alone. A new order
    // shows today and "New" as its assignment; for a stored one loadHeader fills these boxes, so
    // they are left untouched here.
    if (fullGov) {
        LoadPOLevels(conn, *cboPOLevel);
        if (mdblRecordNumber == 0) {
            dpAssign->setValue(QDate::currentDate());
            txtAssign->setText(QStringLiteral("New"));
        }
        LoadProcurementMethods(conn, *cboProcMode);
    }
    fraProcurement->setVisible(hospital().InvSwitches.IsGovernment());

    lblOrderTotal->setText(QStringLiteral("Gross: ") + POEntry::DoubleDisplayFormat(0));
    lblNet->setText(POEntry::DoubleDisplayFormat(0));
    mblnIsEP = false;
    mstrIsManual = QStringLiteral("False");
    // Set before the fields are touched: loadHeader calls cmdReq_Click, which during loading
    // settles the requisitioner without opening the employee picker.
    mblnLoading = true;
    mstrPONumber.clear();
    // A new order has no stored version, so it starts from 0; loadHeader replaces this with the
    // version of the row it reads. It must not keep the number of the order opened before.
    m_loadedVersion = 0;
    m_hasRIVDate = false;

    // Every field starts empty: the window is shared by every opening.
    for (QLineEdit *e :
         {txtPONumber, txtSupplierCode, txtRIV, txtInvoice, txtOFNumber, txtReq, txtAddDiscount,
          txtDiscount, txtDeliveryTerm, txtPaymentTerm, txtApprovedByID})
        e->clear();
    for (QPlainTextEdit *e : {txtRemarks, txtTerms2, txtFooter})
        e->clear();
    for (QLabel *l : {lblSupplierName, lblReq, txtApprovedByName})
        l->clear();
    for (QCheckBox *c : {chkVAT, chkAccredited, chkDelivered, chkShort})
        c->setChecked(false);
    // An edited order leaves these controls disabled: the branch below locks location, requisition
    // and order number, and loadHeader locks the type and both transaction buttons. The next
    // opening may be a new order, so they are released first.
    for (QWidget *w : std::initializer_list<QWidget *>{cboLocation, txtRIV, txtPONumber, dpRIV,
                                                       cboPOType, fraFooter})
        w->setEnabled(true);
    for (QRadioButton *o : optTransactionType)
        o->setEnabled(true);
    // The number is closed to typing by default. It is opened further down in two cases: a new
    // order where numbers are entered by hand, and a stored order in full government handling.
    txtPONumber->setReadOnly(true);
    cboApprovedBy->clear();
    cboApprovedBy->setEditText(QString());

    LoadUserLocations(conn, *cboLocation, false, true, false, true, false);
    cboLocation->Tag = cboLocation->currentIndex() < 0 ? QString() : cboLocation->BoundText();
    if (fullGov) {
        LoadUserLocations(conn, *cboReqLocation, false, false, false, false, true);
        cboReqLocation->setCurrentIndex(-1);
        cboReqLocation->Tag.clear();
    }
    LoadPaymentTerms(conn, *cboTerms);
    cboTerms->setCurrentIndex(-1);
    // The Tag is set by hand as well, because currentIndexChanged is not sent when the index was
    // -1 already. Without this line the box could look empty while its Tag still held the terms of
    // the order opened before.
    cboTerms->Tag = QStringLiteral("0");
    LoadCurrencies(conn, *cboCurrency);
    cboCurrency->setCurrentIndex(-1);
    cboCurrency->Tag = QStringLiteral("0");
    LoadProcurement();
    initializeGrid();
    if (approvingOfficerLayout())
        cboApprovedBy->addItems(approvingOfficers(conn));
    cboApprovedBy->setEditText(QString());
    cboPOType->clear();
    cboPOType->addItems({QStringLiteral("Regular Stock"), QStringLiteral("Emergency Purchase")});
    cboPOType->setCurrentIndex(0);

    // The upper limit is the working day, so neither the order nor the requisition can be dated
    // later than that. loadHeader puts the stored dates in afterwards, where there are any.
    for (DateBox *d : {dpRIV, dpPO}) {
        d->setMaxDate(today);
        d->setValue(today);
    }
    dpCancel->setValue(today);

    mblnEditable = false;
    cmdAdd->setEnabled(mdblRecordNumber > 0 && mstrOrderStatus == QLatin1String("U"));
    // Saving stays shut while the order is being read; cmdGenerate_Click and finishLoad decide
    // whether it opens.
    cmdProcess->setEnabled(false);
    if (QWidget *list = WindowRegistry::existing(QStringLiteral("frmPOHeader")))
        if (auto *search = list->findChild<QLineEdit *>(QStringLiteral("txtSearchPO")))
            search->clear();

    // For a stored order the location, requisition and number are locked. In full government
    // handling the number opens again as long as the order is not posted. loadHeader must run
    // before cmdGenerate_Click: it sets the transaction type to Manual when the header has no
    // requisition number, and a line with a request order number then has to turn it back to
    // Automatic.
    if (mdblRecordNumber > 0) {
        cmdProcess->setText(QStringLiteral("&SAVE ENTRIES"));
        cboLocation->setEnabled(false);
        txtRIV->setEnabled(false);
        txtPONumber->setEnabled(false);
        if (fullGov) {
            txtPONumber->setEnabled(!isPosted(conn, qint64(mdblRecordNumber)));
            txtPONumber->setReadOnly(false);
        }
        fraFooter->setEnabled(mstrOrderStatus == QLatin1String("U") || mblnIsRePO);
        loadHeader();
        cmdGenerate_Click();
    } else {
        optTransactionType[1]->setChecked(true);
        cmdProcess->setText(QStringLiteral("&SAVE ENTRIES"));
        if (hospital().isPOEntered) {
            txtPONumber->setReadOnly(false);
        } else {
            // "New" stands for a number that does not exist yet. For one client the next number is
            // displayed instead, as a preview; saveRequest turns it back into "New", so the order
            // does not claim a number that another save may have taken meanwhile.
            txtPONumber->setText(QStringLiteral("New"));
            if (clientIs("GHWZ")) {
                const QString next = previewPONumber(conn);
                if (!next.isEmpty())
                    txtPONumber->setText(next);
            }
        }
        dpPO->setValue(today);
    }
    InitializeFreeGoodsGrid();
    LoadFreeGoods();
    finishLoad();
}

// Ends the loading phase and settles what the user may do. The commands follow from the status,
// the loaded lines, the user's rights and the switches; then the transaction type is fixed and the
// code column locked to match. mblnEditable is raised at the start and lowered near the end for an
// order that is not open.
void frmPODetails::finishLoad()
{
    mblnLoading = false;
    mblnEditable = true;
    const bool open = mstrOrderStatus == QLatin1String("U") || mblnIsRePO;
    cmdAdd->setEnabled(open);
    // For a stored order isEnabled() still carries the verdict of cmdGenerate_Click, which
    // switched the button off when no line was found. A re-order opens it regardless, a new order
    // too, and the next test opens it when CanSave accepts the lines.
    cmdProcess->setEnabled(open &&
                           (mdblRecordNumber > 0 ? cmdProcess->isEnabled() || mblnIsRePO : true));
    if (mdblRecordNumber > 0 && open && CanSave(lines()))
        cmdProcess->setEnabled(true);
    cmdAddFree->setEnabled(mstrOrderStatus == QLatin1String("U"));
    cmdDeleteFree->setEnabled(mstrOrderStatus == QLatin1String("U"));
    RefreshFreeTotals();
    const bool master = rights().isMaster;
    cmdChange->setVisible(master);
    cmdChange->setEnabled(master);
    const bool canCancel = hospital().InvSwitches.CanCancelPO();
    // The switch has the last word here over the visibility Form_Load gave the button. The
    // cancellation date and its label go with the button, since cmdCancel_Click takes its date
    // from there.
    cmdCancel->setVisible(canCancel);
    lblCancelDate->setVisible(canCancel);
    dpCancel->setVisible(canCancel);
    if (clientIs("KRZWTF")) {
        optTransactionType[0]->setEnabled(false);
        optTransactionType[1]->setChecked(true);
        optTransactionType[0]->setText(QStringLiteral("For EP"));
    } else {
        optTransactionType[0]->setText(QStringLiteral("Manual"));
    }
    optTransactionType[0]->setVisible(!hospital().InvSwitches.isRowOn(QStringLiteral("72")));
    if (hospital().InvSwitches.isRowOn(QStringLiteral("72")))
        optTransactionType[1]->setChecked(true);
    // The requisition number decides the type. With a number the order is Automatic. Without one,
    // a stored order in full government handling becomes Manual unless its level is 4, the level
    // whose lines come from request orders through AddRO: level 2 turns Manual, level 4 keeps what
    // loading chose. Otherwise the earlier choice stands.
    if (txtRIV->text().trimmed().isEmpty()) {
        if (fullGovernment() && mdblRecordNumber > 0 && NumVal(cboPOLevel->Tag) != 4)
            optTransactionType[0]->setChecked(true);
    } else {
        optTransactionType[1]->setChecked(true);
    }
    // A saved order is used as it is shown: where the client's rules show one without a
    // requisition number as Automatic, its lines come from requisitions too.
    if (mdblRecordNumber > 0)
        mstrIsManual =
            optTransactionType[0]->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    // Called directly because setChecked sends toggled just when the state changes. If the right
    // button was already on, no signal came, and the code column could keep the lock of an earlier
    // state.
    optTransactionType_Click(optTransactionType[0]->isChecked() ? 0 : 1);
    // Comes after the steps above because they worked with an editable grid. From here on the grid
    // handlers return early for an order that is no longer open; a double-click on an item still
    // opens its figures.
    if (mstrOrderStatus != QLatin1String("U"))
        mblnEditable = false;
    cmdProrate->setVisible(mblnShowProrate);
    txtAddDiscount->setEnabled(mblnAllowAddDiscount);
    if (!mstrEditCaption.isEmpty())
        setWindowTitle(mstrEditCaption + QStringLiteral(" Rec #") + plainNumber(mdblRecordNumber));
    tabOrder->setCurrentIndex(1);
}

// Copies the stored header into the controls. If the order is not found, the window stays as empty
// as Form_Load made it. The version is taken from the same row as the values, so it describes
// exactly what the user sees, and a later save or cancellation is made against it.
void frmPODetails::loadHeader()
{
    Connection &conn = session().connection();
    Recordset rs = searchPOHeader(conn, qint64(mdblRecordNumber));
    if (rs.isEOF())
        return;
    m_loadedVersion = rs.integer(QStringLiteral("RowVersion"));
    // The level is optional in the result, so the field is asked for first. The Tag is set apart
    // from the list because it must hold the stored level even when the list has no such entry.
    if (rs.hasField(QStringLiteral("POLevelID"))) {
        cboPOLevel->setBoundText(rs.text(QStringLiteral("POLevelID")));
        cboPOLevel->Tag = rs.text(QStringLiteral("POLevelID"));
    }
    // The type of a stored order is not the user's to change. It can still be set by code, as
    // finishLoad does.
    for (QRadioButton *o : optTransactionType)
        o->setEnabled(false);
    mblnIsEP = rs.flag(QStringLiteral("EP"));
    cboPOType->setCurrentIndex(mblnIsEP ? 1 : 0);
    cboPOType->setEnabled(false);
    // The Tag is assigned on both sides of the selection on purpose. Choosing in the list fires
    // the change handler, which empties the Tag when the user's list lacks this location; the
    // second assignment restores the stored code, and the edit text shows the stored name. Without
    // it the order would be saved with no location.
    cboLocation->Tag = rs.text(QStringLiteral("LocationID"));
    cboLocation->setBoundText(cboLocation->Tag);
    if (cboLocation->currentText() != rs.text(QStringLiteral("Location")))
        cboLocation->setEditText(rs.text(QStringLiteral("Location")));
    cboLocation->Tag = rs.text(QStringLiteral("LocationID"));
    txtPONumber->setText(mblnIsRePO ? QStringLiteral("New") : rs.text(QStringLiteral("PO #")));
    txtRIV->setText(rs.text(QStringLiteral("RIV #")));
    // No requisition number is read as an order typed in by hand. finishLoad looks at the result
    // again once the lines and the level are known.
    if (txtRIV->text().isEmpty()) {
        optTransactionType[0]->setChecked(true);
        mstrIsManual = QStringLiteral("True");
    } else {
        mstrIsManual = QStringLiteral("False");
    }
    setSupplier(rs.text(QStringLiteral("SupplierID")), rs.text(QStringLiteral("SupplierName")));
    // The supplier's usual terms are only a first proposal. The terms stored with the order are
    // chosen further down and replace them, so these two steps must stay in this order.
    SetTermsBySupplier(txtSupplierCode->text());
    const double fixed = rs.number(QStringLiteral("FixedDiscount"));
    // A discount of 0 leaves the box blank, while 0 is still given as its value, which
    // BoxValue::number is asked for at the save.
    BoxValue::setNumber(txtAddDiscount, fixed,
                        fixed == 0 ? QString() : BoxValue::editableText(fixed));
    txtReq->setText(rs.text(QStringLiteral("Requisitioner")));
    // Resolves the name for the code just set. Because mblnLoading is on, an unknown code leads to
    // a message and an emptied box, not to the employee picker.
    cmdReq_Click();
    txtRemarks->setPlainText(rs.text(QStringLiteral("Remarks")));
    listfillers::chooseStoredCode(conn, *cboTerms, listfillers::StoredCode::Terms,
                                  rs.text(QStringLiteral("TermsID")));
    cboTerms->Tag = cboTerms->currentIndex() < 0 ? QStringLiteral("0") : cboTerms->BoundText();
    // The additional terms and the flags are stored again by the save, shown or not: an order
    // saved unchanged keeps them.
    const QString terms2 = rs.text(QStringLiteral("Remarks2"));
    txtTerms2->setPlainText(hospital().InvSwitches.Switch234() ? terms2 + QStringLiteral("\r\n\r\n")
                                                               : terms2);
    // A re-order does not inherit these three flags from its source: being delivered, for one, is
    // a state of the old order. They keep the unchecked state given in Form_Load.
    if (!mblnIsRePO) {
        chkVAT->setChecked(rs.flag(QStringLiteral("isVat")));
        chkAccredited->setChecked(rs.flag(QStringLiteral("isAccredited")));
        chkDelivered->setChecked(rs.flag(QStringLiteral("isDelivered")));
    }
    const QDate cancel = rs.date(QStringLiteral("CancelDate"));
    if (cancel.isValid())
        dpCancel->setValue(cancel);
    const QDate riv = rs.date(QStringLiteral("RIV Date"));
    // The date box cannot show "no date", so the flag remembers whether one was stored.
    // saveRequest uses it to avoid inventing a requisition date for an order that had neither
    // number nor date.
    m_hasRIVDate = riv.isValid();
    if (riv.isValid())
        dpRIV->setValue(riv);
    const QDate po = rs.date(QStringLiteral("PO Date"));
    if (po.isValid())
        dpPO->setValue(po);
    txtFooter->setPlainText(rs.text(QStringLiteral("Footer")));
    txtInvoice->setText(rs.text(QStringLiteral("InvoiceNumber")));
    if (fullGovernment()) {
        txtAssign->setText(rs.text(QStringLiteral("assignnum")));
        const QDate assign = rs.date(QStringLiteral("assigndate"));
        if (assign.isValid())
            dpAssign->setValue(assign);
        txtDeliveryTerm->setText(rs.text(QStringLiteral("DeliveryTerm")));
        txtPaymentTerm->setText(rs.text(QStringLiteral("PaymentTerm")));
        listfillers::chooseStoredCode(conn, *cboProcMode,
                                      listfillers::StoredCode::ProcurementMethod,
                                      rs.text(QStringLiteral("ProcMode")));
        cboReqLocation->setBoundText(rs.text(QStringLiteral("ReqLocID")));
        cboReqLocation->Tag = rs.text(QStringLiteral("ReqLocID"));
        txtOFNumber->setText(rs.text(QStringLiteral("OFNumber")));
    }
    if (approvingOfficerLayout())
        cboApprovedBy->setEditText(rs.text(QStringLiteral("ApprovedBy")));
    const qint64 procurement = rs.integer(QStringLiteral("ProcurementID"));
    // The list holds texts, not ids, so the entries are tried in turn until procurementIdOf gives
    // the stored id. An id of 0 means no mode is stored, and the selection is left as it is.
    if (procurement > 0)
        for (int i = 0; i < cboProcurement->count(); ++i) {
            cboProcurement->setCurrentIndex(i);
            if (procurementIdOf(cboProcurement->itemText(i)) == procurement)
                break;
        }
    cboCurrency->setBoundText(rs.text(QStringLiteral("CurrencyID")));
    cboCurrency->Tag =
        cboCurrency->currentIndex() < 0 ? QStringLiteral("0") : cboCurrency->BoundText();
}

void frmPODetails::LoadProcurement()
{
    cboProcurement->clear();
    cboProcurement->addItems(procurementEntries(session().connection()));
}

// Proposes the payment terms of a supplier. If the code can be neither read nor found, the terms
// stay as they were. A supplier whose terms are missing from the list gives the Tag "0", the value
// for no terms.
void frmPODetails::SetTermsBySupplier(const QString &supplierCode)
{
    clsSupplier supplier;
    supplier.ActiveConnection = &session().connection();
    // A code already chosen is read directly; only a partial one needs the lookup.
    if (!supplier.LoadSupplier(supplierCode.trimmed()) && !supplier.SearchSupplier(supplierCode))
        return;
    cboTerms->setBoundText(QString::number(supplier.TermsID));
    cboTerms->Tag = cboTerms->currentIndex() < 0 ? QStringLiteral("0") : cboTerms->BoundText();
}

void frmPODetails::setSupplier(const QString &code, const QString &name)
{
    txtSupplierCode->setText(code);
    lblSupplierName->setText(name);
}

// Gives the grid its columns, locks and buttons and leaves one empty line. It reads the status,
// the re-order flag and the transaction type, so these must be set before. cmdDelete_Click uses it
// too, to empty the grid when the last line goes.
void frmPODetails::initializeGrid()
{
    // Shrinking to the header row first throws the old lines away; growing back to two rows then
    // gives one fresh line. Setting two rows directly would leave the text of the old first line
    // in place.
    geList->setRows(1);
    geList->setCols(POColumn::Count);
    geList->setRows(2);
    geList->setFormatString(mblnIsRePO ? kReOrderHeader : kOrderHeader);
    const int w = geList->Width();
    // The widths follow the grid's own: at 13000 the base is 13000 / 13 - 100 = 900, which makes
    // the requisition column 1150 and the cost column 1350. A width of 0 hides a column that is
    // still used, such as the unit's id or the requisition's record number, which travel with the
    // line this way.
    const int code = w / 13 - 100;
    const QList<std::pair<int, int>> widths{{0, 250},
                                            {1, code + 250},
                                            {2, code},
                                            {3, 6000},
                                            {4, 0},
                                            {5, 0},
                                            {6, clientIs("WEXQ") ? code : 0},
                                            {7, 800},
                                            {8, 0},
                                            {9, clientIs("GHWZ") ? 0 : code},
                                            {10, code},
                                            {11, code * 3 / 2},
                                            {12, 1300},
                                            {13, code},
                                            {14, 1500},
                                            {15, 0},
                                            {16, 0},
                                            {17, 0},
                                            {18, 0},
                                            {19, 0},
                                            {20, 0},
                                            {21, 0},
                                            {22, code - 100},
                                            {23, 0},
                                            {24, 0},
                                            {25, 0},
                                            {26, 0},
                                            {27, 0},
                                            {28, 0},
                                            {29, 0},
                                            {30, 500},
                                            {31, 0},
                                            {32, code + 500},
                                            {33, clientIs("WEXQ") ? code * 3 - 500 : 0},
                                            {34, 0},
                                            {35, 0}};
    // A narrow grid would make some widths negative: at 1170 the base is 90 - 100 = -10. Such a
    // column is given 0 instead.
    for (const auto &[col, width] : widths)
        geList->setColWidth(col, std::max(width, 0));
    geList->SetColumnMaxLength(POColumn::Code, 20);
    geList->SetColumnMaxLength(POColumn::Units, 7);
    geList->SetColumnMaxLength(POColumn::Free, 5);
    geList->SetColumnMaxLength(POColumn::Packing, 5);
    geList->SetColumnMaxLength(POColumn::VAT, 1);
    geList->SetColumnInput(POColumn::Units, GridEntry::InputDecimal);
    geList->SetColumnInput(POColumn::Cost, GridEntry::InputDecimal);
    geList->SetColumnInput(POColumn::Discount, GridEntry::InputDecimal);
    geList->SetColumnInput(POColumn::AddDiscount, GridEntry::InputDecimal);
    geList->SetColumnInput(POColumn::VAT, GridEntry::InputText);
    // Buttons stay on a column until they are removed, and the previous order may have been open.
    // They are cleared first and given back just for status "U".
    for (int c = 0; c < POColumn::Count; ++c)
        geList->SetColumnButton(c, GridEntry::NoButton);
    if (mstrOrderStatus == QLatin1String("U")) {
        geList->SetColumnButton(POColumn::Code, GridEntry::CellButton);
        geList->SetColumnButton(POColumn::Units, GridEntry::UpDownButtons);
        geList->SetColumnButton(POColumn::Free, GridEntry::UpDownButtons);
        geList->SetColumnButton(POColumn::UOM, GridEntry::CellButton);
        geList->SetColumnButton(POColumn::Cost, GridEntry::CellButton);
    }
    const bool open = mstrOrderStatus == QLatin1String("U") || mblnIsRePO;
    // Seven columns take input, and just while the order is open. The others are filled by code,
    // Total and Net Total among them, and typing over them would part them from the figures they
    // come from.
    for (int c = 0; c < POColumn::Count; ++c) {
        const bool editable = c == POColumn::Code || c == POColumn::UOM || c == POColumn::Units ||
                              c == POColumn::Cost || c == POColumn::Discount ||
                              c == POColumn::VAT || c == POColumn::AddDiscount;
        geList->SetColumnLock(c, !(editable && open));
    }
    if (fullGovernment()) {
        geList->SetColumnLock(POColumn::Description, false);
        geList->SetColumnButton(POColumn::Description, GridEntry::CellButton);
    }
    // Replaces the lock and button the code column got above. In an Automatic order the items come
    // from requisitions and must not be typed. optTransactionType_Click applies the same rule when
    // the type changes later.
    const bool automatic = optTransactionType[1]->isChecked();
    geList->SetColumnLock(POColumn::Code, automatic || !open);
    geList->SetColumnSearch(POColumn::Code, true);
    geList->SetColumnButton(POColumn::Code,
                            automatic || !open ? GridEntry::NoButton : GridEntry::CellButton);
    // An empty list totals nothing, shown in the workstation's form as every total is.
    lblTotal->setText(POEntry::DoubleDisplayFormat(0));
}

// Sets up the second grid in the same way, with one empty line. Input is open for status "U"
// alone. The total cost stays locked even then, because geFree_txtChange works it out, and so does
// the description, which comes with the item.
void frmPODetails::InitializeFreeGoodsGrid()
{
    geFree->setRows(1);
    geFree->setCols(FreeColumn::Count);
    geFree->setRows(2);
    geFree->setFormatString(
        QStringLiteral("< |<Code |<Description |>Quantity |>Unit Cost |>Total Cost "));
    const bool locked = mstrOrderStatus != QLatin1String("U");
    geFree->SetColumnLock(0, true);
    geFree->SetColumnLock(FreeColumn::Code, locked);
    geFree->SetColumnLock(FreeColumn::Description, true);
    geFree->SetColumnLock(FreeColumn::Quantity, locked);
    geFree->SetColumnLock(FreeColumn::UnitCost, locked);
    geFree->SetColumnLock(FreeColumn::TotalCost, true);
    geFree->SetColumnButton(FreeColumn::Code, locked ? GridEntry::NoButton : GridEntry::CellButton);
    geFree->SetColumnSearch(FreeColumn::Code, true);
    geFree->SetColumnInput(FreeColumn::Quantity, GridEntry::InputDecimal);
    geFree->SetColumnInput(FreeColumn::UnitCost, GridEntry::InputDecimal);
    geFree->setColWidth(0, 250);
    geFree->setColWidth(FreeColumn::Code, 1500);
    geFree->setColWidth(FreeColumn::Description, 5748);
    for (int c : {FreeColumn::Quantity, FreeColumn::UnitCost, FreeColumn::TotalCost})
        geFree->setColWidth(c, 1500);
}

// Reads the free goods of the order into the second grid; OrderLine calls it again after its
// dialog has rewritten them. The first line is blanked by hand because setting two rows keeps its
// text, which would otherwise remain when nothing is stored.
void frmPODetails::LoadFreeGoods()
{
    geFree->setRows(2);
    for (int c = 0; c < FreeColumn::Count; ++c)
        geFree->setTextMatrix(1, c, QString());
    Recordset rs = listFree(session().connection(), mdblRecordNumber);
    int n = 0;
    for (; !rs.isEOF(); rs.MoveNext()) {
        ++n;
        // Row 0 is the header, so record n needs n + 1 rows: the first fits the two rows already
        // there, the third asks for four.
        if (geFree->Rows() < n + 1)
            geFree->setRows(n + 1);
        geFree->setTextMatrix(n, FreeColumn::Code, rs.text(QStringLiteral("Code")));
        geFree->setTextMatrix(n, FreeColumn::Description, rs.text(QStringLiteral("Description")));
        const double qty = rs.number(QStringLiteral("Qty"));
        const double unitCost = rs.number(QStringLiteral("Unit Cost"));
        const double totalCost = rs.number(QStringLiteral("Total Cost"));
        CellValue::set(*geFree->grid, n, FreeColumn::Quantity, qty, BoxValue::editableText(qty));
        CellValue::set(*geFree->grid, n, FreeColumn::UnitCost, unitCost,
                       POEntry::DoubleDisplayFormat(unitCost));
        CellValue::set(*geFree->grid, n, FreeColumn::TotalCost, totalCost,
                       POEntry::DoubleDisplayFormat(totalCost));
    }
}

// Reads the order's lines into the main grid. Form_Load calls it for stored orders and re-orders
// after initializeGrid, and it relies on that: writing starts in row 1, which must be the one
// empty line. A requested re-order is passed on to searchPODetails, with the source's record
// number.
void frmPODetails::cmdGenerate_Click()
{
    GetServerDate();
    Connection &conn = session().connection();
    Recordset rs = searchPODetails(conn, qint64(mdblRecordNumber), mblnIsRePO);
    // Without lines there is nothing to save yet, so the button goes off; finishLoad and
    // cmdAdd_Click can open it again.
    if (rs.isEOF()) {
        cmdProcess->setEnabled(false);
    } else {
        mstrPONumber = rs.text(QStringLiteral("PO #"));
        mblnEditable = true;
        int row = 1;
        // The count is needed to add a row between lines but not after the last. With three
        // records the grid grows from two rows to four, the header and three lines, and no empty
        // line trails behind.
        const int count = rs.RecordCount();
        for (; !rs.isEOF(); rs.MoveNext()) {
            auto put = [&](int col, const QString &text) { geList->setTextMatrix(row, col, text); };
            auto num = [&](const char *field) { return rs.number(QLatin1String(field)); };
            // The stored figure stays the cell's value, however the cell rounds it for showing.
            auto figure = [&](int col, double value, const QString &text) {
                CellValue::set(*geList->grid, row, col, value, text);
            };
            auto plain = [&](int col, const char *field) {
                setFigure(*geList, row, col, num(field));
            };
            auto money = [&](int col, const char *field) {
                figure(col, num(field), POEntry::DoubleDisplayFormat(num(field)));
            };
            put(POColumn::Code, rs.text(QStringLiteral("ItemID")));
            put(POColumn::Description, rs.text(QStringLiteral("Description")));
            plain(POColumn::AvgCons, "AvgCons");
            plain(POColumn::MinStock, "MinStock");
            plain(POColumn::OnHand, "OnHand");
            // The pieces the line's packs hold.
            const double forOrder = num("Packing") * num("Quantity");
            setFigure(*geList, row, POColumn::ForOrder, forOrder);
            figure(POColumn::Units, num("Quantity"),
                   Format(num("Quantity"), QStringLiteral("####0.00")));
            money(POColumn::Cost, "ListCost");
            // Needs Units and Cost, which are in place by now. The discounts are not, so the net
            // total made along the way is provisional and SetNetCost runs again after both
            // discounts are written.
            SetTotal(row);
            money(POColumn::Discount, "Discount");
            money(POColumn::AddDiscount, "Add Discount");
            SetNetCost(row);
            plain(POColumn::Packing, "Packing");
            plain(POColumn::DeliveryTime, "DownTime");
            setDateCell(*geList, row, POColumn::StartDate, rs.text(QStringLiteral("StartDate")));
            setDateCell(*geList, row, POColumn::EndDate, rs.text(QStringLiteral("EndDate")));
            put(POColumn::UOM, rs.text(QStringLiteral("UnitOfMeasure")));
            plain(POColumn::UOMID, "UnitOfMeasureID");
            // Called once more here because the text needs packing and unit together, and the unit
            // was written just above.
            showOrderUnit(*geList, row);
            plain(POColumn::BackOrder, "BackOrder");
            plain(POColumn::RIVRecord, "RIVRecordNumber");
            put(POColumn::MinOrAvg,
                rs.flag(QStringLiteral("MinimumOrAverage")) ? QStringLiteral("*") : QString());
            // Lines read from the database carry "N" under New and "*" under Mark. Lines picked or
            // typed later get "+" under Marker instead, so the two kinds can be told apart.
            put(POColumn::New, QStringLiteral("N"));
            put(POColumn::Mark, QStringLiteral("*"));
            plain(POColumn::Free, "Free");
            put(POColumn::RIV, rs.text(QStringLiteral("RIVNumber")));
            put(POColumn::GLCode, rs.text(QStringLiteral("GLCode")));
            put(POColumn::OrigItemID, rs.text(QStringLiteral("OrigItemID")));
            put(POColumn::VAT, rs.text(QStringLiteral("WithVAT")));
            if (fullGovernment()) {
                // Keeps the quantity the request asked for beside the quantity ordered.
                // geList_txtKeyDown uses it as the upper limit when the units are changed.
                put(POColumn::SourceQty, rs.text(QStringLiteral("ForOrderQty")));
                put(POColumn::RONumber, rs.text(QStringLiteral("RONumber")));
                // A request order number on a line proves that the line was picked, not typed, so
                // the order counts as Automatic even though the header has no requisition number.
                if (!rs.text(QStringLiteral("RONumber")).isEmpty()) {
                    optTransactionType[1]->setChecked(true);
                    mstrIsManual = QStringLiteral("False");
                }
            }
            if (row < count) {
                ++row;
                geList->setRows(geList->Rows() + 1);
            }
        }
        cmdProcess->setEnabled(mstrOrderStatus == QLatin1String("U"));
    }
    RefreshTotals(QStringLiteral("Gross: "));
    cmdAdd->setEnabled(mstrOrderStatus == QLatin1String("U"));
}

// Hands out the grid's lines without the header row: grid row r is entry r - 1, as
// geList_EnterCell relies on. The totals, the checks before saving and the save request all work
// on this copy.
GridRows frmPODetails::lines() const
{
    return dataRows(*geList, POColumn::Count);
}

GridRows frmPODetails::freeGoods() const
{
    return dataRows(*geFree, FreeColumn::Count);
}

// Tells whether another line holds the same text, blanks at the ends aside. The current row is
// left out because it holds the very code being looked up and would match itself.
bool frmPODetails::LookForString(const QString &text, int col) const
{
    for (int r = 1; r < geList->Rows(); ++r)
        if (r != geList->Row() && geList->TextMatrix(r, col).trimmed() == text.trimmed())
            return true;
    return false;
}

// Empties a line but keeps its row. cmdAdd_Click reuses a last row without a code, so a line
// cleared here as a duplicate does not leave a gap when the next item is added.
void frmPODetails::CleanRow(int row)
{
    for (int c = 0; c < geList->Cols(); ++c)
        geList->setTextMatrix(row, c, QString());
    geList->setRow(row);
    geList->setCol(0);
}

// Works out one line after its units, cost or packing changed. The total must be stored first,
// because the net total is taken from it, and the unit's text is renewed last since a new packing
// changes it. The unrounded result is the cell's value; just the displayed text is formatted.
void frmPODetails::SetTotal(int row)
{
    const double total = lineTotal(dataNumber(*geList, row, POColumn::Units),
                                   dataNumber(*geList, row, POColumn::Cost));
    CellValue::set(*geList->grid, row, POColumn::Total, total, POEntry::DoubleDisplayFormat(total));
    SetNetCost(row);
    showOrderUnit(*geList, row);
}

// Takes Total, the discount percentage and the additional discount from the cells, so Total has to
// be up to date. A changed discount needs this method alone, as it does not touch the total before
// discount.
void frmPODetails::SetNetCost(int row)
{
    const double net = lineNet(dataNumber(*geList, row, POColumn::Total),
                               dataNumber(*geList, row, POColumn::Discount),
                               dataNumber(*geList, row, POColumn::AddDiscount));
    CellValue::set(*geList->grid, row, POColumn::NetTotal, net, POEntry::DoubleDisplayFormat(net));
}

// Adds up the stored cell values, not the rounded texts. The gross figure is the sum of Total, the
// net figure the sum of Net Total. The lines themselves must have been worked out before by
// SetTotal or SetNetCost.
void frmPODetails::RefreshTotals(const QString &caption)
{
    const GridRows rows = lines();
    const double total = TotalForColumn(rows, POColumn::Total);
    lblOrderTotal->setText(caption + POEntry::DoubleDisplayFormat(total));
    lblTotal->setText(POEntry::DoubleDisplayFormat(total));
    lblNet->setText(POEntry::DoubleDisplayFormat(TotalForColumn(rows, POColumn::NetTotal)));
}

void frmPODetails::RefreshFreeTotals()
{
    lblFreeTotal->setText(QStringLiteral("Total: ") +
                          POEntry::DoubleDisplayFormat(TotalFree(freeGoods())));
}

// Marks lines whose item is vatable at the order's location with "Y". It does not clear a mark, so
// what stands in the column for other items is kept, and where switch 233 is on the user has to
// fill them in. One client is left out and sets its marks by hand.
void frmPODetails::applyVat()
{
    if (clientIs("QWZ"))
        return;
    Connection &conn = session().connection();
    for (int r = 1; r < geList->Rows(); ++r) {
        const QString code = geList->TextMatrix(r, POColumn::Code);
        if (!code.isEmpty() && IsItemVatable(conn, cboLocation->Tag, code))
            geList->setTextMatrix(r, POColumn::VAT, QStringLiteral("Y"));
    }
}

void frmPODetails::geList_Click()
{
    if (!mblnEditable)
        return;
    // In a new order a click on the first column turns the line's mark on or off. Lines with "+"
    // are exempt, as they were added on purpose. The space key arrives here as well, through
    // geList_txtKeyDown.
    if (mdblRecordNumber == 0 && geList->Col() == POColumn::Marker) {
        const int r = geList->Row();
        if (r > 0 && geList->TextMatrix(r, POColumn::Marker) != QLatin1String("+")) {
            const bool marked = !geList->TextMatrix(r, POColumn::Mark).isEmpty();
            geList->setTextMatrix(r, POColumn::Mark, marked ? QString() : QStringLiteral("*"));
        }
    }
    RefreshTotals();
}

void frmPODetails::geList_DblClick()
{
    // A line's item opens its consumption and order figures, also on an order that is no longer
    // open, where they are only shown.
    if ((geList->Col() == POColumn::Code || geList->Col() == POColumn::Description) &&
        geList->Row() >= 1 &&
        !geList->TextMatrix(geList->Row(), POColumn::Code).trimmed().isEmpty()) {
        OrderLine(geList->Row());
        return;
    }
    if (!mblnEditable || geList->Col() != POColumn::Packing)
        return;
    const int r = geList->Row();
    // The packing window is reached by name and its values travel as named properties in both
    // directions. It gets the line's packing, units and cost, and unless it was cancelled its
    // three answers replace them.
    QWidget *w = WindowRegistry::instance(QStringLiteral("frmChangePacking"));
    if (!w || r < 1)
        return;
    WindowRegistry::setProperty(w, "Packing", dataNumber(*geList, r, POColumn::Packing));
    WindowRegistry::setProperty(w, "Quantity", dataNumber(*geList, r, POColumn::Units));
    WindowRegistry::setProperty(w, "UnitCost", dataNumber(*geList, r, POColumn::Cost));
    WindowRegistry::execModal(w);
    if (WindowRegistry::property(w, "isCanceled").toBool())
        return;
    const double packing = WindowRegistry::property(w, "Packing").toDouble();
    setFigure(*geList, r, POColumn::Packing, packing);
    geList->setEditText(geList->TextMatrix(r, POColumn::Packing));
    const double units = WindowRegistry::property(w, "Quantity").toDouble();
    CellValue::set(*geList->grid, r, POColumn::Units, units,
                   Format(units, QStringLiteral("####0.00")));
    // Pieces follow from the new pair: two packs of 100 changed into four packs of 50 are still
    // 200 pieces. SetTotal then needs both the new units and the new cost, which is why it is
    // called last.
    setFigure(*geList, r, POColumn::ForOrder, packing * units);
    const double unitCost = WindowRegistry::property(w, "UnitCost").toDouble();
    CellValue::set(*geList->grid, r, POColumn::Cost, unitCost,
                   POEntry::DoubleDisplayFormat(unitCost));
    SetTotal(r);
    RefreshTotals();
}

// Opens the consumption and order figures of one line and takes back what was confirmed. It works
// for closed orders too, where NoUpdate is set and no answer is written to the line. Rows outside
// the grid are ignored.
void frmPODetails::OrderLine(int row)
{
    auto *dialog =
        qobject_cast<frmGraphCons *>(WindowRegistry::instance(QStringLiteral("frmGraphCons")));
    if (!dialog || row < 1 || row >= geList->Rows())
        return;
    frmGraphCons &d = *dialog;
    // A re-order carries its source's record number, so the number alone does not prove that this
    // order is stored. When it is not, -1 goes to the dialog as the version and no version is
    // taken back.
    const bool saved = mdblRecordNumber > 0 && !mblnIsRePO;
    d.PORecordNumber = mdblRecordNumber;
    d.PONumber = txtPONumber->text();
    // A re-order is a new order: the free goods stored are its source's, which it does not change.
    d.NoUpdate = mstrOrderStatus != QLatin1String("U") || mblnIsRePO;
    d.LoadedVersion = saved ? m_loadedVersion : -1;
    d.ItemCode = geList->TextMatrix(row, POColumn::Code);
    d.MinStock = dataNumber(*geList, row, POColumn::MinStock);
    d.LocationID = cboLocation->Tag;
    d.Location = cboLocation->currentText();
    d.StartDate = dateCellText(*geList, row, POColumn::StartDate);
    d.EndDate = dateCellText(*geList, row, POColumn::EndDate);
    // The dialog takes the free quantity as a 16-bit number. The figure is rounded and held
    // between 0 and 32767 before the conversion, so 40000 arrives as 32767 and -3 as 0, not as an
    // overflowed value.
    d.Free = qint16(std::clamp(Round(dataNumber(*geList, row, POColumn::Free)), 0.0, 32767.0));
    d.MinStockOrAvg = geList->TextMatrix(row, POColumn::MinOrAvg) == QLatin1String("*");
    const bool confirmed = WindowRegistry::execModal(&d) == QDialog::Accepted;

    if (d.SavedVersion >= 0) {
        // The dialog's own rewrite of the free goods: this window's later save builds on it, and
        // shows and keeps what it stored rather than the rows it read before.
        if (saved)
            m_loadedVersion = d.SavedVersion;
        LoadFreeGoods();
        RefreshFreeTotals();
    }
    // A closed order's lines are not changed; a dialog closed without OK hands back nothing.
    if (!mblnEditable || !confirmed)
        return;
    const auto figure = [&](int col, double value, const QString &text) {
        CellValue::set(*geList->grid, row, col, value, text);
    };
    figure(POColumn::Free, d.Free, Format(d.Free, QStringLiteral("#########")));
    // Without an entry the dialog has changed the free quantity alone, so the other figures of the
    // line are left as they stand.
    if (!d.HaveEntry)
        return;
    figure(POColumn::ForOrder, d.ForOrder, Format(d.ForOrder, QStringLiteral("############")));
    setFigure(*geList, row, POColumn::MinStock, d.MinStock);
    setFigure(*geList, row, POColumn::AvgCons, d.AvgCons);
    setFigure(*geList, row, POColumn::DeliveryTime, d.DownTime);
    setDateCell(*geList, row, POColumn::StartDate, d.StartDate);
    setDateCell(*geList, row, POColumn::EndDate, d.EndDate);
    geList->setTextMatrix(row, POColumn::MinOrAvg,
                          d.MinStockOrAvg ? QStringLiteral("*") : QString());
}

// Runs when the cursor enters a cell. It opens the units for a line that counts, and for a line
// from a requisition it brings that requisition's data into the header. cmdDelete_Click also calls
// it, to bring the totals and the header up to date after a line is gone.
void frmPODetails::geList_EnterCell()
{
    if (!mblnEditable)
        return;
    const int r = geList->Row();
    const int entryCol = geList->Col();
    // On the header row the index is -1, and QList::value then returns an empty row, where at()
    // would fail.
    const QStringList row = lines().value(r - 1);
    if (countsInOrder(row) && (mstrOrderStatus == QLatin1String("U") || mblnIsRePO)) {
        geList->SetColumnButton(POColumn::Units, GridEntry::UpDownButtons);
        geList->SetColumnLock(POColumn::Units, false);
    }
    cmdDelete->setEnabled(mstrOrderStatus == QLatin1String("U"));
    // In an Automatic order a line without item and units has nothing to price yet, so the cursor
    // is moved off its Free and Cost cells.
    if ((entryCol == POColumn::Free || entryCol == POColumn::Cost) &&
        dataNumber(*geList, r, POColumn::Units) == 0 && isTrue(mstrIsManual) == false &&
        geList->TextMatrix(r, POColumn::Code).isEmpty())
        geList->setCol(POColumn::ForOrder);
    const QString riv = geList->TextMatrix(r, POColumn::RIV);
    if (!riv.isEmpty() && r > 0) {
        // The header follows the line: with lines from two requisitions the number, remarks and
        // additional terms are those of the line entered last, and saveRequest stores what stands
        // there. Remarks and terms change just when the requisition is found.
        txtRIV->setText(riv.trimmed());
        const Recordset rs = requisitionPurpose(session().connection(), riv.trimmed());
        if (!rs.isEOF()) {
            txtRemarks->setPlainText(rs.text(QStringLiteral("Purpose")));
            txtTerms2->setPlainText(rs.text(QStringLiteral("Terms2")));
            // The requisition's requisitioner, also a user the employee list does not know.
            const QString user = rs.text(QStringLiteral("UserID")).trimmed();
            // The requisitioner is replaced when the name can be resolved; otherwise the present
            // one stays, so code and name do not come apart.
            if (QString name; findRequisitioner(user, name)) {
                txtReq->setText(user);
                lblReq->setText(name);
            }
        }
    }
    RefreshTotals();
}

// Follows the typing in the open cell. Units and cost change the line's total, a discount just its
// net total, and other columns return before the VAT marks and the sums are worked out again.
void frmPODetails::geList_txtChange()
{
    if (!mblnEditable)
        return;
    const int r = geList->Row();
    const int c = geList->Col();
    if (r < 1)
        return;
    if (c == POColumn::Units) {
        // EditNumber is the number in the editor at this moment: with a packing of 10, typing 12
        // gives 120 pieces.
        const double pieces = dataNumber(*geList, r, POColumn::Packing) * geList->EditNumber();
        setFigure(*geList, r, POColumn::ForOrder, pieces);
        SetTotal(r);
    } else if (c == POColumn::Cost) {
        SetTotal(r);
        cmdProcess->setEnabled(mstrOrderStatus == QLatin1String("U") || mblnIsRePO);
    } else if (c == POColumn::Discount || c == POColumn::AddDiscount) {
        SetNetCost(r);
    } else {
        return;
    }
    applyVat();
    RefreshTotals();
}

// Checks a cell as the user leaves it by key. Setting KeyCode to 0 keeps the cursor in the cell.
// The limit on units is applied to Enter and Tab alike; the checks by column below it answer to
// Enter.
void frmPODetails::geList_txtKeyDown(int &KeyCode, int)
{
    if (!mblnEditable)
        return;
    const int r = geList->Row();
    const int c = geList->Col();
    if (KeyCode == Qt::Key_Space && c == POColumn::Marker) {
        geList_Click();
        return;
    }
    const bool enter = KeyCode == 13 || KeyCode == Qt::Key_Return || KeyCode == Qt::Key_Enter;
    const bool leaving = enter || KeyCode == 9 || KeyCode == Qt::Key_Tab;
    // Government orders from requisitions: no more than the requisition asked for.
    if (leaving && c == POColumn::Units && optTransactionType[1]->isChecked() && fullGovernment() &&
        dataNumber(*geList, r, POColumn::SourceQty) < geList->EditNumber()) {
        Msg::information(QStringLiteral("Quantity should not exceed PR Quantity"));
        const double source = dataNumber(*geList, r, POColumn::SourceQty);
        CellValue::set(*geList->grid, r, POColumn::Units, source, BoxValue::editableText(source));
        geList->setEditText(geList->TextMatrix(r, POColumn::Units));
        SetTotal(r);
        RefreshTotals();
        KeyCode = 0;
        return;
    }
    if (!enter)
        return;
    switch (c) {
    case POColumn::Code:
        // Enter on a code does what the cell's button does, so a typed code is looked up and the
        // line filled. The key is used up because the lookup places the cursor itself.
        geList_CmdButtonClick();
        KeyCode = 0;
        break;
    case POColumn::Units:
        if (dataNumber(*geList, r, POColumn::Units) == 0) {
            Msg::information(QStringLiteral("Please enter the QTY or Units"));
            KeyCode = 0;
        }
        break;
    case POColumn::VAT:
        // A mark of "Y" or "N" is compulsory with switch 233 alone, and small letters are refused.
        // cmdProcess_Click repeats the check, since a line can be left without pressing Enter.
        if (!hospital().InvSwitches.Switch233())
            break;
        if (geList->TextMatrix(r, POColumn::VAT).isEmpty()) {
            Msg::information(QStringLiteral("Please enter Y or N."));
            KeyCode = 0;
        } else if (geList->TextMatrix(r, POColumn::VAT) != QLatin1String("Y") &&
                   geList->TextMatrix(r, POColumn::VAT) != QLatin1String("N")) {
            Msg::information(QStringLiteral("Please enter Y or N only."));
            KeyCode = 0;
        }
        break;
    case POColumn::AddDiscount:
        SetNetCost(r);
        RefreshTotals();
        // In a manual order the next item follows on a new line.
        if (optTransactionType[0]->isChecked()) {
            cmdAdd_Click();
            KeyCode = 0;
        }
        break;
    default:
        break;
    }
}

// Serves the button in the current cell, and Enter in the code column. What happens depends on the
// column: item, unit, earlier costs, or the wording of the description in full government
// handling.
void frmPODetails::geList_CmdButtonClick()
{
    if (!mblnEditable)
        return;
    const int r = geList->Row();
    if (r < 1)
        return;
    switch (geList->Col()) {
    case POColumn::Code:
        itemCommand(r);
        break;
    case POColumn::UOM:
        unitCommand(r);
        break;
    case POColumn::Cost: {
        if (geList->TextMatrix(r, POColumn::Code).isEmpty()) {
            Msg::information(QStringLiteral("You have not entered the item code."));
            geList->setCol(POColumn::Cost);
            break;
        }
        // The item's previous costs belong to the selling prices; their window opens by name.
        QWidget *w = WindowRegistry::instance(QStringLiteral("frmCost"));
        if (!w)
            break;
        WindowRegistry::setProperty(w, "Description", geList->TextMatrix(r, POColumn::Description));
        WindowRegistry::setProperty(w, "ItemID", geList->TextMatrix(r, POColumn::Code));
        // The cost is set to 0 before the window opens, so a cost above 0 afterwards can come just
        // from a choice made there. Closing it without one leaves the line's cost as it was.
        WindowRegistry::setProperty(w, "ListCost", 0.0);
        WindowRegistry::execModal(w);
        const double cost = WindowRegistry::property(w, "ListCost").toDouble();
        if (cost > 0) {
            CellValue::set(*geList->grid, r, POColumn::Cost, cost,
                           POEntry::DoubleDisplayFormat(cost));
            geList->setEditText(geList->TextMatrix(r, POColumn::Cost));
            SetTotal(r);
            RefreshTotals();
        }
        break;
    }
    case POColumn::Description: {
        // The description may differ from the item master for such orders. A code is required
        // first, because fillFromItem writes the master's wording and would replace a text entered
        // before the item was chosen.
        if (!fullGovernment())
            break;
        if (geList->TextMatrix(r, POColumn::Code).isEmpty()) {
            Msg::information(QStringLiteral("Please select a item first."),
                             QStringLiteral("MESSAGE"));
            geList->setCol(POColumn::Code);
            break;
        }
        QWidget *w = WindowRegistry::instance(QStringLiteral("frmChangeDesc"));
        if (!w)
            break;
        WindowRegistry::setProperty(w, "Description", geList->TextMatrix(r, POColumn::Description));
        WindowRegistry::execModal(w);
        if (WindowRegistry::property(w, "isOK").toBool()) {
            const QString text = WindowRegistry::property(w, "Description").toString();
            geList->setTextMatrix(r, POColumn::Description, text);
            geList->setEditText(text);
        }
        break;
    }
    default:
        break;
    }
}

// Fills a line from the code typed in it, which may also be a barcode: GetItemIDByBarcode turns it
// into an item code before the search. The search is bound to the order's location and takes the
// supplier along. When it ends without an item, the line is left as typed.
void frmPODetails::itemCommand(int r)
{
    Connection &conn = session().connection();
    clsItem item;
    item.ActiveConnection = &conn;
    QString typed = geList->TextMatrix(r, POColumn::Code);
    const QString code = GetItemIDByBarcode(conn, typed);
    if (!item.SearchItem(code, cboLocation->currentText(), cboLocation->Tag, false,
                         txtSupplierCode->text().trimmed()))
        return;
    // An item may stand in an order once; a second line for it is emptied and the user told. One
    // client is exempt, as it tells lines of the same item apart by their sequence number in
    // cmdAdd_Click.
    if (!clientIs("VOMZ") && LookForString(item.ItemID, POColumn::Code)) {
        geList->setCol(POColumn::Code);
        Msg::information(QStringLiteral("Item is already in the list."), QStringLiteral("MESSAGE"));
        CleanRow(r);
        geList->setEditText(QString());
        return;
    }
    geList->setEditText(item.ItemID);
    fillFromItem(r, item);
    // fillFromItem leaves the cost to its caller. Here it is the item's list cost, and the total
    // can be worked out just after it is in place.
    CellValue::set(*geList->grid, r, POColumn::Cost, item.ListCost,
                   POEntry::DoubleDisplayFormat(item.ListCost));
    SetTotal(r);
    applyVat();
    RefreshTotals();
}

// Writes what the item and its master record know about a line: description, packing, stock, unit,
// delivery time and consumption. Units and cost are not touched, so cmdAdd_Click keeps the
// quantity and cost picked from the requisition and itemCommand sets its own cost. Callers must
// run SetTotal afterwards.
void frmPODetails::fillFromItem(int r, clsItem &item)
{
    auto put = [&](int col, const QString &text) { geList->setTextMatrix(r, col, text); };
    put(POColumn::Code, item.ItemID);
    const clsItemMaster &master = item.ItemMaster();
    put(POColumn::Description, (master.ItemName.trimmed() + QLatin1Char(' ') + master.ItemDesc));
    setFigure(*geList, r, POColumn::Packing, master.Packing);
    setFigure(*geList, r, POColumn::OnHand, item.OnHand);
    put(POColumn::UOM, item.UOMDescription);
    put(POColumn::UOMID, QString::number(item.UOM));
    // An item without delivery months of its own, that is 0, takes the hospital's.
    const double months =
        item.POMonthsToDeliver != 0 ? item.POMonthsToDeliver : hospital().POMonthsToDeliver;
    CellValue::set(*geList->grid, r, POColumn::DeliveryTime, months,
                   POEntry::DoubleDisplayFormat(months));
    // A minimum stock of 0 is shown as 0, not left as the line's earlier item had it.
    setFigure(*geList, r, POColumn::MinStock, std::max(item.MinimumStockLevel, 0.0));
    put(POColumn::MinOrAvg, item.MinimumStockLevel > 0 && item.MinimumOrAverageConsumption
                                ? QStringLiteral("*")
                                : QString());
    // The average covers the item's own period. Its dates arrive as month-first text and are
    // turned into real dates for the calculation.
    const double consumption =
        GetAverageConsumptionPerMonth(item.ItemID, cboLocation->Tag, handedDate(item.StartDate),
                                      handedDate(item.EndDate), QStringLiteral("WD"));
    CellValue::set(*geList->grid, r, POColumn::AvgCons, consumption,
                   POEntry::DoubleDisplayFormat(consumption));
    setDateCell(*geList, r, POColumn::StartDate, item.StartDate);
    setDateCell(*geList, r, POColumn::EndDate, item.EndDate);
    // Last, because it needs the packing and the unit written above.
    showOrderUnit(*geList, r);
}

// Lets the user choose another unit for the line; leaving the search without a choice changes
// nothing. Name and id are stored together, so the text shown and the id behind it name the same
// unit. The plain name goes in first, as showOrderUnit builds the pack text on it. The packing
// itself is not changed.
void frmPODetails::unitCommand(int r)
{
    clsUnitOfMeasure unit;
    unit.setActiveConnection(&session().connection());
    if (!unit.SearchUOM(QString()))
        return;
    geList->setEditText(unit.Description);
    geList->setTextMatrix(r, POColumn::UOMID, QString::number(unit.Code));
    geList->setTextMatrix(r, POColumn::UOM, unit.Description);
    showOrderUnit(*geList, r);
    geList->setCol(POColumn::UOM);
}

// Adds lines in one of three ways: an empty line to type in for a Manual order, request orders
// through AddRO for government level 4, and requisition lines picked in a dialog otherwise. The
// location comes first in any case, because the item lookups and the pickers are bound to it.
void frmPODetails::cmdAdd_Click()
{
    if (!mblnEditable)
        return;
    GetServerDate();
    if (cboLocation->Tag.isEmpty()) {
        Msg::information(QStringLiteral("You need to select Location first."),
                         QStringLiteral("MESSAGE"));
        return;
    }
    if (isTrue(mstrIsManual)) {
        const int last = geList->Rows() - 1;
        // A last line without a code is reused, so pressing the button twice does not leave two
        // empty lines.
        if (!geList->TextMatrix(last, POColumn::Code).isEmpty())
            geList->setRows(geList->Rows() + 1);
        const int row = geList->Rows() - 1;
        geList->setTextMatrix(row, POColumn::Marker, QStringLiteral("+"));
        geList->setCol(POColumn::Code);
        geList->setRow(row);
        geList->SetFocus();
        cmdProcess->setEnabled(true);
        return;
    }
    // Requisition lines are searched by supplier, so one must be chosen. An emergency purchase may
    // start without it.
    if (!mblnIsEP && (txtSupplierCode->text().isEmpty() || lblSupplierName->text().isEmpty())) {
        Msg::information(hospital().InvSwitches.Switch232()
                             ? QStringLiteral("Supplier is empty. Select supplier first.")
                             : QStringLiteral("You need to select a supplier first."),
                         QStringLiteral("MESSAGE"));
        txtSupplierCode->setFocus();
        return;
    }
    const bool fullGov = fullGovernment();
    if (hospital().InvSwitches.IsGovernment() && NumVal(cboPOLevel->Tag) == 4 &&
        !hospital().InvSwitches.Switch237()) {
        AddRO();
        return;
    }
    RIVPickRequest request;
    request.SupplierID = txtSupplierCode->text().trimmed();
    request.Title = lblSupplierName->text();
    request.LocationID = cboLocation->Tag;
    request.EP = mblnIsEP;
    request.PRDate =
        session().LoginDate.isValid() ? session().LoginDate.date() : QDate::currentDate();
    request.PORecordNumber = mdblRecordNumber;
    if (fullGov) {
        request.SearchOrderForm = NumVal(cboPOLevel->Tag) == 1;
        request.OFNumber = txtOFNumber->text();
        request.OFLocation = cboReqLocation->currentText();
        request.OFLocationID = cboReqLocation->Tag;
    } else {
        request.RIVNumber = txtRIV->text().trimmed();
    }
    const QDateTime now = QDateTime::currentDateTime();
    // The picker is told which lines the order holds already. Its ForOrder field receives the
    // Units column, the number of packs, and not the pieces in the ForOrder column. Both dates are
    // simply the present moment; the line's own period is not passed on.
    for (int r = 1; r < geList->Rows(); ++r) {
        if (geList->TextMatrix(r, POColumn::Code).isEmpty())
            continue;
        ForOrderLine l;
        l.AccountCode = geList->TextMatrix(r, POColumn::GLCode);
        l.ItemID = geList->TextMatrix(r, POColumn::Code);
        l.StartDate = now;
        l.EndDate = now;
        l.Packing = dataNumber(*geList, r, POColumn::Packing);
        l.ForOrder = dataNumber(*geList, r, POColumn::Units);
        l.dblRIVRecordNumber = dataNumber(*geList, r, POColumn::RIVRecord);
        l.strOrigItemID = geList->TextMatrix(r, POColumn::OrigItemID);
        l.UnitCost = dataNumber(*geList, r, POColumn::Cost);
        l.SequenceNumber = dataNumber(*geList, r, POColumn::SeqNum);
        request.documentLines << l;
    }
    const RIVPickResult picked = pickRequisitionLines(request);
    // The order form may have been chosen inside the picker, so its number and location come back
    // into the header. The Tag is set after the text, because it is the code that is saved.
    if (fullGov && picked.TheresEntry && !picked.OFNumber.isEmpty()) {
        txtOFNumber->setText(picked.OFNumber);
        cboReqLocation->setEditText(picked.OFLocation);
        cboReqLocation->Tag = picked.OFLocationID;
    }
    // Closed without OK: nothing is added.
    if (!picked.TheresEntry) {
        if (mstrOrderStatus == QLatin1String("U"))
            cmdProcess->setEnabled(TheresAdditional(lines()));
        return;
    }
    if (hospital().InvSwitches.Switch232() && picked.lines.isEmpty() == false && request.EP)
        cmdSearch->setEnabled(mblnIsEP);
    Connection &conn = session().connection();
    for (const ForOrder &fo : picked.lines) {
        const QString sequence = plainNumber(fo.SequenceNumber);
        // Row 0 is the header and cannot be a match, so 0 serves as "not found". One client needs
        // the same sequence number as well as the same item, since it may order an item on several
        // lines.
        int found = 0;
        for (int r = 1; r < geList->Rows() && found == 0; ++r)
            if (geList->TextMatrix(r, POColumn::Code) == fo.ItemID &&
                (!clientIs("VOMZ") || geList->TextMatrix(r, POColumn::SeqNum) == sequence))
                found = r;
        if (found > 0) {
            // A line that is already there gets the picked quantity in place of its own, not on
            // top of it: 5 in the grid and 8 picked give 8.
            setFigure(*geList, found, POColumn::Packing, fo.Packing);
            CellValue::set(*geList->grid, found, POColumn::Units, fo.ForOrderQuantity,
                           Format(fo.ForOrderQuantity, QStringLiteral("#####.00")));
            SetTotal(found);
            continue;
        }
        // A line whose item lookup was left without a choice keeps its row.
        if (!geList->TextMatrix(geList->Rows() - 1, POColumn::Code).isEmpty())
            geList->setRows(geList->Rows() + 1);
        const int r = geList->Rows() - 1;
        geList->setRow(r);
        auto put = [&](int col, const QString &text) { geList->setTextMatrix(r, col, text); };
        if (fullGov)
            setFigure(*geList, r, POColumn::SourceQty, fo.ForOrderQuantity);
        put(POColumn::Marker, QStringLiteral("+"));
        // The requisition's number and record number tie the line to its source. geList_EnterCell
        // reads the number to fill the header, and the record number goes back to the picker the
        // next time lines are added.
        put(POColumn::RIV, picked.RIVNumber);
        put(POColumn::RIVRecord, plainNumber(picked.RecordNumber));
        put(POColumn::OrigItemID, fo.OrigItemID);
        put(POColumn::Code, fo.ItemID);
        CellValue::set(*geList->grid, r, POColumn::Units, fo.ForOrderQuantity,
                       BoxValue::editableText(fo.ForOrderQuantity));
        setFigure(*geList, r, POColumn::Packing, fo.Packing);
        // The picked cost is the workstation's text of a number.
        CellValue::set(*geList->grid, r, POColumn::Cost, BoxValue::typed(fo.UnitCost).value_or(0),
                       fo.UnitCost);
        SetTotal(r);
        put(POColumn::SeqNum, sequence);
        clsItem item;
        item.ActiveConnection = &conn;
        if (!item.SearchItem(fo.ItemID, cboLocation->currentText(), cboLocation->Tag))
            continue;
        // The same requisition line twice: the same item with the same sequence number.
        bool duplicate = false;
        for (int o = 1; o < geList->Rows() && !duplicate; ++o)
            duplicate = o != r && geList->TextMatrix(o, POColumn::Code).trimmed() == item.ItemID &&
                        geList->TextMatrix(o, POColumn::SeqNum).trimmed() == sequence;
        if (duplicate) {
            geList->setCol(POColumn::Code);
            Msg::information(QStringLiteral("Item is already in the list."),
                             QStringLiteral("MESSAGE"));
            CleanRow(r);
            geList->setEditText(QString());
            continue;
        }
        // Stock, unit and consumption are added to the picked figures. The total is worked out
        // once more because the packing, and with it the unit's text, may have changed.
        fillFromItem(r, item);
        SetTotal(r);
        geList->setCol(POColumn::Units);
    }
    // A duplicate cleared in the loop can leave an empty last row, which is removed here. At least
    // one line stays, as the grid expects a row below the header.
    if (geList->Rows() > 2 && geList->TextMatrix(geList->Rows() - 1, POColumn::Code).isEmpty())
        geList->setRows(geList->Rows() - 1);
    applyVat();
    RefreshTotals();
    cmdProcess->setEnabled(true);
    // The picked lines were searched for this type of order, so the type may no longer be changed.
    cboPOType->setEnabled(false);
}

// Adds lines from request orders. The picker leaves its choice in the list RequestOrderItems,
// which is shared and must therefore be emptied before it opens and again when it is not accepted.
// Picks already in the order are passed over, and the totals are renewed once at the end.
void frmPODetails::AddRO()
{
    Connection &conn = session().connection();
    auto *picker =
        qobject_cast<frmRODetails *>(WindowRegistry::instance(QStringLiteral("frmRODetails")));
    if (!picker)
        return;
    picker->LocationID = cboLocation->Tag;
    picker->forPO = true;
    picker->RecordNumber = mdblRecordNumber;
    picker->isPR = false;
    picker->ReqType = cboPOLevel->Tag;
    // The lines of an earlier pick must not come back when this one is closed without OK.
    RequestOrderItems().clear();
    if (WindowRegistry::execModal(picker) != QDialog::Accepted)
        RequestOrderItems().clear();
    // The loop walks a copy, so a change to the shared list while the lines are being filled
    // cannot upset it.
    for (const RequestOrderPick &ro : QList<RequestOrderPick>(RequestOrderItems())) {
        const QString document = ro.document;
        const QString itemId = ro.itemId;
        QString reqLocation;
        // GetRequestingLocation returns the name and puts the code in reqLocation, so the Tag can
        // be set just after the call. With picks from several documents the location of the last
        // one remains.
        cboReqLocation->setEditText(GetRequestingLocation(conn, document, reqLocation, false));
        cboReqLocation->Tag = reqLocation;
        const Recordset info = glCodeInfo(conn, itemId);
        const Recordset forOrder = listForOrderByGLCodeSpecific(conn, {cboLocation->Tag, itemId});
        if (forOrder.isEOF())
            continue;
        const QString glCode = forOrder.text(QStringLiteral("GLCode"));
        // A line is the same when document and code both match; the same code asked for by another
        // document gets a line of its own.
        bool taken = false;
        for (int r = 1; r < geList->Rows() && !taken; ++r)
            taken = geList->TextMatrix(r, POColumn::RONumber) == document &&
                    geList->TextMatrix(r, POColumn::Code) == glCode;
        if (taken)
            continue;
        if (!geList->TextMatrix(geList->Rows() - 1, POColumn::Code).isEmpty())
            geList->setRows(geList->Rows() + 1);
        const int r = geList->Rows() - 1;
        geList->setRow(r);
        geList->setCol(POColumn::Marker);
        auto put = [&](int col, const QString &text) { geList->setTextMatrix(r, col, text); };
        const int packing = int(forOrder.number(QStringLiteral("Packing")));
        put(POColumn::Mark, QStringLiteral("*"));
        put(POColumn::Code, glCode);
        put(POColumn::Description, forOrder.text(QStringLiteral("Item Name")));
        put(POColumn::UOM, info.isEOF() ? QString() : info.text(QStringLiteral("UOM")));
        const double cost = info.isEOF() ? 0 : info.number(QStringLiteral("ListCost"));
        CellValue::set(*geList->grid, r, POColumn::Cost, cost, POEntry::DoubleDisplayFormat(cost));
        setFigure(*geList, r, POColumn::OnHand, forOrder.number(QStringLiteral("BOH")));
        put(POColumn::UOMID, info.isEOF() ? QString() : info.text(QStringLiteral("UOM_ID")));
        // The requested quantity is the starting quantity and also the limit that
        // geList_txtKeyDown enforces later: 30 requested start as 30, and may be lowered but not
        // raised.
        for (int c : {POColumn::Units, POColumn::SourceQty})
            CellValue::set(*geList->grid, r, c, ro.quantity, BoxValue::editableText(ro.quantity));
        // The line's total is what it orders: units times cost.
        SetTotal(r);
        CellValue::set(*geList->grid, r, POColumn::Packing, packing,
                       Format(packing, QStringLiteral("#######")));
        // SetTotal built the unit's text before the packing was in the line, so it is built again
        // now.
        showOrderUnit(*geList, r);
        put(POColumn::RONumber, document);
        geList->setCol(POColumn::Units);
        geList->SetFocus();
    }
    RefreshTotals();
}

// Works in two quite different ways. With switch 232 the order itself gets another supplier: the
// present one is cleared and the search starts. Without it the item of the current line is given
// another supplier in a window of its own, and RefreshGrid then drops the lines that no longer
// belong to this order's supplier.
void frmPODetails::cmdChange_Click()
{
    if (hospital().InvSwitches.Switch232()) {
        if (txtSupplierCode->text().isEmpty()) {
            Msg::exclamation(QStringLiteral("Supplier is Empty. Unable to change supplier."),
                             QStringLiteral("WARNING"));
            return;
        }
        setSupplier(QString(), QString());
        cmdSearch_Click();
        return;
    }
    if (!mblnEditable)
        return;
    QWidget *w = WindowRegistry::instance(QStringLiteral("frmBuildProductSupplierOnly"));
    if (!w)
        return;
    const QString item = geList->TextMatrix(geList->Row(), POColumn::Code);
    WindowRegistry::setProperty(w, "SupplierOnly", true);
    WindowRegistry::setProperty(w, "strSearchText", item);
    if (auto *search = w->findChild<QLineEdit *>(QStringLiteral("txtSearch")))
        search->setText(item);
    // The search text is set before the refresh, so the window opens on the current line's item.
    WindowRegistry::invoke(w, "RefreshData");
    WindowRegistry::execModal(w);
    RefreshGrid();
}

// Removes the lines whose item now has another supplier than the order. The codes are collected
// beforehand because rows move up as lines are removed. An item for which no supplier is returned
// keeps its line. A code standing on two lines is in the list twice, so both are removed.
void frmPODetails::RefreshGrid()
{
    QStringList codes;
    for (int r = 1; r < geList->Rows(); ++r)
        codes << geList->TextMatrix(r, POColumn::Code);
    const QHash<QString, QString> suppliers = itemSuppliers(session().connection(), codes);
    const QString supplier = txtSupplierCode->text().trimmed();
    for (const QString &code : codes) {
        if (!suppliers.contains(code) || suppliers.value(code) == supplier)
            continue;
        // The grid must keep a line below the header. With a single line left, an empty one is
        // added first, so two rows become three and then two again.
        if (geList->Rows() <= 2)
            geList->setRows(geList->Rows() + 1);
        for (int r = 1; r < geList->Rows(); ++r)
            if (geList->TextMatrix(r, POColumn::Code) == code) {
                geList->RemoveRow(r);
                geList->setRow(geList->Rows() - 1);
                break;
            }
    }
    RefreshTotals();
}

// Takes the current line out of the grid; the stored order is not changed until it is saved. The
// last remaining line is not removed but the whole grid is set up afresh. A line with an item
// needs a confirmation, an empty one does not.
void frmPODetails::cmdDelete_Click()
{
    if (!mblnEditable)
        return;
    if (geList->Rows() == 2) {
        initializeGrid();
    } else {
        const int r = geList->Row();
        const int c = geList->Col();
        if (!geList->TextMatrix(r, POColumn::Code).isEmpty()) {
            if (Msg::yesNo(QStringLiteral("Are you sure to remove this row?"), QString(),
                           MsgIcon::Question)) {
                geList->RemoveRow(r);
                cmdProcess->setEnabled(mstrOrderStatus == QLatin1String("U"));
            } else {
                geList->setRow(r);
                geList->setCol(c);
            }
        } else if (r > 0) {
            geList->RemoveRow(r);
        }
    }
    geList->SetFocus();
    geList->setRow(1);
    // Called by hand because it is also the step that refreshes the totals after the removal.
    geList_EnterCell();
}

// Cancels the stored order. An order in status "X" is turned away at once, and cancelOrder judges
// the stored state again, since another workstation may have changed it since loading. Just a real
// cancellation is logged and closes the window; the other outcomes explain themselves and leave it
// open.
void frmPODetails::cmdCancel_Click()
{
    if (mstrOrderStatus == QLatin1String("X")) {
        Msg::information(QStringLiteral(
            "PO is currently being processed. Post or delete the RR transaction to proceed."));
        return;
    }
    // A re-order still has its source's record number, so without the second test this command
    // would cancel the source order.
    if (mdblRecordNumber <= 0 || mblnIsRePO) {
        Msg::information(QStringLiteral("The PO is not saved yet. There is nothing to cancel."));
        return;
    }
    if (!Msg::yesNo(QStringLiteral("Are you sure you want to cancel PO?"), QString(),
                    MsgIcon::Question))
        return;
    // The day is the one chosen in the box, the time is the present one cut to the minute: at
    // 14:37:52 the order is cancelled at 14:37. The version goes along with it, as for a save.
    const QDateTime when(dpCancel->Value(), QTime::currentTime());
    switch (cancelOrder(session().connection(), qint64(mdblRecordNumber),
                        QDateTime(when.date(), QTime(when.time().hour(), when.time().minute())),
                        session().employeeCode(), m_loadedVersion)) {
    case CancelOutcome::Cancelled:
        SaveUserLog(QStringLiteral("Save Cancelled PO# = ") + txtPONumber->text());
        // The caller learns from this flag that the order has changed, the same way as after a
        // save.
        mblnSaved = true;
        close();
        break;
    case CancelOutcome::BeingProcessed:
        Msg::information(QStringLiteral(
            "PO is currently being processed. Post or delete the RR transaction to proceed."));
        break;
    case CancelOutcome::Closed:
        Msg::information(QStringLiteral("PO is already posted or closed. It cannot be cancelled."));
        break;
    case CancelOutcome::NotSaved:
        Msg::information(QStringLiteral("The PO is not saved yet. There is nothing to cancel."));
        break;
    }
}

void frmPODetails::cmdClose_Click()
{
    close();
}

// Works like the Manual branch of cmdAdd_Click: an empty last line is used again before a new one
// is added.
void frmPODetails::cmdAddFree_Click()
{
    if (mstrOrderStatus != QLatin1String("U"))
        return;
    const int last = geFree->Rows() - 1;
    if (!geFree->TextMatrix(last, FreeColumn::Code).isEmpty())
        geFree->setRows(geFree->Rows() + 1);
    geFree->setRow(geFree->Rows() - 1);
    geFree->setCol(FreeColumn::Code);
    geFree->SetFocus();
}

void frmPODetails::cmdDeleteFree_Click()
{
    if (mstrOrderStatus != QLatin1String("U"))
        return;
    const int r = geFree->Row();
    if (r < 1)
        return;
    // A single line is blanked and not removed, so there is still a line to type into.
    if (geFree->Rows() == 2) {
        for (int c = 0; c < FreeColumn::Count; ++c)
            geFree->setTextMatrix(1, c, QString());
    } else {
        geFree->RemoveRow(r);
    }
    RefreshFreeTotals();
}

// Works out a free line when its quantity or unit cost changes: 3 at 12.50 give 37.50. Other
// columns do not affect the total, and the total itself is written by code, so they are ignored.
void frmPODetails::geFree_txtChange()
{
    const int r = geFree->Row();
    const int c = geFree->Col();
    if (r < 1 || (c != FreeColumn::Quantity && c != FreeColumn::UnitCost))
        return;
    const double qty = dataNumber(*geFree, r, FreeColumn::Quantity);
    const double cost = dataNumber(*geFree, r, FreeColumn::UnitCost);
    CellValue::set(*geFree->grid, r, FreeColumn::TotalCost, cost * qty,
                   POEntry::DoubleDisplayFormat(cost * qty));
    RefreshFreeTotals();
}

// Finds the requisitioner for the code in the box. A known employee is taken directly. While
// loading, a user who is no employee is accepted too, and an unknown code is reported; afterwards
// an unknown code opens the employee picker. An empty box is passed over during loading, because
// an order may have no requisitioner.
void frmPODetails::cmdReq_Click()
{
    if (txtReq->text().isEmpty() && mblnLoading)
        return;
    const auto show = [this](const QString &code, const QString &name) {
        txtReq->setText(code);
        lblReq->setText(name);
    };
    clsEmployee &employee = DefaultEmployee();
    if (employee.Search(txtReq->text().trimmed())) {
        show(employee.EmployeeID, employee.CompleteName);
        return;
    }
    if (mblnLoading) {
        // A user who is no employee, as a requisition keeps them, stays the requisitioner.
        if (QString name; findRequisitioner(txtReq->text(), name)) {
            txtReq->setText(txtReq->text().trimmed());
            lblReq->setText(name);
            return;
        }
        // A requisitioner who is no longer an employee: the box is emptied and the user told.
        if (!txtReq->text().isEmpty())
            Msg::information(QStringLiteral("The requisitioner ") + txtReq->text() +
                                 QStringLiteral(" is no longer in the employee list."),
                             QStringLiteral("MESSAGE"));
        txtReq->clear();
        return;
    }
    if (pickEmployee(employee, txtReq->text(), show))
        txtRemarks->setFocus();
}

// The approving officer's counterpart of cmdReq_Click. While loading, a code that is not found is
// simply emptied, without a message; afterwards the picker opens and a choice moves the focus to
// the remarks.
void frmPODetails::cmdApproveBy_Click()
{
    if (txtApprovedByID->text().isEmpty() && mblnLoading)
        return;
    const auto show = [this](const QString &code, const QString &name) {
        txtApprovedByID->setText(code);
        txtApprovedByName->setText(name);
    };
    clsEmployee &employee = DefaultEmployee();
    if (employee.Search(txtApprovedByID->text().trimmed())) {
        show(employee.EmployeeID, employee.CompleteName);
        return;
    }
    if (mblnLoading) {
        txtApprovedByID->clear();
        return;
    }
    if (pickEmployee(employee, txtApprovedByID->text(), show))
        txtRemarks->setFocus();
}

// Applies the transaction type. For a new order mstrIsManual follows the button, and the
// requisition fields are of use just in an Automatic one. A stored order, and a re-order with its
// source's number, keeps the value settled while loading.
void frmPODetails::optTransactionType_Click(int index)
{
    if (mdblRecordNumber <= 0) {
        const bool manual = optTransactionType[0]->isChecked();
        mstrIsManual = manual ? QStringLiteral("True") : QStringLiteral("False");
        txtRIV->setEnabled(!manual);
        dpRIV->setEnabled(!manual);
    }
    const bool open = mstrOrderStatus == QLatin1String("U") || mblnIsRePO;
    // An Automatic order takes its items from requisitions, so codes are locked. In a Manual one
    // they can be typed as long as the order is open.
    if (index == 1) {
        geList->SetColumnLock(POColumn::Code, true);
        geList->SetColumnButton(POColumn::Code, GridEntry::NoButton);
    } else {
        geList->SetColumnButton(POColumn::Code, GridEntry::CellButton);
        geList->SetColumnLock(POColumn::Code, !open);
    }
}

// Switches between regular stock and emergency purchase, which is index 1. An emergency purchase
// may add lines without a supplier, so changing the supplier of an item is not offered; for
// regular stock it depends on the master right again.
void frmPODetails::cboPOType_Click()
{
    mblnIsEP = cboPOType->currentIndex() == 1;
    if (mblnIsEP) {
        cmdChange->setEnabled(false);
    } else {
        cmdChange->setVisible(rights().isMaster);
        cmdChange->setEnabled(rights().isMaster);
    }
    txtSupplierCode->setReadOnly(false);
}

// For one client the remarks of a new order follow the requisition number: they take its purpose,
// and are emptied when no requisition is found. Stored orders are left alone, or their saved
// remarks would be overwritten while loading.
void frmPODetails::PurposetoRemarks()
{
    if (!clientIs("KPE") || mdblRecordNumber != 0)
        return;
    const Recordset rs = requisitionPurpose(session().connection(), txtRIV->text().trimmed());
    txtRemarks->setPlainText(rs.isEOF() ? QString() : rs.text(QStringLiteral("Purpose")));
}

// Looks up the code in the editor, which need not be in the cell yet. On failure the line is
// untouched and false tells the key handler to stay. On success the line takes the item's average
// cost as its unit cost; the total follows when the quantity or cost is changed.
bool frmPODetails::ValidateFreeCode()
{
    clsItem item;
    item.ActiveConnection = &session().connection();
    if (!item.SearchItem(geFree->EditText(), cboLocation->currentText(), cboLocation->Tag))
        return false;
    const int r = geFree->Row();
    geFree->setEditText(item.ItemID);
    geFree->setTextMatrix(r, FreeColumn::Code, item.ItemID);
    geFree->setTextMatrix(r, FreeColumn::Description,
                          item.ItemMaster().ItemName.trimmed() + QLatin1Char(' ') +
                              item.ItemMaster().ItemDesc);
    setFigure(*geFree, r, FreeColumn::UnitCost, item.ItemMaster().AverageCost);
    return true;
}

bool frmPODetails::txtPONumber_Validate()
{
    const QString number = txtPONumber->text();
    // An empty box and "New" both mean that no number has been given yet, so there is nothing to
    // compare.
    if (number.isEmpty() || number == QLatin1String("New"))
        return true;
    if (isPONumberUsed(session().connection(), number, qint64(mdblRecordNumber))) {
        Msg::information(QStringLiteral("P.O. # is already used."), QStringLiteral("MESSAGE"));
        return false;
    }
    return true;
}

// Chooses the order's supplier by one of two routes. The direct lookup searches the suppliers by
// the typed text. The other is limited to suppliers with requisitions at this location. Which one
// applies depends on the transaction type, the client, the government switch and switch 232.
void frmPODetails::cmdSearch_Click()
{
    Connection &conn = session().connection();
    const auto directLookup = [&] {
        clsSupplier supplier;
        supplier.ActiveConnection = &conn;
        if (!supplier.SearchSupplier(txtSupplierCode->text()))
            return;
        setSupplier(supplier.SupplierID, supplier.SupplierName);
        SetTermsBySupplier(supplier.SupplierID);
        if (cmdAdd->isEnabled())
            cmdAdd->setFocus();
    };
    if (isTrue(mstrIsManual) || clientIs("VOMZ") || clientIs("XRTV") ||
        hospital().InvSwitches.IsGovernment()) {
        // Once the first line comes from a requisition, the supplier is no longer free to choose
        // on this route; the typed code is cleared and the user sent to pick items. One client is
        // not bound by this.
        if (!geList->TextMatrix(1, POColumn::RIV).isEmpty() && !clientIs("XRTV")) {
            Msg::information(
                QStringLiteral("Please select requested items for emergency purchase."));
            txtSupplierCode->clear();
            if (cmdAdd->isEnabled())
                cmdAdd->setFocus();
        } else {
            directLookup();
        }
    } else if (hospital().InvSwitches.Switch232() && registerMarker() != QLatin1String("N")) {
        // An order the register opened for editing keeps any supplier, not only those with
        // requisitions.
        directLookup();
    } else {
        const Recordset rs = searchSupplierWithRequisition(
            conn, QDate::currentDate(), cboLocation->Tag, txtSupplierCode->text().trimmed(),
            hospital().IsRIVSupplier);
        // A single match is taken without asking. With none or several the picker opens, and
        // closing it without a choice leaves the order with no supplier, not with the former one.
        if (rs.RecordCount() == 1) {
            setSupplier(rs.text(QStringLiteral("Code")), rs.text(QStringLiteral("Supplier")));
            SetTermsBySupplier(txtSupplierCode->text());
        } else {
            frmPRSuppliers &picker = frmPRSuppliers::instance();
            picker.LocationID = cboLocation->Tag;
            picker.EP = mblnIsEP;
            ModalRunner::exec(picker);
            if (picker.TheresEntry) {
                setSupplier(picker.SupplierID, picker.SupplierName);
                SetTermsBySupplier(txtSupplierCode->text());
                cmdGenerate->setEnabled(true);
            } else {
                setSupplier(QString(), QString());
                cmdGenerate->setEnabled(false);
            }
        }
    }
    // This hospital's terms follow the code in the box, whichever way the search went.
    if (clientIs("ZTQRX")) {
        const std::optional<QString> terms =
            supplierTermsCode(conn, txtSupplierCode->text().trimmed());
        if (terms) {
            cboTerms->setBoundText(*terms);
            cboTerms->Tag =
                cboTerms->currentIndex() < 0 ? QStringLiteral("0") : cboTerms->BoundText();
        }
    }
}

// Reads a marker field from the register window. If the window or the field does not exist the
// result is empty, which differs from "N", so cmdSearch_Click then takes the direct lookup when
// switch 232 is on.
QString frmPODetails::registerMarker() const
{
    QWidget *list = WindowRegistry::existing(QStringLiteral("frmPOHeader"));
    const auto *marker =
        list ? list->findChild<QLineEdit *>(QStringLiteral("txtidentifier")) : nullptr;
    return marker ? marker->text() : QString();
}

void frmPODetails::geList_UpClick()
{
    stepButton(true);
}

void frmPODetails::geList_DownClick()
{
    stepButton(false);
}

// Answers the arrow buttons of the units cell on a line without an item: there is nothing to count
// yet, so the entry is cleared and the cursor moved away, to the requisition column for up and to
// the code column for down. A line with an item needs nothing from here.
void frmPODetails::stepButton(bool up)
{
    if (!mblnEditable || geList->Col() != POColumn::Units)
        return;
    if (!geList->TextMatrix(geList->Row(), POColumn::Code).isEmpty())
        return;
    Msg::information(QStringLiteral("Please select an item first."), QStringLiteral("MESSAGE"));
    geList->setEditText(QString());
    geList->setCol(up ? POColumn::RIV : POColumn::Code);
}

// Collects the whole order without changing the window. A re-order is sent with its source's
// record number and the IsRePO flag, so saveOrder has to read the two together. Codes are taken
// from the Tags, not from the texts the boxes show, which is why the Tags must be kept right while
// loading.
POSaveRequest frmPODetails::saveRequest() const
{
    POSaveRequest r;
    r.RecordNumber = qint64(mdblRecordNumber);
    r.IsRePO = mblnIsRePO;
    r.LoadedVersion = m_loadedVersion;
    r.LoadedPONumber = mstrPONumber;
    POHeaderValues &h = r.Header;
    const bool newHeader = mdblRecordNumber == 0 || mblnIsRePO;
    // Blanks around a typed number are no part of it, as the check of a used number reads it.
    h.PONumber = txtPONumber->text().trimmed();
    // A previewed number is only a preview: the counter gives the number.
    if (newHeader && !hospital().isPOEntered && clientIs("GHWZ"))
        h.PONumber = QStringLiteral("New");
    h.SupplierID = txtSupplierCode->text().trimmed();
    h.OrderDate = QDateTime(dpPO->Value(), QTime(0, 0));
    h.LocationID = cboLocation->Tag;
    h.Requisitioner = txtReq->text().trimmed();
    h.RIVNumber = txtRIV->text().trimmed();
    // The date box shows a day even when there is no requisition, so its value counts just with a
    // requisition number, or when the stored order had a date. A new order without a number is
    // sent without this date although the box shows today.
    if (!h.RIVNumber.isEmpty() || (!newHeader && m_hasRIVDate))
        h.RIVDate = QDateTime(dpRIV->Value(), QTime(0, 0));
    // The stored total is the net one, after discounts, and not the gross figure shown beside it.
    h.TotalCost = TotalForColumn(lines(), POColumn::NetTotal);
    h.Remarks = txtRemarks->toPlainText();
    h.TermsID = NumVal(cboTerms->Tag);
    h.CancelDate = QDateTime(dpCancel->Value(), QTime(0, 0));
    h.Footer = txtFooter->toPlainText();
    h.VAT = chkVAT->isChecked();
    h.Accredited = chkAccredited->isChecked();
    h.Delivered = chkDelivered->isChecked();
    // The mode shown in the list is the mode stored, for a new order as for an edit.
    h.ProcurementID = cboProcurement->currentText().isEmpty()
                          ? 0
                          : double(procurementIdOf(cboProcurement->currentText()));
    h.CurrencyID = NumVal(cboCurrency->Tag);
    h.Discount = NumVal(txtDiscount->text().remove(QLatin1Char('_')));
    h.EP = mblnIsEP;
    h.InvoiceNumber = txtInvoice->text().trimmed();
    h.EmployeeID = session().employeeCode().trimmed();
    h.FixedDiscount = BoxValue::number(txtAddDiscount);
    h.UserID = session().employeeCode().trimmed();
    h.ApprovedBy = cboApprovedBy->currentText().trimmed();
    h.POLevelID = cboPOLevel->Tag;
    // The line breaks the box shows after the terms are not part of them.
    QString terms2 = txtTerms2->toPlainText();
    // loadHeader adds two line breaks for display where switch 234 is on. Taking them off again
    // means "30 days" comes back as "30 days", and repeated saves do not make the text longer.
    while (terms2.endsWith(QLatin1Char('\n')) || terms2.endsWith(QLatin1Char('\r')))
        terms2.chop(1);
    h.Terms2 = terms2;
    r.Government = fullGovernment();
    r.ProcModeID = cboProcMode->Tag;
    r.DeliveryTerm = txtDeliveryTerm->text();
    r.PaymentTerm = txtPaymentTerm->text();
    r.ReqLocationID = cboReqLocation->Tag;
    r.OFNumber = txtOFNumber->text();
    r.Lines = lines();
    r.Free = freeGoods();
    return r;
}

// Saves the order, then prints it. m_lastSave is assigned when saveOrder returns, so after an
// exception its record number tells the caller whether the order was committed: still 0 means it
// was not. False is not returned; a failure leaves as an exception.
bool frmPODetails::SaveData()
{
    const bool shortForm = chkShort->isChecked();
    m_lastSave = saveOrder(session().connection(), saveRequest());
    if (clientIs("KJWZQ")) {
        const QString loc = cboLocation->Tag;
        // For one client, orders of these four locations are signed right away. The dialog is
        // given the number just saved and runs before the printing, so signatories confirmed there
        // are already stored when the form is printed.
        if (loc == QLatin1String("18") || loc == QLatin1String("19") ||
            loc == QLatin1String("20") || loc == QLatin1String("21")) {
            frmApproved &dialog = frmApproved::instance();
            dialog.RecordNumber = double(m_lastSave.RecordNumber);
            ModalRunner::exec(dialog);
        }
    }
    PrintPOForm(double(m_lastSave.RecordNumber), shortForm, lblSupplierName->text(),
                m_lastSave.PONumber, true);
    return true;
}

// Checks the entries, asks for confirmation, saves and closes. The checks come first and each one
// stops with a message and, where one control is to blame, the focus on it, so nothing has been
// written when the user is sent back.
void frmPODetails::cmdProcess_Click()
{
    // Where numbers are entered by hand the order cannot be saved without one. Government orders
    // are excepted.
    if (!hospital().InvSwitches.IsGovernment() && hospital().isPOEntered &&
        txtPONumber->text().isEmpty()) {
        Msg::information(QStringLiteral("Please enter P.O. #"), QStringLiteral("MESSAGE"));
        txtPONumber->setFocus();
        return;
    }
    if (txtSupplierCode->text().trimmed().isEmpty() || lblSupplierName->text().isEmpty()) {
        Msg::information(QStringLiteral("Please enter Supplier."), QStringLiteral("MESSAGE"));
        if (txtSupplierCode->isEnabled())
            txtSupplierCode->setFocus();
        return;
    }
    const GridRows rows = lines();
    for (const QStringList &row : rows) {
        // A line with an item must order something, so a quantity of 0 or an empty one is refused.
        // Lines without a code are passed over.
        if (!row.at(POColumn::Code).isEmpty() && Val(row.at(POColumn::Units)) == 0) {
            Msg::information(QStringLiteral("Please provide all quantities"));
            return;
        }
        // A trailing line without an item is not a line of the order.
        if (hospital().InvSwitches.Switch233() && !row.at(POColumn::Code).trimmed().isEmpty() &&
            row.at(POColumn::VAT) != QLatin1String("Y") &&
            row.at(POColumn::VAT) != QLatin1String("N")) {
            Msg::information(QStringLiteral(
                "Check Vat column if it is empty or Enter 'Y' for Yes and 'N' for No only.  "));
            return;
        }
    }
    if (fullGovernment() && cboPOLevel->currentText().isEmpty()) {
        Msg::exclamation(QStringLiteral("Select PO Level."));
        cboPOLevel->setFocus();
        return;
    }
    if (cboTerms->currentText().isEmpty() && clientIs("DXQVN")) {
        Msg::exclamation(QStringLiteral("Terms of Payment required."));
        cboTerms->setFocus();
        return;
    }
    if (!Msg::yesNo(QStringLiteral("Are you sure the entries are correct?"), QString(),
                    MsgIcon::Question))
        return;
    if (!CanSave(rows)) {
        Msg::information(QStringLiteral("No item was selected or added."),
                         QStringLiteral("MESSAGE"));
        return;
    }
    if (clientIs("WEXQ")) {
        // One client requires a password before saving. A password window that cannot be created
        // counts as a refusal, so the check cannot be passed by its absence.
        QWidget *password = WindowRegistry::instance(QStringLiteral("frmDeletePassword"));
        if (password)
            WindowRegistry::execModal(password);
        if (!password || !WindowRegistry::property(password, "OKCharge").toBool()) {
            Msg::plain(QStringLiteral("Purchase Order Not Successfully Save. Please Enter Correct "
                                      "ID and Password to Validate Request!"));
            return;
        }
    }
    bool saved = false;
    try {
        saved = SaveData();
    } catch (const StaleRecordError &) {
        // Nothing was written; the event's handling says why.
        throw;
    } catch (...) {
        // The transaction is rolled back: nothing of the order was written.
        if (m_lastSave.RecordNumber == 0) {
            Msg::information(QStringLiteral("Data not saved. Please contact EDP Personell."),
                             QStringLiteral("MESSAGE"));
            throw;
        }
        // Committed, but its print failed: the order stays saved.
        saved = true;
        mblnSaved = true;
        SaveUserLog(QStringLiteral("Save Edited PO# = ") + m_lastSave.PONumber);
        close();
        throw;
    }
    if (saved) {
        // Tells ShowNewDialog and ShowEditDialog to report success to their caller.
        mblnSaved = true;
        SaveUserLog(QStringLiteral("Save Edited PO# = ") + m_lastSave.PONumber);
        Connection &conn = session().connection();
        // The number is verified after the commit and corrected once if needed. If it is still
        // wrong, the user gets the record number to correct it by hand; the order itself stays
        // saved and the window closes as usual.
        if (!IsCorrectPONumber(conn, m_lastSave.RecordNumber)) {
            UpdatePONumber(conn, m_lastSave.RecordNumber);
            if (!IsCorrectPONumber(conn, m_lastSave.RecordNumber))
                Msg::critical(QStringLiteral("Unable to fix ") +
                              QString::number(m_lastSave.RecordNumber) +
                              QStringLiteral(" incorrect PONumber. Please fix manually using the "
                                             "given recordnumber."));
        }
    }
    close();
}
