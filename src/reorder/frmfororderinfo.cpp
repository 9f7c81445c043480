/*
 * Shows one item's profile, stock figures and consumption bars for a span of months, works out the
 * quantity to order and hands it back. The item and location have to be set before the first
 * showing, which fills the window once; a changed start month then reruns LoadGraph and LoadGrid.
 * The grid is working state as well as display, since cmdUse_Click reads the order and the monthly
 * average back from its cells. TheresEntry tells the caller whether the order was taken over or
 * the window just closed.
 */
#include "reorder/frmfororderinfo.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/numbers.h"
#include "core/procedures.h"
#include "core/reorderformulas.h"
#include "core/session.h"
#include "platform/base/clock.h"
#include "platform/controls/datebox.h"
#include "platform/controls/flexgrid.h"
#include "platform/forms/hourglass.h"
#include "reorder/consumptionchart.h"
#include "reorder/procedures.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace
{

const QString kSource = u"prjStockroom.frmForOrderInfo."_s;
const QString kFigure = u"#########0.00"_s;
// In twips, turned into pixels for the grid's own width. Form_Load shares it out between the
// columns: a quarter, 1200, for the figures and 3600 for the captions.
constexpr int kGridWidth = 4800;

// Reads back the form that startText and endText write, month first with two digits. A text in
// another form gives an invalid date.
QDate dateOf(const QString &text)
{
    return QDate::fromString(text, u"MM/dd/yyyy"_s);
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QLabel *value(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

frmForOrderInfo::frmForOrderInfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"frmForOrderInfo"_s);
    setWindowTitle(QString());
    setModal(true);

    auto *profile = new QGroupBox(this);
    auto *pl = new QGridLayout(profile);
    auto *Label3 = new QLabel(u"Item Profile"_s, profile);
    QFont heading = Label3->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.2);
    Label3->setFont(heading);
    lblCode = value("lblCode", profile);
    lblItemName = value("lblItemName", profile);
    lblGeneric = value("lblGeneric", profile);
    lblAcctCode = value("lblAcctCode", profile);
    lblLocation = new QLabel(profile);
    lblLocation->setObjectName(u"lblLocation"_s);
    lblScheme = value("lblScheme", profile);
    pl->addWidget(Label3, 0, 0, 1, 2);
    pl->addWidget(lblLocation, 0, 2, 1, 2, Qt::AlignRight);
    pl->addWidget(caption(u"Item Code:"_s, profile), 1, 0);
    pl->addWidget(lblCode, 1, 1);
    pl->addWidget(caption(u"Account Code :"_s, profile), 1, 2);
    pl->addWidget(lblAcctCode, 1, 3);
    pl->addWidget(caption(u"Item Name:"_s, profile), 2, 0);
    pl->addWidget(lblItemName, 2, 1, 1, 3);
    pl->addWidget(caption(u"Generic :"_s, profile), 3, 0);
    pl->addWidget(lblGeneric, 3, 1, 1, 3);
    pl->addWidget(caption(u"ROP Scheme:"_s, profile), 4, 0);
    pl->addWidget(lblScheme, 4, 1, 1, 3);
    pl->setColumnStretch(1, 1);
    pl->setColumnStretch(3, 1);

    flexMSH = new FlexGrid(this);
    flexMSH->setObjectName(u"flexMSH"_s);
    flexMSH->setFixedWidth(kGridWidth / FlexGrid::TwipsPerPixel + 4);

    MSChart = new ConsumptionChart(this);
    MSChart->setObjectName(u"MSChart"_s);
    MSChart->setTitle(u"CONSUMPTION GRAPH"_s);
    MSChart->setAxisTitles(u"Month"_s, u"Consumption"_s);
    MSChart->setMinimumSize(460, 300);

    auto *period = new QGroupBox(u"Consumption Period"_s, this);
    auto *ph = new QHBoxLayout(period);
    auto *Label10 = new QLabel(u"&From"_s, period);
    dpStart = new DateBox(period);
    dpStart->setObjectName(u"dpStart"_s);
    dpStart->setCustomFormat(u"MM/yyyy"_s);
    Label10->setBuddy(dpStart);
    auto *Label11 = new QLabel(u"&to"_s, period);
    dpEnd = new DateBox(period);
    dpEnd->setObjectName(u"dpEnd"_s);
    dpEnd->setCustomFormat(u"MM/yyyy"_s);
    // The end month can be read but not changed; only the start moves, so dpStart is the one box
    // with a handler.
    dpEnd->setEnabled(false);
    Label11->setBuddy(dpEnd);
    ph->addWidget(Label10);
    ph->addWidget(dpStart);
    ph->addWidget(Label11);
    ph->addWidget(dpEnd);

    auto *buttons = new QGroupBox(this);
    auto *bh = new QHBoxLayout(buttons);
    cmdUse = new QPushButton(u"&Use For Order"_s, buttons);
    cmdUse->setObjectName(u"cmdUse"_s);
    cmdClose = new QPushButton(u"&Close"_s, buttons);
    cmdClose->setObjectName(u"cmdClose"_s);
    // Push buttons in a dialog are automatic defaults unless told otherwise. Switched off, Enter
    // pressed in a date box neither takes over the order nor closes the window.
    cmdUse->setAutoDefault(false);
    cmdClose->setAutoDefault(false);
    bh->addWidget(cmdUse);
    bh->addWidget(cmdClose);

    auto *left = new QVBoxLayout;
    left->addWidget(flexMSH, 1);
    left->addWidget(period);
    left->addWidget(buttons);
    auto *body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(MSChart, 1);
    auto *main = new QVBoxLayout(this);
    main->addWidget(profile);
    main->addLayout(body, 1);
    // The window keeps to the size its layout asks for, so the user cannot resize it, and it
    // shrinks or grows when LoadGraph hides or shows the chart.
    main->setSizeConstraint(QLayout::SetFixedSize);

    // Form_Load sets the dates itself. Until m_loaded is set a change is ignored, so the queries
    // do not run with only part of the period in place.
    connect(dpStart, &DateBox::Change, this, [this] {
        if (m_loaded)
            runEvent(kSource + u"dpStart_Change"_s, [this](Proc &) { dpStart_Change(); });
    });
    connect(cmdUse, &QPushButton::clicked, this, [this] { cmdUse_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

// A window is shown more than once in its life, for instance after being hidden. Once loaded it
// keeps the period and figures it has and does not start over.
void frmForOrderInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    Form_Load();
}

QString frmForOrderInfo::startText() const
{
    return dpStart->Value().toString(u"MM/dd/yyyy"_s);
}

QString frmForOrderInfo::endText() const
{
    return dpEnd->Value().toString(u"MM/dd/yyyy"_s);
}

// The order counts: the grid gets its eight rows and captions first, then the period is settled,
// and only then are the graph and the figures loaded from it. m_loaded is set last.
void frmForOrderInfo::Form_Load()
{
    m_loaded = false;
    FlexGrid &g = *flexMSH;
    g.setRows(8);
    g.setCols(2);
    g.setFixedRows(0);
    g.setFixedCols(1);
    const int valueWidth = int(std::lround(kGridWidth / 4.0));
    g.setColWidth(1, valueWidth);
    g.setColWidth(0, valueWidth * 3);
    g.setColAlignment(1, FlexGrid::flexAlignRightCenter);
    const char *captions[] = {
        "Packing", "Stock On Hand", "Average Monthly Consumption", "Ceiling",
        "Floor",   "Intransit",     "Actual Order by piece",       "For Order"};
    for (int r = 0; r < 8; ++r) {
        g.setTextMatrix(r, 0, QLatin1String(captions[r]));
        g.setTextMatrix(r, 1, QString());
    }

    Connection &conn = session().connection();
    const Recordset info = forOrderItemInfo(conn, ItemID);
    // An item without a record leaves the profile labels as they are, and the rest of the window
    // is still loaded.
    if (!info.isEOF()) {
        lblCode->setText(info.text(u"ItemID"_s));
        lblItemName->setText(info.text(u"Item Name"_s));
        lblGeneric->setText(info.text(u"Generic"_s));
        lblAcctCode->setText(info.text(u"GLCode"_s));
    }
    lblLocation->setText(u"( "_s + Location + u" )"_s);

    // If either date is missing both are replaced by the three full months before the current one.
    // On 15 May 2024 the first of the month is 1 May, which gives 1 February to 30 April.
    if (!StartDate.isValid() || !EndDate.isValid()) {
        const QDate today = Clock::today();
        const QDate firstOfMonth = today.addDays(1 - today.day());
        StartDate = firstOfMonth.addMonths(-3);
        EndDate = firstOfMonth.addDays(-1);
    }
    // The end goes in first because it is the upper bound for the start.
    dpEnd->setValue(EndDate);
    dpStart->setMaxDate(EndDate);
    dpStart->setValue(StartDate);

    LoadGraph(LocationID, ItemID, startText(), endText());
    LoadGrid(ItemID, LocationID, startText(), endText());
    // Closing the window without using the order leaves this 0 and TheresEntry false.
    QuantityForOrder = 0;
    lblScheme->setText(hospital().MinimumOrAverage ? u"Floor-Ceiling Computation"_s
                                                   : u"Min-Stock Computation"_s);
    TheresEntry = false;
    m_loaded = true;
}

void frmForOrderInfo::LoadGraph(const QString &locationId, const QString &itemId,
                                const QString &start, const QString &end)
{
    Connection &conn = session().connection();
    // One query description serves both the bars and the footnote total, so the two cover the same
    // item, location and period.
    const ItemConsumptionQuery q{.ItemID = itemId,
                                 .LocationID = locationId,
                                 .SummaryCode = u"WD"_s,
                                 .StartDate = dateOf(start),
                                 .EndDate = dateOf(end)};
    const Recordset months = Reorder::consumptionPerMonth(conn, q);
    // A period without consumption hides the chart; a later one with consumption shows it
    // again, so moving the start month back and forth never loses it.
    MSChart->setVisible(months.RecordCount() > 0);
    // While the chart is hidden it keeps its former bars; they are replaced before it is next seen
    // with data, within this same call.
    if (months.RecordCount() > 0)
        MSChart->setDataSource(months);
    MSChart->setFootnote(u"Total Consumption: "_s + FlexGrid::valueText(itemConsumption(conn, q)));
}

void frmForOrderInfo::LoadGrid(const QString &itemId, const QString &locationId,
                               const QString &start, const QString &end)
{
    runEvent(kSource + u"LoadGrid"_s, [&](Proc &p) {
        p.line(100);
        const Recordset r = itemForOrder(session().connection(), {.ItemID = itemId,
                                                                  .LocationID = locationId,
                                                                  .StartDate = dateOf(start),
                                                                  .EndDate = dateOf(end)});
        if (r.isEOF())
            return;
        p.line(110);
        FlexGrid &g = *flexMSH;
        // A limit set by hand is shown in place of the computed one, and the caption in column 0
        // says so. The flags also go into the order formula below.
        const bool isCeiling = r.flag(u"IsCeiling"_s);
        const bool isFloor = r.flag(u"IsFloor"_s);
        // The row numbers follow the captions in Form_Load, so a caption moved there needs its
        // figure moved here. Rows 0 and 6 are read again below, rows 2 and 7 by cmdUse_Click.
        g.setTextMatrix(2, 1, Format(r.number(u"AMC"_s), kFigure));
        g.setTextMatrix(1, 1, Format(r.number(u"BOH"_s), kFigure));
        g.setTextMatrix(
            3, 1,
            Format(isCeiling ? r.number(u"ManualCeiling"_s) : r.number(u"Ceiling"_s), kFigure));
        if (isCeiling)
            g.setTextMatrix(3, 0, u"Ceiling (Manual)"_s);
        g.setTextMatrix(
            4, 1, Format(isFloor ? r.number(u"ManualFloor"_s) : r.number(u"Floor"_s), kFigure));
        if (isFloor)
            g.setTextMatrix(4, 0, u"Floor (Manual)"_s);
        g.setTextMatrix(5, 1, Format(r.number(u"IT"_s), kFigure));
        g.setTextMatrix(0, 1, Format(r.number(u"Packing"_s), kFigure));
        p.line(120);
        // The formula gets the record's own values, not the rounded texts of the cells. The manual
        // limits are passed along with their flags.
        const double pieces = ComputeForOrderByPiece(
            r.number(u"AMC"_s), r.number(u"BOH"_s), r.number(u"IT"_s), r.number(u"SSL"_s),
            r.number(u"LT"_s), r.number(u"SSLMonths"_s), hospital().MinimumOrAverageMode, isFloor,
            isCeiling, r.number(u"ManualFloor"_s), r.number(u"ManualCeiling"_s));
        g.setTextMatrix(6, 1, Format(pieces, kFigure));
        // The packs are taken from the texts shown, so the pieces are cut to two decimals first.
        const int packing = int(std::nearbyint(corenumbers::shownNumber(g.TextMatrix(0, 1))));
        // Rows 0 and 6 must be written by now, since both numbers come from their texts. Pieces of
        // 33.333 are shown as 33.33, and 33.33 is what goes into the packs.
        g.setTextMatrix(
            7, 1,
            Format(PiecesToPacks(corenumbers::shownNumber(g.TextMatrix(6, 1)), packing), kFigure));
    });
}

// Gives the total that LoadGraph puts in the footnote, without touching the window. The dates are
// texts in the form dateOf reads.
double frmForOrderInfo::TotalConsumption(const QString &itemId, const QString &locationId,
                                         const QString &start, const QString &end)
{
    return itemConsumption(session().connection(), {.ItemID = itemId,
                                                    .LocationID = locationId,
                                                    .SummaryCode = u"WD"_s,
                                                    .StartDate = dateOf(start),
                                                    .EndDate = dateOf(end)});
}

void frmForOrderInfo::dpStart_Change()
{
    // Lives until the end of the method and so spans both loads.
    Hourglass busy;
    LoadGraph(LocationID, ItemID, startText(), endText());
    LoadGrid(ItemID, LocationID, startText(), endText());
}

void frmForOrderInfo::cmdUse_Click()
{
    // The caller gets the figures as shown, with two decimals, together with the period they were
    // worked out for. All of it is set before accept, which ends the dialog and lets the caller
    // read on.
    QuantityForOrder = corenumbers::shownNumber(flexMSH->TextMatrix(7, 1));
    StartDate = dpStart->Value();
    EndDate = dpEnd->Value();
    AMC = corenumbers::shownNumber(flexMSH->TextMatrix(2, 1));
    TheresEntry = true;
    accept();
}
