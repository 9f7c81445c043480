/*
 * Lets the user pick the lines of a requisition that go onto an order. pickRequisitionLines puts
 * the document's present lines into the shared collection behind ForOrderItems(), fills the
 * dialog's in members and shows it modally. Each opening runs Form_Load, which lists the
 * requisitions for the chosen date, loads the lines of the current one and lays the held lines
 * over them. While the user edits, the packs, the packing and the share of the requested quantity
 * are recomputed from one another. Confirming replaces the shared collection with the ticked lines
 * and sets TheresEntry, which the caller must test before it uses anything else in the result.
 */
#include "orderlines/frmlistriv.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/gridprocedures.h"
#include "core/hospital.h"
#include "core/numbers.h"
#include "core/session.h"
#include "core/userrights.h"
#include "orderlines/procedures.h"
#include "platform/base/clock.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/gridentry.h"
#include "platform/controls/keycodes.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "requisitions/frmropickers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// Prefix of the event name that the handlers hand to runEvent; the method's own name, or that of
// the grid event it serves, is appended.
const QString kSource = QStringLiteral("prjStockroom.frmListRIV.");
// The mark that means yes in the Generic, CheckMark, Parent and FullyOrdered columns; empty text
// means no. The tests compare with this exact text, so a mark written in another form would count
// as no.
const QString kStar = QStringLiteral("*");

// Picture 1 (not taken) and 2 (taken) of the line grid.
QPixmap checkPicture(bool ticked)
{
    QPixmap pm(13, 13);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(Qt::black);
    // drawRect with a one-pixel pen covers one pixel more than the size given, so 12 by 12 lands
    // exactly on the outer edge of the 13 by 13 picture.
    p.drawRect(0, 0, 12, 12);
    if (ticked) {
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(3, 6, 5, 9);
        p.drawLine(5, 9, 10, 3);
    }
    return pm;
}

// A number written in its plain form, as the result and the record fields give them.
QString plain(double value)
{
    // Fifteen significant digits keep what a double holds reliably and hide its binary tail, so
    // 0.1 gives "0.1". No digit grouping is added.
    return QString::number(value, 'g', 15);
}

// A figure of the lines: shown in the workstation's form with every decimal it holds, kept as
// the cell's value.
void setFigure(GridEntry &g, int row, int col, double value)
{
    CellValue::set(*g.grid, row, col, value, BoxValue::editableText(value));
}

// The colour number carries red in its lowest byte, then green, then blue, the reverse of the
// usual RRGGBB reading: 255 gives QColor(255, 0, 0), pure red.
QLabel *swatch(qint64 color)
{
    auto *label = new QLabel;
    label->setFixedSize(14, 14);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window,
                 QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)));
    label->setPalette(pal);
    label->setFrameShape(QFrame::Box);
    return label;
}

// Columns the user may edit on a taken line, and whether the layout locks them.
bool baseLocked(int col)
{
    // InitializeDetails applies this to the whole grid, and applyRowLock() then switches the same
    // three columns line by line. A column made editable here has to be added there too, or it
    // stays editable on locked lines.
    return col != PickCol::ForOrder && col != PickCol::Packing && col != PickCol::UnitCost;
}

} // namespace

namespace RIVArithmetic
{

// The pieces ordered as a percentage of the base: 3 packs of 10 against 60 requested give 30 / 60
// * 100 = 50. A packing of 0 counts as 1, and a base or pack count that is not above 0 gives 0,
// which also avoids the division by zero.
double percentOf(double packs, double packing, double base)
{
    if (packs <= 0 || base <= 0)
        return 0;
    return packs * (packing == 0 ? 1 : packing) / base * 100;
}

// Rounds up to whole packs, so the pieces asked for are covered: 25 pieces in packs of 10 are 2.5,
// hence 3 packs, while 20 pieces are exactly 2. A packing of 0 counts as 1, as in percentOf.
double packsFor(double packing, double pieces)
{
    const double x = pieces / (packing == 0 ? 1 : packing);
    return x - std::floor(x) > 0 ? std::floor(x) + 1 : x;
}

// Turns the share into pieces first and rounds to packs last: 50 percent of 60 is 30 pieces, which
// is 3 packs of 10, or 3 packs of 12 because 2.5 is rounded up.
double packsForPercent(double percent, double base, double packing)
{
    return packsFor(packing, percent / 100 * base);
}

} // namespace RIVArithmetic

frmListRIV::frmListRIV(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListRIV"));
    setWindowTitle(QStringLiteral("List RIV"));

    frameOrderForm = new QGroupBox(QStringLiteral("Order Form"), this);
    frameOrderForm->setObjectName(QStringLiteral("frameOrderForm"));
    // Comes to 39 pixels. bandHeight() reads this height back to size the window, so a change here
    // carries through to both window heights.
    frameOrderForm->setFixedHeight(585 / 15);
    chkOrderForm = new QCheckBox(QStringLiteral("Use Order Form"), frameOrderForm);
    chkOrderForm->setObjectName(QStringLiteral("chkOrderForm"));
    txtOF = new QLineEdit(frameOrderForm);
    txtOF->setObjectName(QStringLiteral("txtOF"));
    txtOF->setEnabled(false);
    cmdOF = new QPushButton(QStringLiteral("..."), frameOrderForm);
    cmdOF->setObjectName(QStringLiteral("cmdOF"));
    cmdOF->setEnabled(false);
    cmdOF->setFixedWidth(28);
    txtOFLocation = new QLineEdit(frameOrderForm);
    txtOFLocation->setObjectName(QStringLiteral("txtOFLocation"));
    txtOFLocation->setReadOnly(true);
    auto *ofRow = new QHBoxLayout(frameOrderForm);
    ofRow->setContentsMargins(6, 0, 6, 2);
    ofRow->addWidget(chkOrderForm);
    ofRow->addWidget(txtOF);
    ofRow->addWidget(cmdOF);
    ofRow->addWidget(txtOFLocation, 1);

    frameDefault = new QWidget(this);
    frameDefault->setObjectName(QStringLiteral("frameDefault"));
    auto *rivList = new QGroupBox(QStringLiteral("RIV List"), frameDefault);
    dp = new DateBox(rivList);
    dp->setObjectName(QStringLiteral("dp"));
    flexMSHRIV = new FlexGrid(rivList);
    flexMSHRIV->setObjectName(QStringLiteral("flexMSHRIV"));
    flexMSHRIV->setSelectionMode(FlexGrid::flexSelectionByRow);
    auto *listBox = new QVBoxLayout(rivList);
    listBox->addWidget(dp);
    listBox->addWidget(flexMSHRIV, 1);
    rivList->setFixedWidth(170);

    auto *rivDetails = new QGroupBox(QStringLiteral("RIV Details"), frameDefault);
    flexMSHDetails = new GridEntry(rivDetails);
    flexMSHDetails->setObjectName(QStringLiteral("flexMSHDetails"));
    cmdOpen = new QPushButton(QStringLiteral("View Other Items"), rivDetails);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    chkCheckAll = new QCheckBox(QStringLiteral("Check/Uncheck All"), rivDetails);
    chkCheckAll->setObjectName(QStringLiteral("chkCheckAll"));
    cmdOK = new QPushButton(QStringLiteral("&OK"), rivDetails);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // QDialog presses an auto-default button when Return is typed in a box. Switching that off
    // keeps Return in the order form number from confirming the dialog.
    cmdOK->setAutoDefault(false);
    cmdClose = new QPushButton(QStringLiteral("&Close"), rivDetails);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    auto *legend = new QHBoxLayout;
    legend->addWidget(swatch(kRIVGenericColor));
    legend->addWidget(new QLabel(QStringLiteral("Parent Generic Name")));
    legend->addSpacing(12);
    legend->addWidget(swatch(kRIVOnPOColor));
    legend->addWidget(new QLabel(QStringLiteral("Item already have PO")));
    legend->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdOpen);
    buttons->addWidget(chkCheckAll);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);
    auto *detailsBox = new QVBoxLayout(rivDetails);
    detailsBox->addWidget(flexMSHDetails, 1);
    detailsBox->addLayout(legend);
    detailsBox->addLayout(buttons);

    auto *defaultRow = new QHBoxLayout(frameDefault);
    defaultRow->setContentsMargins(0, 0, 0, 0);
    defaultRow->addWidget(rivList);
    defaultRow->addWidget(rivDetails, 1);

    frameOther = new QGroupBox(
        QStringLiteral("RIV Other Details (Click Supplier ID to change Supplier)"), this);
    frameOther->setObjectName(QStringLiteral("frameOther"));
    geList = new GridEntry(frameOther);
    geList->setObjectName(QStringLiteral("geList"));
    auto *otherBox = new QVBoxLayout(frameOther);
    otherBox->addWidget(geList);
    // The panel is exactly as tall as the difference between the two window heights, so
    // cmdOpen_Click can show or hide it without squeezing the grids above.
    frameOther->setFixedHeight(kExpandedHeight - kCollapsedHeight);
    frameOther->hide();

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    main->addWidget(frameOrderForm);
    main->addWidget(frameDefault, 1);
    main->addWidget(frameOther);
    // The window keeps the heights it is given, so the panel below shows or hides by them.
    main->setSizeConstraint(QLayout::SetNoConstraint);
    resize(1000, kCollapsedHeight);

    connect(cmdOpen, &QPushButton::clicked, this, [this] { cmdOpen_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // clicked is raised by the user's action and not by setChecked(), so Form_Load can clear both
    // check boxes without starting a reload or releasing lines.
    connect(chkCheckAll, &QCheckBox::clicked, this, [this] { chkCheckAll_Click(); });
    connect(chkOrderForm, &QCheckBox::clicked, this, [this] { chkOrderForm_Click(); });
    connect(cmdOF, &QPushButton::clicked, this, [this] { cmdOF_Click(); });
    connect(txtOF, &QLineEdit::returnPressed, this, [this] { cmdOF_Click(); });
    // Setting the date while the form loads must not start a reload, because the grids are not
    // laid out yet and Form_Load loads the list itself afterwards.
    connect(dp, &DateBox::Change, this, [this] {
        if (!m_loading)
            dp_Change();
    });
    // Entering a row and clicking on it share one handler, which reads the lines afresh. Edits not
    // yet confirmed with OK are therefore dropped by either action.
    connect(flexMSHRIV, &FlexGrid::EnterCell, this, [this] { flexMSHRIV_EnterCell(); });
    connect(flexMSHRIV, &FlexGrid::Click, this, [this] { flexMSHRIV_EnterCell(); });
    connect(flexMSHRIV, &FlexGrid::GotFocus, this,
            [this] { SetGridSelectionColors(*flexMSHRIV, true); });
    connect(flexMSHRIV, &FlexGrid::LeaveCell, this,
            [this] { SetGridSelectionColors(*flexMSHRIV, false); });
    connect(flexMSHDetails, &GridEntry::EnterCell, this, [this] { flexMSHDetails_EnterCell(); });
    // Leaving a cell is the moment its typed value is worked into the rest of the line. The cell
    // itself was noted by the txtChange handler below, since nothing needs recomputing when no
    // text was changed.
    connect(flexMSHDetails->grid, &FlexGrid::LeaveCell, this, [this] { validatePending(); });
    connect(flexMSHDetails->grid, &FlexGrid::DblClick, this, [this] { toggleLine(); });
    connect(flexMSHDetails, &GridEntry::txtChange, this, [this] {
        m_editRow = flexMSHDetails->Row();
        m_editCol = flexMSHDetails->Col();
    });
    // Space on the picture cell does the same as a double click. KeyCode is a reference, and the 0
    // written back tells the sender that the key has been used up.
    connect(flexMSHDetails, &GridEntry::txtKeyDown, this, [this](int &KeyCode, int) {
        if (KeyCode == KeyCodes::Space && flexMSHDetails->Col() == PickCol::Picture) {
            toggleLine();
            KeyCode = 0;
        }
    });
    flexMSHDetails->editor->installEventFilter(this);
    dp->installEventFilter(this);
    connect(geList, &GridEntry::CmdButtonClick, this, [this] { geList_CmdButtonClick(); });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtOF", "txtOFLocation"});
}

// Decides in one place whether the order form band belongs to the window: it needs a government
// installation with Switch237 off. Form_Load, bandHeight() and listQuery() all ask here, so layout
// and query cannot disagree.
bool frmListRIV::orderFormVariant()
{
    const clsInvSwitches &s = hospital().InvSwitches;
    return s.IsGovernment() && !s.Switch237();
}

// Extra window height for the order form band, added to the collapsed as well as the expanded
// height. It follows the variant alone and not whether the band is showing at the moment.
int frmListRIV::bandHeight() const
{
    return orderFormVariant() ? frameOrderForm->height() : 0;
}

// A spontaneous show comes from the window system, for example when a minimised window is
// restored. Loading again then would throw away the user's ticks and quantities, so only a show
// made by the program runs Form_Load.
void frmListRIV::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { Form_Load(); });
}

// Both accept() and reject() end here, so the request for the order form band lasts for one
// opening however the dialog is closed. A caller that wants the band sets SearchOrderForm before
// each opening.
void frmListRIV::done(int result)
{
    SearchOrderForm = false;
    QDialog::done(result);
}

// The editor sits over the current cell, so a double click on the picture cell reaches it.
bool frmListRIV::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == flexMSHDetails->editor && event->type() == QEvent::MouseButtonDblClick) {
        toggleLine();
        return true;
    }
    // Return in the date box moves on to the requisition list. Reporting the event as handled
    // stops it from going any further, so the dialog does not treat it as a press of a default
    // button.
    if (watched == dp && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return) {
        flexMSHRIV->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmListRIV::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Runs at each opening, in an order that matters: the controls are reset and the date set first,
// because listQuery() reads them, then the grids are laid out and loaded, and the members that
// carry the answer are cleared last.
void frmListRIV::Form_Load()
{
    m_loading = true;
    setWindowTitle(Title);
    cmdOK->setEnabled(true);
    // The controls start as designed at every opening; only the members carry over.
    chkCheckAll->setChecked(false);
    chkOrderForm->setChecked(false);
    txtOF->setEnabled(false);
    cmdOF->setEnabled(false);
    const bool variant = orderFormVariant();
    frameOrderForm->setVisible(variant && SearchOrderForm);
    frameOther->hide();
    cmdOpen->setText(QStringLiteral("View Other Items"));
    resize(width(), kCollapsedHeight + (variant ? frameOrderForm->height() : 0));
    {
        // The new date must be in place before LoadHeader() reads it, but its Change signal would
        // only cause a second load.
        const QSignalBlocker block(dp);
        dp->setValue(Clock::today());
    }
    if (variant) {
        txtOF->setText(OFNumber);
        txtOFLocation->setText(OFLocation);
        txtOFLocation->setProperty("Tag", OFLocationID);
    }
    InitializeHeader();
    InitializeDetails();
    InitializeOtherDetails();
    LoadHeader();
    flexMSHRIV_EnterCell();
    // Cleared after loading and not before, because RIVNumber is also an input: in the order form
    // variant listQuery() passes it to the queries above. From here on these members hold an
    // answer only once cmdOK_Click has filled them.
    RIVNumber.clear();
    ItemID.clear();
    QtyRequested = 0;
    POQty = 0;
    PONumber.clear();
    RecordNumber = 0;
    TheresEntry = false;
    // The first activation ends the loading; nothing in between enters a cell by hand.
    m_loading = false;
}

// Collects the filter from the controls and members as they stand at the call. The requisition
// list and its lines both use it, so a changed date or order form number takes effect at the next
// load without being stored anywhere.
RIVLineQuery frmListRIV::listQuery() const
{
    RIVLineQuery q;
    q.Date = dp->Value();
    q.LocationID = LocationID;
    q.SupplierID = SupplierID;
    q.EP = EP;
    if (orderFormVariant()) {
        q.PORecordNumber = PORecordNumber;
        q.RIVNumber = RIVNumber;
        // An empty box leaves the order form number of the query at its default. Otherwise outer
        // blanks and apostrophes are dropped, so " O'F12 " is sent as "OF12"; cmdOK_Click cleans
        // the text the same way, so the number handed back is the one searched for.
        if (!txtOF->text().isEmpty())
            q.OFNumber = txtOF->text().trimmed().remove(QLatin1Char('\''));
    }
    return q;
}

// Reads the record number from the hidden second column of the current requisition. The result is
// 0 when the current row is the heading or out of range, or when the grid has no second column.
double frmListRIV::currentRecordNumber() const
{
    const int row = flexMSHRIV->Row();
    if (row < 1 || row >= flexMSHRIV->Rows() || flexMSHRIV->Cols() < 2)
        return 0;
    return Val(flexMSHRIV->TextMatrix(row, 1));
}

// Lays out the empty list: a heading and one blank row, with the record number in a second column
// of width 0. LoadHeader() also falls back on this when nothing is found, which removes the
// requisitions listed before.
void frmListRIV::InitializeHeader()
{
    const QSignalBlocker block(flexMSHRIV);
    flexMSHRIV->Clear();
    flexMSHRIV->setCols(2);
    flexMSHRIV->setRows(2);
    flexMSHRIV->setFixedRows(1);
    flexMSHRIV->setFixedCols(0);
    flexMSHRIV->setFormatString(QStringLiteral("<RIV #"));
    // The width is converted from pixels to twips, the unit of the column widths. The floor of
    // 1500 keeps the column readable while the grid has not yet been given its real size.
    flexMSHRIV->setColWidth(0, std::max(flexMSHRIV->width() * FlexGrid::TwipsPerPixel, 1500));
    flexMSHRIV->setColWidth(1, 0);
    flexMSHRIV->setRow(1);
    flexMSHRIV->setCol(0);
}

// Brings the line grid back to a heading and one blank row and sets widths, locks and input rules
// again. loadDetails() starts with it, so neither lines nor row locks of the previous requisition
// survive.
void frmListRIV::InitializeDetails()
{
    GridEntry &g = *flexMSHDetails;
    // Silences the inner grid while cells are cleared and moved. Otherwise its LeaveCell signal
    // could run validatePending() on a half-built grid.
    const QSignalBlocker block(g.grid);
    g.grid->Clear();
    g.setCols(PickCol::Count);
    g.setRows(2);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setFormatString(QStringLiteral(
        "  |<Description |<Code |>For Order |>Requested |>%  |>Packing |>PO Qty |<PO # |<Generic "
        "|<GenericID |Check Mark |Qty Total |Parent |UnitCost | Sequence #"));
    g.setTextMatrix(0, PickCol::UnitCost, QStringLiteral("Unit Cost"));
    // The grid's width is shared out in ninths, with a floor of 9900. At that floor a unit is 1100
    // and the Description column gets 4 * 1100 - 400 = 4000.
    const int unit = std::max(g.Width(), 9 * 1100) / 9;
    g.setColWidth(PickCol::Picture, 300);
    g.setColWidth(PickCol::Description, 4 * unit - 400);
    for (const int c :
         {PickCol::Code, PickCol::ForOrder, PickCol::Packing, PickCol::POQty, PickCol::UnitCost})
        g.setColWidth(c, unit);
    g.setColWidth(PickCol::Percent, 0);
    // Hides the working columns by their position in PickCol, so a new column placed between
    // PONumber and FullyOrdered would be hidden along with them.
    for (int c = PickCol::PONumber; c <= PickCol::FullyOrdered; ++c)
        g.setColWidth(c, 0);
    g.setColWidth(PickCol::Sequence, 1000);
    for (int c = 0; c < PickCol::Count; ++c)
        g.SetColumnLock(c, baseLocked(c));
    g.SetColumnInput(PickCol::ForOrder, GridEntry::InputWhole);
    g.SetColumnInput(PickCol::Packing, GridEntry::InputWhole);
    g.SetColumnInput(PickCol::Percent, GridEntry::InputDecimal);
    g.SetColumnMaxLength(PickCol::ForOrder, 12);
    // Six characters are just enough for "100.00"; flexMSHDetails_txtValidate cuts a larger typed
    // share back to 100.
    g.SetColumnMaxLength(PickCol::Percent, 6);
    g.setRow(1);
    g.setCol(PickCol::Description);
    // One flag for each grid row, the heading included, so the index is the grid row itself.
    // loadDetails() sizes the list again once the number of lines is known.
    m_rowLocked = QList<bool>(2, false);
    // Drops an edit that was still waiting, so that it is not applied to whichever line later sits
    // in the same row.
    m_editRow = m_editCol = -1;
}

// Every column here is locked, since the grid only shows values. The supplier column, number 4,
// gets a button instead, and geList_CmdButtonClick answers in that column alone.
void frmListRIV::InitializeOtherDetails()
{
    GridEntry &g = *geList;
    const QSignalBlocker block(g.grid);
    g.grid->Clear();
    g.setCols(8);
    g.setRows(2);
    g.setFixedRows(1);
    g.setFixedCols(1);
    g.setFormatString(QStringLiteral("  |<Code  |<GL Code  |<Description |<SupplierID|<Supplier "
                                     "Name               |<For Order|<Packing  "));
    const int widths[] = {200, 1000, 1200, 3000, 1000, 3000, 1000, 1000};
    for (int c = 0; c < 8; ++c) {
        g.setColWidth(c, widths[c]);
        g.SetColumnLock(c, true);
    }
    g.SetColumnButton(4, GridEntry::CellButton);
    g.setRow(1);
    g.setCol(1);
}

// Fills the requisition list and makes the first one current. The grid's signals are blocked
// meanwhile, so the lines do not follow by themselves: callers load them afterwards, as Form_Load
// and reloadAll() do.
void frmListRIV::LoadHeader()
{
    Recordset rows = listRIV(session().connection(), listQuery());
    if (rows.RecordCount() == 0) {
        InitializeHeader();
        return;
    }
    const QSignalBlocker block(flexMSHRIV);
    flexMSHRIV->setFixedCols(0);
    flexMSHRIV->setDataSource(rows);
    // The hidden record number column and its width are set again after the data source has been
    // attached, because the column layout has to hold for the new rows too.
    flexMSHRIV->setColWidth(0, std::max(flexMSHRIV->width() * FlexGrid::TwipsPerPixel, 1500));
    flexMSHRIV->setColWidth(1, 0);
    flexMSHRIV->setRow(1);
    flexMSHRIV->setCol(0);
    SetGridSelectionColors(*flexMSHRIV, true);
}

// Shows the lines of one requisition, each ticked at first unless it is already fully ordered. The
// work is done in three passes: the texts and figures, then the check pictures, then the colour of
// lines with an order. When no rows are found, the blank grid from InitializeDetails() remains.
void frmListRIV::loadDetails(double dblRecordNumber)
{
    const Hourglass busy;
    InitializeDetails();
    Recordset rows = listRIVDetails(session().connection(), dblRecordNumber, listQuery());
    if (rows.RecordCount() == 0)
        return;
    GridEntry &g = *flexMSHDetails;
    const bool vomz =
        hospital().ClientName.compare(QLatin1String("VOMZ"), Qt::CaseInsensitive) == 0;
    {
        const QSignalBlocker block(g.grid);
        g.grid->setRedraw(false);
        g.setRows(rows.RecordCount() + 1);
        m_rowLocked = QList<bool>(g.Rows(), false);
        int r = 1;
        for (rows.MoveFirst(); !rows.isEOF(); rows.MoveNext(), ++r) {
            const double forOrder = rows.number(QStringLiteral("For Order"));
            const double poQty = rows.number(QStringLiteral("PO Qty."));
            g.setTextMatrix(r, PickCol::Code, rows.text(QStringLiteral("Code")));
            g.setTextMatrix(r, PickCol::Description, rows.text(QStringLiteral("Description")));
            setFigure(g, r, PickCol::Packing, rows.number(QStringLiteral("Packing")));
            g.setTextMatrix(r, PickCol::GenericID, rows.text(QStringLiteral("GenericID")));
            g.setTextMatrix(r, PickCol::Generic, QString());
            g.setTextMatrix(r, PickCol::CheckMark, kStar);
            g.setTextMatrix(r, PickCol::Parent, kStar);
            // For the client tested above, the quantity offered is what is left to order: with 10
            // requested and 4 ordered the cell shows 6, for others 10. Requested and Qty Total
            // keep the full 10, so shares are still measured against the whole request.
            setFigure(g, r, PickCol::ForOrder, vomz ? forOrder - poQty : forOrder);
            setFigure(g, r, PickCol::QtyTotal, forOrder);
            setFigure(g, r, PickCol::Requested, forOrder);
            setFigure(g, r, PickCol::UnitCost, rows.number(QStringLiteral("UnitCost")));
            g.setTextMatrix(r, PickCol::Sequence,
                            plain(rows.number(QStringLiteral("SequenceNumber"))));
            // Equal quantities mean nothing is left to order: 10 requested and 10 ordered leaves
            // the line unticked, locked and marked FullyOrdered. With 4 of 10 ordered the line
            // stays ticked and its order columns stay empty. A line where both are 0 also counts
            // as fully ordered.
            if (poQty == forOrder) {
                setFigure(g, r, PickCol::POQty, poQty);
                g.setTextMatrix(r, PickCol::PONumber, rows.text(QStringLiteral("PO #")));
                g.setTextMatrix(r, PickCol::FullyOrdered, kStar);
                g.setTextMatrix(r, PickCol::CheckMark, QString());
                g.setTextMatrix(r, PickCol::Parent, QString());
                m_rowLocked[r] = true;
            }
        }
        // setCellPicture works on the current cell, so the current cell is moved to each line in
        // turn. Fully ordered lines are passed over and show no check box at all.
        for (int i = 1; i < g.Rows(); ++i) {
            if (g.TextMatrix(i, PickCol::FullyOrdered) == kStar)
                continue;
            g.setRow(i);
            g.setCol(PickCol::Picture);
            g.grid->setCellPicture(checkPicture(g.TextMatrix(i, PickCol::CheckMark) == kStar));
        }
        for (int i = 1; i < g.Rows(); ++i)
            if (lineHasPO(i))
                paintRow(i, kRIVOnPOColor, 0);
        g.grid->setRedraw(true);
        // The passes above leave the current cell somewhere down the grid, so it is brought back
        // to the first line before signals are let through again.
        g.setRow(1);
        g.setCol(PickCol::Picture);
    }
    // The blocker is gone by now, and going from Picture to Description is a real change of cell.
    // That lets flexMSHDetails_EnterCell note the first line's figures and set its locks.
    g.setCol(PickCol::Description);
}

// Lists the requisition's items that the query returns for other suppliers, or empties the grid
// when there are none.
void frmListRIV::LoadOtherDetails(double dblRecordNumber)
{
    Recordset rows =
        listRIVOtherSupplier(session().connection(), dblRecordNumber, SupplierID.trimmed());
    if (rows.RecordCount() == 0) {
        InitializeOtherDetails();
        return;
    }
    GridEntry &g = *geList;
    const QSignalBlocker block(g.grid);
    g.setRows(rows.RecordCount() + 1);
    int r = 1;
    // The order must match the headings set in InitializeOtherDetails(). Each field lands one
    // column further right than its index because column 0 is the fixed margin, so SupplierID,
    // index 3, falls in column 4, where the button is.
    const QStringList fields{QStringLiteral("Code"),         QStringLiteral("GLCode"),
                             QStringLiteral("Description"),  QStringLiteral("SupplierID"),
                             QStringLiteral("SupplierName"), QStringLiteral("ForOrder"),
                             QStringLiteral("Packing")};
    for (rows.MoveFirst(); !rows.isEOF(); rows.MoveNext(), ++r)
        for (int c = 0; c < fields.size(); ++c)
            g.setTextMatrix(r, c + 1, FlexGrid::valueText(rows.value(fields.at(c))));
}

// Either sign is enough: a filled order number, or the FullyOrdered mark even if that number is
// blank. loadDetails() colours such lines and cmdOK_Click refuses them while ticked.
bool frmListRIV::lineHasPO(int row) const
{
    return !flexMSHDetails->TextMatrix(row, PickCol::PONumber).trimmed().isEmpty() ||
           flexMSHDetails->TextMatrix(row, PickCol::FullyOrdered) == kStar;
}

bool frmListRIV::rowLocked(int row) const
{
    // A row beyond the list counts as unlocked instead of being an error.
    return m_rowLocked.value(row, false);
}

// Remembers the lock and applies it at once if the line is the current one. For another line it
// takes effect when the user enters it, through flexMSHDetails_EnterCell.
void frmListRIV::setRowLocked(int row, bool locked)
{
    if (row >= m_rowLocked.size())
        m_rowLocked.resize(row + 1, false);
    m_rowLocked[row] = locked;
    if (row == flexMSHDetails->Row())
        applyRowLock();
}

// The grid locks columns only, so a locked row locks the editable columns while it is current.
void frmListRIV::applyRowLock()
{
    const bool locked = rowLocked(flexMSHDetails->Row());
    for (const int c : {PickCol::ForOrder, PickCol::Packing, PickCol::UnitCost})
        flexMSHDetails->SetColumnLock(c, locked);
}

// Colours the line from fromCol to its last column and leaves the current cell there, so callers
// have to put it back. Starting at 1 leaves the picture cell in its own colour.
void frmListRIV::paintRow(int row, qint64 color, int fromCol)
{
    GridEntry &g = *flexMSHDetails;
    const QSignalBlocker block(g.grid);
    g.setRow(row);
    for (int c = fromCol; c < g.Cols(); ++c) {
        g.setCol(c);
        g.grid->setCellBackColor(color);
    }
}

// True unless a ticked line with an item code has a quantity of 0. Blank lines are skipped, so an
// empty grid or one without ticks passes as well. The state of the OK button and the test in
// cmdOK_Click both rest on this.
bool frmListRIV::EntryOK() const
{
    const GridEntry &g = *flexMSHDetails;
    for (int i = 1; i < g.Rows(); ++i)
        if (!g.TextMatrix(i, PickCol::Code).isEmpty() &&
            g.TextMatrix(i, PickCol::CheckMark) == kStar &&
            dataNumber(g, i, PickCol::ForOrder) == 0)
            return false;
    return true;
}

// Walks upwards from the given row, that row included, to the nearest one marked as a generic
// heading. Row 0 is the column heading, so 0 can stand for no group; a row past the end starts at
// the last line.
int frmListRIV::GetGenericRow(int intRow) const
{
    for (int r = std::min(intRow, flexMSHDetails->Rows() - 1); r >= 1; --r)
        if (flexMSHDetails->TextMatrix(r, PickCol::Generic) == kStar)
            return r;
    return 0;
}

double frmListRIV::GetTotal(int intRow) const
{
    const int h = GetGenericRow(intRow);
    // Without a group heading the answer is 1 and not 0, so the value can be divided by.
    return h == 0 ? 1 : dataNumber(*flexMSHDetails, h, PickCol::QtyTotal);
}

QString frmListRIV::GetGenericID(int intRow) const
{
    const int h = GetGenericRow(intRow);
    return h == 0 ? QString() : flexMSHDetails->TextMatrix(h, PickCol::GenericID);
}

// Adds up the pieces, packs times packing, of the lines below the group's heading: 2 packs of 10
// and 1 pack of 5 give 25. It stops at the first line with another GenericID, so the lines of a
// group must stand together directly under their heading.
double frmListRIV::GetTotalQty(int intRow) const
{
    const QString g = GetGenericID(intRow).trimmed();
    const int h = GetGenericRow(intRow);
    double sum = 0;
    for (int i = h + 1; i < flexMSHDetails->Rows(); ++i) {
        if (flexMSHDetails->TextMatrix(i, PickCol::GenericID).trimmed() != g)
            break;
        sum += dataNumber(*flexMSHDetails, i, PickCol::ForOrder) *
               dataNumber(*flexMSHDetails, i, PickCol::Packing);
    }
    return sum;
}

// Nothing is subtracted here: the heading's Percent cell is rewritten with the share its lines
// cover, so 25 pieces of a total of 50 show as 50.00. It is called after each change of a line's
// packs or packing, and does nothing for a line without a heading.
void frmListRIV::DeductTotal(int intRow)
{
    const int h = GetGenericRow(intRow);
    if (h == 0)
        return;
    const double total = GetTotal(intRow);
    // A group whose total is 0 has no share to show.
    const double share = total == 0 ? 0 : GetTotalQty(intRow) / total * 100;
    flexMSHDetails->setTextMatrix(h, PickCol::Percent,
                                  Format(share, QStringLiteral("########0.00")));
}

// The base a line's share is measured against: its own requested quantity; a line of a generic
// group that has none requested takes the group's total. GetQuantity measures against the same
// base, so a share and the quantity it gives are each other's inverse up to whole packs.
double frmListRIV::shareBase(int intRow) const
{
    const double requested = dataNumber(*flexMSHDetails, intRow, PickCol::Requested);
    // The two tests are joined before the choice is made. A line with 60 requested uses 60; a line
    // with none uses its group's total; a line with none and no group returns its own 0, for which
    // percentOf gives 0.
    return requested > 0 || GetGenericRow(intRow) == 0 ? requested : GetTotal(intRow);
}

double frmListRIV::GetPercent(int intRow, double dblQty, double dblPacking) const
{
    return RIVArithmetic::percentOf(dblQty, dblPacking, shareBase(intRow));
}

double frmListRIV::GetQuantity(int intRow, double dblPercent, double dblPacking) const
{
    return RIVArithmetic::packsForPercent(dblPercent, shareBase(intRow), dblPacking);
}

void frmListRIV::cmdOpen_Click()
{
    // The new state is the opposite of what is on screen, and the caption then names what the next
    // press will do.
    const bool expand = !frameOther->isVisible();
    frameOther->setVisible(expand);
    cmdOpen->setText(expand ? QStringLiteral("Hide Other Items")
                            : QStringLiteral("View Other Items"));
    resize(width(), (expand ? kExpandedHeight : kCollapsedHeight) + bandHeight());
}

// Reads the current requisition's lines again and then puts the lines held in the shared
// collection over them, so quantities already on the document show instead of the requested ones.
// With nothing held, the lines stay as loaded.
void frmListRIV::flexMSHRIV_EnterCell()
{
    runEvent(kSource + QStringLiteral("flexMSHRIV_EnterCell"), [this](Proc &) {
        SetGridSelectionColors(*flexMSHRIV, true);
        const double r = currentRecordNumber();
        loadDetails(r);
        LoadOtherDetails(r);
        clsForOrderCollection &held = ForOrderItems();
        if (held.Count() == 0)
            return;
        GridEntry &g = *flexMSHDetails;
        g.grid->setRedraw(false);
        {
            const QSignalBlocker block(g.grid);
            for (const auto &record : held) {
                // The match is by item code alone, and the search does not stop at the first hit,
                // so each line with that code receives the held figures.
                for (int j = 1; j < g.Rows(); ++j) {
                    if (record->ItemID != g.TextMatrix(j, PickCol::Code))
                        continue;
                    setFigure(g, j, PickCol::ForOrder, record->ForOrderQuantity);
                    setFigure(g, j, PickCol::Packing, record->Packing);
                    // The line must be current before the picture is set further down, since the
                    // picture goes to the current cell.
                    g.setRow(j);
                    // Computed after the held quantity and packing have been written, because it
                    // reads both back from the grid.
                    g.setTextMatrix(j, PickCol::Percent,
                                    Format(GetPercent(j, dataNumber(g, j, PickCol::ForOrder),
                                                      dataNumber(g, j, PickCol::Packing)),
                                           QStringLiteral("###")));
                    g.setTextMatrix(j, PickCol::Parent, kStar);
                    g.setCol(PickCol::Picture);
                    m_rowLocked[j] = false;
                    g.grid->setCellPicture(checkPicture(true));
                    paintRow(j, kRIVInDocumentColor, 1);
                    DeductTotal(j);
                }
            }
            g.setRow(1);
            g.setCol(PickCol::Picture);
        }
        g.grid->setRedraw(true);
        g.setCol(PickCol::Description);
    });
}

// LoadHeader() runs first because the record number is read from the row it makes current. Unlike
// flexMSHRIV_EnterCell, this does not lay the held lines over the loaded ones.
void frmListRIV::reloadAll()
{
    LoadHeader();
    const double r = currentRecordNumber();
    loadDetails(r);
    LoadOtherDetails(r);
}

void frmListRIV::dp_Change()
{
    runEvent(kSource + QStringLiteral("dp_Change"), [this](Proc &) { reloadAll(); });
}

// Ticks a line and opens it for editing. The quantity is left as it is, so a line whose quantity
// was emptied by releaseLine() comes back empty and keeps OK disabled until one is entered.
void frmListRIV::takeLine(int row)
{
    GridEntry &g = *flexMSHDetails;
    g.setTextMatrix(row, PickCol::CheckMark, kStar);
    g.setTextMatrix(row, PickCol::Parent, kStar);
    const QSignalBlocker block(g.grid);
    const int oldRow = g.Row(), oldCol = g.Col();
    g.setRow(row);
    g.setCol(PickCol::Picture);
    g.grid->setCellPicture(checkPicture(true));
    g.setRow(oldRow);
    g.setCol(oldCol);
    // Comes after the current cell has been restored, because setRowLocked() compares the row with
    // the current one. Called earlier, it would set the grid's column locks for a line the user is
    // not on.
    setRowLocked(row, false);
}

// Unticks a line and locks it. A single line released by hand loses its quantity, while
// Check/Uncheck All passes keepQuantity, so ticking everything again brings the same quantities
// back. The share is emptied either way.
void frmListRIV::releaseLine(int row, bool keepQuantity)
{
    GridEntry &g = *flexMSHDetails;
    g.setTextMatrix(row, PickCol::CheckMark, QString());
    g.setTextMatrix(row, PickCol::Parent, QString());
    if (!keepQuantity)
        g.setTextMatrix(row, PickCol::ForOrder, QString());
    g.setTextMatrix(row, PickCol::Percent, QString());
    const QSignalBlocker block(g.grid);
    const int oldRow = g.Row(), oldCol = g.Col();
    g.setRow(row);
    g.setCol(PickCol::Picture);
    g.grid->setCellPicture(checkPicture(false));
    g.setRow(oldRow);
    g.setCol(oldCol);
    setRowLocked(row, true);
}

// Shared by the double click on the grid, the double click on the editor above it and the space
// key. Only the picture column reacts, so a double click in a quantity cell does not untick the
// line.
void frmListRIV::toggleLine()
{
    runEvent(kSource + QStringLiteral("flexMSHDetails_DblClick"), [this](Proc &) {
        GridEntry &g = *flexMSHDetails;
        const int row = g.Row();
        if (g.Col() != PickCol::Picture || row < 1 || row >= g.Rows())
            return;
        if (g.TextMatrix(row, PickCol::CheckMark).isEmpty())
            takeLine(row);
        else
            releaseLine(row, false);
        // Ticking can bring in a line without a quantity and unticking can remove one, so the OK
        // button is judged again each time.
        cmdOK->setEnabled(EntryOK());
    });
}

void frmListRIV::chkCheckAll_Click()
{
    runEvent(kSource + QStringLiteral("chkCheckAll_Click"), [this](Proc &) {
        const bool take = chkCheckAll->isChecked();
        for (int i = 1; i < flexMSHDetails->Rows(); ++i) {
            if (take)
                takeLine(i);
            else
                releaseLine(i, true);
        }
        cmdOK->setEnabled(EntryOK());
    });
}

void frmListRIV::flexMSHDetails_EnterCell()
{
    GridEntry &g = *flexMSHDetails;
    const int row = g.Row();
    if (!m_loading)
        cmdOK->setEnabled(EntryOK());
    // Keeps the figures as they were before editing; the Packing case of
    // flexMSHDetails_txtValidate works out the pieces from them. After a change of For Order,
    // entering the Packing cell picks up the new quantity here.
    m_oldPacking = dataNumber(g, row, PickCol::Packing);
    m_oldForOrder = dataNumber(g, row, PickCol::ForOrder);
    m_oldPercent = dataNumber(g, row, PickCol::Percent);
    // A fully ordered line is locked again whenever it is entered, even if ticking it had unlocked
    // it. This must come before applyRowLock(), which reads the flag.
    if (g.TextMatrix(row, PickCol::FullyOrdered) == kStar && row < m_rowLocked.size())
        m_rowLocked[row] = true;
    applyRowLock();
    // A locked cell shows the start of its text, as the grid does.
    if (g.ColumnLocked(g.Col()))
        g.editor->setCursorPosition(0);
    // The picture cell shows through the editor that sits over the current cell.
    g.editor->setStyleSheet(g.Col() == PickCol::Picture
                                ? QStringLiteral("QLineEdit { background: transparent; }")
                                : QString());
}

// Handles the edit noted by the txtChange handler, if there is one. The note is cleared before the
// work starts, so a further call during it finds nothing to do and no edit is handled twice. The
// row is checked because the grid may have become shorter.
void frmListRIV::validatePending()
{
    const int row = m_editRow;
    const int col = m_editCol;
    m_editRow = m_editCol = -1;
    if (row >= 1 && row < flexMSHDetails->Rows())
        flexMSHDetails_txtValidate(row, col);
}

// Brings the rest of a line into step after one cell was edited. New packs give a new share, a new
// share gives new packs, and a new packing gives both; each case ends with the group heading's
// share.
void frmListRIV::flexMSHDetails_txtValidate(int row, int col)
{
    runEvent(kSource + QStringLiteral("flexMSHDetails_txtValidate"), [&](Proc &) {
        GridEntry &g = *flexMSHDetails;
        switch (col) {
        case PickCol::ForOrder: {
            const double q = dataNumber(g, row, PickCol::ForOrder);
            // With 60 requested, 3 packs of 10 show as 50.00.
            g.setTextMatrix(row, PickCol::Percent,
                            Format(GetPercent(row, q, dataNumber(g, row, PickCol::Packing)),
                                   QStringLiteral("##0.00")));
            DeductTotal(row);
            break;
        }
        case PickCol::Percent: {
            if (dataNumber(g, row, PickCol::Percent) > 100)
                g.setTextMatrix(row, PickCol::Percent, QStringLiteral("100"));
            const double p = dataNumber(g, row, PickCol::Percent);
            // The packs are rounded up but the typed share stays: 45 percent of 60 is 27 pieces,
            // which gives 3 packs of 10, while the cell keeps 45.
            g.setTextMatrix(row, PickCol::ForOrder,
                            Format(GetQuantity(row, p, dataNumber(g, row, PickCol::Packing)),
                                   QStringLiteral("############")));
            DeductTotal(row);
            break;
        }
        case PickCol::Packing: {
            // Written as not greater than 0 so that it catches 0, negative values and anything
            // that does not compare as a number; packing then becomes 1.
            if (!(dataNumber(g, row, PickCol::Packing) > 0))
                g.setTextMatrix(row, PickCol::Packing, QStringLiteral("1"));
            const double n = dataNumber(g, row, PickCol::Packing);
            // Holds the pieces steady while the pack size changes. With 3 packs of 10 the line
            // stands for 30 pieces; a packing of 12 gives 2.5, so 3 packs, and against 60
            // requested the share becomes 36 / 60, or 60.00.
            const double pieces = (m_oldPacking == 0 ? 1 : m_oldPacking) * m_oldForOrder;
            g.setTextMatrix(
                row, PickCol::ForOrder,
                Format(RIVArithmetic::packsFor(n, pieces), QStringLiteral("############")));
            g.setTextMatrix(row, PickCol::Percent,
                            Format(GetPercent(row, dataNumber(g, row, PickCol::ForOrder), n),
                                   QStringLiteral("##0.00")));
            DeductTotal(row);
            // The pieces stay the same for a further change of this line's packing.
            m_oldPacking = n;
            // The rounded number of packs is what gets remembered, so in the example above a
            // further change starts from 3 packs of 12, which is 36 pieces.
            m_oldForOrder = dataNumber(g, row, PickCol::ForOrder);
            break;
        }
        default:
            break;
        }
    });
}

void frmListRIV::flexMSHDetails_DownClick()
{
    GridEntry &g = *flexMSHDetails;
    if (g.EditNumber() < 1) {
        g.setEditText(QString());
        g.setTextMatrix(g.Row(), g.Col(), QString());
    }
}

void frmListRIV::chkOrderForm_Click()
{
    runEvent(kSource + QStringLiteral("chkOrderForm_Click"), [this](Proc &) {
        const bool on = chkOrderForm->isChecked();
        // The boxes are emptied before the reload below, because listQuery() takes the order form
        // number from txtOF whether or not the box is enabled.
        if (!on) {
            txtOF->clear();
            txtOFLocation->clear();
        }
        txtOF->setEnabled(on);
        cmdOF->setEnabled(on);
        reloadAll();
    });
}

void frmListRIV::cmdOF_Click()
{
    runEvent(kSource + QStringLiteral("cmdOF_Click"), [this](Proc &) {
        // The picker is looked up by its class name; if no such window is available the order form
        // stays as it was. Its search members have to be set before it is shown, and its answer is
        // read once it has closed.
        QWidget *w = WindowRegistry::instance(QStringLiteral("frmRODetails"));
        auto *picker = qobject_cast<frmRODetails *>(w);
        if (!picker)
            return;
        picker->Search = txtOF->text().remove(QLatin1Char('\''));
        picker->LocationID = LocationID;
        picker->forPO = true;
        picker->RecordNumber = PORecordNumber;
        picker->isPR = false;
        picker->ReqType = QStringLiteral("5");
        WindowRegistry::execModal(picker);
        txtOF->setText(picker->Docnum);
        txtOFLocation->setText(picker->TlocationName);
        txtOFLocation->setProperty("Tag", picker->TlocationID);
        // Comes last so that the query sees the order form number just chosen.
        reloadAll();
    });
}

// Checks the lines, hands back the requisition and order form, and rebuilds the shared collection
// from the ticked lines. Each refusal leaves the dialog open with TheresEntry still false.
void frmListRIV::cmdOK_Click()
{
    runEvent(kSource + QStringLiteral("cmdOK_Click"), [this](Proc &) {
        // A value typed last may still be waiting, since pressing OK need not leave the cell. It
        // is worked in first so that the check and the lines see the final quantities.
        validatePending();
        if (!EntryOK()) {
            Msg::information(QStringLiteral("Transaction cannot continue because a selected item "
                                            "has no quantity.  Please check the FOR ORDER "
                                            "column."),
                             QStringLiteral("MESSAGE"));
            return;
        }
        OFNumber = txtOF->text().trimmed().remove(QLatin1Char('\''));
        OFLocation = txtOFLocation->text();
        OFLocationID = txtOFLocation->property("Tag").toString();
        RecordNumber = currentRecordNumber();
        RIVNumber =
            flexMSHRIV->Rows() > 1 ? flexMSHRIV->TextMatrix(flexMSHRIV->Row(), 0) : QString();
        clsForOrderCollection &items = ForOrderItems();
        items.clear();
        GridEntry &g = *flexMSHDetails;
        for (int i = 1; i < g.Rows(); ++i) {
            // takeLine() does not look at orders, so a line that already has one can be ticked.
            // The search stops at the first of these and makes it current, which shows the user
            // where to untick; no line has been collected yet at this point.
            if (g.TextMatrix(i, PickCol::CheckMark) == kStar && lineHasPO(i)) {
                g.setRow(i);
                g.setCol(PickCol::CheckMark);
                Msg::information(
                    QStringLiteral("Some checked items already have PO. Uncheck them to proceed."));
                return;
            }
        }
        // Taken once before the loop, so all lines carry the same moment as both start and end
        // date.
        const QDateTime now = Clock::now();
        for (int i = 1; i < g.Rows(); ++i) {
            if (g.TextMatrix(i, PickCol::CheckMark) != kStar)
                continue;
            ForOrderLine line;
            line.ItemName = g.TextMatrix(i, PickCol::Description);
            line.AccountCode = g.TextMatrix(i, PickCol::GenericID);
            line.ItemID = g.TextMatrix(i, PickCol::Code);
            line.StartDate = now;
            line.EndDate = now;
            line.Packing = dataNumber(g, i, PickCol::Packing);
            line.ForOrder = dataNumber(g, i, PickCol::ForOrder);
            line.Percent = dataNumber(g, i, PickCol::Percent);
            line.POQuantity = dataNumber(g, i, PickCol::POQty);
            line.PONumber = plain(Val(g.TextMatrix(i, PickCol::PONumber)));
            line.dblRIVRecordNumber = RecordNumber;
            // Here the original item is the same as the ordered one, since this dialog does not
            // substitute items.
            line.strOrigItemID = g.TextMatrix(i, PickCol::Code);
            line.UnitCost = dataNumber(g, i, PickCol::UnitCost);
            line.SequenceNumber = dataNumber(g, i, PickCol::Sequence);
            items.Add(line);
        }
        // Set only after the collection is complete. This flag, not the dialog's result code,
        // tells pickRequisitionLines that there is something to read.
        TheresEntry = true;
        accept();
    });
}

void frmListRIV::geList_CmdButtonClick()
{
    runEvent(kSource + QStringLiteral("geList_CmdButtonClick"), [this](Proc &) {
        GridEntry &g = *geList;
        const int row = g.Row();
        if (g.Col() != 4 || row < 1 || row >= g.Rows())
            return;
        const QString code = g.TextMatrix(row, 1).trimmed();
        // Without an item code there is nothing to change, and without a supplier on the order
        // there is no one to change it to; the blank line of an empty grid ends here.
        if (code.isEmpty() || SupplierID.trimmed().isEmpty())
            return;
        // Changing an item's supplier is reserved for master users, and the right is tested before
        // the question is put.
        if (!rights().isMaster) {
            Msg::exclamation(QStringLiteral("Unauthorized access!"), QStringLiteral("MESSAGE"));
            return;
        }
        // The question names the present supplier from column 5 and uses the dialog's title as the
        // name of the new one, so the caller's Title must be the name that belongs to SupplierID.
        if (!Msg::yesNo(QStringLiteral("Do you want to change supplier from %1 to %2?")
                            .arg(g.TextMatrix(row, 5), Title)))
            return;
        changeItemSupplier(session().connection(), code, SupplierID.trimmed());
        // Loads both grids again, since the item's supplier decides where it is listed. Held lines
        // are put back over the result, but edits not yet confirmed are lost.
        flexMSHRIV_EnterCell();
    });
}

// Runs the whole pick for a caller: seeds the shared collection, opens the dialog and gathers the
// answer. If the dialog cannot be obtained, an empty result comes back and the collection is left
// untouched.
RIVPickResult pickRequisitionLines(const RIVPickRequest &request)
{
    auto *picker =
        qobject_cast<frmListRIV *>(WindowRegistry::instance(QStringLiteral("frmListRIV")));
    RIVPickResult result;
    if (!picker)
        return result;
    // The dialog works on this same collection: it shows these lines at opening and replaces them
    // on OK. Lines left from an earlier pick are removed first, or they would be taken for lines
    // of this document.
    clsForOrderCollection &items = ForOrderItems();
    items.clear();
    for (const ForOrderLine &line : request.documentLines)
        items.Add(line);
    picker->SupplierID = request.SupplierID;
    picker->Title = request.Title;
    picker->LocationID = request.LocationID;
    picker->EP = request.EP;
    picker->PRDate = request.PRDate;
    picker->RIVNumber = request.RIVNumber;
    picker->PORecordNumber = request.PORecordNumber;
    picker->SearchOrderForm = request.SearchOrderForm;
    picker->OFNumber = request.OFNumber;
    picker->OFLocation = request.OFLocation;
    picker->OFLocationID = request.OFLocationID;
    // Cleared before the dialog is shown, because the window may be one that was used before and a
    // yes from the last pick must not count for this one.
    picker->TheresEntry = false;
    WindowRegistry::execModal(picker);
    result.TheresEntry = picker->TheresEntry;
    // After a cancel the remaining fields of the result stay at their defaults, and the
    // collection's contents are not reported as a pick.
    if (!result.TheresEntry)
        return result;
    result.RIVNumber = picker->RIVNumber;
    result.RecordNumber = picker->RecordNumber;
    result.OFNumber = picker->OFNumber;
    result.OFLocation = picker->OFLocation;
    result.OFLocationID = picker->OFLocationID;
    for (const auto &line : items)
        result.lines << *line;
    return result;
}
