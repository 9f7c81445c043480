/*
 * Lists purchase orders in one grid and the lines of the current order in a second, and copies the
 * ticked lines into ForPOItems. Each showing runs Form_Load, which goes through LoadPOList and
 * showList to LoadPODetails; a search joins the same path at showList, and entering a cell of the
 * order grid reloads the lines. The state of a line lives in text columns of the line grid:
 * ColMark says it is ticked and ColLoaded says it came from the order. The outputs are set in
 * cmdOK_Click after its checks have passed, just before the window is accepted.
 */
#include "poregister/frmlistmultipo.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/gridprocedures.h"
#include "core/numbers.h"
#include "core/session.h"
#include "core/statuschecks.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/regional.h"
#include "platform/db/connection.h"
#include "platform/forms/messageservice.h"
#include "poregister/forpo.h"
#include "poregister/procedures.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

const QString kForm = QStringLiteral("prjStockroom.frmListMultiPO.");

// Draws the box for the tick column. A one-pixel pen makes drawRect cover one pixel more than the
// size given, so 12 by 12 just fills the 13 by 13 picture.
QPixmap tickPicture(bool ticked)
{
    QPixmap pm(13, 13);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 12, 12);
    if (ticked) {
        p.drawLine(3, 6, 5, 9);
        p.drawLine(5, 9, 10, 3);
    }
    return pm;
}

// Recordset field for each line grid column, indexed by the Col constants from ColName to ColVat,
// so both must keep the same order. Entry 0 is null because the tick column has no field. OrigQty
// lands in ColDeal1 and Free in ColDeal2, from where cmdOK_Click hands them on as Deal1 and Deal2.
const char *kFields[] = {nullptr, "Product Name", "Qty.",           "Amount",
                         "Code",  "Packing",      "SequenceNumber", "OrigQty",
                         "Free",  "Discount",     "addDiscount",    "VAT"};

} // namespace

// Builds and wires the controls but reads no orders. The caller sets SupplierID, LocationID,
// PONumber and EP after construction, so the first load waits for showEvent.
frmListMultiPO::frmListMultiPO(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListMultiPO"));
    setWindowTitle(QStringLiteral("List of PO"));
    setFont(QFont(QStringLiteral("Segoe UI")));
    Label1 = new QLabel(QStringLiteral("Search"), this);
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    fraPO = new QGroupBox(QStringLiteral("&List of P.O.'s"), this);
    flexMSHList = new FlexGrid(fraPO);
    flexMSHList->setObjectName(QStringLiteral("flexMSHList"));
    flexMSHList->setFixedCols(0);
    (new QVBoxLayout(fraPO))->addWidget(flexMSHList);
    // Old form sizes are divided by 15 to get pixels: 1710 / 15 + 20 gives a width of 134.
    fraPO->setFixedWidth(1710 / 15 + 20);
    fraDetails = new QGroupBox(QStringLiteral("&P.O. Details"), this);
    flexMSHDetails = new FlexGrid(fraDetails);
    flexMSHDetails->setObjectName(QStringLiteral("flexMSHDetails"));
    flexMSHDetails->setFixedCols(0);
    FrameProcessing = new QFrame(fraDetails);
    // Without this the frame would not paint its own background and the green palette colour would
    // not show.
    FrameProcessing->setAutoFillBackground(true);
    QPalette pal = FrameProcessing->palette();
    pal.setColor(QPalette::Window, QColor(192, 255, 192));
    FrameProcessing->setPalette(pal);
    lblProcessing =
        new QLabel(QStringLiteral("PO details are currently being processed."), FrameProcessing);
    (new QHBoxLayout(FrameProcessing))->addWidget(lblProcessing);
    FrameProcessing->setVisible(false);
    auto *dl = new QVBoxLayout(fraDetails);
    dl->addWidget(flexMSHDetails);
    dl->addWidget(FrameProcessing);
    cmdRefresh = new QPushButton(QStringLiteral("&Refresh List"), this);
    chkCheckAll = new QCheckBox(QStringLiteral("Check/Uncheck All"), this);
    chkCheckAll->setChecked(true);
    cmdOK = new QPushButton(QStringLiteral("&Select P.O."), this);
    cmdCancel = new QPushButton(QStringLiteral("&Close"), this);
    // In a dialog, Enter presses an auto-default button. Turning that off leaves Enter to the
    // search box and to keyPressEvent.
    for (QPushButton *b : {cmdRefresh, cmdOK, cmdCancel})
        b->setAutoDefault(false);
    auto *search = new QHBoxLayout;
    search->addWidget(Label1);
    search->addWidget(txtSearch, 1);
    auto *lists = new QHBoxLayout;
    lists->addWidget(fraPO);
    lists->addWidget(fraDetails, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdRefresh);
    buttons->addWidget(chkCheckAll);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    resize(10275 / 15, 3705 / 15);

    connect(cmdOK, &QPushButton::clicked, this, &frmListMultiPO::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdRefresh, &QPushButton::clicked, this, [this] {
        runEvent(kForm + QStringLiteral("cmdRefresh_Click"), [this](Proc &p) {
            p.line(100);
            LoadPOList();
        });
    });
    // Bound to clicked, not toggled, so the setChecked call in Form_Load does not run
    // chkCheckAll_Click.
    connect(chkCheckAll, &QCheckBox::clicked, this, &frmListMultiPO::chkCheckAll_Click);
    connect(txtSearch, &QLineEdit::returnPressed, this, &frmListMultiPO::txtSearch_KeyDown);
    connect(flexMSHDetails, &FlexGrid::DblClick, this, &frmListMultiPO::flexMSHDetails_DblClick);
    // Reloading rebuilds the line grid with every line ticked, so ticks changed by hand last until
    // the next cell is entered here.
    connect(flexMSHList, &FlexGrid::EnterCell, this, [this] {
        runEvent(kForm + QStringLiteral("flexMSHList_EnterCell"), [this](Proc &p) {
            p.line(100);
            SetGridSelectionColors(*flexMSHList, true);
            LoadPODetails(currentRecordNumber());
        });
    });
    // A double click takes the order only when the caller left PONumber empty; with a given order
    // number the button or Enter is needed.
    connect(flexMSHList, &FlexGrid::DblClick, this, [this] {
        if (PONumber.isEmpty() && cmdOK->isEnabled())
            cmdOK_Click();
    });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSearch"});
}

void frmListMultiPO::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    runEvent(kForm + QStringLiteral("Form_Load"), [this](Proc &p) {
        p.line(100);
        Form_Load();
    });
}

// Enter selects only while the order grid has the focus, so Enter in the search box still runs the
// search. Escape closes with the outputs as Form_Load reset them.
void frmListMultiPO::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        flexMSHList->hasFocus() && cmdOK->isEnabled()) {
        cmdOK_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmListMultiPO::Form_Load()
{
    // Nothing of an earlier pick counts for this opening until Select P.O.
    RecordNumber = 0;
    InvoiceNumber.clear();
    ItemID.clear();
    TheresEntry = false;
    LoadPOList();
    // LoadPODetails has just ticked every line, so the box and AllItems are set to match.
    chkCheckAll->setChecked(true);
    AllItems = true;
}

// Leaves a heading row and one blank row. Column 5 holds the record number, and its being empty in
// the current row is how the other methods recognise that there is no order.
void frmListMultiPO::ClearPOList()
{
    flexMSHList->Clear();
    flexMSHList->setRows(2);
    flexMSHList->setCols(9);
    flexMSHList->setFixedRows(1);
    flexMSHList->setFormatString(QStringLiteral(
        "<P.O. # |<P.O. Date |>Total |<R.I.V # |<R.I.V Date |<RecordNumber |<Invoice #|<Remarks"));
    // Integer arithmetic gives 1662 for the first column, 6648 for the ordinary ones and 13296 for
    // the remarks in column 8; column 6 gets no width.
    const int first = 1455 * 8 / 7;
    for (int c = 0; c < 9; ++c)
        flexMSHList->setColWidth(c, c == 0 ? first : c == 6 ? 0 : c == 8 ? first * 8 : first * 4);
}

// The 17 columns include the working ones, ColMark, ColLoaded and ColNetCost, that the handlers
// read by number. The blank row 1 that remains lets cmdOK_Click read ColLoaded there even when an
// order has no lines.
void frmListMultiPO::ClearPODetails()
{
    flexMSHDetails->Clear();
    flexMSHDetails->setRows(2);
    flexMSHDetails->setCols(17);
    flexMSHDetails->setFixedRows(1);
    flexMSHDetails->setFormatString(
        QStringLiteral(" |<Product Name|>Qty.|>Amount|<Code|<Packing|< SequenceNumber|<Deal1|"
                       "<Deal2|<Discount|<AddDiscount|< Vat|<|<|<|<|<Total NetCost"));
    const int w = 8550 / 7;
    for (int c = 0; c < 17; ++c)
        flexMSHDetails->setColWidth(c, (c == 5 || c == 6) ? 1000 : w);
    flexMSHDetails->setColWidth(0, 300);
}

// A current row below 1 counts as row 1, so with the heading current the first order is meant.
// Gives 0 when that row or column 5 does not exist.
double frmListMultiPO::currentRecordNumber() const
{
    const int row = flexMSHList->Row() < 1 ? 1 : flexMSHList->Row();
    if (row >= flexMSHList->Rows() || flexMSHList->Cols() < 6)
        return 0;
    return Val(flexMSHList->TextMatrix(row, 5));
}

// Shared end of the plain load and the search. The grid must be filled before LoadPODetails is
// called, because the record number is read back from its current row.
void frmListMultiPO::showList(const Recordset &rs)
{
    flexMSHList->setRedraw(false);
    ClearPOList();
    if (rs.RecordCount() == 0) {
        flexMSHList->setEnabled(false);
    } else {
        flexMSHList->setEnabled(true);
        flexMSHList->setDataSource(rs);
        flexMSHList->setColWidth(6, 0);
        cmdOK->setEnabled(true);
    }
    LoadPODetails(currentRecordNumber());
    SetGridSelectionColors(*flexMSHList, true);
    flexMSHList->setRedraw(true);
}

void frmListMultiPO::LoadPOList()
{
    reraiseOnError(kForm + QStringLiteral("LoadPOList"), [this](Proc &p) {
        p.line(100);
        showList(listPO(session().connection(), SupplierID, LocationID, PONumber, EP));
    });
}

// An empty box goes back to the caller's own list. Otherwise only the typed text is passed on,
// without SupplierID or LocationID.
void frmListMultiPO::SearchPOList()
{
    reraiseOnError(kForm + QStringLiteral("SearchPOList"), [this](Proc &p) {
        p.line(100);
        if (txtSearch->text().isEmpty()) {
            LoadPOList();
            return;
        }
        showList(listPOSearch(session().connection(), txtSearch->text()));
    });
}

void frmListMultiPO::txtSearch_KeyDown()
{
    runEvent(kForm + QStringLiteral("txtSearch_KeyDown"), [this](Proc &p) {
        p.line(100);
        // SearchPOList reads the box again, so the text POExists returns has to be in place first;
        // if it is empty, the full list is loaded.
        txtSearch->setText(POExists(session().connection(), txtSearch->text()));
        SearchPOList();
        if (flexMSHList->isEnabled() && flexMSHList->isVisible())
            flexMSHList->setFocus();
    });
}

// The text in ColMark is the state that isTicked reads; the picture only displays it. The picture
// goes to the current cell, so the row and column are moved first, and a caller that wants another
// current cell sets it afterwards.
void frmListMultiPO::tick(int row, bool on)
{
    flexMSHDetails->setTextMatrix(row, ColMark, on ? QStringLiteral("*") : QString());
    flexMSHDetails->setRow(row);
    flexMSHDetails->setCol(ColTick);
    flexMSHDetails->setCellPicture(tickPicture(on));
}

bool frmListMultiPO::isTicked(int row) const
{
    return !flexMSHDetails->TextMatrix(row, ColMark).isEmpty();
}

// Rebuilds the line grid for one order, with a heading plus one row per record: three lines make
// four rows. Every loaded line starts ticked.
void frmListMultiPO::LoadPODetails(double recordNumber)
{
    reraiseOnError(kForm + QStringLiteral("LoadPODetails"), [&](Proc &p) {
        p.line(100);
        ClearPODetails();
        const Recordset rs = listPODetails(session().connection(), qint64(recordNumber), 0);
        if (rs.RecordCount() > 0) {
            FrameProcessing->setVisible(false);
            flexMSHDetails->setRedraw(false);
            flexMSHDetails->setRows(1 + rs.RecordCount());
            // A copy is walked because stepping moves the record position and rs is const; rs
            // still supplies the count below.
            Recordset line = rs;
            int row = 1;
            for (line.MoveFirst(); !line.isEOF(); line.MoveNext(), ++row) {
                // The figures show in the workstation's form; the hand-over reads their values.
                for (int c = ColName; c <= ColVat; ++c)
                    CellValue::set(*flexMSHDetails, row, c, line.value(QLatin1String(kFields[c])));
                CellValue::set(*flexMSHDetails, row, ColNetCost,
                               line.value(QStringLiteral("Net Cost")));
                // Marks a row as a real order line, which a tick alone does not prove.
                flexMSHDetails->setTextMatrix(row, ColLoaded, QStringLiteral("*"));
                tick(row, true);
            }
            // Ticking left the current cell in the last row, so it goes back to the first product
            // name before drawing resumes.
            flexMSHDetails->setRow(1);
            flexMSHDetails->setCol(1);
            flexMSHDetails->setRedraw(true);
        } else {
            FrameProcessing->setVisible(true);
            ClearPODetails();
        }
        // The processing message is meant for an order without lines. When no order is current at
        // all, it is hidden again.
        const int orderRow = flexMSHList->Row() < 1 ? 1 : flexMSHList->Row();
        if (orderRow >= flexMSHList->Rows() || flexMSHList->Cols() < 6 ||
            flexMSHList->TextMatrix(orderRow, 5).isEmpty())
            FrameProcessing->setVisible(false);
        flexMSHDetails->setEnabled(rs.RecordCount() > 0);
        if (rs.RecordCount() > 0)
            cmdOK->setEnabled(true);
    });
}

void frmListMultiPO::flexMSHDetails_DblClick()
{
    runEvent(kForm + QStringLiteral("flexMSHDetails_DblClick"), [this](Proc &p) {
        p.line(100);
        const int row = flexMSHDetails->Row();
        // A double click outside the tick column or on the heading changes nothing.
        if (flexMSHDetails->Col() != ColTick || row < 1 || row >= flexMSHDetails->Rows())
            return;
        tick(row, !isTicked(row));
        flexMSHDetails->setCol(ColTick);
    });
}

void frmListMultiPO::chkCheckAll_Click()
{
    runEvent(kForm + QStringLiteral("chkCheckAll_Click"), [this](Proc &p) {
        p.line(100);
        AllItems = chkCheckAll->isChecked();
        // This also marks the blank row of an empty grid; the ColLoaded test in cmdOK_Click keeps
        // that row out of the pick.
        for (int r = 1; r < flexMSHDetails->Rows(); ++r)
            tick(r, AllItems);
    });
}

// Works in two passes: the first checks the packing of every ticked line, the second fills the
// shared list. A bad packing therefore stops the pick with the window open and the earlier
// contents of ForPOItems untouched.
void frmListMultiPO::cmdOK_Click()
{
    runEvent(kForm + QStringLiteral("cmdOK_Click"), [this](Proc &p) {
        p.line(100);
        const int orderRow = flexMSHList->Row() < 1 ? 1 : flexMSHList->Row();
        // An empty list or an order without lines has nothing to take.
        if (orderRow >= flexMSHList->Rows() || flexMSHList->TextMatrix(orderRow, 5).isEmpty() ||
            flexMSHDetails->TextMatrix(1, ColLoaded).isEmpty())
            return;
        const QString poNumber = flexMSHList->TextMatrix(orderRow, 0);
        auto num = [this](int row, int col) {
            return CellValue::number(*flexMSHDetails, row, col);
        };
        // Only lines that came from the order count; a packing must be a number as a whole.
        for (int r = 1; r < flexMSHDetails->Rows(); ++r) {
            if (!isTicked(r) || flexMSHDetails->TextMatrix(r, ColLoaded).isEmpty())
                continue;
            if (!Regional::isNumber(flexMSHDetails->TextMatrix(r, ColPacking))) {
                Msg::information(QStringLiteral("The packing of ") +
                                 flexMSHDetails->TextMatrix(r, ColName) +
                                 QStringLiteral(" is not a number."));
                return;
            }
        }
        p.line(110);
        clsForPOCollection &items = ForPOItems();
        items.clear();
        for (int r = 1; r < flexMSHDetails->Rows(); ++r) {
            if (!isTicked(r) || flexMSHDetails->TextMatrix(r, ColLoaded).isEmpty())
                continue;
            double packing = 0;
            // The first pass has already proved this text to be a number, so only the value is
            // wanted here.
            Regional::isNumber(flexMSHDetails->TextMatrix(r, ColPacking), &packing);
            const double qty = num(r, ColQty);
            const double amount = num(r, ColAmount);
            // The unit cost is worked out from the line: an amount of 250 for a quantity of 10
            // gives 25, and a zero quantity gives 0 instead of a division by zero. The empty key
            // lets the same item occur on several lines.
            items.Add(flexMSHDetails->TextMatrix(r, ColName),
                      flexMSHDetails->TextMatrix(r, ColCode), packing, qty, poNumber,
                      qty == 0 ? 0 : amount / qty, num(r, ColDeal1), num(r, ColDeal2),
                      num(r, ColDiscount), num(r, ColAddDiscount), num(r, ColVat),
                      num(r, ColSequence), QString(), num(r, ColNetCost), amount);
        }
        InvoiceNumber = poNumber;
        RecordNumber = Val(flexMSHList->TextMatrix(orderRow, 5));
        TheresEntry = true;
        accept();
    });
}
