/*
 * Shows and edits one item's selling prices per room class at one location, with regular prices on
 * one tab and HMO prices on the other. ShowDialog sets the location and item, and Form_Load reads
 * both, decides between pharmacy and CSR pricing and fills the grids through LoadItemPrices. Each
 * grid has its own version, read before its prices and passed to its own save, so the two tabs are
 * saved independently. Recomputed values are proposals in the grid until Save stores them, except
 * when the HMO grid is empty: then its prices are computed through the database and loaded back.
 */
#include "pricing/frmsocializesellingprices.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/numbers.h"
#include "core/session.h"
#include "masterdata/items/clsitemmaster.h"
#include "masterdata/locations/clslocation.h"
#include "platform/controls/boxvalue.h"
#include "platform/controls/cellvalue.h"
#include "platform/controls/ctlgrid.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/regional.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/escapekey.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/modalrunner.h"
#include "pricing/pricetables.h"
#include "pricing/socializedpricing.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace
{

// Put before a handler's name to tell runEvent which event is running.
const QString source = QStringLiteral("prjStockroom.frmSocializeSellingPrices.");

// Returns the widget it names, so that a member can be created, named and assigned in one
// statement.
template <class W> W *named(W *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// Rounds before formatting, so the two decimals shown come from Round and not from the formatter's
// own rounding.
QString formatted(double value)
{
    return Regional::number(Round(value, 2), 2);
}

// A row of a room class. Enter on the last row of the grid control adds a row without one,
// which is neither checked nor saved.
bool priced(const FlexGrid &grid, int row)
{
    // Column 1 is the class ID in both grids, so the same test serves either.
    return !grid.TextMatrix(row, 1).isEmpty();
}

// The first row whose price is not above 0 is named; rows run top to bottom, in-patient before
// out-patient.
bool pricesValid(const FlexGrid &grid, int inCol, int nameCol)
{
    const auto text = [&](int r, int c) { return grid.TextMatrix(r, c); };
    // Serves both grids because the OUT price stands directly right of the IN price: columns 7 and
    // 8 in the regular grid, 6 and 7 in the HMO grid. A grid without priced rows passes, so the
    // callers test for an empty grid themselves.
    for (int r = 1; r < grid.Rows(); ++r)
        for (int c : {inCol, inCol + 1})
            if (priced(grid, r) && CellValue::number(grid, r, c) <= 0) {
                Msg::information((c == inCol ? QStringLiteral("The selling price IN (")
                                             : QStringLiteral("The selling price OUT (")) +
                                 text(r, c) + QStringLiteral(") for ") + text(r, nameCol) +
                                 QStringLiteral(" is not valid."));
                return false;
            }
    return true;
}

} // namespace

frmSocializeSellingPrices::frmSocializeSellingPrices(QWidget *parent) : QDialog(parent)
{
    EscapeKey::keepOpen(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Selling Prices"));

    txtInfo = named(new QPlainTextEdit(this), QStringLiteral("txtInfo"));
    txtInfo->setReadOnly(true);
    txtInfo->setFixedHeight(80);
    txtListCost = named(new QLineEdit(this), QStringLiteral("txtListCost"));
    txtAverageCost = named(new QLineEdit(this), QStringLiteral("txtAverageCost"));
    // The costs are shown for reference; the saves take the costs from the grid rows, not from
    // these boxes.
    for (QLineEdit *box : {txtListCost, txtAverageCost}) {
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
    }
    auto *costs = new QGridLayout;
    costs->addWidget(
        named(new QLabel(QStringLiteral("Current List Cost"), this), QStringLiteral("Label1")), 0,
        0);
    costs->addWidget(txtListCost, 0, 1);
    costs->addWidget(
        named(new QLabel(QStringLiteral("Current Average Cost"), this), QStringLiteral("Label2")),
        1, 0);
    costs->addWidget(txtAverageCost, 1, 1);
    auto *top = new QHBoxLayout;
    top->addWidget(txtInfo, 1);
    top->addLayout(costs);

    tabSocialize = named(new QTabWidget(this), QStringLiteral("tabSocialize"));
    auto *regular = new QWidget;
    auto *hmo = new QWidget;
    tabSocialize->addTab(regular, QStringLiteral("Regular Rates"));
    tabSocialize->addTab(hmo, QStringLiteral("HMO Rates"));

    grdRates = named(new ctlGrid(regular), QStringLiteral("grdRates"));
    grdRates->setMinimumSize(640, 260);
    cmdAuto = named(new QPushButton(QStringLiteral("Refresh Values"), regular),
                    QStringLiteral("cmdAuto"));
    cmdSave = named(new QPushButton(QStringLiteral("Save"), regular), QStringLiteral("cmdSave"));
    auto *regularButtons = new QHBoxLayout;
    regularButtons->addStretch();
    regularButtons->addWidget(cmdAuto);
    regularButtons->addWidget(cmdSave);
    auto *regularLayout = new QVBoxLayout(regular);
    regularLayout->addWidget(grdRates, 1);
    regularLayout->addLayout(regularButtons);

    grdHMORates = named(new FlexGrid(hmo), QStringLiteral("grdHMORates"));
    grdHMORates->setMinimumSize(640, 260);
    // Parented to the grid so that cell rectangles can be used as its geometry. The HMO grid is a
    // plain FlexGrid edited through this box, while the regular grid is a ctlGrid whose unlocked
    // columns are typed in directly.
    txtEntry_2 = named(new QLineEdit(grdHMORates), QStringLiteral("txtEntry_2"));
    // A number box in the workstation's form; Enter stays the grid's.
    EntryKeys::install(txtEntry_2);
    EntryKeys::setEnterPassThrough(txtEntry_2);
    EntryKeys::setNumeric(txtEntry_2);
    txtEntry_2->hide();
    // Installed after the EntryKeys calls, since Qt asks the most recently installed filter first.
    txtEntry_2->installEventFilter(this);
    chkAllHMORates =
        named(new QCheckBox(QStringLiteral("AutoCompute"), hmo), QStringLiteral("chkAllHMORates"));
    cmdSave_HMO =
        named(new QPushButton(QStringLiteral("Save"), hmo), QStringLiteral("cmdSave_HMO"));
    auto *hmoButtons = new QHBoxLayout;
    hmoButtons->addWidget(chkAllHMORates);
    hmoButtons->addStretch();
    hmoButtons->addWidget(cmdSave_HMO);
    auto *hmoLayout = new QVBoxLayout(hmo);
    hmoLayout->addWidget(grdHMORates, 1);
    hmoLayout->addLayout(hmoButtons);

    cmdCancel = named(new QPushButton(QStringLiteral("CANCEL"), this), QStringLiteral("cmdCancel"));
    // Keeps Enter, which confirms a price in the grids, from also pressing a button.
    for (QPushButton *b : {cmdAuto, cmdSave, cmdSave_HMO, cmdCancel})
        b->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(tabSocialize, 1);
    layout->addLayout(bottom);

    connect(cmdAuto, &QPushButton::clicked, this, &frmSocializeSellingPrices::cmdAuto_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmSocializeSellingPrices::cmdSave_Click);
    // clicked follows the user's action, unlike toggled, which would also run the computation when
    // code sets the box.
    connect(chkAllHMORates, &QCheckBox::clicked, this,
            &frmSocializeSellingPrices::chkAllHMORates_Click);
    connect(grdHMORates, &FlexGrid::Click, this, &frmSocializeSellingPrices::grdHMORates_Click);
    connect(cmdSave_HMO, &QPushButton::clicked, this,
            &frmSocializeSellingPrices::cmdSave_HMO_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSocializeSellingPrices::cmdCancel_Click);
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Figure, {"txtListCost", "txtAverageCost"});
}

void frmSocializeSellingPrices::ShowDialog(const QString &paramLocationID,
                                           const QString &paramItemID)
{
    // Both IDs have to be in place before Form_Load, which reads them for the location, the item
    // and the prices.
    LocationID = paramLocationID;
    ItemID = paramItemID;
    Form_Load();
    ModalRunner::exec(*this);
}

void frmSocializeSellingPrices::Form_Load()
{
    runEvent(source + QStringLiteral("Form_Load"), [&](Proc &) {
        Connection &conn = session().connection();
        // The cost that prices are based on gets the tinted background: list cost when isListCost
        // is set, otherwise average cost.
        const bool listBasis = hospital().isListCost;
        txtListCost->setStyleSheet(listBasis ? QStringLiteral("background: #ffffe1") : QString());
        txtAverageCost->setStyleSheet(listBasis ? QString()
                                                : QStringLiteral("background: #ffffe1"));
        clsLocation location;
        location.LoadLocation(LocationID, conn);
        // The location decides which kind of pricing applies; the flag is kept because Refresh
        // Values and the HMO computation need it again later.
        m_pharmacy = location.PharmaPrice;
        m_locationName = location.Description;
        clsItemMaster item;
        item.ActiveConnection = &conn;
        // Cleared before loading, so that an item that cannot be loaded shows blank names and
        // costs and not those of the item shown before.
        m_itemName.clear();
        m_itemDesc.clear();
        txtListCost->clear();
        txtAverageCost->clear();
        if (item.loadItem(ItemID)) {
            txtListCost->setText(formatted(item.ListCost));
            txtAverageCost->setText(formatted(item.AverageCost));
            m_itemName = item.ItemName;
            m_itemDesc = item.ItemDesc;
        }
        // False asks for the stored prices; opening the window does not recompute anything.
        LoadItemPrices(false, m_pharmacy);
        txtInfo->setPlainText(
            m_itemName + u'\n' + m_itemDesc + u'\n' + m_locationName + u'\n' +
            (m_pharmacy ? QStringLiteral("Use pharmacy price") : QStringLiteral("Use CSR price")));
        // The HMO page follows the same switch that LoadItemPrices tests, so a visible page has
        // been loaded. The first tab is selected because the window may have been left on the
        // other one.
        tabSocialize->setTabVisible(1, hospital().InvSwitches.enableSocializePricingHMORates());
        tabSocialize->setCurrentIndex(0);
    });
}

void frmSocializeSellingPrices::LoadItemPrices(bool recompute, bool pharmacy)
{
    // recompute reaches the regular prices alone; the HMO grid is reloaded from its stored prices
    // whatever its value.
    load_RegularRates(recompute, pharmacy);
    if (hospital().InvSwitches.enableSocializePricingHMORates())
        load_HMORates();
}

void frmSocializeSellingPrices::InitGrdRates(bool byRange)
{
    ctlGrid &g = *grdRates;
    g.setCols(9);
    g.setRows(2);
    // The column numbers are shared with load_RegularRates and cmdSave_Click. Rate 2 is given no
    // width when prices do not depend on a range, but its column stays in place, so the prices
    // remain in 7 and 8 and its value is still loaded and saved.
    const struct {
        const char *heading;
        int width;
    } columns[] = {{"", 0},
                   {"ClassID", 696},
                   {"Room Class", 2580},
                   {"List Cost", 1260},
                   {"Average Cost", 1224},
                   {"Rate", 768},
                   {"Rate 2", byRange ? 768 : 0},
                   {"Price IN", 1020},
                   {"Price OUT", 1020}};
    for (int c = 0; c < 9; ++c) {
        g.SetText(0, c, QLatin1String(columns[c].heading));
        g.SetColWidth(c, columns[c].width);
        // The two prices are the columns open to typing; IDs, costs and rates are locked.
        g.SetColumnLock(c, c < 7);
        g.SetColumnFilter(c, c < 7 ? 0 : 3);
    }
    // Leaves the headings, so that rows of an earlier load do not survive a shorter one.
    g.RemoveRow(1);
}

void frmSocializeSellingPrices::load_RegularRates(bool recompute, bool pharmacy)
{
    Connection &conn = session().connection();
    // Decides both how a proposal is computed and whether the Rate 2 column is visible, so the
    // query and the grid follow one answer.
    const bool byRange = SocializedByRoomClassAndRange(pharmacy);
    tabSocialize->setTabText(0, (pharmacy ? QStringLiteral("Pharmacy") : QStringLiteral("CSR")) +
                                    QStringLiteral(" Rates"));
    Recordset rs;
    // A recomputation leaves m_regularVersion alone: the proposal replaces the cells, not the
    // stored prices, so the save has to go on claiming the version those were last loaded or saved
    // at.
    if (recompute) {
        const PricingStatement q = Query_SocializedPricing(
            1, ItemID, LocationID, SellingPriceBasisField(), pharmacy, byRange, false, 0);
        rs = conn.query(q.sql, q.params);
    } else {
        // Taken before the prices, so that a change falling between the two reads leaves the older
        // version here and can still be noticed when saving.
        m_regularVersion = roomClassPricesVersion(conn, false, LocationID, ItemID);
        rs = storedRoomClassPrices(conn, ItemID, LocationID);
    }
    InitGrdRates(byRange);
    ctlGrid &g = *grdRates;
    for (int n = 1; !rs.isEOF(); rs.MoveNext(), ++n) {
        // Adds a row when the next one is missing: with just the headings, n = 1 meets Rows() = 1
        // and the grid grows to 2.
        if (n >= g.Rows())
            g.setRows(g.Rows() + 1);
        g.SetText(n, 1, rs.text(QStringLiteral("RoomClassID")));
        g.SetText(n, 2, rs.text(QStringLiteral("RoomClass")));
        const struct {
            int col;
            const char *field;
            bool money;
        } figures[] = {{3, "ListCost", true},        {4, "AverageCost", true},
                       {5, "roomratemarkup", false}, {6, "roomratemarkup2", false},
                       {7, "SellingPriceIn", true},  {8, "SellingPriceOut", true}};
        // For example, a stored price of 12.345678 shows as 12.35 and, left untouched, is saved as
        // 12.345678. The same figure from Refresh Values shows as 12.35 and is saved as 12.35. The
        // mark-up rates are not money and are shown without being cut to two decimals.
        for (const auto &f : figures) {
            const double value = rs.number(QLatin1String(f.field));
            g.SetText(n, f.col, f.money ? formatted(value) : FlexGrid::valueText(value));
            // Stored prices keep every decimal beside the two they show, so that saving them
            // again stores them as they were; a recomputed proposal is taken as shown.
            if (!recompute && !rs.isNull(QLatin1String(f.field)))
                CellValue::set(*g.grdGrid, n, f.col, value, g.GetText(n, f.col));
        }
    }
}

void frmSocializeSellingPrices::load_HMORates()
{
    // The box lies over a cell that is about to be replaced; text still in it is dropped.
    txtEntry_2->hide();
    grdHMORates->Clear();
    grdHMORates->setCols(2);
    grdHMORates->setRows(2);
    // Every location keeps HMO prices, whichever price table it takes its regular ones from.
    m_hmoVersion = roomClassPricesVersion(session().connection(), true, LocationID, ItemID);
    grdHMORates->setDataSource(
        storedHmoRoomClassPrices(session().connection(), ItemID, LocationID));
    // This grid has no Rate 2 column, so its prices stand in 6 and 7, one place left of those in
    // the regular grid. Validation, editing and saving rely on these positions.
    grdHMORates->setFormatString(
        QStringLiteral("    |<ClassID |<Room Class                                 |<List Cost "
                       "          |< Average Cost |< Rate      |< Price IN      |< Price OUT   "));
}

// Replaces the regular grid with freshly computed prices, including any typed but unsaved ones.
// Nothing is stored until cmdSave_Click.
void frmSocializeSellingPrices::cmdAuto_Click()
{
    runEvent(source + QStringLiteral("cmdAuto_Click"),
             [&](Proc &) { load_RegularRates(true, m_pharmacy); });
}

bool frmSocializeSellingPrices::ValidateSellingPrices()
{
    // Passes the grid inside the control, since pricesValid reads plain FlexGrid cells; 7 is Price
    // IN and 2 the room class named in the message.
    return pricesValid(*grdRates->grdGrid, 7, 2);
}

bool frmSocializeSellingPrices::ValidateHMOSellingPrices()
{
    // The IN price is in column 6 here.
    return pricesValid(*grdHMORates, 6, 2);
}

void frmSocializeSellingPrices::cmdSave_Click()
{
    runEvent(source + QStringLiteral("cmdSave_Click"), [&](Proc &) {
        // Checked before anything is gathered, so one price of 0 or less keeps the whole set from
        // being saved.
        if (!ValidateSellingPrices())
            return;
        ctlGrid &g = *grdRates;
        if (g.GetText(1, 1).isEmpty())
            return;
        // The values follow the column order 3 to 8: list cost, average cost, both rates, then the
        // IN and OUT prices. CellValue gives the full stored number where one was kept beside the
        // text.
        QList<RoomClassPrice> prices;
        const FlexGrid &cells = *g.grdGrid;
        for (int r = 1; r < g.Rows(); ++r)
            if (priced(cells, r))
                prices << RoomClassPrice{g.GetText(r, 1),
                                         CellValue::number(cells, r, 3),
                                         CellValue::number(cells, r, 4),
                                         CellValue::number(cells, r, 5),
                                         CellValue::number(cells, r, 6),
                                         CellValue::number(cells, r, 7),
                                         CellValue::number(cells, r, 8)};
        // False selects the regular prices. The returned version replaces the old one, so that the
        // window can save again without being taken for an outdated copy.
        m_regularVersion = saveRoomClassPrices(session().connection(), false, LocationID, ItemID,
                                               prices, session().employeeCode(), m_regularVersion);
        Msg::information(QStringLiteral("DONE."));
    });
}

void frmSocializeSellingPrices::chkAllHMORates_Click()
{
    // Clearing the box computes nothing and does not bring back earlier prices.
    if (!chkAllHMORates->isChecked())
        return;
    runEvent(source + QStringLiteral("chkAllHMORates_Click"), [&](Proc &) {
        FlexGrid &g = *grdHMORates;
        if (g.Rows() > 1 && !g.TextMatrix(1, 1).isEmpty()) {
            // Matches the grid's columns to the pricing basis: 3 is list cost, 4 is average cost.
            const int costCol = hospital().isListCost ? 3 : 4;
            for (int r = 1; r < g.Rows(); ++r) {
                // The rate is a percentage added to the cost: a cost of 200 with a rate of 25
                // gives 200 * (25 / 100 + 1) = 250, and a rate of 0 gives the cost itself. IN and
                // OUT get the same price. These are changes in the grid, written by
                // cmdSave_HMO_Click.
                const double price =
                    CellValue::number(g, r, costCol) * (CellValue::number(g, r, 5) / 100 + 1);
                CellValue::set(g, r, 6, price);
                CellValue::set(g, r, 7, price);
            }
            return;
        }
        // With no HMO rows to work on, the prices are computed for the item at this location and
        // then read back, which also picks up their version. The reload covers the regular grid
        // too, so unsaved edits or proposals there are replaced by the stored prices.
        computeHmoRoomClassPrices(session().connection(), LocationID, ItemID,
                                  SellingPriceBasisField(), session().employeeCode());
        LoadItemPrices(false, m_pharmacy);
    });
}

void frmSocializeSellingPrices::placeEntry()
{
    FlexGrid &g = *grdHMORates;
    // Opens the box on the grid's current cell; the row and column have to be set before the call.
    BoxValue::showCell(txtEntry_2, g, g.Row(), g.Col());
    QRect cell = g.cellRect(g.Row(), g.Col());
    cell.setHeight(cell.height() - 2);
    txtEntry_2->setGeometry(cell);
    txtEntry_2->show();
    txtEntry_2->setFocus();
    txtEntry_2->selectAll();
}

void frmSocializeSellingPrices::grdHMORates_Click()
{
    FlexGrid &g = *grdHMORates;
    const int col = g.Col();
    // A click on any other column closes the box, since IDs, costs and rates are not edited here.
    if (col != 6 && col != 7) {
        txtEntry_2->hide();
        return;
    }
    // The heading row and rows without a class ID do not open the box.
    if (g.Row() >= 1 && !g.TextMatrix(g.Row(), 1).isEmpty())
        placeEntry();
}

void frmSocializeSellingPrices::txtEntry_2_Enter()
{
    FlexGrid &g = *grdHMORates;
    const int row = g.Row();
    // Without a class ID the row has no price to hold, so the text is dropped and the box closed.
    if (g.TextMatrix(row, 1).isEmpty()) {
        txtEntry_2->hide();
        return;
    }
    BoxValue::takeIntoCell(txtEntry_2, g, row, g.Col());
    // Enter walks through the prices row by row. With two room classes the path is IN of row 1,
    // OUT of row 1, IN of row 2, OUT of row 2, after which the box closes.
    if (g.Col() == 6) {
        g.setCol(7);
    } else if (row + 1 < g.Rows()) {
        g.setRow(row + 1);
        g.setCol(6);
    } else {
        txtEntry_2->hide();
        return;
    }
    placeEntry();
}

bool frmSocializeSellingPrices::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtEntry_2) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Covers the main and the keypad key. The event is consumed, so Enter moves to the
            // next price and goes no further.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                txtEntry_2_Enter();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving the box by any way other than Enter drops its text, a click on Save included
            // once that takes the focus.
            txtEntry_2->hide();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSocializeSellingPrices::cmdSave_HMO_Click()
{
    runEvent(source + QStringLiteral("cmdSave_HMO_Click"), [&](Proc &) {
        FlexGrid &g = *grdHMORates;
        // An empty grid is left without a message, before validation.
        if (g.Rows() < 2 || g.TextMatrix(1, 1).isEmpty())
            return;
        if (!ValidateHMOSellingPrices())
            return;
        // The fifth value, the second rate, is a constant 0 because HMO prices have one rate per
        // class.
        QList<RoomClassPrice> prices;
        for (int r = 1; r < g.Rows(); ++r)
            prices << RoomClassPrice{g.TextMatrix(r, 1),
                                     CellValue::number(g, r, 3),
                                     CellValue::number(g, r, 4),
                                     CellValue::number(g, r, 5),
                                     0,
                                     CellValue::number(g, r, 6),
                                     CellValue::number(g, r, 7)};
        // True selects the HMO prices, which are saved against their own version; the regular grid
        // and m_regularVersion are not touched.
        m_hmoVersion = saveRoomClassPrices(session().connection(), true, LocationID, ItemID, prices,
                                           session().employeeCode(), m_hmoVersion);
        Msg::information(QStringLiteral("DONE."));
    });
}

void frmSocializeSellingPrices::cmdCancel_Click()
{
    // Closes without asking, so changes not yet saved on either tab are not stored.
    close();
}
