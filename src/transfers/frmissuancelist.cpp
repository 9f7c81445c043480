/*
 * Shows issuances in an upper grid and the item lines of the current one in a lower grid, and
 * hands the picked line back through the dialog's members. The caller sets LocationID,
 * TargetLocationID and Docnum before showing, and each show event reloads both grids.
 * LoadInvoiceList fills the upper grid and then calls LoadInvoiceDetails, which also runs when
 * EnterCell reports another row. An empty Docnum lets the user choose a document, while a filled
 * one locks the upper list so that only an item is chosen. Accepting fills the result members;
 * cancelling empties Docnum and ItemID and zeroes netCost.
 */
#include "transfers/frmissuancelist.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/gridprocedures.h"
#include "core/numbers.h"
#include "core/session.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/flexgrid.h"
#include "transfers/procedures.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace
{

const QString kForm = QStringLiteral("prjStockroom.frmIssuanceList.");

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Columns 4 and 5 are given zero width but are still read: LoadInvoiceDetails takes the record
// number from 5, and cmdSelect_Click returns both. Moving a heading means changing those column
// numbers too.
const QString kSummaryFormat =
    QStringLiteral("<Document # |<Date |>Amount |<Destination |<TargetLocationID |<RecordNumber ");

// The amounts with two decimals in the workstation's form, each keeping its whole figure; the
// column is found by its heading without the blank that the headings end in.
void formatAmounts(FlexGrid &grid)
{
    // Without group separators 1234.5 reads 1234.50 under an English locale, not 1,234.50.
    QLocale shown;
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    for (int c = 0; c < grid.Cols(); ++c) {
        // The headings come from the format string, so this has to run after setFormatString.
        if (grid.TextMatrix(0, c).trimmed() != QLatin1String("Amount"))
            continue;
        // Row 0 holds the headings; a cell that yields no number keeps its text.
        for (int r = 1; r < grid.Rows(); ++r)
            if (const std::optional<double> v = CellValue::numberIn(grid, r, c))
                CellValue::set(grid, r, c, *v, shown.toString(*v, 'f', 2));
    }
}

// One row is added for the headings, so 3 records give 4 rows. Callers apply the format string and
// widths afterwards, because the grid is cleared here first.
void bindRows(FlexGrid &grid, const Recordset &rows)
{
    grid.Clear();
    grid.setRows(rows.RecordCount() + 1);
    grid.setCols(int(rows.fields().size()));
    grid.setDataSource(rows);
}

} // namespace

frmIssuanceList::frmIssuanceList(QWidget *parent) : QDialog(parent)
{
    setObjectName(s("frmIssuanceList"));
    setWindowTitle(s("Invoice Information"));

    fraInvoice = new QGroupBox(s("Issuance Summary"), this);
    txtSearch = new QLineEdit(fraInvoice);
    txtSearch->setObjectName(s("txtSearch"));
    flexMSHInvoice = new FlexGrid(fraInvoice);
    flexMSHInvoice->setObjectName(s("flexMSHInvoice"));
    flexMSHInvoice->setSelectionMode(FlexGrid::flexSelectionByRow);
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(s("Search By Document #:"), fraInvoice));
    search->addWidget(txtSearch, 1);
    auto *il = new QVBoxLayout(fraInvoice);
    il->addLayout(search);
    il->addWidget(flexMSHInvoice, 1);

    fraInvoiceDetails = new QGroupBox(s("Issuance Details"), this);
    flexInvDetails = new FlexGrid(fraInvoiceDetails);
    flexInvDetails->setObjectName(s("flexInvDetails"));
    flexInvDetails->setSelectionMode(FlexGrid::flexSelectionByRow);
    frameCorrected = new QGroupBox(fraInvoiceDetails);
    lblProcessing = new QLabel(s("Issuance details are already on process"), frameCorrected);
    (new QHBoxLayout(frameCorrected))->addWidget(lblProcessing);
    frameCorrected->setVisible(false);
    auto *dl = new QVBoxLayout(fraInvoiceDetails);
    dl->addWidget(flexInvDetails, 1);
    dl->addWidget(frameCorrected);

    cmdSelect = new QPushButton(s("&Select Invoice #"), this);
    cmdSelect->setEnabled(false);
    cmdCancel = new QPushButton(s("&Close"), this);
    // A QDialog button is auto-default unless told otherwise, and Enter in the search box would
    // then press it as well as run the search.
    for (QPushButton *b : {cmdSelect, cmdCancel})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraInvoice, 1);
    layout->addWidget(fraInvoiceDetails, 1);
    layout->addLayout(buttons);
    resize(640, 520);

    // Wraps a handler so that it runs inside runEvent under its full name. The name is kept as a
    // bare pointer, which works because each caller passes a string literal.
    const auto event = [this](const char *name, std::function<void()> body) {
        return [this, name, body] {
            runEvent(kForm + QLatin1String(name), [body](Proc &p) {
                p.line(100);
                body();
            });
        };
    };
    connect(cmdSelect, &QPushButton::clicked, this,
            event("cmdSelect_Click", [this] { cmdSelect_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this,
            event("cmdCancel_Click", [this] { cmdCancel_Click(); }));
    // With a document fixed by the caller the upper list is disabled, and a double click there
    // must not count as a choice.
    connect(flexMSHInvoice, &FlexGrid::DblClick, this, event("flexMSHInvoice_DblClick", [this] {
                if (fraInvoice->isEnabled())
                    cmdSelect_Click();
            }));
    connect(flexMSHInvoice, &FlexGrid::EnterCell, this, event("flexMSHInvoice_EnterCell", [this] {
                LoadInvoiceDetails(LocationID, currentDocument(), TargetLocationID);
            }));
    // An empty box passes an empty number, the same call that opens the list when no document is
    // given.
    connect(txtSearch, &QLineEdit::returnPressed, this, event("txtSearch_KeyPress", [this] {
                LoadInvoiceList(LocationID, txtSearch->text().trimmed(), TargetLocationID);
            }));
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSearch"});
}

// Loading hangs on the show event and not on the constructor, so the caller can set the members
// after creating the dialog, and a second showing reads the data again.
void frmIssuanceList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    runEvent(kForm + s("Form_Load"), [this](Proc &p) {
        p.line(100);
        Form_Load();
    });
}

// Docnum is both input and answer, so it is not reset here: a number left from an earlier choice
// would open the dialog in item mode. The red group title marks the grid the user is to pick from.
void frmIssuanceList::Form_Load()
{
    ClearInvoiceList();
    ClearInvoiceDetails();
    LoadInvoiceList(LocationID, Docnum, TargetLocationID);
    // A choice of an earlier showing is not this caller's answer.
    ItemID.clear();
    netCost = 0;
    Quantity = 0;
    RecordNumber = 0;
    isRetail.clear();
    const bool documentMode = Docnum.isEmpty();
    fraInvoice->setStyleSheet(documentMode ? s("QGroupBox { color: red; }") : QString());
    fraInvoiceDetails->setStyleSheet(documentMode ? QString() : s("QGroupBox { color: red; }"));
    cmdSelect->setText(documentMode ? s("&Select Invoice #") : s("&Select Item"));
    fraInvoice->setEnabled(documentMode);
}

// Gives an empty string when the current row is the heading or lies outside the grid.
QString frmIssuanceList::currentDocument() const
{
    const int row = flexMSHInvoice->Row();
    if (row < 1 || row >= flexMSHInvoice->Rows())
        return {};
    return flexMSHInvoice->TextMatrix(row, 0).trimmed();
}

// Fills the upper grid by target location when a target is given, otherwise by the issuing
// location. With no rows both grids go back to their blank state and no details are queried.
void frmIssuanceList::LoadInvoiceList(const QString &location, const QString &docnum,
                                      const QString &target)
{
    reraiseOnError(kForm + s("LoadInvoiceList"), [&](Proc &p) {
        p.line(100);
        const Recordset rows =
            target.isEmpty() ? issuanceList(session().connection(), location, docnum)
                             : issuanceListByTargetLocation(session().connection(), target, docnum);
        if (rows.RecordCount() == 0) {
            ClearInvoiceList();
            ClearInvoiceDetails();
            return;
        }
        // Binding and setRow must not raise EnterCell, which would load details from a half-filled
        // grid; the details are loaded once, explicitly, at the end.
        const QSignalBlocker block(flexMSHInvoice);
        bindRows(*flexMSHInvoice, rows);
        flexMSHInvoice->setFormatString(kSummaryFormat);
        // With w = 6000 the visible columns start at 1000, 700, 1000 and 3000. If the date column
        // grows to 1500, extra is 800 and the destination shrinks to 2200, but never below 1000.
        const int w = flexMSHInvoice->width() * FlexGrid::TwipsPerPixel;
        flexMSHInvoice->setColWidth(0, w / 6);
        flexMSHInvoice->setColWidth(1, w / 6 - 300);
        flexMSHInvoice->setColWidth(2, w / 6);
        flexMSHInvoice->setColWidth(3, 3 * (w / 6));
        flexMSHInvoice->setColWidth(4, 0);
        flexMSHInvoice->setColWidth(5, 0);
        // The date shows its time too: its column takes the room it needs from the
        // destination's, which keeps at least the width of the others.
        flexMSHInvoice->widenToContents(1);
        if (const int extra = flexMSHInvoice->ColWidth(1) - (w / 6 - 300); extra > 0)
            flexMSHInvoice->setColWidth(3, std::max(3 * (w / 6) - extra, w / 6));
        flexMSHInvoice->setRow(1);
        SetGridSelectionColors(*flexMSHInvoice, true);
        // Enabled before the details are loaded, since LoadInvoiceDetails may switch it off again.
        cmdSelect->setEnabled(true);
        formatAmounts(*flexMSHInvoice);
        LoadInvoiceDetails(location, flexMSHInvoice->TextMatrix(1, 0), target);
    });
}

// Reads the record number from the upper grid's current row, so that row has to be set before the
// call and belong to docnum.
void frmIssuanceList::LoadInvoiceDetails(const QString &location, const QString &docnum,
                                         const QString &target)
{
    reraiseOnError(kForm + s("LoadInvoiceDetails"), [&](Proc &p) {
        p.line(100);
        // Transfers to one target may share a number: the lines are those of the listed one.
        const int row = flexMSHInvoice->Row();
        // The record is 0 when no data row is current or the grid lacks column 5.
        const qint64 record = row >= 1 && row < flexMSHInvoice->Rows() && flexMSHInvoice->Cols() > 5
                                  ? qint64(Val(flexMSHInvoice->TextMatrix(row, 5)))
                                  : 0;
        const Recordset rows =
            target.isEmpty() ? issuanceListDetails(session().connection(), location, docnum, record)
                             : issuanceListDetailsByTargetLocation(session().connection(), target,
                                                                   docnum, record);
        if (rows.RecordCount() > 0) {
            bindRows(*flexInvDetails, rows);
            flexInvDetails->setFormatString(s("<Product Name |<Qty. |>Amount |<Code |<Retail"));
            const int w = flexInvDetails->width() * FlexGrid::TwipsPerPixel;
            flexInvDetails->setColWidth(2, w / 8);
            flexInvDetails->setColWidth(0, 5 * (w / 8) - 100);
            flexInvDetails->setColWidth(1, w / 8 - 300);
            flexInvDetails->setColWidth(3, w / 8);
            flexInvDetails->setColWidth(4, w / 8);
            flexInvDetails->setRow(1);
            SetGridSelectionColors(*flexInvDetails, true);
            frameCorrected->setVisible(false);
            formatAmounts(*flexInvDetails);
        } else {
            ClearInvoiceDetails();
            frameCorrected->setVisible(true);
        }
        // An empty date cell means the current row is the blank one left by ClearInvoiceList, so
        // there is no issuance for the message to speak of.
        if (row >= 1 && row < flexMSHInvoice->Rows() &&
            flexMSHInvoice->TextMatrix(row, 1).isEmpty())
            frameCorrected->setVisible(false);
        // isVisibleTo asks whether the frame would show once the dialog does; isVisible would be
        // false as long as the dialog itself is hidden.
        if (frameCorrected->isVisibleTo(this))
            cmdSelect->setEnabled(false);
    });
}

// Leaves one blank data row under the headings. Signals are blocked so that the reset does not
// trigger a details load.
void frmIssuanceList::ClearInvoiceList()
{
    const QSignalBlocker block(flexMSHInvoice);
    flexMSHInvoice->Clear();
    flexMSHInvoice->setCols(6);
    flexMSHInvoice->setFixedCols(0);
    flexMSHInvoice->setRows(2);
    flexMSHInvoice->setFormatString(kSummaryFormat);
    flexMSHInvoice->setColWidth(4, 0);
    flexMSHInvoice->setColWidth(5, 0);
}

// The blank grid has four columns, without the retail one, so code reading column 4 must check
// Cols first.
void frmIssuanceList::ClearInvoiceDetails()
{
    flexInvDetails->Clear();
    flexInvDetails->setCols(4);
    flexInvDetails->setFixedCols(0);
    flexInvDetails->setRows(2);
    flexInvDetails->setFormatString(s("<Product Name |<Qty. |>Amount |<Code"));
}

void frmIssuanceList::cmdSelect_Click()
{
    // A missing row or column reads as an empty string, which covers the four-column blank grid.
    const auto detail = [this](int col) {
        const int row = flexInvDetails->Row();
        if (row < 1 || row >= flexInvDetails->Rows() || col >= flexInvDetails->Cols())
            return QString();
        return flexInvDetails->TextMatrix(row, col);
    };
    const auto summary = [this](int col) {
        const int row = flexMSHInvoice->Row();
        if (row < 1 || row >= flexMSHInvoice->Rows() || col >= flexMSHInvoice->Cols())
            return QString();
        return flexMSHInvoice->TextMatrix(row, col);
    };
    Docnum = summary(0).trimmed();
    ItemID = detail(3).trimmed();
    // The figures the picked line holds, not the texts shown for them.
    const auto figure = [this](int col) {
        const int row = flexInvDetails->Row();
        if (row < 1 || row >= flexInvDetails->Rows() || col >= flexInvDetails->Cols())
            return 0.0;
        return CellValue::number(*flexInvDetails, row, col);
    };
    // An amount of 125.50 over a quantity of 3 hands on 41.8333. An empty quantity cell divides by
    // 1, so the unit cost is then the whole amount, rounded to four decimals.
    const double amount = figure(2);
    const double quantity = detail(1).isEmpty() ? 1 : figure(1);
    // A line that moved nothing has no unit cost to hand on.
    netCost = quantity == 0 ? 0 : Round(amount / quantity, 4);
    Quantity = figure(1);
    isRetail = detail(4).trimmed();
    RecordNumber = Val(summary(5));
    // Passed through a number, so the caller gets plain whole digits whatever text the hidden cell
    // holds.
    TargetLocationID = QString::number(qint64(Val(summary(4))));
    accept();
}

// An empty Docnum and ItemID tell the caller that nothing was picked. The base class reject is
// named explicitly, because the override below calls back into this method and would recurse.
void frmIssuanceList::cmdCancel_Click()
{
    Docnum.clear();
    ItemID.clear();
    netCost = 0;
    QDialog::reject();
}

// Escape and the window's close button arrive here, so they clear the answer just as the Close
// button does.
void frmIssuanceList::reject()
{
    cmdCancel_Click();
}
