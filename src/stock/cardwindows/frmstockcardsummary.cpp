/*
 * Fills a modal window with one item's stock movements, summed by kind, and prints the same
 * figures. The first showEvent calls Form_Activate, which asks stockCardSummary for a single row
 * and copies its columns into locked boxes; printValues later reads the texts back out of those
 * boxes, so the print repeats what was on screen. The box indexes tie the parts together: kRows,
 * the column-name tables, the box arrays and printValues rely on the same numbering. The caller
 * must set the properties before the window is first shown, since the fill runs once.
 */
#include "stock/cardwindows/frmstockcardsummary.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/numbers.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/forms/hourglass.h"
#include "reporting/engine/reportengine.h"
#include "stock/cardwindows/procedures.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Joined with a handler's name for runEvent, as in
// "prjStockroom.frmStockCardSummary.cmdPrint_Click".
const QString kSource = QStringLiteral("prjStockroom.frmStockCardSummary.");

// The rows top to bottom: caption and the index of their quantity and cost boxes (the
// adjustments keep index 7 although they stand fifth), and their sales box or -1.
struct SummaryRow {
    const char *caption;
    int box;
    int sales;
};
constexpr SummaryRow kRows[] = {{"Transfer Out", 0, -1},
                                {"Transfer In", 1, -1},
                                {"Received from Supplier", 2, -1},
                                {"Returned to Supplier", 3, -1},
                                {"Adjustments", 7, -1},
                                {"Inpatient Charge", 4, 0},
                                {"Outpatient - Charge", 5, 1},
                                {"Outpatient - Cash", 6, 2},
                                {"Total Summary of Sales", -1, 3}};

// Indexed like txtQuantity, so entry 7 is the adjustments. The names must match the columns that
// stockCardSummary returns.
const char *const kQuantityColumns[] = {"QtyWithdrawn", "QtyInDept", "QtyInSupplier",
                                        "QtyReturned",  "QtySoldIn", "QtySoldOut",
                                        "QtySoldCash",  "QtyAdjust1"};
// Same indexes as the quantities; "costreturned" is spelled as stockCardSummary names that column.
const char *const kCostColumns[] = {"CostWithdrawn", "CostInDept", "CostInSupplier",
                                    "costreturned",  "CostSoldIn", "CostSoldOut",
                                    "CostSoldCash",  "CostAdjust1"};
// Three names for four sales boxes: the fourth box holds a total that Form_Activate adds up
// itself.
const char *const kSalesColumns[] = {"SalesSoldIn", "SalesSoldOut", "SalesSoldCash"};

// NoFocus keeps the box out of the tab order, so the keyboard goes to the buttons. The constructor
// lists these object names again for declareBoxes, and the two must agree.
QLineEdit *lockedBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setFocusPolicy(Qt::NoFocus);
    box->setMinimumWidth(120);
    return box;
}

// Holds a row's place in a column without a box of its own, so the rows of the four frames line
// up.
QWidget *placeholder(QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    // Never shown, it holds no figure.
    EntryKeys::setText(box);
    // A layout gives a hidden widget no room unless its policy retains the size; without this the
    // row could collapse and the rows below it would no longer match their captions.
    QSizePolicy policy = box->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    box->setSizePolicy(policy);
    box->setVisible(false);
    return box;
}

} // namespace

// Fifteen significant digits hide binary rounding, so 0.1 plus 0.2 reads 0.3. Trailing zeros are
// dropped: 1234.50 becomes 1234.5 where the locale's decimal mark is a point.
QString summaryQuantityText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

QString summaryAmountText(double value)
{
    return Format(value, QStringLiteral("###,###,##0.0000"));
}

frmStockCardSummary::frmStockCardSummary(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmStockCardSummary"));
    setWindowTitle(QStringLiteral("Stock Card Summary"));

    // Form_Activate puts the DateRange property in place of this text.
    lblTitle = new QLabel(QStringLiteral("Label2"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);

    auto *captions = new QGroupBox(QStringLiteral("S U M M A R Y"), this);
    auto *quantities = new QGroupBox(QStringLiteral("QUANTITY"), this);
    auto *costs = new QGroupBox(QStringLiteral("TOTAL COST"), this);
    auto *salesFrame = new QGroupBox(QStringLiteral("TOTAL SALES"), this);
    // The boxes are made before the rows are laid out, because kRows picks them by index and not
    // in ascending order.
    for (int i = 0; i < 8; ++i) {
        txtQuantity[i] = lockedBox(quantities, QStringLiteral("txtQuantity_%1").arg(i));
        txtCost[i] = lockedBox(costs, QStringLiteral("txtCost_%1").arg(i));
    }
    for (int i = 0; i < 4; ++i)
        txtSales[i] = lockedBox(salesFrame, QStringLiteral("txtSales_%1").arg(i));

    auto *captionGrid = new QGridLayout(captions);
    auto *quantityGrid = new QGridLayout(quantities);
    auto *costGrid = new QGridLayout(costs);
    auto *salesGrid = new QGridLayout(salesFrame);
    int line = 0;
    for (const SummaryRow &row : kRows) {
        auto *caption = new QLabel(QLatin1String(row.caption), captions);
        // A caption alone is lower than a line edit, so it takes a box's height to stay level with
        // the figures beside it.
        caption->setMinimumHeight(txtCost[0]->sizeHint().height());
        captionGrid->addWidget(caption, line, 0);
        if (row.box >= 0) {
            quantityGrid->addWidget(txtQuantity[row.box], line, 0);
            costGrid->addWidget(txtCost[row.box], line, 0);
        } else {
            quantityGrid->addWidget(placeholder(quantities), line, 0);
            costGrid->addWidget(placeholder(costs), line, 0);
        }
        if (row.sales >= 0)
            salesGrid->addWidget(txtSales[row.sales], line, 0);
        else
            salesGrid->addWidget(placeholder(salesFrame), line, 0);
        ++line;
    }

    cmdPrint = new QPushButton(QStringLiteral("&Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto *frames = new QHBoxLayout;
    frames->addWidget(captions);
    frames->addWidget(quantities);
    frames->addWidget(costs);
    frames->addWidget(salesFrame);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdPrint);
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    // Holds the dialog at the size its contents ask for, so it cannot be stretched.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(lblTitle);
    layout->addLayout(frames);
    layout->addLayout(buttons);

    connect(cmdPrint, &QPushButton::clicked, this, &frmStockCardSummary::cmdPrint_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmStockCardSummary::cmdClose_Click);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Figure,
                            {"txtQuantity_0", "txtQuantity_1", "txtQuantity_2", "txtQuantity_3",
                             "txtQuantity_4", "txtQuantity_5", "txtQuantity_6", "txtQuantity_7",
                             "txtCost_0",     "txtCost_1",     "txtCost_2",     "txtCost_3",
                             "txtCost_4",     "txtCost_5",     "txtCost_6",     "txtCost_7",
                             "txtSales_0",    "txtSales_1",    "txtSales_2",    "txtSales_3"});
}

// The flag is set before the fill, so showing the window again neither repeats the query nor picks
// up changed properties, and a fill that failed is not tried again.
void frmStockCardSummary::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_filled)
        return;
    m_filled = true;
    Form_Activate();
}

void frmStockCardSummary::Form_Activate()
{
    // Set outside the guarded part, so the period is shown even when the query fails.
    lblTitle->setText(m_dateRange);
    Hourglass busy;
    plainBoxAndCarryOn([this] {
        Recordset rs = stockCardSummary(session().connection(), m_locationId.trimmed(), m_itemId,
                                        m_startDate, m_endDate);
        // stockCardSummary gives a row of zeros for a period without movements, so no row here
        // means that a date could not be read; the boxes then stay blank.
        if (rs.isEOF())
            return;
        for (int i = 0; i < 8; ++i)
            txtQuantity[i]->setText(
                summaryQuantityText(rs.number(QLatin1String(kQuantityColumns[i]))));
        for (int i = 0; i < 8; ++i)
            txtCost[i]->setText(summaryAmountText(rs.number(QLatin1String(kCostColumns[i]))));
        // Added from the figures as read, not from the rounded box texts. Sales of 100.5, 20.25
        // and 0 give a total of 120.75.
        double total = 0;
        for (int i = 0; i < 3; ++i) {
            const double sales = rs.number(QLatin1String(kSalesColumns[i]));
            txtSales[i]->setText(summaryAmountText(sales));
            total += sales;
        }
        txtSales[3]->setText(summaryQuantityText(total));
    });
}

// Eight property texts, six quantities, six costs, three sales and five closing values make the
// 28. They carry no names, so their order is the sole link to the report's fields.
QVariantList frmStockCardSummary::printValues() const
{
    QVariantList values{m_location,    m_productCode, m_productName, m_reportPeriod,
                        m_stockOnHand, m_packing,     m_averageCost, m_listCost};
    for (int i : {0, 1, 2, 4, 5, 6})
        values << txtQuantity[i]->text();
    for (int i : {0, 1, 2, 4, 5, 6})
        values << txtCost[i]->text();
    for (int i : {0, 1, 2})
        values << txtSales[i]->text();
    // The adjustments (7) and the returns to the supplier (3), left out of the loops above, follow
    // as pairs of quantity and cost, then the sales total.
    values << txtQuantity[7]->text() << txtCost[7]->text() << txtQuantity[3]->text()
           << txtCost[3]->text() << txtSales[3]->text();
    return values;
}

// If preparing the report throws, accept() is not reached and the window stays open. Otherwise it
// closes before the viewer is called, so the modal window is out of the way by then.
void frmStockCardSummary::cmdPrint_Click()
{
    runEvent(kSource + QStringLiteral("cmdPrint_Click"), [this](Proc &p) {
        p.line(100);
        const QString path = GetReportPath(QStringLiteral("StockCardSummary.rpt"));
        p.line(102);
        OpenMainReport_Two(path, false, printValues());
        p.line(104);
        accept();
        p.line(106);
        ShowReportViewer(true, QStringLiteral("Stockcard Summary"), false);
    });
}

void frmStockCardSummary::cmdClose_Click()
{
    reject();
}
