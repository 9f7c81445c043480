/*
 * Shows the lines of one request order in a grid and lets the user change quantities until the
 * order is posted. DocumentNumber and isPosted must be set before the dialog is first shown, since
 * that is when Form_Load reads them. A click on a quantity lays txtEntry over the cell, and Enter
 * there writes the quantity and line total, adds up the grand total and goes one row down. Changes
 * stay in the grid until cmdSave_Click passes the lines on with the version noted at loading.
 */
#include "requisitions/frmrequestorderdetails.h"

#include "core/errorhandling.h"
#include "core/namesearch.h"
#include "core/numbers.h"
#include "core/session.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/escapekey.h"
#include "platform/forms/messageservice.h"
#include "requisitions/requestorders.h"
#include <QRegularExpression>

#include <QAbstractItemView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
const QString kSource = QStringLiteral("prjStockroom.frmRequestOrderDetails.");
// Five headings for the five columns set in LoadRequestOrderLines. The code goes by position: 0
// code, 1 description, 2 quantity, 3 unit cost, 4 total cost.
const QString kFormat = QStringLiteral(
    "<Code |< Item Description                        |<Qty  |<Unit Cost |<Total Cost ");
// The value is too large for a signed 32-bit int, hence the 64-bit type.
constexpr qint64 kHighlight = 0x8000000D;

// Ten decimals are written first so that there is always a point to protect whole zeros: 100
// becomes "100.0000000000" and then "100", and 12.5 ends as "12.5". Rounding to ten places also
// hides binary remainders, so 0.1 + 0.2 shows as "0.3".
QString plainNumber(double value)
{
    return QString::number(value, 'f', 10).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}
} // namespace

frmRequestOrderDetails::frmRequestOrderDetails(QWidget *parent) : QDialog(parent)
{
    EscapeKey::keepOpen(this);
    setObjectName(QStringLiteral("frmRequestOrderDetails"));
    setWindowTitle(QStringLiteral("Request Order Details"));
    txtRONum = new QLineEdit(this);
    txtRONum->setObjectName(QStringLiteral("txtRONum"));
    txtRONum->setReadOnly(true);
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    grdDetails = new FlexGrid(this);
    grdDetails->setObjectName(QStringLiteral("grdDetails"));
    grdDetails->setMinimumSize(720, 300);
    // A child of the grid, so that grdDetails_Click can place it with the cell's rectangle as it
    // is.
    txtEntry = new QLineEdit(grdDetails);
    txtEntry->setObjectName(QStringLiteral("txtEntry"));
    txtEntry->hide();
    txtEntry->installEventFilter(this);
    txtGrandTotal = new QLineEdit(this);
    txtGrandTotal->setObjectName(QStringLiteral("txtGrandTotal"));
    txtGrandTotal->setReadOnly(true);
    cmdSave = new QPushButton(QStringLiteral("Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Push buttons in a QDialog are auto-default, and Enter in a text box would press one. Enter
    // is used here for searching and for entering quantities, so this is turned off.
    for (QPushButton *b : {cmdSave, cmdCancel})
        b->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("RO #:"), this));
    top->addWidget(txtRONum);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("Search from list..."), this));
    top->addWidget(txtSearch, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Grand Total"), this));
    bottom->addWidget(txtGrandTotal);
    bottom->addStretch();
    bottom->addWidget(cmdSave);
    bottom->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grdDetails, 1);
    layout->addLayout(bottom);

    EntryKeys::install(this);
    EntryKeys::setEnterPassThrough(txtEntry);
    EntryKeys::setEnterPassThrough(txtSearch);
    // Names typed here are looked up as written, O'BRIEN with its apostrophe.
    EntryKeys::setSearchText(txtSearch);
    EntryKeys::setNumeric(txtEntry);
    connect(grdDetails, &FlexGrid::Click, this, [this] {
        runEvent(kSource + QStringLiteral("grdDetails_Click"),
                 [this](Proc &) { grdDetails_Click(); });
    });
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] {
        runEvent(kSource + QStringLiteral("txtSearch_KeyPress"),
                 [this](Proc &) { txtSearch_Enter(); });
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] {
        runEvent(kSource + QStringLiteral("cmdSave_Click"), [this](Proc &) { cmdSave_Click(); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Figure, {"txtGrandTotal"});
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtRONum"});
}

void frmRequestOrderDetails::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog can get several show events. Loading again would replace the quantities typed so
    // far with the stored ones.
    if (m_loaded)
        return;
    m_loaded = true;
    runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { Form_Load(); });
}

void frmRequestOrderDetails::Form_Load()
{
    LoadRequestOrderLines();
    txtRONum->setText(DocumentNumber);
    cmdSave->setEnabled(!isPosted);
}

void frmRequestOrderDetails::LoadRequestOrderLines()
{
    // The version is read before the lines. A change made between the two reads then leaves an
    // older version with newer lines; the other order could pair the newest version with outdated
    // lines.
    m_loadedVersion = requestOrderVersion(session().connection(), DocumentNumber);
    const Recordset rows = requestOrderLines(session().connection(), DocumentNumber);
    FlexGrid &g = *grdDetails;
    g.Clear();
    g.setFixedCols(0);
    g.setFixedRows(1);
    g.setRows(1);
    g.setCols(5);
    if (rows.RecordCount() > 0)
        g.setDataSource(rows);
    g.setFormatString(kFormat);
    ComputeGrandTotal();
}

// Row 0 holds the headings, so adding starts at row 1. Call this after every change to column 4,
// because the box does not follow the grid by itself.
void frmRequestOrderDetails::ComputeGrandTotal()
{
    double total = 0;
    for (int r = 1; r < grdDetails->Rows(); ++r)
        total += CellValue::number(*grdDetails, r, 4);
    txtGrandTotal->setText(grdDetails->Rows() > 1 ? plainNumber(total) : QStringLiteral("0"));
}

void frmRequestOrderDetails::grdDetails_Click()
{
    FlexGrid &g = *grdDetails;
    // A posted order, another column, the heading row and a row without a code do not open the
    // entry box. txtEntry_Enter also calls this method for the next row, so the checks cover that
    // move too.
    if (isPosted || g.Col() != 2 || g.Row() < 1 || g.TextMatrix(g.Row(), 0).isEmpty())
        return;
    BoxValue::setNumber(txtEntry, CellValue::number(g, g.Row(), 2), {});
    txtEntry->setGeometry(g.cellRect(g.Row(), 2));
    txtEntry->show();
    txtEntry->raise();
    txtEntry->setFocus();
    txtEntry->selectAll();
}

void frmRequestOrderDetails::txtEntry_Enter()
{
    FlexGrid &g = *grdDetails;
    const int row = g.Row();
    if (g.TextMatrix(row, 0).isEmpty()) {
        txtEntry->hide();
        return;
    }
    // Enter let only a number through; the cells keep the figures.
    const double qty = BoxValue::number(txtEntry);
    // A unit cost of 12.5 and a quantity of 4 give 50, stored as a number and shown as "50".
    const double total = CellValue::number(g, row, 3) * qty;
    CellValue::set(g, row, 2, qty, txtEntry->text());
    CellValue::set(g, row, 4, total, plainNumber(total));
    ComputeGrandTotal();
    // On the last row the selection stays put, and the call below opens the box there again with
    // the quantity just entered.
    if (row + 1 < g.Rows())
        g.setRow(row + 1);
    grdDetails_Click();
}

bool frmRequestOrderDetails::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtEntry) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                // Enter takes only a number.
                if (BoxValue::typed(txtEntry->text()))
                    ignoreErrors([this] { txtEntry_Enter(); });
                // Enter is swallowed even when the text is not a number: the box then stays open
                // with what was typed, and the key goes no further.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the box closes it without writing to the grid; Enter alone takes over the
            // quantity.
            txtEntry->hide();
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Looks in code and description from the first line down and stops at the first match, so the same
// text finds the same row again. Without a match the grid stays as it is.
void frmRequestOrderDetails::txtSearch_Enter()
{
    FlexGrid &g = *grdDetails;
    const QString text = txtSearch->text();
    for (int r = 1; r < g.Rows(); ++r) {
        if (namesearch::contains(g.TextMatrix(r, 0), text) ||
            namesearch::contains(g.TextMatrix(r, 1), text)) {
            g.setTopRow(r);
            g.setRow(r);
            for (int c = 0; c < g.Cols(); ++c) {
                // The colour applies to the current cell, so the column has to move along with it.
                // The last column is the current one afterwards.
                g.setCol(c);
                g.setCellBackColor(kHighlight);
            }
            return;
        }
    }
}

// Sends every line, changed or not, with quantity and total as the grid holds them. An exception
// from saving skips the messages and accept(), so the dialog stays open with the typed figures.
void frmRequestOrderDetails::cmdSave_Click()
{
    QList<ROLineQuantity> lines;
    for (int r = 1; r < grdDetails->Rows(); ++r)
        lines.append({grdDetails->TextMatrix(r, 0), CellValue::number(*grdDetails, r, 2),
                      CellValue::number(*grdDetails, r, 4)});
    if (saveRequestOrderLines(session().connection(), DocumentNumber, lines, m_loadedVersion) ==
        ROChange::Posted) {
        Msg::information(QStringLiteral("Request order was posted meanwhile. Nothing was saved."));
        // The caller gets the same result as from Cancel.
        reject();
        return;
    }
    Msg::plain(QStringLiteral("Saved!"));
    // Asked after saving, so that the printout is made when the new quantities are already stored.
    if (Msg::yesNo(QStringLiteral("Print request order?")))
        PrintRequestOrder(DocumentNumber);
    accept();
}
