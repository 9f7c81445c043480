/*
 * Edits one request for payment: a header with payee, amount and dates, a grid of received
 * documents, and four signatories. The first show loads the request named by RecordNumber, or
 * starts a new one for gSupplierName, so the opener must set these beforehand. Lines arrive
 * through addLine, which keeps the next free row in m_flexRow and refreshes the totals; deleting a
 * line recomputes both. Saving gathers the boxes and the grid into a RequestHeader and
 * RequestLines and sends them with the version that was loaded. A posted request is shown with its
 * entries locked.
 */
#include "payables/frmreqpaymentdetails.h"

#include "core/clsemployee.h"
#include "core/errorhandling.h"
#include "core/numbers.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "payables/frmreqpaymentinvoice.h"
#include "payables/paymentrequest.h"
#include "platform/base/clock.h"
#include "platform/base/stalerecord.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/datebox.h"
#include "platform/controls/gridentry.h"
#include "platform/controls/regional.h"
#include "platform/db/connection.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/escapekey.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "reporting/engine/reportengine.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmReqPaymentDetails.");
// Two decimals and grouped thousands: 1234.5 is shown as 1,234.50.
const QString kAmountFormat = QStringLiteral("###,###,##0.00");
// Row 0 holds the headings, so ten rows have room for nine lines before the grid has to grow.
constexpr int kGridRows = 10;

QLabel *label(const QString &text, QWidget *parent, const char *color)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(color)));
    return l;
}

// A maxLength of 0 leaves Qt's own limit in place.
QLineEdit *box(const char *name, QWidget *parent, int maxLength = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

} // namespace

frmReqPaymentDetails::frmReqPaymentDetails(QWidget *parent) : QDialog(parent)
{
    EscapeKey::keepOpen(this);
    setObjectName(QStringLiteral("frmReqPaymentDetails"));
    setWindowTitle(QStringLiteral("Request For Payment"));

    auto *fraRequest = new QGroupBox(this);
    txtRecordNumber = box("txtRecordNumber", fraRequest);
    txtRecordNumber->setEnabled(false);
    txtRecordNumber->setReadOnly(true);
    txtPayee = new QPlainTextEdit(fraRequest);
    txtPayee->setObjectName(QStringLiteral("txtPayee"));
    txtPayee->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtPayee->setFixedHeight(48);
    txtTinNum = box("txtTinNum", fraRequest, 20);
    txtAmountDue = box("txtAmountDue", fraRequest, 20);
    dtPrepared = new DateBox(fraRequest);
    dtPrepared->setObjectName(QStringLiteral("dtPrepared"));
    dtDueDate = new DateBox(fraRequest);
    dtDueDate->setObjectName(QStringLiteral("dtDueDate"));
    for (DateBox *date : {dtPrepared, dtDueDate})
        date->setCustomFormat(Regional::dateFormat());
    auto *requestLayout = new QGridLayout(fraRequest);
    const char *red = "red";
    requestLayout->addWidget(label(QStringLiteral("Rec #:"), fraRequest, red), 0, 0);
    requestLayout->addWidget(txtRecordNumber, 0, 1);
    requestLayout->addWidget(label(QStringLiteral("PAYEE"), fraRequest, red), 1, 0);
    requestLayout->addWidget(txtPayee, 1, 1, 1, 3);
    requestLayout->addWidget(label(QStringLiteral("TIN: (Indicate if NONE)"), fraRequest, red), 2,
                             0);
    requestLayout->addWidget(txtTinNum, 2, 1);
    requestLayout->addWidget(label(QStringLiteral("AMOUNT DUE:"), fraRequest, red), 2, 2);
    requestLayout->addWidget(txtAmountDue, 2, 3);
    requestLayout->addWidget(label(QStringLiteral("DATE PREPARED:"), fraRequest, red), 3, 0);
    requestLayout->addWidget(dtPrepared, 3, 1);
    requestLayout->addWidget(label(QStringLiteral("DATE DUE:"), fraRequest, red), 3, 2);
    requestLayout->addWidget(dtDueDate, 3, 3);

    auto *fraLines = new QGroupBox(this);
    grdList = new GridEntry(fraLines);
    grdList->setObjectName(QStringLiteral("grdList"));
    grdList->setMinimumSize(720, 230);
    cmdInvoice = new QPushButton(QStringLiteral("&Invoice List"), fraLines);
    cmdInvoice->setObjectName(QStringLiteral("cmdInvoice"));
    cmdDelete = new QPushButton(QStringLiteral("&Delete"), fraLines);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    txtTotal = box("txtTotal", fraLines, 20);
    auto *linesLayout = new QVBoxLayout(fraLines);
    linesLayout->addWidget(grdList, 1);
    auto *lineButtons = new QHBoxLayout;
    lineButtons->addWidget(cmdInvoice);
    lineButtons->addWidget(cmdDelete);
    lineButtons->addStretch();
    lineButtons->addWidget(label(QStringLiteral("TOTAL"), fraLines, red));
    lineButtons->addWidget(txtTotal);
    linesLayout->addLayout(lineButtons);

    auto *fraSigns = new QGroupBox(this);
    txtSpecial = new QPlainTextEdit(fraSigns);
    txtSpecial->setObjectName(QStringLiteral("txtSpecial"));
    txtSpecial->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtSpecial->setFixedHeight(48);
    txtReqByID = box("txtReqByID", fraSigns, 20);
    txtRecomByID = box("txtRecomByID", fraSigns, 20);
    txtApprovedByID = box("txtApprovedByID", fraSigns, 20);
    txtReceivedByID = box("txtReceivedByID", fraSigns, 20);
    txtReqBy = box("txtReqBy", fraSigns);
    txtRecomBy = box("txtRecomBy", fraSigns);
    txtApproveBy = box("txtApproveBy", fraSigns);
    txtReceivedBy = box("txtReceivedBy", fraSigns);
    auto button = [fraSigns](const char *name) {
        auto *b = new QPushButton(QStringLiteral("..."), fraSigns);
        b->setObjectName(QLatin1String(name));
        b->setFixedWidth(28);
        return b;
    };
    cmdReq = button("cmdReq");
    cmdRecommend = button("cmdRecommend");
    cmdApproved = button("cmdApproved");
    cmdReceived = button("cmdReceived");
    txtRFP = box("txtRFP", fraSigns, 20);
    const char *blue = "darkblue";
    auto *signLayout = new QGridLayout(fraSigns);
    signLayout->addWidget(label(QStringLiteral("SPECIAL INSTRUCTIONS:"), fraSigns, blue), 0, 0);
    signLayout->addWidget(txtSpecial, 0, 1, 1, 3);
    const std::array<const char *, 4> captions{
        "REQUESTED BY: (Department Head)", "RECOMMENDED BY: (Business Unit Head)",
        "APPROVED BY: (VP Finance/Controller)", "Received By"};
    // Captions, buttons, idBoxes and nameBoxes run in the same order: requested, recommended,
    // approved, received. One index therefore means the same signatory in all four, and a change
    // of order has to be made in each.
    const std::array<QPushButton *, 4> buttons{cmdReq, cmdRecommend, cmdApproved, cmdReceived};
    for (int i = 0; i < 4; ++i) {
        signLayout->addWidget(label(QLatin1String(captions[i]), fraSigns, blue), i + 1, 0);
        signLayout->addWidget(idBoxes()[i], i + 1, 1);
        signLayout->addWidget(buttons[i], i + 1, 2);
        signLayout->addWidget(nameBoxes()[i], i + 1, 3);
        // Names are filled in by lookupSignatory and can't be typed, so they follow from the code
        // beside them.
        nameBoxes()[i]->setEnabled(false);
        idBoxes()[i]->setMaximumWidth(140);
        // Enter runs the look-up here; the window then moves on itself.
        EntryKeys::setEnterPassThrough(idBoxes()[i]);
    }
    signLayout->addWidget(label(QStringLiteral("RFP No. :"), fraSigns, blue), 5, 0);
    signLayout->addWidget(txtRFP, 5, 1);

    cmdProcess = new QPushButton(QStringLiteral("&Save Entries"), this);
    cmdProcess->setObjectName(QStringLiteral("cmdProcess"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdProcess);
    bottom->addWidget(cmdClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraRequest);
    layout->addWidget(fraLines, 1);
    layout->addWidget(fraSigns);
    layout->addLayout(bottom);

    // Each pair is linked in turn, which makes the array the tab order. The focusNextChild calls
    // in the Enter handling follow it too, so moving an entry changes where Enter leads.
    QWidget *order[] = {cmdClose,     cmdProcess,      txtPayee,    txtTinNum,       txtAmountDue,
                        dtPrepared,   dtDueDate,       grdList,     txtSpecial,      txtReqByID,
                        txtRecomByID, txtApprovedByID, txtRFP,      txtReceivedByID, txtTotal,
                        cmdReq,       cmdRecommend,    cmdApproved, cmdReceived,     cmdInvoice,
                        cmdDelete};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    EntryKeys::install(this);
    // Money to its places: a key typed after the filled amount's cents is refused.
    EntryKeys::setFigure(txtAmountDue, 2);
    // The two multi-line boxes have no returnPressed signal; eventFilter handles their Enter key.
    txtPayee->installEventFilter(this);
    txtSpecial->installEventFilter(this);

    // Returns a closure that runs the body inside runEvent. It is called long after the
    // constructor has ended, so it captures copies, and name must point to a string literal.
    auto event = [this](const char *name, std::function<void()> body) {
        return [this, name, body] {
            runEvent(kSource + QLatin1String(name), [body](Proc &) { body(); });
        };
    };
    connect(cmdProcess, &QPushButton::clicked, this,
            event("cmdProcess_Click", [this] { cmdProcess_Click(); }));
    connect(cmdClose, &QPushButton::clicked, this,
            event("cmdClose_Click", [this] { cmdClose_Click(); }));
    connect(cmdInvoice, &QPushButton::clicked, this,
            event("cmdInvoice_Click", [this] { cmdInvoice_Click(); }));
    connect(cmdDelete, &QPushButton::clicked, this,
            event("cmdDelete_Click", [this] { cmdDelete_Click(); }));
    // The button and the Enter key lead to the same look-up. The four buttons share the name
    // cmdReq_Click and the four boxes txtReqByID_KeyPress in what runEvent is told, so the name
    // does not tell which signatory was meant.
    for (int i = 0; i < 4; ++i) {
        connect(buttons[i], &QPushButton::clicked, this,
                event("cmdReq_Click", [this, i] { lookupSignatory(i); }));
        connect(idBoxes()[i], &QLineEdit::returnPressed, this,
                event("txtReqByID_KeyPress", [this, i] {
                    lookupSignatory(i);
                    focusNextChild();
                }));
    }
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Figure, {"txtTotal"});
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text,
                            {"txtRecordNumber", "txtTinNum", "txtReqByID", "txtRecomByID",
                             "txtApprovedByID", "txtReceivedByID", "txtReqBy", "txtRecomBy",
                             "txtApproveBy", "txtReceivedBy", "txtRFP"});
}

// Returns the pointers in signatory order; the array is a copy, but the boxes are the window's
// own.
std::array<QLineEdit *, 4> frmReqPaymentDetails::idBoxes() const
{
    return {txtReqByID, txtRecomByID, txtApprovedByID, txtReceivedByID};
}

std::array<QLineEdit *, 4> frmReqPaymentDetails::nameBoxes() const
{
    return {txtReqBy, txtRecomBy, txtApproveBy, txtReceivedBy};
}

QString frmReqPaymentDetails::gFlexRow() const
{
    return QString::number(m_flexRow);
}

// The row travels as text and is cut to a whole number. A 0 is accepted here, and addLine raises
// it to 1.
void frmReqPaymentDetails::setgFlexRow(const QString &row)
{
    m_flexRow = int(Val(row));
}

// Qt sends a show event each time the window reappears. Loading again would empty the grid and
// lose unsaved lines, so m_loaded lets it happen once, and it is set before the load starts.
void frmReqPaymentDetails::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { Form_Load(); });
}

bool frmReqPaymentDetails::eventFilter(QObject *watched, QEvent *event)
{
    // Enter breaks the line in the payee and instructions boxes, and moves on as well.
    if ((watched == txtPayee || watched == txtSpecial) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            auto *edit = static_cast<QPlainTextEdit *>(watched);
            // insertPlainText changes even a read-only box, so a posted request needs this test to
            // keep its text.
            if (!edit->isReadOnly())
                edit->insertPlainText(QStringLiteral("\n"));
            focusNextChild();
            // Answering true keeps the key from the box, which would add a second line break, and
            // from the dialog, where Enter could press a default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The order counts: today's dates go in first so that a stored header can replace them, and the
// grid is set up before the lines are written into it.
void frmReqPaymentDetails::Form_Load()
{
    // Converted to a whole number first, because QString::number shows a double with six
    // significant digits: 1234567 would read 1.23457e+06.
    txtRecordNumber->setText(QString::number(qint64(RecordNumber)));
    // A new request starts dated today.
    dtPrepared->setValue(Clock::today());
    dtDueDate->setValue(Clock::today());
    initializeGrid();
    Load_HeaderAndDetails(RecordNumber);
}

// Brings the grid to one heading row and nine blank ones, with columns for invoice, RR/DR,
// purchase order, CBP and amount, and a sixth of width 0.
void frmReqPaymentDetails::initializeGrid()
{
    GridEntry &g = *grdList;
    g.setRows(1);
    g.setCols(6);
    g.setFixedCols(0);
    g.setRows(kGridRows);
    for (int r = 0; r < g.Rows(); ++r)
        for (int c = 0; c < g.Cols(); ++c)
            g.setTextMatrix(r, c, QString());
    // Comes after the clearing loop, which also blanks row 0 and would wipe the headings.
    g.setFormatString(QStringLiteral(
        "Sales Invoice # / Date | RR/DR #/Date                   | Purchase Order #/Date       "
        "|CBP #/Date                          | Amount                                  "));
    g.setCols(6);
    for (int c = 0; c < 5; ++c)
        g.setColWidth(c, 2100);
    g.setColWidth(5, 0);
    for (int c = 0; c < 6; ++c) {
        g.SetColumnMaxLength(c, 40);
        // The invoice and amount columns are locked from the start; the others stay open until
        // setReadOnly locks the whole grid.
        g.SetColumnLock(c, c == 0 || c == 4);
    }
    // The headings keep their blanks, which widen their columns: the grid shows them all.
    const auto *view = qobject_cast<const QTableView *>(g.grid->view());
    int width = 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < g.Cols(); ++c)
        if (!view->isColumnHidden(c))
            width += view->columnWidth(c);
    // The larger value wins, so the 720 set in the constructor remains the floor: columns needing
    // 600 leave it at 720, columns needing 900 raise it to 900.
    g.setMinimumWidth(std::max(g.minimumWidth(), width));
    // The RR/DR column decides whether a row counts as a line. Rows where it is empty are not
    // saved, not deleted and not added up by RecomputeAmount.
    m_keyCol = 1;
}

double frmReqPaymentDetails::GetLastRecordNumber()
{
    return double(nextRequestNumber(session().connection()));
}

// Fills the window from the stored request. Without a stored header the request is new: the payee
// is proposed from gSupplierName, the version stays 0, and the remaining boxes keep what Form_Load
// gave them.
void frmReqPaymentDetails::Load_HeaderAndDetails(double recordNumber)
{
    Connection &conn = session().connection();
    const std::optional<RequestHeader> header = loadRequestHeader(conn, qint64(recordNumber));
    m_loadedVersion = 0;
    if (!header) {
        txtPayee->setPlainText(gSupplierName);
        return;
    }
    // Sent back by SaveRequest, so that the save can tell whether the request was changed since it
    // was read.
    m_loadedVersion = header->LoadedVersion;
    txtPayee->setPlainText(header->Payee);
    txtTinNum->setText(header->TinNumber);
    // An amount that was never entered differs from zero: it leaves the box empty, and SaveRequest
    // then leaves it unset again.
    if (header->AmountDue)
        BoxValue::setNumber(txtAmountDue, *header->AmountDue,
                            Format(*header->AmountDue, kAmountFormat));
    else
        txtAmountDue->clear();
    dtPrepared->setValue(header->DatePrepared.isValid() ? header->DatePrepared : Clock::today());
    dtDueDate->setValue(header->DueDate.isValid() ? header->DueDate : Clock::today());
    txtSpecial->setPlainText(header->SpecialInstructiions);
    const std::array<QString, 4> ids{header->RequestedBy, header->RecommendedBy, header->ApprovedBy,
                                     header->RecievedBy};
    for (int i = 0; i < 4; ++i) {
        idBoxes()[i]->setText(ids[i]);
        // Empty codes are skipped because a look-up that finds nobody opens the employee picker. A
        // stored code that is not found opens it during the load.
        if (!ids[i].isEmpty())
            lookupSignatory(i);
    }
    txtRFP->setText(header->RFPNumber);

    const QList<RequestLine> lines = loadRequestLines(conn, qint64(recordNumber));
    double total = 0;
    // Row 0 is the heading. Lines one to nine fit the prepared rows; the tenth goes to row 10 and
    // makes the grid grow to 11 rows.
    int row = 1;
    for (const RequestLine &line : lines) {
        if (row >= grdList->Rows())
            grdList->setRows(row + 1);
        grdList->setTextMatrix(row, 0, line.Invoice);
        grdList->setTextMatrix(row, 1, line.RRNumber);
        grdList->setTextMatrix(row, 2, line.PONumber);
        grdList->setTextMatrix(row, 3, line.CBPNumber);
        // The amount keeps all its decimals beside the two it shows.
        CellValue::set(*grdList->grid, row, 4, line.Amount, Format(line.Amount, kAmountFormat));
        total += line.Amount;
        ++row;
    }
    // The first free row: 1 without lines, 4 after three of them. addLine writes there next.
    m_flexRow = row;
    // The sum goes to the total box alone. The amount due keeps the header's figure, which may
    // differ, until a line is added or Delete is pressed.
    if (!lines.isEmpty())
        txtTotal->setText(Format(total, kAmountFormat));

    m_posted = header->Status == QLatin1String("P");
    if (m_posted)
        setReadOnly();
}

// Text boxes become read-only, so their contents can still be selected and copied; date boxes and
// buttons are disabled. Close is left out and keeps working, and the record number and name boxes
// were already disabled when the window was built.
void frmReqPaymentDetails::setReadOnly()
{
    for (QLineEdit *e : {txtTinNum, txtAmountDue, txtTotal, txtRFP, txtReqByID, txtRecomByID,
                         txtApprovedByID, txtReceivedByID})
        e->setReadOnly(true);
    txtPayee->setReadOnly(true);
    txtSpecial->setReadOnly(true);
    for (QWidget *w :
         std::initializer_list<QWidget *>{dtPrepared, dtDueDate, cmdInvoice, cmdDelete, cmdProcess,
                                          cmdReq, cmdRecommend, cmdApproved, cmdReceived})
        w->setEnabled(false);
    for (int c = 0; c < grdList->Cols(); ++c)
        grdList->SetColumnLock(c, true);
}

// Tells whether a document already stands in the grid, by comparing the RR/DR column from row 1
// down through payables::sameDocument.
bool frmReqPaymentDetails::CheckFlexGrid(const QString &text) const
{
    for (int r = 1; r < grdList->Rows(); ++r)
        if (payables::sameDocument(grdList->TextMatrix(r, m_keyCol), text))
            return true;
    return false;
}

// Writes one line into the next free row and brings the totals up to date. The cells come in
// column order, from invoice to amount; cells beyond the grid's columns are dropped, and a short
// list leaves the remaining cells as they were.
void frmReqPaymentDetails::addLine(const QStringList &cells)
{
    // Keeps the line off the heading row: with m_flexRow at 0 it goes to row 1, and the next free
    // row becomes 2.
    const int row = qMax(1, m_flexRow);
    // Past the last row the grid grows by a row rather than losing the line.
    if (row >= grdList->Rows())
        grdList->setRows(row + 1);
    for (int c = 0; c < cells.size() && c < grdList->Cols(); ++c)
        grdList->setTextMatrix(row, c, cells.at(c));
    m_flexRow = row + 1;
    ComputeAmount();
}

// Adds up the amount column, so lines of 100.25 and 50.50 give 150.75. The result also replaces
// the amount due, including a figure typed there by hand.
void frmReqPaymentDetails::ComputeAmount()
{
    double sum = 0;
    for (int r = 1; r < grdList->Rows(); ++r) {
        const QString amount = grdList->TextMatrix(r, 4);
        if (!amount.isEmpty())
            sum += NumVal(amount);
    }
    txtTotal->setText(Format(sum, kAmountFormat));
    txtAmountDue->setText(txtTotal->text());
}

// Totals the rows that have an RR/DR number and, after a removal, finds the next free row again.
// With lines left in rows 1 and 2, lastLine is 2 and m_flexRow becomes 3; with none left it
// becomes 1.
void frmReqPaymentDetails::RecomputeAmount(bool removed)
{
    double sum = 0;
    int lastLine = 0;
    for (int r = 1; r < grdList->Rows(); ++r) {
        if (grdList->TextMatrix(r, m_keyCol).isEmpty())
            continue;
        sum += NumVal(grdList->TextMatrix(r, 4));
        lastLine = r;
    }
    // A sum of zero empties both boxes instead of showing 0.00, and an empty amount due is saved
    // as not entered.
    if (sum != 0)
        txtTotal->setText(Format(sum, kAmountFormat));
    else
        txtTotal->clear();
    // The next pick goes after the last line, whatever the lines add up to.
    if (removed)
        m_flexRow = lastLine + 1;
    txtAmountDue->setText(txtTotal->text());
}

// Resolves the typed text to an employee and fills code and name together. If nobody matches, the
// picker opens with that text as its search. Closing it without a choice clears both boxes; a
// chosen code that can't be found gives a message and leaves them unchanged.
void frmReqPaymentDetails::lookupSignatory(int index)
{
    QLineEdit *id = idBoxes()[index];
    QLineEdit *name = nameBoxes()[index];
    const QString text = id->text().trimmed();
    // A reference to a shared object: each successful Search supplies the code and name read right
    // after it, so copy them before searching again.
    clsEmployee &employee = DefaultEmployee();
    if (employee.Search(text)) {
        id->setText(employee.EmployeeID);
        name->setText(employee.CompleteName);
        return;
    }
    QWidget *picker = WindowRegistry::instance(QStringLiteral("frmDispenser"));
    if (!picker)
        return;
    WindowRegistry::setProperty(picker, "SearchString", text);
    WindowRegistry::execModal(picker);
    const QString code = WindowRegistry::property(picker, "Code").toString();
    if (code.isEmpty()) {
        id->clear();
        name->clear();
        return;
    }
    if (employee.Search(code)) {
        id->setText(employee.EmployeeID);
        name->setText(employee.CompleteName);
    } else {
        Msg::information(QStringLiteral("Employee not found!"), QStringLiteral("MESSAGE"));
    }
}

void frmReqPaymentDetails::cmdInvoice_Click()
{
    if (m_posted)
        return;
    frmReqPaymentInvoice picker(this);
    picker.setgetSupplierID(gSupplierID);
    // Gives the picker a way back to this window. The picker is a local object, so the pointer
    // need not outlast this window.
    picker.entry = this;
    WindowRegistry::execModal(&picker);
}

// Removes the current line after a question. The heading row and rows without an RR/DR number are
// passed over without one.
void frmReqPaymentDetails::cmdDelete_Click()
{
    if (m_posted)
        return;
    bool removed = false;
    const int row = grdList->Row();
    if (row >= 1 && !grdList->TextMatrix(row, m_keyCol).isEmpty()) {
        const int col = grdList->Col();
        if (Msg::yesNo(QStringLiteral("Are you sure to remove this row?"))) {
            const int rows = grdList->Rows();
            grdList->RemoveRow(row);
            // Puts back the row count from before the removal, with ten as the minimum: a grid of
            // 12 rows has 12 again, the last one blank.
            grdList->setRows(qMax(kGridRows, rows));
            removed = true;
        } else {
            grdList->setRow(row);
            grdList->setCol(col);
        }
    }
    grdList->SetFocus();
    // Runs even if nothing was removed. The totals are then worked out anew and the amount due is
    // set to the total, while m_flexRow stays put.
    RecomputeAmount(removed);
}

// Collects the window's contents, saves them and turns the outcome into a message. True means
// saved; after false the window and its entries are left as they are, so the user can correct them
// and try again.
bool frmReqPaymentDetails::SaveRequest()
{
    RequestHeader h;
    h.RecordNumber = qint64(RecordNumber);
    h.LoadedVersion = m_loadedVersion;
    h.Payee = txtPayee->toPlainText();
    h.TinNumber = txtTinNum->text();
    // An empty box leaves AmountDue unset rather than zero, the counterpart of the test on
    // loading.
    if (!txtAmountDue->text().trimmed().isEmpty())
        h.AmountDue = BoxValue::number(txtAmountDue);
    h.DatePrepared = dtPrepared->Value();
    h.DueDate = dtDueDate->Value();
    h.SpecialInstructiions = txtSpecial->toPlainText();
    h.RequestedBy = txtReqByID->text();
    h.RecommendedBy = txtRecomByID->text();
    h.ApprovedBy = txtApprovedByID->text();
    h.RecievedBy = txtReceivedByID->text();
    h.RFPNumber = txtRFP->text();
    h.SupplierID = gSupplierID;
    QList<RequestLine> lines;
    for (int r = 1; r < grdList->Rows(); ++r) {
        if (grdList->TextMatrix(r, m_keyCol).isEmpty())
            continue;
        // The amount comes from the cell's number and not its text: a line of 10.126 shows 10.13
        // and is saved as 10.126.
        lines.append({grdList->TextMatrix(r, 0), grdList->TextMatrix(r, 1),
                      grdList->TextMatrix(r, 2), grdList->TextMatrix(r, 3),
                      CellValue::number(*grdList->grid, r, 4)});
    }
    RequestSaveResult result;
    try {
        result = saveRequest(session().connection(), h, lines, session().employeeCode());
    } catch (const StaleRecordError &e) {
        Msg::information(e.text());
        return false;
    } catch (...) {
        Msg::critical(QStringLiteral("error : ") + currentErrorText());
        return false;
    }
    switch (result.outcome) {
    case RequestSaveOutcome::Saved:
        // The save decides the number, and the printing in cmdProcess_Click relies on it. The new
        // version is kept as well, so that a further save from this window is not mistaken for one
        // based on old data.
        RecordNumber = double(result.RecordNumber);
        m_loadedVersion = result.savedVersion;
        return true;
    // Possible although m_posted is false, since that flag dates from the load and the request may
    // have been posted afterwards.
    case RequestSaveOutcome::Posted:
        Msg::information(QStringLiteral("This request has been posted. It can no longer be "
                                        "edited."),
                         QStringLiteral("MESSAGE"));
        return false;
    // A refusal is the save's answer, not a failure: a plain message.
    case RequestSaveOutcome::AlreadyRequested:
        Msg::information(QStringLiteral("RR/DR # %1 is already in Request For Payment # %2.")
                             .arg(result.conflict)
                             .arg(result.conflictRequest),
                         QStringLiteral("MESSAGE"));
        return false;
    case RequestSaveOutcome::NotPayable:
        Msg::information(QStringLiteral("RR/DR # %1 can no longer be requested for payment: its "
                                        "goods went back to the supplier.")
                             .arg(result.conflict),
                         QStringLiteral("MESSAGE"));
        return false;
    case RequestSaveOutcome::ReturnOpen:
        Msg::information(payables::openReturnsMessage(result.conflict, result.openReturn),
                         QStringLiteral("MESSAGE"));
        return false;
    }
    return false;
}

// Saves, offers to print, and closes the window whether the answer is yes or no. A failed save
// returns early and keeps the window open.
void frmReqPaymentDetails::cmdProcess_Click()
{
    reraiseOnError(kSource + QStringLiteral("cmdProcess_Click"), [this](Proc &p) {
        p.line(100);
        if (m_posted || !SaveRequest())
            return;
        p.line(108);
        if (Msg::show(QStringLiteral("Successfully saved. Do you want to print payment form?"),
                      MsgIcon::Information, MsgButtons::YesNo,
                      QStringLiteral("Message")) == MsgAnswer::Yes) {
            p.line(110);
            // The record number is read after the save, which may have just assigned it to a new
            // request, and is passed as whole-number text.
            OpenMainReport(GetReportPath(QStringLiteral("Report_RequestForPayment.rpt")),
                           {QString::number(qint64(RecordNumber))});
            p.line(112);
            ShowReportViewer(false, QStringLiteral("Request For Payment"), true);
        }
        p.line(114);
        accept();
    });
}

// Closes without saving; the rejected result tells the opener that nothing was completed here.
void frmReqPaymentDetails::cmdClose_Click()
{
    reject();
}
