/*
 * Lets the user tick items of one location and hands the ticked ones over in the shared PPMPItems
 * collection. The first show loads the list into the grid; mouse, keyboard and Select All then
 * change ticks through setTick, and cmdOK_Click reads them back row by row with isTicked. Every
 * other way of closing ends in reject, which empties the collection. LocationID must be set before
 * the dialog is shown, because loadList reads it just once, at the first show.
 */
#include "planning/frmappitems.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/gridprocedures.h"
#include "core/namesearch.h"
#include "core/numbers.h"
#include "core/session.h"
#include "planning/colgenericppmp.h"
#include "planning/procedures.h"
#include "platform/controls/colornumbers.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/keycodes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmAPPItems.");
// This text in column 0 is the tick itself; the picture only shows it. isTicked compares the text,
// so a picture changed alone would not alter what OK hands over.
const QString kTicked = QStringLiteral(".");

// Draws the check box with the style of a real QCheckBox, so the grid's boxes look like others in
// the application. The temporary widget is there to supply the style and is never shown.
QPixmap boxPicture(bool checked)
{
    QPixmap pixmap(14, 14);
    // A new pixmap has undefined contents; filling it keeps the area around the indicator clear.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionButton option;
    option.rect = pixmap.rect();
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    QCheckBox box;
    box.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, &box);
    return pixmap;
}

} // namespace

frmAPPItems::frmAPPItems(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAPPItems"));
    setWindowTitle(QString());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    fraSearch = new QGroupBox(QStringLiteral("&Search"), this);
    txtSearch = new QLineEdit(fraSearch);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    (new QVBoxLayout(fraSearch))->addWidget(txtSearch);

    fraList = new QGroupBox(QStringLiteral("&List"), this);
    flexMSHList = new FlexGrid(fraList);
    flexMSHList->setObjectName(QStringLiteral("flexMSHList"));
    flexMSHList->setSelectionMode(FlexGrid::flexSelectionByRow);
    flexMSHList->setMinimumSize(620, 320);
    (new QVBoxLayout(fraList))->addWidget(flexMSHList);

    chkAll = new QCheckBox(QStringLiteral("Select All"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Push buttons in a dialog are auto-default, so Enter in the search box would otherwise press
    // one of them. Enter means OK only in the grid, through flexMSHList_KeyDown.
    for (QPushButton *b : {cmdOK, cmdCancel})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkAll);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraSearch);
    layout->addWidget(fraList);
    layout->addLayout(buttons);

    // eventFilter then sees the box's keys before the box does, which the search and the Down key
    // rely on.
    txtSearch->installEventFilter(this);
    connect(flexMSHList, &FlexGrid::DblClick, this, [this] {
        // On a tick box the double click's first click has ticked it.
        if (flexMSHList->MouseCol() == 0)
            return;
        runEvent(kSource + QStringLiteral("flexMSHList_DblClick"),
                 [this](Proc &) { flexMSHList_DblClick(); });
    });
    connect(flexMSHList, &FlexGrid::KeyDown, this, &frmAPPItems::flexMSHList_KeyDown);
    // The up counter only has a meaning on row 1, so entering a cell in another row sets it back
    // to 0.
    connect(flexMSHList, &FlexGrid::EnterCell, this, [this] {
        SetGridSelectionColors(*flexMSHList, true);
        if (flexMSHList->Row() != 1)
            m_upCounter = 0;
    });
    connect(flexMSHList, &FlexGrid::LeaveCell, this,
            [this] { SetGridSelectionColors(*flexMSHList, false); });
    // Coming into the grid on row 1 counts as the first step up: a single Up then leads back to
    // the search box.
    connect(flexMSHList, &FlexGrid::GotFocus, this, [this] {
        if (flexMSHList->Row() == 1)
            m_upCounter = 1;
    });
    connect(flexMSHList, &FlexGrid::Click, this, [this] {
        runEvent(kSource + QStringLiteral("flexMSHList_Click"),
                 [this](Proc &) { flexMSHList_Click(); });
    });
    connect(chkAll, &QCheckBox::clicked, this, [this] {
        runEvent(kSource + QStringLiteral("chkAll_Click"), [this](Proc &) { chkAll_Click(); });
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        runEvent(kSource + QStringLiteral("cmdOK_Click"), [this](Proc &) { cmdOK_Click(); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, &frmAPPItems::cmdCancel_Click);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSearch"});
}

QPixmap frmAPPItems::uncheckedPicture()
{
    // Made on the first call and then shared by all rows. A pixmap needs the running GUI
    // application, so it cannot be a constant built at program start.
    static const QPixmap picture = boxPicture(false);
    return picture;
}

QPixmap frmAPPItems::checkedPicture()
{
    static const QPixmap picture = boxPicture(true);
    return picture;
}

// Unlike a failed search, a failed load closes the dialog. The flag is set first, so the load is
// not tried twice, and the closing waits for the event loop so that the show event can finish. The
// call reaches the overridden reject, so nothing is handed over.
void frmAPPItems::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    if (!runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { loadList(); }))
        QTimer::singleShot(0, this, &QDialog::reject);
}

// Leaves a heading row and one empty body row. The format string gives the headings from column 0
// on, with the tick column's left blank and "<" aligning the others to the left.
void frmAPPItems::ClearGrid()
{
    FlexGrid &grid = *flexMSHList;
    grid.Clear();
    grid.setRows(2);
    grid.setCols(4);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    grid.setFormatString(QStringLiteral("|<Code |<Name |<ListCost "));
    grid.setColWidth(0, 300);
    grid.setColWidth(1, 650);
    // Name and list cost are sized as multiples of the code column: 650 * 11 = 7150 for the name,
    // and 7250 for the cost.
    grid.setColWidth(2, 650 * 11);
    grid.setColWidth(3, 650 * 11 + 100);
}

// Queries first and clears the grid afterwards, so an error in the query leaves the old rows in
// place. Redrawing stays off until the texts are final.
void frmAPPItems::loadList()
{
    FlexGrid &grid = *flexMSHList;
    grid.setRedraw(false);
    m_rows = listItems(session().connection(), txtSearch->text(), LocationID);
    ClearGrid();
    const bool any = !m_rows.isEOF();
    // With no items both the grid and OK are off; the key handlers test this state, since the Down
    // key would otherwise lead into an empty list.
    grid.setEnabled(any);
    cmdOK->setEnabled(any);
    if (any) {
        // Must follow ClearGrid, which would wipe the rows, and come before the headings are
        // written, because the data brings its own column names.
        grid.setDataSource(m_rows);
        // The procedure's own column names give way to the list's headings.
        grid.setTextMatrix(0, 1, QStringLiteral("Code"));
        grid.setTextMatrix(0, 2, QStringLiteral("Name"));
        grid.setTextMatrix(0, 3, QStringLiteral("ListCost"));
    }
    // The list cost shows as the plan will take it: the plain number.
    for (int r = 1; r < grid.Rows() && any; ++r)
        grid.setTextMatrix(r, 3, QString::number(NumVal(grid.TextMatrix(r, 3)), 'g', 15));
    SetGridSelectionColors(grid, true);
    grid.setRedraw(true);
    // Gives each row without a tick its empty box. This also reaches the blank row of an empty
    // list, which the toggling code later refuses because it has no code.
    for (int r = 1; r < grid.Rows(); ++r)
        if (grid.TextMatrix(r, 0).isEmpty())
            setTick(r, false);
}

bool frmAPPItems::isTicked(int row) const
{
    return flexMSHList->TextMatrix(row, 0) == kTicked;
}

// Picture and text are set together here, and only here, so they cannot disagree. The grid sets
// pictures on the current cell, so the position is moved to column 0 and put back.
void frmAPPItems::setTick(int row, bool ticked)
{
    FlexGrid &grid = *flexMSHList;
    const int oldRow = grid.Row();
    const int oldCol = grid.Col();
    // Moving the cell would otherwise send LeaveCell and EnterCell, which recolour the selection
    // and can reset m_upCounter although the user has not moved.
    const QSignalBlocker block(&grid);
    grid.setRow(row);
    grid.setCol(0);
    grid.setCellPicture(ticked ? checkedPicture() : uncheckedPicture());
    grid.setTextMatrix(row, 0, ticked ? kTicked : QString());
    grid.setRow(oldRow);
    grid.setCol(oldCol);
}

// Rows are tried from the top, and the first that fits by code or by name wins. With "105", a name
// containing 105 in row 2 is found before the code 105 in row 6. The code is compared as text, so
// "0105" does not find code 105.
void frmAPPItems::search(const QString &text)
{
    FlexGrid &grid = *flexMSHList;
    bool numeric = false;
    text.toDouble(&numeric);
    for (int r = 1; r < grid.Rows(); ++r) {
        const bool byCode = numeric && grid.TextMatrix(r, 1) == text;
        if (byCode || namesearch::contains(grid.TextMatrix(r, 2), text)) {
            grid.setTopRow(r);
            // Makes the found row current, so Enter or a double click in the grid continues from
            // there.
            grid.setRow(r);
            // The back colour belongs to one cell at a time, so the loop walks the columns and
            // then restores the old one.
            const int col = grid.Col();
            for (int c = 0; c < grid.Cols(); ++c) {
                grid.setCol(c);
                grid.setCellBackColor(ColorNumber::Highlight);
            }
            grid.setCol(col);
            return;
        }
    }
}

bool frmAPPItems::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSearch) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Down) {
                if (flexMSHList->isEnabled())
                    flexMSHList->setFocus();
                // The Down key is used up here, even when the list is disabled and the focus stays
                // in the box.
                return true;
            }
            // The key is not in the box yet: the search uses the text before it.
            if (!key->text().isEmpty())
                runEvent(kSource + QStringLiteral("txtSearch_KeyPress"),
                         [this](Proc &) { search(txtSearch->text()); });
        } else if (event->type() == QEvent::FocusIn) {
            // Selecting waits until the current event is done; a mouse press that brought the
            // focus would otherwise place the cursor and lose the selection.
            QTimer::singleShot(0, txtSearch, &QLineEdit::selectAll);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The toggle behind both the double click and a click on a tick box. A row without a code is the
// blank row of an empty list and is left alone.
void frmAPPItems::flexMSHList_DblClick()
{
    const int row = flexMSHList->Row();
    if (row < 1 || flexMSHList->TextMatrix(row, 1).isEmpty())
        return;
    setTick(row, !isTicked(row));
}

void frmAPPItems::flexMSHList_Click()
{
    // The tick column is a fixed one, which a click does not make current: a click on a row's
    // box makes that row current and ticks or unticks it, as a box clicked does.
    const int row = flexMSHList->MouseRow();
    if (flexMSHList->MouseCol() == 0 && row >= 1 && row < flexMSHList->Rows()) {
        flexMSHList->setRow(row);
        flexMSHList_DblClick();
    }
    // A click on row 1 counts as the first step up, as in the GotFocus handler.
    if (flexMSHList->Row() == 1)
        m_upCounter = 1;
}

// Sets all item rows to the state of the box, replacing ticks made singly; rows without a code are
// skipped.
void frmAPPItems::chkAll_Click()
{
    for (int r = 1; r < flexMSHList->Rows(); ++r)
        if (!flexMSHList->TextMatrix(r, 1).isEmpty())
            setTick(r, chkAll->isChecked());
}

// KeyCode is a reference, and setting it to 0 keeps the grid from acting on the key. From row 2,
// the first Up moves to row 1 with the counter at 0, the second sets it to 1, and the third goes
// to the search box. After a click on row 1 the counter is already 1, so one Up is enough.
void frmAPPItems::flexMSHList_KeyDown(int &KeyCode, int)
{
    if (KeyCode == KeyCodes::Return) {
        KeyCode = 0;
        // Enter must not get past a disabled OK button, so its state is asked first.
        if (cmdOK->isEnabled())
            runEvent(kSource + QStringLiteral("cmdOK_Click"), [this](Proc &) { cmdOK_Click(); });
        return;
    }
    if ((KeyCode == KeyCodes::Up || KeyCode == KeyCodes::PageUp) && flexMSHList->Row() == 1) {
        KeyCode = 0;
        if (m_upCounter == 1) {
            m_upCounter = 0;
            txtSearch->setFocus();
        } else {
            m_upCounter = 1;
        }
    }
}

// Rebuilds the collection from the ticks in grid order. Only name, code and list cost differ
// between rows; the other arguments are the same for each item. Name comes before code in Add, the
// reverse of the grid's columns.
void frmAPPItems::cmdOK_Click()
{
    ColGenericPPMP &items = PPMPItems();
    // Emptied first, so items from an earlier use of the picker do not mix with these. OK without
    // a tick therefore hands over an empty collection.
    items.Clear();
    const QString zero = QStringLiteral("0");
    for (int r = 1; r < flexMSHList->Rows(); ++r) {
        if (!isTicked(r))
            continue;
        items.Add(flexMSHList->TextMatrix(r, 2).trimmed(), flexMSHList->TextMatrix(r, 1).trimmed(),
                  QDate(2016, 11, 22), 0, 0, 0, 0, 0, zero, zero,
                  Val(flexMSHList->TextMatrix(r, 3).trimmed()), zero, zero, QString(), 0);
    }
    // Closes through accept and so bypasses reject, which would clear the items just added.
    QDialog::accept();
}

void frmAPPItems::cmdCancel_Click()
{
    reject();
}

void frmAPPItems::reject()
{
    PPMPItems().Clear();
    QDialog::reject();
}
