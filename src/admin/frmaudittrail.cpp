/*
 * Shows and prints the log entries of one employee over a period. A search fills the user grid,
 * whose current row, together with the two date boxes, is the only selection kept: both the log
 * list and the report read it from the controls when they run. Clicking a user or changing either
 * date fetches the log again. The grids and the period are set up at the first showing, with the
 * date boxes' signals held back so that this fetches nothing.
 */
#include "admin/frmaudittrail.h"

#include "platform/controls/searchbox.h"
#include "platform/forms/entrykeys.h"

#include "admin/procedures.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/listfillers.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/base/clock.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/hourglass.h"
#include "reporting/engine/reportengine.h"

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

const QString kSource = QStringLiteral("prjStockroom.frmAuditTrail.");

// The form in which the period is handed to the report; an invalid date gives an empty text.
QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}

// Light green, as the grids' selected cells are.
void greenSelection(FlexGrid &grid)
{
    // Changes a copy of the grid's own palette, so its other colours stay. Black text is set as
    // well, to stay readable on the light green.
    QPalette p = grid.palette();
    p.setColor(QPalette::Highlight, QColor(128, 255, 128));
    p.setColor(QPalette::HighlightedText, Qt::black);
    grid.setPalette(p);
}

} // namespace

frmAuditTrail::frmAuditTrail(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmAuditTrail"));
    setWindowTitle(QStringLiteral("Audit Trail Logs"));
    QFont f(QStringLiteral("Segoe UI"));
    f.setPointSize(9);
    setFont(f);

    auto *frmUsers = new QGroupBox(QStringLiteral("User List"), this);
    frmUsers->setObjectName(QStringLiteral("frmUsers"));
    lblSearchLast = new QLabel(QStringLiteral("Search Last Name"), frmUsers);
    lblSearchLast->setObjectName(QStringLiteral("lblSearchLast"));
    txtSearch = new QLineEdit(frmUsers);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    grdUsers = new FlexGrid(frmUsers);
    grdUsers->setObjectName(QStringLiteral("grdUsers"));

    auto *frmLogs = new QGroupBox(QStringLiteral("User Logs"), this);
    frmLogs->setObjectName(QStringLiteral("frmLogs"));
    auto *fraRange = new QGroupBox(QStringLiteral("Date Range"), frmLogs);
    dpStartDate = new DateBox(fraRange);
    dpStartDate->setObjectName(QStringLiteral("dpStartDate"));
    dpEndDate = new DateBox(fraRange);
    dpEndDate->setObjectName(QStringLiteral("dpEndDate"));
    grdLogs = new FlexGrid(frmLogs);
    grdLogs->setObjectName(QStringLiteral("grdLogs"));

    cmdPrint = new QPushButton(QStringLiteral("Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdExit = new QPushButton(QStringLiteral("Close"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));

    // Without fixed columns, column 0 is an ordinary cell, and it is where employeeNumber finds
    // the employee. Selecting by row lets a click on the name choose the user as well.
    for (FlexGrid *grid : {grdUsers, grdLogs}) {
        grid->setFixedCols(0);
        grid->setSelectionMode(FlexGrid::flexSelectionByRow);
        greenSelection(*grid);
    }

    {
        auto *v = new QVBoxLayout(frmUsers);
        auto *search = new QHBoxLayout;
        search->addWidget(lblSearchLast);
        search->addWidget(txtSearch, 1);
        v->addLayout(search);
        v->addWidget(grdUsers, 1);

        auto *range = new QHBoxLayout(fraRange);
        range->addWidget(new QLabel(QStringLiteral("FROM"), fraRange));
        range->addWidget(dpStartDate);
        range->addSpacing(12);
        range->addWidget(new QLabel(QStringLiteral("TO"), fraRange));
        range->addWidget(dpEndDate);
        auto *logs = new QVBoxLayout(frmLogs);
        auto *top = new QHBoxLayout;
        top->addWidget(fraRange);
        top->addStretch();
        logs->addLayout(top);
        logs->addWidget(grdLogs, 1);

        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(cmdPrint);
        buttons->addWidget(cmdExit);
        auto *outer = new QVBoxLayout(this);
        outer->addWidget(frmUsers, 1);
        outer->addWidget(frmLogs, 2);
        outer->addLayout(buttons);
    }
    resize(760, 560);
    // Each call puts its second widget right after its first, so the calls must stay in this order
    // to form one chain: Print, Close, search box, logs, start date, end date, users.
    setTabOrder(cmdPrint, cmdExit);
    setTabOrder(cmdExit, txtSearch);
    setTabOrder(txtSearch, grdLogs);
    setTabOrder(grdLogs, dpStartDate);
    setTabOrder(dpStartDate, dpEndDate);
    setTabOrder(dpEndDate, grdUsers);

    // Typed letters become capitals before the box takes them.
    typeInCapitals(txtSearch);
    // The handler takes the key by reference, hence the local variable. It always gets 13 from
    // here, the code for Enter, which is the one key the handler acts on.
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] {
        int key = 13;
        runEvent(kSource + QStringLiteral("txtSearch_KeyPress"),
                 [this, &key](Proc &) { txtSearch_KeyPress(key); });
    });
    connect(grdUsers, &FlexGrid::Click, this, [this] {
        runEvent(kSource + QStringLiteral("grdUsers_Click"), [this](Proc &) { grdUsers_Click(); });
    });
    connect(dpStartDate, &DateBox::Change, this, [this] {
        runEvent(kSource + QStringLiteral("dpStartDate_Change"),
                 [this](Proc &) { dpStartDate_Change(); });
    });
    connect(dpEndDate, &DateBox::Change, this, [this] {
        runEvent(kSource + QStringLiteral("dpEndDate_Change"),
                 [this](Proc &) { dpEndDate_Change(); });
    });
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        runEvent(kSource + QStringLiteral("cmdPrint_Click"), [this](Proc &) { cmdPrint_Click(); });
    });
    connect(cmdExit, &QPushButton::clicked, this, [this] {
        runEvent(kSource + QStringLiteral("cmdExit_Click"), [this](Proc &) { cmdExit_Click(); });
    });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSearch"});
}

// A window can be shown more than once, for instance after being hidden. Only the first showing
// sets it up, so a later one keeps the period, the lists and the focus.
void frmAuditTrail::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { Form_Load(); });
    cmdPrint->setFocus();
}

void frmAuditTrail::Form_Load()
{
    // Set before the rest, so a setup that fails halfway is not run again at the next showing.
    m_loaded = true;
    // Setting the period is no change of it: nothing is fetched before a user is chosen.
    const QDateTime now = Clock::now();
    // The limit is set with signals blocked too, because lowering the maximum can move a box's
    // date and so report a change. The clock is read once, so both boxes get the same last day
    // even around midnight.
    for (DateBox *picker : {dpStartDate, dpEndDate}) {
        const QSignalBlocker quiet(picker);
        picker->setMaxDate(now.date());
    }
    {
        const QSignalBlocker quiet(dpStartDate);
        // addMonths falls back to the last day of a shorter month: from May 31 the period starts
        // on February 28, or 29 in a leap year.
        dpStartDate->setValue(now.date().addMonths(-3));
    }
    {
        const QSignalBlocker quiet(dpEndDate);
        dpEndDate->setValue(now.date());
    }
    initializeGrid(*grdUsers, QStringLiteral("<Employee # |<Name"));
    initializeGrid(*grdLogs, QStringLiteral("<Transaction Date|<Remarks"));
}

// Used both for the first setup and to empty a grid before or instead of new rows. The column
// count starts at 1 and the format text, with its two headings parted by a bar, brings the second.
void frmAuditTrail::initializeGrid(FlexGrid &grid, const QString &format)
{
    grid.Clear();
    grid.setCols(1);
    grid.setRows(2);
    grid.setFormatString(format);
    // Column widths are in twips, so the pixel width is converted first. The first column takes a
    // fifth of the grid and the second 3.5 times that, seven tenths, which leaves a tenth free.
    // The widths follow the grid's size at this moment, not a later resize.
    const int first = qRound(grid.width() * FlexGrid::TwipsPerPixel / 5.0);
    grid.setColWidth(0, first);
    grid.setColWidth(1, qRound(first * 3.5));
}

// Gives an empty text when the current row is a heading or lies outside the grid, and also on the
// blank row of an emptied grid. Callers pass that on as it is.
QString frmAuditTrail::employeeNumber() const
{
    if (grdUsers->Row() < grdUsers->FixedRows() || grdUsers->Row() >= grdUsers->Rows())
        return QString();
    return grdUsers->TextMatrix(grdUsers->Row(), 0).trimmed();
}

void frmAuditTrail::txtSearch_KeyPress(int &KeyAscii)
{
    if (KeyAscii != 13)
        return;
    // Fetched before the grid is emptied, so the old list stays if the query throws. An empty
    // search text is passed on too.
    const std::optional<Recordset> users =
        LoadUsers(session().connection(), txtSearch->text().trimmed());
    initializeGrid(*grdUsers, QStringLiteral("<Employee # |<Name"));
    // Without a result the grid keeps just its headings and the blank row.
    if (users)
        grdUsers->setDataSource(*users);
    // The first user found becomes the current row, so a date change or a print that follows
    // applies to that user even without a click.
    grdUsers->setRow(1);
}

void frmAuditTrail::grdUsers_Click()
{
    // The busy cursor lasts as long as this object, so it must live until the fetch is done and
    // goes away even when the fetch throws.
    const Hourglass busy;
    getUserLogs();
}

void frmAuditTrail::dpStartDate_Change()
{
    getUserLogs();
}

void frmAuditTrail::dpEndDate_Change()
{
    getUserLogs();
}

void frmAuditTrail::getUserLogs()
{
    // User and period are read from the controls at each call, so the three handlers that end up
    // here need to pass nothing.
    const Recordset rs =
        auditTrailLogs(session().connection(), {.EmployeeCode = employeeNumber(),
                                                .StartDate = dpStartDate->Value(),
                                                .EndDate = dpEndDate->Value(),
                                                .Module = QStringLiteral("ZEVOROROZ")});
    // The grid has to be emptied here, or the entries of the user or period chosen before would
    // stay on view.
    if (rs.RecordCount() == 0) {
        cmdPrint->setEnabled(false);
        initializeGrid(*grdLogs, QStringLiteral("<Transaction Date|<Remarks"));
        return;
    }
    cmdPrint->setEnabled(true);
    grdLogs->setDataSource(rs);
}

void frmAuditTrail::cmdPrint_Click()
{
    const Hourglass busy;
    const Hospital &h = hospital();
    // The report gets its values by position, so their order must match its parameters. It is
    // given the user and the period, not the listed rows, and so does its own reading of the log.
    OpenMainReport(GetReportPath(QStringLiteral("rptAuditTrail.rpt")),
                   {h.HospitalName, h.HospitalAddress, employeeNumber(),
                    dateText(dpStartDate->Value()), dateText(dpEndDate->Value()),
                    QStringLiteral("Zevororoz")});
    ShowReportViewer(true, QStringLiteral("Audit Trail Logs"), false);
}

void frmAuditTrail::cmdExit_Click()
{
    close();
}
