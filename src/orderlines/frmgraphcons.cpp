/*
 * Shows an item's monthly consumption as a chart, works out how much to order and edits the
 * order's free goods. The caller sets the public fields before showing the dialog; Form_Load reads
 * them, and cmdOK_Click writes the results back to them. The average consumption, the months and
 * the minimum stock feed ComputeOrderFigures, which keeps its result in m_figures for the labels
 * and for cmdOK_Click. A change of the chart's dates reloads the consumption, and with it the
 * average and the order figures. Free goods are written to the database by cmdOK_Click through
 * rewriteFreeGoods, before the fields are set.
 */
#include "orderlines/frmgraphcons.h"

#include "core/dates.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/numbers.h"
#include "core/recordversions.h"
#include "core/reorderformulas.h"
#include "core/session.h"
#include "masterdata/itemlocation/clsitem.h"
#include "masterdata/items/clsitemmaster.h"
#include "orderlines/freegoods.h"
#include "orderlines/procedures.h"
#include "platform/base/clock.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/datebox.h"
#include "platform/controls/gridentry.h"
#include "platform/controls/keycodes.h"
#include "platform/db/connection.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/messageservice.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmGraphCons.");
const QString kDateText = QStringLiteral("MM/dd/yyyy");

// Up to 15 significant digits with a point and no grouping, so 8 is written as "8".
QString plain(double value)
{
    return QString::number(value, 'g', 15);
}

// A quantity computed here, to the four decimals quantities are stored with: a difference of
// products leaves binary noise in the last digits (571.428400000001).
QString quantity(double value)
{
    const double rounded = Round(value, 4);
    // Rounding a tiny negative such as -0.00001 can give a negative zero, which equals 0 but may
    // print with its sign; a plain zero takes its place.
    return BoxValue::editableText(rounded == 0 ? 0.0 : rounded);
}

// A date as the callers and the item record hold it: "mm/dd/yyyy", or ISO.
QDate dateFromText(const QString &text)
{
    // The first ten characters are enough for "01/05/2024", so a time after it is dropped. The
    // second pattern takes a month or day of one digit, as in "1/5/2024"; text that fits neither
    // goes to dbvalue::toDateTime.
    const QString t = text.trimmed();
    for (const QString &format : {kDateText, QStringLiteral("M/d/yyyy")}) {
        const QDate d = QDate::fromString(t.left(10), format);
        if (d.isValid())
            return d;
    }
    return dbvalue::toDateTime(t).date();
}

QLabel *figure(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(90);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

// Packs and pieces come from the same calculation, run twice with one flag changed. The For Order
// pieces are derived from the packs instead: 3 packs of 10 give 30 pieces, and at a list cost of
// 25.50 a total of 76.50. A packing of 0 counts as 1, so 3 packs then give 3 pieces.
OrderFigures computeOrderFigures(double averageConsumption, double minimumStock, double months,
                                 double onHand, int packing, bool useMinimumStock, double listCost)
{
    OrderFigures f;
    f.packs = ComputeOrderFromConsumption(averageConsumption, minimumStock, months, onHand, packing,
                                          true, useMinimumStock);
    f.pieces = ComputeOrderFromConsumption(averageConsumption, minimumStock, months, onHand,
                                           packing, false, useMinimumStock);
    f.forOrderPieces = (packing == 0 ? 1 : packing) * f.packs;
    f.totalCost = listCost * f.packs;
    return f;
}

// Builds the controls and connects them but loads no data. Loading waits for the first show, which
// lets the caller set the item, location and order fields in between.
frmGraphCons::frmGraphCons(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGraphCons"));
    setWindowTitle(QStringLiteral("Consumption Graph and For Order Computation"));

    fraItem = new QGroupBox(QStringLiteral("For Order Item Entry"), this);
    fraItem->setObjectName(QStringLiteral("fraItem"));
    lblProdCode = figure(fraItem, "lblProdCode");
    lblProdCode->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblProdName = figure(fraItem, "lblProdName");
    lblProdName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblQuantity = figure(fraItem, "lblQuantity");
    lblForOrder = figure(fraItem, "lblForOrder");
    lblWithdraw = figure(fraItem, "lblWithdraw");
    lblPacking = figure(fraItem, "lblPacking");
    txtMonths = new QLineEdit(fraItem);
    txtMonths->setObjectName(QStringLiteral("txtMonths"));
    txtMonths->setAlignment(Qt::AlignRight);
    txtMinStock = new QLineEdit(fraItem);
    txtMinStock->setObjectName(QStringLiteral("txtMinStock"));
    txtMinStock->setAlignment(Qt::AlignRight);
    // This button and optAveCons share the parent fraItem, which makes Qt treat them as one
    // exclusive group: checking one unchecks the other. Giving either a different parent would
    // break that.
    optMinStock = new QRadioButton(fraItem);
    optMinStock->setObjectName(QStringLiteral("optMinStock"));
    lblAveCons = figure(fraItem, "lblAveCons");
    optAveCons = new QRadioButton(fraItem);
    optAveCons->setObjectName(QStringLiteral("optAveCons"));
    lblOnHand = figure(fraItem, "lblOnHand");
    lblAveCost = figure(fraItem, "lblAveCost");
    lblTotalCost = figure(fraItem, "lblTotalCost");

    auto *item = new QGridLayout(fraItem);
    item->addWidget(new QLabel(QStringLiteral("Code")), 0, 0);
    item->addWidget(lblProdCode, 0, 1);
    item->addWidget(lblProdName, 0, 2, 1, 5);
    item->addWidget(new QLabel(QStringLiteral("Actual Order")), 1, 0);
    item->addWidget(lblQuantity, 1, 1);
    item->addWidget(new QLabel(QStringLiteral("Delivery Time")), 1, 2);
    item->addWidget(txtMonths, 1, 3);
    item->addWidget(new QLabel(QStringLiteral("Stock")), 1, 5);
    item->addWidget(lblOnHand, 1, 6);
    item->addWidget(new QLabel(QStringLiteral("For Order")), 2, 0);
    item->addWidget(lblForOrder, 2, 1);
    const auto option = [](QRadioButton *button, const QString &caption) {
        auto *box = new QHBoxLayout;
        box->addWidget(button);
        box->addWidget(new QLabel(caption));
        box->addStretch(1);
        return box;
    };
    item->addLayout(option(optMinStock, QStringLiteral("Min. Stock")), 2, 2);
    item->addWidget(txtMinStock, 2, 3);
    item->addWidget(new QLabel(QStringLiteral("List Cost")), 2, 5);
    item->addWidget(lblAveCost, 2, 6);
    item->addWidget(new QLabel(QStringLiteral("Order/Pack")), 3, 0);
    item->addWidget(lblWithdraw, 3, 1);
    item->addLayout(option(optAveCons, QStringLiteral("Aver. Cons.")), 3, 2);
    item->addWidget(lblAveCons, 3, 3);
    item->addWidget(new QLabel(QStringLiteral("Total Cost")), 3, 5);
    item->addWidget(lblTotalCost, 3, 6);
    item->addWidget(new QLabel(QStringLiteral("Packing")), 4, 0);
    item->addWidget(lblPacking, 4, 1);

    auto *graph = new QGroupBox(QStringLiteral("Item Consumption Graph"), this);
    dpStart = new DateBox(graph);
    dpStart->setObjectName(QStringLiteral("dpStart"));
    dpEnd = new DateBox(graph);
    dpEnd->setObjectName(QStringLiteral("dpEnd"));
    cboGraph = new QComboBox(graph);
    cboGraph->setObjectName(QStringLiteral("cboGraph"));
    cboGraph->addItems({QStringLiteral("Bar"), QStringLiteral("Line")});
    m_chart = new QChart;
    m_chart->legend()->hide();
    MSChart1 = new QChartView(m_chart, graph);
    MSChart1->setObjectName(QStringLiteral("MSChart1"));
    MSChart1->setRenderHint(QPainter::Antialiasing);
    MSChart1->setMinimumHeight(220);
    lblTotalCons = figure(graph, "lblTotalCons");
    lblMonths = figure(graph, "lblMonths");
    // No member points to this label. LoadConsumptionGraph finds it by its object name, so the
    // name has to be the same in both places.
    auto *footnote = new QLabel(graph);
    footnote->setObjectName(QStringLiteral("lblFootnote"));
    auto *period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("from")));
    period->addWidget(dpStart);
    period->addWidget(new QLabel(QStringLiteral("to")));
    period->addWidget(dpEnd);
    period->addStretch(1);
    period->addWidget(cboGraph);
    auto *totals = new QHBoxLayout;
    totals->addWidget(footnote, 1);
    totals->addWidget(new QLabel(QStringLiteral("Total Consumption:")));
    totals->addWidget(lblTotalCons);
    totals->addWidget(new QLabel(QStringLiteral("# of months:")));
    totals->addWidget(lblMonths);
    auto *graphBox = new QVBoxLayout(graph);
    graphBox->addLayout(period);
    graphBox->addWidget(MSChart1, 1);
    graphBox->addLayout(totals);

    fraFree = new QGroupBox(QStringLiteral("Free Goods ( Other Items )"), this);
    fraFree->setObjectName(QStringLiteral("fraFree"));
    geFree = new GridEntry(fraFree);
    geFree->setObjectName(QStringLiteral("geFree"));
    geFree->setMinimumHeight(110);
    cmdAdd = new QPushButton(QStringLiteral("&Add Item"), fraFree);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdDelete = new QPushButton(QStringLiteral("&Delete"), fraFree);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    txtFree = new QLineEdit(this);
    txtFree->setObjectName(QStringLiteral("txtFree"));
    txtFree->setAlignment(Qt::AlignRight);
    txtFree->setMaximumWidth(80);
    udFreeUp = new QToolButton(this);
    udFreeUp->setObjectName(QStringLiteral("udFreeUp"));
    udFreeUp->setArrowType(Qt::UpArrow);
    udFreeDown = new QToolButton(this);
    udFreeDown->setObjectName(QStringLiteral("udFreeDown"));
    udFreeDown->setArrowType(Qt::DownArrow);
    auto *freeButtons = new QVBoxLayout;
    freeButtons->addWidget(cmdAdd);
    freeButtons->addWidget(cmdDelete);
    freeButtons->addStretch(1);
    auto *freeBox = new QHBoxLayout(fraFree);
    freeBox->addWidget(geFree, 1);
    freeBox->addLayout(freeButtons);

    cmdOK = new QPushButton(QStringLiteral("&Apply for ORDER / Save Free Goods"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Push buttons in a QDialog are auto-default, which lets Enter press them. Switched off here,
    // so Enter in a box does not apply the order by way of this button.
    cmdOK->setAutoDefault(false);
    cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Free")));
    bottom->addWidget(txtFree);
    bottom->addWidget(udFreeUp);
    bottom->addWidget(udFreeDown);
    bottom->addStretch(1);
    bottom->addWidget(cmdOK);
    bottom->addWidget(cmdClose);

    auto *main = new QVBoxLayout(this);
    main->addWidget(fraItem);
    main->addWidget(graph, 1);
    main->addWidget(fraFree);
    main->addLayout(bottom);
    resize(760, 720);

    EntryKeys::install(this);
    EntryKeys::setNumeric(txtMonths);
    EntryKeys::setNumeric(txtMinStock);
    EntryKeys::setNumeric(txtFree, true);
    EntryKeys::setEnterPassThrough(geFree);

    // The clicked signal comes from the user and not from setChecked, so the loading code can set
    // either option without starting a calculation.
    connect(optAveCons, &QRadioButton::clicked, this, [this] { ComputeOrderFigures(); });
    connect(optMinStock, &QRadioButton::clicked, this, [this] { ComputeOrderFigures(); });
    // textChanged also fires when code sets the text. The loading code therefore blocks the
    // signals of these boxes where a calculation would come too early.
    connect(txtMonths, &QLineEdit::textChanged, this, [this] { ComputeOrderFigures(); });
    connect(txtMinStock, &QLineEdit::textChanged, this, [this] { txtMinStock_Change(); });
    connect(dpStart, &DateBox::Change, this, [this] { LoadConsumptionGraph(); });
    connect(dpEnd, &DateBox::Change, this, [this] { LoadConsumptionGraph(); });
    // activated is sent for a choice by the user, so the reset to "Bar" in Form_Load does not draw
    // the chart by itself.
    connect(cboGraph, &QComboBox::activated, this, [this] { cboGraph_Click(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(geFree, &GridEntry::CmdButtonClick, this, [this] { geFree_CmdButtonClick(); });
    connect(geFree, &GridEntry::txtKeyDown, this, [this](int &KeyCode, int) {
        if (KeyCode != KeyCodes::Return)
            return;
        // Enter on a code looks the item up, and Enter on a quantity leaves for the next control.
        // KeyCode is a reference; setting it to 0 takes the key away from the grid's own handling.
        if (geFree->Col() == 0) {
            geFree_CmdButtonClick();
            KeyCode = 0;
        } else if (geFree->Col() == 2) {
            focusNextChild();
            KeyCode = 0;
        }
    });
    connect(udFreeUp, &QToolButton::clicked, this, [this] { udFree_UpClick(); });
    connect(udFreeDown, &QToolButton::clicked, this, [this] { udFree_DownClick(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
}

void frmGraphCons::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored. Loading again then would throw away what the user has entered.
    if (!event->spontaneous())
        runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { Form_Load(); });
}

void frmGraphCons::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Puts the dialog in its starting state each time the program shows it. The order counts: the
// item's figures come first, then the caller's choices replace some of them, and the chart's
// average comes last.
void frmGraphCons::Form_Load()
{
    lblProdCode->clear();
    lblProdName->clear();
    for (QLabel *l : {lblQuantity, lblForOrder, lblWithdraw, lblPacking, lblAveCons, lblOnHand,
                      lblAveCost, lblTotalCost})
        l->clear();
    {
        // Blocked because clearing the boxes would otherwise run the calculation while the members
        // below still hold the figures of an earlier show.
        const QSignalBlocker a(txtMonths), b(txtMinStock);
        txtMonths->clear();
        txtMinStock->clear();
    }
    // LoadItemFigures may have disabled this option on an earlier show, for an item without a
    // minimum stock.
    optMinStock->setEnabled(true);
    m_listCost = 0;
    m_onHand = 0;
    m_packing = 0;
    m_aveCons = 0;
    m_figures = {};
    LoadItemFigures();

    const QDate today = Clock::today();
    // One day before the first of this month: on 15 March 2024 this is 29 February 2024, and in
    // January it is 31 December of the year before.
    const QDate lastOfPrevious = QDate(today.year(), today.month(), 1).addDays(-1);
    {
        // With the signals blocked, the changes below do not each reload the chart; it is loaded
        // once, further down.
        const QSignalBlocker a(dpStart), b(dpEnd);
        // The range is opened wide before the value is set, since limits left by an earlier show
        // could stand in its way. It is narrowed afterwards to a single day, the last of the
        // previous month.
        dpEnd->setMinDate(QDate(1900, 1, 1));
        dpEnd->setMaxDate(QDate(9999, 12, 31));
        dpEnd->setValue(EndDate.trimmed().isEmpty() ? lastOfPrevious : dateFromText(EndDate));
        dpEnd->setMinDate(lastOfPrevious);
        dpEnd->setMaxDate(lastOfPrevious);
        dpStart->setMinDate(QDate(1900, 1, 1));
        dpStart->setMaxDate(QDate(9999, 12, 31));
        // Without a date from the caller, the period starts six months before the end date just
        // set.
        dpStart->setValue(StartDate.trimmed().isEmpty()
                              ? DateSubtract(QStringLiteral("m"), 6, dpEnd->Value())
                              : dateFromText(StartDate));
        dpStart->setMaxDate(lastOfPrevious);
    }
    // The caller's choice replaces the one LoadItemFigures made from the item.
    if (MinStockOrAvg)
        optMinStock->setChecked(true);
    else
        optAveCons->setChecked(true);
    ComputeOrderFigures();
    // A minimum stock from the caller replaces the item's own. Signals are not blocked here, so a
    // changed text runs txtMinStock_Change, which enables the option and computes again.
    if (MinStock > 0)
        BoxValue::setNumber(txtMinStock, MinStock, Format(MinStock, QStringLiteral("##########")));
    // These two stay at false and -1 when the dialog is closed without applying, which tells the
    // caller that nothing was handed back and no free goods were saved.
    HaveEntry = false;
    SavedVersion = -1;
    cboGraph->setCurrentIndex(0);
    // Replaces the average of the item's stored period by that of the chart's dates and computes
    // the order again.
    LoadConsumptionGraph();

    // The empty grid has to be set up first, as LoadFreeGoods leaves it untouched when the order
    // has no free goods.
    InitializeFreeGoods();
    LoadFreeGoods();
    txtFree->setText(QString::number(Free));
    // An order not saved yet stores its free goods with its own save.
    const bool editable = !NoUpdate && PORecordNumber != 0;
    // The same condition guards the save in cmdOK_Click, so the grid can be edited just when its
    // lines would be written.
    geFree->setEnabled(editable);
    cmdAdd->setEnabled(editable);
    cmdDelete->setEnabled(editable);
}

// Fills the item's labels and the members the calculation reads. With a blank code, or when the
// search finds nothing, the zeros and empty labels set by Form_Load remain.
void frmGraphCons::LoadItemFigures()
{
    if (ItemCode.trimmed().isEmpty()) {
        lblProdName->clear();
        return;
    }
    clsItem item;
    item.ActiveConnection = &session().connection();
    if (item.SearchItem(ItemCode, Location, LocationID, false, QString())) {
        clsItemMaster &master = item.ItemMaster();
        lblProdCode->setText(item.ItemID);
        lblProdName->setText(master.ItemName.trimmed() + QLatin1Char(' ') + master.ItemDesc);
        m_packing = master.Packing;
        lblPacking->setText(BoxValue::editableText(m_packing));
        m_onHand = item.OnHand;
        lblOnHand->setText(BoxValue::editableText(m_onHand));
        m_listCost = master.ListCost;
        lblAveCost->setText(Format(master.ListCost, QStringLiteral("########0.0000")));
        {
            // The calculation is held back until the end of this function, when stock, packing,
            // cost and average are all in place.
            const QSignalBlocker block(txtMonths);
            // The item's own figure is used unless it is 0; then the hospital's general setting
            // applies.
            const double months =
                item.POMonthsToDeliver != 0 ? item.POMonthsToDeliver : hospital().POMonthsToDeliver;
            BoxValue::setNumber(txtMonths, months, Format(months, QStringLiteral("#########0.00")));
        }
        // Without a minimum stock level there is nothing to order up to, so the average is chosen
        // and the other option is disabled.
        if (item.MinimumStockLevel > 0) {
            const QSignalBlocker block(txtMinStock);
            BoxValue::setNumber(txtMinStock, item.MinimumStockLevel,
                                BoxValue::editableText(item.MinimumStockLevel));
            if (item.MinimumOrAverageConsumption)
                optMinStock->setChecked(true);
            else
                optAveCons->setChecked(true);
        } else {
            optAveCons->setChecked(true);
            optMinStock->setEnabled(false);
        }
        // An item without a stored period of its own has no average yet; the chart's period
        // gives one below.
        const QDate from = dateFromText(item.StartDate);
        const QDate to = dateFromText(item.EndDate);
        const double average = from.isValid() && to.isValid()
                                   ? GetAverageConsumptionPerMonth(ItemCode.trimmed(), LocationID,
                                                                   from, to, QStringLiteral("WD"))
                                   : 0;
        // Must come before the calculation, which reads the average from m_aveCons.
        showAverageConsumption(average);
        ComputeOrderFigures();
    }
}

// Reads the consumption per month for the chosen dates, keeps it for drawing and renews the
// average and the order figures. It runs at loading and when either date box changes.
void frmGraphCons::LoadConsumptionGraph()
{
    runEvent(kSource + QStringLiteral("LoadConsumptionGraph"), [this](Proc &) {
        Recordset rows = OrderLines::consumptionPerMonth(session().connection(),
                                                         {.ItemID = ItemCode.trimmed(),
                                                          .LocationID = LocationID,
                                                          .SummaryCode = QStringLiteral("WD"),
                                                          .StartDate = dpStart->Value(),
                                                          .EndDate = dpEnd->Value()});
        // Emptied before the row count is tested, so a period without rows leaves no earlier bars;
        // setChartType then draws just the title.
        m_values.clear();
        m_labels.clear();
        if (rows.RecordCount() == 0) {
            m_title = QStringLiteral("No data.");
            // With no consumption in the period, the minimum stock and the delivery time cannot be
            // edited until a period with rows is loaded.
            txtMinStock->setEnabled(false);
            txtMonths->setEnabled(false);
        } else {
            // The number of rows serves as the number of months, which relies on the query giving
            // one row per month.
            intMonthsConsumption = qint16(rows.RecordCount());
            lblMonths->setText(Format(intMonthsConsumption, QStringLiteral("####")));
            double total = 0;
            for (rows.MoveFirst(); !rows.isEOF(); rows.MoveNext()) {
                m_values << rows.number(QStringLiteral("Quantity"));
                m_labels << rows.text(QStringLiteral("Month"));
                total += m_values.last();
            }
            lblTotalCons->setText(Format(total, QStringLiteral("############")));
            m_title.clear();
            const int n = intMonthsConsumption;
            m_footnote = QStringLiteral("A total of %1 for %2 %3.")
                             .arg(quantity(total))
                             .arg(n)
                             .arg(n > 1 ? QStringLiteral("months") : QStringLiteral("month"));
            txtMinStock->setEnabled(true);
            txtMonths->setEnabled(true);
        }
        // Called after values, labels and title are set, since it draws from those members.
        setChartType();
        if (auto *note = findChild<QLabel *>(QStringLiteral("lblFootnote")))
            note->setText(m_footnote);
        // The average is asked for over the same dates as the chart, so the order figures rest on
        // the period the user sees.
        showAverageConsumption(GetAverageConsumptionPerMonth(ItemCode.trimmed(), LocationID,
                                                             dpStart->Value(), dpEnd->Value(),
                                                             QStringLiteral("WD")));
        ComputeOrderFigures();
    });
}

// Draws the data of the last load as the chosen kind of chart.
void frmGraphCons::setChartType()
{
    // The old series and axes have to go first, or each redraw would add another set to the same
    // chart.
    m_chart->removeAllSeries();
    for (QAbstractAxis *axis : m_chart->axes())
        m_chart->removeAxis(axis);
    m_chart->setTitle(m_title);
    // The title is already set, so "No data." still shows on an empty chart. Returning here also
    // keeps max_element below from being read on an empty list.
    if (m_values.isEmpty())
        return;
    auto *categories = new QBarCategoryAxis;
    categories->append(m_labels);
    auto *values = new QValueAxis;
    // The top is at least 1, so a period whose values are all 0 still gets an axis with some
    // height.
    values->setRange(0, std::max(1.0, *std::max_element(m_values.cbegin(), m_values.cend())));
    values->applyNiceNumbers();
    m_chart->addAxis(categories, Qt::AlignBottom);
    m_chart->addAxis(values, Qt::AlignLeft);
    if (chartIsLine()) {
        auto *series = new QLineSeries;
        series->setName(QStringLiteral("Months"));
        // A category axis places its first label at 0, so a point's index is its x value: the
        // third month lies at 2.
        for (int i = 0; i < m_values.size(); ++i)
            series->append(i, m_values.at(i));
        // The series must belong to the chart before its axes are attached; Qt does not attach an
        // axis to a series outside the chart.
        m_chart->addSeries(series);
        series->attachAxis(categories);
        series->attachAxis(values);
    } else {
        auto *set = new QBarSet(QStringLiteral("Months"));
        for (const double v : m_values)
            *set << v;
        auto *series = new QBarSeries;
        series->append(set);
        m_chart->addSeries(series);
        series->attachAxis(categories);
        series->attachAxis(values);
    }
}

// Sets the average for the calculation but does not start it; both callers run ComputeOrderFigures
// right after.
void frmGraphCons::showAverageConsumption(double average)
{
    // The average as the label shows it, to its four decimals.
    m_aveCons = Round(average, 4);
    lblAveCons->setText(Format(average, QStringLiteral("#########0.0000")));
}

void frmGraphCons::ComputeOrderFigures()
{
    // The list cost is rounded to the four decimals its label shows, so the total can be checked
    // against the screen. The packing is rounded to a whole number because the calculation takes
    // an int.
    const OrderFigures f = computeOrderFigures(
        m_aveCons, BoxValue::number(txtMinStock), BoxValue::number(txtMonths), m_onHand,
        int(Round(m_packing)), optMinStock->isChecked(), Round(m_listCost, 4));
    // Kept because cmdOK_Click hands back these figures and does not compute them again.
    m_figures = f;
    lblWithdraw->setText(BoxValue::editableText(f.packs));
    lblQuantity->setText(quantity(f.pieces));
    // For Order follows Order/Pack at every recomputation, so the quantity handed back and the
    // decision to hand it back rest on the same figures.
    lblForOrder->setText(Format(f.forOrderPieces, QStringLiteral("##########")));
    lblTotalCost->setText(Format(f.totalCost, QStringLiteral("#,###,###,##0.0000")));
}

void frmGraphCons::txtMinStock_Change()
{
    // Ordering by minimum stock is on offer just while the box holds a figure other than 0.
    if (BoxValue::number(txtMinStock) == 0) {
        optMinStock->setEnabled(false);
        return;
    }
    optMinStock->setEnabled(true);
    ComputeOrderFigures();
}

void frmGraphCons::cboGraph_Click()
{
    // Draws again from the values already loaded; the database is not asked.
    setChartType();
}

bool frmGraphCons::chartIsLine() const
{
    // The text has to match the entry added to cboGraph in the constructor.
    return cboGraph->currentText() == QLatin1String("Line");
}
QString frmGraphCons::chartFootnote() const
{
    return m_footnote;
}
QString frmGraphCons::chartTitle() const
{
    return m_chart->title();
}
QList<double> frmGraphCons::chartValues() const
{
    return m_values;
}
QStringList frmGraphCons::chartLabels() const
{
    return m_labels;
}

// Returns true once the results are handed back and the dialog is accepted. A refused rewrite, or
// an error that ends the event, leaves it false.
bool frmGraphCons::cmdOK_Click()
{
    bool done = false;
    runEvent(kSource + QStringLiteral("cmdOK_Click"), [&](Proc &) {
        const double packs = m_figures.packs;
        // The free goods come first: when their rewrite is refused, the fields below keep their
        // values and the dialog stays open. An order without a record number yet skips this step.
        if (!NoUpdate && PORecordNumber != 0) {
            QList<FreeGoodsLine> lines;
            // Row 0 is the heading. A line counts when it has a description, which is filled by
            // picking or loading an item, so a code that was typed but not looked up is left out.
            for (int r = 1; r < geFree->Rows(); ++r)
                if (!geFree->TextMatrix(r, 1).isEmpty())
                    lines << FreeGoodsLine{geFree->TextMatrix(r, 0), geFree->TextMatrix(r, 2)};
            // The version read at loading goes along, so a change made to the order since then
            // stops the rewrite.
            const FreeGoodsOutcome outcome = rewriteFreeGoods(
                session().connection(), PORecordNumber, PONumber, lines, m_loadedVersion);
            if (!outcome.ok()) {
                Msg::information(outcome.message, QStringLiteral("MESSAGE"));
                return;
            }
            // The rewrite has moved the order to a new version, which the caller needs if it goes
            // on to save the order it loaded.
            SavedVersion = outcome.version;
        }
        ForOrder = packs;
        MinStock = BoxValue::number(txtMinStock);
        AvgCons = m_aveCons;
        DownTime = BoxValue::number(txtMonths);
        StartDate = dpStart->Value().toString(kDateText);
        EndDate = dpEnd->Value().toString(kDateText);
        // Limited before the cast, as a 16-bit number cannot hold more: 40000 becomes 32767 and -3
        // becomes 0.
        Free = qint16(std::clamp(Round(BoxValue::number(txtFree)), 0.0, 32767.0));
        MinStockOrAvg = optMinStock->isChecked();
        // Applying with nothing to order still closes the dialog and keeps saved free goods, but
        // reports no order entry to the caller.
        HaveEntry = m_figures.forOrderPieces > 0;
        done = true;
        accept();
    });
    return done;
}

void frmGraphCons::InitializeFreeGoods()
{
    GridEntry &g = *geFree;
    const QSignalBlocker block(g.grid);
    g.grid->Clear();
    g.setCols(3);
    // One heading row and one blank line, ready for a first item.
    g.setRows(2);
    g.setFixedRows(1);
    g.setFixedCols(0);
    g.setFormatString(QStringLiteral("<Code |<Description |<Quantity"));
    // The width is shared out in eighths: one for the code, six for the description and one for
    // the quantity. The minimum of 7200 makes a unit at least 900; a width of 9600 gives 1200,
    // 7200 and 1200.
    const int unit = std::max(g.Width(), 8 * 900) / 8;
    g.setColWidth(0, unit);
    g.setColWidth(1, 6 * unit);
    g.setColWidth(2, unit);
    // The description is filled from the item found and cannot be typed.
    g.SetColumnLock(1, true);
    g.SetColumnButton(0, GridEntry::CellButton);
    g.SetColumnSearch(0, true);
    g.SetColumnInput(2, GridEntry::InputDecimal);
    g.SetColumnMaxLength(0, 10);
    g.setRow(1);
    g.setCol(0);
}

void frmGraphCons::LoadFreeGoods()
{
    // Read before the rows: a save in between makes the rewrite refused, never lost. A caller
    // that loaded the order earlier gives its version: a change since then is refused too.
    m_loadedVersion = LoadedVersion >= 0
                          ? LoadedVersion
                          : rowversion::read(session().connection(),
                                             recordversions::purchaseOrder(qint64(PORecordNumber)));
    Recordset rows = listFree(session().connection(), PORecordNumber);
    if (rows.RecordCount() == 0)
        return;
    GridEntry &g = *geFree;
    const QSignalBlocker block(g.grid);
    // Drops the blank line made by InitializeFreeGoods, so that the stored rows start directly
    // under the heading.
    g.setRows(1);
    for (rows.MoveFirst(); !rows.isEOF(); rows.MoveNext()) {
        g.setRows(g.Rows() + 1);
        const int r = g.Rows() - 1;
        g.setTextMatrix(r, 0, rows.text(QStringLiteral("Code")));
        g.setTextMatrix(r, 1, rows.text(QStringLiteral("Description")));
        g.setTextMatrix(r, 2, FlexGrid::valueText(rows.value(QStringLiteral("Qty"))));
    }
    g.setRow(1);
    g.setCol(0);
}

void frmGraphCons::cmdAdd_Click()
{
    GridEntry &g = *geFree;
    // A last line without a description is still unused, so no second blank one is added under it.
    if (g.TextMatrix(g.Rows() - 1, 1).isEmpty())
        return;
    g.setRows(g.Rows() + 1);
    g.setRow(g.Rows() - 1);
    g.setCol(0);
    g.SetFocus();
}

void frmGraphCons::cmdDelete_Click()
{
    GridEntry &g = *geFree;
    // Two rows mean the heading and one line. That line is emptied instead of removed, so the grid
    // keeps a place to enter an item.
    if (g.Rows() == 2)
        ClearFreeGoodsLine(1);
    else if (g.Row() >= 1)
        g.RemoveRow(g.Row());
}

void frmGraphCons::ClearFreeGoodsLine(int row)
{
    // Starts at column 1, so the code stays. The empty description is what makes cmdAdd_Click and
    // cmdOK_Click treat the line as unused.
    for (int c = 1; c < geFree->Cols(); ++c)
        geFree->setTextMatrix(row, c, QString());
}

bool frmGraphCons::IsFreeItemListed(const QString &code, int col) const
{
    // The current row is passed over, so looking up the same item again on its own line is no
    // duplicate. rewriteFreeGoods inserts a row per line and does not look for repeats itself.
    for (int r = 1; r < geFree->Rows(); ++r)
        if (r != geFree->Row() && geFree->TextMatrix(r, col).trimmed() == code.trimmed())
            return true;
    return false;
}

// Looks up the item for the code being typed. Both the cell button and Enter in the code column
// lead here; in other columns it does nothing.
void frmGraphCons::geFree_CmdButtonClick()
{
    runEvent(kSource + QStringLiteral("geFree_CmdButtonClick"), [this](Proc &) {
        GridEntry &g = *geFree;
        if (g.Col() != 0)
            return;
        clsItem item;
        item.ActiveConnection = &session().connection();
        if (!item.SearchItem(g.EditText(), Location, LocationID, false, QString()))
            return;
        const int row = g.Row();
        // Tested with the code the search found and not the typed text, so a different way of
        // entering the same item is caught as well.
        if (IsFreeItemListed(item.ItemID, 0)) {
            g.setCol(0);
            Msg::information(QStringLiteral("Item is already in the list."),
                             QStringLiteral("MESSAGE"));
            ClearFreeGoodsLine(row);
            g.setEditText(QString());
            return;
        }
        g.setTextMatrix(row, 0, item.ItemID);
        // The edit text is held apart from the cell, so it is set too; otherwise it would still
        // show what was typed.
        g.setEditText(item.ItemID);
        clsItemMaster &master = item.ItemMaster();
        g.setTextMatrix(row, 1, master.ItemName.trimmed() + QLatin1Char(' ') + master.ItemDesc);
        // Moves on to the quantity, the one column left to fill.
        g.setCol(2);
    });
}

void frmGraphCons::geFree_DownClick()
{
    GridEntry &g = *geFree;
    const double n = g.EditNumber();
    // Steps down to an empty cell instead of 0: 3 becomes 2, and 1 becomes blank.
    if (n > 1)
        CellValue::set(*g.grid, g.Row(), g.Col(), n - 1, BoxValue::editableText(n - 1));
    else
        g.setTextMatrix(g.Row(), g.Col(), QString());
    // Brings the edit text in line with the cell just changed.
    g.setEditText(g.TextMatrix(g.Row(), g.Col()));
}

void frmGraphCons::udFree_UpClick()
{
    // There is no upper limit here; cmdOK_Click limits the figure when it is handed back.
    txtFree->setText(plain(BoxValue::number(txtFree) + 1));
}

void frmGraphCons::udFree_DownClick()
{
    const double n = BoxValue::number(txtFree);
    // From 1 the box goes to "0", and from 0 to blank instead of "-1".
    txtFree->setText(n == 0 ? QString() : plain(n - 1));
}
