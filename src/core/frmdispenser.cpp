/*
 * Finds an employee from typed text and, when the text names none, lets the user pick one from a
 * searchable list. The look-up hands its text to the shared dialog and runs it modally; showing it
 * loads the list, and each change of the search box loads it again. The choice comes back as a
 * code, with empty text meaning no choice, and the look-up then searches for that code. The
 * keyboard moves between search box and list, helped by a small counter that decides when Up
 * leaves the list.
 */
#include "core/frmdispenser.h"

#include "platform/base/textcase.h"
#include "platform/forms/entrykeys.h"

#include "core/clsemployee.h"
#include "core/corewindows.h"
#include "core/errorhandling.h"
#include "core/gridprocedures.h"
#include "core/session.h"
#include "core/windowqueries.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/keycodes.h"
#include "platform/controls/searchbox.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"

#include <QAbstractItemView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
const QString kSource = QStringLiteral("prjStockroom.frmDispenser.");
}

frmDispenser::frmDispenser(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDispenser"));
    setWindowTitle(QStringLiteral("List of Users"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    fraSearch = new QGroupBox(QStringLiteral("&Search"), this);
    txtSearch = new QLineEdit(fraSearch);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    (new QVBoxLayout(fraSearch))->addWidget(txtSearch);

    fraList = new QGroupBox(QStringLiteral("&List"), this);
    flexMSHList = new FlexGrid(fraList);
    flexMSHList->setObjectName(QStringLiteral("flexMSHList"));
    flexMSHList->setSelectionMode(FlexGrid::flexSelectionByRow);
    flexMSHList->setFixedSize(480, 280);
    (new QVBoxLayout(fraList))->addWidget(flexMSHList);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter is routed by the list itself; a default button would pick from the search box.
    for (QPushButton *b : {cmdOK, cmdCancel})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraSearch);
    layout->addWidget(fraList);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(txtSearch, flexMSHList);
    setTabOrder(flexMSHList, cmdOK);
    setTabOrder(cmdOK, cmdCancel);

    txtSearch->installEventFilter(this);
    connect(txtSearch, &QLineEdit::textChanged, this, &frmDispenser::txtSearch_Change);
    typeInCapitals(txtSearch);
    connect(flexMSHList, &FlexGrid::EnterCell, this, &frmDispenser::flexMSHList_EnterCell);
    connect(flexMSHList, &FlexGrid::LeaveCell, this, &frmDispenser::flexMSHList_LeaveCell);
    connect(flexMSHList, &FlexGrid::GotFocus, this, &frmDispenser::flexMSHList_GotFocus);
    connect(flexMSHList, &FlexGrid::Click, this, &frmDispenser::flexMSHList_Click);
    // Goes through pickIfAllowed, as a double-click on the grid does not pass through the OK
    // button and its enabled state.
    connect(flexMSHList, &FlexGrid::DblClick, this, &frmDispenser::pickIfAllowed);
    connect(flexMSHList, &FlexGrid::KeyDown, this, &frmDispenser::flexMSHList_KeyDown);
    connect(cmdOK, &QPushButton::clicked, this, &frmDispenser::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmDispenser::cmdCancel_Click);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSearch"});
}

EmployeeLookUp lookUpEmployee(clsEmployee &employee, const QString &text)
{
    // Text that already names an employee is settled here, without opening the picker.
    if (employee.Search(text.trimmed()))
        return EmployeeLookUp::Typed;
    frmDispenser &picker = frmDispenser::instance();
    // Set before the dialog runs, because Form_Load copies it into the search box during the
    // showing.
    picker.SearchString = text;
    ModalRunner::exec(picker);
    if (picker.Code.isEmpty())
        return EmployeeLookUp::NothingPicked;
    // The picker returns a code only; this second search loads the employee itself and may still
    // fail, which is reported as NotFound.
    return employee.Search(picker.Code) ? EmployeeLookUp::Picked : EmployeeLookUp::NotFound;
}

frmDispenser &frmDispenser::instance()
{
    return sharedCoreWindow<frmDispenser>(QStringLiteral("frmDispenser"));
}

void frmDispenser::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // After a failed load the dialog closes by itself. The rejection waits for the event loop, so
    // that the showing under way can finish first.
    if (!runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { Form_Load(); }))
        QTimer::singleShot(0, this, &QDialog::reject);
}

void frmDispenser::Form_Load()
{
    // The instance is shared, so a code picked last time would otherwise pass for this showing's
    // choice.
    Code.clear();
    m_firstRowCounter = 0;
    {
        // Keeps setText from loading the list through txtSearch_Change. The direct LoadList call
        // below loads it once, and its error reaches showEvent's runEvent, which closes the
        // dialog.
        const QSignalBlocker block(txtSearch);
        txtSearch->setText(textcase::upper(SearchString));
    }
    LoadList();
    txtSearch->setFocus();
}

void frmDispenser::txtSearch_Change()
{
    // A failed query is reported here and the dialog stays open, unlike a failure during the
    // showing.
    runEvent(kSource + QStringLiteral("txtSearch_Change"), [this](Proc &) { LoadList(); });
}

void frmDispenser::LoadList()
{
    FlexGrid &grid = *flexMSHList;
    grid.setRedraw(false);
    // The function is tested before it is called, as calling an empty std::function throws; with
    // none set the standard list is used.
    const bool everyone = ListEveryone && ListEveryone();
    m_rows = listEmployees(session().connection(), txtSearch->text(), everyone);

    grid.Clear();
    grid.setRows(2);
    grid.setCols(2);
    grid.setFixedRows(1);
    grid.setFixedCols(0);
    grid.setFormatString(QStringLiteral("<Code |<Name"));
    // A fifth of the width inside the frame, so the two columns fill it without a scroll bar.
    const int inner =
        grid.view()->viewport()->width() > 0 ? grid.view()->viewport()->width() : grid.width();
    // Column widths are in twips, so pixels are converted before dividing: 480 pixels give columns
    // of 96 and 384. The division rounds down, so the columns never exceed the inner width.
    const int first = inner * FlexGrid::TwipsPerPixel / 5;
    grid.setColWidth(0, first);
    grid.setColWidth(1, first * 4);
    // With no match both the grid and OK are disabled, which also stops pickIfAllowed and keeps
    // Down from entering the list.
    const bool any = !m_rows.isEOF();
    if (any)
        grid.setDataSource(m_rows);
    grid.setEnabled(any);
    cmdOK->setEnabled(any);
    SetGridSelectionColors(grid, true);
    grid.setRedraw(true);
}

void frmDispenser::flexMSHList_EnterCell()
{
    SetGridSelectionColors(*flexMSHList, true);
    // Moving to another row forgets the count, so coming back up to row 1 starts at 0 and takes
    // two more presses of Up to leave.
    if (flexMSHList->Row() != 1)
        m_firstRowCounter = 0;
}

void frmDispenser::flexMSHList_LeaveCell()
{
    SetGridSelectionColors(*flexMSHList, false);
}

void frmDispenser::flexMSHList_GotFocus()
{
    // Row 1 is the first employee, below the header row 0. Arriving on it with the focus sets the
    // count to 1, so the next Up goes to the search box.
    if (flexMSHList->Row() == 1)
        m_firstRowCounter = 1;
}

void frmDispenser::flexMSHList_Click()
{
    // A click on the first row counts as entering there, even when the list already had the focus.
    if (flexMSHList->Row() == 1)
        m_firstRowCounter = 1;
}

void frmDispenser::flexMSHList_KeyDown(int &KeyCode, int)
{
    if (KeyCode == KeyCodes::Return) {
        KeyCode = 0;
        pickIfAllowed();
        return;
    }
    // Page Up counts like Up. On any other row neither is handled here.
    if ((KeyCode == KeyCodes::Up || KeyCode == KeyCodes::PageUp) && flexMSHList->Row() == 1) {
        // Entered at the first row, one Up leaves the list; reached from below, the second
        // Up does.
        KeyCode = 0;
        if (m_firstRowCounter == 1) {
            m_firstRowCounter = 0;
            txtSearch->setFocus();
        } else {
            m_firstRowCounter = 1;
        }
    }
}

void frmDispenser::cmdOK_Click()
{
    // accept() does not pass through reject(), so the code set here survives the closing.
    Code = flexMSHList->TextMatrix(flexMSHList->Row(), 0);
    accept();
}

void frmDispenser::cmdCancel_Click()
{
    reject();
}

void frmDispenser::reject()
{
    // The caller takes a non-empty Code as a choice, so each way of cancelling has to empty it
    // before the dialog ends.
    Code.clear();
    QDialog::reject();
}

void frmDispenser::pickIfAllowed()
{
    // Return and double-clicks reach this without the button, so its enabled state is checked
    // here; an empty list then picks nothing.
    if (cmdOK->isEnabled())
        cmdOK_Click();
}

void frmDispenser::mouseDoubleClickEvent(QMouseEvent *event)
{
    QDialog::mouseDoubleClickEvent(event);
    pickIfAllowed();
}

bool frmDispenser::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtSearch) {
        if (event->type() == QEvent::FocusIn) {
            // Deferred because a mouse press that brings the focus goes on to place the cursor,
            // which would undo a selection made now.
            QTimer::singleShot(0, txtSearch, &QLineEdit::selectAll);
        } else if (event->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down) {
            if (flexMSHList->isEnabled())
                flexMSHList->view()->setFocus();
            // Down is consumed even when the list is disabled, and the focus then stays in the
            // search box.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
