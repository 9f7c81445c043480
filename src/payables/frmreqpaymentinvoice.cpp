/*
 * Lists a supplier's invoices that can be put on a payment request and hands the chosen one to the
 * request window behind `entry`. The first showing clears the grid and loads the invoices, which
 * enables Select only if there are rows. Choosing a row checks it against the lines already in the
 * request, then passes its cells to addLine and closes the dialog, so each opening adds one
 * invoice at most.
 */
#include "payables/frmreqpaymentinvoice.h"

#include "core/errorhandling.h"
#include "core/gridprocedures.h"
#include "core/numbers.h"
#include "core/session.h"
#include "payables/frmreqpaymentdetails.h"
#include "payables/paymentrequest.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/messageservice.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmReqPaymentInvoice.");
const QString kHeadings =
    QStringLiteral("<Invoice # |<Date |>Amount |<R.R. # |<R.R. Date |<P.O. # |<P.O. Date");

} // namespace

frmReqPaymentInvoice::frmReqPaymentInvoice(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReqPaymentInvoice"));
    setWindowTitle(QStringLiteral("Invoice List"));
    fraInvoice = new QGroupBox(QStringLiteral("Invoice List"), this);
    flexMSHInvoice = new FlexGrid(fraInvoice);
    flexMSHInvoice->setObjectName(QStringLiteral("flexMSHInvoice"));
    flexMSHInvoice->setSelectionMode(FlexGrid::flexSelectionByRow);
    flexMSHInvoice->setMinimumSize(700, 260);
    auto *frameLayout = new QVBoxLayout(fraInvoice);
    frameLayout->addWidget(flexMSHInvoice);
    cmdSelect = new QPushButton(QStringLiteral("&Select Invoice #"), this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdSelect->setEnabled(false);
    cmdCancel = new QPushButton(QStringLiteral("&Close"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraInvoice, 1);
    layout->addLayout(buttons);

    // The button and a double-click on the grid share this handler. The isEnabled test matters for
    // the double-click, which would otherwise act on the blank row of an empty list.
    auto select = [this] {
        runEvent(kSource + QStringLiteral("cmdSelect_Click"), [this](Proc &) {
            if (cmdSelect->isEnabled())
                cmdSelect_Click();
        });
    };
    connect(cmdSelect, &QPushButton::clicked, this, select);
    connect(flexMSHInvoice, &FlexGrid::DblClick, this, select);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
}

void frmReqPaymentInvoice::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { Form_Load(); });
}

void frmReqPaymentInvoice::Form_Load()
{
    // Gives the grid its headings and one blank row first, so it is presentable even if the load
    // after it fails.
    ClearInvoiceGrid();
    LoadSupplierInvoices(m_supplierId);
}

// Splits the grid's width over the seven visible columns. At a width of 700, w is 700 * 15 / 7 =
// 1500: columns 0, 2, 3 and 6 get 1500, the date columns 1, 4 and 7 get 1200, and column 5 is
// hidden with 0.
void frmReqPaymentInvoice::setWidths()
{
    FlexGrid &g = *flexMSHInvoice;
    const int w = int(Round(double(g.width() * 15) / 7));
    for (int c : {0, 2, 3, 6})
        g.setColWidth(c, w);
    for (int c : {1, 4, 7})
        g.setColWidth(c, w - 300);
    g.setColWidth(5, 0);
}

void frmReqPaymentInvoice::ClearInvoiceGrid()
{
    FlexGrid &g = *flexMSHInvoice;
    g.setRedraw(false);
    g.Clear();
    g.setCols(8);
    g.setFixedCols(0);
    g.setRows(2);
    g.setFormatString(kHeadings);
    // The format string heads columns 0 to 6; the hidden column 5 has no heading.
    g.setTextMatrix(0, 5, QString());
    g.setTextMatrix(0, 6, QStringLiteral("P.O. #"));
    g.setTextMatrix(0, 7, QStringLiteral("P.O. Date"));
    setWidths();
    g.setRedraw(true);
}

void frmReqPaymentInvoice::LoadSupplierInvoices(const QString &supplierId)
{
    // The number of the request being edited, or 0 for a new one or when no request window is set.
    const qint64 except = entry ? qint64(entry->RecordNumber) : 0;
    const Recordset rows =
        requestableInvoices(session().connection(), supplierId, QStringLiteral("PU"), except);
    if (rows.RecordCount() == 0) {
        ClearInvoiceGrid();
        return;
    }
    FlexGrid &g = *flexMSHInvoice;
    g.setRedraw(false);
    g.setDataSource(rows);
    g.setCols(8);
    g.setTextMatrix(0, 0, QStringLiteral("Invoice #"));
    g.setTextMatrix(0, 1, QStringLiteral("Date"));
    g.setTextMatrix(0, 2, QStringLiteral("Amount"));
    g.setTextMatrix(0, 3, QStringLiteral("R.R. #"));
    g.setTextMatrix(0, 4, QStringLiteral("R.R. Date"));
    g.setTextMatrix(0, 5, QString());
    g.setTextMatrix(0, 6, QStringLiteral("P.O. #"));
    g.setTextMatrix(0, 7, QStringLiteral("P.O. Date"));
    // Starts at 1 to leave the heading alone. An amount of 1234.5 becomes "1,234.50".
    for (int r = 1; r < g.Rows(); ++r)
        g.setTextMatrix(r, 2, Format(NumVal(g.TextMatrix(r, 2)), QStringLiteral("#,##0.00")));
    setWidths();
    g.setRow(1);
    g.setRedraw(true);
    SetGridSelectionColors(g, true);
    cmdSelect->setEnabled(true);
}

void frmReqPaymentInvoice::cmdSelect_Click()
{
    if (!entry)
        return;
    FlexGrid &g = *flexMSHInvoice;
    const int r = g.Row();
    // Row 0 is the heading and cannot be chosen.
    if (r < 1 || r >= g.Rows())
        return;
    auto cell = [&g, r](int c) { return g.TextMatrix(r, c); };
    // The test uses the receiving report's number and date, not the invoice number. A duplicate
    // leaves the dialog open for another choice.
    if (entry->CheckFlexGrid(documentText(cell(3), cell(4)))) {
        Msg::information(QStringLiteral("Invoice # already in the list..."),
                         QStringLiteral("Zevororoz - Request For Payment"));
        return;
    }
    // The order of these six texts is what addLine expects: invoice, receiving report, purchase
    // order, a fixed "N/A", amount, and the hidden column 5. A blank report or order number
    // becomes "N/A". The amount cell already holds formatted text, so it is read back with NumVal
    // before being formatted again.
    entry->addLine(
        {documentText(cell(0), cell(1)),
         cell(3).trimmed().isEmpty() ? QStringLiteral("N/A") : documentText(cell(3), cell(4)),
         cell(6).trimmed().isEmpty() ? QStringLiteral("N/A") : documentText(cell(6), cell(7)),
         QStringLiteral("N/A"), Format(NumVal(cell(2)), QStringLiteral("###,###,##0.00")),
         cell(5)});
    accept();
}

void frmReqPaymentInvoice::cmdCancel_Click()
{
    reject();
}
