/*
 * Shows one year's plans in a grid and runs the actions a user starts from it. The first show
 * fills the list through Form_Load and LoadHeader; later changes of year, sort or filter run
 * LoadHeader again, which asks listPlans for the rows. The buttons meet in cmdOptions_Click, and
 * the actions on an existing plan take its number from currentRecord, so they work on the grid's
 * current row. Posting, unposting and deleting go to the plan document functions, which check the
 * stored status again in their own transaction. The NeedsRefresh flag in handOver() decides
 * whether the list is read again afterwards.
 */
#include "planning/frmappheader.h"

#include "platform/forms/entrykeys.h"

#include "core/dates.h"
#include "core/errorhandling.h"
#include "core/handover.h"
#include "core/namesearch.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "core/statuschecks.h"
#include "core/userrights.h"
#include "planning/plandocument.h"
#include "platform/controls/colornumbers.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "reporting/engine/printouts.h"
#include "reporting/engine/reportengine.h"

#include <QCheckBox>
#include <QCursor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmAPPHeader.");
// The legend swatches and the cell colours in LoadHeader both use these two numbers, so the legend
// keeps matching the grid when one is changed.
constexpr qint64 kOrange = 33023;
constexpr qint64 kGreen = 65280;
// Grid columns, counted with the fixed column 0 in front: the six columns of listPlans land in 1
// to 6 in its order. A column added or moved there must be followed here and in the widths set by
// LoadHeader.
constexpr int kRecordCol = 1;
constexpr int kLocationCol = 2;
constexpr int kSupplementaryCol = 5;
constexpr int kStatusCol = 6;

// The label belongs to its parent, which deletes it; the layout only places it.
QLabel *swatch(QWidget *parent, const QColor &color)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(16, 16);
    label->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid gray;").arg(color.name()));
    return label;
}

} // namespace

frmAPPHeader::frmAPPHeader(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAPPHeader"));
    setWindowTitle(QStringLiteral("PPMP"));

    dtYear = new DateBox(this);
    dtYear->setObjectName(QStringLiteral("dtYear"));
    dtYear->setCustomFormat(QStringLiteral("yyyy"));

    fraSort = new QGroupBox(QStringLiteral("Sort by:"), this);
    auto *sortLayout = new QHBoxLayout(fraSort);
    static const char *sorts[] = {"Recordnumber", "Date", "Location"};
    // The index of each button is the sort number LoadHeader passes to listPlans, so the captions
    // must stay in the order of that function's sort list.
    for (int i = 0; i < 3; ++i) {
        optSort[i] = new QRadioButton(QLatin1String(sorts[i]), fraSort);
        optSort[i]->setObjectName(QStringLiteral("optSort_%1").arg(i));
        sortLayout->addWidget(optSort[i]);
    }
    // Checked before the toggled signals are connected, so choosing the default order starts no
    // query.
    optSort[2]->setChecked(true);
    chkClearPosted = new QCheckBox(QStringLiteral("Clear Posted"), this);
    chkClearPosted->setObjectName(QStringLiteral("chkClearPosted"));

    fraList = new QGroupBox(QStringLiteral("List of Entries "), this);
    txtSearch = new QLineEdit(fraList);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    grdHeader = new FlexGrid(fraList);
    grdHeader->setObjectName(QStringLiteral("grdHeader"));
    grdHeader->setSelectionMode(FlexGrid::flexSelectionByRow);
    grdHeader->setMinimumSize(640, 300);
    auto *searchLine = new QHBoxLayout;
    searchLine->addWidget(new QLabel(QStringLiteral("Search location..."), fraList));
    searchLine->addWidget(txtSearch, 1);
    auto *listLayout = new QVBoxLayout(fraList);
    listLayout->addLayout(searchLine);
    listLayout->addWidget(grdHeader, 1);
    auto *legend = new QHBoxLayout;
    legend->addWidget(swatch(fraList, Qt::white));
    legend->addWidget(new QLabel(QStringLiteral("UnPosted"), fraList));
    legend->addSpacing(10);
    legend->addWidget(swatch(fraList, ColorNumber::toColor(kGreen)));
    legend->addWidget(new QLabel(QStringLiteral("Posted"), fraList));
    legend->addSpacing(10);
    legend->addWidget(swatch(fraList, ColorNumber::toColor(kOrange)));
    legend->addWidget(new QLabel(QStringLiteral("Supplemental"), fraList));
    legend->addStretch();
    listLayout->addLayout(legend);

    fraOptions = new QGroupBox(QStringLiteral("Options"), this);
    auto *optionsLayout = new QVBoxLayout(fraOptions);
    static const char *captions[] = {"&New",    "&Edit",    "&Print", "&Post",
                                     "&Delete", "&Refresh", "E&xit"};
    // The position in the captions is also the case number in cmdOptions_Click. A new button in
    // the middle would shift the meaning of all those after it, and the double click on the grid,
    // which passes 1 for Edit.
    for (int i = 0; i < 7; ++i) {
        cmdOptions[i] = new QPushButton(QLatin1String(captions[i]), fraOptions);
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        optionsLayout->addWidget(cmdOptions[i]);
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] {
            runEvent(kSource + QStringLiteral("cmdOptions_Click"),
                     [this, i](Proc &) { cmdOptions_Click(i); });
        });
    }
    optionsLayout->addStretch();
    cmdConsolidate = new QPushButton(QStringLiteral("Consolidate to APP"), this);
    cmdConsolidate->setObjectName(QStringLiteral("cmdConsolidate"));

    mnuReports = new QMenu(QStringLiteral("Reports"), this);
    mnuReports->setObjectName(QStringLiteral("mnuReports"));
    mnuMonthly = mnuReports->addAction(QStringLiteral("Monthly Version"));
    mnuMonthly->setObjectName(QStringLiteral("mnuMonthly"));
    mnuQuarterly = mnuReports->addAction(QStringLiteral("Quarterly Version"));
    mnuQuarterly->setObjectName(QStringLiteral("mnuQuarterly"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("PPMP Year:"), this));
    top->addWidget(dtYear);
    top->addSpacing(12);
    top->addWidget(fraSort);
    top->addWidget(chkClearPosted);
    top->addStretch();
    top->addWidget(cmdConsolidate);
    auto *middle = new QHBoxLayout;
    middle->addWidget(fraList, 1);
    middle->addWidget(fraOptions);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);

    // Until Form_Load has set m_loaded, changes to the boxes load nothing; the first load then
    // reads whatever the boxes hold. The lambda captures only this, so the connections can copy it
    // and outlive the constructor.
    auto reload = [this] {
        if (m_loaded)
            runEvent(kSource + QStringLiteral("LoadHeader"), [this](Proc &) { LoadHeader(); });
    };
    connect(dtYear, &DateBox::Change, this, reload);
    // Switching the order toggles two buttons, the old one off and the new one on. Reacting only
    // to the one switched on gives one reload per change.
    for (QRadioButton *option : optSort)
        connect(option, &QRadioButton::toggled, this, [reload](bool on) {
            if (on)
                reload();
        });
    connect(chkClearPosted, &QCheckBox::toggled, this, reload);
    connect(txtSearch, &QLineEdit::textChanged, this, [this] {
        runEvent(kSource + QStringLiteral("txtSearch_Change"),
                 [this](Proc &) { txtSearch_Change(); });
    });
    connect(grdHeader, &FlexGrid::DblClick, this, [this] {
        runEvent(kSource + QStringLiteral("grdHeader_DblClick"),
                 [this](Proc &) { cmdOptions_Click(1); });
    });
    connect(mnuMonthly, &QAction::triggered, this, [this] {
        runEvent(kSource + QStringLiteral("mnuMonthly_Click"),
                 [this](Proc &) { mnuMonthly_Click(); });
    });
    connect(mnuQuarterly, &QAction::triggered, this, [this] {
        runEvent(kSource + QStringLiteral("mnuQuarterly_Click"),
                 [this](Proc &) { mnuQuarterly_Click(); });
    });
    connect(cmdConsolidate, &QPushButton::clicked, this, [this] {
        runEvent(kSource + QStringLiteral("cmdConsolidate_Click"),
                 [this](Proc &) { cmdConsolidate_Click(); });
    });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSearch"});
}

// A window can be shown many times, but the form is loaded once. The flag is set inside Form_Load,
// so if an error comes before that point, the next show tries the whole load again.
void frmAPPHeader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { Form_Load(); });
}

void frmAPPHeader::Form_Load()
{
    GetServerDate();
    {
        // With its signals blocked the box does not announce the new year, so the list is loaded
        // just once, by the call below.
        const QSignalBlocker block(dtYear);
        dtYear->setValue(session().LoginDate.date());
    }
    // Set before the first LoadHeader: if that query fails, a change of year or sort or the
    // Refresh button can still load the list without Form_Load running again.
    m_loaded = true;
    LoadHeader();
    cmdOptions[3]->setEnabled(rights().PPMPPosting);
}

// Rebuilds the grid from the boxes' present state and then colours it. The year, the sort button
// and the filter are read anew on each call, so callers only have to change a box and call this.
void frmAPPHeader::LoadHeader()
{
    Hourglass busy;
    // Location order is the fallback, the same one listPlans uses for a sort number it does not
    // know.
    int sort = 2;
    for (int i = 0; i < 3; ++i)
        if (optSort[i]->isChecked())
            sort = i;
    const Recordset rows = listPlans(session().connection(), dtYear->Value().year(),
                                     chkClearPosted->isChecked(), session().employeeCode(), sort);
    FlexGrid &grid = *grdHeader;
    grid.setRedraw(false);
    grid.Clear();
    // One heading row and one body row: row 1 exists even when there are no plans, which is why
    // the code below and currentRecord look at its text and not just at the row count.
    grid.setRows(2);
    grid.setCols(7);
    grid.setFixedRows(1);
    grid.setFixedCols(1);
    grid.setDataSource(rows);
    grid.setColWidth(0, 250);
    grid.setColWidth(1, 750);
    grid.setColWidth(2, 3000);
    grid.setColWidth(5, 750);
    grid.setColWidth(6, 750);
    // An empty list leaves nothing to colour, and the empty body row is skipped.
    if (rows.RecordCount() > 0 && !grid.TextMatrix(1, kRecordCol).isEmpty()) {
        // Cell colours apply to the current cell, so the loop has to move it over the rows. The
        // position is kept here and put back afterwards, or the last row would end up as the
        // current plan.
        const int row = grid.Row();
        const int col = grid.Col();
        for (int r = 1; r < grid.Rows(); ++r) {
            grid.setRow(r);
            // The texts compared here are made by listPlans, which writes the flag as "True" or
            // "False"; another spelling there would leave the rows uncoloured.
            if (grid.TextMatrix(r, kSupplementaryCol) == QLatin1String("True")) {
                grid.setCol(kSupplementaryCol);
                grid.setCellBackColor(kOrange);
            }
            if (grid.TextMatrix(r, kStatusCol) == QLatin1String("P")) {
                grid.setCol(kStatusCol);
                grid.setCellBackColor(kGreen);
            }
        }
        grid.setRow(row);
        grid.setCol(col);
    }
    grid.setRedraw(true);
}

// Scrolls the first row whose location contains the text to the top. It does not call setRow, so
// Edit, Post, Print and Delete still work on the row chosen before. When no row matches, the list
// stays where it is.
void frmAPPHeader::txtSearch_Change()
{
    FlexGrid &grid = *grdHeader;
    const QString text = txtSearch->text();
    for (int r = 1; r < grid.Rows(); ++r) {
        if (namesearch::contains(grid.TextMatrix(r, kLocationCol), text)) {
            grid.setTopRow(r);
            return;
        }
    }
}

QString frmAPPHeader::currentRecord() const
{
    const int row = grdHeader->Row();
    // Row 0 is the heading, and before the first load the grid may lack the record column; both
    // give an empty text, which callers take as "no plan chosen".
    if (row < 1 || row >= grdHeader->Rows() || grdHeader->Cols() <= kRecordCol)
        return {};
    return grdHeader->TextMatrix(row, kRecordCol).trimmed();
}

// Runs the action, then reloads if the hand-over flag is set. Post and Refresh set it themselves,
// deleteCurrent sets it on its way out, and for New and Edit it counts what the flag says once the
// modal window has closed.
void frmAPPHeader::cmdOptions_Click(int Index)
{
    switch (Index) {
    case 0:
        openEntry(false);
        break;
    case 1:
        openEntry(true);
        break;
    case 2:
        // popup returns at once, so the printing happens later, through the menu actions and
        // printCurrent.
        mnuReports->popup(QCursor::pos());
        break;
    case 3:
        // PostPPMP passes its errors on, so after a failure the flag is not set here and the
        // reload is skipped.
        PostPPMP();
        handOver().NeedsRefresh = true;
        break;
    case 4:
        deleteCurrent();
        break;
    case 5:
        handOver().NeedsRefresh = true;
        break;
    default:
        close();
        // Leaves directly, so that a flag still set does not reload a list that is being closed.
        return;
    }
    if (handOver().NeedsRefresh)
        LoadHeader();
}

// For a new plan the entry window gets record number 0, for an existing one the number of the
// current row. Both run modally, so the code after execModal waits until the window is closed.
void frmAPPHeader::openEntry(bool existing)
{
    const QString record = currentRecord();
    if (existing && record.isEmpty())
        return;
    QWidget *entry = WindowRegistry::instance(QStringLiteral("frmAPPDetails"));
    if (!existing) {
        WindowRegistry::setProperty(entry, "RecordNumber", 0.0);
        WindowRegistry::execModal(entry);
        // The window is looked up again and not reached through the old pointer, and the number
        // goes back to 0 only if it is found.
        if (QWidget *again = WindowRegistry::existing(QStringLiteral("frmAPPDetails")))
            WindowRegistry::setProperty(again, "RecordNumber", 0.0);
        return;
    }
    WindowRegistry::setProperty(entry, "RecordNumber", record.toDouble());
    WindowRegistry::setProperty(entry, "Options", 1);
    // Decided by the status shown in the list, which is as old as the last load. It only switches
    // controls on or off; savePlan reads the stored status itself and refuses a posted plan.
    const bool open = grdHeader->TextMatrix(grdHeader->Row(), kStatusCol) != QLatin1String("P");
    for (const char *name : {"fraButton1", "fraTransaction", "cmdConsolidate"})
        WindowRegistry::control(entry, QLatin1String(name))->setEnabled(open);
    WindowRegistry::execModal(entry);
}

// One button for both directions. The stored status, not the one in the grid, decides: an open
// plan is offered for posting, a posted one for unposting if the user has that right, and
// otherwise the user is told that it is posted already.
void frmAPPHeader::PostPPMP()
{
    reraiseOnError(kSource + QStringLiteral("PostPPMP"), [this](Proc &) {
        const QString record = currentRecord();
        if (record.isEmpty())
            return;
        Connection &conn = session().connection();
        const double number = record.toDouble();
        const QString alreadyPosted = QStringLiteral("PPMP already posted. Refreshing list...");
        if (!IsAPPPosted(conn, number)) {
            if (!Msg::yesNo(QStringLiteral("Are you sure you want to post PPMP?")))
                return;
            // The question can stay open for a while, so postPlan checks the status again. If
            // someone else posted the plan meanwhile, the result is StatusChanged and the user
            // sees the same message as for a plan found posted at the start.
            switch (postPlan(conn, number)) {
            case PlanStatusOutcome::Done:
                Msg::plain(QStringLiteral("Posted."));
                break;
            case PlanStatusOutcome::StatusChanged:
                Msg::plain(alreadyPosted);
                break;
            // The plan is gone: nothing is said, and the reload by cmdOptions_Click drops it from
            // the list.
            case PlanStatusOutcome::Missing:
                break;
            }
            return;
        }
        if (!rights().PPMPUnpost) {
            Msg::plain(alreadyPosted);
            return;
        }
        if (Msg::yesNo(QStringLiteral("PPMP already posted. Do you want to unpost?")))
            unpostPlan(conn, number);
    });
}

void frmAPPHeader::deleteCurrent()
{
    const QString record = currentRecord();
    if (record.isEmpty())
        return;
    Connection &conn = session().connection();
    const QString refused =
        QStringLiteral("Deleting is not allowed becase PPMP is already posted.");
    // Asked first so that the user is not made to confirm a deletion that would be refused.
    // deletePlan tests again, for a plan posted while the question was open.
    if (IsAPPPosted(conn, record.toDouble())) {
        ShowMessage(refused);
        return;
    }
    if (Msg::yesNo(QStringLiteral("Are you sure you want to delete this record?")) &&
        deletePlan(conn, record.toDouble()) == PlanStatusOutcome::StatusChanged)
        ShowMessage(refused);
    // Reached whatever the answer or outcome was, so the list also catches up with changes made by
    // others.
    handOver().NeedsRefresh = true;
}

// The layout number goes to PrintPPMP unchanged: 1 from the monthly menu entry, 2 from the
// quarterly one. Without a current plan nothing is printed.
void frmAPPHeader::printCurrent(int layout)
{
    const QString record = currentRecord();
    if (!record.isEmpty())
        PrintPPMP(record.toDouble(), layout);
}

void frmAPPHeader::mnuMonthly_Click()
{
    printCurrent(1);
}

void frmAPPHeader::mnuQuarterly_Click()
{
    printCurrent(2);
}

// Covers the whole year in the box, whichever row is current; the year is the report's one
// parameter and is passed as text.
void frmAPPHeader::cmdConsolidate_Click()
{
    Hourglass busy;
    OpenMainReport(GetReportPath(QStringLiteral("APP_Consolidated.rpt")),
                   {QString::number(dtYear->Value().year())});
    ShowReportViewer(false, QStringLiteral("APP Consolidated"), false);
}
