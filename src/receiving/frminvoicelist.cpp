/*
 * Lets the user pick a supplier's invoice, or one of its lines, in a modal dialog and leaves the
 * choice in the window's fields. One registered window object serves each use: startUse clears it,
 * the caller sets the inputs, and ShowDialog shows it, upon which Form_Load reads the documents.
 * The current document row drives the line grid, since showDocuments and the document grid's
 * events reach LoadInvoiceDetails through loadCurrentDetails. cmdSelect_Click copies the current
 * rows into the result fields and accepts; done then clears the inputs but not the results. While
 * the grids are refilled, m_filling keeps the document grid's events from starting further
 * queries.
 */
#include "receiving/frminvoicelist.h"

#include "platform/forms/entrykeys.h"

#include "core/clsinvswitches.h"
#include "core/errorhandling.h"
#include "core/gridprocedures.h"
#include "core/numbers.h"
#include "core/session.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/modalrunner.h"
#include "platform/forms/windowregistry.h"
#include "receiving/invoicelist.h"

#include <QAbstractItemView>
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

// Each byte becomes one character, so literals passed here must be Latin-1; a multi-byte UTF-8
// character would come out as several.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Ends in a dot so that a procedure name can be appended directly when an event or an error is
// labelled.
const QString kForm = s("prjStockroom.frmInvoiceList.");

// The headings carry no trailing blank, so the amount column is found for its two decimals.
const QString kInvoiceFormat = s("<Invoice #|<Date|>Amount|<P.O. #|<R.I.V #|<RecordNumber|<Docnum");
// Bars separate the columns, and "<" or ">" aligns one left or right. RecordNumber is column 5,
// counted from 0, in both formats, so the code that reads it need not know which list is loaded.
const QString kInvoiceFormatByDate = s("<Invoice #|<Date|>Amount|<P.O. #|<R.I.V #|<RecordNumber");

// The grid's column widths are set in twips while Qt measures in pixels: at 15 twips to the pixel,
// a grid 637 pixels wide gives 9555.
int twips(const QWidget *w)
{
    return w->width() * FlexGrid::TwipsPerPixel;
}

// A row or column outside the grid reads as empty text. Callers rely on this, because the grids
// change their column count between the cleared and the filled state.
QString cell(const FlexGrid &grid, int row, int col)
{
    if (row < 0 || row >= grid.Rows() || col < 0 || col >= grid.Cols())
        return {};
    return grid.TextMatrix(row, col);
}

// True when switch 114 or 115 is on. LoadInvoiceDetails then gives columns 8 and 9 zero width, and
// cmdSelect_Click reads those same columns into VatInclusive and VAT; a hidden column still holds
// its text.
bool vatShown()
{
    Connection &conn = session().connection();
    return IsSwitchOn(conn, s("114")) || IsSwitchOn(conn, s("115"));
}

} // namespace

frmInvoiceList::frmInvoiceList(QWidget *parent) : QDialog(parent)
{
    setObjectName(s("frmInvoiceList"));
    setWindowTitle(s("Invoice Information"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    setFont(QFont(s("Segoe UI"), 9));

    fraSearch = new QGroupBox(s("SEARCH INVOICE"), this);
    txtSearchInvoice = new QLineEdit(fraSearch);
    txtSearchInvoice->setObjectName(s("txtSearchInvoice"));
    lblRR = new QLabel(s("RR #:"), fraSearch);
    lblRR->setObjectName(s("lblRR"));
    txtRRNum = new QLineEdit(fraSearch);
    txtRRNum->setObjectName(s("txtRRNum"));
    txtRRNum->setReadOnly(true);
    auto *searchRow = new QHBoxLayout(fraSearch);
    searchRow->setContentsMargins(6, 2, 6, 4);
    searchRow->addWidget(txtSearchInvoice, 2);
    searchRow->addSpacing(20);
    searchRow->addWidget(lblRR);
    searchRow->addWidget(txtRRNum, 1);

    // 9555 x 1515 and 9555 x 3345 twips.
    fraInvoice = new QGroupBox(s("Invoice List"), this);
    flexMSHInvoice = new FlexGrid(fraInvoice);
    flexMSHInvoice->setObjectName(s("flexMSHInvoice"));
    flexMSHInvoice->setFixedSize(637, 101);
    flexMSHInvoice->setFixedCols(0);
    flexMSHInvoice->setSelectionMode(FlexGrid::flexSelectionByRow);
    auto *invoiceBox = new QVBoxLayout(fraInvoice);
    invoiceBox->setContentsMargins(3, 3, 3, 3);
    invoiceBox->addWidget(flexMSHInvoice);

    fraDetails = new QGroupBox(s("Invoice Details"), this);
    flexInvDetails = new FlexGrid(fraDetails);
    flexInvDetails->setObjectName(s("flexInvDetails"));
    flexInvDetails->setFixedWidth(637);
    flexInvDetails->setFixedCols(0);
    flexInvDetails->setSelectionMode(FlexGrid::flexSelectionByRow);
    frameCorrected = new QFrame(fraDetails);
    frameCorrected->setObjectName(s("frameCorrected"));
    frameCorrected->setFrameShape(QFrame::Box);
    // A child widget does not paint its own background by default; without this the grid's lines
    // would show through the notice.
    frameCorrected->setAutoFillBackground(true);
    QPalette notice = frameCorrected->palette();
    notice.setColor(QPalette::Window, QColor(255, 255, 192));
    frameCorrected->setPalette(notice);
    lblProcessing = new QLabel(s("Invoice details are already corrected"), frameCorrected);
    lblProcessing->setObjectName(s("lblProcessing"));
    QFont bold = lblProcessing->font();
    bold.setBold(true);
    lblProcessing->setFont(bold);
    auto *noticeBox = new QHBoxLayout(frameCorrected);
    noticeBox->setContentsMargins(24, 12, 24, 12);
    noticeBox->addWidget(lblProcessing);
    // The notice lies over the middle of the line list.
    auto *detailsBox = new QGridLayout(fraDetails);
    detailsBox->setContentsMargins(3, 3, 3, 3);
    detailsBox->addWidget(flexInvDetails, 0, 0);
    detailsBox->addWidget(frameCorrected, 0, 0, Qt::AlignCenter);

    cmdSelect = new QPushButton(s("&Select Invoice #"), this);
    cmdSelect->setObjectName(s("cmdSelect"));
    cmdSelect->setMinimumWidth(130);
    cmdCancel = new QPushButton(s("&Close"), this);
    cmdCancel->setObjectName(s("cmdCancel"));
    // With a default or auto-default button in the dialog, Enter in the search box would press
    // that button as well as start the search.
    for (QPushButton *b : {cmdSelect, cmdCancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(2);
    layout->addWidget(fraSearch);
    layout->addWidget(fraInvoice);
    layout->addWidget(fraDetails, 1);
    layout->addLayout(buttons);
    // 9840 x 6900 twips.
    setFixedSize(656, 460);
    setTabOrder(fraInvoice, fraDetails);
    setTabOrder(flexMSHInvoice->view(), flexInvDetails->view());
    setTabOrder(flexInvDetails->view(), cmdSelect);
    setTabOrder(cmdSelect, cmdCancel);
    setTabOrder(cmdCancel, txtSearchInvoice);

    connect(cmdSelect, &QPushButton::clicked, this, &frmInvoiceList::cmdSelect_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmInvoiceList::cmdCancel_Click);
    connect(txtSearchInvoice, &QLineEdit::returnPressed, this,
            &frmInvoiceList::txtSearchInvoice_KeyDown);
    connect(flexMSHInvoice, &FlexGrid::EnterCell, this, [this] {
        if (!m_filling)
            runEvent(kForm + s("flexMSHInvoice_EnterCell"), [this](Proc &p) {
                p.line(100);
                flexMSHInvoice_EnterCell();
            });
    });
    connect(flexMSHInvoice, &FlexGrid::GotFocus, this, [this] {
        if (!m_filling)
            runEvent(kForm + s("flexMSHInvoice_GotFocus"), [this](Proc &p) {
                p.line(100);
                flexMSHInvoice_GotFocus();
            });
    });
    // Only LeaveCell is connected here, not LostFocus as for the line grid, so the document whose
    // lines are on show keeps its selection colours when focus moves on.
    connect(flexMSHInvoice, &FlexGrid::LeaveCell, this,
            [this] { SetGridSelectionColors(*flexMSHInvoice, false); });
    for (auto signal : {&FlexGrid::EnterCell, &FlexGrid::GotFocus})
        connect(flexInvDetails, signal, this,
                [this] { SetGridSelectionColors(*flexInvDetails, true); });
    for (auto signal : {&FlexGrid::LeaveCell, &FlexGrid::LostFocus})
        connect(flexInvDetails, signal, this,
                [this] { SetGridSelectionColors(*flexInvDetails, false); });
    connect(flexMSHInvoice, &FlexGrid::DblClick, this, [this] { dblClick(false); });
    connect(flexInvDetails, &FlexGrid::DblClick, this, [this] { dblClick(true); });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSearchInvoice", "txtRRNum"});
}

// The cast gives null both when nothing is registered under the name and when the registered
// window is of another type; either case throws, so callers get a usable reference.
frmInvoiceList &frmInvoiceList::shared()
{
    auto *w = qobject_cast<frmInvoiceList *>(WindowRegistry::instance(s("frmInvoiceList")));
    if (!w)
        throw AppError(AppError::ErrorBase, kForm + s("shared"),
                       s("The invoice picker is not registered."));
    return *w;
}

// Must come before the inputs are set, since it wipes them. InvoiceNum, RecordNumber and RRNumber
// are cleared here as well because clearInputs leaves them alone; the other results wait for
// Form_Load.
frmInvoiceList &frmInvoiceList::startUse()
{
    frmInvoiceList &w = shared();
    w.clearInputs();
    w.InvoiceNum.clear();
    w.RecordNumber = 0;
    w.RRNumber.clear();
    return w;
}

// Blocks until the dialog closes. Only a true return means that the result fields hold a
// selection.
bool frmInvoiceList::ShowDialog()
{
    return ModalRunner::exec(*this) == QDialog::Accepted;
}

// Leaves out InvoiceNum, RecordNumber and RRNumber: they also serve as inputs, and Form_Load calls
// this just before it queries with them.
void frmInvoiceList::clearResults()
{
    PONumber.clear();
    RIVNumber.clear();
    Docnum.clear();
    ItemID.clear();
    LotNumber.clear();
    ExpirationDate.clear();
    Quantity = 0;
    netCost = 0;
    Packing = 0;
    ReceivedQTY = 0;
    VatInclusive.clear();
    VAT = 0;
    Discount = 0;
    FixedDiscount = 0;
}

// Also runs from done after a selection, so it must not touch InvoiceNum, RecordNumber or the
// other results that are read once the dialog has closed.
void frmInvoiceList::clearInputs()
{
    SupplierID.clear();
    LocationID.clear();
    SummaryCode.clear();
    EnableSearch = false;
    isReturn = false;
    frmPurchase = false;
    strCorrection.clear();
    PrintWithTransDate = false;
    StartDate.clear();
    EndDate.clear();
}

// Form_Load runs on each showing, not once per object, which is what resets the shared window
// between uses.
void frmInvoiceList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    runEvent(kForm + s("Form_Load"), [this](Proc &p) {
        p.line(100);
        Form_Load();
    });
}

void frmInvoiceList::Form_Load()
{
    // The one window object outlives its uses: each opening starts from the controls as
    // designed and no results.
    m_filling = true;
    txtSearchInvoice->setEnabled(EnableSearch);
    txtSearchInvoice->clear();
    lblRR->setVisible(false);
    txtRRNum->setVisible(false);
    txtRRNum->clear();
    frameCorrected->setVisible(false);
    cmdSelect->setEnabled(false);
    fraInvoice->setEnabled(true);
    clearResults();
    m_lines = Recordset();
    ClearInvoiceList();
    ClearInvoiceDetails();
    m_filling = false;
    if (PrintWithTransDate)
        LoadInvoiceListWithTransDate();
    else
        LoadInvoiceList(InvoiceNum);
    // The RR number box appears only when an RR number was supplied before opening.
    if (!RRNumber.trimmed().isEmpty()) {
        lblRR->setVisible(true);
        txtRRNum->setVisible(true);
        txtRRNum->setText(RRNumber);
    }
    const QString red = s("QGroupBox { color: red; }");
    const QString highlight = s("QGroupBox { color: palette(highlight); }");
    fraInvoice->setStyleSheet(itemMode() ? highlight : red);
    fraDetails->setStyleSheet(itemMode() ? red : highlight);
    cmdSelect->setText(itemMode() ? s("&Select Item") : s("&Select Invoice #"));
    // In item mode the document list is locked after loading, so the current document stays as
    // loaded and the user can only choose among its lines.
    fraInvoice->setEnabled(!itemMode());
    // Moving the focus can raise GotFocus on the document grid, which would query the details that
    // were loaded a moment ago.
    m_filling = true;
    if (itemMode())
        flexInvDetails->view()->setFocus();
    else
        flexMSHInvoice->view()->setFocus();
    m_filling = false;
}

void frmInvoiceList::LoadInvoiceList(const QString &invoiceNum)
{
    reraiseOnError(kForm + s("LoadInvoiceList"), [&](Proc &p) {
        p.line(100);
        showDocuments(invoiceListBasedOnSupplier(session().connection(), SupplierID, LocationID,
                                                 invoiceNum, SummaryCode, isReturn, RecordNumber),
                      false);
    });
}

void frmInvoiceList::LoadInvoiceListWithTransDate()
{
    runEvent(kForm + s("LoadInvoiceListWithTransDate"), [this](Proc &p) {
        p.line(100);
        showDocuments(invoiceListBasedOnSupplierWithTransDate(session().connection(), SupplierID,
                                                              LocationID, InvoiceNum, SummaryCode,
                                                              StartDate, EndDate),
                      true);
    });
}

// An empty result only blanks the document grid and returns; the line grid and the button are left
// as they were. Otherwise row 1 becomes current and its lines are loaded once, explicitly, because
// m_filling holds back the events that setting the row raises.
void frmInvoiceList::showDocuments(const Recordset &rs, bool byDate)
{
    if (rs.RecordCount() == 0) {
        ClearInvoiceList();
        return;
    }
    FlexGrid &g = *flexMSHInvoice;
    m_filling = true;
    g.setRedraw(false);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setDataSource(rs);
    g.setFormatString(byDate ? kInvoiceFormatByDate : kInvoiceFormat);
    g.setCols(byDate ? 7 : 9);
    // With a grid of 9555 twips a fifth is 1911, and the date column gets 1611.
    const int fifth = twips(&g) / 5;
    g.setColWidth(0, fifth);
    g.setColWidth(1, fifth - 300);
    g.setColWidth(2, fifth);
    g.setColWidth(3, fifth);
    g.setColWidth(4, fifth);
    // Zero width hides the record number from the user, but loadCurrentDetails and cmdSelect_Click
    // still read it from here.
    g.setColWidth(5, 0);
    if (!byDate)
        g.setColWidth(6, fifth);
    g.setRow(1);
    g.setCol(0);
    g.setRedraw(true);
    m_filling = false;
    SetGridSelectionColors(g, true);
    // Must precede loadCurrentDetails, which disables the button again when the document has no
    // lines.
    cmdSelect->setEnabled(true);
    loadCurrentDetails();
    if (!byDate)
        FormatNumbersInGrid(g, s("Amount"));
}

void frmInvoiceList::loadCurrentDetails()
{
    const int row = flexMSHInvoice->Row();
    LoadInvoiceDetails(cell(*flexMSHInvoice, row, 0).trimmed(),
                       NumVal(cell(*flexMSHInvoice, row, 5)));
}

// Finding no lines is taken to mean that the document is already corrected: the notice is shown
// and selection is disabled. m_lines is replaced together with the grid, so that grid row n always
// matches m_lines row n - 1.
void frmInvoiceList::LoadInvoiceDetails(const QString &invoiceNum, double recordNumber)
{
    reraiseOnError(kForm + s("LoadInvoiceDetails"), [&](Proc &p) {
        p.line(100);
        const Recordset rs = invoiceListDetails(session().connection(), SupplierID, LocationID,
                                                invoiceNum, SummaryCode, RRNumber, recordNumber);
        if (rs.RecordCount() > 0) {
            cmdSelect->setEnabled(true);
            frameCorrected->setVisible(false);
            m_lines = rs;
            FlexGrid &g = *flexInvDetails;
            // The old value is restored rather than set to false, so that a caller that is itself
            // filling stays protected.
            const bool filling = m_filling;
            m_filling = true;
            g.setRedraw(false);
            g.setFixedRows(1);
            g.setFixedCols(0);
            g.setDataSource(rs);
            // For 9555 twips, w is 868 by integer division, so column 0 gets 3372 and column 1
            // gets 568. The entry -2 marks a column whose width is left alone.
            const int w = twips(&g) / 11;
            const int widths[] = {4 * w - 100, w - 300, w,       w,       w + 500, w + 500,
                                  -2,          1000,    w + 500, w + 500, w + 500, w + 500};
            for (int c = 0; c < 12 && c < g.Cols(); ++c)
                if (widths[c] != -2)
                    g.setColWidth(c, widths[c]);
            if (g.Cols() > 9 && vatShown()) {
                g.setColWidth(8, 0);
                g.setColWidth(9, 0);
            }
            g.setRow(1);
            g.setCol(0);
            g.setRedraw(true);
            m_filling = filling;
            SetGridSelectionColors(g, true);
            FormatNumbersInGrid(g, s("Amount"));
        } else {
            cmdSelect->setEnabled(false);
            frameCorrected->setVisible(true);
            m_lines = Recordset();
            ClearInvoiceDetails();
        }
        // The blank row of an empty list has no lines either, but there is no invoice for the
        // notice to speak of.
        if (cell(*flexMSHInvoice, flexMSHInvoice->Row(), 0).trimmed().isEmpty())
            frameCorrected->setVisible(false);
    });
}

// Leaves a heading row and one blank row in 4 columns. Column 5 then does not exist, so cell gives
// an empty record number and cmdSelect_Click stops.
void frmInvoiceList::ClearInvoiceList()
{
    FlexGrid &g = *flexMSHInvoice;
    const bool filling = m_filling;
    m_filling = true;
    g.setRedraw(false);
    g.Clear();
    g.setCols(4);
    g.setFixedCols(0);
    g.setRows(2);
    const int first = twips(&g) / 5;
    g.setColWidth(0, first);
    g.setColWidth(1, first - 300);
    g.setColWidth(2, first);
    g.setColWidth(3, first);
    g.setRedraw(true);
    m_filling = filling;
}

// Leaves a heading row and one blank row. Widths come from a ninth of the grid: of 9555 twips that
// is 1061, so column 0 gets 4144.
void frmInvoiceList::ClearInvoiceDetails()
{
    FlexGrid &g = *flexInvDetails;
    const bool filling = m_filling;
    m_filling = true;
    g.setRedraw(false);
    g.Clear();
    g.setCols(8);
    g.setFixedCols(0);
    g.setRows(2);
    const int c = twips(&g) / 9;
    g.setColWidth(2, c);
    g.setColWidth(0, 4 * c - 100);
    g.setColWidth(1, c - 300);
    g.setColWidth(3, c);
    g.setColWidth(4, c + 500);
    g.setColWidth(5, c + 500);
    g.setColWidth(7, 1000);
    g.setRedraw(true);
    m_filling = filling;
}

// A blank row is coloured but starts no query.
void frmInvoiceList::flexMSHInvoice_EnterCell()
{
    if (!cell(*flexMSHInvoice, flexMSHInvoice->Row(), 0).isEmpty())
        loadCurrentDetails();
    SetGridSelectionColors(*flexMSHInvoice, true);
}

// A cleared list has only 4 columns; widening it to 7 makes the record number and voucher columns
// exist, though empty. Unlike EnterCell, this queries for a blank row too, and LoadInvoiceDetails
// then keeps the notice hidden.
void frmInvoiceList::flexMSHInvoice_GotFocus()
{
    if (flexMSHInvoice->Cols() < 7)
        flexMSHInvoice->setCols(7);
    loadCurrentDetails();
}

// Searches by the typed text without changing InvoiceNum; the supplier, location and other inputs
// still apply. If nothing is found, the row is blank and the EnterCell call only sets the colours.
void frmInvoiceList::txtSearchInvoice_KeyDown()
{
    runEvent(kForm + s("txtSearchInvoice_KeyDown"), [this](Proc &p) {
        p.line(100);
        LoadInvoiceList(txtSearchInvoice->text());
        flexMSHInvoice_EnterCell();
    });
}

// A double click counts only on the grid that the mode selects from: the lines in item mode, the
// documents otherwise. The button's state is checked because a direct call to cmdSelect_Click
// would bypass it.
void frmInvoiceList::dblClick(bool onLines)
{
    if (onLines == itemMode() && cmdSelect->isEnabled())
        cmdSelect_Click();
}

// Copies the current document and line into the result fields, then accepts. The early returns
// come before any field is changed and leave the dialog open.
void frmInvoiceList::cmdSelect_Click()
{
    runEvent(kForm + s("cmdSelect_Click"), [this](Proc &p) {
        p.line(100);
        const FlexGrid &docs = *flexMSHInvoice;
        const int r = docs.Row();
        // A blank row (a search that found nothing) names no document.
        if (r < 1 || cell(docs, r, 5).trimmed().isEmpty())
            return;
        // A document with a voucher cannot be selected in any mode, but the message appears only
        // for a "CE" correction. Past this check voucher is empty, so Docnum is set to empty text.
        const QString voucher = cell(docs, r, 6).trimmed();
        if (!voucher.isEmpty()) {
            if (strCorrection == QLatin1String("CE"))
                ShowMessage(s("Invoice has been processed with Accounts Payable voucher :  ") +
                            voucher + s(". Cannot perform Correction Entry  "));
            return;
        }
        p.line(200);
        InvoiceNum = cell(docs, r, 0).trimmed();
        PONumber = cell(docs, r, 3).trimmed();
        RIVNumber = cell(docs, r, 4).trimmed();
        Docnum = voucher;
        const FlexGrid &lines = *flexInvDetails;
        const int l = lines.Row();
        const int cols = lines.Cols();
        // Figures come from the rows as read: the grid shows the amount rounded.
        if (l >= 1 && l - 1 < m_lines.RecordCount()) {
            // Grid row 0 is the heading, so grid row 1 is the first row of m_lines. The lambda
            // gives 0 for a column that the row lacks.
            const QVariantList &row = m_lines.rows().at(l - 1);
            const auto number = [&row](int c) {
                return c < row.size() ? NumVal(FlexGrid::valueText(row.at(c))) : 0.0;
            };
            ItemID = cell(lines, l, 3).trimmed();
            ExpirationDate = cell(lines, l, 5);
            LotNumber = cell(lines, l, 4);
            Quantity = number(1);
            // Column 2 is the amount for the whole line: 250 for a quantity of 4 gives 62.5 a
            // unit. A zero quantity divides by 1, so the amount itself is kept.
            netCost = number(2) / (Quantity == 0 ? 1 : Quantity);
            Packing = int(Round(number(6)));
            ReceivedQTY = number(7);
            if (vatShown()) {
                if (cols > 8)
                    VatInclusive = cell(lines, l, 8);
                if (cols > 9)
                    VAT = number(9);
            }
            if (cols > 10)
                Discount = number(10);
            if (cols > 11)
                FixedDiscount = number(11);
        }
        p.line(300);
        RecordNumber = Val(cell(docs, r, 5));
        if (!InvoiceNum.isEmpty())
            RRNumber = cell(lines, l, 7);
        strCorrection.clear();
        accept();
    });
}

void frmInvoiceList::cmdCancel_Click()
{
    reject();
}

// Closing by the button, Escape or the title bar ends here. Clearing the results keeps a caller
// from taking up a choice that was not confirmed; the base call then goes on to done.
void frmInvoiceList::reject()
{
    InvoiceNum.clear();
    RecordNumber = 0;
    clearResults();
    QDialog::reject();
}

void frmInvoiceList::done(int result)
{
    // Must be read first, because clearInputs resets frmPurchase. RRNumber outlives the dialog
    // only when that flag was set, whether the user accepted or cancelled.
    const bool keepRR = frmPurchase;
    clearInputs();
    if (!keepRR)
        RRNumber.clear();
    QDialog::done(result);
}
