/*
 * Runs the entry window of a stock transfer between two locations, from loading a saved transfer
 * or an inventory request to handing the finished document to saveTransfer. The grid holds the
 * lines: LoadToText copies the current row into the boxes, lineChecks and acceptLine bring the
 * boxes back into a row, and SaveData builds the document's lines from the grid alone. Lookups and
 * the save take the location codes from the Tag of the two combos, and m_filling keeps row changes
 * made by code from opening rows. IsCorrectionEntry switches item entry, stock limits and saving
 * to the return of stock already transferred. RecordNumber and RequestNumber have to be set before
 * the window is first shown, because Form_Load reads them once, at that moment.
 */
#include "transfers/frmtransferinout.h"

#include "core/clsinvswitches.h"
#include "core/dates.h"
#include "core/entrymoment.h"
#include "core/errorhandling.h"
#include "core/frmdeletepassword.h"
#include "core/gridprocedures.h"
#include "core/handover.h"
#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/locationprocedures.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/procedures.h"
#include "core/schemaprobes.h"
#include "core/session.h"
#include "core/statuschecks.h"
#include "core/valuesettings.h"
#include "masterdata/itemlocation/clsitem.h"
#include "masterdata/items/clsitemmaster.h"
#include "masterdata/locations/clslocation.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/regional.h"
#include "platform/db/connection.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/leavecheck.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "stock/card/stockledger.h"
#include "transfers/procedures.h"
#include "transfers/transferdocument.h"
#include "transfers/transferentry.h"
#include "transfers/transferposting.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using Transfers::approveCorrectionEntry;
using Transfers::blockedStock;
using Transfers::emptyInputMessage;
using Transfers::FormatNumber4;
using Transfers::itemAtLocation;
using Transfers::itemIsKit;
using Transfers::itemOnHand;
using Transfers::locationName;
using Transfers::numberText;
using Transfers::postedTransferHeader;
using Transfers::replenishmentLines;
using Transfers::requestRemarks;
using Transfers::stockLevels;
using Transfers::TargetPricing;
using Transfers::targetPricing;
using Transfers::transferUnitCost;
using Transfers::UnitCostRule;
using Transfers::WrapText;

namespace
{

// Start of the procedure names given to runEvent and reraiseOnError; each caller appends the name
// of its own event or method.
const QString kForm = QStringLiteral("prjStockroom.frmTransferInOut.");

// The text is read as Latin-1, one byte to a character, so a literal holding UTF-8 characters
// beyond that set would come out garbled.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// The comparison is exact, including upper and lower case; behaviour that differs between
// installations hangs on it throughout the window.
bool client(const char *code)
{
    return hospital().ClientName == QLatin1String(code);
}

// Asks the session at each use instead of keeping a reference, so the window does not hold on to a
// connection of its own.
Connection &conn()
{
    return session().connection();
}

// A figure the window wrote into a label or a read-only box, read back in the form it was
// written in (the workstation's); 0 for a text that is no number.
double shownNumber(const QString &text)
{
    return BoxValue::typed(text).value_or(0);
}

} // namespace

// Builds the boxes, the layout and the connections; the data follows in Form_Load at the first
// show. That gap is what lets a caller set RecordNumber or RequestNumber after construction.
frmTransferInOut::frmTransferInOut(QWidget *parent) : QDialog(parent)
{
    setObjectName(s("frmTransferInOut"));
    setWindowTitle(s("Stock Transfer In/Out"));

    // Each caption is kept in Label1 under its number, because Form_Load, MainCodeEntry and
    // cmdDoc_Click later rename or show captions by that number, such as 14 for the unit cost and
    // 30 for the requested quantity.
    const auto label = [this](int index, const char *caption) {
        auto *l = new QLabel(QLatin1String(caption), this);
        Label1.insert(index, l);
        return l;
    };
    // Boxes made here are written by code only. Without a focus policy they are also passed over
    // by Tab and by a click, so entry never stops in one.
    const auto infoBox = [this](const char *name) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QLatin1String(name));
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        return box;
    };
    // Buttons in a dialog are auto-default in Qt, and Enter in a line edit would then press one of
    // them. Switching that off leaves Enter free to walk from box to box.
    const auto button = [this](const char *name, const char *caption) {
        auto *b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };

    // Header.
    auto *Frame1 = new QGroupBox(this);
    txtDocNum = new QLineEdit(Frame1);
    txtDocNum->setObjectName(s("txtDocNum"));
    cmdDoc = button("cmdDoc", "...");
    // A click on this button leaves the focus in the box being typed in.
    cmdDoc->setFocusPolicy(Qt::NoFocus);
    cmdDoc->setFixedWidth(28);
    dtpTransDate = new QDateTimeEdit(Frame1);
    dtpTransDate->setObjectName(s("dtpTransDate"));
    dtpTransDate->setDisplayFormat(Regional::dateTimeFormat());
    // Stays closed unless Form_Load finds Switch58 on.
    dtpTransDate->setEnabled(false);
    // A date in the future passes the 30-day check.
    m_moment =
        new entrymoment::ServerMomentBox(dtpTransDate, entrymoment::ServerMomentBox::Latest::Any);
    chkPostingDate = new QCheckBox(s("Update Posting Date"), Frame1);
    chkPostingDate->setObjectName(s("chkPostingDate"));
    dtpPostingDate = new QDateTimeEdit(Frame1);
    dtpPostingDate->setObjectName(s("dtpPostingDate"));
    dtpPostingDate->setDisplayFormat(Regional::dateTimeFormat());
    // Opened and closed by the toggle of chkPostingDate, connected further down.
    dtpPostingDate->setEnabled(false);
    lblPostingDate = new QLabel(s("Posting Date"), Frame1);
    cboLocation = new DataCombo(Frame1);
    cboLocation->setObjectName(s("cboLocation"));
    cboTargetLocation = new DataCombo(Frame1);
    cboTargetLocation->setObjectName(s("cboTargetLocation"));
    for (DataCombo *box : {cboLocation, cboTargetLocation})
        box->setMinimumWidth(240);
    // Shown only once cboTargetLocation_Validate has found pricing for the chosen target.
    lblMarkupCaption = new QLabel(s("Markup Rate:"), Frame1);
    lblMarkupCaption->setVisible(false);
    lblMarkup = new QLabel(Frame1);
    txtIRNUM = new QLineEdit(Frame1);
    txtIRNUM->setObjectName(s("txtIRNUM"));
    txtIRNUM->setReadOnly(true);
    txtIRNUM->setFocusPolicy(Qt::NoFocus);
    // Never shown: it carries the request number from LoadDetailsRequest to SaveData, which stores
    // it in the document.
    txtRequestNumber = new QLineEdit(Frame1);
    EntryKeys::setText(txtRequestNumber);
    txtRequestNumber->setVisible(false);
    cmdReplenishAll = button("cmdReplenishAll", "Replenish All Below Stock Level");
    cmdReplenishAll->setVisible(false);

    auto *hl = new QGridLayout(Frame1);
    hl->addWidget(label(1, "Document No."), 0, 0);
    auto *docRow = new QHBoxLayout;
    docRow->addWidget(txtDocNum);
    docRow->addWidget(cmdDoc);
    hl->addLayout(docRow, 0, 1);
    hl->addWidget(label(2, "Transaction Date"), 0, 2);
    hl->addWidget(dtpTransDate, 0, 3);
    hl->addWidget(label(6, "Source Location"), 1, 0);
    hl->addWidget(cboLocation, 1, 1);
    hl->addWidget(chkPostingDate, 1, 2);
    hl->addWidget(lblPostingDate, 2, 2);
    hl->addWidget(dtpPostingDate, 2, 3);
    hl->addWidget(label(0, "Target Location"), 2, 0);
    hl->addWidget(cboTargetLocation, 2, 1);
    auto *markup = new QHBoxLayout;
    markup->addWidget(lblMarkupCaption);
    markup->addWidget(lblMarkup);
    markup->addStretch();
    hl->addLayout(markup, 3, 1);
    hl->addWidget(label(22, "Inv Req #"), 3, 2);
    hl->addWidget(txtIRNUM, 3, 3);
    label(18, "Request #")->setVisible(false);
    hl->addWidget(cmdReplenishAll, 4, 1);
    hl->setColumnStretch(1, 1);
    hl->setColumnStretch(3, 1);

    frameRemarks = new QGroupBox(this);
    txtRemarks = new QPlainTextEdit(frameRemarks);
    txtRemarks->setObjectName(s("txtRemarks"));
    // A plain text edit would otherwise take Tab as a character and hold the user inside the
    // remarks.
    txtRemarks->setTabChangesFocus(true);
    auto *rl = new QHBoxLayout(frameRemarks);
    rl->addWidget(label(25, "Remarks"));
    rl->addWidget(txtRemarks);
    frameRemarks->setMaximumHeight(90);
    frameRemarks->setVisible(false);
    frmIRRemarks = new QGroupBox(s("Zevororoz Request Remarks"), this);
    txtIRRemarks = new QPlainTextEdit(frmIRRemarks);
    txtIRRemarks->setReadOnly(true);
    (new QHBoxLayout(frmIRRemarks))->addWidget(txtIRRemarks);
    frmIRRemarks->setMaximumHeight(90);
    frmIRRemarks->setVisible(false);

    // Lines.
    grdDetails = new FlexGrid(this);
    grdDetails->setObjectName(s("grdDetails"));
    grdDetails->setFixedCols(0);
    grdDetails->setCols(ColumnCount);
    // Row 0 is the heading and row 1 the empty entry row. An empty last row is kept from here on:
    // acceptLine, cmdAdd_Click and cmdDelete_Click all count on it.
    grdDetails->setRows(2);
    grdDetails->setSelectionMode(FlexGrid::flexSelectionByRow);
    grdDetails->setMinimumHeight(198);
    txtLineCounter = infoBox("txtLineCounter");
    txtTotalCounter = infoBox("txtTotalCounter");
    txtTotalCounter->setAlignment(Qt::AlignRight);

    // The line being entered.
    fraItem = new QGroupBox(this);
    txtProdCode = new QLineEdit(fraItem);
    txtProdCode->setObjectName(s("txtProdCode"));
    cmdCode = button("cmdCode", "...");
    cmdCode->setFocusPolicy(Qt::NoFocus);
    cmdCode->setFixedWidth(28);
    txtProdName = infoBox("txtProdName");
    // Setting a text leaves the cursor at its end, which would scroll a long name to its last
    // words; moving it to 0 shows the beginning.
    connect(txtProdName, &QLineEdit::textChanged, txtProdName,
            [this] { txtProdName->setCursorPosition(0); });
    txtWithdraw = new QLineEdit(fraItem);
    txtWithdraw->setObjectName(s("txtWithdraw"));
    // A double holds no more digits than this.
    txtWithdraw->setMaxLength(15);
    txtUnitCost = new QLineEdit(fraItem);
    txtUnitCost->setObjectName(s("txtUnitCost"));
    txtUnitCost->setMaxLength(15);
    // Form_Load opens this box for one client; for the others the cost comes from GetUnitCost,
    // from the picked issue or from the grid.
    txtUnitCost->setReadOnly(true);
    txtTotalCost = infoBox("txtTotalCost");
    // Index 0 stands for retail and is stored as Y in the grid, index 1 is stored as N. The
    // captions may change in Form_Load, the meaning of the indexes does not.
    optConsumed[0] = new QRadioButton(s("Yes"), fraItem);
    optConsumed[1] = new QRadioButton(s("No"), fraItem);
    optConsumed[0]->setChecked(true);
    chkAdS = new QCheckBox(s("ADS Stock"), fraItem);
    chkAdS->setVisible(false);
    lblADSStock = new QLabel(fraItem);
    lblADSStock->setVisible(false);
    dtExpDate = new DateBox(fraItem);
    dtExpDate->setObjectName(s("dtExpDate"));
    dtExpDate->setCustomFormat(Regional::dateFormat());
    lblLotNumber = new QLabel(s("LOT Number"), fraItem);
    txtLotNumber = new QLineEdit(fraItem);
    txtLotNumber->setObjectName(s("txtLotNumber"));
    lblLotNumber->setVisible(false);
    txtLotNumber->setVisible(false);
    lblItemRemarks = new QLabel(s("Remarks"), fraItem);
    txtItemRemarks = new QLineEdit(fraItem);
    txtItemRemarks->setObjectName(s("txtItemRemarks"));
    // Holds the quantity a line is measured against: LoadToText writes the opened line's own
    // quantity here and SearchItem the quantity of the picked issue. lineChecks reads it back for
    // corrections and for Switch231.
    lblStockQty = new QLabel(fraItem);
    lblStockQty->setObjectName(s("lblStockQty"));
    chkTransfer = new QCheckBox(s("Transfer into Code"), fraItem);
    chkTransfer->setVisible(false);
    chkConvertKit = new QCheckBox(s("Convert Kit to Items"), fraItem);
    chkConvertKit->setVisible(false);
    lblQty = new QLabel(fraItem);
    lblQty->setVisible(false);
    // The line's optional boxes keep their room while hidden: showing one never moves the
    // buttons under the pointer.
    for (QWidget *optional :
         {static_cast<QWidget *>(chkTransfer), static_cast<QWidget *>(chkConvertKit),
          static_cast<QWidget *>(lblQty)}) {
        QSizePolicy policy = optional->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        optional->setSizePolicy(policy);
    }
    lblPPMP = new QLabel(s("PPMP"), fraItem);
    txtPPMP = infoBox("txtPPMP");
    lblPPMP->setVisible(false);
    txtPPMP->setVisible(false);

    auto *il = new QGridLayout(fraItem);
    il->addWidget(new QLabel(s("Product Code"), fraItem), 0, 0);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(txtProdCode);
    codeRow->addWidget(cmdCode);
    il->addLayout(codeRow, 0, 1);
    il->addWidget(txtProdName, 0, 2, 1, 4);
    il->addWidget(new QLabel(s("Quantity"), fraItem), 1, 0);
    il->addWidget(txtWithdraw, 1, 1);
    il->addWidget(label(30, "Qty Requested"), 1, 2);
    il->addWidget(lblStockQty, 1, 3);
    il->addWidget(lblPPMP, 1, 4);
    il->addWidget(txtPPMP, 1, 5);
    il->addWidget(label(14, "Unit Cost"), 2, 0);
    il->addWidget(txtUnitCost, 2, 1);
    il->addWidget(new QLabel(s("Total Cost"), fraItem), 2, 2);
    il->addWidget(txtTotalCost, 2, 3);
    il->addWidget(label(13, "For Retail"), 3, 0);
    auto *retail = new QHBoxLayout;
    retail->addWidget(optConsumed[0]);
    retail->addWidget(optConsumed[1]);
    retail->addStretch();
    il->addLayout(retail, 3, 1);
    il->addWidget(chkAdS, 3, 2);
    il->addWidget(lblADSStock, 3, 3);
    il->addWidget(new QLabel(s("Exp. Date"), fraItem), 4, 0);
    il->addWidget(dtExpDate, 4, 1);
    il->addWidget(lblLotNumber, 4, 2);
    il->addWidget(txtLotNumber, 4, 3);
    il->addWidget(lblItemRemarks, 5, 0);
    il->addWidget(txtItemRemarks, 5, 1, 1, 3);
    il->addWidget(chkTransfer, 6, 0, 1, 3);
    il->addWidget(lblQty, 6, 3);
    il->addWidget(chkConvertKit, 7, 0, 1, 3);
    il->setColumnStretch(1, 1);
    il->setColumnStretch(3, 1);

    Frame5 = new QGroupBox(this);
    txtListCost = infoBox("txtListCost");
    txtPacking = infoBox("txtPacking");
    txtOnhand = infoBox("txtOnhand");
    txtAverageCost = infoBox("txtAverageCost");
    txtMin = infoBox("txtMin");
    txtMax = infoBox("txtMax");
    txtBlocked = infoBox("txtBlocked");
    auto *fl = new QGridLayout(Frame5);
    int row = 0;
    for (const auto &[caption, box] :
         {std::pair<const char *, QLineEdit *>{"List Cost", txtListCost},
          {"Packing", txtPacking},
          {"Current Stock", txtOnhand},
          {"Average Cost", txtAverageCost},
          {"Minimum", txtMin},
          {"Maximum", txtMax}}) {
        fl->addWidget(new QLabel(QLatin1String(caption), Frame5), row, 0);
        fl->addWidget(box, row++, 1);
    }
    // The loop above has placed six captions in rows 0 to 5, so row is 6 here.
    fl->addWidget(label(23, "Blocked Stock"), row, 0);
    fl->addWidget(txtBlocked, row, 1);
    // The caption and its box are hidden together; Form_Load shows both for the client that works
    // with blocked stock.
    Label1[23]->setVisible(false);
    txtBlocked->setVisible(false);

    frmAddDelete = new QGroupBox(this);
    cmdOK = button("cmdOK", "&OK");
    cmdAdd = button("cmdAdd", "&ADD");
    cmdDelete = button("cmdDelete", "&DELETE");
    auto *al = new QHBoxLayout(frmAddDelete);
    for (QPushButton *b : {cmdOK, cmdAdd, cmdDelete})
        al->addWidget(b);
    auto *frmSaveExit = new QGroupBox(this);
    cmdSave = button("cmdSave", "&SAVE");
    cmdExit = button("cmdExit", "E&XIT");
    auto *sl = new QHBoxLayout(frmSaveExit);
    sl->addWidget(cmdSave);
    sl->addWidget(cmdExit);

    auto *counters = new QGridLayout;
    counters->addWidget(label(10, "LINE"), 0, 0);
    counters->addWidget(txtLineCounter, 0, 1);
    counters->addWidget(label(8, "GRAND TOTAL"), 1, 0);
    counters->addWidget(txtTotalCounter, 1, 1);
    auto *middle = new QHBoxLayout;
    middle->addLayout(counters);
    middle->addStretch();
    middle->addWidget(frmAddDelete);
    middle->addWidget(frmSaveExit);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(fraItem, 3);
    bottom->addWidget(Frame5, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(frameRemarks);
    layout->addWidget(frmIRRemarks);
    layout->addWidget(grdDetails, 1);
    layout->addLayout(middle);
    layout->addLayout(bottom);
    resize(900, 660);

    // Enter walks the line in this order and ends on OK.
    QWidget *order[] = {
        txtDocNum,  dtpTransDate, chkPostingDate, dtpPostingDate, cboLocation,    cboTargetLocation,
        txtRemarks, txtProdCode,  txtWithdraw,    txtUnitCost,    optConsumed[0], optConsumed[1],
        chkAdS,     dtExpDate,    txtLotNumber,   txtItemRemarks, chkTransfer,    chkConvertKit,
        cmdOK,      cmdAdd,       cmdDelete,      cmdSave,        cmdExit,        grdDetails};
    // setTabOrder links two neighbours at a time, so the 24 widgets need 23 calls and the loop
    // begins at the second one.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    EntryKeys::install(this);
    EntryKeys::setNumeric(txtWithdraw, true);
    EntryKeys::setNumeric(txtUnitCost);
    // Enter in this box belongs to eventFilter, which starts the item search, and not to the
    // general walk from box to box.
    EntryKeys::setEnterPassThrough(txtProdCode);
    // Names typed here are looked up as written, O'BRIEN with its apostrophe.
    EntryKeys::setSearchText(txtProdCode);
    EntryKeys::setEnterPassThrough(txtLotNumber);
    EntryKeys::setEnterPassThrough(txtIRRemarks);
    // These three boxes have their own Enter handling in eventFilter, which sees their keys only
    // through this installation.
    for (QWidget *w : {static_cast<QWidget *>(txtProdCode), static_cast<QWidget *>(txtLotNumber),
                       static_cast<QWidget *>(dtExpDate)})
        w->installEventFilter(this);

    // Registers a check to be run when a box is left: the filter lets eventFilter see the box's
    // events, and m_leaveChecks tells it which method to call. The result stays true unless the
    // check itself returns false.
    const auto leave = [this](QWidget *w, const char *name, bool (frmTransferInOut::*check)()) {
        w->installEventFilter(this);
        m_leaveChecks.insert(w, [this, name, check] {
            bool ok = true;
            runEvent(kForm + QLatin1String(name), [&](Proc &p) {
                p.line(100);
                ok = (this->*check)();
            });
            return ok;
        });
    };
    leave(cboLocation, "cboLocation_Validate", &frmTransferInOut::cboLocation_Validate);
    leave(cboTargetLocation, "cboTargetLocation_Validate",
          &frmTransferInOut::cboTargetLocation_Validate);
    leave(txtDocNum, "txtDocNum_Validate", &frmTransferInOut::txtDocNum_Validate);
    leave(dtpTransDate, "txtTransDate_Validate", &frmTransferInOut::dtpTransDate_Validate);
    leave(txtWithdraw, "txtWithdraw_Validate", &frmTransferInOut::txtWithdraw_Validate);
    leave(txtUnitCost, "txtUnitCost_Validate", &frmTransferInOut::txtUnitCost_Validate);

    // Wraps a handler so that it runs inside runEvent under its procedure name. The name and the
    // body are captured by value, because the connected slot lives on long after the constructor
    // has returned.
    const auto event = [this](const char *name, std::function<void()> body) {
        return [this, name, body] {
            runEvent(kForm + QLatin1String(name), [body](Proc &p) {
                p.line(100);
                body();
            });
        };
    };
    connect(cmdOK, &QPushButton::clicked, this, event("cmdOk_Click", [this] { cmdOK_Click(); }));
    connect(cmdAdd, &QPushButton::clicked, this, event("cmdAdd_Click", [this] { cmdAdd_Click(); }));
    connect(cmdDelete, &QPushButton::clicked, this,
            event("cmdDelete_Click", [this] { cmdDelete_Click(); }));
    connect(cmdSave, &QPushButton::clicked, this,
            event("cmdSave_Click", [this] { cmdSave_Click(); }));
    connect(cmdExit, &QPushButton::clicked, this,
            event("cmdExit_Click", [this] { cmdExit_Click(); }));
    connect(cmdCode, &QPushButton::clicked, this,
            event("cmdCode_Click", [this] { cmdCode_Click(); }));
    connect(cmdDoc, &QPushButton::clicked, this, event("cmdDoc_Click", [this] { cmdDoc_Click(); }));
    connect(cmdReplenishAll, &QPushButton::clicked, this,
            event("cmdReplenishAll_Click", [this] { cmdReplenishAll_Click(); }));
    // Keeps the Tag equal to the code of the selected entry and empties it when nothing is
    // selected. Item lookups and SaveData read the Tag, so a selection that did not reach it would
    // be ignored by them.
    for (DataCombo *box : {cboLocation, cboTargetLocation})
        connect(box, &QComboBox::currentIndexChanged, this,
                [box] { box->Tag = box->currentIndex() < 0 ? QString() : box->BoundText(); });
    connect(chkPostingDate, &QCheckBox::toggled, this,
            [this](bool on) { dtpPostingDate->setEnabled(on); });
    // Ticking the box both works out the converted quantity and shows it; unticking hides it
    // again.
    connect(chkTransfer, &QCheckBox::toggled, this, [this] { showConvertedQuantity(); });
    // acceptLine switches OK off once a line is stored. A change of the code, the cost or the
    // quantity is what switches it on again, which keeps the same line from being accepted twice
    // in a row.
    connect(txtProdCode, &QLineEdit::textChanged, this, [this] { cmdOK->setEnabled(true); });
    connect(txtUnitCost, &QLineEdit::textChanged, this, [this] { cmdOK->setEnabled(true); });
    connect(txtWithdraw, &QLineEdit::textChanged, this, event("txtWithdraw_Change", [this] {
                showConvertedQuantityText();
                cmdOK->setEnabled(true);
            }));
    connect(grdDetails, &FlexGrid::DblClick, this,
            event("grdDetails_DblClick", [this] { grdDetails_DblClick(); }));
    // Moving to another row opens it in the boxes. While m_filling is set the grid is being
    // changed by code and its rows may be half written, so nothing is read from them.
    connect(grdDetails, &FlexGrid::RowColChange, this, event("grdDetails_RowColChange", [this] {
                if (m_filling)
                    return;
                LoadToText();
                DisplayLineNumber();
            }));
    connect(grdDetails, &FlexGrid::KeyPress, this, [this](int &key) {
        // Key 13 opens the current row as a double click does, and key 46 removes it as the DELETE
        // button does.
        runEvent(kForm + s("grdDetails_KeyPress"), [&](Proc &p) {
            p.line(100);
            if (key == 13)
                grdDetails_DblClick();
            else if (key == 46)
                cmdDelete_Click();
        });
    });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Figure,
                            {"txtPPMP", "txtTotalCost", "txtListCost", "txtPacking", "txtOnhand",
                             "txtAverageCost", "txtMin", "txtMax", "txtBlocked"});
    // The document number is declared as text and not as a figure: Form_Load may write the word
    // New into it.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text,
                            {"txtLineCounter", "txtTotalCounter", "txtDocNum", "txtIRNUM",
                             "txtLotNumber", "txtItemRemarks", "txtProdName"});
}

// Loads the data at the first show only. m_loaded is set before Form_Load runs, so that neither a
// later show nor one that happens during loading starts a second load over lines already entered.
void frmTransferInOut::showEvent(QShowEvent *event)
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

// Handles Enter for the item code, the expiry date and the lot number, and runs the leave checks
// for the registered boxes. Events not consumed here go on to QDialog.
bool frmTransferInOut::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched == txtProdCode) {
            runEvent(kForm + s("txtProdCode_KeyPress"), [this](Proc &p) {
                p.line(100);
                cmdCode_Click();
            });
            // The search may have moved the focus itself, to the source location when none is
            // chosen or to the quantity after a pick. Only when it is still in the code box does
            // entry step on to the next one.
            if (txtProdCode->hasFocus())
                focusNextChild();
            // Returning true consumes the key, so that no other handler moves the focus a second
            // time.
            return true;
        }
        if (enter && watched == dtExpDate) {
            txtLotNumber->setFocus();
            return true;
        }
        // From the lot number Enter goes straight to OK, past the remarks and the two conversion
        // boxes that follow in the Tab order.
        if (enter && watched == txtLotNumber) {
            cmdOK->setFocus();
            return true;
        }
    } else if (!m_filling && isVisible()) {
        // Nothing is checked while the window fills or goes away.
        checkFieldLeft(m_leaveChecks, watched, event);
    }
    return QDialog::eventFilter(watched, event);
}

// Decides three things that must agree: whether the remarks frame is shown, whether LoadDetails
// fills it, and the EnableRemarks setting given to the save. With switch 242 on the answer is no,
// and Form_Load shows the request's remarks instead.
bool frmTransferInOut::EnableRemarks() const
{
    return (client("ZTQRX") || hospital().InvSwitches.IsGovernment()) &&
           !IsSwitchOn(conn(), s("242"));
}

// Puts the window into its starting state and then loads a document into it. Lists, dates and
// defaults come first because the load overwrites them, and whatever depends on the loaded
// document, such as the total, the correction captions and the locked locations, comes after.
void frmTransferInOut::Form_Load()
{
    const clsInvSwitches &sw = hospital().InvSwitches;
    // The column need not exist in the connected database. The answer shows or hides the remarks
    // box of the line and is passed to the save in its settings.
    HasItemRemarksColumn = ColumnExists(conn(), s("tbInvWithdrawDetails"), s("ItemRemarks"));
    if (client("KPE")) {
        Label1[23]->setVisible(true);
        txtBlocked->setVisible(true);
    }
    if (client("QZKWJ"))
        txtUnitCost->setReadOnly(false);
    // SetPPMP and the plan check in lineChecks use this same condition; changing it in one place
    // would leave a box that is shown but not filled, or a limit the user cannot see.
    if (sw.IsGovernment() && !sw.Switch237()) {
        lblPPMP->setVisible(true);
        txtPPMP->setVisible(true);
    }
    txtIRNUM->setText(RequestNumber);
    // Cleared before the load, which sets it again through setCorrectionMode when the document is
    // a correction.
    IsCorrectionEntry = false;
    GetServerDate();
    // The login date serves as today in the whole window: for the 30-day limit, for the default
    // expiry date and for the save.
    m_today = session().LoginDate.date();
    dtExpDate->setValue(m_today);
    LoadUserLocations(conn(), *cboLocation, false, true, false, false, true);
    LoadUserLocations(conn(), *cboTargetLocation, false, false, false, false, false);
    // The target starts without a selection, so the user has to choose one before a line or a save
    // passes its checks.
    cboTargetLocation->setCurrentIndex(-1);
    // Both tags are set here directly, so they are right whether or not filling the lists raised
    // an index change.
    cboLocation->Tag = cboLocation->BoundText();
    cboTargetLocation->Tag.clear();
    setTransDate(session().LoginDate, false);
    dtpPostingDate->setDateTime(session().LoginDate);
    // A new transfer cannot be given a posting date after the login. LoadDetails lifts this limit
    // for a saved one.
    dtpPostingDate->setMaximumDateTime(session().LoginDate);
    lblMarkup->clear();
    txtRemarks->clear();
    // Read later by GetUnitCost and SearchItem, and it also changes the caption of the cost box
    // below.
    UseAverageCost = sw.Switch59();
    if (sw.Switch58())
        dtpTransDate->setEnabled(true);
    if (UseAverageCost)
        Label1[14]->setText(s("Avg. Cost"));
    if (client("GVK")) {
        Label1[13]->setText(s("For :"));
        optConsumed[0]->setText(s("Retail"));
        optConsumed[1]->setText(s("Consumption"));
    }
    // The box is closed, so its leave check has nothing to do, and the word New satisfies the test
    // in cmdSave_Click for a filled document number.
    if (hospital().isWDNumberEntered) {
        txtDocNum->setEnabled(false);
        if (RecordNumber == 0)
            txtDocNum->setText(s("New"));
    }
    // This writes New even when a saved transfer is being opened; LoadDetails runs further down
    // and puts the stored number back.
    if (hospital().IsWDEntered) {
        txtDocNum->setEnabled(false);
        txtDocNum->setText(s("New"));
    }
    if (!hospital().IsUpdateWDPostingDate) {
        dtpPostingDate->setVisible(false);
        chkPostingDate->setVisible(false);
        lblPostingDate->setVisible(false);
    }
    // A request number takes precedence: with both numbers set, the request is loaded and not the
    // saved transfer.
    if (RequestNumber.trimmed().isEmpty())
        LoadDetails();
    else
        LoadDetailsRequest();
    // Has to follow the load, because with Switch68 on LoadDetails replaces the request number
    // that the remarks are looked up by.
    if (IsSwitchOn(conn(), s("242"))) {
        frmIRRemarks->setVisible(true);
        txtIRRemarks->setPlainText(WrapText(requestRemarks(conn(), txtIRNUM->text()), 50));
    }
    DisplayTotal();
    // The load closes cmdCode for a correction. It is opened again here, since the code box is
    // read-only in that mode and the button leads to the list of issued items.
    if (IsCorrectionEntry) {
        Label1[30]->setText(s("Transferred"));
        cmdDoc->setEnabled(false);
        cmdCode->setEnabled(true);
    }
    // The loaded lines belong to this pair of locations; another source or target would no longer
    // fit the stock and the costs they were entered with.
    if (!txtIRNUM->text().isEmpty() || RecordNumber != 0) {
        cboLocation->setEnabled(false);
        cboTargetLocation->setEnabled(false);
    }
    lblLotNumber->setVisible(true);
    txtLotNumber->setVisible(true);
    frameRemarks->setVisible(EnableRemarks());
    // Offered only for a transfer begun from nothing: no request, no saved record, and the setting
    // switched on.
    cmdReplenishAll->setVisible(RequestNumber.isEmpty() && RecordNumber == 0 &&
                                sw.EnableReplenishmentAutoFill_RCF4035());
    lblItemRemarks->setVisible(HasItemRemarksColumn);
    txtItemRemarks->setVisible(HasItemRemarksColumn);
    // The first box to fill: the number of a new transfer, else the item of the next line.
    if (txtDocNum->isEnabled() && RecordNumber == 0 && RequestNumber.isEmpty())
        txtDocNum->setFocus();
    else
        txtProdCode->setFocus();
}

// The window changes the transaction date only through here, because SaveData takes the date from
// m_moment and not from the date box.
void frmTransferInOut::setTransDate(const QDateTime &when, bool chosen)
{
    m_moment->show(when, chosen);
}

// Selects a location by its code and adds an entry for it when the list has none. An empty code
// adds nothing and leaves the box without a selection and with an empty Tag.
void frmTransferInOut::setLocation(DataCombo *box, const QString &code, const QString &name)
{
    // A saved transfer may come from a location the user no longer has in the list.
    box->setBoundText(code);
    if (box->currentIndex() < 0 && !code.isEmpty()) {
        box->addItem(name, code);
        box->setCurrentIndex(box->count() - 1);
    }
    // Set last: the index changes above run the handler that rewrites the Tag, and a code missing
    // from the list empties it on the way.
    box->Tag = code;
}

// Turns the window to correction entry; IsCorrectionEntry is set nowhere else. The suffix is
// appended to the present title, so a second call would add it twice. Form_Load and cmdDoc_Click
// close cmdDoc once the mode is on, which prevents that.
void frmTransferInOut::setCorrectionMode(const QString &captionSuffix)
{
    txtProdCode->setReadOnly(true);
    setWindowTitle(windowTitle() + captionSuffix);
    IsCorrectionEntry = true;
}

// Replaces the grid's content with the given rows. Fields are taken by position, so the queries
// must deliver them in the order of the grid's columns. Three records make five grid rows: the
// heading, the lines in rows 1 to 3 and the empty entry row 4.
void frmTransferInOut::bindLines(const Recordset &rows, bool negated)
{
    // A correction entry stores its quantities negated; the window shows them as entered, so
    // that a second save stores them as the first did.
    const double sign = negated ? -1 : 1;
    // The grid is cleared, resized and moved to row 1 below. Unmuted, each step could open a
    // half-filled row and run its lookups; LoadToText is called once at the end instead.
    m_filling = true;
    grdDetails->Clear();
    if (rows.RecordCount() > 0) {
        grdDetails->setRows(rows.RecordCount() + 2);
        grdDetails->setCols(ColumnCount);
        // Walking the records moves a cursor, which the const parameter does not allow, so a copy
        // is walked.
        Recordset rs = rows;
        int r = 1;
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext(), ++r) {
            // A query with fewer fields than the grid has columns leaves the remaining cells
            // empty, and surplus fields are ignored.
            for (int c = 0; c < ColumnCount && c < rs.fields().size(); ++c) {
                const QVariant v = rs.value(c);
                // Each cell keeps the stored value beside the text it shows.
                QVariant value = v;
                QString text;
                if (c == colExpiry) {
                    // 1 January 1900 counts as no date: the cell then shows nothing, and
                    // LoadToText offers today for it.
                    QDate d = rs.date(rs.fields().at(c));
                    if (d == QDate(1900, 1, 1))
                        d = QDate();
                    value = d;
                    text = d.isValid() ? d.toString(s("yyyy-MM-dd")) : QString();
                } else if (c == colTotalCost) {
                    // The total follows the sign of the quantity while the unit cost does not: a
                    // correction stored as -3 at 10 with a total of -30 is shown as 3, 10 and 30.
                    value = sign * NumVal(v);
                    text = v.isNull() ? QString() : FormatNumber4(value.toDouble());
                } else if (c == colUnitCost || c == colAverageCost) {
                    value = NumVal(v);
                    text = v.isNull() ? QString() : FormatNumber4(value.toDouble());
                } else if (c == colQuantity) {
                    value = sign * NumVal(v);
                    text = v.isNull() ? QString() : numberText(value.toDouble());
                } else if (c == colOnHand) {
                    value = NumVal(v);
                    text = v.isNull() ? QString() : numberText(value.toDouble());
                } else {
                    text = FlexGrid::valueText(v);
                }
                if (v.isNull())
                    grdDetails->setTextMatrix(r, c, text);
                else
                    CellValue::set(*grdDetails, r, c, value, text);
            }
        }
    } else {
        // No records leave the heading and one empty entry row, the same state as a new transfer.
        grdDetails->setRows(2);
        grdDetails->setCols(ColumnCount);
    }
    grdDetails->setRow(1);
    m_filling = false;
    // With no lines there is nothing to open, and the boxes keep what Form_Load put there.
    if (rows.RecordCount() > 0)
        LoadToText();
}

// Sets headings and widths for a new or saved transfer, after bindLines has cleared and sized the
// grid. A width of 0 hides a column without removing it: ADS, expiry date, stock on hand, lot
// number and remarks are still read from their cells by LoadToText or SaveData.
void frmTransferInOut::setSavedLayout()
{
    grdDetails->setFormatString(s("Code |< Product Name & Description | Quantity | Unit Cost| "
                                  "Total Cost| Retail?| ADS?|Exp. Date|Transfer?|Kit Transfer| "
                                  "AverageCost | OnHand"));
    // The average cost is as wide as the other costs: a cut-off number would read as another.
    const int widths[] = {800, 5000, 1000, 1000, 1000, 700, 0, 0, 700, 700, 1000, 0};
    // Covers the first twelve columns; the last two, lot number and item remarks, are set by name
    // below.
    for (int c = 0; c < 12; ++c)
        grdDetails->setColWidth(c, widths[c]);
    grdDetails->setColWidth(colLotNumber, 0);
    grdDetails->setColWidth(colItemRemarks, 0);
}

// The layout for lines that come from a request. It needs one width for each of the ColumnCount
// columns, so a new column needs an entry here as well as in setSavedLayout.
void frmTransferInOut::setRequestLayout()
{
    grdDetails->setFormatString(s("Code |< Product Name & Description | Quantity | Unit Cost| "
                                  "Total Cost| Retail?| ADS?|Exp. Date| Transfer?|Ave. Cost"));
    const int widths[] = {800, 5000, 1000, 1000, 1000, 700, 0, 0, 0, 0, 1000, 3000, 0, 0};
    for (int c = 0; c < ColumnCount; ++c)
        grdDetails->setColWidth(c, widths[c]);
}

// Loads the saved transfer named by RecordNumber. For 0, or a record that is not found, the header
// boxes keep the values Form_Load gave them.
void frmTransferInOut::LoadDetails()
{
    reraiseOnError(kForm + s("LoadDetails"), [this](Proc &p) {
        p.line(100);
        TransferDocument doc;
        // Stays 0 for a new transfer. For a loaded one it is the version read with the header,
        // which SaveData hands back to saveTransfer together with the changes.
        m_loadedVersion = 0;
        if (RecordNumber != 0 && loadTransfer(conn(), qint64(RecordNumber), doc)) {
            m_loadedVersion = doc.LoadedVersion;
            if (hospital().InvSwitches.Switch68())
                txtIRNUM->setText(doc.IRDocNum);
            if (EnableRemarks())
                txtRemarks->setPlainText(doc.Remarks);
            setLocation(cboLocation, doc.LocationID, locationName(conn(), doc.LocationID));
            setLocation(cboTargetLocation, doc.TargetLocationID,
                        locationName(conn(), doc.TargetLocationID));
            txtDocNum->setText(doc.TransNum);
            // The stored date is always shown, but it is marked as chosen only when the document
            // has a valid transaction date of its own.
            setTransDate(doc.StoredDate, doc.TransDate.isValid());
            if (doc.CorrectionEntry) {
                setCorrectionMode(s(" ( CORRECTION ENTRY )"));
                cmdCode->setEnabled(false);
                cboLocation->setEnabled(false);
                cboTargetLocation->setEnabled(false);
                txtDocNum->setReadOnly(true);
            }
            // A saved header keeps its own posting date; the box only shows it.
            dtpPostingDate->setMaximumDateTime(QDateTime(QDate(9999, 12, 31), QTime(23, 59)));
            // The limit had to be lifted first: a date box cuts a value down to its maximum, and a
            // posting date later than the login would be shown, and saved, as the login time.
            dtpPostingDate->setDateTime(doc.PostingDate.isValid() ? doc.PostingDate
                                                                  : session().LoginDate);
            // Ticked, the box makes SaveData pass the shown posting date on, so a stored one
            // survives the next save even where Form_Load has hidden these boxes.
            chkPostingDate->setChecked(doc.PostingDate.isValid());
        }
        p.line(110);
        // Comes after the header because IsCorrectionEntry, which the header sets, decides whether
        // the quantities are turned round. Record number 0 passes an empty set and leaves just the
        // entry row.
        bindLines(RecordNumber != 0 ? loadWithdrawalDetails(conn(), qint64(RecordNumber))
                                    : Recordset(),
                  IsCorrectionEntry);
        setSavedLayout();
        DisplayLineNumber();
    });
}

// Fills the window from an inventory request in place of a saved transfer. RecordNumber is not
// touched, so it remains whatever the caller set.
void frmTransferInOut::LoadDetailsRequest()
{
    reraiseOnError(kForm + s("LoadDetailsRequest"), [this](Proc &p) {
        p.line(100);
        const QString number = RequestNumber.trimmed();
        const Recordset header = requestHeader(conn(), number);
        if (header.RecordCount() > 0) {
            setLocation(cboLocation, header.text(s("LocationID")), header.text(s("Location")));
            setLocation(cboTargetLocation, header.text(s("TargetLocationID")),
                        header.text(s("TLocation")));
            txtDocNum->setText(header.text(s("transNum")));
            // Shown but not marked as a date the user chose.
            setTransDate(header.dateTime(s("transdate")), false);
            txtRequestNumber->setText(header.text(s("RequestNumber")));
            if (header.flag(s("correctionEntry"))) {
                setCorrectionMode(s(" ( CORRECTION ENTRY )"));
                cmdCode->setEnabled(false);
                txtDocNum->setReadOnly(true);
            }
        }
        p.line(110);
        // Request lines are taken with the sign they are stored with, even when the header marks a
        // correction.
        bindLines(requestDetails(conn(), number), false);
        setRequestLayout();
        DisplayLineNumber();
    });
}

bool frmTransferInOut::cboLocation_Validate()
{
    return ValidateLocationCombo(conn(), *cboLocation);
}

// Checks the target and takes over what depends on it: its mark-up, its supply-price rule and
// whether it is a stock location. These feed GetUnitCost and the retail choice, so the old values
// are cleared first, and a refused target leaves no pricing of the previous one behind.
bool frmTransferInOut::cboTargetLocation_Validate()
{
    lblMarkupCaption->setVisible(false);
    lblMarkup->clear();
    TargetSupplyPrice = false;
    QString code;
    if (!ValidateLocation(conn(), cboTargetLocation->currentText(), code, TargetIsStockLocation,
                          false, false)) {
        // The check may already have written this flag, so it is reset for a location that was
        // refused.
        TargetIsStockLocation = false;
        return false;
    }
    cboTargetLocation->Tag = code;
    // Compared by code and not by name, since a transfer needs two different locations. The new
    // code has to be in the Tag before this line.
    if (cboTargetLocation->Tag == cboLocation->Tag) {
        Msg::critical(s("Invalid Target Location..."));
        return false;
    }
    const TargetPricing pricing = targetPricing(conn(), code);
    // Without pricing the mark-up label stays empty, and shownNumber reads that as a mark-up of 0.
    if (pricing.found) {
        lblMarkupCaption->setVisible(true);
        lblMarkup->setText(numberText(pricing.markUp));
        TargetSupplyPrice = pricing.supplyPrice;
    }
    // Stock sent to a location that keeps no stock cannot be for retail: Yes is closed and No is
    // ticked. For a stock location Yes is ticked, and the user may still choose No.
    optConsumed[0]->setEnabled(TargetIsStockLocation);
    optConsumed[1]->setEnabled(true);
    optConsumed[TargetIsStockLocation ? 0 : 1]->setChecked(true);
    return true;
}

// Opens or closes everything that changes or saves lines. Exit, the header and the grid stay
// usable, so the user can type another document number.
void frmTransferInOut::enableEntry(bool on)
{
    fraItem->setEnabled(on);
    frmAddDelete->setEnabled(on);
    cmdSave->setEnabled(on);
}

// Checks a typed document number when its box is left. Returning false keeps the user at the
// number. A loaded record, a closed box and a read-only box pass unchecked, because their number
// was not typed here.
bool frmTransferInOut::txtDocNum_Validate()
{
    if (RecordNumber != 0 || !txtDocNum->isEnabled() || txtDocNum->isReadOnly())
        return true;
    const QString number = txtDocNum->text().trimmed();
    // Open transfers made from requests, and those of other workstations, carry this one too:
    // it is no number in use.
    if (numberedAtPosting(number)) {
        enableEntry(true);
        return true;
    }
    // The number belongs to a transfer still pending. The box may be left, but entry is closed
    // until another number is checked.
    if (!WithdrawalStatus(conn(), number)) {
        Msg::show(s("Document number is still a pending record.  Please use the Edit button in "
                    "Stock Transfer Entry."),
                  MsgIcon::Information, MsgButtons::Ok, s("MESSAGE'"));
        enableEntry(false);
        return true;
    }
    // From here on the number is either free or belongs to a posted transfer, and only the posted
    // case asks the user anything.
    const Recordset used = postedTransferHeader(conn(), number);
    bool stay = false;
    if (used.RecordCount() > 0) {
        const QDateTime dated = used.dateTime(s("transdate"));
        if (Msg::show(s("Document # ") + number + s(" is already been used, dated ") +
                          Regional::dateText(dated.date()) + s(".\nDo you wish to continue?"),
                      MsgIcon::Question, MsgButtons::YesNo, s("Message")) == MsgAnswer::Yes) {
            // The user chose to continue that document, at its date.
            setTransDate(dated, true);
            setLocation(cboLocation, used.text(s("LocationID")), used.text(s("Location")));
            setLocation(cboTargetLocation, used.text(s("TargetLocationID")),
                        used.text(s("targetlocation")));
        } else {
            stay = true;
        }
    }
    // Also undoes the closing caused by a pending number that was typed earlier.
    enableEntry(true);
    return !stay;
}

// The age of the date is counted in days back from the login date, and 30 is still allowed: with a
// login on 31 March, 1 March passes and the day before it does not. The box may be left either
// way; a date that is too old closes SAVE instead.
bool frmTransferInOut::dtpTransDate_Validate()
{
    const qint64 days = dtpTransDate->date().daysTo(m_today);
    if (days <= 30) {
        cmdSave->setEnabled(true);
        return true;
    }
    Msg::show(s("Transaction can not be processed!\n30 Days Processing is already over."),
              MsgIcon::Information, MsgButtons::Ok, s("MESSAGE"));
    cmdSave->setEnabled(false);
    return true;
}

// Brings the typed quantity into a plain whole number. An empty box becomes 0, and a negative
// whole number passes here; lineChecks refuses both when the line is accepted.
bool frmTransferInOut::txtWithdraw_Validate()
{
    if (txtWithdraw->text().trimmed().isEmpty())
        txtWithdraw->setText(s("0"));
    bool numeric = false;
    const std::optional<double> typed = BoxValue::typed(txtWithdraw->text());
    numeric = typed.has_value();
    const double value = typed.value_or(0);
    if (!numeric) {
        ShowMessage(s("Invalid Quantity."));
        return false;
    }
    // Rounding a fraction away would move another quantity than the one typed.
    if (std::floor(value) != value) {
        Msg::information(s("Please enter a whole number."));
        return false;
    }
    // The box is rewritten before ShowTotal, which reads the quantity back from it.
    txtWithdraw->setText(Format(value, s("#########0")));
    ShowTotal();
    return true;
}

// An empty or negative cost becomes 0, and lineChecks then refuses the line for want of a cost.
// Text that is no number is refused at once.
bool frmTransferInOut::txtUnitCost_Validate()
{
    if (txtUnitCost->text().trimmed().isEmpty())
        txtUnitCost->setText(FormatNumber4(0));
    bool numeric = false;
    const std::optional<double> typed = BoxValue::typed(txtUnitCost->text());
    numeric = typed.has_value();
    const double value = typed.value_or(0);
    if (!numeric) {
        ShowMessage(s("Invalid Unit Cost."));
        return false;
    }
    // A typed unit cost prices this line only; the item's average cost stays what it is.
    if (value <= 0)
        txtUnitCost->setText(FormatNumber4(0));
    ShowTotal();
    return true;
}

// A correction picks from what was issued, while an ordinary line searches the items of the source
// location.
void frmTransferInOut::cmdCode_Click()
{
    if (IsCorrectionEntry)
        SearchItem();
    else
        MainCodeEntry();
}

// Finds the item for the typed code or barcode and fills the boxes of a new line. Each refusal
// returns before the item's name, costs and stock are written. The code box has to hold the final
// item number before the later steps, since they read it from there.
void frmTransferInOut::MainCodeEntry()
{
    reraiseOnError(kForm + s("MainCodeEntry"), [this](Proc &p) {
        p.line(100);
        // Item entry reads the source's stock; without a source there is nothing to read.
        if (cboLocation->Tag.trimmed().isEmpty() || cboLocation->Tag == s("0")) {
            Msg::information(s("Select the source location."));
            cboLocation->setFocus();
            return;
        }
        QString code = txtProdCode->text().trimmed();
        // A scanned barcode is replaced by the item number it belongs to before the search begins.
        txtProdCode->setText(GetItemIDByBarcode(conn(), code));
        clsItem item;
        item.ActiveConnection = &conn();
        p.line(110);
        if (!item.SearchItem(txtProdCode->text(), cboLocation->currentText(), cboLocation->Tag))
            return;
        txtProdCode->setText(item.ItemID);
        // check_ItemID writes this flag only when it finds a stock figure, so the answer for the
        // previous item has to be cleared here.
        ItemHasNoStock = false;
        // One client may enter items without stock; for the others an item with nothing on hand
        // ends here, and its code is removed.
        if (!client("QZKWJ")) {
            check_ItemID(txtProdCode->text(), cboLocation->Tag);
            if (ItemHasNoStock) {
                Msg::show(s("Item requested has ZERO Stock On Hand.\nRequest is not possible."),
                          MsgIcon::Information, MsgButtons::Ok, s("MESSAGE"));
                txtProdCode->clear();
                return;
            }
        }
        // For this client the item must also be set up at the target, and it is told so now and
        // not when the line is accepted.
        if (client("GHWZ") &&
            !itemAtLocation(conn(), txtProdCode->text(), cboTargetLocation->Tag, false)) {
            Msg::show(s("Item is not located in the target location."), MsgIcon::None,
                      MsgButtons::Ok);
            txtProdCode->setFocus();
            return;
        }
        p.line(120);
        clsItemMaster &master = item.ItemMaster();
        txtProdName->setText(master.ItemName.trimmed() + s(" ") + master.ItemDesc);
        txtListCost->setText(numberText(master.ListCost));
        // The value is kept beside its text, so that calculations use the packing itself and not
        // what the box shows.
        BoxValue::setNumber(txtPacking, master.Packing, numberText(master.Packing));
        txtOnhand->setText(numberText(item.OnHand));
        // The line carries the item's cost in full, which a transfer in folds into the target's.
        BoxValue::setNumber(txtAverageCost, master.AverageCost, FormatNumber4(master.AverageCost));
        // The proposal depends on the target's pricing, so the result reflects the target that was
        // checked last.
        txtUnitCost->setText(FormatNumber4(
            GetUnitCost(master.ListCost, master.AverageCost, valuesettings::canConvert(conn()))));
        if (UseAverageCost)
            Label1[14]->setText(s("Avg. Cost"));
        chkAdS->setVisible(item.IsADSStock);
        lblADSStock->setVisible(item.IsADSStock);
        if (item.IsADSStock) {
            chkAdS->setChecked(true);
            lblADSStock->setText(numberText(item.ADSStock));
        }
        p.line(130);
        // These steps read the item from txtProdCode and the locations from the tags, which is why
        // they come after the search has settled the code.
        SetPPMP();
        getBlockedQty();
        CheckTranscode(txtProdCode->text(), cboLocation->Tag, cboTargetLocation->Tag);
        CheckTranscodeKit();
    });
}

// Fills a correction line from an issued item chosen in frmIssuanceList. Location, document number
// and target go in as properties of that window, and the item, its quantity, net cost and retail
// mark come back the same way.
void frmTransferInOut::SearchItem()
{
    reraiseOnError(kForm + s("SearchItem"), [this](Proc &p) {
        p.line(100);
        auto *picker = qobject_cast<QDialog *>(WindowRegistry::instance(s("frmIssuanceList")));
        picker->setProperty("LocationID", cboLocation->Tag);
        picker->setProperty("Docnum", txtDocNum->text());
        picker->setProperty("TargetLocationID", QString());
        ModalRunner::exec(*picker);
        // No item means that nothing was picked, and the line stays as it was.
        const QString picked = picker->property("ItemID").toString();
        if (picked.isEmpty())
            return;
        optConsumed[picker->property("isRetail").toString() == s("Y") ? 0 : 1]->setChecked(true);
        txtProdCode->setText(picked);
        clsItem item;
        item.ActiveConnection = &conn();
        if (!item.SearchItem(txtProdCode->text(), cboLocation->currentText(), cboLocation->Tag))
            return;
        p.line(110);
        clsItemMaster &master = item.ItemMaster();
        const double netCost = picker->property("netCost").toDouble();
        txtProdCode->setText(item.ItemID);
        txtProdName->setText(master.ItemName.trimmed() + s(" ") + master.ItemDesc);
        txtListCost->setText(numberText(netCost));
        BoxValue::setNumber(txtPacking, master.Packing, numberText(master.Packing));
        txtOnhand->setText(numberText(item.OnHand));
        BoxValue::setNumber(txtAverageCost, master.AverageCost,
                            QLocale().toString(master.AverageCost, 'f', 2));
        // A cost already in the box is kept; only an empty or zero one is worked out here. The
        // first rule that applies wins: the supply price, then the mark-up, then the list price,
        // and otherwise the net cost of the issue. With a list cost of 100, the supply price gives
        // 100 x 1.2 x 1.6 = 192, and a mark-up of 15 gives 115.
        if (txtUnitCost->text().trimmed().isEmpty() || BoxValue::number(txtUnitCost) == 0) {
            const double list = master.ListCost;
            const double markUp = shownNumber(lblMarkup->text());
            double cost = netCost;
            if (TargetSupplyPrice)
                cost = list * 1.2 * 1.6;
            else if (markUp != 0)
                cost = list + markUp / 100 * list;
            else if (valuesettings::canConvert(conn()))
                cost = list;
            txtUnitCost->setText(FormatNumber4(cost));
        }
        // Where average cost is in use it replaces whatever the box holds, including a cost kept
        // by the test above.
        if (UseAverageCost) {
            Label1[14]->setText(s("Avg. Cost"));
            txtUnitCost->setText(FormatNumber4(master.AverageCost));
        }
        // The quantity that was issued; lineChecks does not let the correction exceed it.
        lblStockQty->setText(numberText(picker->property("Quantity").toDouble()));
        txtWithdraw->setFocus();
    });
}

// Sets ItemHasNoStock when the location holds zero or less. If no figure is found the flag keeps
// its value, so the caller has to clear it beforehand.
void frmTransferInOut::check_ItemID(const QString &itemId, const QString &location)
{
    reraiseOnError(kForm + s("check_ItemID"), [&](Proc &p) {
        p.line(100);
        const auto onHand = itemOnHand(conn(), itemId, location);
        if (onHand)
            ItemHasNoStock = *onHand <= 0;
    });
}

void frmTransferInOut::getBlockedQty()
{
    if (!client("KPE"))
        return;
    reraiseOnError(kForm + s("getBlockedQty"), [this](Proc &p) {
        p.line(100);
        // Written first, so that the figure of the previous item does not stay when there is none
        // for this one.
        txtBlocked->setText(s("0"));
        if (const auto blocked = blockedStock(conn(), txtProdCode->text(), cboLocation->Tag))
            txtBlocked->setText(numberText(*blocked));
    });
}

// Shows the target's planned quantity for the item. A consolidated plan shows CONS, which
// lineChecks takes as having no limit here, while an item without a planned quantity shows 0, so
// that any quantity exceeds it.
void frmTransferInOut::SetPPMP()
{
    const clsInvSwitches &sw = hospital().InvSwitches;
    if (!sw.IsGovernment() || sw.Switch237())
        return;
    reraiseOnError(kForm + s("SetPPMP"), [this](Proc &p) {
        p.line(100);
        const PlanQuantity plan =
            getPPMP(conn(), {.LocationID = cboTargetLocation->Tag, .ItemID = txtProdCode->text()});
        txtPPMP->setText(plan.consolidated ? s("CONS") : numberText(plan.quantity.value_or(0)));
    });
}

// Gives the item number that the item is transferred into for this pair of locations, or an empty
// text when there is none. lineChecks uses it to look for the right item at the target.
QString frmTransferInOut::getTranscode(const QString &itemId, const QString &source,
                                       const QString &target)
{
    const Recordset rs = transferCodeOf(conn(), itemId, source, target);
    return rs.RecordCount() > 0 ? rs.text(s("ItemID")) : QString();
}

// Offers the transfer into another code when one exists for this pair of locations and conversion
// is allowed. It also remembers that code's packing for showConvertedQuantityText.
void frmTransferInOut::CheckTranscode(const QString &itemId, const QString &source,
                                      const QString &target)
{
    reraiseOnError(kForm + s("CheckTranscode"), [&](Proc &p) {
        p.line(100);
        const Recordset rs = transferCodeOf(conn(), itemId, source, target);
        // With no other code the packing is 1, so no packing of an earlier item enters the
        // converted quantity.
        m_codePacking = rs.RecordCount() == 0 ? 1 : rs.number(s("Packing"), 1);
        if (rs.RecordCount() == 0) {
            chkTransfer->setVisible(false);
            lblQty->setVisible(false);
        } else if (valuesettings::canConvert(conn())) {
            chkTransfer->setText(s("Transfer into Code: (") + rs.text(s("ItemID")) + s(") ") +
                                 rs.text(s("Item")));
            chkTransfer->setVisible(true);
        }
    });
}

// Only the visibility changes here; whether the box is ticked is decided by the user or by the
// line that LoadToText opens.
void frmTransferInOut::CheckTranscodeKit()
{
    reraiseOnError(kForm + s("CheckTranscodeKit"), [this](Proc &p) {
        p.line(100);
        chkConvertKit->setVisible(itemIsKit(conn(), txtProdCode->text()));
    });
}

void frmTransferInOut::showConvertedQuantity()
{
    showConvertedQuantityText();
    lblQty->setVisible(chkTransfer->isChecked());
}

// Kept apart from the visibility because it runs on each change of the quantity. For a quantity of
// 3 and a packing of 10, convert receives 3, 30 and the packing of the other code, and the
// quantity it takes is shown.
void frmTransferInOut::showConvertedQuantityText()
{
    const double quantity = BoxValue::number(txtWithdraw);
    lblQty->setText(
        s(" Quantity:  ") +
        numberText(StockLedger::convert(quantity, quantity * BoxValue::number(txtPacking),
                                        m_codePacking, QVariant())
                       .taken));
}

// Gathers the settings that decide a transfer's cost and leaves the choice to transferUnitCost.
// The mark-up comes from its label and the supply-price flag from the last check of the target, so
// both belong to the target now shown.
double frmTransferInOut::GetUnitCost(double listCost, double averageCost, bool canConvert) const
{
    UnitCostRule rule;
    rule.useAverageCost = UseAverageCost;
    rule.targetSupplyPrice = TargetSupplyPrice;
    rule.switch126 = hospital().InvSwitches.Switch126();
    rule.isCanConvert = canConvert;
    rule.markUp = shownNumber(lblMarkup->text());
    return transferUnitCost(rule, listCost, averageCost);
}

// Tests the line in the boxes before it may enter the grid, stopping at the first refusal with a
// message. It changes no cell. The order matters: missing input is reported first, and the stock
// and plan limits come after the number is known to be usable.
bool frmTransferInOut::lineChecks()
{
    const clsInvSwitches &sw = hospital().InvSwitches;
    const QString qtyText = txtWithdraw->text();
    const bool noSource = cboLocation->currentText().isEmpty();
    const bool noTarget = cboTargetLocation->currentText().isEmpty();
    if (noSource || noTarget || txtProdCode->text().isEmpty() || qtyText.isEmpty()) {
        ShowMessage(emptyInputMessage(noSource, noTarget, txtProdCode->text().isEmpty(),
                                      qtyText.isEmpty()));
        return false;
    }
    const double typedQuantity = BoxValue::number(txtWithdraw);
    // The whole part is tested, so 0.5 is refused like 0.
    if (Int(typedQuantity) <= 0) {
        ShowMessage(s("Quantity for transfer must be greater than '0' and less than or equal to "
                      "current stock."));
        return false;
    }
    // The limit is the quantity that the opened line came with: for a line of 5, 5 passes and 6 is
    // refused. An empty label counts as 0.
    if (sw.Switch231() && typedQuantity > shownNumber(lblStockQty->text())) {
        Msg::information(s("Quantity for transfer is greater than Quantity Requested"));
        return false;
    }
    // A correction brings stock back into the source: what the source holds does not limit it.
    if (!IsCorrectionEntry) {
        // The document's own record number goes along with the question. The line is refused only
        // when a row comes back with CanSave at 0; no row lets it pass.
        const Recordset available =
            hasAvailableOnHand(conn(), txtProdCode->text(), cboLocation->Tag,
                               cboTargetLocation->Tag, typedQuantity, qint64(RecordNumber));
        if (available.RecordCount() > 0 && available.integer(s("CanSave")) == 0) {
            ShowMessage(Transfers::insufficientStockMessage(available));
            return false;
        }
    }
    const double quantity = typedQuantity;
    // When the line is to be transferred into another code, it is that code, and not the item
    // itself, that must be active at the target.
    if (sw.Switch79()) {
        QString code = txtProdCode->text().trimmed();
        if (chkTransfer->isVisible() && chkTransfer->isChecked())
            code = getTranscode(txtProdCode->text(), cboLocation->Tag, cboTargetLocation->Tag);
        if (!itemAtLocation(conn(), code.trimmed(), cboTargetLocation->Tag, true)) {
            ShowMessage(s("Item is inactive or item does not exist on the target location."));
            return false;
        }
    }
    if (IsDuplicateInGrid(*grdDetails, txtProdCode->text().trimmed(), 1, 0, QVariant(), 0, true)) {
        ShowMessage(s("Item already exists."));
        txtProdCode->setFocus();
        return false;
    }
    if (quantity == 0) {
        ShowMessage(s("Item quantity is required."));
        txtWithdraw->setFocus();
        return false;
    }
    const bool numeric = BoxValue::typed(qtyText).has_value();
    // Tested again although txtWithdraw_Validate does the same, because a quantity that LoadToText
    // put into the box need not have gone through that check.
    if (!client("OKWY") && (!numeric || quantity != std::trunc(quantity) || quantity < 0)) {
        ShowMessage(s("Invalid quantity."));
        txtWithdraw->setFocus();
        return false;
    }
    if (txtProdCode->text().trimmed().isEmpty()) {
        ShowMessage(s("Product Code is required."));
        txtProdCode->setFocus();
        return false;
    }
    // An accepted line therefore always has a cost. Lines loaded from the database may still have
    // none, and ValidateUnitCost asks about those when saving.
    if (BoxValue::number(txtUnitCost) == 0) {
        ShowMessage(s("Unit Cost is required."));
        txtUnitCost->setFocus();
        return false;
    }
    bool costNumeric = false;
    costNumeric = BoxValue::typed(txtUnitCost->text()).has_value();
    if (!costNumeric || BoxValue::number(txtUnitCost) < 0) {
        ShowMessage(s("Invalid Unit Cost."));
        txtUnitCost->setFocus();
        return false;
    }
    if (IsCorrectionEntry) {
        // The quantity is positive here, as the window shows it. The first limit is what was
        // transferred; the second, below, is what the target still holds, where no stock record
        // counts as 0.
        if (shownNumber(lblStockQty->text()) < std::abs(quantity)) {
            ShowMessage(s("Correction exceeds issued quantity."));
            txtWithdraw->setFocus();
            return false;
        }
        // It takes the stock back out of the target, which may have issued or used it since.
        if (itemOnHand(conn(), txtProdCode->text().trimmed(), cboTargetLocation->Tag).value_or(0) <
            std::abs(quantity)) {
            ShowMessage(Transfers::correctionExceedsTargetStock(cboTargetLocation->currentText()));
            txtWithdraw->setFocus();
            return false;
        }
    } else if (sw.Switch83()) {
        // With Switch83 on, a quantity above the stock is a question; with it off, it is refused
        // in the branch below. For 12 out of a stock of 10 the first asks and the second stops the
        // line.
        if (quantity > 0 && quantity > shownNumber(txtOnhand->text()) &&
            !Msg::yesNo(s("Quantity is greater than current stock.  Do you want to continue?"))) {
            txtWithdraw->setFocus();
            return false;
        }
    } else if (shownNumber(txtOnhand->text()) < quantity) {
        ShowMessage(s("Quantity must be lesser than or equal to the current stock. Please check "
                      "the quantity."));
        txtWithdraw->setFocus();
        return false;
    }
    // Location 194 and consolidated plans are exempt. A quantity equal to the plan still passes.
    if (sw.IsGovernment() && cboTargetLocation->Tag != s("194") && txtPPMP->text() != s("CONS") &&
        quantity > shownNumber(txtPPMP->text()) && !sw.Switch237()) {
        Msg::information(s("PPMP of target location is not enough!"));
        return false;
    }
    if (client("KPE") && !IsCorrectionEntry) {
        const double blocked = shownNumber(txtBlocked->text());
        // Asks as soon as the quantity reaches the unblocked stock, not only beyond it: with 10 on
        // hand and 4 blocked, 5 passes silently and 6 brings the question.
        if (blocked > 0 && !(shownNumber(txtOnhand->text()) - blocked > quantity) &&
            !Msg::yesNo(s("Quantity includes Blocked Stocks. Proceed?"))) {
            txtWithdraw->setFocus();
            return false;
        }
    }
    return true;
}

void frmTransferInOut::cmdOK_Click()
{
    if (!lineChecks())
        return;
    acceptLine();
}

// Stores the boxes in the current row and moves on to the entry row. With the heading, two lines
// and the entry row 3, accepting row 3 adds row 4 and selects it, while accepting row 2 just moves
// to row 3. The caller must have passed lineChecks first.
void frmTransferInOut::acceptLine()
{
    const int current = grdDetails->Row();
    // What the line stores is made of what its boxes hold now, whichever was typed last.
    ShowTotal();
    const auto number = [](const QLineEdit *box) { return BoxValue::number(box); };
    AddDataToGrid(current, txtProdCode->text(), txtProdName->text(), number(txtWithdraw),
                  number(txtUnitCost), number(txtTotalCost), optConsumed[0]->isChecked(),
                  chkAdS->isChecked(), dtExpDate->Value(), chkTransfer->isChecked(),
                  chkConvertKit->isChecked(), number(txtAverageCost), number(txtOnhand),
                  txtLotNumber->text(), txtItemRemarks->text());
    // True when the line was typed into the last row, which was the entry row; a new empty one has
    // to take its place.
    if (grdDetails->Rows() == current + 1) {
        grdDetails->setRows(grdDetails->Rows() + 1);
        selectRow(grdDetails->Rows() - 1);
        if (grdDetails->Row() > 9)
            grdDetails->setTopRow(grdDetails->Rows() - 9);
    } else {
        grdDetails->setFocus();
    }
    selectRow(grdDetails->Rows() - 1);
    // Called directly because selectRow does nothing when the row is already current, and the
    // boxes would then keep the line just stored.
    LoadToText();
    // Has to come after LoadToText, whose changes to the boxes would switch OK on again.
    cmdOK->setEnabled(false);
    DisplayTotal();
    DisplayLineNumber();
    txtProdCode->setFocus();
}

// Callers that need the boxes refilled in any case must call LoadToText or grdDetails_DblClick
// afterwards, since a row that is already current raises no event.
void frmTransferInOut::selectRow(int row)
{
    // Moving the current row opens it through the row-change event.
    if (grdDetails->Row() == row)
        return;
    grdDetails->setRow(row);
}

// Goes to the empty entry row at the end of the grid, so the next accepted line is added and does
// not replace the one that was open.
void frmTransferInOut::cmdAdd_Click()
{
    if (client("GHWZ") && cboTargetLocation->currentText().isEmpty()) {
        Msg::plain(s("Please Enter Value for Target Location"));
        cboTargetLocation->setFocus();
        return;
    }
    selectRow(grdDetails->Rows() - 1);
    if (grdDetails->Row() > 8)
        grdDetails->setTopRow(grdDetails->Rows() - 8);
    grdDetails_DblClick();
    // Entry may have been closed by the check of the document number, and a disabled box cannot
    // take the focus.
    if (txtProdCode->isEnabled() && txtProdCode->isVisible())
        txtProdCode->setFocus();
}

void frmTransferInOut::cmdDelete_Click()
{
    // The last row is the entry row and is never removed, so a line can still be added to an
    // emptied grid.
    if (grdDetails->Row() != grdDetails->Rows() - 1) {
        // Removing a row can move the current one. The event is muted during the removal, and
        // LoadToText below then opens the line that took the row's place.
        m_filling = true;
        grdDetails->RemoveItem(grdDetails->Row());
        m_filling = false;
    }
    grdDetails->setFocus();
    LoadToText();
    DisplayTotal();
    DisplayLineNumber();
}

// Opens the current row for editing. The Enter key, the ADD button and a refused save come here
// too, not only the double click.
void frmTransferInOut::grdDetails_DblClick()
{
    LoadToText();
    txtProdCode->setFocus();
    DisplayLineNumber();
}

// Writes one complete line into a row, extending the grid when the row lies beyond its end. It
// checks nothing and does not refresh the total; acceptLine and cmdReplenishAll_Click see to both.
void frmTransferInOut::AddDataToGrid(int row, const QString &code, const QString &name,
                                     double quantity, double unitCost, double totalCost,
                                     bool forRetail, bool ads, const QDate &expiry, bool transfer,
                                     bool kit, double averageCost, double onHand,
                                     const QString &lotNumber, const QString &itemRemarks)
{
    m_filling = true;
    if (row >= grdDetails->Rows())
        grdDetails->setRows(row + 1);
    const auto yn = [](bool on) { return on ? s("Y") : s("N"); };
    // The position in this array is the column number, so its order must stay that of the column
    // constants. The date is written in a fixed form, independent of the workstation, because
    // LoadToText and SaveData read it back in that form.
    const QString cells[ColumnCount] = {code,
                                        name,
                                        numberText(quantity),
                                        FormatNumber4(unitCost),
                                        FormatNumber4(totalCost),
                                        yn(forRetail),
                                        yn(ads),
                                        expiry.toString(s("yyyy-MM-dd")),
                                        yn(transfer),
                                        yn(kit),
                                        FormatNumber4(averageCost),
                                        numberText(onHand),
                                        lotNumber,
                                        itemRemarks};
    for (int c = 0; c < ColumnCount; ++c)
        grdDetails->setTextMatrix(row, c, cells[c]);
    // The figures and the date stay values beside their texts.
    const std::pair<int, QVariant> values[] = {
        {colQuantity, quantity}, {colUnitCost, unitCost},       {colTotalCost, totalCost},
        {colExpiry, expiry},     {colAverageCost, averageCost}, {colOnHand, onHand}};
    for (const auto &[c, value] : values)
        CellValue::set(*grdDetails, row, c, value, cells[c]);
    // Cleared outright and not restored to its earlier state: a caller that had set it would find
    // it off after this call.
    m_filling = false;
}

// Shows the current row in the boxes and then adds what the grid does not hold, such as stock
// levels, conversion offers and the plan. The heading row and rows outside the grid are ignored.
// Each call reads the database, which is a reason to mute it while rows are being filled.
void frmTransferInOut::LoadToText()
{
    const int r = grdDetails->Row();
    if (r < 1 || r >= grdDetails->Rows())
        return;
    const auto cell = [this, r](int c) { return grdDetails->TextMatrix(r, c); };
    txtProdCode->setText(cell(colCode));
    txtProdName->setText(cell(colName));
    // The boxes keep the line's figures beside the texts they show, so that a line accepted
    // again unchanged keeps every decimal.
    const auto figure = [this, r](QLineEdit *box, int c) {
        const QString text = grdDetails->TextMatrix(r, c);
        if (text.isEmpty())
            box->clear();
        else
            BoxValue::setNumber(box, CellValue::number(*grdDetails, r, c), text);
    };
    figure(txtWithdraw, colQuantity);
    figure(txtUnitCost, colUnitCost);
    figure(txtTotalCost, colTotalCost);
    // The quantity as it was when the line was opened becomes the limit that lineChecks applies to
    // a correction or under Switch231.
    lblStockQty->setText(cell(colQuantity));
    txtLotNumber->setText(cell(colLotNumber));
    txtItemRemarks->setText(cell(colItemRemarks));
    if (const auto levels = stockLevels(conn(), txtProdCode->text(), cboLocation->Tag)) {
        txtMin->setText(numberText(levels->minimum));
        txtMax->setText(numberText(levels->maximum));
    }
    const QDate expiry =
        CellValue::date(*grdDetails, grdDetails->Row(), colExpiry, s("yyyy-MM-dd"));
    // A line without an expiry date is offered today's date.
    dtExpDate->setValue(expiry.isValid() ? expiry : m_today);
    // A disabled Yes means that the target takes nothing for retail, so No is ticked whatever the
    // line says. An empty cell, as in the entry row, gives Yes where that is open.
    if (cell(colRetail) == s("N") || !optConsumed[0]->isEnabled())
        optConsumed[1]->setChecked(true);
    else
        optConsumed[0]->setChecked(true);
    chkAdS->setChecked(cell(colADS) == s("Y"));
    CheckTranscode(cell(colCode), cboLocation->Tag, cboTargetLocation->Tag);
    CheckTranscodeKit();
    // Ticked only after CheckTranscode has set the other code's packing, because ticking it works
    // out the converted quantity.
    chkTransfer->setChecked(cell(colTransfer) == s("Y"));
    // The kit box follows the line's own kit cell, whatever the size of the grid.
    if (cell(colKit) == s("Y")) {
        chkConvertKit->setVisible(true);
        chkConvertKit->setChecked(true);
    } else {
        // The box is only unticked; whether it is shown remains as CheckTranscodeKit decided for
        // the item.
        chkConvertKit->setChecked(false);
    }
    // Brings name, packing, stock and average cost up to date from the item itself, replacing what
    // the grid held. The plan and the blocked stock are read afterwards, by the item number it
    // leaves in the box.
    LoadProductInfo();
    SetPPMP();
    getBlockedQty();
    // Last, because it needs the quantity, the item's packing and the tick of the transfer box all
    // in place.
    showConvertedQuantity();
}

// Reads the item afresh for the source location. The unit cost is left alone when the item is
// found, since it belongs to the line and may differ from the item's present cost.
void frmTransferInOut::LoadProductInfo()
{
    Hourglass busy;
    clsItem item;
    item.ActiveConnection = &conn();
    if (item.loadItem(txtProdCode->text(), cboLocation->Tag)) {
        clsItemMaster &master = item.ItemMaster();
        txtProdCode->setText(item.ItemID);
        txtProdName->setText(master.ItemName.trimmed() + s(" ") + master.ItemDesc);
        txtListCost->setText(numberText(master.ListCost));
        BoxValue::setNumber(txtPacking, master.Packing, numberText(master.Packing));
        txtOnhand->setText(numberText(item.OnHand));
        BoxValue::setNumber(txtAverageCost, master.AverageCost, FormatNumber4(master.AverageCost));
        chkAdS->setVisible(item.IsADSStock);
        lblADSStock->setVisible(item.IsADSStock);
        if (item.IsADSStock)
            lblADSStock->setText(numberText(item.ADSStock));
    } else {
        // An item that cannot be loaded leaves no figures behind. The unit cost is cleared too, so
        // lineChecks refuses the line until a new item is chosen.
        for (QLineEdit *box : {txtProdCode, txtProdName, txtListCost, txtPacking, txtOnhand,
                               txtAverageCost, txtUnitCost})
            box->clear();
    }
}

// The full product is kept beside the formatted text, so acceptLine stores the unrounded total.
void frmTransferInOut::ShowTotal()
{
    const double total = BoxValue::number(txtWithdraw) * BoxValue::number(txtUnitCost);
    BoxValue::setNumber(txtTotalCost, total, FormatNumber4(total));
}

// Adds up the values stored in the cells and not their texts, so rounding for display does not
// build up. The empty entry row counts as 0.
void frmTransferInOut::DisplayTotal()
{
    double sum = 0;
    for (int r = 1; r < grdDetails->Rows(); ++r)
        sum += CellValue::numberIn(*grdDetails, r, colTotalCost).value_or(0);
    txtTotalCounter->setText(FormatNumber4(sum));
}

void frmTransferInOut::DisplayLineNumber()
{
    // The second figure includes the entry row: with three lines entered and the second one
    // current, it reads 2/ 4.
    txtLineCounter->setText(s(" %1/ %2").arg(grdDetails->Row()).arg(grdDetails->Rows() - 1));
}

// Asks about each line whose cost is 0, skipping rows without an item. The first No ends the check
// and the save; lines confirmed with Yes are saved at 0.
bool frmTransferInOut::ValidateUnitCost()
{
    for (int r = 1; r < grdDetails->Rows(); ++r) {
        if (grdDetails->TextMatrix(r, colCode).isEmpty())
            continue;
        if (CellValue::number(*grdDetails, r, colUnitCost) != 0)
            continue;
        if (Msg::show(s("The unit cost of ") + grdDetails->TextMatrix(r, colName) +
                          s(" is 0.00. Is this correct?"),
                      MsgIcon::Question, MsgButtons::YesNo, s("Validation")) != MsgAnswer::Yes) {
            Msg::show(s("Update the unit cost on the master file first."), MsgIcon::None,
                      MsgButtons::Ok);
            return false;
        }
    }
    return true;
}

// Checks the document as a whole, saves it and closes the window. It stays open when a check, the
// approval or the save itself is refused, with the lines still in the grid.
void frmTransferInOut::cmdSave_Click()
{
    if (cboTargetLocation->currentText().trimmed().isEmpty()) {
        Msg::show(s("Invalid target location."), MsgIcon::None, MsgButtons::Ok);
        cboTargetLocation->setFocus();
        return;
    }
    if (txtDocNum->text().trimmed().isEmpty()) {
        Msg::show(s("Invalid document number."), MsgIcon::None, MsgButtons::Ok);
        txtDocNum->setFocus();
        return;
    }
    // Lines fill the grid from row 1 downwards, so an empty first row means that there are none.
    if (grdDetails->TextMatrix(1, colCode).isEmpty()) {
        Msg::information(s("No items in the list"));
        return;
    }
    if (!ValidateUnitCost())
        return;
    // The stock is read again for each line, because it may have changed since the line was
    // accepted. Corrections are left out as they return stock to the source, and Switch83 allows
    // going above it.
    if (!IsCorrectionEntry && !hospital().InvSwitches.Switch83()) {
        for (int r = 1; r < grdDetails->Rows(); ++r) {
            const QString item = grdDetails->TextMatrix(r, colCode).trimmed();
            if (item.isEmpty())
                continue;
            const double onHand = itemOnHand(conn(), item, cboLocation->Tag).value_or(0);
            if (CellValue::number(*grdDetails, r, colQuantity) > onHand) {
                Msg::show(s("Quantity you entered is greater than the current onhand."),
                          MsgIcon::Critical, MsgButtons::Ok, s("Information"));
                // Opens the refused line for a new quantity. The second call is needed for the
                // case that this row was current already.
                selectRow(r);
                grdDetails_DblClick();
                return;
            }
        }
    }
    // The save logs what it wrote; a refused approval wrote nothing.
    if (IsCorrectionEntry) {
        // The approval comes before the save, so a refused or cancelled one leaves the database
        // and the window as they were.
        if (hospital().IsApproveCorrection) {
            frmDeletePassword &check = frmDeletePassword::instance();
            ModalRunner::exec(check);
            if (check.OKCharge) {
                const QString approver = check.VerifyID;
                if (SaveData()) {
                    // The record number is read after the save, which may just have assigned it to
                    // a new correction.
                    approveCorrectionEntry(conn(), qint64(RecordNumber), approver);
                    Msg::show(s("Request successfully Verified!"), MsgIcon::None, MsgButtons::Ok);
                    handOver().NeedsRefresh = true;
                    accept();
                }
            }
        } else if (SaveData()) {
            handOver().NeedsRefresh = true;
            accept();
        }
    } else if (SaveData()) {
        accept();
        // The list of transfers is refreshed only if its window already exists; none is created
        // for it.
        if (QWidget *list = WindowRegistry::existing(s("frmWithdrawHeader")))
            WindowRegistry::invoke(list, "fresh", {5});
    }
}

// Turns the header boxes and the grid into a document and saves it, returning true only when
// saveTransfer came back without an error. A refusal over stock or plan is reported here and opens
// the line concerned; other errors are not caught by this method.
bool frmTransferInOut::SaveData()
{
    bool saved = false;
    reraiseOnError(kForm + s("SaveData"), [&](Proc &p) {
        p.line(100);
        Hourglass busy;
        const clsInvSwitches &sw = hospital().InvSwitches;
        TransferDocument doc;
        doc.RecordNumber = qint64(RecordNumber);
        doc.LoadedVersion = m_loadedVersion;
        doc.TransNum = txtDocNum->text();
        doc.LocationID = cboLocation->Tag;
        doc.TargetLocationID = cboTargetLocation->Tag;
        doc.TransDate = m_moment->chosen();
        doc.CorrectionEntry = IsCorrectionEntry;
        // Unticked, the posting date stays unset in the document.
        if (chkPostingDate->isChecked())
            doc.PostingDate = dtpPostingDate->dateTime();
        doc.RequestNumber = txtRequestNumber->text();
        doc.IRDocNum = txtIRNUM->text();
        doc.Remarks = txtRemarks->toPlainText();
        QList<int> rows;
        for (int r = 1; r < grdDetails->Rows(); ++r) {
            const auto cell = [this, r](int c) { return grdDetails->TextMatrix(r, c); };
            if (cell(colCode).trimmed().isEmpty())
                continue;
            TransferLine line;
            line.ItemID = cell(colCode).trimmed();
            // Taken from the values kept beside the texts, so costs and quantities are saved with
            // their decimals and not as displayed. A correction's quantities go out as positive,
            // the way the window shows them.
            const auto number = [this, r](int c) { return CellValue::number(*grdDetails, r, c); };
            line.Quantity = number(colQuantity);
            line.UnitCost = number(colUnitCost);
            line.ForRetail = cell(colRetail).trimmed() == s("Y");
            line.isADS = cell(colADS).trimmed() == s("Y");
            line.ExpiryDate = CellValue::date(*grdDetails, r, colExpiry, s("yyyy-MM-dd"));
            line.isTrans = cell(colTransfer).trimmed() == s("Y");
            line.isTransKit = cell(colKit).trimmed() == s("Y");
            line.AverageCost = number(colAverageCost);
            line.LotNumber = cell(colLotNumber);
            line.ItemRemarks = cell(colItemRemarks);
            doc.lines << line;
            rows << r;
        }
        TransferSaveSettings settings;
        settings.isWDPerLocation = hospital().isWDPerLocation;
        settings.IsWDEntered = hospital().IsWDEntered;
        settings.remarksInHeader = sw.IsGovernment() && !sw.Switch237();
        settings.EnableRemarks = EnableRemarks();
        settings.Switch68 = sw.Switch68();
        settings.HasItemRemarksColumn = HasItemRemarksColumn;
        settings.EmployeeCode = session().employeeCode();
        settings.today = m_today;
        settings.checkAvailable = true;
        // The save repeats the window's own rules under the same conditions: stock on hand as in
        // cmdSave_Click, and the target's plan for government installations with Switch237 off.
        settings.checkOnHand = !sw.Switch83();
        settings.checkTargetPlan = sw.IsGovernment() && !sw.Switch237();
        p.line(110);
        try {
            // Takes over the number that the save returns, so that the approval of a correction
            // refers to the record just written.
            RecordNumber = double(saveTransfer(conn(), doc, settings));
            saved = true;
        } catch (const Transfers::TransferStockError &refused) {
            // Stock taken at another workstation since the line was entered: the line is
            // refused as the window refuses it, and opened again for a smaller quantity.
            if (refused.aboveOnHand())
                Msg::show(refused.message(), MsgIcon::Critical, MsgButtons::Ok, s("Information"));
            else if (refused.abovePlan())
                Msg::information(refused.message());
            else
                ShowMessage(refused.message());
            // Translates the refused document line back into its grid row; a line number outside
            // the list falls back to row 1.
            selectRow(rows.value(refused.line(), 1));
            grdDetails_DblClick();
        }
    });
    return saved;
}

void frmTransferInOut::cmdExit_Click()
{
    if (Msg::yesNo(s("Are you sure you want to exit without saving?")))
        QDialog::reject();
}

void frmTransferInOut::reject()
{
    // Esc and the window's close box ask as EXIT does.
    runEvent(kForm + s("cmdExit_Click"), [this](Proc &p) {
        p.line(100);
        cmdExit_Click();
    });
}

// Picks an issued document to correct. Its number replaces the one in the box, and its target
// location becomes the target here. From then on the header can no longer be exchanged for another
// document.
void frmTransferInOut::cmdDoc_Click()
{
    auto *picker = qobject_cast<QDialog *>(WindowRegistry::instance(s("frmIssuanceList")));
    picker->setProperty("LocationID", cboLocation->Tag);
    // The picker hands its choice back in this same property, so it is emptied first; a number
    // left from earlier would look like a new pick.
    picker->setProperty("Docnum", QString());
    picker->setProperty("TargetLocationID", QString());
    ModalRunner::exec(*picker);
    const QString number = picker->property("Docnum").toString();
    if (!number.isEmpty())
        txtDocNum->setText(number);
    const QString target = picker->property("TargetLocationID").toString();
    clsLocation location;
    // The window turns to correction entry only when a document was picked and its target location
    // could be loaded.
    if (!number.isEmpty() && location.LoadLocation(target, conn())) {
        setLocation(cboTargetLocation, location.Code, location.Description);
        // The issued document's number replaces one a pending transfer carries, in a box that
        // is closed from now on, so its check would never open the entry again.
        enableEntry(true);
        setCorrectionMode(s(" ( Correction Entry )"));
        cmdCode->setEnabled(true);
        // The retail choice is closed to the user, because SearchItem sets it from the issued
        // item.
        optConsumed[0]->setEnabled(false);
        optConsumed[1]->setEnabled(false);
        Label1[30]->setText(s("Transferred"));
        txtDocNum->setEnabled(false);
        cmdDoc->setEnabled(false);
    }
    txtProdCode->setFocus();
}

// Adds a line for each item the replenishment query returns for the two locations. The lines go
// straight into the grid without lineChecks; stock and plan are tested when the document is saved.
void frmTransferInOut::cmdReplenishAll_Click()
{
    const QString source = cboLocation->BoundText();
    const QString target = cboTargetLocation->BoundText();
    if (source.isEmpty()) {
        Msg::information(s("Select the source location."));
        return;
    }
    if (target.isEmpty()) {
        Msg::information(s("Select the target location."));
        return;
    }
    // The lines go after those already entered, which keep their items and quantities.
    QSet<QString> entered;
    // Ends as the last row that holds an item, and new lines follow it. With lines in rows 1 and 2
    // the first new one takes row 3, the former entry row, and AddDataToGrid extends the grid for
    // those after it.
    int n = 0;
    for (int r = 1; r < grdDetails->Rows(); ++r) {
        const QString code = grdDetails->TextMatrix(r, colCode).trimmed();
        if (!code.isEmpty()) {
            entered.insert(code.toUpper());
            n = r;
        }
    }
    const int before = n;
    Recordset rs = replenishmentLines(conn(), source, target);
    // The lines' costs follow the setting as the database holds it now.
    const bool canConvert = valuesettings::canConvert(conn());
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        // Compared trimmed and in upper case, the form in which the codes were collected above.
        if (entered.contains(rs.text(s("ItemID")).trimmed().toUpper()))
            continue;
        ++n;
        const double quantity = rs.number(s("ForOrder"));
        const double unitCost =
            GetUnitCost(rs.number(s("ListCost")), rs.number(s("AverageCost")), canConvert);
        // The retail, ADS, transfer and kit marks are taken from the boxes as they stand now and
        // are the same for all the added lines, as is today's date for the expiry.
        AddDataToGrid(n, rs.text(s("ItemID")), rs.text(s("ItemName")), quantity, unitCost,
                      unitCost * quantity, optConsumed[0]->isChecked(), chkAdS->isChecked(),
                      m_today, chkTransfer->isChecked(), chkConvertKit->isChecked(),
                      rs.number(s("AverageCost")), rs.number(s("OnHand")), QString(), QString());
    }
    // Nothing was added, so the grid, the total and the line counter are still right.
    if (n == before)
        return;
    // Like an accepted line, the replenished lines end in an empty entry row.
    if (!grdDetails->TextMatrix(grdDetails->Rows() - 1, colCode).isEmpty())
        grdDetails->setRows(grdDetails->Rows() + 1);
    DisplayTotal();
    DisplayLineNumber();
}
