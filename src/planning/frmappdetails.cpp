/*
 * Runs the dialog in which the lines of a procurement plan are loaded, edited and saved. The grid
 * is the working copy: clicking a line copies it into the entry panel, leaving a checked panel box
 * writes the panel back to that line, and saving reads the grid, not the panel. Cells and boxes
 * keep a number beside their shown text through CellValue and BoxValue, so sums do not depend on
 * formatting. Options and RecordNumber must be set before the first show, when Form_Load runs, and
 * cboLocation's Tag carries the accepted location code that the checks and the save use.
 */
#include "planning/frmappdetails.h"

#include "platform/forms/entrykeys.h"

#include "core/dates.h"
#include "core/errorhandling.h"
#include "core/gridprocedures.h"
#include "core/handover.h"
#include "core/locationprocedures.h"
#include "core/namesearch.h"
#include "core/numbers.h"
#include "core/sendkeys.h"
#include "core/session.h"
#include "masterdata/codes/codetables.h"
#include "planning/colgenericppmp.h"
#include "planning/plandocument.h"
#include "planning/planlines.h"
#include "planning/procedures.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/colornumbers.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/leavecheck.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "reporting/engine/printouts.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

using Planning::checkQuantity;
using Planning::quantityMessage;

using namespace PlanGrid;

namespace
{

// Goes before the procedure name given to runEvent and reraiseOnError.
const QString kSource = QStringLiteral("prjStockroom.frmAPPDetails.");

// The button colour marks a box as a computed one. With `readOnly` false the box looks the same
// but still takes typing, as txtTotalAmount does.
QLineEdit *readOnlyBox(QWidget *parent, const char *name, bool readOnly = true)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(readOnly);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    box->setPalette(palette);
    return box;
}

// A stored figure into its cell: the number kept beside its text; a NULL leaves the cell empty.
void setNumberCell(FlexGrid &grid, int row, int col, const QVariant &stored)
{
    // NULL and 0 stay apart in the grid: DisplayTotal, for one, passes over an empty cost cell but
    // rewrites a cell that holds 0.
    if (stored.isNull())
        grid.setTextMatrix(row, col, QString());
    else
        CellValue::set(grid, row, col, NumVal(stored));
}

// A panel box's figure into its cell.
void setNumberCell(FlexGrid &grid, int row, int col, const QLineEdit *box)
{
    // A blank box empties the cell instead of storing 0. Otherwise the box's own text goes along
    // with its value, so the cell shows what the user saw.
    if (box->text().trimmed().isEmpty())
        grid.setTextMatrix(row, col, QString());
    else
        CellValue::set(grid, row, col, BoxValue::number(box), box->text());
}

// A cell's figure into a panel box, its value kept beside the text.
void setNumberBox(QLineEdit *box, const FlexGrid &grid, int row, int col)
{
    // A cell without a number hands over its bare text, so an empty cell clears the box of the
    // figure left by the line shown before.
    const std::optional<double> n = CellValue::numberIn(grid, row, col);
    if (n)
        BoxValue::setNumber(box, *n, grid.TextMatrix(row, col));
    else
        box->setText(grid.TextMatrix(row, col));
}

} // namespace

// Builds the widgets, the tab order and the connections without touching the database; reading is
// left to Form_Load at the first show, after the opener has set its properties.
frmAPPDetails::frmAPPDetails(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAPPDetails"));
    setWindowTitle(QStringLiteral("Project Procurement Plan"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    fraTransaction = new QGroupBox(QStringLiteral("Transaction Information"), this);
    fraTransaction->setObjectName(QStringLiteral("fraTransaction"));
    cboLocation = new DataCombo(fraTransaction);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setEditable(true);
    // Typed text must not become a list entry, because cboLocation_Change takes a match with a
    // list entry as proof of a real location.
    cboLocation->setInsertPolicy(QComboBox::NoInsert);
    cboLocation->setMinimumWidth(280);
    dtTransdate = new DateBox(fraTransaction);
    dtTransdate->setObjectName(QStringLiteral("dtTransdate"));
    chkSupplementary = new QCheckBox(QStringLiteral("Supplementary"), fraTransaction);
    chkSupplementary->setObjectName(QStringLiteral("chkSupplementary"));
    auto *header = new QHBoxLayout(fraTransaction);
    header->addWidget(new QLabel(QStringLiteral("Location"), fraTransaction));
    header->addWidget(cboLocation);
    header->addSpacing(12);
    header->addWidget(new QLabel(QStringLiteral("Date"), fraTransaction));
    header->addWidget(dtTransdate);
    header->addSpacing(12);
    header->addWidget(chkSupplementary);
    header->addStretch();
    cmdConsolidate = new QPushButton(QStringLiteral("Consolidate from all locations"), this);
    cmdConsolidate->setObjectName(QStringLiteral("cmdConsolidate"));
    // Stays hidden until showConsolidateFor finds a location that may consolidate.
    cmdConsolidate->setVisible(false);

    grdDetails = new FlexGrid(this);
    grdDetails->setObjectName(QStringLiteral("grdDetails"));
    grdDetails->setMinimumSize(900, 260);

    fraDataEntry = new QGroupBox(QStringLiteral("Data Entry"), this);
    fraDataEntry->setObjectName(QStringLiteral("fraDataEntry"));
    txtItemID = readOnlyBox(fraDataEntry, "txtItemID");
    txtItemDesc = readOnlyBox(fraDataEntry, "txtItemDesc");
    static const char *monthLabels[] = {"Jan",  "Feb", "Mar",  "Apr", "May", "June",
                                        "July", "Aug", "Sept", "Oct", "Nov", "Dec"};
    auto *panel = new QGridLayout(fraDataEntry);
    panel->addWidget(new QLabel(QStringLiteral("Item Code"), fraDataEntry), 0, 0);
    panel->addWidget(txtItemID, 0, 1);
    panel->addWidget(new QLabel(QStringLiteral("Description"), fraDataEntry), 0, 2);
    panel->addWidget(txtItemDesc, 0, 3, 1, 5);
    for (int q = 0; q < 4; ++q) {
        txtQuarter[q] = readOnlyBox(fraDataEntry, "txtQuarter");
        // Replaces the shared name with a numbered one, since the boxes are declared to EntryKeys
        // by name further down.
        txtQuarter[q]->setObjectName(QStringLiteral("txtQuarter_%1").arg(q));
        panel->addWidget(new QLabel(QStringLiteral("Quarter %1").arg(q + 1), fraDataEntry), q + 1,
                         0);
        panel->addWidget(txtQuarter[q], q + 1, 1);
        for (int k = 0; k < 3; ++k) {
            // Months count from 0 through the year: in the third quarter (q = 2) the middle box is
            // 2 * 3 + 1 = 7, "Aug". The grid's month columns and ComputeTotals use the same
            // numbering.
            const int m = q * 3 + k;
            txtMonth[m] = new QLineEdit(fraDataEntry);
            txtMonth[m]->setObjectName(QStringLiteral("txtMonth_%1").arg(m));
            panel->addWidget(new QLabel(QLatin1String(monthLabels[m]), fraDataEntry), q + 1,
                             2 + 2 * k);
            panel->addWidget(txtMonth[m], q + 1, 3 + 2 * k);
        }
    }
    txtTotalQuantity = readOnlyBox(fraDataEntry, "txtTotalQuantity");
    txtUnitCost = readOnlyBox(fraDataEntry, "txtUnitCost");
    // The amount may be typed over. LoadToGrid takes the typed figure to the line when the
    // procurement or funding box is left, while leaving a month box computes the amount anew.
    txtTotalAmount = readOnlyBox(fraDataEntry, "txtTotalAmount", false);
    cboProcurement = new DataCombo(fraDataEntry);
    cboProcurement->setObjectName(QStringLiteral("cboProcurement"));
    cboSource = new DataCombo(fraDataEntry);
    cboSource->setObjectName(QStringLiteral("cboSource"));
    panel->addWidget(new QLabel(QStringLiteral("Total Qty"), fraDataEntry), 1, 8);
    panel->addWidget(txtTotalQuantity, 1, 9);
    panel->addWidget(new QLabel(QStringLiteral("Unit Cost"), fraDataEntry), 2, 8);
    panel->addWidget(txtUnitCost, 2, 9);
    panel->addWidget(new QLabel(QStringLiteral("Total Amount"), fraDataEntry), 3, 8);
    panel->addWidget(txtTotalAmount, 3, 9);
    panel->addWidget(new QLabel(QStringLiteral("Procurement Method"), fraDataEntry), 1, 10);
    panel->addWidget(cboProcurement, 1, 11);
    panel->addWidget(new QLabel(QStringLiteral("Source of Funding"), fraDataEntry), 2, 10);
    panel->addWidget(cboSource, 2, 11);
    panel->setColumnStretch(11, 1);
    // The line's figures show whole: room for a total of billions with its separators.
    for (QLineEdit *figure : {txtTotalQuantity, txtUnitCost, txtTotalAmount})
        figure->setMinimumWidth(
            figure->fontMetrics().horizontalAdvance(QStringLiteral("9,999,999,999.00")) + 12);
    cboProcurement->setMinimumWidth(220);
    cboSource->setMinimumWidth(220);

    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtTotalCounter = readOnlyBox(this, "txtTotalCounter");
    txtTotalCounter->setAlignment(Qt::AlignRight);

    fraButton1 = new QGroupBox(this);
    fraButton1->setObjectName(QStringLiteral("fraButton1"));
    cmdAdd = new QPushButton(QStringLiteral("&Add"), fraButton1);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdDelete = new QPushButton(QStringLiteral("&Delete"), fraButton1);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdSave = new QPushButton(QStringLiteral("&Save"), fraButton1);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    auto *buttons1 = new QHBoxLayout(fraButton1);
    buttons1->addWidget(cmdAdd);
    buttons1->addWidget(cmdDelete);
    buttons1->addWidget(cmdSave);
    fraButton2 = new QGroupBox(this);
    fraButton2->setObjectName(QStringLiteral("fraButton2"));
    cmdExit = new QPushButton(QStringLiteral("E&xit"), fraButton2);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    (new QHBoxLayout(fraButton2))->addWidget(cmdExit);
    // In a dialog an auto-default button would be pressed by Enter, which here moves from box to
    // box.
    for (QPushButton *b : {cmdAdd, cmdDelete, cmdSave, cmdExit, cmdConsolidate})
        b->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(fraTransaction, 1);
    top->addWidget(cmdConsolidate);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Search from list..."), this));
    bottom->addWidget(txtSearch, 1);
    bottom->addSpacing(12);
    bottom->addWidget(new QLabel(QStringLiteral("Grand Total:"), this));
    bottom->addWidget(txtTotalCounter);
    bottom->addSpacing(12);
    bottom->addWidget(fraButton1);
    bottom->addWidget(fraButton2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdDetails, 1);
    layout->addWidget(fraDataEntry);
    layout->addLayout(bottom);

    // Enter walks the months in calendar order.
    QList<QWidget *> order{txtItemID, txtItemDesc};
    for (QLineEdit *q : txtQuarter)
        order << q;
    order << txtTotalQuantity << txtTotalAmount << txtUnitCost << cboProcurement << cboSource;
    for (QLineEdit *m : txtMonth)
        order << m;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The filter turns Enter into Tab and selects a figure on entry. txtTotalAmount is left out,
    // so neither happens there.
    for (QWidget *w : order)
        if (w != txtTotalAmount)
            w->installEventFilter(this);
    txtSearch->installEventFilter(this);

    connect(grdDetails, &FlexGrid::Click, this, [this] {
        runEvent(kSource + QStringLiteral("grdDetails_Click"),
                 [this](Proc &) { grdDetails_Click(); });
    });
    connect(cmdDelete, &QPushButton::clicked, this, [this] {
        // fieldLeft sets m_refused when the box being left fails its check. Reading and clearing
        // it in one step swallows the click that caused the move, and the next click works again.
        // The save, add and consolidate buttons do the same.
        if (!std::exchange(m_refused, false))
            runEvent(kSource + QStringLiteral("cmdDelete_Click"),
                     [this](Proc &) { cmdDelete_Click(); });
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        // No runEvent here, as cmdSave_Click opens its own to mark its steps.
        if (!std::exchange(m_refused, false))
            cmdSave_Click();
    });
    connect(cmdAdd, &QPushButton::clicked, this, [this] {
        if (!std::exchange(m_refused, false))
            runEvent(kSource + QStringLiteral("cmdAdd_Click"), [this](Proc &) { cmdAdd_Click(); });
    });
    connect(cmdConsolidate, &QPushButton::clicked, this, [this] {
        if (!std::exchange(m_refused, false))
            runEvent(kSource + QStringLiteral("cmdConsolidate_Click"),
                     [this](Proc &) { cmdConsolidate_Click(); });
    });
    connect(cmdExit, &QPushButton::clicked, this, &frmAPPDetails::cmdExit_Click);
    // This signal follows every change of the text, typed or set, and so keeps Tag in step with
    // the box.
    connect(cboLocation, &QComboBox::currentTextChanged, this, &frmAPPDetails::cboLocation_Change);
    // Fires when the user picks an entry, even the one already shown. The consolidate check asks
    // the database, so it hangs on this signal and not on each typed character. Tag has to be
    // refreshed before it is read.
    connect(cboLocation, &QComboBox::activated, this, [this] {
        runEvent(kSource + QStringLiteral("cboLocation_Click"), [this](Proc &) {
            cboLocation_Change();
            showConsolidateFor(cboLocation->Tag);
        });
    });
    // Exit must always be able to close the window.
    new LeaveCheck(this, {cmdExit},
                   [this](QWidget *old, QWidget *now) { return fieldLeft(old, now); });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Figure,
                            {"txtQuarter_0", "txtMonth_0", "txtMonth_1", "txtMonth_2",
                             "txtQuarter_1", "txtMonth_3", "txtMonth_4", "txtMonth_5",
                             "txtQuarter_2", "txtMonth_6", "txtMonth_7", "txtMonth_8",
                             "txtQuarter_3", "txtMonth_9", "txtMonth_10", "txtMonth_11",
                             "txtTotalQuantity", "txtUnitCost", "txtTotalAmount"});
    // Boxes are listed by object name, so renaming one above means renaming it in these lists too.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text,
                            {"txtTotalCounter", "txtItemID", "txtItemDesc", "txtSearch"});
}

// A dialog gets a show event each time it reappears; m_loaded keeps a later one from loading again
// over the user's edits.
void frmAPPDetails::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    // Set before the load, so that a show event arriving while a message is open cannot start a
    // second one.
    m_loaded = true;
    if (!runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { Form_Load(); })) {
        // Nothing was entered yet, so reject must not ask about unsaved work. The zero timer lets
        // the show event finish before the dialog closes.
        m_closeConfirmed = true;
        QTimer::singleShot(0, this, &QDialog::reject);
    }
}

// Brings the window to its starting state, then fills it from the stored plan when Options is 1;
// with another value it stays an empty new plan.
void frmAPPDetails::Form_Load()
{
    Connection &conn = session().connection();
    GetServerDate();
    {
        // Filling the list would otherwise run cboLocation_Change on every text the combo passes
        // through. The box is then emptied so that no location counts as chosen.
        const QSignalBlocker block(cboLocation);
        LoadUserLocations(conn, *cboLocation, false, false, false, false, true);
        cboLocation->setEditText(QString());
    }
    LoadCombo(cboProcurement);
    LoadCombo(cboSource);
    initializeGrid();
    dtTransdate->setValue(session().LoginDate.date());
    chkSupplementary->setChecked(false);
    cmdConsolidate->setVisible(false);
    PanelRow = 0;
    // A null date matches no date in the box, so SaveData gives a new plan the login time.
    m_loadedTransdate = {};

    if (Options == 1) {
        // The version is read before the header and lines. If another workstation saves in
        // between, this window holds an older version with newer data, not a newer version that
        // would vouch for old lines.
        m_loadedVersion = planVersion(conn, RecordNumber);
        const Recordset header = searchAPPHeader(conn, RecordNumber);
        if (!header.isEOF()) {
            const QString code = header.text(QStringLiteral("LocationID"));
            {
                // The stored name is set as text after the code, so it shows even when the list
                // has no entry for that code. With signals blocked cboLocation_Change does not
                // run, which is why Tag is set by hand next.
                const QSignalBlocker block(cboLocation);
                cboLocation->setBoundText(code);
                cboLocation->setEditText(header.text(QStringLiteral("Location")));
            }
            cboLocation->Tag = code;
            showConsolidateFor(code);
            // The date box holds the day alone; the full timestamp is kept so that SaveData can
            // write the time back.
            m_loadedTransdate = header.dateTime(QStringLiteral("transdate"));
            dtTransdate->setValue(m_loadedTransdate.date());
            const double total = header.number(QStringLiteral("GrandTotal"));
            BoxValue::setNumber(txtTotalCounter, total,
                                Format(total, QStringLiteral("###,###,##0.00")));
            chkSupplementary->setChecked(header.flag(QStringLiteral("issupplementary")));
        }
        Recordset lines = searchAPPDetails(conn, RecordNumber);
        FlexGrid &grid = *grdDetails;
        int row = 1;
        for (; !lines.isEOF(); lines.MoveNext(), ++row) {
            grid.setTextMatrix(row, ItemCode, lines.text(QStringLiteral("ItemID")));
            grid.setTextMatrix(row, Description, lines.text(QStringLiteral("Description")));
            for (int m = 0; m < 12; ++m)
                setNumberCell(grid, row, monthColumn(m),
                              lines.value(QStringLiteral("Month%1").arg(m + 1)));
            static const char *quarters[] = {"FirstQty", "SecondQty", "ThirdQty", "FourthQty"};
            for (int q = 0; q < 4; ++q)
                setNumberCell(grid, row, quarterColumn(q), lines.value(QLatin1String(quarters[q])));
            setNumberCell(grid, row, TotalQty, lines.value(QStringLiteral("Qty")));
            setNumberCell(grid, row, UnitCost, lines.value(QStringLiteral("UnitCost")));
            setNumberCell(grid, row, TotalCost, lines.value(QStringLiteral("TotalCost")));
            setNumberCell(grid, row, MethodID, lines.value(QStringLiteral("MethodID")));
            grid.setTextMatrix(row, Method, lines.text(QStringLiteral("ProcMethod")));
            setNumberCell(grid, row, SourceID, lines.value(QStringLiteral("SourceID")));
            grid.setTextMatrix(row, Source, lines.text(QStringLiteral("SrcofFunding")));
            setNumberCell(grid, row, ForOrder, lines.value(QStringLiteral("ForOrder")));
            grid.setRows(grid.Rows() + 1);
        }
        if (row > 1)
            grid.setRow(grid.Rows() - 1);
    }
    // Loading is not an edit, so this comes last. cmdConsolidate_Click relies on it to replace
    // unedited lines without a question.
    m_linesChanged = false;
}

// Leaves the heading and one blank line, the state from which Form_Load and cmdConsolidate_Click
// fill row 1 onward. A column whose width is negative keeps the grid's default.
void frmAPPDetails::initializeGrid()
{
    FlexGrid &grid = *grdDetails;
    grid.Clear();
    grid.setFixedCols(0);
    grid.setCols(Columns);
    grid.setRows(2);
    grid.setFixedRows(1);
    for (int c = 0; c < Columns; ++c) {
        grid.setTextMatrix(0, c, heading(c));
        if (PlanGrid::width(c) >= 0)
            grid.setColWidth(c, PlanGrid::width(c));
    }
}

// The code table is picked by comparing the pointer with cboProcurement; any other combo gets the
// funding sources. An empty table clears the combo, so entries of an earlier load do not linger.
void frmAPPDetails::LoadCombo(DataCombo *combo)
{
    combo->setCurrentIndex(-1);
    const Recordset rows = planCodeList(session().connection(), combo == cboProcurement
                                                                    ? CodeTables::ProcurementMethods
                                                                    : CodeTables::SourceOfFundings);
    if (!rows.isEOF())
        combo->setRowSource(rows, QStringLiteral("Description"), QStringLiteral("ID"));
    else
        combo->clear();
}

void frmAPPDetails::LoadToDataEntry()
{
    FlexGrid &grid = *grdDetails;
    // The row is remembered because the grid's current row can move on, for instance by a search,
    // while the panel still shows this line. LoadToGrid writes to the remembered row.
    PanelRow = grid.Row();
    const int r = PanelRow;
    txtItemID->setText(grid.TextMatrix(r, ItemCode));
    txtItemDesc->setText(grid.TextMatrix(r, Description));
    // A description longer than its box shows its start.
    txtItemDesc->setCursorPosition(0);
    for (int q = 0; q < 4; ++q)
        setNumberBox(txtQuarter[q], grid, r, quarterColumn(q));
    for (int m = 0; m < 12; ++m)
        setNumberBox(txtMonth[m], grid, r, monthColumn(m));
    setNumberBox(txtUnitCost, grid, r, UnitCost);
    setNumberBox(txtTotalQuantity, grid, r, TotalQty);
    setNumberBox(txtTotalAmount, grid, r, TotalCost);
    cboProcurement->setBoundText(grid.TextMatrix(r, MethodID));
    cboSource->setBoundText(grid.TextMatrix(r, SourceID));
}

// Writes the panel back to the line it came from. Item code, description, unit cost and the
// ForOrder figure are not touched, since the panel does not change them. The lines count as
// changed even when the values are the same.
void frmAPPDetails::LoadToGrid()
{
    FlexGrid &grid = *grdDetails;
    // Before a line was loaded the panel's row is the heading row, and after its line was
    // deleted it may lie past the last line: the panel then belongs to no line.
    if (PanelRow < 1 || PanelRow >= grid.Rows())
        return;
    const int r = PanelRow;
    for (int q = 0; q < 4; ++q)
        setNumberCell(grid, r, quarterColumn(q), txtQuarter[q]);
    for (int m = 0; m < 12; ++m)
        setNumberCell(grid, r, monthColumn(m), txtMonth[m]);
    setNumberCell(grid, r, TotalQty, txtTotalQuantity);
    setNumberCell(grid, r, TotalCost, txtTotalAmount);
    // The name and its ID go in together: the grid shows the one, LoadToDataEntry finds the entry
    // by the other, and SaveData stores both.
    grid.setTextMatrix(r, Method, cboProcurement->currentText());
    grid.setTextMatrix(r, MethodID, cboProcurement->BoundText());
    grid.setTextMatrix(r, Source, cboSource->currentText());
    grid.setTextMatrix(r, SourceID, cboSource->BoundText());
    m_linesChanged = true;
    // Comes after the line's new cost is in the grid, from which the grand total is summed.
    DisplayTotal();
}

// Sums the cost column into the grand total, which SaveData later stores from its box, so it has
// to run after anything that changes, adds or removes a cost.
void frmAPPDetails::DisplayTotal()
{
    FlexGrid &grid = *grdDetails;
    double total = 0;
    for (int r = 1; r < grid.Rows(); ++r) {
        // A cell without a number is skipped, not rewritten as 0, so blank lines stay blank.
        const std::optional<double> cost = CellValue::numberIn(grid, r, TotalCost);
        if (!cost)
            continue;
        // The text is brought to four decimals while the number itself is kept, and the number is
        // what gets added. A cost of 1234.5 shows as 1234.5000 and counts as 1,234.50 in the grand
        // total.
        CellValue::set(grid, r, TotalCost, *cost, Format(*cost, QStringLiteral("########0.0000")));
        total += *cost;
    }
    BoxValue::setNumber(txtTotalCounter, total, Format(total, QStringLiteral("###,###,##0.00")));
}

// Gives the position, counted from 1, of the first empty cell, or 0 when all checked cells are
// filled. The last three columns are not checked: with 10 columns the loop covers 0 to 6.
int frmAPPDetails::OKRow(int Row) const
{
    for (int i = 0; i <= grdDetails->Cols() - 4; ++i)
        if (grdDetails->TextMatrix(Row, i).isEmpty())
            return i + 1;
    return 0;
}

void frmAPPDetails::ClearRow(int Row)
{
    for (int c = 0; c < grdDetails->Cols(); ++c)
        grdDetails->setTextMatrix(Row, c, QString());
}

void frmAPPDetails::grdDetails_Click()
{
    LoadToDataEntry();
}

void frmAPPDetails::cmdDelete_Click()
{
    FlexGrid &grid = *grdDetails;
    const int row = grid.Row();
    bool remove = true;
    // A completely filled line is removed only after a question; one with a gap in the checked
    // columns goes at once.
    if (OKRow(row) == 0)
        remove = Msg::yesNo(QStringLiteral("Are you sure to delete the current row?"),
                            QStringLiteral("MESSAGE"));
    if (remove) {
        ClearSingleGridRow(grid, row);
        grid.setCol(0);
        grid.setFocus();
        m_linesChanged = true;
    }
    DisplayTotal();
}

// Colours the grid's current row, so the caller selects the row first, as searchLines does. The
// colour applies to the current cell, hence the walk over the columns and the return to the
// starting one.
void frmAPPDetails::setRowBackColor(int row, qint64 color)
{
    FlexGrid &grid = *grdDetails;
    const int col = grid.Col();
    for (int c = 0; c < grid.Cols(); ++c) {
        grid.setCol(c);
        grid.setCellBackColor(color);
    }
    grid.setCol(col);
    Q_UNUSED(row);
}

void frmAPPDetails::searchLines()
{
    FlexGrid &grid = *grdDetails;
    const QString text = txtSearch->text();
    bool numeric = false;
    // The conversion only tells whether the text is a number. If it is, an item code equal to it
    // also counts as a hit: "1001" finds code 1001 or a description containing 1001, while "ABC"
    // is looked for in descriptions alone.
    text.toDouble(&numeric);
    for (int r = 1; r < grid.Rows(); ++r) {
        const bool byCode = numeric && grid.TextMatrix(r, ItemCode) == text;
        if (byCode || namesearch::contains(grid.TextMatrix(r, Description), text)) {
            grid.setTopRow(r);
            grid.setRow(r);
            setRowBackColor(r, ColorNumber::Highlight);
            return;
        }
    }
}

// A refused quantity sets Cancel, which fieldLeft turns into keeping the focus in the box. The
// totals are not computed then, so the bad text does not reach the grid.
void frmAPPDetails::Quantity_Validate(int Index, bool &Cancel)
{
    Cancel = false;
    const QString message = quantityMessage(checkQuantity(txtMonth[Index]->text()));
    if (!message.isEmpty()) {
        ShowMessage(message);
        Cancel = true;
        return;
    }
    ComputeTotals(Index);
}

// Carries a changed month through its quarter, the total quantity and the amount, then into the
// grid. An Index outside 0 to 11 skips the quarter and recomputes the rest.
void frmAPPDetails::ComputeTotals(int Index)
{
    reraiseOnError(kSource + QStringLiteral("ComputeTotals"), [&](Proc &) {
        if (Index >= 0 && Index < 12) {
            const int q = quarterOfMonth(Index);
            // Month 4 (May) belongs to quarter 1, whose months are 3 to 5. The quarter must be
            // rewritten before the sum below reads the quarter boxes.
            txtQuarter[q]->setText(
                quantityText(quarterQuantity(txtMonth[q * 3]->text(), txtMonth[q * 3 + 1]->text(),
                                             txtMonth[q * 3 + 2]->text())));
        }
        double total = 0;
        for (QLineEdit *quarter : txtQuarter)
            total += BoxValue::number(quarter);
        BoxValue::setNumber(txtTotalQuantity, total, quantityText(total));
        // The amount is rounded by formatting it in the C locale and reading it back, so the kept
        // number equals the shown text whatever decimal sign the workstation uses. A quantity of 7
        // at 1.2345 gives 8.6415, kept and shown as 8.64.
        const double amount = BoxValue::number(txtUnitCost) * total;
        // The line keeps the amount as shown, two decimals.
        BoxValue::setNumber(txtTotalAmount,
                            Val(Format(amount, QStringLiteral("0.00"), QLocale::c())),
                            Format(amount, QStringLiteral("0.00")));
        // Writing back here is what makes leaving a month box enough to update the line and the
        // grand total.
        LoadToGrid();
    });
}

// Tests the quarter cells of every line before a save and stops at the first one refused, after
// showing its message. Months are not tested again here; they were checked when their boxes were
// left.
bool frmAPPDetails::ValidateGridQuantity()
{
    FlexGrid &grid = *grdDetails;
    for (int r = 1; r < grid.Rows(); ++r) {
        for (int q = 0; q < 4; ++q) {
            const QString message =
                quantityMessage(checkQuantity(grid.TextMatrix(r, quarterColumn(q))));
            if (!message.isEmpty()) {
                ShowMessage(message);
                return false;
            }
        }
    }
    return true;
}

void frmAPPDetails::cboLocation_Change()
{
    // Editing the text leaves the combo's current index on the old entry, so the index alone
    // proves nothing. With "Main Store" picked and the text cut to "Main St", the texts differ and
    // Tag becomes empty.
    const int index = cboLocation->currentIndex();
    cboLocation->Tag = index >= 0 && cboLocation->itemText(index) == cboLocation->currentText()
                           ? cboLocation->BoundText()
                           : QString();
}

// Asks the database, so it runs on loading a plan, on picking a location and on leaving the box,
// but not while typing.
void frmAPPDetails::showConsolidateFor(const QString &locationId)
{
    cmdConsolidate->setVisible(IsConsolidatePPMPLocation(session().connection(), locationId));
}

void frmAPPDetails::cboLocation_Validate(bool &Cancel)
{
    runEvent(kSource + QStringLiteral("cboLocation_Validate"), [this, &Cancel](Proc &) {
        // If the check raises an error, Cancel keeps the value it came with, false from
        // validateField, and the user can still leave the box. Tag is read after the check, which
        // is given the combo itself.
        Cancel = !ValidateLocationCombo(session().connection(), *cboLocation);
        showConsolidateFor(cboLocation->Tag);
    });
}

bool frmAPPDetails::LocationAvailable()
{
    // The leading :: reaches the free function, which this method's own name hides. The year alone
    // is passed, not the full date, together with the number of the plan on screen and its
    // supplementary mark.
    return ::LocationAvailable(session().connection(), cboLocation->Tag,
                               dtTransdate->Value().year(), RecordNumber,
                               chkSupplementary->isChecked());
}

// The tail ends the sentence: "location." gives "Main's APP for the year 2026 was already made.
// Please change location."
void frmAPPDetails::alreadyMade(const QString &tail)
{
    Msg::plain(cboLocation->currentText() + QStringLiteral("'s APP for the year ") +
               dtTransdate->Value().toString(QStringLiteral("yyyy")) +
               QStringLiteral(" was already made. Please change ") + tail);
}

// Warns without holding the focus, since the user may want to change the location instead of the
// date. cmdSave_Click repeats the check and does stop there.
void frmAPPDetails::dtTransdate_Validate()
{
    runEvent(kSource + QStringLiteral("dtTransdate_Validate"), [this](Proc &) {
        if (!LocationAvailable())
            alreadyMade(QStringLiteral("location or year."));
    });
}

// Collects the header and lines from the window and hands them to savePlan in one call. False
// means the save was refused and the user told why; an error is raised again for cmdSave_Click to
// handle.
bool frmAPPDetails::SaveData()
{
    bool saved = false;
    reraiseOnError(kSource + QStringLiteral("SaveData"), [&](Proc &p) {
        p.line(100);
        Hourglass busy;
        FlexGrid &grid = *grdDetails;
        PlanHeader header;
        header.RecordNumber = RecordNumber;
        header.LocationID = cboLocation->Tag;
        // An unchanged day keeps the stored timestamp: a plan of 5 March, 14:20 stays at 14:20. A
        // changed day, or a new plan, gets the login time.
        header.Transdate = dtTransdate->Value() == m_loadedTransdate.date()
                               ? m_loadedTransdate
                               : QDateTime(dtTransdate->Value(), session().LoginDate.time());
        header.UserID = session().employeeCode();
        header.GrandTotal = BoxValue::number(txtTotalCounter);
        header.isSupplementary = chkSupplementary->isChecked();
        header.LoadedVersion = m_loadedVersion;
        QList<PlanLine> lines;
        p.line(110);
        for (int r = 1; r < grid.Rows(); ++r) {
            // Skips lines without an item code, such as the blank one kept at the end of the grid.
            if (grid.TextMatrix(r, ItemCode).trimmed().isEmpty())
                continue;
            PlanLine line;
            line.ItemID = grid.TextMatrix(r, ItemCode).trimmed();
            const auto number = [&grid, r](int c) { return CellValue::number(grid, r, c); };
            line.ListCost = number(UnitCost);
            line.TotalCost = number(TotalCost);
            line.Quantity = number(TotalQty);
            for (int q = 0; q < 4; ++q)
                line.Quarters[q] = number(quarterColumn(q));
            for (int m = 0; m < 12; ++m)
                line.Months[m] = number(monthColumn(m));
            line.ProcMethod = grid.TextMatrix(r, Method);
            line.SrcofFunding = grid.TextMatrix(r, Source);
            line.MethodID = number(MethodID);
            line.SourceID = number(SourceID);
            lines << line;
        }
        p.line(120);
        const PlanSaveResult result = savePlan(session().connection(), header, lines);
        // Both refusals return before anything in the window's state changes, so the user can
        // correct the plan and save again with the lines still on screen.
        switch (result.outcome) {
        case PlanSaveOutcome::AlreadyMade:
            alreadyMade(QStringLiteral("location."));
            return;
        case PlanSaveOutcome::Posted:
            Msg::information(QStringLiteral("PPMP already posted."));
            return;
        case PlanSaveOutcome::Saved:
            break;
        }
        // A new plan takes on its stored number, and number, version and date are renewed
        // together, so that a further save goes to the same plan and is compared with what was
        // just written.
        RecordNumber = result.RecordNumber;
        m_loadedVersion = result.savedVersion;
        m_loadedTransdate = header.Transdate;
        handOver().NeedsRefresh = true;
        m_linesChanged = false;
        saved = true;
    });
    return saved;
}

// Checks run from cheap to costly: location, then whether the plan exists already, then
// quantities. After a successful save it offers the printout and closes the window.
void frmAPPDetails::cmdSave_Click()
{
    runEvent(kSource + QStringLiteral("cmdSave_Click"), [this](Proc &p) {
        p.line(100);
        // A plan belongs to a location the user chose from the list or that passed its check.
        if (cboLocation->Tag.isEmpty() || cboLocation->Tag == QLatin1String("0")) {
            ShowMessage(QStringLiteral("Please select a location."));
            cboLocation->setFocus();
            return;
        }
        // Tells the user before any lines are collected. savePlan can still answer AlreadyMade, as
        // another workstation may store a plan after this check.
        if (!LocationAvailable()) {
            alreadyMade(QStringLiteral("location."));
            return;
        }
        if (!ValidateGridQuantity())
            return;
        p.line(110);
        if (!SaveData())
            return;
        // The plan is stored from here on, so if printing fails and the window stays open, leaving
        // it no longer asks about unsaved work.
        m_closeConfirmed = true;
        p.line(120);
        if (Msg::yesNo(QStringLiteral("Print PPMP?")))
            PrintPPMP(RecordNumber, 1);
        accept();
    });
}

void frmAPPDetails::cmdExit_Click()
{
    reject();
}

// Qt calls this for Escape and for the window's close button too, so the exit button shares its
// one question with them. It asks whether or not a line was changed, unless m_closeConfirmed is
// already set.
void frmAPPDetails::reject()
{
    if (!m_closeConfirmed) {
        if (!Msg::yesNo(QStringLiteral("Are you sure you want to exit without saving?")))
            return;
        m_closeConfirmed = true;
    }
    QDialog::reject();
}

// Opens the item picker for the current location and appends what was picked to the grid. The
// picks come back through the shared PPMPItems collection, not as a return value.
void frmAPPDetails::cmdAdd_Click()
{
    QWidget *picker = WindowRegistry::instance(QStringLiteral("frmAPPItems"));
    WindowRegistry::setProperty(picker, "LocationID", cboLocation->Tag);
    qobject_cast<QLineEdit *>(WindowRegistry::control(picker, QStringLiteral("txtSearch")))
        ->clear();
    WindowRegistry::execModal(picker);

    FlexGrid &grid = *grdDetails;
    ColGenericPPMP &items = PPMPItems();
    if (items.Count() > 0) {
        for (int i = 1; i <= items.Count(); ++i) {
            // Positions in the collection count from 1, hence the loop's bounds. It is read here
            // and not emptied.
            const GenericObjectPPMP &item = items.Item(i);
            bool held = false;
            // An item already on a line is passed over, so picks still in the collection from an
            // earlier visit do not appear twice or reset that line's quantities.
            for (int r = 1; r < grid.Rows() && !held; ++r)
                held = grid.TextMatrix(r, ItemCode) == item.GLCode;
            if (held)
                continue;
            // A blank last line is used before a new one is added: in an empty plan the first item
            // goes into row 1 and the second gets a new row 2.
            if (!grid.TextMatrix(grid.Rows() - 1, Description).trimmed().isEmpty())
                grid.setRows(grid.Rows() + 1);
            const int last = grid.Rows() - 1;
            grid.setTextMatrix(last, ItemCode, item.GLCode);
            grid.setTextMatrix(last, Description, item.GenericName);
            // Quantities and total cost stay empty until the user enters months on the panel, so
            // DisplayTotal passes over the new line.
            CellValue::set(grid, last, UnitCost, item.ListCost);
            m_linesChanged = true;
        }
        grid.setRow(grid.Rows() - 1);
        grid.setCol(2);
        grid.setFocus();
    }
    DisplayTotal();
    // Puts the first line without a first-quarter quantity on the panel, ready for typing. This
    // runs even when the picker returned nothing new.
    for (int r = 1; r < grid.Rows(); ++r) {
        if (CellValue::number(grid, r, quarterColumn(0)) == 0) {
            grid.setRow(r);
            grid.setCol(2);
            grdDetails_Click();
            break;
        }
    }
}

void frmAPPDetails::cmdConsolidate_Click()
{
    FlexGrid &grid = *grdDetails;
    bool anyLine = false;
    for (int r = 1; r < grid.Rows() && !anyLine; ++r)
        anyLine = !grid.TextMatrix(r, ItemCode).trimmed().isEmpty();
    // Asks only when there are lines and they were edited since the last load or save; a stored
    // plan shown unchanged is replaced without a question.
    if (anyLine && m_linesChanged &&
        !Msg::yesNo(QStringLiteral("The lines on screen were not saved. Replace them with the "
                                   "consolidated plan?")))
        return;
    Hourglass busy;
    // Fetched before the grid is emptied, so a failing query leaves the lines on screen as they
    // were.
    Recordset rows = appConsolidated(
        session().connection(), QString::number(dtTransdate->Value().year()), cboLocation->Tag);
    initializeGrid();
    int r = 1;
    for (; !rows.isEOF(); rows.MoveNext(), ++r) {
        grid.setTextMatrix(r, ItemCode, rows.text(QStringLiteral("ItemID")));
        grid.setTextMatrix(r, Description,
                           rows.text(QStringLiteral("ItemName")) + QLatin1Char(' ') +
                               rows.text(QStringLiteral("ItemDesc")));
        // These column names belong to the consolidated query and differ from those Form_Load
        // reads. Quantities come by quarter here, and the month cells stay empty.
        static const char *quarters[] = {"First_QTY", "Second_QTY", "Third_QTY", "Fourth_QTY"};
        for (int q = 0; q < 4; ++q)
            CellValue::set(grid, r, quarterColumn(q),
                           NumVal(rows.value(QLatin1String(quarters[q]))));
        CellValue::set(grid, r, TotalQty, NumVal(rows.value(QStringLiteral("Quantity"))));
        CellValue::set(grid, r, UnitCost, NumVal(rows.value(QStringLiteral("ListCost"))));
        CellValue::set(grid, r, TotalCost, NumVal(rows.value(QStringLiteral("TotalCost"))));
        for (int c : {MethodID, Method, SourceID, Source})
            grid.setTextMatrix(r, c, QString());
        CellValue::set(grid, r, ForOrder, NumVal(rows.value(QStringLiteral("ForOrder"))));
        // Keeps a blank line at the end, as Form_Load does.
        grid.setRows(grid.Rows() + 1);
    }
    grid.setRow(grid.Rows() - 1);
    // Consolidated lines exist on screen alone until saved, so they count as changed; an empty
    // result leaves nothing to lose.
    m_linesChanged = rows.RecordCount() > 0;
    DisplayTotal();
}

// The focus often sits in a part inside a control, such as the line edit of an editable combo.
// Walking up the parents finds the control that has the check; a widget outside these fields is
// returned as it is, and null stays null.
QWidget *frmAPPDetails::fieldOf(QWidget *widget) const
{
    for (QWidget *w = widget; w && w != this; w = w->parentWidget()) {
        if (w == cboLocation || w == dtTransdate || w == cboProcurement || w == cboSource)
            return w;
        for (QLineEdit *m : txtMonth)
            if (w == m)
                return w;
    }
    return widget;
}

// Runs the check that belongs to the field and tells whether the focus may leave. A widget without
// a check passes, and so does one whose check raised an error before setting `cancel`.
bool frmAPPDetails::validateField(QWidget *field)
{
    bool cancel = false;
    if (field == cboLocation) {
        cboLocation_Validate(cancel);
    } else if (field == dtTransdate) {
        dtTransdate_Validate();
    } else if (field == cboProcurement || field == cboSource) {
        // Nothing to refuse here: leaving either combo just writes the panel, with the chosen
        // entry, to its line.
        runEvent(kSource + field->objectName() + QStringLiteral("_Validate"),
                 [this](Proc &) { LoadToGrid(); });
    } else {
        for (int i = 0; i < 12; ++i) {
            if (field == txtMonth[i])
                runEvent(kSource + QStringLiteral("txtMonth_Validate"),
                         [this, i, &cancel](Proc &) { Quantity_Validate(i, cancel); });
        }
    }
    return !cancel;
}

// LeaveCheck asks this when the focus moves from `old` to `now`. A move between parts of one
// control is not a leave, so its check does not run.
bool frmAPPDetails::fieldLeft(QWidget *old, QWidget *now)
{
    QWidget *field = fieldOf(old);
    if (field == fieldOf(now))
        return true;
    // Remembered for the button click that may follow the refused move; see the clicked handlers.
    // A later leave that passes clears it.
    m_refused = !validateField(field);
    return !m_refused;
}

bool frmAPPDetails::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return) {
        // In the search box Enter starts the search and the key ends here, so it does not move the
        // focus.
        if (watched == txtSearch) {
            runEvent(kSource + QStringLiteral("txtSearch_KeyPress"),
                     [this](Proc &) { searchLines(); });
            return true;
        }
        // Elsewhere Enter acts as Tab and follows the tab order set in the constructor; the focus
        // change it causes is what runs the checks.
        runEvent(kSource + watched->objectName() + QStringLiteral("_KeyPress"),
                 [](Proc &) { ShellSendKeys(QStringLiteral("{Tab}")); });
    }
    // Back from a message (a refused key's) or a popup, a box keeps what was typed.
    const auto reached = [event] {
        const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
        return why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason;
    };
    // The type test has to stand first, since `reached` casts the event to a focus event.
    if (event->type() == QEvent::FocusIn && reached()) {
        // Selection waits until the event is done, because a mouse press that brings the focus
        // then places the cursor and would drop a selection made now. Tying the timer to the box
        // cancels it if the box is destroyed.
        for (QLineEdit *box : txtMonth)
            if (watched == box)
                QTimer::singleShot(0, box, &QLineEdit::selectAll);
        for (QLineEdit *box : txtQuarter)
            if (watched == box)
                QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(watched, event);
}
