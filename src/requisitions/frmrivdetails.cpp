/*
 * Enters one requisition: header boxes, a grid of item lines and their total. The caller sets
 * Options, RecordNumber and blnEditable before the first showing, when Form_Load prepares the
 * window for the client and, for Options 2, loadExisting fills it. Lines come from a typed code
 * (itemPick), the for-order window (cmdAddGeneric_Click) or request orders (cmdAddRO_Click).
 * Number cells keep a value beside the text they show, and the totals are worked from those
 * values. Save, Print and Verify go through SaveData; blnLoading and the focus flags keep the
 * window's own changes from being taken for the user's.
 */
#include "requisitions/frmrivdetails.h"

#include "core/clsemployee.h"
#include "core/colgeneric.h"
#include "core/dates.h"
#include "core/errorhandling.h"
#include "core/gridprocedures.h"
#include "core/handover.h"
#include "core/hospital.h"
#include "core/locationprocedures.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/procedures.h"
#include "core/reorderformulas.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "core/userlog.h"
#include "masterdata/codes/coderecords.h"
#include "masterdata/itemlocation/clsitem.h"
#include "masterdata/items/clsitemmaster.h"
#include "masterdata/locations/supplierboxes.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/gridentry.h"
#include "platform/controls/keycodes.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/escapekey.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "reporting/engine/printouts.h"
#include "reporting/engine/reportengine.h"
#include "requisitions/frmropickers.h"
#include "requisitions/procedures.h"
#include "requisitions/requestorders.h"
#include "requisitions/requisition.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <cmath>

using Requisitions::DoubleDisplayFormat;

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmRIVDetails.");

// True when the client's name equals one of the codes, upper and lower case alike. The client
// differences in the code below hang on this test.
bool clientIs(std::initializer_list<const char *> codes)
{
    for (const char *code : codes)
        if (hospital().ClientName.compare(QLatin1String(code), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A figure as the grid and the messages show it: every decimal it holds, in the workstation's
// form.
QString plainNumber(double value)
{
    return BoxValue::editableText(value);
}

// Joins date and quantity with a slash. 1 January 1900 stands for no delivery, so its date part is
// left empty and the text begins with the slash.
QString lastDelivery(const QDateTime &date, double qty)
{
    QString d = Format(date, QStringLiteral("mm-dd-yyyy"));
    if (d == QLatin1String("01-01-1900"))
        d.clear();
    return d + QLatin1Char('/') + Format(qty, QStringLiteral("########"));
}

// A figure shown by a numeric picture. The cell keeps the figure as the picture shows it for its
// value, so that the save reads the number and not the workstation's way of writing it.
void setFigure(GridEntry &g, int row, int col, double value, const QString &picture)
{
    // The grid's column count differs between variants, so a column past its end is passed over.
    if (col >= g.Cols())
        return;
    // The decimals are counted from the picture. "######0.00" is ten characters long with the
    // point at index 7, which leaves 10 - 7 - 1 = 2 decimals and a scale of 100, so 12.346 is kept
    // as 12.35. A picture without a point gives a scale of 1 and a whole number.
    const qsizetype point = picture.indexOf(QLatin1Char('.'));
    const double scale = std::pow(10.0, point < 0 ? 0 : double(picture.size() - point - 1));
    CellValue::set(*g.grid, row, col, std::round(value * scale) / scale, Format(value, picture));
}

// A figure that the line stores as it came: shown and kept whole, never cut to a picture.
// No delivery shows an empty cell, as the column always has.
void setExact(GridEntry &g, int row, int col, double value)
{
    if (col >= g.Cols())
        return;
    if (value == 0)
        CellValue::set(*g.grid, row, col, value, QString());
    else
        CellValue::set(*g.grid, row, col, value);
}

// A figure shown with every decimal it holds, kept as the cell's value.
void setShown(GridEntry &g, int row, int col, double value)
{
    if (col < g.Cols())
        CellValue::set(*g.grid, row, col, value, plainNumber(value));
}

// The line's unit shown as the pack its quantity counts; the unit's own name is kept as the
// cell's value, so that a change of packing names the pack anew.
void setLineUnit(GridEntry &g, int row, const QString &unit, double packing)
{
    if (RIVCol::UOMName < g.Cols())
        CellValue::set(*g.grid, row, RIVCol::UOMName, unit,
                       Requisitions::packUnitText(packing, unit));
}

// Reads back the bare unit name that setLineUnit kept as the value. Taking the text on show
// instead would wrap one pack wording inside another at the next change of packing.
QString lineUnit(const GridEntry &g, int row)
{
    return CellValue::value(*g.grid, row, RIVCol::UOMName).toString();
}

// A line's total, kept as the cell's number beside the text that shows it.
void setLineTotal(GridEntry &g, int row, double total)
{
    CellValue::set(*g.grid, row, RIVCol::Total, total, DoubleDisplayFormat(total));
}

} // namespace

// One flag shared by the whole program, handed out by reference so that callers can set it as well
// as read it. It starts false, and both finish and cmdClose_Click clear it.
bool &RIVChanged()
{
    static bool changed = false;
    return changed;
}

// Builds every widget once, hides the optional ones and wires the signals; what is shown and
// filled is decided later by Form_Load. The object names are more than labels, because
// EntryKeys::declareBoxes finds its boxes by them.
frmRIVDetails::frmRIVDetails(QWidget *parent) : QDialog(parent)
{
    // A plain QDialog closes on Escape, which would drop the lines typed so far.
    EscapeKey::keepOpen(this);
    setObjectName(QStringLiteral("frmRIVDetails"));
    setWindowTitle(QStringLiteral("P.R. Details"));
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };

    fraHeader = new QGroupBox(QStringLiteral("Transaction Information"), this);
    lblRIVNumber = new QLabel(QStringLiteral("P.R. #"), fraHeader);
    named(lblRIVNumber, "Label1_23");
    txtRIV = new QLineEdit(fraHeader);
    named(txtRIV, "txtRIV");
    dpRIV = new DateBox(fraHeader);
    named(dpRIV, "dpRIV");
    cboLocation = new DataCombo(fraHeader);
    named(cboLocation, "cboLocation");
    cboLocation->setEditable(true);
    lblReqLocation = new QLabel(QStringLiteral("Req Location"), fraHeader);
    named(lblReqLocation, "Label1_2");
    cboReqLocation = new DataCombo(fraHeader);
    named(cboReqLocation, "cboReqLocation");
    cboReqLocation->setEditable(true);
    txtReq = new QLineEdit(fraHeader);
    named(txtReq, "txtReq");
    cmdReq = new QPushButton(QStringLiteral("..."), fraHeader);
    named(cmdReq, "cmdReq");
    lblReq = new QLabel(fraHeader);
    named(lblReq, "lblReq");
    txtRemarks = new QLineEdit(fraHeader);
    named(txtRemarks, "txtRemarks");
    cmdReason = new QPushButton(QStringLiteral("..."), fraHeader);
    named(cmdReason, "cmdReason");
    chkEP = new QCheckBox(QStringLiteral("EMERGENCY PURCHASE"), fraHeader);
    named(chkEP, "chkEP");
    fraSupplier = new QGroupBox(fraHeader);
    named(fraSupplier, "fraSupplier");
    txtSupplierCode = new QLineEdit(fraSupplier);
    named(txtSupplierCode, "txtSupplierCode");
    cmdSearch = new QPushButton(QStringLiteral("..."), fraSupplier);
    named(cmdSearch, "cmdSearch");
    txtSupplierName = new QLineEdit(fraSupplier);
    named(txtSupplierName, "txtSupplierName");
    txtSupplierName->setReadOnly(true);
    fraDueDate = new QGroupBox(fraHeader);
    named(fraDueDate, "fraDueDate");
    dtDueDate = new DateBox(fraDueDate);
    named(dtDueDate, "dtDueDate");
    for (QWidget *w : {static_cast<QWidget *>(cmdReq), static_cast<QWidget *>(cmdReason),
                       static_cast<QWidget *>(cmdSearch)})
        w->setFixedWidth(28);

    auto *supplierLayout = new QHBoxLayout(fraSupplier);
    supplierLayout->setContentsMargins(0, 0, 0, 0);
    supplierLayout->addWidget(new QLabel(QStringLiteral("Supplier"), fraSupplier));
    supplierLayout->addWidget(txtSupplierCode);
    supplierLayout->addWidget(cmdSearch);
    supplierLayout->addWidget(txtSupplierName, 1);
    auto *dueLayout = new QHBoxLayout(fraDueDate);
    dueLayout->setContentsMargins(0, 0, 0, 0);
    dueLayout->addWidget(new QLabel(QStringLiteral("Due Date"), fraDueDate));
    dueLayout->addWidget(dtDueDate);
    dueLayout->addStretch();

    auto *header = new QGridLayout(fraHeader);
    header->addWidget(lblRIVNumber, 0, 0);
    header->addWidget(txtRIV, 0, 1);
    header->addWidget(dpRIV, 0, 2);
    header->addWidget(fraDueDate, 0, 3, 1, 3);
    header->addWidget(new QLabel(QStringLiteral("Location"), fraHeader), 1, 0);
    header->addWidget(cboLocation, 1, 1, 1, 2);
    header->addWidget(lblReqLocation, 1, 3);
    header->addWidget(cboReqLocation, 1, 4, 1, 2);
    header->addWidget(new QLabel(QStringLiteral("Requisitioner"), fraHeader), 2, 0);
    header->addWidget(txtReq, 2, 1);
    header->addWidget(cmdReq, 2, 2, Qt::AlignLeft);
    header->addWidget(lblReq, 2, 3, 1, 3);
    header->addWidget(new QLabel(QStringLiteral("Justification / Reason"), fraHeader), 3, 0);
    header->addWidget(txtRemarks, 3, 1, 1, 4);
    header->addWidget(cmdReason, 3, 5, Qt::AlignLeft);
    header->addWidget(chkEP, 4, 0, 1, 2);
    header->addWidget(fraSupplier, 4, 2, 1, 4);
    header->setColumnStretch(4, 1);

    fraFigures = new QGroupBox(this);
    named(fraFigures, "fraFigures");
    fraApprove = new QGroupBox(QStringLiteral("Approve RIV"), fraFigures);
    named(fraApprove, "fraApprove");
    optApprove[0] = new QRadioButton(QStringLiteral("YES"), fraApprove);
    optApprove[1] = new QRadioButton(QStringLiteral("NO"), fraApprove);
    auto *approveLayout = new QHBoxLayout(fraApprove);
    for (int i = 0; i < 2; ++i) {
        named(optApprove[i], i == 0 ? "optApprove_0" : "optApprove_1");
        approveLayout->addWidget(optApprove[i]);
    }
    txtStocksUsed = new QLineEdit(fraFigures);
    EntryKeys::setNumeric(txtStocksUsed);
    txtInterval = new QLineEdit(fraFigures);
    EntryKeys::setNumeric(txtInterval);
    txtConsumption = new QLineEdit(fraFigures);
    EntryKeys::setNumeric(txtConsumption);
    txtReOrder = new QLineEdit(fraFigures);
    EntryKeys::setNumeric(txtReOrder);
    auto *figures = new QGridLayout(fraFigures);
    figures->addWidget(fraApprove, 0, 0, 1, 2);
    const std::array<std::pair<const char *, QLineEdit *>, 4> boxes{
        {{"Stock/s Used", txtStocksUsed},
         {"Interval Week/s", txtInterval},
         {"Rate of Consumption (Per Week) ", txtConsumption},
         {"Reorder Level", txtReOrder}}};
    // These four boxes only mirror the current line of the grid; LoadToText fills them, so they
    // take no typing.
    for (int i = 0; i < 4; ++i) {
        boxes[i].second->setReadOnly(true);
        figures->addWidget(new QLabel(QLatin1String(boxes[i].first), fraFigures), i + 1, 0);
        figures->addWidget(boxes[i].second, i + 1, 1);
    }

    fraTerms = new QGroupBox(QStringLiteral("Additional Terms (Free Typing)"), this);
    named(fraTerms, "fraTerms");
    txtTerms2 = new QLineEdit(fraTerms);
    named(txtTerms2, "txtTerms2");
    (new QVBoxLayout(fraTerms))->addWidget(txtTerms2);

    fraItemList = new QGroupBox(QStringLiteral("List of Items"), this);
    named(fraItemList, "fraItemList");
    geList = new GridEntry(fraItemList);
    named(geList, "geList");
    // The width is 11355 twips at 15 to the pixel, which is 757 pixels.
    geList->setMinimumSize(11355 / 15, 260);
    cmdAdd = new QPushButton(QStringLiteral("ADD"), fraItemList);
    named(cmdAdd, "cmdAdd");
    cmdDelete = new QPushButton(QStringLiteral("&DELETE"), fraItemList);
    named(cmdDelete, "cmdDelete");
    cmdAddGeneric = new QPushButton(QStringLiteral("&ADD FROM FOR ORDER COMPUTATION"), fraItemList);
    named(cmdAddGeneric, "cmdAddGeneric");
    cmdAddRO = new QPushButton(QStringLiteral("ADD FROM R.O."), fraItemList);
    named(cmdAddRO, "cmdAddRO");
    cmdTRACK = new QPushButton(QStringLiteral("TRACK P.R."), fraItemList);
    named(cmdTRACK, "cmdTRACK");
    lblTotal = new QLabel(QStringLiteral("0.00"), fraItemList);
    named(lblTotal, "lblTotal");
    auto *itemButtons = new QHBoxLayout;
    for (QPushButton *b : {cmdAdd, cmdDelete, cmdAddGeneric, cmdAddRO, cmdTRACK})
        itemButtons->addWidget(b);
    itemButtons->addStretch();
    itemButtons->addWidget(new QLabel(QStringLiteral("Total Cost:"), fraItemList));
    itemButtons->addWidget(lblTotal);
    auto *itemLayout = new QVBoxLayout(fraItemList);
    itemLayout->addWidget(geList, 1);
    itemLayout->addLayout(itemButtons);

    cmdSave = new QPushButton(QStringLiteral("&SAVE"), this);
    named(cmdSave, "cmdSave");
    cmdPrint = new QPushButton(QStringLiteral("&PRINT / SAVE"), this);
    named(cmdPrint, "cmdPrint");
    cmdVerify = new QPushButton(QStringLiteral("&VERIFY / SAVE"), this);
    named(cmdVerify, "cmdVerify");
    chkShort = new QCheckBox(QStringLiteral("Print Short"), this);
    named(chkShort, "chkShort");
    cmdClose = new QPushButton(QStringLiteral("&CLOSE"), this);
    named(cmdClose, "cmdClose");
    lblMessage = new QLabel(this);
    named(lblMessage, "lblMessage");
    // Enter walks through the boxes and the grid here, and a QDialog would otherwise let it press
    // one of these buttons.
    for (QPushButton *b : {cmdSave, cmdPrint, cmdVerify, cmdClose, cmdAdd, cmdDelete})
        b->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(fraHeader, 1);
    top->addWidget(fraFigures);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblMessage, 1);
    bottom->addWidget(chkShort);
    for (QPushButton *b : {cmdSave, cmdPrint, cmdVerify, cmdClose})
        bottom->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(fraTerms);
    layout->addWidget(fraItemList, 1);
    layout->addLayout(bottom);

    // Hidden from the start; Form_Load shows the ones that the client, the variant or the
    // hospital's switches call for.
    for (QWidget *w :
         {static_cast<QWidget *>(lblReqLocation), static_cast<QWidget *>(cboReqLocation),
          static_cast<QWidget *>(fraSupplier), static_cast<QWidget *>(fraDueDate),
          static_cast<QWidget *>(fraFigures), static_cast<QWidget *>(fraTerms),
          static_cast<QWidget *>(cmdAddRO), static_cast<QWidget *>(cmdVerify)})
        w->setVisible(false);

    EntryKeys::install(this);
    // Names typed here are looked up as written, O'BRIEN with its apostrophe.
    EntryKeys::setSearchText(txtReq);
    EntryKeys::setSearchText(txtSupplierCode);
    // Both widgets have an Enter step of their own, geList_txtKeyDown for the grid and
    // cmdReq_Click for the requisitioner, so the general handling of Enter must let the key
    // through to them.
    EntryKeys::setEnterPassThrough(geList);
    EntryKeys::setEnterPassThrough(txtReq);
    // Focus changes on ADD set and use the flags of the grid's Enter walk; see eventFilter.
    cmdAdd->installEventFilter(this);

    // Wraps a handler so that it runs inside runEvent under its own name. The returned slot copies
    // the body but only the pointer to the name, so the name has to be a string literal, which
    // outlives the connection.
    auto event = [this](const char *name, std::function<void()> body) {
        return [this, name, body] {
            runEvent(kSource + QLatin1String(name), [body](Proc &) { body(); });
        };
    };
    connect(cmdSave, &QPushButton::clicked, this,
            event("cmdSave_Click", [this] { cmdSave_Click(); }));
    connect(cmdPrint, &QPushButton::clicked, this,
            event("cmdPrint_Click", [this] { cmdPrint_Click(); }));
    connect(cmdVerify, &QPushButton::clicked, this,
            event("cmdVerify_Click", [this] { cmdVerify_Click(); }));
    connect(cmdClose, &QPushButton::clicked, this,
            event("cmdClose_Click", [this] { cmdClose_Click(); }));
    connect(cmdAddRO, &QPushButton::clicked, this,
            event("cmdAddRO_Click", [this] { cmdAddRO_Click(); }));
    connect(cmdAddGeneric, &QPushButton::clicked, this,
            event("cmdAddGeneric_Click", [this] { cmdAddGeneric_Click(); }));
    connect(cmdTRACK, &QPushButton::clicked, this,
            event("cmdTRACK_Click", [this] { cmdTRACK_Click(); }));
    connect(cmdReq, &QPushButton::clicked, this, event("cmdReq_Click", [this] { cmdReq_Click(); }));
    connect(txtReq, &QLineEdit::returnPressed, this,
            event("cmdReq_Click", [this] { cmdReq_Click(); }));
    connect(cmdReason, &QPushButton::clicked, this,
            event("cmdReason_Click", [this] { cmdReason_Click(); }));
    connect(cmdSearch, &QPushButton::clicked, this,
            event("cmdSearch_Click", [this] { cmdSearch_Click(); }));
    // editingFinished comes on leaving the box as well as on Enter. A supplier that is locked or
    // read-only is not checked again; a refused code takes the focus back.
    connect(txtSupplierCode, &QLineEdit::editingFinished, this,
            event("txtSupplierCode_Validate", [this] {
                if (!txtSupplierCode->isReadOnly() && txtSupplierCode->isEnabled() &&
                    !txtSupplierCode_Validate())
                    txtSupplierCode->setFocus();
            }));
    for (DataCombo *box : {cboLocation, cboReqLocation}) {
        // Tag carries the id of the chosen location, and the save, the item search and the request
        // order queries use it instead of the text on show. It follows the index and is emptied
        // when no entry is chosen.
        connect(box, &QComboBox::currentIndexChanged, this,
                [box] { box->Tag = box->currentIndex() < 0 ? QString() : box->BoundText(); });
        connect(box->lineEdit(), &QLineEdit::editingFinished, this,
                event("cboLocation_Validate", [this, box] {
                    // No check runs while Form_Load fills the boxes or while the box is disabled;
                    // a refused entry takes the focus back.
                    if (!blnLoading && box->isEnabled() && !cboLocation_Validate(box))
                        box->setFocus();
                }));
    }
    for (QRadioButton *option : optApprove)
        connect(option, &QRadioButton::clicked, this, [this] { cmdVerify->setEnabled(true); });
    connect(cmdAdd, &QPushButton::clicked, this, event("cmdAdd_Click", [this] { cmdAdd_Click(); }));
    connect(cmdDelete, &QPushButton::clicked, this,
            event("cmdDelete_Click", [this] { cmdDelete_Click(); }));
    connect(geList, &GridEntry::CmdButtonClick, this,
            event("geList_CmdButtonClick", [this] { geList_CmdButtonClick(); }));
    connect(geList, &GridEntry::txtChange, this,
            event("geList_txtChange", [this] { geList_txtChange(); }));
    connect(geList, &GridEntry::EnterCell, this,
            event("geList_EnterCell", [this] { geList_EnterCell(); }));
    connect(geList, &GridEntry::Click, this, event("geList_Click", [this] { geList_Click(); }));
    // Errors of the Enter walk are passed over: the next step runs.
    connect(geList, &GridEntry::txtKeyDown, this, [this](int &KeyCode, int Shift) {
        try {
            geList_txtKeyDown(KeyCode, Shift);
        } catch (...) {
        }
    });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text,
                            {"txtRIV", "txtRemarks", "txtSupplierName", "txtTerms2"});
}

void frmRIVDetails::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    // Marked before the load, so a second showing never runs Form_Load again over what the window
    // already holds.
    m_loaded = true;
    Form_Load();
}

void frmRIVDetails::closeEvent(QCloseEvent *event)
{
    LockLocation = false;
    QDialog::closeEvent(event);
}

// Serves the Enter walk of the grid. After Enter in a cell the focus may land on ADD;
// ReturnFocusToGrid, set by geList_txtKeyDown, sends it straight back. The flag is cleared first,
// so that it works once and a later visit to ADD can stay. AddLostFocus notes that ADD gave up the
// focus, and geList_EnterCell then lets one cell entry pass without moving the cursor. The events
// themselves still go on to the dialog.
bool frmRIVDetails::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cmdAdd) {
        if (event->type() == QEvent::FocusIn && ReturnFocusToGrid) {
            ReturnFocusToGrid = false;
            geList->SetFocus();
        } else if (event->type() == QEvent::FocusOut) {
            AddLostFocus = true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs in a fixed order: variant and editing rights, locations, an empty grid, the client's
// extras, and last either the header of a new requisition (Options 1) or the stored one (Options
// 2). The stored lines need the grid that initializeGrid has set up, so loadExisting must come
// after it.
void frmRIVDetails::Form_Load()
{
    Connection &conn = session().connection();
    const RIVVariant variant = rivVariant();
    GetServerDate();
    IsSaved = false;
    if (variant.requestOrder) {
        fraDueDate->setVisible(true);
        // The login date is a starting value only; loadExisting puts a stored due date over it.
        dtDueDate->setValue(session().LoginDate.date());
        cmdAddRO->setVisible(true);
        lblReqLocation->setVisible(true);
        cboReqLocation->setVisible(true);
    }
    if (hospital().InvSwitches.Switch234())
        fraTerms->setVisible(true);
    if (Options == 2) {
        // The search is recursive, so blnEditable decides for the boxes and buttons inside the
        // frames as well as for the frames; labels are skipped. The lines that follow set the
        // exceptions, so they have to come after this loop.
        for (QWidget *w : findChildren<QWidget *>())
            if (!qobject_cast<QLabel *>(w))
                w->setEnabled(blnEditable);
        txtRIV->setEnabled(false);
        cboLocation->setEnabled(false);
        chkEP->setEnabled(false);
        for (QWidget *w : {static_cast<QWidget *>(cmdPrint), static_cast<QWidget *>(cmdClose),
                           static_cast<QWidget *>(cmdTRACK)})
            w->setEnabled(true);
    }
    // Such a requisition cannot be changed, and SaveData goes straight to printing it, so the
    // caption no longer speaks of saving.
    if (variant.requestOrder && !blnEditable && Options == 2)
        cmdPrint->setText(QStringLiteral("&Print"));
    // The location can be chosen only while the requisition is new and the caller has not locked
    // it. This line has the last word over the settings above.
    cboLocation->setEnabled(!LockLocation && !(Options == 2));
    dpRIV->setValue(session().LoginDate.date());
    // From here to the end of the method the location check holds back, and cmdReq_Click looks up
    // a name without opening its picker.
    blnLoading = true;
    LoadUserLocations(conn, *cboLocation, false, true, false, false, true,
                      variant.requestOrder ? RequestOrderLoc : QString());
    // Set directly too, so that Tag is right even if filling the list raised no change of index.
    cboLocation->Tag = cboLocation->currentIndex() < 0 ? QString() : cboLocation->BoundText();
    if (variant.requestOrder) {
        LoadUserLocations(conn, *cboReqLocation, false, false, false, false, true);
        // The requesting location begins blank in both text and Tag; otherwise the save could
        // store an id that the box does not show.
        cboReqLocation->setCurrentIndex(-1);
        cboReqLocation->setEditText(QString());
        cboReqLocation->Tag.clear();
    }
    initializeGrid();
    if (QWidget *list = WindowRegistry::existing(QStringLiteral("frmRIVHeader")))
        if (auto *search = list->findChild<QLineEdit *>(QStringLiteral("txtSearchRIV")))
            search->clear();
    if (clientIs({"QOPTU", "WEXQ"})) {
        cmdVerify->setVisible(true);
        fraFigures->setVisible(true);
        fraApprove->setVisible(true);
    }
    if (hospital().IsRIVSupplier)
        fraSupplier->setVisible(true);
    if (clientIs({"KRZWTF"})) {
        lblRIVNumber->setText(QStringLiteral("PR #"));
        setWindowTitle(QStringLiteral("PR"));
    }
    if (Options == 1) {
        // NEW marks a requisition that has no number yet. cmdTRACK_Click turns back on this text,
        // and the first save replaces it with the number given.
        txtRIV->setText(QStringLiteral("NEW"));
        // The user is the requisitioner, by the code the login holds, also a user the employee
        // list does not know (an opening keeps a stored code it cannot look up).
        txtReq->setText(session().employeeCode());
        lblReq->setText(session().CurrentUser ? session().CurrentUser->Employeename.toUpper()
                                              : QString());
        // A new requisition has no approval of its own yet.
        strApprovedBy.clear();
    }
    if (Options == 2)
        loadExisting();
    blnLoading = false;
    blnPrintAfterSave = false;
}

void frmRIVDetails::loadExisting()
{
    Connection &conn = session().connection();
    const RIVVariant variant = rivVariant();
    // Read before the header and the lines. If another workstation saves in between, the version
    // held is older than the data, never newer, so it cannot vouch for a change this window did
    // not read.
    m_loadedVersion = rivVersion(conn, RecordNumber);
    Recordset h = searchRIVHeader(conn, RecordNumber);
    if (!h.isEOF()) {
        {
            // With the signals blocked, the index change cannot rewrite Tag. The stored name and
            // id are then set by hand, so they hold even when the location is not in the user's
            // own list.
            const QSignalBlocker block(cboLocation);
            cboLocation->setBoundText(h.text(QStringLiteral("LocationID")));
            cboLocation->setEditText(h.text(QStringLiteral("Location")));
        }
        cboLocation->Tag = h.text(QStringLiteral("LocationID"));
        txtRIV->setText(h.text(QStringLiteral("RIV #")));
        dpRIV->setValue(h.date(QStringLiteral("RIV Date")));
        txtRemarks->setText(h.text(QStringLiteral("Purpose")));
        txtReq->setText(h.text(QStringLiteral("RequisitionerID")));
        if (hospital().InvSwitches.Switch234())
            txtTerms2->setText(h.text(QStringLiteral("Terms2")));
        // The due date is kept when the window does not show it: the save writes it back.
        if (const QDate due = h.date(QStringLiteral("DueDate")); due.isValid())
            dtDueDate->setValue(due);
        if (variant.requestOrder) {
            const QSignalBlocker block(cboReqLocation);
            cboReqLocation->setBoundText(h.text(QStringLiteral("ReqLocID")));
            cboReqLocation->setEditText(h.text(QStringLiteral("ReqLocation")));
            cboReqLocation->Tag = h.text(QStringLiteral("ReqLocID"));
        }
        chkEP->setChecked(h.flag(QStringLiteral("EP")));
        chkEP->setEnabled(false);
        // While loading, this call only fills in the requisitioner's name; blnLoading keeps it
        // from opening the picker.
        cmdReq_Click();
        if (clientIs({"QOPTU", "WEXQ"})) {
            // Three states come from the database: 1 checks YES, 0 checks NO, and null becomes -1,
            // which checks neither.
            const QVariant approved = h.value(QStringLiteral("Approved"));
            const int value = approved.isNull() ? -1 : int(NumVal(approved));
            // An exclusive group does not let its checked button be unchecked by code, so
            // exclusiveness is lifted while both buttons are set and then put back.
            for (QRadioButton *o : optApprove)
                o->setAutoExclusive(false);
            optApprove[0]->setChecked(value == 1);
            optApprove[1]->setChecked(value == 0);
            for (QRadioButton *o : optApprove)
                o->setAutoExclusive(true);
        }
        if (hospital().IsRIVSupplier) {
            txtSupplierCode->setText(h.text(QStringLiteral("SupplierID")));
            txtSupplierName->setText(h.text(QStringLiteral("Supplier")));
        }
    }
    Recordset d = searchRIVDetails(conn, RecordNumber);
    // Without stored lines the grid keeps the one blank row and the zero total from
    // initializeGrid.
    if (d.isEOF())
        return;
    GridEntry &g = *geList;
    int row = 1;
    const bool twoDecimals = clientIs({"GHWZ"});
    for (; !d.isEOF(); d.MoveNext(), ++row) {
        if (g.Rows() <= row)
            g.setRows(row + 1);
        auto set = [&](int col, const QString &text) {
            if (col < g.Cols())
                g.setTextMatrix(row, col, text);
        };
        // The stored figure stays the cell's value, however the cell rounds it for showing.
        auto setNumber = [&](int col, double value, const QString &text) {
            if (col < g.Cols())
                CellValue::set(*g.grid, row, col, value, text);
        };
        const double qty = d.number(QStringLiteral("Qty"));
        const double cost = d.number(QStringLiteral("UnitCost"));
        const QDateTime ddate = d.dateTime(QStringLiteral("DDate"));
        const double dqty = d.number(QStringLiteral("dQty"));
        set(RIVCol::ItemCode, d.text(QStringLiteral("ItemID")));
        set(RIVCol::Description, d.text(QStringLiteral("Description")));
        set(RIVCol::Packing, QString::number(d.integer(QStringLiteral("Packing"))));
        // The picture without decimals serves all but one client. It affects the display only: a
        // stored 2.5 stays 2.5 as the cell's value, and the line total uses the stored figure.
        setNumber(RIVCol::Quantity, qty,
                  Format(qty, twoDecimals ? QStringLiteral("#########0.00")
                                          : QStringLiteral("#########")));
        setLineUnit(g, row, d.text(QStringLiteral("UOMName")), d.number(QStringLiteral("Packing")));
        setNumber(RIVCol::UnitCost, cost, DoubleDisplayFormat(cost));
        setNumber(RIVCol::UnitCost1, d.number(QStringLiteral("UnitCost1")),
                  DoubleDisplayFormat(d.number(QStringLiteral("UnitCost1"))));
        setNumber(RIVCol::UnitCost2, d.number(QStringLiteral("UnitCost2")),
                  DoubleDisplayFormat(d.number(QStringLiteral("UnitCost2"))));
        setNumber(RIVCol::UnitCost3, d.number(QStringLiteral("UnitCost3")),
                  DoubleDisplayFormat(d.number(QStringLiteral("UnitCost3"))));
        // Worked out here from the stored quantity and cost: 12 at 2.50 gives 30.
        setLineTotal(g, row, qty * cost);
        setNumber(RIVCol::OnHand, d.number(QStringLiteral("BOH")),
                  plainNumber(d.number(QStringLiteral("BOH"))));
        set(RIVCol::LastDelivery, lastDelivery(ddate, dqty));
        set(RIVCol::UOM, QString::number(d.integer(QStringLiteral("UOM"))));
        setNumber(RIVCol::AMC, d.number(QStringLiteral("AMC")),
                  plainNumber(d.number(QStringLiteral("AMC"))));
        set(RIVCol::DDate, Format(ddate, QStringLiteral("mm/dd/yyyy")));
        setNumber(RIVCol::DQty, dqty, plainNumber(dqty));
        set(RIVCol::Generic, d.flag(QStringLiteral("Generic")) ? QStringLiteral("*") : QString());
        setNumber(RIVCol::DT, d.number(QStringLiteral("DT")),
                  plainNumber(d.number(QStringLiteral("DT"))));
        setNumber(RIVCol::SSL, d.number(QStringLiteral("SSL")),
                  plainNumber(d.number(QStringLiteral("SSL"))));
        set(RIVCol::Remarks, d.text(QStringLiteral("Remarks")));
        if (clientIs({"QOPTU", "WEXQ"})) {
            setNumber(RIVCol::StockUsed, d.number(QStringLiteral("StockUsed")),
                      DoubleDisplayFormat(d.number(QStringLiteral("StockUsed"))));
            setNumber(RIVCol::Interval, d.number(QStringLiteral("Interval")),
                      DoubleDisplayFormat(d.number(QStringLiteral("Interval"))));
            setNumber(RIVCol::Consumption, d.number(QStringLiteral("Consumption")),
                      DoubleDisplayFormat(d.number(QStringLiteral("Consumption"))));
            setNumber(RIVCol::ReOrder, d.number(QStringLiteral("ReOrder")),
                      DoubleDisplayFormat(d.number(QStringLiteral("ReOrder"))));
        }
        if (variant.requestOrder) {
            set(RIVCol::DocNum, d.text(QStringLiteral("Docnum")));
            set(RIVCol::TLocID, d.text(QStringLiteral("tlocid")));
        }
    }
    // After the loop row is one past the last line, which is the row count with the heading
    // included: three lines fill rows 1 to 3 and leave row at 4. Rows beyond that are cut off.
    g.setRows(row);
    // Called as if the user had clicked, so that the document total and the figures of the current
    // line are shown straight away.
    geList_Click();
}

// Gives an empty list its columns, widths, input kinds and locks. The numbers used here are the
// same columns that the other methods address through RIVCol, so the two must be changed together.
// The format string is set before the widths, because the width of column 3 is read back as the
// base for column 0.
void frmRIVDetails::initializeGrid()
{
    GridEntry &g = *geList;
    const bool ro = rivVariant().requestOrder;
    const bool consumption = clientIs({"QOPTU", "WEXQ"});
    g.setCols(ro ? RIVCol::CountWithRequestOrder : RIVCol::Count);
    // One heading and one blank line. The methods that add lines know an unused list by exactly
    // this: two rows and no code in row 1.
    g.setRows(2);
    g.setFixedCols(0);
    g.setFixedRows(1);
    QString format = QStringLiteral(
        "<Item Code |<Item Description |>Packing|>Qty. |<U.O.M. |>Price 1|>Price 2|>Price 3|"
        ">Price 4|>Total |<B.O.H |<Date/Qty LD |<UOMID |A.M.C. |DDATE |DQTY |DT   |SSL ");
    if (consumption)
        format += QStringLiteral("| StockUsed | Interval | Consumption | Reorder  ");
    g.setFormatString(format);
    const int width3 = g.ColWidth(3);
    g.setColWidth(0, int(Round(width3 * 1.75)));
    g.setColWidth(1, 4500);
    g.setColWidth(2, 800);
    g.setColWidth(3, int(Round(g.Width() / 20.0)));
    // Wide enough for the pack the quantity counts ("PACK OF 100 TABLET").
    g.setColWidth(4, g.ColWidth(3) + 1700);
    // A width of 0 hides a column without losing its data: lines() still hands all columns to the
    // save. Enter in the quantity also looks at the unit cost's width to choose the next cell.
    for (int c = 5; c <= 8; ++c)
        g.setColWidth(c, 0);
    g.setColWidth(9, 3 * g.ColWidth(0) - 1490);
    for (int c = 10; c <= 20; ++c)
        g.setColWidth(c, 0);
    g.setColWidth(21, 2500);
    g.setColWidth(22, 0);
    // Columns from 23 on are hidden for most clients. For those with consumption figures, 23 to 25
    // are shown and any later ones keep the width they have.
    for (int c = 23; c < g.Cols(); ++c)
        if (!consumption)
            g.setColWidth(c, 0);
        else if (c <= 25)
            g.setColWidth(c, 800);
    g.SetColumnMaxLength(0, 20);
    g.SetColumnMaxLength(3, 10);
    g.SetColumnMaxLength(5, 12);
    g.SetColumnInput(0, GridEntry::InputText);
    g.SetColumnSearch(0, true);
    // Quantities are whole numbers unless the client is one of these two, who may type decimals;
    // for the first of them that holds for the packing column as well.
    if (clientIs({"TQZVW"})) {
        g.SetColumnInput(3, GridEntry::InputDecimal);
        g.SetColumnInput(2, GridEntry::InputDecimal);
    } else if (clientIs({"OKWY"})) {
        g.SetColumnInput(3, GridEntry::InputDecimal);
    } else {
        g.SetColumnInput(3, GridEntry::InputWhole);
        g.SetColumnInput(2, GridEntry::InputWhole);
    }
    g.SetColumnButton(4, GridEntry::CellButton);
    g.SetColumnButton(2, GridEntry::CellButton);
    g.SetColumnButton(13, GridEntry::NoButton);
    // The code is typed in a line that holds no item yet (lockTakenCode).
    g.SetColumnLock(0, false);
    // With request orders the description may be typed over, and its button opens a window to
    // reword it; otherwise it is locked and has no button.
    g.SetColumnLock(1, !ro);
    g.SetColumnButton(1, ro ? GridEntry::CellButton : GridEntry::NoButton);
    g.SetColumnLock(2, true);
    // Besides the code, this leaves the quantity, the remarks and, with request orders, the
    // description open for typing. Packing and unit change only through the buttons in their
    // cells.
    for (int c = 4; c <= 20; ++c)
        g.SetColumnLock(c, true);
    for (int c = 22; c < g.Cols(); ++c)
        g.SetColumnLock(c, true);
    g.SetColumnLock(3, false);
    g.SetColumnLock(21, false);
    g.setTextMatrix(0, 19, QStringLiteral("DT"));
    g.setTextMatrix(0, 20, QStringLiteral("SSL"));
    g.setTextMatrix(0, 21, QStringLiteral("REMARKS"));
    // The flags of the Enter walk are cleared before the cursor is placed, because entering a cell
    // can reach geList_EnterCell, which would act on a move left over from earlier.
    NextColumn = 0;
    ColumnPending = false;
    ReturnFocusToGrid = false;
    AddLostFocus = false;
    g.setRow(1);
    g.setCol(0);
    // An empty list totals nothing, shown in the workstation's form as every total is.
    lblTotal->setText(DoubleDisplayFormat(0));
}

// Copies the current line's four consumption figures into the read-only boxes. It runs for every
// client on a click, though the frame that holds the boxes is shown only to some.
void frmRIVDetails::LoadToText()
{
    geList->setCols(rivVariant().requestOrder ? RIVCol::CountWithRequestOrder : RIVCol::Count);
    const int row = geList->Row();
    txtStocksUsed->setText(geList->TextMatrix(row, RIVCol::StockUsed));
    txtInterval->setText(geList->TextMatrix(row, RIVCol::Interval));
    txtConsumption->setText(geList->TextMatrix(row, RIVCol::Consumption));
    txtReOrder->setText(geList->TextMatrix(row, RIVCol::ReOrder));
}

QList<QStringList> frmRIVDetails::lines() const
{
    return dataRows(*geList, geList->Cols());
}

// Checks the lines, stores the requisition and prints it when blnPrintAfterSave is set. It returns
// false after a refusal whose message has been shown, and the caller then keeps the window open. A
// request order requisition that may not be edited skips checking and storing, and is printed
// under the record number it came with.
bool frmRIVDetails::SaveData()
{
    const RIVVariant variant = rivVariant();
    double record = RecordNumber;
    if (!(variant.requestOrder && !blnEditable)) {
        // Taken once, so the lines that are checked are the very lines that are stored.
        const QList<QStringList> rows = lines();
        const QString problem = rivSaveProblem(rows);
        if (!problem.isEmpty()) {
            Msg::information(problem);
            return false;
        }
        RIVHeaderInput h;
        h.RecordNumber = RecordNumber;
        h.LoadedVersion = m_loadedVersion;
        h.RIVNumber = txtRIV->text().trimmed();
        h.RIVDate = QDateTime(dpRIV->Value(), QTime(0, 0));
        // The id comes from Tag, which follows the chosen entry; the text in the box is just the
        // name. The requesting location below is handled the same way.
        h.LocationID = cboLocation->Tag;
        h.Purpose = txtRemarks->text();
        h.RequisitionerID = txtReq->text().trimmed();
        h.UserID = session().employeeCode();
        h.isEP = chkEP->isChecked();
        h.ApprovedBy = strApprovedBy.trimmed();
        h.SupplierID = txtSupplierCode->text().trimmed();
        h.DueDate = QDateTime(dtDueDate->Value(), QTime(0, 0));
        h.AddTerms = txtTerms2->text();
        h.ReqLocID = cboReqLocation->Tag;
        try {
            // The version goes in twice: inside the header as the one this window knows, and by
            // address so that the save can change it for the next one.
            record = saveRequisition(session().connection(), h, rows, variant, &m_loadedVersion);
        } catch (const Requisitions::PlanRefusal &refused) {
            // Another workstation's requisition or a receipt took what the line was typed
            // against: the window warns as it does when the quantity is typed.
            Msg::exclamation(refused.message());
            return false;
        }
        // The window now holds the stored requisition: a second save updates it.
        if (RecordNumber == 0) {
            RecordNumber = record;
            // The number exists only once the requisition is stored, so it is read back to take
            // the place of NEW.
            txtRIV->setText(rivNumberOf(session().connection(), record));
        }
    }
    // Printing follows the storing and uses its record number, so a new requisition can be printed
    // in the same step.
    if (blnPrintAfterSave)
        PrintRIV(chkShort->isChecked(), record);
    return true;
}

// The common end of Save and Print: it clears the changed flag, sets IsSaved for the caller and
// closes the window as accepted.
void frmRIVDetails::finish()
{
    RIVChanged() = false;
    IsSaved = true;
    accept();
}

void frmRIVDetails::cmdSave_Click()
{
    // One client has to give a reason, and this is tested before anything is stored.
    if (clientIs({"KPE"}) && txtRemarks->text().isEmpty()) {
        Msg::information(
            QStringLiteral("Please indicate the reason/justification of your request(s)."),
            QStringLiteral("MESSAGE"));
        return;
    }
    if (!SaveData())
        return;
    if (txtSupplierCode->text().isEmpty() && hospital().IsRIVSupplier &&
        !Msg::yesNo(QStringLiteral("Supplier is Empty. Do you want to proceed?"),
                    QStringLiteral("WARNING"), MsgIcon::Exclamation))
        return;
    // Only a plain save writes this log entry; one that was asked to print does not.
    if (!blnPrintAfterSave)
        SaveUserLog(QStringLiteral("Save Edited Requisition. RIV# : ") + txtRIV->text());
    blnPrintAfterSave = false;
    finish();
}

void frmRIVDetails::cmdPrint_Click()
{
    if (clientIs({"KPE"}) && txtRemarks->text().isEmpty()) {
        Msg::information(
            QStringLiteral("Please indicate the reason/justification of your request(s)."),
            QStringLiteral("MESSAGE"));
        return;
    }
    // Set before SaveData, which reads it after storing and then prints.
    blnPrintAfterSave = true;
    // The flag asks this save alone to print: whatever comes of it, a later plain Save neither
    // prints again nor goes unlogged.
    const auto printOnce = qScopeGuard([this] { blnPrintAfterSave = false; });
    if (!SaveData())
        return;
    if (txtSupplierCode->text().isEmpty() && hospital().IsRIVSupplier &&
        !Msg::yesNo(QStringLiteral("Supplier is Empty. Do you want to proceed?"),
                    QStringLiteral("WARNING"), MsgIcon::Exclamation))
        return;
    finish();
}

// Verifying asks for the password window first; unless that reports OKCharge, nothing is stored or
// changed. The requisition is then saved before verifyRequisition runs, because a new one has no
// record number until SaveData has given it one.
void frmRIVDetails::cmdVerify_Click()
{
    QWidget *check = WindowRegistry::instance(QStringLiteral("frmDeletePassword"));
    if (!check)
        return;
    WindowRegistry::execModal(check);
    if (!WindowRegistry::property(check, "OKCharge").toBool())
        return;
    // YES records the verifier's id, NO the letter D. With neither chosen, strApprovedBy keeps
    // what it held. The value goes both into the saved header and to verifyRequisition; when it is
    // empty, the method ends after the save without a message.
    if (optApprove[0]->isChecked())
        strApprovedBy = WindowRegistry::property(check, "VerifyID").toString();
    else if (optApprove[1]->isChecked())
        strApprovedBy = QStringLiteral("D");
    if (!SaveData())
        return;
    // Only a requisition that is stored is said to be verified.
    if (strApprovedBy.isEmpty() ||
        !verifyRequisition(session().connection(), RecordNumber, strApprovedBy))
        return;
    Msg::plain(QStringLiteral("Purchase Request successfully Verified!"));
    IsSaved = true;
    accept();
}

void frmRIVDetails::cmdClose_Click()
{
    RIVChanged() = false;
    reject();
}

void frmRIVDetails::cmdTRACK_Click()
{
    if (txtRIV->text() == QLatin1String("NEW"))
        return;
    // The number on show is the report's only parameter.
    OpenMainReport(GetReportPath(QStringLiteral("RIVTracking.rpt")), {txtRIV->text().trimmed()});
    ShowReportViewer(false, QStringLiteral("Request Invoice Voucher Tracking"), true);
}

// Serves the button, Enter in the box and loadExisting. A code the employee search knows is shown
// at once. Failing that, a loading window keeps the code and only looks for a name, while a user
// at work gets the picker, which starts from the typed text and passes its choice to show.
void frmRIVDetails::cmdReq_Click()
{
    // During loading an empty code is simply left empty, as there is nothing to look up.
    if (blnLoading && txtReq->text().isEmpty())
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
    // A stored code the employee list no longer knows is kept, not erased by the opening; a
    // user's code shows the user's name.
    if (blnLoading) {
        QString name;
        findRequisitioner(txtReq->text(), name);
        lblReq->setText(name);
        return;
    }
    // The focus moves on to the reason only when the picker reports a choice, so that after a
    // cancel the code can be typed again.
    if (pickEmployee(employee, txtReq->text(), show))
        txtRemarks->setFocus();
}

void frmRIVDetails::cmdReason_Click()
{
    QWidget *lookup = WindowRegistry::instance(QStringLiteral("frmLookup"));
    if (!lookup)
        return;
    QString search = txtRemarks->text();
    // Only spaces at the front are taken off; those within or after the text stay part of the
    // search.
    search.remove(QRegularExpression(QStringLiteral("^ +")));
    WindowRegistry::setProperty(lookup, "SearchString", search);
    WindowRegistry::setProperty(lookup, "LookupType", 6);
    WindowRegistry::invoke(lookup, "Form_Load");
    // The lookup's Form_Load has just run the search. On an exact match nothing is left to choose,
    // so the window is closed without being shown and its text is handed over in the place where a
    // choice would be found.
    if (WindowRegistry::property(lookup, "blnExactMatch").toBool()) {
        handOver().LookupResult = WindowRegistry::property(lookup, "SearchString");
        lookup->close();
    } else {
        WindowRegistry::execModal(lookup);
    }
    const QString chosen = handOver().LookupResult.toString();
    // Closing the lookup without a choice keeps what was typed.
    if (!chosen.isEmpty())
        txtRemarks->setText(chosen);
}

void frmRIVDetails::cmdSearch_Click()
{
    // Tells the check that a search was asked for, so that an empty box is not taken for a
    // supplier left blank. The check clears the flag again.
    SearchClicked = true;
    txtSupplierCode_Validate();
}

bool frmRIVDetails::txtSupplierCode_Validate()
{
    // A box that was merely left empty chooses nothing, so it must not lock the supplier below. An
    // empty box together with the search button is different, because the search can fill it.
    const bool blank = txtSupplierCode->text().trimmed().isEmpty() && !SearchClicked;
    const bool ok =
        fillSupplierBoxes(session().connection(), txtSupplierCode, txtSupplierName, SearchClicked);
    // A supplier once chosen stays for the rest of the entry.
    if (ok && !blank && !clientIs({"TQZVW"})) {
        txtSupplierCode->setEnabled(false);
        cmdSearch->setEnabled(false);
    }
    // Cleared after a refusal too; otherwise the next time the user only leaves the box it would
    // count as a search.
    SearchClicked = false;
    return ok;
}

bool frmRIVDetails::cboLocation_Validate(DataCombo *box)
{
    return ValidateLocationCombo(session().connection(), *box);
}

// Returns the number of the first needed column that is empty, plus one, or 0 when the line is
// complete. With code, description and packing filled but no quantity, column 3 is empty and the
// result is 4. The cases in cmdAdd_Click rest on these numbers. Only the text is tested, so a cell
// that shows 0 counts as filled.
int frmRIVDetails::OKRow(int row) const
{
    for (int col : {0, 1, 2, 3, 5})
        if (geList->TextMatrix(row, col).isEmpty())
            return col + 1;
    return 0;
}

// Empties the cells but leaves the row standing, for the case where the grid may not lose its only
// line.
void frmRIVDetails::ClearRow(int row)
{
    for (int c = 0; c < geList->Cols(); ++c)
        geList->setTextMatrix(row, c, QString());
}

// Looks for the text in the other lines, blanks at the ends ignored and letter case respected. The
// current line is left out because it is the one being filled and would otherwise match itself.
bool frmRIVDetails::LookForString(const QString &text, int col) const
{
    for (int r = 1; r < geList->Rows(); ++r)
        if (r != geList->Row() && geList->TextMatrix(r, col).trimmed() == text.trimmed())
            return true;
    return false;
}

// Adds the numbers kept in the total cells of all rows below the heading, not their formatted
// text, so the workstation's number form has no part in the sum.
double frmRIVDetails::TotalForColumn() const
{
    double total = 0;
    for (int r = 1; r < geList->Rows(); ++r) {
        total += dataNumber(*geList, r, RIVCol::Total);
    }
    return total;
}

// The quantity of an item still open on a request order for the chosen location, with this
// requisition's own record number passed along. A missing figure counts as 0, so geList_txtChange
// then refuses any quantity above zero.
double frmRIVDetails::checkROQty(const QString &roNumber, const QString &itemCode) const
{
    const QVariant left = roQtyRemaining(session().connection(), cboLocation->Tag, roNumber,
                                         itemCode, RecordNumber, true);
    return left.isNull() ? 0 : NumVal(left);
}

// Opens a new line only when the current one is complete. Otherwise it names the first missing
// entry and puts the cursor in that cell.
void frmRIVDetails::cmdAdd_Click()
{
    const int code = OKRow(geList->Row());
    const QString title = QStringLiteral("PLEASE CHECK!");
    switch (code) {
    case 1:
        Msg::information(QStringLiteral("No Item Code."), title);
        geList->setCol(0);
        break;
    case 2:
        Msg::information(QStringLiteral("No Description."), title);
        geList->setCol(1);
        break;
    case 4:
        Msg::information(QStringLiteral("No Quantity."), title);
        geList->setCol(3);
        break;
    case 6:
        Msg::information(QStringLiteral("No Unit Cost."), title);
        geList->setCol(5);
        break;
    case 0:
        // The grid grows only when the current line is the last. From a complete line further up,
        // the cursor goes to the last row that already exists, so no second blank line is made.
        if (geList->Row() == geList->Rows() - 1)
            geList->setRows(geList->Rows() + 1);
        geList->setRow(geList->Rows() - 1);
        NextColumn = 0;
        geList->setCol(0);
        break;
    default:
        break;
    }
    geList->SetFocus();
    // Giving the focus to the grid took it from ADD, which eventFilter has noted. Cleared here, or
    // the next cell entry would skip its pending move.
    AddLostFocus = false;
}

void frmRIVDetails::cmdDelete_Click()
{
    const int row = geList->Row();
    // A line with something still missing goes without a question; only a complete one is asked
    // about.
    if (OKRow(row) == 0 && !Msg::yesNo(QStringLiteral("Are you sure to delete the current row?"),
                                       QStringLiteral("MESSAGE")))
        return;
    // The grid must keep one row below the heading, so a single line is emptied instead of
    // removed. The last of several lines is dropped by shortening the grid, and one in the middle
    // is taken out by its number.
    if (geList->Rows() == 2)
        ClearRow(1);
    else if (row == geList->Rows() - 1)
        geList->setRows(geList->Rows() - 1);
    else
        geList->RemoveRow(row);
    geList->setCol(0);
    geList->SetFocus();
}

// Takes the text in the cell editor, finds the item for the chosen location and fills the current
// line with it. When nothing is taken the cursor stays in the code column; when an item is taken
// it ends in the quantity. geList_txtKeyDown tells the two outcomes apart by that position alone,
// so a new way out must keep to it.
void frmRIVDetails::itemPick()
{
    GridEntry &g = *geList;
    Connection &conn = session().connection();
    clsItem item;
    item.ActiveConnection = &conn;
    if (!item.SearchItem(g.EditText(), cboLocation->currentText(), cboLocation->Tag, false,
                         QString()))
        return;
    // A picked item may stand in the list only once, whatever order or location another line has.
    // Lines from request orders follow a looser rule; see cmdAddRO_Click.
    if (LookForString(item.ItemID, 0)) {
        g.setCol(0);
        Msg::information(QStringLiteral("Item is already in the list."), QStringLiteral("MESSAGE"));
        g.setEditText(QString());
        return;
    }
    const int row = g.Row();
    // An item never delivered gets 1 January 1900, which lastDelivery shows as an empty date.
    const QDateTime ddate = item.LastDeliveryDate.isValid()
                                ? item.LastDeliveryDate
                                : QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    auto set = [&](int col, const QString &text) {
        if (col < g.Cols())
            g.setTextMatrix(row, col, text);
    };
    set(RIVCol::ItemCode, item.ItemID);
    // The editor has its own text beside the cell's, so both receive the full code that was found
    // for what was typed.
    g.setEditText(item.ItemID);
    set(RIVCol::Description,
        item.ItemMaster().ItemName.trimmed() + QLatin1Char(' ') + item.ItemMaster().ItemDesc);
    setLineUnit(g, row, item.UOMDescription, item.ItemMaster().Packing);
    // Cost and stock on hand are kept with all their decimals, while the consumption figures below
    // are rounded to two.
    setShown(g, row, RIVCol::UnitCost, item.ListCost);
    setShown(g, row, RIVCol::OnHand, item.OnHand);
    set(RIVCol::LastDelivery, lastDelivery(ddate, item.LastDeliveryQty));
    set(RIVCol::UOM, QString::number(item.UOM));
    set(RIVCol::DDate, Format(ddate, QStringLiteral("mm/dd/yyyy")));
    setExact(g, row, RIVCol::DQty, item.LastDeliveryQty);
    const QString figure = QStringLiteral("######0.00");
    setFigure(g, row, RIVCol::StockUsed, item.StockUsed, figure);
    setFigure(g, row, RIVCol::Interval, item.Interval, figure);
    setFigure(g, row, RIVCol::Consumption, item.Consumption, figure);
    setFigure(g, row, RIVCol::ReOrder, item.ReOrder, figure);
    // This figure has a query of its own for item and location. The button that opens its sheet is
    // offered only when a row was found, and it is set for the column, so the item picked last
    // decides.
    const Recordset amc = itemAMC(conn, item.ItemID, cboLocation->Tag);
    if (!amc.isEOF()) {
        setFigure(g, row, RIVCol::AMC, amc.number(QStringLiteral("AMC")),
                  QStringLiteral("########0.00"));
        g.SetColumnButton(RIVCol::AMC, GridEntry::CellButton);
    } else {
        g.SetColumnButton(RIVCol::AMC, GridEntry::NoButton);
    }
    setShown(g, row, RIVCol::Packing, item.ItemMaster().Packing);
    // The description is filled by now, so this locks the code before the cursor leaves it.
    lockTakenCode();
    g.setCol(RIVCol::Quantity);
}

// The button of a cell opens the window that belongs to its column, and the result is written back
// to the line. A branch that changes quantity or unit cost must also renew the line total and then
// the document total, in that order, because the second is summed from the first.
void frmRIVDetails::geList_CmdButtonClick()
{
    GridEntry &g = *geList;
    const int row = g.Row();
    switch (g.Col()) {
    case RIVCol::ItemCode:
        itemPick();
        break;
    case RIVCol::Description: {
        if (!rivVariant().requestOrder)
            break;
        QWidget *w = WindowRegistry::instance(QStringLiteral("frmChangeDesc"));
        WindowRegistry::setProperty(w, "Description", g.TextMatrix(row, RIVCol::Description));
        WindowRegistry::execModal(w);
        if (WindowRegistry::property(w, "isOK").toBool()) {
            const QString text = WindowRegistry::property(w, "Description").toString();
            g.setTextMatrix(row, RIVCol::Description, text);
            g.setEditText(text);
        }
        break;
    }
    case RIVCol::Packing: {
        QWidget *w = WindowRegistry::instance(QStringLiteral("frmChangePacking"));
        // The three figures go in and come back together: a quantity and a price per pack mean
        // something else once the pack size changes, so none of them may be updated alone.
        for (const auto &[name, col] : {std::pair{"Packing", int(RIVCol::Packing)},
                                        {"Quantity", int(RIVCol::Quantity)},
                                        {"UnitCost", int(RIVCol::UnitCost)}})
            WindowRegistry::setProperty(w, name, dataNumber(g, row, col));
        WindowRegistry::execModal(w);
        if (WindowRegistry::property(w, "isCanceled").toBool())
            break;
        const double packing = WindowRegistry::property(w, "Packing").toDouble();
        CellValue::set(*g.grid, row, RIVCol::Packing, packing, BoxValue::editableText(packing));
        g.setEditText(g.TextMatrix(row, RIVCol::Packing));
        // lineUnit supplies the bare unit name, from which the pack text is built anew with the
        // new size.
        setLineUnit(g, row, lineUnit(g, row), packing);
        const double quantity = WindowRegistry::property(w, "Quantity").toDouble();
        CellValue::set(*g.grid, row, RIVCol::Quantity, quantity, BoxValue::editableText(quantity));
        const double unitCost = WindowRegistry::property(w, "UnitCost").toDouble();
        CellValue::set(*g.grid, row, RIVCol::UnitCost, unitCost, DoubleDisplayFormat(unitCost));
        setLineTotal(g, row, quantity * unitCost);
        lblTotal->setText(DoubleDisplayFormat(TotalForColumn()));
        break;
    }
    case RIVCol::UOMName: {
        clsUnitOfMeasure unit;
        if (unit.SearchUOM(QString())) {
            // The unit's code and its name stand in two cells and must change together, or the
            // line would show one unit and hold another.
            g.setTextMatrix(row, RIVCol::UOM, QString::number(unit.Code));
            setLineUnit(g, row, unit.Description, dataNumber(g, row, RIVCol::Packing));
            g.setEditText(g.TextMatrix(row, RIVCol::UOMName));
        }
        break;
    }
    case RIVCol::AMC: {
        QWidget *w = WindowRegistry::instance(QStringLiteral("frmForOrderInfo"));
        if (!w)
            break;
        // The period last used is kept as text in the line, so reopening the sheet begins from the
        // same dates. "MM/dd/yyyy" here and "mm/dd/yyyy" in the Format calls below describe one
        // layout in two notations, and they have to stay alike. A line without a period yields an
        // invalid date.
        WindowRegistry::setPropertyIfDeclared(
            w, "StartDate",
            QDate::fromString(g.TextMatrix(row, RIVCol::SheetStart), QStringLiteral("MM/dd/yyyy")));
        WindowRegistry::setPropertyIfDeclared(
            w, "EndDate",
            QDate::fromString(g.TextMatrix(row, RIVCol::SheetEnd), QStringLiteral("MM/dd/yyyy")));
        WindowRegistry::setPropertyIfDeclared(w, "ItemID", g.TextMatrix(row, RIVCol::ItemCode));
        WindowRegistry::setPropertyIfDeclared(w, "LocationID", cboLocation->Tag);
        WindowRegistry::setPropertyIfDeclared(w, "Location", cboLocation->currentText());
        WindowRegistry::execModal(w);
        if (!WindowRegistry::property(w, "TheresEntry").toBool())
            break;
        setFigure(g, row, RIVCol::AMC, NumVal(WindowRegistry::property(w, "AMC")),
                  QStringLiteral("#########0.00"));
        g.setEditText(g.TextMatrix(row, RIVCol::AMC));
        // A sheet that reached no quantity leaves the line's own. The sheet counts whole packs,
        // as the line does under either setting of IsCanConvert.
        const double forOrder = NumVal(WindowRegistry::property(w, "QuantityForOrder"));
        if (forOrder > 0) {
            setFigure(g, row, RIVCol::Quantity, forOrder, QStringLiteral("############"));
            setLineTotal(g, row, forOrder * dataNumber(g, row, RIVCol::UnitCost));
            lblTotal->setText(DoubleDisplayFormat(TotalForColumn()));
        }
        g.setTextMatrix(
            row, RIVCol::SheetStart,
            Format(QDateTime(WindowRegistry::property(w, "StartDate").toDate(), QTime(0, 0)),
                   QStringLiteral("mm/dd/yyyy")));
        g.setTextMatrix(
            row, RIVCol::SheetEnd,
            Format(QDateTime(WindowRegistry::property(w, "EndDate").toDate(), QTime(0, 0)),
                   QStringLiteral("mm/dd/yyyy")));
        break;
    }
    default:
        break;
    }
}

// Runs as the text in the cell editor changes and acts only on quantity and unit cost. With
// request orders a quantity has to pass the plan first and then, if the line names an order, what
// is left on that order. A refused one brings a warning and leaves the line total as it was. The
// typed text is not taken back here; the save can still refuse it through PlanRefusal.
void frmRIVDetails::geList_txtChange()
{
    GridEntry &g = *geList;
    const int row = g.Row();
    if (g.Col() == RIVCol::Quantity) {
        const double q = g.EditNumber();
        if (rivVariant().requestOrder) {
            QString plan;
            if (!GetPPMPQuantity(session().connection(), q, cboLocation->Tag,
                                 g.TextMatrix(row, RIVCol::ItemCode), plan)) {
                Msg::exclamation(Requisitions::insufficientPPMPMessage(plan));
                return;
            }
            const QString doc = g.TextMatrix(row, RIVCol::DocNum);
            if (!doc.isEmpty()) {
                const double r = checkROQty(doc, g.TextMatrix(row, RIVCol::ItemCode));
                // The limit itself is allowed: with 10 left on the order, 10 passes and 11 is
                // refused.
                if (q > r) {
                    Msg::exclamation(Requisitions::exceedsRemainingROMessage(r));
                    return;
                }
            }
        }
        // The figure being typed is read from the editor, and the other factor from its cell. The
        // unit cost branch does the same the other way round.
        setLineTotal(g, row, dataNumber(g, row, RIVCol::UnitCost) * q);
    } else if (g.Col() == RIVCol::UnitCost) {
        setLineTotal(g, row, g.EditNumber() * dataNumber(g, row, RIVCol::Quantity));
    } else {
        return;
    }
    // The document total follows every change of a line's total, not only the next click.
    lblTotal->setText(DoubleDisplayFormat(TotalForColumn()));
}

// Decides where Enter leads: from the code to the quantity, from there to the unit cost or the
// remarks, and from either of those to the quantity of the next line. The target goes into
// NextColumn, and geList_EnterCell finishes the move if the cursor is not there yet. KeyCode is a
// reference, so setting it to 0 swallows the key.
void frmRIVDetails::geList_txtKeyDown(int &KeyCode, int)
{
    if (KeyCode != KeyCodes::Return)
        return;
    GridEntry &g = *geList;
    const int col = g.Col();
    if (col == RIVCol::ItemCode) {
        NextColumn = RIVCol::Quantity;
        itemPick();
        // No item taken: the cell stays for another try.
        if (g.Col() == RIVCol::ItemCode) {
            KeyCode = 0;
            ColumnPending = false;
            return;
        }
    } else if (col == RIVCol::Quantity) {
        // initializeGrid gives the unit cost no width, and a hidden cell is no place to stop, so
        // Enter goes on to the remarks. Widening that column is enough to bring it into the walk.
        NextColumn = g.ColWidth(RIVCol::UnitCost) == 0 ? RIVCol::Remarks : RIVCol::UnitCost;
    } else if (col == RIVCol::UnitCost || col == RIVCol::Remarks) {
        NextColumn = RIVCol::Quantity;
        // On the last line the cursor stays in that line and returns to its quantity; new lines
        // come from ADD.
        if (g.Row() < g.Rows() - 1)
            g.setRow(g.Row() + 1);
        g.setCol(RIVCol::Quantity);
    }
    // Armed only while the cell still has to move: a step that already reached it leaves
    // nothing pending for a later click.
    ColumnPending = g.Col() != NextColumn;
    // Enter may also carry the focus on to ADD, and this has eventFilter send it back to the grid.
    // After the unit cost the flag is not set, so ADD can keep the focus for a new line.
    if (col != RIVCol::UnitCost)
        ReturnFocusToGrid = true;
}

void frmRIVDetails::lockTakenCode()
{
    // A line's code is typed until an item is taken; then only a new pick changes it, so the
    // code cell never disagrees with the rest of the line.
    GridEntry &g = *geList;
    const int row = g.Row();
    // A filled description is the sign that an item was taken. The row is tested first, as the
    // heading or a row outside the grid holds no line.
    const bool taken =
        row >= 1 && row < g.Rows() && !g.TextMatrix(row, RIVCol::Description).isEmpty();
    // The lock belongs to the whole column, so it is worked out anew whenever another line is
    // entered: a filled line closes it and a blank one opens it. It is set only when it really
    // changes.
    if (g.ColumnLocked(RIVCol::ItemCode) != taken)
        g.SetColumnLock(RIVCol::ItemCode, taken);
}

// The lock comes first because it depends on the line just entered and must be right on either
// path below.
void frmRIVDetails::geList_EnterCell()
{
    lockTakenCode();
    // The focus coming back from ADD enters a cell by itself. That one entry is passed over, and a
    // waiting move stays for the next.
    if (AddLostFocus) {
        AddLostFocus = false;
        return;
    }
    if (ColumnPending) {
        // Cleared before the cursor moves: the move enters a cell again and would otherwise repeat
        // itself.
        ColumnPending = false;
        geList->setCol(NextColumn);
    }
}

// A click says where the user wants to be, so a move still waiting from Enter is dropped.
// loadExisting calls this as well, to bring the total and the figures up to date.
void frmRIVDetails::geList_Click()
{
    ColumnPending = false;
    lblTotal->setText(DoubleDisplayFormat(TotalForColumn()));
    LoadToText();
}

// One client has a for-order window of its own. The choice is made here alone, so that
// ShowFormGLCode and GetFormGLCode are sure to speak to the same window.
QWidget *frmRIVDetails::forOrderWindow() const
{
    return WindowRegistry::instance(clientIs({"XUBW"}) ? QStringLiteral("frmGLCode")
                                                       : QStringLiteral("frmGLCode_Ver2"));
}

// Hands the record, location and supplier to the for-order window and runs it until it closes. The
// items are not returned here; cmdAddGeneric_Click reads them from GenericItems afterwards.
void frmRIVDetails::ShowFormGLCode()
{
    QWidget *w = forOrderWindow();
    if (!w)
        return;
    WindowRegistry::setProperty(w, "RecordNumber", RecordNumber);
    WindowRegistry::setProperty(w, "Location", cboLocation->currentText());
    WindowRegistry::setProperty(w, "LocationID", cboLocation->Tag);
    // The supplier fields are controls inside the other window, found by name. If one is absent or
    // of another type the cast gives null and it is passed over.
    if (auto *code = qobject_cast<QLineEdit *>(
            WindowRegistry::control(w, QStringLiteral("txtSupplierCode"))))
        code->setText(txtSupplierCode->text());
    if (auto *name =
            qobject_cast<QLabel *>(WindowRegistry::control(w, QStringLiteral("lblSupplierName"))))
        name->setText(txtSupplierName->text());
    WindowRegistry::execModal(w);
}

// Takes over the supplier that the for-order window ended with, and is of use only after
// ShowFormGLCode has run.
void frmRIVDetails::GetFormGLCode()
{
    QWidget *w = forOrderWindow();
    if (!w)
        return;
    txtSupplierCode->setText(WindowRegistry::property(w, "SupplierID").toString());
    txtSupplierName->setText(WindowRegistry::property(w, "Supplier").toString());
}

// Runs the for-order window and then turns the items left in GenericItems into lines of the grid,
// one line for an item.
void frmRIVDetails::cmdAddGeneric_Click()
{
    lblMessage->setText(QStringLiteral("Deleting unprocess Purchase Requests"));
    lblMessage->repaint();
    lblMessage->clear();
    ShowFormGLCode();
    const colGeneric &items = GenericItems();
    // With nothing chosen, the supplier and the lines both stay as they were.
    if (items.Count() == 0)
        return;
    if (hospital().IsRIVSupplier)
        GetFormGLCode();
    GridEntry &g = *geList;
    const auto &sw = hospital().InvSwitches;
    const bool government = sw.IsGovernment();
    const bool byRequestOrder = government && !sw.Switch237();
    const bool consumption = clientIs({"QOPTU", "WEXQ"});
    const QString two = QStringLiteral("#########0.00");
    for (int i = 1; i <= items.Count(); ++i) {
        const GenericObject &item = *items.Item(i);
        for (int r = 1; r < g.Rows(); ++r) {
            // Normally the code alone marks a repeat. When lines are kept by request order, target
            // location and document must match too, so one item may appear for several of them.
            bool same = g.TextMatrix(r, RIVCol::ItemCode) == item.GLCode;
            if (same && byRequestOrder)
                same = g.TextMatrix(r, RIVCol::TLocID) == item.TargetLocationID &&
                       g.TextMatrix(r, RIVCol::DocNum) == item.DocumentNumber;
            if (same) {
                Msg::information(QStringLiteral("Item already on the list!"));
                return;
            }
        }
        // The blank row of an unused list is filled before any is added, and the last row is the
        // target either way: two rows with no code give row 1, while four rows grow to five and
        // give row 4.
        if (!(g.Rows() == 2 && g.TextMatrix(1, RIVCol::ItemCode).isEmpty()))
            g.setRows(g.Rows() + 1);
        const int row = g.Rows() - 1;
        auto set = [&](int col, const QString &text) { g.setTextMatrix(row, col, text); };
        // No delivery reads as 1 January 1900, as the line statement stores it.
        const QDateTime delivered(item.LastDeliveryDate.isValid() ? item.LastDeliveryDate
                                                                  : QDate(1900, 1, 1),
                                  QTime(0, 0));
        // The list counts whole packs priced per pack, as the line does.
        const double quantity = item.ForOrderQuantity;
        set(RIVCol::ItemCode, item.GLCode);
        set(RIVCol::Description, item.GenericName);
        setFigure(g, row, RIVCol::Packing, double(item.Packing), QStringLiteral("#######"));
        setFigure(g, row, RIVCol::Quantity, quantity,
                  clientIs({"GHWZ"}) ? QStringLiteral("##########0.00")
                                     : QStringLiteral("##########"));
        setLineUnit(g, row, item.UOM, item.Packing);
        CellValue::set(*g.grid, row, RIVCol::UnitCost, item.ListCost, plainNumber(item.ListCost));
        setLineTotal(g, row, quantity * item.ListCost);
        setShown(g, row, RIVCol::OnHand, item.BOH);
        set(RIVCol::LastDelivery, lastDelivery(delivered, item.LastDeliveryQuantity));
        set(RIVCol::UOM, item.UOM_ID);
        // A figure of zero is not written, so the cell stays blank.
        if (item.AMC > 0)
            setFigure(g, row, RIVCol::AMC, item.AMC, QStringLiteral("########0.00"));
        set(RIVCol::DDate, Format(delivered, QStringLiteral("mm/dd/yyyy")));
        setExact(g, row, RIVCol::DQty, item.LastDeliveryQuantity);
        set(RIVCol::Generic, item.GenericOrBrand ? QStringLiteral("*") : QString());
        setFigure(g, row, RIVCol::DT, item.DT, two);
        setFigure(g, row, RIVCol::SSL, item.SSL, two);
        if (consumption) {
            setFigure(g, row, RIVCol::StockUsed, item.StockUsed, two);
            setFigure(g, row, RIVCol::Interval, item.Interval, two);
            setFigure(g, row, RIVCol::Consumption, item.Consumption, two);
            setFigure(g, row, RIVCol::ReOrder, item.ReOrder, two);
        }
        if (byRequestOrder && g.Cols() > RIVCol::TLocID) {
            set(RIVCol::DocNum, QString());
            set(RIVCol::TLocID, QString());
        }
        if (consumption)
            LoadToText();
    }
    g.setCol(RIVCol::Quantity);
    g.setRow(g.Rows() - 1);
    g.SetFocus();
    lblTotal->setText(DoubleDisplayFormat(TotalForColumn()));
}

// Adds the lines picked from request orders in the modal picker. Each pick also puts its order's
// remarks and requesting location into the header, so with picks from several orders the last one
// is what the header shows. A pick without a for-order row, or one already in the list, adds no
// line.
void frmRIVDetails::cmdAddRO_Click()
{
    QWidget *picker = WindowRegistry::instance(QStringLiteral("frmRODetails"));
    if (!picker)
        return;
    WindowRegistry::setProperty(picker, "LocationID", cboLocation->Tag);
    WindowRegistry::setProperty(picker, "RecordNumber", RecordNumber);
    WindowRegistry::setProperty(picker, "isPR", true);
    WindowRegistry::execModal(picker);
    Connection &conn = session().connection();
    GridEntry &g = *geList;
    const bool consumption = clientIs({"QOPTU", "WEXQ"});
    // Held as a list of its own, so the loop does not depend on the shared one staying unchanged.
    const QList<RequestOrderPick> picked = RequestOrderItems();
    for (const RequestOrderPick &item : picked) {
        const QString doc = item.document;
        const QString itemId = item.itemId;
        const QString target = item.targetLocationId;
        const double qty = item.quantity;
        txtRemarks->setText(requestOrderRemarks(conn, doc));
        QString reqLoc;
        const QString reqName = GetRequestingLocation(conn, doc, reqLoc, false);
        {
            // Only the name is shown here, and its id goes into Tag just below. The blocked
            // signals keep a change of index from putting another id there.
            const QSignalBlocker block(cboReqLocation);
            cboReqLocation->setEditText(reqName);
        }
        cboReqLocation->Tag = reqLoc;
        // An item without a delivery row gets empty values, never the previous line's.
        double dQty = 0;
        QDateTime dDate(QDate(1900, 1, 1), QTime(0, 0));
        QString uom;
        qint64 uomId = 0;
        double listCost = 0;
        const Recordset info = glCodeInfo(conn, itemId);
        if (!info.isEOF()) {
            dQty = info.number(QStringLiteral("dQty"));
            if (info.dateTime(QStringLiteral("DDate")).isValid())
                dDate = info.dateTime(QStringLiteral("DDate"));
            uom = info.text(QStringLiteral("UOM"));
            uomId = info.integer(QStringLiteral("UOM_ID"));
            listCost = info.number(QStringLiteral("ListCost"));
        }
        // This row supplies the code, name, packing and stock of the line; without it there is
        // nothing to fill in, and the pick is left out.
        const Recordset fo = listForOrderByGLCodeSpecific(conn, {cboLocation->Tag, itemId});
        if (fo.isEOF())
            continue;
        const QString code = fo.text(QStringLiteral("GLCode"));
        bool duplicate = false;
        // Order, item and target location must all agree to make a repeat. The same item from
        // another order gets a line of its own, because the open quantity is counted order by
        // order in checkROQty.
        for (int r = 1; r < g.Rows(); ++r)
            if (g.TextMatrix(r, RIVCol::DocNum) == doc &&
                g.TextMatrix(r, RIVCol::ItemCode) == code &&
                g.TextMatrix(r, RIVCol::TLocID) == target)
                duplicate = true;
        if (duplicate)
            continue;
        const double boh = fo.number(QStringLiteral("BOH"));
        const double amc = fo.number(QStringLiteral("AMC"));
        // The request quantity less the stock on hand: 120 with 45 on hand gives 75. It reaches
        // the grid only for the clients with consumption figures.
        const double stockUsed = fo.number(QStringLiteral("PR Qty")) - boh;
        // The blank row of an unused list is filled first, as in cmdAddGeneric_Click.
        if (!g.TextMatrix(1, RIVCol::ItemCode).isEmpty() || g.Rows() != 2)
            g.setRows(g.Rows() + 1);
        const int row = g.Rows() - 1;
        auto set = [&](int col, const QString &text) { g.setTextMatrix(row, col, text); };
        const QString two = QStringLiteral("#########0.00");
        set(RIVCol::ItemCode, code);
        set(RIVCol::Description, fo.text(QStringLiteral("Item Name")));
        setFigure(g, row, RIVCol::Packing, double(fo.integer(QStringLiteral("Packing"))),
                  QStringLiteral("#######"));
        // Kept with every decimal instead of being cut to a picture, so that the line asks for
        // exactly what was picked.
        CellValue::set(*g.grid, row, RIVCol::Quantity, qty, BoxValue::editableText(qty));
        setLineUnit(g, row, uom, double(fo.integer(QStringLiteral("Packing"))));
        CellValue::set(*g.grid, row, RIVCol::UnitCost, listCost, plainNumber(listCost));
        setLineTotal(g, row, listCost * qty);
        setShown(g, row, RIVCol::OnHand, boh);
        set(RIVCol::LastDelivery, lastDelivery(dDate, dQty));
        set(RIVCol::UOM, QString::number(uomId));
        if (amc > 0)
            setFigure(g, row, RIVCol::AMC, amc, QStringLiteral("########0.00"));
        set(RIVCol::DDate, Format(dDate, QStringLiteral("mm/dd/yyyy")));
        // No delivery quantity leaves this cell blank, though its value is still 0.
        setExact(g, row, RIVCol::DQty, dQty);
        set(RIVCol::Generic, QString());
        setFigure(g, row, RIVCol::DT, fo.number(QStringLiteral("LT")), two);
        setFigure(g, row, RIVCol::SSL, fo.number(QStringLiteral("SSL")), two);
        if (consumption) {
            setFigure(g, row, RIVCol::StockUsed, stockUsed, two);
            // A request order brings no figures for these three, so they are written as zero.
            for (int c : {RIVCol::Interval, RIVCol::Consumption, RIVCol::ReOrder})
                setFigure(g, row, c, 0.0, two);
            LoadToText();
        }
        set(RIVCol::DocNum, doc);
        set(RIVCol::TLocID, target);
        // The line now carries its order number, by which geList_txtChange holds the quantity to
        // what the order has left and the repeat check above knows the line again.
        g.setCol(RIVCol::Quantity);
        g.setRow(row);
        g.SetFocus();
    }
    // Summed once after the loop, which covers all the lines added and is still right when none
    // was.
    lblTotal->setText(DoubleDisplayFormat(TotalForColumn()));
}
