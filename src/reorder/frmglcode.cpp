/*
 * Shows a modal list of items to order at one location, lets the user tick rows and adjust
 * quantities, and hands the ticked rows to GenericItems(). Folder and item rows lie in one flat
 * grid: zero-width columns hold the row kind, group code, folder state and tick, and the row
 * methods work on these texts. Showing the window runs Form_Load and then a delayed first load;
 * loadList has to fill the rows before FillFolderForOrder can total the folders. m_xubw selects
 * between two variants of layout, search and supplier handling.
 */
#include "reorder/frmglcode.h"

#include "platform/base/textcase.h"
#include "platform/forms/entrykeys.h"

#include "core/colgeneric.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/locationprocedures.h"
#include "core/lookups.h"
#include "core/namesearch.h"
#include "core/numbers.h"
#include "core/procedures.h"
#include "core/session.h"
#include "masterdata/locations/clssupplier.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/colornumbers.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/regional.h"
#include "platform/db/procedures.h"
#include "platform/forms/backgroundwork.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "reorder/fororderlist.h"
#include "requisitions/frmrivdetails.h"
#include "requisitions/procedures.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
namespace C = ForOrderCol;

namespace
{

// Colours of the legend and the folder rows.
constexpr qint64 kFolderColor = 12648384;  // light green, "Generic"
// Colour numbers keep red in the lowest byte: 12632319 is hex C0C0FF, which reads as red 255,
// green 192, blue 192. Taken red first, the same digits would give a light blue.
constexpr qint64 kChangedColor = 12632319; // light red, "Item By Brand"

// The row kind is the text in the Parent column, "T" for a folder and "F" for an item. The bounds
// test makes the header row, a row past the end and the 0 from ParentRow answer false, so callers
// can pass these without a check of their own.
bool isFolder(const FlexGrid &g, int row)
{
    return row >= 1 && row < g.Rows() && g.TextMatrix(row, C::Parent) == u"T"_s;
}
// Not the plain opposite of isFolder: the blank row that ClearGrid leaves has neither letter, so
// both answer false for it.
bool isItem(const FlexGrid &g, int row)
{
    return row >= 1 && row < g.Rows() && g.TextMatrix(row, C::Parent) == u"F"_s;
}

// A figure of the list: the number kept beside the cell's text, else the text read back in the
// workstation's form (a cell written without one); 0 for none.
double figure(const FlexGrid &g, int row, int col)
{
    // The stored type decides the path: a number is returned as it is, with decimals that the
    // cell's text may not show, while a string goes through shownNumber.
    const QVariant v = CellValue::value(g, row, col);
    return v.typeId() == QMetaType::QString ? corenumbers::shownNumber(v.toString()) : v.toDouble();
}

// Item codes and barcodes are digit strings.
bool readsAsNumber(const QString &text)
{
    // Takes an optional sign and digits with at most one decimal point: "0123", "12." and ".5"
    // match, while "12A", "1,200" and an empty text do not. Being static, the pattern is built
    // once.
    static const QRegularExpression re(u"^[-+]?(\\d+\\.?\\d*|\\.\\d+)$"_s);
    return re.match(text).hasMatch();
}

// Case is ignored, but the whole client name has to match, not just a part of it.
bool clientIs(const char *code)
{
    return hospital().ClientName.compare(QLatin1String(code), Qt::CaseInsensitive) == 0;
}

// The parent owns the returned widget and the widget owns its labels, so the caller only has to
// place it in a layout.
QWidget *swatch(const QColor &color, const QString &text, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    auto *box = new QLabel(w);
    box->setFixedSize(16, 16);
    box->setStyleSheet(u"background-color: %1; border: 1px solid gray;"_s.arg(color.name()));
    h->addWidget(box);
    h->addWidget(new QLabel(text, w));
    return w;
}

// open lays a lighter slanted front over the folder, and emblem adds a blue disc. il1 asks for the
// emblem on a closed folder only; loadList puts that picture on items that belong to no folder.
QPixmap folderPicture(bool open, bool emblem)
{
    QPixmap p(20, 18);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(150, 110, 0));
    g.setBrush(QColor(255, 210, 60));
    // Half-pixel coordinates put the one-pixel outline on whole pixels; with antialiasing, whole
    // coordinates would smear it over two.
    g.drawRect(QRectF(1.5, 2.5, 7, 3));
    g.drawRect(QRectF(1.5, 4.5, 16, 11));
    if (open) {
        g.setBrush(QColor(255, 235, 130));
        g.drawPolygon(QPolygonF(
            {QPointF(4.5, 8.5), QPointF(19.5, 8.5), QPointF(16.5, 15.5), QPointF(1.5, 15.5)}));
    }
    if (emblem) {
        g.setPen(QColor(0, 90, 160));
        g.setBrush(QColor(80, 160, 230));
        g.drawEllipse(QRectF(7.5, 7.5, 6, 6));
    }
    return p;
}

// The border colour tells the kinds of box apart: il1 asks for black, blue and gray ones. The tick
// is drawn in the border's colour with a pen twice as wide.
QPixmap boxPicture(const QColor &border, bool ticked)
{
    QPixmap p(15, 15);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(border, 1));
    g.setBrush(Qt::white);
    g.drawRect(QRectF(1.5, 1.5, 12, 12));
    if (ticked) {
        g.setPen(QPen(border, 2));
        g.drawPolyline(QPolygonF({QPointF(4, 7.5), QPointF(6.5, 10.5), QPointF(11, 4.5)}));
    }
    return p;
}

QPixmap branchPicture()
{
    QPixmap p(18, 20);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    g.drawLine(8, 0, 8, 10);
    g.drawLine(8, 10, 17, 10);
    return p;
}

} // namespace

// Picture numbers: 1 closed folder, 2 open folder, 3 and 4 black box empty and ticked, 5 folder
// with emblem, 6 branch lines, 7 and 8 blue box ticked and empty, 9 gray box. The black pair runs
// empty then ticked, the blue pair the other way round. An index outside 1 to 9 gives a null
// pixmap.
QPixmap frmGLCode::il1(int index)
{
    // Static inside the function, so the pixmaps are drawn at the first call; a QPixmap cannot be
    // made before the application object exists. Slot 0 is a filler that lets the numbering start
    // at 1.
    static const QPixmap pictures[] = {
        QPixmap(),
        folderPicture(false, false),
        folderPicture(true, false),
        boxPicture(Qt::black, false),
        boxPicture(Qt::black, true),
        folderPicture(false, true),
        branchPicture(),
        boxPicture(QColor(0, 0, 200), true),
        boxPicture(QColor(0, 0, 200), false),
        boxPicture(Qt::gray, false),
    };
    return index >= 1 && index <= 9 ? pictures[index] : QPixmap();
}

// Builds and connects the widgets; the list itself is not read until the window is shown.
frmGLCode::frmGLCode(bool xubwVariant, QWidget *parent) : QDialog(parent), m_xubw(xubwVariant)
{
    // source() puts this name into the procedure name of each handler, so the two variants can be
    // told apart there.
    setObjectName(xubwVariant ? u"frmGLCode"_s : u"frmGLCode_Ver2"_s);
    setWindowTitle(u"For Order Chart"_s);
    setModal(true);
    resize(1018, xubwVariant ? 528 : 518);

    auto *search = new QGroupBox(u"&Search"_s, this);
    auto *sl = new QGridLayout(search);
    optAllSupplier[0] = new QRadioButton(u"By Supplier"_s, search);
    optAllSupplier[1] = new QRadioButton(u"All Items"_s, search);
    optAllSupplier[0]->setObjectName(u"optAllSupplier_0"_s);
    optAllSupplier[1]->setObjectName(u"optAllSupplier_1"_s);
    txtSupplierCode = new QLineEdit(search);
    txtSupplierCode->setObjectName(u"txtSupplierCode"_s);
    cmdSearch2 = new QPushButton(u"..."_s, search);
    cmdSearch2->setObjectName(u"cmdSearch2"_s);
    cmdSearch2->setFixedWidth(28);
    auto *lblSupplier = new QLabel(u"Supplier"_s, search);
    lblSupplier->setStyleSheet(u"color: red;"_s);
    lblSupplierName = new QLabel(search);
    lblSupplierName->setObjectName(u"lblSupplierName"_s);
    lblSupplierName->setFrameShape(QFrame::StyledPanel);
    lblSupplierName->setAutoFillBackground(true);
    lblSupplierName->setBackgroundRole(QPalette::Base);
    lblSupplierName->setMinimumWidth(280);
    txtSearch = new QLineEdit(search);
    txtSearch->setObjectName(u"txtSearch"_s);
    cmdSearch = new QPushButton(u"&Search"_s, search);
    cmdSearch->setObjectName(u"cmdSearch"_s);
    sl->addWidget(optAllSupplier[0], 0, 0);
    sl->addWidget(optAllSupplier[1], 0, 1);
    sl->addWidget(lblSupplier, 1, 0);
    sl->addWidget(txtSupplierCode, 1, 1);
    sl->addWidget(cmdSearch2, 1, 2);
    sl->addWidget(lblSupplierName, 1, 3, 1, 2);
    sl->addWidget(new QLabel(u"Product"_s, search), 2, 0);
    sl->addWidget(txtSearch, 2, 1, 1, 3);
    sl->addWidget(cmdSearch, 2, 4);
    // cmdChange exists in this variant only, which is why its connect further down tests the
    // pointer and Form_Load touches it only under m_xubw.
    if (m_xubw) {
        cmdChange = new QPushButton(u"&Change Supplier Item"_s, search);
        cmdChange->setObjectName(u"cmdChange"_s);
        sl->addWidget(cmdChange, 0, 3, 1, 2, Qt::AlignRight);
    }

    auto *location = new QGroupBox(u"&Location"_s, this);
    auto *ll = new QVBoxLayout(location);
    cboLocation = new DataCombo(location);
    cboLocation->setObjectName(u"cboLocation"_s);
    cboLocation->setEditable(true);
    cboLocation->setMinimumWidth(260);
    ll->addWidget(cboLocation);
    ll->addStretch();

    auto *gridFrame = new QFrame(this);
    gridFrame->setFrameShape(QFrame::StyledPanel);
    auto *gl = new QVBoxLayout(gridFrame);
    gl->setContentsMargins(2, 2, 2, 2);
    flexMSH = new FlexGrid(gridFrame);
    flexMSH->setObjectName(u"flexMSH"_s);
    gl->addWidget(flexMSH);
    // The button is a child of the grid, not of the frame, so PositionButton moves it in the
    // grid's own coordinates.
    cmdCom = new QPushButton(u"..."_s, flexMSH);
    cmdCom->setObjectName(u"cmdCom"_s);
    cmdCom->setFlat(true);
    cmdCom->setFixedSize(21, 18);
    cmdCom->setToolTip(u"Reorder sheet"_s);
    cmdCom->hide();
    frmLabel = new QFrame(flexMSH);
    frmLabel->setFrameShape(QFrame::Box);
    frmLabel->setAutoFillBackground(true);
    auto *fl = new QVBoxLayout(frmLabel);
    lblLabel = new QLabel(u"Initializing List..."_s, frmLabel);
    pb = new QProgressBar(frmLabel);
    fl->addWidget(lblLabel);
    fl->addWidget(pb);
    frmLabel->setGeometry(300, 160, 360, 70);
    frmLabel->hide();
    pb->hide();
    flexSubList = new FlexGrid(this);
    flexSubList->setObjectName(u"flexSubList"_s);
    flexSubList->hide();

    cmdGenerate = new QPushButton(u"&Refresh List"_s, this);
    cmdFolder = new QPushButton(u"Open All Folders"_s, this);
    cmdRecompute = new QPushButton(u"Recompute AMC"_s, this);
    auto *legend = new QGroupBox(u"Item for Order"_s, this);
    auto *lh = new QHBoxLayout(legend);
    lh->addWidget(swatch(ColorNumber::toColor(kForOrderRowColor), u"Item with Generic"_s, legend));
    lh->addWidget(swatch(ColorNumber::toColor(kChangedColor), u"Item By Brand"_s, legend));
    lh->addWidget(swatch(ColorNumber::toColor(kFolderColor), u"Generic"_s, legend));
    cmdOrder = new QPushButton(u"&Order Items"_s, this);
    cmdClose = new QPushButton(u"&Close"_s, this);
    cmdGenerate->setObjectName(u"cmdGenerate"_s);
    cmdFolder->setObjectName(u"cmdFolder"_s);
    cmdRecompute->setObjectName(u"cmdRecompute"_s);
    cmdOrder->setObjectName(u"cmdOrder"_s);
    cmdClose->setObjectName(u"cmdClose"_s);
    // Qt makes push buttons in a dialog auto-default, so Enter in a text box could press one of
    // these. The boxes have their own use for Enter, handled in eventFilter.
    for (QPushButton *b :
         {cmdGenerate, cmdFolder, cmdRecompute, cmdOrder, cmdClose, cmdSearch, cmdSearch2, cmdCom})
        b->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cmdGenerate);
    bottom->addWidget(cmdFolder);
    bottom->addWidget(cmdRecompute);
    bottom->addWidget(legend);
    bottom->addStretch();
    bottom->addWidget(cmdOrder);
    bottom->addWidget(cmdClose);

    auto *top = new QHBoxLayout;
    top->addWidget(search, 3);
    top->addWidget(location, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(gridFrame, 1);
    main->addLayout(bottom);

    // Wraps a handler without arguments so that it runs inside runEvent under its own name. The
    // returned lambda outlives this constructor, so it copies body; name is kept as a bare pointer
    // and has to be a string literal.
    const auto event = [this](const char *name, std::function<void()> body) {
        return [this, name, body] { runEvent(source(name), [&](Proc &) { body(); }); };
    };
    connect(cmdGenerate, &QPushButton::clicked, this,
            event("cmdGenerate_Click", [this] { cmdGenerate_Click(); }));
    connect(cmdFolder, &QPushButton::clicked, this,
            event("cmdFolder_Click", [this] { cmdFolder_Click(); }));
    connect(cmdRecompute, &QPushButton::clicked, this,
            event("cmdRecompute_Click", [this] { cmdRecompute_Click(); }));
    connect(cmdOrder, &QPushButton::clicked, this,
            event("cmdOrder_Click", [this] { cmdOrder_Click(); }));
    connect(cmdClose, &QPushButton::clicked, this,
            event("cmdClose_Click", [this] { cmdClose_Click(); }));
    connect(cmdCom, &QPushButton::clicked, this, event("cmdCom_Click", [this] { cmdCom_Click(); }));
    connect(cmdSearch, &QPushButton::clicked, this,
            event("cmdSearch_Click", [this] { cmdSearch_Click(); }));
    connect(cmdSearch2, &QPushButton::clicked, this,
            event("cmdSearch2_Click", [this] { cmdSearch2_Click(); }));
    if (cmdChange)
        connect(cmdChange, &QPushButton::clicked, this,
                event("cmdChange_Click", [this] { cmdChange_Click(); }));
    for (int i = 0; i < 2; ++i)
        connect(optAllSupplier[i], &QRadioButton::clicked, this,
                event("optAllSupplier_Click", [this, i] { optAllSupplier_Click(i); }));
    connect(cboLocation, &QComboBox::currentTextChanged, this,
            event("cboLocation_Change", [this] { cboLocation_Change(); }));
    // textEdited, unlike textChanged, stays silent on setText, so the item id that Search writes
    // into the box does not start another search.
    connect(txtSearch, &QLineEdit::textEdited, this,
            event("txtSearch_Change", [this] { txtSearch_Change(); }));
    connect(flexMSH, &FlexGrid::Click, this, event("flexMSH_Click", [this] { flexMSH_Click(); }));
    connect(flexMSH, &FlexGrid::KeyDown, this, [this](int &key, int shift) {
        runEvent(source("flexMSH_KeyDown"), [&](Proc &) { flexMSH_KeyDown(key, shift); });
    });
    connect(flexMSH, &FlexGrid::EnterCell, this,
            event("flexMSH_EnterCell", [this] { flexMSH_EnterCell(); }));
    // The button lies over the grid by pixel position. Without these two connections, moving to
    // another cell or scrolling would leave it beside the wrong row.
    connect(flexMSH, &FlexGrid::LeaveCell, cmdCom, &QWidget::hide);
    connect(flexMSH, &FlexGrid::Scroll, cmdCom, &QWidget::hide);
    connect(flexSubList, &FlexGrid::Click, this,
            event("flexSubList_Click", [this] { flexSubList_Click(); }));
    // key comes by reference, so setting it to 0 hands the change back to the grid. Enter then
    // does the same as a click on the list row.
    connect(flexSubList, &FlexGrid::KeyDown, this, [this](int &key, int) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            runEvent(source("flexSubList_KeyDown"), [&](Proc &) { flexSubList_Click(); });
        }
    });
    for (QObject *o : {static_cast<QObject *>(txtSearch), static_cast<QObject *>(txtSupplierCode),
                       static_cast<QObject *>(cboLocation)})
        o->installEventFilter(this);

    // ClearGrid takes a column width from cmdCom, and InitializeSubList needs flexSubList, so both
    // have to wait until the widgets exist.
    ClearGrid();
    InitializeSubList();
    cmdOrder->setEnabled(false);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSupplierCode", "txtSearch"});
}

// In the m_xubw variant, cmdOrder_Click gives "prjStockroom.frmGLCode.cmdOrder_Click".
QString frmGLCode::source(const char *procedure) const
{
    return u"prjStockroom."_s + objectName() + u"."_s + QLatin1String(procedure);
}

// Form_Load runs at every show, so a window shown again starts afresh. If it fails, the first list
// is not read either.
void frmGLCode::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!runEvent(source("Form_Load"), [this](Proc &) { Form_Load(); }))
        return;
    // The first activation, once the window is on the screen.
    QTimer::singleShot(0, this, [this] {
        // The timer fires after this method has returned: by then the window may be closed, or an
        // earlier timer may have used up the flag.
        if (!m_firstActivate || !isVisible())
            return;
        m_firstActivate = false;
        // Here a supplier has to be chosen first, as cmdOrder_Click also demands, so nothing is
        // read on opening.
        if (m_xubw && hospital().IsRIVSupplier)
            return;
        repaint();
        runEvent(source("Form_Activate"), [this](Proc &) {
            if (loadList())
                FillFolderForOrder();
            // loadList leaves the folders closed and Form_Load has set the caption to "Open All
            // Folders", so this call opens them all.
            if (m_xubw)
                cmdFolder_Click();
        });
    });
}

void frmGLCode::Form_Load()
{
    blnRecompute = false;
    ClearGrid();
    // ClearGrid leaves redraw switched off.
    flexMSH->setRedraw(true);
    InitializeSubList();
    flexSubList->hide();
    cmdCom->hide();
    cmdFolder->setText(u"Open All Folders"_s);
    LoadUserLocations(session().connection(), *cboLocation, false, true, false, false, true);
    {
        // Keeps cboLocation_Change from looking the name up. The id set below is the caller's
        // LocationID, and it stands even if the name is not among the combo's entries.
        const QSignalBlocker block(cboLocation);
        cboLocation->setEditText(Location);
    }
    cboLocation->Tag = LocationID;
    m_firstActivate = true;
    cmdOrder->setEnabled(false);
    // Emptied at the start, so closing without an order leaves no lines from an earlier one.
    GenericItems() = colGeneric();
    // setChecked does not send clicked, so this does not run optAllSupplier_Click and its reload.
    optAllSupplier[1]->setChecked(true);
    txtSupplierCode->setEnabled(false);
    cmdSearch2->setEnabled(false);
    lblSupplierName->setEnabled(false);
    if (m_xubw) {
        optAllSupplier[1]->setVisible(!hospital().IsRIVSupplier);
        cmdChange->setVisible(hospital().isAllowChangeSupplierPREntry);
    }
}

// Resets the grid to its header and one blank data row. All columns are hidden first and only the
// listed ones get a width; the rest serve as storage for codes, ticks and states. Redraw is
// switched off here and not switched back on: Form_Load and loadList do that after the call.
void frmGLCode::ClearGrid()
{
    const QString client = hospital().ClientName;
    const bool ghwz = client == u"GHWZ"_s;
    const bool wexq = client == u"WEXQ"_s;
    flexMSH->setRedraw(false);
    flexMSH->Clear();
    flexMSH->setCols(C::Count);
    flexMSH->setRows(2);
    flexMSH->setFixedCols(0);
    flexMSH->setFixedRows(1);
    flexMSH->setFocusRect(FlexGrid::flexFocusNone);
    for (int c = 0; c < C::Count; ++c) {
        flexMSH->setTextMatrix(0, c, QString());
        flexMSH->setColWidth(c, 0);
    }
    struct Head {
        int col;
        const char *text;
        const char *ghwz;
        int width;
    };
    // Each entry has the usual caption and the one for GHWZ. Widths are in twips, hence the
    // conversion of the button's pixel width for column 4, the cell cmdCom lies over. SSLCol and
    // LT are visible for GHWZ only, yet handOverTickedRows reads their figures for the other
    // clients as well.
    const Head heads[] = {
        {C::FolderIcon, " ", " ", 300},
        {C::CheckBox, "  ", "  ", 300},
        {C::Description, "Description", "Description", 5200},
        {C::ForOrder, "For Order", "For Order", 1000},
        {4, " ", " ", cmdCom->width() * FlexGrid::TwipsPerPixel},
        {C::AMC, "A.M.C.", "A.D.U", 1000},
        {C::BOH, "B.O.H.", "B.O.H", 1000},
        {C::IT, "I.T.", "R.O.P", 1000},
        {C::SSLCol, " ", "Ceiling", ghwz ? 1000 : 0},
        {C::LT, "LT", "L.T.Sales", ghwz ? 1000 : 0},
        {C::SSLMonths, "SSLMonths", "Ceiling", 15},
        {C::PRDate, "Last PR Date", "Last PR Date", 1300},
        {C::PRNo, "Last PR #", "Last PR #", 1200},
        {C::PRQty, "Last PR Qty", "Last PR Qty", 1100},
    };
    for (const Head &h : heads) {
        flexMSH->setTextMatrix(0, h.col, QString::fromLatin1(ghwz ? h.ghwz : h.text));
        flexMSH->setColWidth(h.col, h.width);
    }
    for (int c : {int(C::ForOrder), int(C::AMC), int(C::BOH), int(C::IT)})
        flexMSH->setColAlignment(c, FlexGrid::flexAlignRightCenter);
    if (wexq) {
        const char *extra[] = {"StockUsed", "Interval", "Consumption", "ReOrder"};
        // StockUsed + i relies on StockUsed, Interval, Consumption and ReOrder following each
        // other in this order in ForOrderCol. A column put between them would get the wrong
        // caption.
        for (int i = 0; i < 4; ++i) {
            flexMSH->setTextMatrix(0, C::StockUsed + i, QString::fromLatin1(extra[i]));
            flexMSH->setColWidth(C::StockUsed + i, 1100);
        }
    }
}

// Reads the list for the location id in cboLocation's Tag and fills the grid. The result tells the
// caller whether to go on to FillFolderForOrder; it is false after an error or a cancel. A list
// without records is not an error: the grid just stays blank and disabled.
bool frmGLCode::loadList()
{
    pb->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmLabel->show();
    frmLabel->raise();
    repaint();
    bool cancelled = false;
    // The work runs inside showErrorAndCarryOn so that a failure still reaches the lines after it,
    // which turn redraw on, restore the cursor and hide the progress panel. The early returns in
    // the lambda land there too.
    const bool ok = showErrorAndCarryOn([this, &cancelled] {
        Connection &conn = session().connection();
        const QString location = cboLocation->Tag;
        if (blnRecompute) {
            Command recompute(conn, clientIs("GHWZ") ? u"sp_InvRecomputeGLCode_GHWZ"_s
                                                     : u"sp_InvRecomputeGLCode"_s);
            recompute.set(u"@LOCATIONID"_s, location);
            recompute.Execute();
            // Cleared only once it ran, so a failed recompute is tried again.
            blnRecompute = false;
        }
        Recordset rs;
        // Both conditions are needed: a supplier code still in the box gives the per-supplier list
        // even with "All Items" checked.
        const bool allSuppliers =
            optAllSupplier[1]->isChecked() && txtSupplierCode->text().isEmpty();
        const QString supplier = txtSupplierCode->text();
        // Filled only with IsGovernment() true and Switch237() false, and only the list of all
        // suppliers takes it. Otherwise it stays without a value, which is not the same as record
        // 0.
        std::optional<qint64> record;
        const auto &sw = hospital().InvSwitches;
        if (sw.IsGovernment() && !sw.Switch237())
            record = qint64(RecordNumber);
        // The connection is a parameter so that the same read serves both paths below: on the
        // window's own connection, or on the one the background work supplies.
        const auto read = [&](Connection &c) {
            rs = allSuppliers ? listForOrderByGLCode(c, location, record)
                              : listForOrderByGLCodePerSupplier(c, {location, supplier});
        };
        // A warehouse's list takes a second and more to read with a year of orders and
        // requisitions: it is read off the window, which shows its progress and may cancel it.
        // Rows written in an open transaction of the window's connection are seen on it alone.
        if (conn.transactionDepth() > 0) {
            read(conn);
        } else if (const QString step =
                       u"Reading the items of "_s + cboLocation->currentText() + u"..."_s;
                   BackgroundWork::run(
                       conn, windowTitle(),
                       [&read, &step](BackgroundWork::Progress &work) {
                           work.step(step);
                           read(work.conn());
                       },
                       this,
                       BackgroundWork::Access::ReadsOnly) == BackgroundWork::Outcome::Cancelled) {
            // Needed beside ok because the lambda ends normally here. Without it the caller would
            // go on as if a list had been loaded.
            cancelled = true;
            ClearGrid();
            flexMSH->setEnabled(false);
            return;
        }
        ClearGrid();
        if (rs.RecordCount() == 0) {
            flexMSH->setEnabled(false);
            return;
        }
        pb->setMaximum(rs.RecordCount());
        flexMSH->setEnabled(true);
        pb->show();
        lblLabel->setText(u"Populating List..."_s);
        repaint();
        // The bar's maximum is the record count, and the callback moves it on by one each time it
        // is called.
        writeForOrderRows(*flexMSH, rs,
                          {hospital().ClientName, hospital().MinimumOrAverageMode, m_xubw},
                          [this] { pb->setValue(pb->value() + 1); });
        // A second pass adds the pictures: folders get the gray box and are barred from ticking,
        // grouped items get an empty blue box, and items whose WithGLCode is 0 get an empty black
        // box and the emblem folder.
        for (int r = 1; r < flexMSH->Rows(); ++r) {
            if (isFolder(*flexMSH, r)) {
                TagCheck(false, r, C::CheckBox, 1, true);
            } else if (isItem(*flexMSH, r)) {
                const bool loose = figure(*flexMSH, r, C::WithGLCode) == 0;
                if (loose) {
                    // setCellPicture acts on the current cell, so the selection is moved there and
                    // put back afterwards. TagCheck, TagFolderPicture and ItemCheck work the same
                    // way.
                    const int row = flexMSH->Row(), col = flexMSH->Col();
                    flexMSH->setRow(r);
                    flexMSH->setCol(C::FolderIcon);
                    flexMSH->setCellPicture(il1(5));
                    flexMSH->setRow(row);
                    flexMSH->setCol(col);
                }
                TagCheck(false, r, C::CheckBox, loose ? 1 : 2, false);
            }
        }
        flexMSH->setRow(1);
        flexMSH->setCol(1);
    });
    // Whatever happened, the window stays usable.
    flexMSH->setRedraw(true);
    QApplication::restoreOverrideCursor();
    // The list starts closed. Besides hiding the grouped rows, this writes the "+" state and the
    // closed picture of each folder, so it has to come after the rows are filled.
    OpenAllFolders(false);
    pb->hide();
    frmLabel->hide();
    repaint();
    return ok && !cancelled;
}

// Draws one check box: intOption 1 is the black style, other values the blue one. An unticked box
// with option 1 and blnGeneric turns gray, loses its tick and gets "*" in CheckDisabled, which
// checkCurrentRow takes as not tickable. In the other cases only the picture changes, and
// CheckMark is left to the caller.
void frmGLCode::TagCheck(bool blnChecked, int paramRow, int paramCol, int intOption,
                         bool blnGeneric)
{
    const int row = flexMSH->Row(), col = flexMSH->Col();
    flexMSH->setRow(paramRow);
    flexMSH->setCol(paramCol);
    if (blnChecked) {
        flexMSH->setCellPicture(il1(intOption == 1 ? 4 : 7));
    } else if (intOption == 1 && blnGeneric) {
        flexMSH->setCellPicture(il1(9));
        flexMSH->setTextMatrix(paramRow, C::CheckMark, QString());
        flexMSH->setTextMatrix(paramRow, C::CheckDisabled, u"*"_s);
    } else {
        flexMSH->setCellPicture(il1(intOption == 1 ? 3 : 8));
    }
    flexMSH->setRow(row);
    flexMSH->setCol(col);
}

// Rows that are not folders are left alone, so the emblem picture of an ungrouped item in the same
// column is not overwritten.
void frmGLCode::TagFolderPicture(bool blnOpen, int paramRow, int paramCol)
{
    if (!isFolder(*flexMSH, paramRow))
        return;
    const int row = flexMSH->Row(), col = flexMSH->Col();
    flexMSH->setRow(paramRow);
    flexMSH->setCol(paramCol);
    flexMSH->setCellPicture(il1(blnOpen ? 2 : 1));
    flexMSH->setRow(row);
    flexMSH->setCol(col);
}

// Closing a folder removes nothing: its rows get height 0, so ticks and figures survive and
// handOverTickedRows still finds them. The members are the rows directly below with the same
// GLCode, so a group has to stay in one unbroken run. With blnRefresh false, redraw is left to the
// caller, as OpenAllFolders needs for its loop.
void frmGLCode::ForceFolderCloseOpen(int paramRow, bool blnOpen, bool blnRefresh)
{
    if (blnRefresh)
        flexMSH->setRedraw(false);
    if (isFolder(*flexMSH, paramRow)) {
        const QString code = flexMSH->TextMatrix(paramRow, C::GLCode);
        flexMSH->setTextMatrix(paramRow, C::FolderState, blnOpen ? u"-"_s : u"+"_s);
        TagFolderPicture(blnOpen, paramRow, C::FolderIcon);
        // The header row is not folded, so its height serves as the normal row height.
        const int height = blnOpen ? flexMSH->RowHeight(0) : 0;
        for (int r = paramRow + 1; r < flexMSH->Rows() && flexMSH->TextMatrix(r, C::GLCode) == code;
             ++r)
            flexMSH->setRowHeight(r, height);
    }
    if (blnRefresh)
        flexMSH->setRedraw(true);
}

// A state of "-" closes the folder; "+" or an empty state opens it. blnAlwaysOpen turns the toggle
// into open only, so flexSubList_Click can show a found item without closing a folder that is
// already open.
void frmGLCode::FolderCloseOpen(int paramRow, bool blnAlwaysOpen)
{
    if (!isFolder(*flexMSH, paramRow))
        return;
    const bool open = flexMSH->TextMatrix(paramRow, C::FolderState) != u"-"_s || blnAlwaysOpen;
    ForceFolderCloseOpen(paramRow, open, true);
}

void frmGLCode::OpenAllFolders(bool blnOpen)
{
    flexMSH->setRedraw(false);
    for (int r = 1; r < flexMSH->Rows(); ++r)
        if (isFolder(*flexMSH, r))
            ForceFolderCloseOpen(r, blnOpen, false);
    flexMSH->setRedraw(true);
}

// The caption is the state: it names the next action and is compared by its exact text. A change
// of wording has to be made here, in the constructor and in Form_Load together.
void frmGLCode::cmdFolder_Click()
{
    const bool open = cmdFolder->text() == u"Open All Folders"_s;
    OpenAllFolders(open);
    cmdFolder->setText(open ? u"Close All Folders"_s : u"Open All Folders"_s);
}

// Flips the tick of one row: an empty CheckMark becomes "*", and "*" becomes empty. intOption
// picks the picture pair, 4 and 3 or 7 and 8, and has to match the style loadList drew for the
// row. TheresChecked and handOverTickedRows go by the CheckMark text, not by the picture.
void frmGLCode::ItemCheck(int intRow, int intOption)
{
    flexMSH->setRedraw(false);
    const int col = flexMSH->Col();
    const int row = flexMSH->Row();
    flexMSH->setRow(intRow);
    flexMSH->setCol(C::CheckBox);
    const bool tick = flexMSH->TextMatrix(intRow, C::CheckMark).isEmpty();
    flexMSH->setTextMatrix(intRow, C::CheckMark, tick ? u"*"_s : QString());
    if (intOption == 1)
        flexMSH->setCellPicture(il1(tick ? 4 : 3));
    else if (intOption == 2)
        flexMSH->setCellPicture(il1(tick ? 7 : 8));
    // A change to a grouped item, ticked or unticked, bars its folder row again, so the folder
    // cannot be ordered beside its own items.
    if (std::nearbyint(figure(*flexMSH, intRow, C::WithGLCode)) != 0)
        DisableGeneric(intRow, true);
    flexMSH->setRow(row);
    flexMSH->setCol(col);
    flexMSH->setRedraw(true);
}

// Finds the folder by walking up while GLCode stays the same. With a folder on row 5 and its items
// on rows 6 to 8, a call for row 7 stops at row 4 and disables row 5.
void frmGLCode::DisableGeneric(int paramRow, bool blnDisable)
{
    if (!blnDisable || isFolder(*flexMSH, paramRow))
        return;
    const QString code = flexMSH->TextMatrix(paramRow, C::GLCode);
    int r = paramRow;
    while (r >= 1 && flexMSH->TextMatrix(r, C::GLCode) == code)
        --r;
    // The walk stops on the row above the folder row (or on the header row).
    const int generic = r + 1;
    TagCheck(false, generic, C::CheckBox, 1, true);
}

bool frmGLCode::TheresChecked() const
{
    for (int r = 1; r < flexMSH->Rows(); ++r)
        if (flexMSH->TextMatrix(r, C::CheckMark) == u"*"_s)
            return true;
    return false;
}

// Colours the visible cells from Description onward; the columns before it keep their background.
// The optional pointers receive the old colours of a single cell, the one in the column that was
// current on entry, not those of the whole row.
void frmGLCode::ColorRow(int intRow, qint64 backColor, qint64 foreColor, qint64 *retBackColor,
                         qint64 *retForeColor)
{
    const int row = flexMSH->Row(), col = flexMSH->Col();
    flexMSH->setRow(intRow);
    if (retBackColor)
        *retBackColor = flexMSH->CellBackColor();
    if (retForeColor)
        *retForeColor = flexMSH->CellForeColor();
    for (int c = C::Description; c < flexMSH->Cols(); ++c) {
        if (flexMSH->ColWidth(c) <= 0)
            continue;
        flexMSH->setCol(c);
        flexMSH->setCellBackColor(backColor);
        flexMSH->setCellForeColor(foreColor);
    }
    flexMSH->setCol(col);
    flexMSH->setRow(row);
}

// Adds up ForOrder over the rows below that share the folder's GLCode; a row that is not a folder
// gives 0. The folder's own figure is left out, so a second call after the total has been written
// gives the same sum.
double frmGLCode::FolderForOrder(int intRow) const
{
    if (!isFolder(*flexMSH, intRow))
        return 0;
    const QString code = flexMSH->TextMatrix(intRow, C::GLCode);
    double total = 0;
    for (int r = intRow + 1; r < flexMSH->Rows() && flexMSH->TextMatrix(r, C::GLCode) == code; ++r)
        total += figure(*flexMSH, r, C::ForOrder);
    return total;
}

// Items of 20 and 30 give their folder a figure of 50 and the folder colour. Without a positive
// total no figure is written and the folder's item rows are repainted instead. That inner loop
// moves r over them, so the outer loop resumes at the next group.
void frmGLCode::FillFolderForOrder()
{
    flexMSH->setRedraw(false);
    for (int r = 1; r < flexMSH->Rows(); ++r) {
        if (!isFolder(*flexMSH, r))
            continue;
        const double total = FolderForOrder(r);
        if (total > 0) {
            CellValue::set(*flexMSH, r, C::ForOrder, total, Format(total, u"############"_s));
            ColorRow(r, kFolderColor, ColorNumber::WindowText);
            continue;
        }
        const QString code = flexMSH->TextMatrix(r, C::GLCode);
        while (r + 1 < flexMSH->Rows() && flexMSH->TextMatrix(r + 1, C::GLCode) == code) {
            ++r;
            ColorRow(r, ColorNumber::HighlightText, ColorNumber::WindowText);
        }
    }
    flexMSH->setRedraw(true);
}

// Places cmdCom beside the For Order cell of an item whose A.M.C. does not round to 0: 0.4 gives
// no button, 0.6 does. For other rows the method returns without hiding it and relies on the
// LeaveCell connection to have done so.
void frmGLCode::PositionButton(int row)
{
    if (!isItem(*flexMSH, row) || std::nearbyint(figure(*flexMSH, row, C::AMC)) == 0)
        return;
    if (flexMSH->Col() != C::ForOrder && flexMSH->Col() != 4) {
        cmdCom->hide();
        return;
    }
    const QRect cell = flexMSH->cellRect(row, 4);
    const QRect forOrder = flexMSH->cellRect(row, C::ForOrder);
    // With no rectangle for the For Order cell there is nothing to place the button against.
    if (forOrder.isEmpty()) {
        cmdCom->hide();
        return;
    }
    // QRect::right() is the last pixel inside the cell, hence the + 1. Half the height difference
    // centres the button: in a row 24 pixels high, the 18-pixel button starts 3 pixels down.
    cmdCom->move(forOrder.right() + 1, (cell.isEmpty() ? forOrder : cell).top() +
                                           (forOrder.height() - cmdCom->height()) / 2);
    cmdCom->show();
    cmdCom->raise();
}

// Row 0 is the header, so 0 can stand for no folder. FolderCloseOpen ignores it, and cmdCom_Click
// tests for it.
int frmGLCode::ParentRow(int row) const
{
    if (!isItem(*flexMSH, row))
        return 0;
    for (int r = row; r >= 1; --r)
        if (isFolder(*flexMSH, r))
            return r;
    return 0;
}

// The supplier and recompute handlers reload through here too. The totals are built from the rows
// just written, so they are skipped when loadList returns false.
void frmGLCode::cmdGenerate_Click()
{
    repaint();
    cmdCom->hide();
    if (loadList())
        FillFolderForOrder();
}

void frmGLCode::cmdRecompute_Click()
{
    if (!Msg::yesNo(u"This procedure may take some time.  Do you still wish to continue?"_s))
        return;
    // Only a request: loadList runs the procedure just before its next read.
    blnRecompute = true;
    cmdGenerate_Click();
}

// The supplier window is found by name in the registry. If there is none, that step is skipped and
// the supplier lookup still follows.
void frmGLCode::cmdChange_Click()
{
    QWidget *w = WindowRegistry::instance(u"frmBuildProductSupplierOnly"_s);
    if (w) {
        WindowRegistry::setProperty(w, "SupplierOnly", true);
        WindowRegistry::setPropertyIfDeclared(w, "ActiveConnection",
                                              QVariant::fromValue(&session().connection()));
        WindowRegistry::execModal(w);
    }
    cmdSearch2_Click();
}

// Clears the pair that cmdOrder_Click fills, so a window closed without an order does not keep a
// supplier from an earlier use.
void frmGLCode::cmdClose_Click()
{
    m_supplierId.clear();
    m_supplier.clear();
    reject();
}

// clicked also comes when the button is already checked, so another click on "All Items" reads the
// list again. Outside m_xubw, "By Supplier" reads nothing yet: the list waits until
// txtSupplierCode_Validate finds a supplier. With m_xubw both choices reload at once.
void frmGLCode::optAllSupplier_Click(int index)
{
    const bool selected = optAllSupplier[index]->isChecked();
    if (!m_xubw) {
        if (!selected)
            return;
        if (index == 0) {
            for (QWidget *w :
                 {static_cast<QWidget *>(cmdSearch2), static_cast<QWidget *>(txtSupplierCode),
                  static_cast<QWidget *>(lblSupplierName)})
                w->setEnabled(true);
            txtSupplierCode->clear();
            lblSupplierName->clear();
            txtSupplierCode->setFocus();
        } else {
            for (QWidget *w :
                 {static_cast<QWidget *>(cmdSearch2), static_cast<QWidget *>(txtSupplierCode),
                  static_cast<QWidget *>(lblSupplierName)})
                w->setEnabled(false);
            // Has to be empty before the reload, because loadList goes by supplier as long as the
            // box holds a code.
            txtSupplierCode->clear();
            lblSupplierName->setText(u"ALL SUPPLIER"_s);
            cmdGenerate_Click();
        }
        return;
    }
    if (selected && index == 0) {
        cmdSearch2->setEnabled(true);
        if (RIVChanged()) {
            lblSupplierName->setEnabled(false);
        } else {
            txtSupplierCode->setEnabled(true);
            lblSupplierName->setEnabled(true);
            txtSupplierCode->setFocus();
        }
    } else if (selected && index == 1) {
        cmdSearch2->setEnabled(false);
        lblSupplierName->setEnabled(false);
        txtSupplierCode->clear();
        lblSupplierName->setText(u"ALL SUPPLIER"_s);
    }
    cmdGenerate_Click();
}

// Keeps Tag, the id that loadList and the reorder sheet use, in step with the text.
// MatchFixedString ignores case but wants the whole entry, so a half-typed name leaves Tag empty.
// The list is not reloaded here; the new location takes effect at the next refresh.
void frmGLCode::cboLocation_Change()
{
    const QString text = cboLocation->currentText();
    const int found = cboLocation->findText(text, Qt::MatchFixedString);
    cboLocation->Tag = found >= 0 ? cboLocation->itemData(found).toString() : QString();
}

bool frmGLCode::cboLocation_Validate()
{
    return ValidateLocationCombo(session().connection(), *cboLocation);
}

// Returns false when SearchSupplier finds nothing, and eventFilter then puts the focus back. An
// empty box is valid and just clears the name, unless blnSupplierLookup asks for the search. The
// flag is dropped at the end, so it covers a single check.
bool frmGLCode::txtSupplierCode_Validate()
{
    bool ok = true;
    if (txtSupplierCode->text().trimmed().isEmpty() && !blnSupplierLookup) {
        lblSupplierName->clear();
    } else {
        clsSupplier supplier;
        supplier.ActiveConnection = &session().connection();
        if (supplier.SearchSupplier(txtSupplierCode->text())) {
            // The id has to be in the box before the reload, which takes the supplier from there.
            txtSupplierCode->setText(supplier.SupplierID);
            lblSupplierName->setText(supplier.SupplierName);
            cmdGenerate_Click();
            txtSearch->setFocus();
        } else {
            ok = false;
        }
    }
    blnSupplierLookup = false;
    return ok;
}

void frmGLCode::cmdSearch2_Click()
{
    // Without the flag an empty box would pass as valid and no lookup would run. If the box is
    // enabled but does not get the focus, the check is called directly.
    blnSupplierLookup = true;
    if (txtSupplierCode->isVisible() && txtSupplierCode->isEnabled())
        txtSupplierCode->setFocus();
    // The Tab moves on from the box, whose check then runs the lookup.
    if (focusWidget() == txtSupplierCode)
        focusNextChild();
    else if (txtSupplierCode->isEnabled())
        runEvent(source("txtSupplierCode_Validate"),
                 [this](Proc &) { txtSupplierCode_Validate(); });
}

void frmGLCode::cmdOrder_Click()
{
    if (m_xubw && hospital().IsRIVSupplier && txtSupplierCode->text().trimmed().isEmpty()) {
        Msg::critical(u"Unable to Proceed without Supplier Name!"_s, u"Information"_s);
        return;
    }
    // The rows and the supplier are stored before accept(), which ends the modal call, so the
    // caller finds both ready.
    handOverTickedRows(*flexMSH, session().connection(), GenericItems());
    m_supplierId = txtSupplierCode->text();
    m_supplier = lblSupplierName->text();
    accept();
}

void frmGLCode::cmdCom_Click()
{
    cmdCom->setEnabled(false);
    // Enables the button again on every way out, including the early returns and an exception.
    const auto enableAgain = qScopeGuard([this] { cmdCom->setEnabled(true); });
    // Read once, before the modal sheet opens, and used for every write after it, so the figures
    // go back to the row they came from.
    const int row = flexMSH->Row();
    QWidget *sheet = WindowRegistry::instance(u"frmForOrderInfo"_s);
    if (!sheet)
        return;
    // The list writes dates as the database gives them; the sheet's period comes back in
    // the short date form.
    const auto dateOf = [](const QString &text) {
        const QDate d = Regional::parseShortDate(text);
        return d.isValid() ? d : dbvalue::toDateTime(text).date();
    };
    WindowRegistry::setProperty(sheet, "StartDate", dateOf(flexMSH->TextMatrix(row, C::StartDate)));
    WindowRegistry::setProperty(sheet, "EndDate", dateOf(flexMSH->TextMatrix(row, C::EndDate)));
    WindowRegistry::setProperty(sheet, "ItemID", flexMSH->TextMatrix(row, C::ItemID));
    WindowRegistry::setProperty(sheet, "LocationID", cboLocation->Tag);
    WindowRegistry::setProperty(sheet, "Location", cboLocation->currentText());
    WindowRegistry::execModal(sheet);
    // The sheet's quantity is 0 unless it was taken over there. With 0, or with the quantity the
    // row already shows, the row keeps its figures, its A.M.C. and its period.
    const double quantity = WindowRegistry::property(sheet, "QuantityForOrder").toDouble();
    if (!(quantity > 0 && quantity != figure(*flexMSH, row, C::ForOrder)))
        return;
    CellValue::set(*flexMSH, row, C::ForOrder, quantity, Format(quantity, u"############"_s));
    // The period goes back into the row so that the sheet starts from it when it is next opened.
    flexMSH->setTextMatrix(
        row, C::StartDate,
        Regional::shortDate(WindowRegistry::property(sheet, "StartDate").toDate()));
    flexMSH->setTextMatrix(
        row, C::EndDate, Regional::shortDate(WindowRegistry::property(sheet, "EndDate").toDate()));
    const double amc = WindowRegistry::property(sheet, "AMC").toDouble();
    CellValue::set(*flexMSH, row, C::AMC, amc, Format(amc, u"############"_s));
    // The folder's figure follows its items: if 20 becomes 35 in a folder that showed 50, the
    // folder is summed again and shows 65.
    const int folder = ParentRow(row);
    if (folder > 0) {
        const double total = FolderForOrder(folder);
        CellValue::set(*flexMSH, folder, C::ForOrder, total, Format(total, u"############"_s));
    }
    const int saveRow = flexMSH->Row(), saveCol = flexMSH->Col();
    // ForOrderCopy is not written here, so it still holds the figure to compare with. Going back
    // to that figure restores the normal colours; a different one gives the cell and its folder's
    // cell kChangedColor.
    const bool listFigure = figure(*flexMSH, row, C::ForOrderCopy) == quantity;
    flexMSH->setRow(row);
    flexMSH->setCol(C::ForOrder);
    flexMSH->setCellBackColor(listFigure ? kForOrderRowColor : kChangedColor);
    if (folder > 0) {
        flexMSH->setRow(folder);
        flexMSH->setCellBackColor(listFigure ? kFolderColor : kChangedColor);
    }
    flexMSH->setRow(saveRow);
    flexMSH->setCol(saveCol);
}

// Column 1 has no width: Search stores the main grid's row number in it, and flexSubList_Click
// reads it back. Column widths are in twips while setFixedSize wants pixels, hence the division.
void frmGLCode::InitializeSubList()
{
    flexSubList->setCols(2);
    flexSubList->setRows(1);
    flexSubList->setFixedRows(0);
    flexSubList->setFixedCols(0);
    const int width = m_xubw ? 6525 : 8085;
    flexSubList->setColWidth(0, width - 350);
    flexSubList->setColWidth(1, 0);
    flexSubList->setFixedSize(width / FlexGrid::TwipsPerPixel, 180);
}

// Fills flexSubList with the matching rows. A number is first replaced in the box by what
// GetItemIDByBarcode returns, then compared with the start of ItemID, so "12" finds "12" and
// "1205". Other text is compared with Description: from its start for m_xubw, through
// namesearch::contains otherwise.
void frmGLCode::Search()
{
    if (readsAsNumber(txtSearch->text().trimmed())) {
        QString code = txtSearch->text().trimmed();
        txtSearch->setText(GetItemIDByBarcode(session().connection(), code));
    }
    // Read and tested afresh, because the box may now hold the looked-up id, which need not be a
    // number.
    const QString s = txtSearch->text().trimmed();
    const bool numeric = readsAsNumber(s);
    flexSubList->setRows(0);
    const int n = int(s.size());
    // Folder rows are searched as well, and so are the rows of closed folders, which only have no
    // height.
    for (int i = 1; i < flexMSH->Rows(); ++i) {
        bool match;
        if (numeric)
            match = flexMSH->TextMatrix(i, C::ItemID).trimmed().left(n) == s;
        else if (m_xubw)
            match = namesearch::comparable(flexMSH->TextMatrix(i, C::Description).trimmed())
                        .startsWith(namesearch::comparable(s));
        else
            match = namesearch::contains(flexMSH->TextMatrix(i, C::Description), s);
        if (!match)
            continue;
        flexSubList->AddItem(flexMSH->TextMatrix(i, C::Description).trimmed() + u"\t"_s +
                             QString::number(i));
        // For a number this variant takes the first match at once instead of showing the list. The
        // match is on row 0, since the list was emptied above.
        if (m_xubw && numeric) {
            flexSubList->setRow(0);
            flexSubList_Click();
            return;
        }
    }
    // flexSubList is a child of the window while the box sits inside a group box, so the position
    // has to be mapped to the window.
    const QPoint below = txtSearch->mapTo(this, QPoint(0, txtSearch->height()));
    flexSubList->move(below);
    flexSubList->show();
    flexSubList->raise();
    txtSearch->setFocus();
}

void frmGLCode::cmdSearch_Click()
{
    Search();
}

// Searches while the user types, except for m_xubw and QZKWJ, where the search waits for Enter or
// the button.
void frmGLCode::txtSearch_Change()
{
    if (m_xubw || clientIs("QZKWJ"))
        return;
    if (txtSearch->text().isEmpty()) {
        cmdSearch->setEnabled(false);
        return;
    }
    cmdSearch->setEnabled(true);
    Search();
}

// Jumps to the picked row and flips its tick: the column is set to CheckBox, and flexMSH_Click
// then acts as if the user had clicked there. Picking the same item a second time therefore
// unticks it.
void frmGLCode::flexSubList_Click()
{
    if (flexSubList->Rows() == 0 || flexSubList->Row() < 0)
        return;
    const int r = flexSubList->TextMatrix(flexSubList->Row(), 1).toInt();
    // A row in a closed folder has height 0, so its folder is opened before the jump. For an item
    // without a folder above it, ParentRow gives 0 and nothing is opened.
    if (isItem(*flexMSH, r))
        FolderCloseOpen(ParentRow(r), true);
    if (r > 0 && r < flexMSH->Rows()) {
        flexMSH->setTopRow(r);
        flexMSH->setRow(r);
        flexMSH->setColSel(flexMSH->Cols() - 1);
        flexMSH->setCol(C::CheckBox);
    }
    flexSubList->hide();
    if (m_xubw)
        txtSearch->clear();
    txtSearch->setFocus();
    flexMSH_Click();
}

// Shared by the click and the Space key. The blank row has no Parent text and loadList bars the
// folders, so ticks land on item rows. The style follows the one loadList drew: 2 for an item with
// a WithGLCode figure, else 1.
void frmGLCode::checkCurrentRow()
{
    const int row = flexMSH->Row();
    if (row >= 1 && flexMSH->TextMatrix(row, C::CheckDisabled).isEmpty() &&
        !flexMSH->TextMatrix(row, C::Parent).isEmpty()) {
        const bool style1 = flexMSH->TextMatrix(row, C::Parent) == u"T"_s ||
                            figure(*flexMSH, row, C::WithGLCode) == 0;
        ItemCheck(row, style1 ? 1 : 2);
    }
    // Asked again after every attempt, so unticking the last row disables the button.
    cmdOrder->setEnabled(TheresChecked());
}

void frmGLCode::flexMSH_Click()
{
    flexMSH->setRedraw(false);
    if (flexMSH->Col() == C::FolderIcon)
        FolderCloseOpen(flexMSH->Row(), false);
    else if (flexMSH->Col() == C::CheckBox)
        checkCurrentRow();
    flexMSH->setRedraw(true);
}

// Up on the first data row leaves the grid for the search box. Space ticks the current row
// whichever column is selected, while the mouse has to hit the CheckBox column.
void frmGLCode::flexMSH_KeyDown(int &KeyCode, int)
{
    if (KeyCode == Qt::Key_Up && flexMSH->Row() == 1)
        txtSearch->setFocus();
    if (KeyCode == Qt::Key_Space)
        checkCurrentRow();
}

void frmGLCode::flexMSH_EnterCell()
{
    const int col = flexMSH->Col();
    flexMSH->setFocusRect(col == 0 || col == 1 ? FlexGrid::flexFocusNone
                                               : FlexGrid::flexFocusHeavy);
    // Brings the button back after LeaveCell has hidden it, if the new cell qualifies.
    PositionButton(flexMSH->Row());
}

// Handles focus and keys for the three entry boxes. Returning true swallows a key; the other paths
// go on to QDialog's own filter.
bool frmGLCode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSearch) {
        if (event->type() == QEvent::FocusIn) {
            // Delayed until the mouse press that gave the focus is over, as that press would clear
            // the selection again.
            QTimer::singleShot(0, txtSearch, &QLineEdit::selectAll);
        } else if (event->type() == QEvent::FocusOut && !m_xubw) {
            // A pick in the list itself takes the focus there first; it still reaches the row.
            if (!flexSubList->isAncestorOf(QApplication::focusWidget()) &&
                QApplication::focusWidget() != flexSubList)
                flexSubList->hide();
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool typing = m_xubw || clientIs("QZKWJ") || clientIs("GVK");
            // For GVK, Down moves into the result list when it is open and otherwise runs the
            // search that fills it.
            if (!m_xubw && clientIs("GVK") && key->key() == Qt::Key_Down) {
                if (flexSubList->isVisible())
                    flexSubList->view()->setFocus();
                else
                    runEvent(source("txtSearch_KeyDown"), [this](Proc &) { Search(); });
                return true;
            }
            if (typing && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                runEvent(source("txtSearch_KeyPress"), [this](Proc &) { cmdSearch_Click(); });
                return true;
            }
            const QString text = key->text();
            // A lower-case letter is entered in its upper-case form, and the typed key is
            // swallowed so that it does not appear twice. The txtSearch_Change call matters for
            // GVK; for QZKWJ it returns at once.
            if (typing && !text.isEmpty() && text.at(0).isLower()) {
                txtSearch->insert(textcase::upper(text));
                if (!m_xubw)
                    runEvent(source("txtSearch_Change"), [this](Proc &) { txtSearch_Change(); });
                return true;
            }
        }
    } else if (watched == txtSupplierCode) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Enter runs the check but ignores its result; only leaving the box moves the focus
            // back after a failed check.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                runEvent(source("txtSupplierCode_Validate"),
                         [this](Proc &) { txtSupplierCode_Validate(); });
        } else if (event->type() == QEvent::FocusOut && txtSupplierCode->isEnabled()) {
            // Starts as true, so a check broken off by an error does not hold the user in the box.
            // The focus is put back through a timer because the change of focus is still under way
            // here.
            bool ok = true;
            runEvent(source("txtSupplierCode_Validate"),
                     [&](Proc &) { ok = txtSupplierCode_Validate(); });
            if (!ok)
                QTimer::singleShot(0, txtSupplierCode, [this] { txtSupplierCode->setFocus(); });
        }
    } else if (watched == cboLocation && event->type() == QEvent::FocusOut) {
        bool ok = true;
        runEvent(source("cboLocation_Validate"), [&](Proc &) { ok = cboLocation_Validate(); });
        if (!ok)
            QTimer::singleShot(0, cboLocation, [this] { cboLocation->setFocus(); });
    }
    return QDialog::eventFilter(watched, event);
}

// Appends the ticked rows to items without emptying it first; Form_Load does that. Ticked rows in
// closed folders are included, as only the CheckMark text counts. glCodeInfo is called once for
// each ticked row.
void handOverTickedRows(const FlexGrid &g, Connection &conn, colGeneric &items)
{
    for (int r = 1; r < g.Rows(); ++r) {
        if (g.TextMatrix(r, C::CheckMark) != u"*"_s)
            continue;
        GenericObject line;
        line.GenericName = g.TextMatrix(r, C::Description).trimmed();
        // GLCode receives the ItemID column, not the grid's GLCode column, and further down DT
        // receives LT. Keep this in mind when following these fields to their readers.
        line.GLCode = g.TextMatrix(r, C::ItemID).trimmed();
        line.ForOrderQuantity = figure(g, r, C::ForOrder);
        line.AMC = figure(g, r, C::AMC);
        line.BOH = figure(g, r, C::BOH);
        line.IT = figure(g, r, C::IT);
        line.SSL = figure(g, r, C::SSLCol);
        line.DT = figure(g, r, C::LT);
        // Rounds to a whole number, with halves going to the even side in the default rounding
        // mode: 2.5 gives 2 and 3.5 gives 4.
        line.Packing = int(std::nearbyint(figure(g, r, C::PackingCol)));
        line.StockUsed = figure(g, r, C::StockUsed);
        line.Interval = figure(g, r, C::Interval);
        line.Consumption = figure(g, r, C::Consumption);
        line.ReOrder = figure(g, r, C::ReOrder);
        // Each line reads its own item's row: an item without one hands over empty values.
        const Recordset info = glCodeInfo(conn, g.TextMatrix(r, C::ItemID));
        if (!info.isEOF()) {
            line.LastDeliveryQuantity = info.number(u"dQty"_s);
            line.LastDeliveryDate = info.date(u"DDate"_s);
            line.UOM = info.text(u"UOM"_s);
            line.UOM_ID = info.text(u"UOM_ID"_s);
            line.ListCost = info.number(u"ListCost"_s);
        }
        items.Add(line);
    }
}
