/*
 * Keeps the items of one stock location, with a list page to find them and a details page to
 * enter, price and save one. RefreshData reads the list for the location, search text, sorting and
 * filter and notes the current row's code in strItemCode; turning to the details page hands that
 * code to LoadData, where an empty code starts a new entry. LoadData remembers the row version,
 * the original prices and the figures as shown and as stored, and cmdSave_Click passes them on
 * with the boxes' texts. Leaving a box runs its check from m_checks, which can hold the focus
 * there.
 */
#include "masterdata/itemlocation/frmbuildproductdept.h"

#include "platform/controls/searchbox.h"
#include "platform/forms/leavecheck.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/locationprocedures.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/recordversions.h"
#include "core/reportfiles.h"
#include "core/sellingprice.h"
#include "core/session.h"
#include "core/userlog.h"
#include "core/userrights.h"
#include "core/valuesettings.h"
#include "masterdata/codes/clsitemclass.h"
#include "masterdata/codes/coderecords.h"
#include "masterdata/itemlocation/clsitem.h"
#include "masterdata/itemlocation/entryrules.h"
#include "masterdata/itemlocation/itemlocationqueries.h"
#include "masterdata/itemlocation/locationentrysave.h"
#include "masterdata/itemlocation/procedures.h"
#include "masterdata/items/clsitemmaster.h"
#include "masterdata/locations/clssupplier.h"
#include "platform/base/clock.h"
#include "platform/controls/colornumbers.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/fieldscroller.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/lockedbox.h"
#include "platform/controls/regional.h"
#include "platform/db/connection.h"
#include "platform/forms/backgroundwork.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "platform/reports/reportexport.h"
#include "reporting/engine/reportengine.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

using ItemLocation::activeCabinets;
using ItemLocation::cabinetNameOfItem;
using ItemLocation::entryExtras;
using ItemLocation::EntryField;
using ItemLocation::Figure;
using ItemLocation::forEachLocationItem;
using ItemLocation::itemAtLocation;
using ItemLocation::itemName;
using ItemLocation::itemPriceLimits;
using ItemLocation::LocationEntry;
using ItemLocation::saveLocationEntry;
using ItemLocation::SaveOutcome;
using ItemLocation::storedSwitch;

namespace
{

// Prefix of the procedure names given to runEvent. Each handler adds its own part, so the name
// passed on tells which event of which window was running.
const QString kSource = QStringLiteral("prjStockroom.frmBuildProductDept.");

// Names a widget and returns it with its own type, so creating, naming and storing it fit in one
// expression. The names are more than labels: validateField builds the procedure name of a check
// from the box's objectName.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// The code has to match in full and in the same case; a hospital whose code differs in either gets
// none of the variant's boxes or rules.
bool isClient(const char *code)
{
    return hospital().ClientName == QLatin1String(code);
}

// Why the code of an entry opened or saved cannot be typed over.
const QString kCodeKept = QStringLiteral("The item of this entry: to enter another, click NEW.");

// A figure as the workstation writes it, without grouping or trailing zeros: the save reads the
// boxes back in the workstation's format.
QString numberText(double value)
{
    QLocale local;
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    return local.toString(value, 'g', 15);
}

// The two row colours of the list. The legend that buildList draws under the grid uses the same
// constants, so a colour changed here changes in both places.
constexpr qint64 kBelowStockLevel = ColorNumber::rgb(255, 255, 192);
constexpr qint64 kInactiveInMaster = ColorNumber::rgb(255, 192, 192);

} // namespace

namespace
{

// Positions of the fields from which a row's date text and colour are made, looked up once per
// list and not by name again for each row.
struct ListColumns {
    int date, level, onHand, master;
};

// The rows have to carry all four fields under these names, because appendShown uses the positions
// to index a row without testing them.
ListColumns listColumns(const Recordset &fields)
{
    return {fields.indexOf(QStringLiteral("LastOrderDate")),
            fields.indexOf(QStringLiteral("StockLevel")), fields.indexOf(QStringLiteral("OnHand")),
            fields.indexOf(QStringLiteral("Active Master"))};
}

// Adds a row as the grid shows it: the date in the workstation's date form, and its colour.
void appendShown(ItemLocation::PreparedItemList &list, const ListColumns &c, QVariantList row)
{
    row[c.date] = Regional::dateText(dbvalue::toDateTime(row[c.date]).date());
    // Strictly below: at a level of 10, a stock of 9 is coloured and a stock of 10 is not. A NULL
    // quantity counts as 0. The stock level is tested before the master status, so an inactive
    // item that has run low shows the stock colour, not the inactive one.
    const bool below = row[c.onHand].toDouble() < row[c.level].toDouble();
    // One colour goes in for each row, 0 meaning none, so that colours and rows keep the same
    // index. showItemList relies on this when it walks the grid.
    list.colours << (below                                                   ? kBelowStockLevel
                     : row[c.master].toString() == QLatin1String("Inactive") ? kInactiveInMaster
                                                                             : 0);
    list.rows.appendRow(std::move(row));
}

} // namespace

// Reads from the recordset's current row to its end and leaves it there, so a set that was already
// walked through gives a list without rows. The values go into a new set, since appendShown
// replaces the date by text and the caller's rows should keep theirs.
ItemLocation::PreparedItemList ItemLocation::prepareItemList(Recordset &rows)
{
    const QStringList fields = rows.fields();
    PreparedItemList list{Recordset(fields), {}};
    const ListColumns columns = listColumns(list.rows);
    list.colours.reserve(rows.RecordCount());
    for (; !rows.isEOF(); rows.MoveNext()) {
        QVariantList row;
        row.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            row << rows.value(i);
        appendShown(list, columns, std::move(row));
    }
    return list;
}

// Builds the same kind of list as prepareItemList, but straight from the query's rows as they
// arrive. It works on the connection it is given and uses no widget, which is what lets
// readListInBackground run it away from the window.
ItemLocation::PreparedItemList ItemLocation::readItemList(Connection &conn,
                                                          const LocationListFilter &filter)
{
    PreparedItemList list;
    ListColumns columns{};
    int width = 0;
    forEachLocationItem(conn, filter, [&](const QSqlQuery &q) {
        // The field names are taken from the first row's record, so the columns are set up there
        // and width tells that it has been done. A query without rows leaves a list without
        // fields; RefreshData therefore looks at the row count before it shows anything.
        if (width == 0) {
            const QSqlRecord record = q.record();
            QStringList fields;
            for (int i = 0; i < record.count(); ++i)
                fields << record.fieldName(i);
            list.rows = Recordset(fields);
            columns = listColumns(list.rows);
            width = int(fields.size());
        }
        QVariantList row;
        row.reserve(width);
        for (int i = 0; i < width; ++i)
            row << q.value(i);
        appendShown(list, columns, std::move(row));
    });
    return list;
}

// Binds the rows, sets captions and widths and then colours the marked rows cell by cell. Drawing
// is off meanwhile and afterwards goes back to the state it was found in, so a caller who had
// switched it off still has it off.
void ItemLocation::showItemList(FlexGrid &grid, const PreparedItemList &list)
{
    const bool redraw = grid.Redraw();
    grid.setRedraw(false);
    grid.setFixedCols(0);
    grid.setDataSource(list.rows);
    grid.setFormatString(QStringLiteral(
        "<Code |<Product Name |<Brand Name |<Description |<Supplier |>In-Patient "
        "Markup |>Out-Patient Markup |<Status |>Packing |>List Cost |<Classification"));
    // Eleven columns have captions. The three after them get width 0, so their values are in the
    // grid but take up no room.
    const int widths[] = {1000, 3000, 2000, 3000, 2000, 2000, 2000,
                          2000, 2000, 2000, 2000, 0,    0,    0};
    for (int c = 0; c < 14; ++c)
        grid.setColWidth(c, widths[c]);
    // A cell is coloured by making it the current one, so the walk below moves the current cell
    // about. Its place is noted here and restored once the grid's signals are on again.
    const int row = grid.Row();
    const int col = grid.Col();
    {
        // Walking the rows only colours them: the current cell's handlers hear the last move.
        const QSignalBlocker walking(&grid);
        for (int r = 1; r < grid.Rows(); ++r) {
            // Grid row 0 is the heading, so grid row 1 belongs to colours[0].
            const qint64 colour = list.colours[r - 1];
            if (colour == 0)
                continue;
            grid.setRow(r);
            for (int c = 0; c < grid.Cols(); ++c) {
                grid.setCol(c);
                grid.setCellBackColor(colour);
            }
        }
    }
    grid.setRow(row);
    grid.setCol(col);
    grid.setRedraw(redraw);
}

// For a caller that holds the rows already. The recordset is walked to its end on the way, so it
// has to be moved back before it is read again.
void ItemLocation::showItemList(FlexGrid &grid, Recordset &rows)
{
    showItemList(grid, prepareItemList(rows));
}

// Builds the widgets and their connections but reads nothing from the database; that waits for
// Form_Load at the first show. The pages have to be built before m_checks is filled, because the
// boxes they create are its keys.
frmBuildProductDept::frmBuildProductDept(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmBuildProductDept"));
    setWindowTitle(QStringLiteral("Update Product Table (Location)"));

    auto *outer = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    outer->addLayout(left, 1);

    auto *top = new QHBoxLayout;
    lblLocation = new QLabel(QStringLiteral("Location"), this);
    cboLocation = named(new DataCombo(this), "cboLocation");
    cboLocation->setEditable(true);
    cboLocation->setMinimumWidth(300);
    top->addWidget(lblLocation);
    top->addWidget(cboLocation);
    top->addStretch();
    left->addLayout(top);

    tabBuildFile = named(new QTabWidget(this), "tabBuildFile");
    auto *listPage = new QWidget;
    auto *detailsPage = new QWidget;
    tabBuildFile->addTab(listPage, QStringLiteral("Item &List"));
    tabBuildFile->addTab(detailsPage, QStringLiteral("It&em Details"));
    left->addWidget(tabBuildFile);
    buildList(listPage);
    buildDetails(detailsPage);

    auto *commands = new QVBoxLayout;
    const QStringList captions{QStringLiteral("&NEW"), QStringLiteral("&EDIT"),
                               QStringLiteral("&REFRESH"), QStringLiteral("&PRINT"),
                               QStringLiteral("&CLOSE")};
    for (int i = 0; i < 5; ++i) {
        cmdOptions[i] = new QPushButton(captions[i], this);
        cmdOptions[i]->setObjectName(QStringLiteral("cmdOptions_%1").arg(i));
        // A click on a command does not take the focus, so the field being typed in is not left
        // and its check does not run first. NEW or CLOSE can be used while a box still holds a
        // text that its check would refuse.
        cmdOptions[i]->setFocusPolicy(Qt::NoFocus);
        cmdOptions[i]->setMinimumWidth(90);
        commands->addWidget(cmdOptions[i]);
        connect(cmdOptions[i], &QPushButton::clicked, this, [this, i] {
            runEvent(kSource + QStringLiteral("cmdOptions_Click"),
                     [&](Proc &) { cmdOptions_Click(i); });
        });
    }
    commands->addStretch();
    outer->addLayout(commands);

    connect(cboLocation, &QComboBox::currentTextChanged, this, [this] {
        runEvent(kSource + QStringLiteral("cboLocation_Change"),
                 [&](Proc &) { cboLocation_Change(); });
    });
    connect(tabBuildFile, &QTabWidget::currentChanged, this, [this] {
        runEvent(kSource + QStringLiteral("tabBuildFile_Click"),
                 [&](Proc &) { tabBuildFile_Click(); });
    });
    // The answer says whether the focus may go: false keeps it in the old field. validateField
    // looks into m_checks only when it is asked, so the table can be filled further down.
    new LeaveCheck(this, {}, [this](QWidget *old, QWidget *) {
        // The save puts the focus on the field it refused.
        return m_returning || validateField(old);
    });
    // Installed on the application and not on single boxes, so eventFilter sees the keys of all
    // widgets in the program and has to sort out its own. The destructor takes it off again.
    qApp->installEventFilter(this);

    // Ties each box that has a rule to its check. validateField looks nowhere else, so a box
    // missing here can be left with any text, and a new box with a rule needs its line in this
    // table.
    m_checks = {
        {txtCode, [this](bool &c) { txtCode_Validate(c); }},
        {txtItemID, [this](bool &c) { txtItemID_Validate(c); }},
        {txtMinimumStockLevel, [this](bool &c) { txtMinimumStockLevel_Validate(c); }},
        {txtAverageConsumption, [this](bool &c) { txtAverageConsumption_Validate(c); }},
        {txtFloor, [this](bool &c) { txtFloor_Validate(c); }},
        {txtCeiling, [this](bool &c) { txtCeiling_Validate(c); }},
        {txtPPMP, [this](bool &c) { txtPPMP_Validate(c); }},
        {txtMarkupIn, [this](bool &c) { txtMarkupIn_Validate(c); }},
        {txtMarkupOut, [this](bool &c) { txtMarkupOut_Validate(c); }},
        {txtVAMarkUpIn, [this](bool &c) { txtVAMarkUpIn_Validate(c); }},
        {txtVAMarkUpOut, [this](bool &c) { txtVAMarkUpOut_Validate(c); }},
        {txtHMOMarkUpIn, [this](bool &c) { txtHMOMarkUpIn_Validate(c); }},
        {txtHMOMarkUpOut, [this](bool &c) { txtHMOMarkUpOut_Validate(c); }},
        {txtSellingPriceIn, [this](bool &c) { txtSellingPriceIn_Validate(c); }},
        {txtSellingPriceOut, [this](bool &c) { txtSellingPriceOut_Validate(c); }},
        {txtCoPrice, [this](bool &c) { txtCoPrice_Validate(c); }},
        {txtAverageCost, [this](bool &c) { txtAverageCost_Validate(c); }},
        {txtLC, [this](bool &c) { txtLC_Validate(c); }},
    };
    resize(1000, 640);
}

frmBuildProductDept::~frmBuildProductDept()
{
    qApp->removeEventFilter(this);
}

void frmBuildProductDept::buildList(QWidget *page)
{
    auto *v = new QVBoxLayout(page);
    auto *search = new QHBoxLayout;
    lblSearch = new QLabel(QStringLiteral("&Search"), page);
    txtSearch = named(new QLineEdit(page), "txtSearch");
    lblSearch->setBuddy(txtSearch);
    chkActive = named(new QCheckBox(QStringLiteral("Display Inactive Records"), page), "chkActive");
    search->addWidget(lblSearch);
    search->addWidget(txtSearch, 1);
    search->addWidget(chkActive);
    v->addLayout(search);

    fraSorting = named(new QGroupBox(QStringLiteral("Sorting"), page), "fraSorting");
    auto *sorting = new QHBoxLayout(fraSorting);
    const QStringList sorts{QStringLiteral("Code"), QStringLiteral("Description"),
                            QStringLiteral("Supplier"), QStringLiteral("Class")};
    for (int i = 0; i < 4; ++i) {
        optSorting[i] = new QRadioButton(sorts[i], fraSorting);
        optSorting[i]->setObjectName(QStringLiteral("optSorting_%1").arg(i));
        sorting->addWidget(optSorting[i]);
        connect(optSorting[i], &QRadioButton::clicked, this, [this] {
            runEvent(kSource + QStringLiteral("optSorting_Click"), [&](Proc &) { RefreshData(); });
        });
    }
    // Description is the sorting to start with. The handlers of the sorting and of the inactive
    // box listen to clicked, which a change made in code does not emit, so setting it here reads
    // no list.
    optSorting[1]->setChecked(true);
    sorting->addStretch();
    v->addWidget(fraSorting);

    grdListing = named(new FlexGrid(page), "grdListing");
    grdListing->setSelectionMode(FlexGrid::flexSelectionByRow);
    v->addWidget(grdListing, 1);

    auto *legend = new QHBoxLayout;
    const QStringList legends{QStringLiteral("Inactive in Master File"),
                              QStringLiteral("Below Stock Level")};
    const qint64 colours[] = {kInactiveInMaster, kBelowStockLevel};
    // Counts down so that Below Stock Level stands first in the legend, while index 0 remains the
    // inactive one in the captions, the colours and the member arrays alike.
    for (int i = 1; i >= 0; --i) {
        Shape1[i] = new QFrame(page);
        Shape1[i]->setFixedSize(24, 14);
        Shape1[i]->setFrameShape(QFrame::Box);
        Shape1[i]->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;")
                                     .arg(ColorNumber::toColor(colours[i]).name()));
        Label4[i] = new QLabel(legends[i], page);
        legend->addWidget(Shape1[i]);
        legend->addWidget(Label4[i]);
        legend->addSpacing(16);
    }
    legend->addStretch();
    v->addLayout(legend);

    EntryKeys::setEnterPassThrough(txtSearch);
    typeInCapitals(txtSearch);
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] {
        runEvent(kSource + QStringLiteral("txtSearch_KeyPress"),
                 [&](Proc &) { txtSearch_Enter(); });
    });
    connect(chkActive, &QCheckBox::clicked, this, [this] {
        runEvent(kSource + QStringLiteral("chkActive_Click"), [&](Proc &) { RefreshData(); });
    });
    connect(grdListing, &FlexGrid::RowColChange, this, [this] {
        runEvent(kSource + QStringLiteral("grdListing_RowColChange"),
                 [&](Proc &) { grdListing_RowColChange(); });
    });
    connect(grdListing, &FlexGrid::Click, this, [this] {
        runEvent(kSource + QStringLiteral("grdListing_Click"), [&](Proc &) { grdListing_Click(); });
    });
    connect(grdListing, &FlexGrid::DblClick, this, [this] {
        runEvent(kSource + QStringLiteral("grdListing_DblClick"),
                 [&](Proc &) { cmdOptions_Click(1); });
    });
    // Enter opens the current row as EDIT does. Other keys are looked at only to start a search
    // from the grid without going to the search box first.
    connect(grdListing, &FlexGrid::KeyDown, this, [this](int &key, int) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            runEvent(kSource + QStringLiteral("grdListing_KeyDown"),
                     [&](Proc &) { cmdOptions_Click(1); });
            return;
        }
        // Only a key whose name is a single letter or digit starts a search; names such as F1 or
        // Down are longer and are passed over. The character replaces the old search text, and the
        // cursor is put behind it so that typing simply continues in the search box.
        const QString ch = QKeySequence(key).toString().toUpper();
        if (ch.size() == 1 && (ch[0].isDigit() || (ch[0] >= u'A' && ch[0] <= u'Z'))) {
            txtSearch->setText(ch);
            txtSearch->setCursorPosition(1);
            txtSearch->setFocus();
        }
    });
}

// Creates the boxes for all hospital variants, whether they will be seen or not. Form_Load then
// decides what is visible, enabled or locked, so the handlers can read and write any box without
// asking whether it exists.
void frmBuildProductDept::buildDetails(QWidget *page)
{
    auto *pageLayout = new QVBoxLayout(page);
    // The fields scroll when the work area is lower than they are; SAVE and CANCEL stay below
    // them in sight, so a user never has to find them by scrolling.
    auto *fields = new FieldScroller(page);
    fraEdit = named(new QGroupBox, "fraEdit");
    fields->setWidget(fraEdit);
    pageLayout->addWidget(fields, 1);
    auto *g = new QGridLayout(fraEdit);
    const auto line = [&](const char *name, QWidget *parent, bool readOnly = false) {
        auto *e = named(new QLineEdit(parent), name);
        e->setReadOnly(readOnly);
        return e;
    };
    // The caption goes into column col and the box into col + 1; span counts for the box alone.
    // Name, at column 2 with span 3, therefore has its box in columns 3 to 5.
    const auto labelled = [](QGridLayout *grid, int row, int col, const QString &caption,
                             QWidget *w, int span = 1) {
        grid->addWidget(new QLabel(caption), row, col);
        grid->addWidget(w, row, col + 1, 1, span);
    };

    // Item master data.
    txtCode = line("txtCode", fraEdit);
    txtProductName = line("txtProductName", fraEdit, true);
    txtProductDesc = line("txtProductDesc", fraEdit, true);
    txtSupplierName = line("txtSupplierName", fraEdit, true);
    txtManufacturer = line("txtManufacturer", fraEdit, true);
    txtPacking = line("txtPacking", fraEdit, true);
    txtUOMDesc = line("txtUOMDesc", fraEdit, true);
    txtListCost = line("txtListCost", fraEdit, true);
    txtAverageCost = line("txtAverageCost", fraEdit, true);
    txtProductClass = line("txtProductClass", fraEdit, true);
    txtOnHand = line("txtOnHand", fraEdit, true);
    txtGLCode = line("txtGLCode", fraEdit);
    labelled(g, 0, 0, QStringLiteral("Code"), txtCode);
    labelled(g, 0, 2, QStringLiteral("Name"), txtProductName, 3);
    labelled(g, 1, 0, QStringLiteral("Description"), txtProductDesc, 5);
    labelled(g, 2, 0, QStringLiteral("Supplier"), txtSupplierName, 3);
    labelled(g, 2, 4, QStringLiteral("Packing"), txtPacking);
    labelled(g, 3, 0, QStringLiteral("Manufacturer"), txtManufacturer, 3);
    labelled(g, 3, 4, QStringLiteral("UOM"), txtUOMDesc);
    labelled(g, 4, 0, QStringLiteral("Product Class"), txtProductClass, 3);
    labelled(g, 4, 4, QStringLiteral("List Cost"), txtListCost);
    labelled(g, 5, 0, QStringLiteral("GL Code"), txtGLCode);
    labelled(g, 5, 2, QStringLiteral("On Hand"), txtOnHand);
    labelled(g, 5, 4, QStringLiteral("Average Cost"), txtAverageCost);

    // Mark-ups and prices.
    fraPrices = named(new QGroupBox(QStringLiteral("Markup"), fraEdit), "fraPrices");
    auto *pg = new QGridLayout(fraPrices);
    txtMarkupIn = line("txtMarkupIn", fraPrices);
    txtMarkupOut = line("txtMarkupOut", fraPrices);
    txtSellingPriceIn = line("txtSellingPriceIn", fraPrices);
    txtSellingPriceOut = line("txtSellingPriceOut", fraPrices);
    labelled(pg, 0, 0, QStringLiteral("Inpatient Markup (%)"), txtMarkupIn);
    labelled(pg, 0, 2, QStringLiteral("Inpatient Selling Price"), txtSellingPriceIn);
    labelled(pg, 1, 0, QStringLiteral("Outpatient Markup (%)"), txtMarkupOut);
    labelled(pg, 1, 2, QStringLiteral("Outpatient Selling Price"), txtSellingPriceOut);
    chkVAT = named(new QCheckBox(QStringLiteral("ADD VAT"), fraPrices), "chkVAT");
    pg->addWidget(chkVAT, 2, 0);
    g->addWidget(fraPrices, 6, 0, 1, 4);

    fraRoomRates =
        named(new QGroupBox(QStringLiteral("Room Rate Prices"), fraEdit), "fraRoomRates");
    cmdShowPrices =
        named(new QPushButton(QStringLiteral("Edit Prices"), fraRoomRates), "cmdShowPrices");
    (new QHBoxLayout(fraRoomRates))->addWidget(cmdShowPrices);
    fraRoomRates->hide();
    g->addWidget(fraRoomRates, 6, 4, 1, 2);

    // Stock levels and flags.
    auto *levels = new QGroupBox(fraEdit);
    auto *lg = new QGridLayout(levels);
    txtMinimumStockLevel = line("txtMinimumStockLevel", levels);
    txtMaximumStockLevel = line("txtMaximumStockLevel", levels);
    txtAverageConsumption = line("txtAverageConsumption", levels);
    txtPPMP = line("txtPPMP", levels);
    labelled(lg, 0, 0, QStringLiteral("Minimum Stock Level"), txtMinimumStockLevel);
    labelled(lg, 0, 2, QStringLiteral("Maximum Stock Level"), txtMaximumStockLevel);
    labelled(lg, 1, 0, QStringLiteral("Average Consumption"), txtAverageConsumption);
    labelled(lg, 1, 2, QStringLiteral("PPMP Allocation"), txtPPMP);
    // Makes a tick box together with the framed number box it governs. The three pointers come in
    // by reference because they are the members themselves, still unset at the call and filled in
    // here.
    const auto flagged = [&](QCheckBox *&check, const char *checkName, const QString &caption,
                             QGroupBox *&frame, const char *frameName, QLineEdit *&box,
                             const char *boxName, const QString &frameCaption, int col) {
        check = named(new QCheckBox(caption, levels), checkName);
        frame = named(new QGroupBox(frameCaption, levels), frameName);
        box = line(boxName, frame);
        (new QHBoxLayout(frame))->addWidget(box);
        lg->addWidget(check, 2, col);
        lg->addWidget(frame, 3, col);
    };
    flagged(chkFloor, "chkFloor", QStringLiteral("Floor"), fraFloor, "fraFloor", txtFloor,
            "txtFloor", QString(), 0);
    flagged(chkCeiling, "chkCeiling", QStringLiteral("Ceiling"), fraCeiling, "fraCeiling",
            txtCeiling, "txtCeiling", QString(), 1);
    flagged(chkADSStock, "chkADSStock", QStringLiteral("ADS Stock"), fraADS, "fraADS", txtAdsStock,
            "txtAdsStock", QStringLiteral("Stock"), 2);
    auto *status = new QGroupBox(QStringLiteral("Item Status"), levels);
    auto *sl = new QHBoxLayout(status);
    optStatus[0] = named(new QRadioButton(QStringLiteral("Active"), status), "optStatus_0");
    optStatus[1] = named(new QRadioButton(QStringLiteral("Inactive"), status), "optStatus_1");
    sl->addWidget(optStatus[0]);
    sl->addWidget(optStatus[1]);
    optStatus[0]->setChecked(true);
    lg->addWidget(status, 2, 3, 2, 1);
    g->addWidget(levels, 7, 0, 1, 6);

    // Veterans' affairs and HMO prices.
    fraVA = named(new QGroupBox(QStringLiteral("Veteran Affairs Mark Up"), fraEdit), "fraVA");
    auto *vg = new QGridLayout(fraVA);
    txtVAMarkUpIn = line("txtVAMarkUpIn", fraVA);
    txtVAMarkUpOut = line("txtVAMarkUpOut", fraVA);
    txtVAMarkUpInPrice = line("txtVAMarkUpInPrice", fraVA, true);
    txtVAMarkUpOutPrice = line("txtVAMarkUpOutPrice", fraVA, true);
    Label15 = new QLabel(QStringLiteral("Inpatient Mark Up"), fraVA);
    Label14 = new QLabel(QStringLiteral("Outpatient Mark Up"), fraVA);
    Label12 = new QLabel(QStringLiteral("Inpatient Selling Price"), fraVA);
    Label13 = new QLabel(QStringLiteral("Outpatient Selling Price"), fraVA);
    vg->addWidget(Label15, 0, 0);
    vg->addWidget(txtVAMarkUpIn, 0, 1);
    vg->addWidget(Label12, 0, 2);
    vg->addWidget(txtVAMarkUpInPrice, 0, 3);
    vg->addWidget(Label14, 1, 0);
    vg->addWidget(txtVAMarkUpOut, 1, 1);
    vg->addWidget(Label13, 1, 2);
    vg->addWidget(txtVAMarkUpOutPrice, 1, 3);
    fraVA->hide();
    g->addWidget(fraVA, 8, 0, 1, 3);

    fraHMO = named(new QGroupBox(QStringLiteral("HMO Mark Up"), fraEdit), "fraHMO");
    auto *hg = new QGridLayout(fraHMO);
    txtHMOMarkUpIn = line("txtHMOMarkUpIn", fraHMO);
    txtHMOMarkUpOut = line("txtHMOMarkUpOut", fraHMO);
    txtHMOMarkUpInPrice = line("txtHMOMarkUpInPrice", fraHMO, true);
    txtHMOMarkUpOutPrice = line("txtHMOMarkUpOutPrice", fraHMO, true);
    labelled(hg, 0, 0, QStringLiteral("Inpatient Markup (%)"), txtHMOMarkUpIn);
    labelled(hg, 0, 2, QStringLiteral("Inpatient Selling Price"), txtHMOMarkUpInPrice);
    labelled(hg, 1, 0, QStringLiteral("Out-patient Markup (%)"), txtHMOMarkUpOut);
    labelled(hg, 1, 2, QStringLiteral("Outpatient Selling Price"), txtHMOMarkUpOutPrice);
    fraHMO->hide();
    g->addWidget(fraHMO, 8, 3, 1, 3);

    fraHMOMarkup = named(new QGroupBox(QStringLiteral("HMO Markup"), fraEdit), "fraHMOMarkup");
    txtHMOMarkUp = line("txtHMOMarkUp", fraHMOMarkup);
    (new QHBoxLayout(fraHMOMarkup))->addWidget(txtHMOMarkUp);
    fraHMOMarkup->hide();

    // The hospitals' own values.
    fraCompanyPrice =
        named(new QGroupBox(QStringLiteral("Company Price"), fraEdit), "fraCompanyPrice");
    auto *cg = new QGridLayout(fraCompanyPrice);
    txtCoPrice = line("txtCoPrice", fraCompanyPrice);
    lblCoListCost = new QLabel(QStringLiteral("Co. List Cost"), fraCompanyPrice);
    txtLC = line("txtLC", fraCompanyPrice);
    cg->addWidget(lblCoListCost, 0, 0);
    cg->addWidget(txtLC, 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("Price"), fraCompanyPrice), 0, 2);
    cg->addWidget(txtCoPrice, 0, 3);
    g->addWidget(fraCompanyPrice, 9, 0, 1, 3);

    frameBlockedItems =
        named(new QGroupBox(QStringLiteral("Blocked Items"), fraEdit), "frameBlockedItems");
    auto *bg = new QGridLayout(frameBlockedItems);
    txtReserved = line("txtReserved", frameBlockedItems);
    txtDamaged = line("txtDamaged", frameBlockedItems);
    txtExpired = line("txtExpired", frameBlockedItems);
    labelled(bg, 0, 0, QStringLiteral("Reserved"), txtReserved);
    labelled(bg, 0, 2, QStringLiteral("Damaged"), txtDamaged);
    labelled(bg, 0, 4, QStringLiteral("Expired"), txtExpired);
    lblRemarks = new QLabel(QStringLiteral("Remarks"), frameBlockedItems);
    txtRemarks = line("txtRemarks", frameBlockedItems);
    bg->addWidget(lblRemarks, 1, 0);
    bg->addWidget(txtRemarks, 1, 1, 1, 5);
    frameBlockedItems->hide();
    g->addWidget(frameBlockedItems, 9, 3, 1, 3);

    lblTransfer = named(new QLabel(QStringLiteral("Can transfer to? Code:"), fraEdit), "Label2_22");
    txtItemID = line("txtItemID", fraEdit);
    txtItemName = line("txtItemName", fraEdit, true);
    cmdChild = named(new QPushButton(QStringLiteral("..."), fraEdit), "cmdChild");
    cmdChild->setToolTip(QStringLiteral("Add child items."));
    cmdChild->setMaximumWidth(30);
    g->addWidget(lblTransfer, 10, 0);
    g->addWidget(txtItemID, 10, 1);
    g->addWidget(txtItemName, 10, 2, 1, 3);
    g->addWidget(cmdChild, 10, 5);

    Frame1 = named(new QGroupBox(fraEdit), "Frame1");
    auto *mg = new QHBoxLayout(Frame1);
    txtMotherCode = line("txtMotherCode", Frame1);
    txtMotherName = line("txtMotherName", Frame1, true);
    mg->addWidget(new QLabel(QStringLiteral("Transfer to? Mother Item#:"), Frame1));
    mg->addWidget(txtMotherCode);
    mg->addWidget(txtMotherName, 1);
    Frame1->hide();
    g->addWidget(Frame1, 11, 0, 1, 6);

    Label5 = new QLabel(QStringLiteral("Cabinet Location"), fraEdit);
    cboCabinet = named(new DataCombo(fraEdit), "cboCabinet");
    cboCabinet->setEditable(true);
    Label9A = new QLabel(QStringLiteral("Cabinet Line"), fraEdit);
    txtCabLineID = line("txtCabLineID", fraEdit, true);
    txtCabinetLineName = line("txtCabinetLineName", fraEdit, true);
    cmdSearch = named(new QPushButton(QStringLiteral("..."), fraEdit), "cmdSearch");
    cmdSearch->setMaximumWidth(30);
    g->addWidget(Label5, 12, 0);
    g->addWidget(cboCabinet, 12, 1, 1, 2);
    g->addWidget(Label9A, 12, 3);
    auto *lineRow = new QHBoxLayout;
    lineRow->addWidget(txtCabLineID);
    lineRow->addWidget(txtCabinetLineName, 2);
    lineRow->addWidget(cmdSearch);
    g->addLayout(lineRow, 12, 4, 1, 2);

    SystemSettings =
        named(new QGroupBox(QStringLiteral("System Settings"), fraEdit), "SystemSettings");
    auto *ss = new QHBoxLayout(SystemSettings);
    chkAddVATInpatientPrice =
        named(new QCheckBox(QStringLiteral("Add VAT on Inpatient Price"), SystemSettings),
              "chkAddVATInpatientPrice");
    chkAddVATOutpatientPrice =
        named(new QCheckBox(QStringLiteral("Add VAT on Outpatient Price"), SystemSettings),
              "chkAddVATOutpatientPrice");
    // These two ticks only show how the hospital's switches stand. They are filled by
    // readVATSwitches, cannot be changed here and are not part of what cmdSave_Click hands over;
    // the item's own tick is chkVAT.
    chkAddVATInpatientPrice->setEnabled(false);
    chkAddVATOutpatientPrice->setEnabled(false);
    ss->addWidget(chkAddVATInpatientPrice);
    ss->addWidget(chkAddVATOutpatientPrice);
    g->addWidget(SystemSettings, 13, 0, 1, 4);
    chkConvenience =
        named(new QCheckBox(QStringLiteral("Convenience Store Item"), fraEdit), "chkConvenience");
    chkConvenience->hide();
    g->addWidget(chkConvenience, 13, 4);

    auto *buttons = new QHBoxLayout;
    cmdSave = named(new QPushButton(QStringLiteral("SAVE"), page), "cmdSave");
    cmdCancel = named(new QPushButton(QStringLiteral("CANCEL"), page), "cmdCancel");
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);
    pageLayout->addLayout(buttons);
    SystemSettings->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Rows keep their heights at the top when the page has room to spare.
    g->setRowStretch(14, 1);

    // Figures take the workstation's form as typed; the checks on leaving keep their rounding.
    for (QLineEdit *box : {txtPacking,
                           txtListCost,
                           txtAverageCost,
                           txtOnHand,
                           txtMarkupIn,
                           txtMarkupOut,
                           txtSellingPriceIn,
                           txtSellingPriceOut,
                           txtMinimumStockLevel,
                           txtMaximumStockLevel,
                           txtAverageConsumption,
                           txtPPMP,
                           txtFloor,
                           txtCeiling,
                           txtAdsStock,
                           txtVAMarkUpIn,
                           txtVAMarkUpOut,
                           txtVAMarkUpInPrice,
                           txtVAMarkUpOutPrice,
                           txtHMOMarkUpIn,
                           txtHMOMarkUpOut,
                           txtHMOMarkUpInPrice,
                           txtHMOMarkUpOutPrice,
                           txtHMOMarkUp,
                           txtCoPrice,
                           txtLC,
                           txtReserved,
                           txtDamaged,
                           txtExpired})
        EntryKeys::setNumeric(box);
    // Quantities keep the four decimals their columns hold, so a box shows what its save stores.
    for (QLineEdit *box : {txtMaximumStockLevel, txtPPMP, txtReserved, txtDamaged, txtExpired})
        EntryKeys::setFigure(box, 4);
    for (QLineEdit *box :
         {txtSearch, txtCode, txtProductName, txtProductDesc, txtSupplierName, txtManufacturer,
          txtUOMDesc, txtProductClass, txtGLCode, txtRemarks, txtItemID, txtItemName, txtMotherCode,
          txtMotherName, txtCabLineID, txtCabinetLineName})
        EntryKeys::setText(box);
    EntryKeys::install(page);
    // The boxes no clerk types here look locked and say why.
    const QString fromMaster =
        QStringLiteral("The item master's: kept in Product Table (Master File).");
    for (QLineEdit *box : {txtProductName, txtProductDesc, txtSupplierName, txtManufacturer,
                           txtPacking, txtUOMDesc, txtListCost, txtProductClass})
        LockedBox::lock(box, true, fromMaster);
    LockedBox::lock(txtAverageCost, true,
                    QStringLiteral("What the hospital holds the item at, the basis of its prices: "
                                   "kept by the postings, typed by no one."));
    LockedBox::lock(txtOnHand, true,
                    QStringLiteral("What the location holds: kept by the postings."));
    for (QLineEdit *box :
         {txtVAMarkUpInPrice, txtVAMarkUpOutPrice, txtHMOMarkUpInPrice, txtHMOMarkUpOutPrice})
        LockedBox::lock(box, true, QStringLiteral("Priced from the mark-up beside it."));
    // Names typed here are looked up as written, O'BRIEN with its apostrophe.
    EntryKeys::setSearchText(txtCode);
    EntryKeys::setSearchText(txtMotherCode);

    // Connects a signal to a member handler and wraps the call in runEvent under the given name,
    // so the handlers of this page are run the same way without repeating the wrapper for each.
    const auto on = [this](auto *sender, auto signal, const char *name, auto slot) {
        connect(sender, signal, this, [this, name, slot] {
            runEvent(kSource + QLatin1String(name), [&](Proc &) { (this->*slot)(); });
        });
    };
    on(cmdSave, &QPushButton::clicked, "cmdSave_Click", &frmBuildProductDept::cmdSave_Click);
    on(cmdCancel, &QPushButton::clicked, "cmdCancel_Click", &frmBuildProductDept::cmdCancel_Click);
    on(cmdSearch, &QPushButton::clicked, "cmdSearch_Click", &frmBuildProductDept::cmdSearch_Click);
    on(cmdChild, &QPushButton::clicked, "cmdChild_Click", &frmBuildProductDept::cmdChild_Click);
    on(cmdShowPrices, &QPushButton::clicked, "cmdShowPrices_Click",
       &frmBuildProductDept::cmdShowPrices_Click);
    // The flags listen to toggled, unlike the boxes of the list page. A tick set by LoadData or
    // blankEntry has to enable or disable its number box just as a user's click does.
    on(chkFloor, &QCheckBox::toggled, "chkFloor_Click", &frmBuildProductDept::chkFloor_Click);
    on(chkCeiling, &QCheckBox::toggled, "chkCeiling_Click", &frmBuildProductDept::chkCeiling_Click);
    on(chkADSStock, &QCheckBox::toggled, "chkADSStock_Click",
       &frmBuildProductDept::chkADSStock_Click);
    on(chkVAT, &QCheckBox::toggled, "chkVAT_Click", &frmBuildProductDept::chkVAT_Click);
    on(txtMotherCode, &QLineEdit::returnPressed, "txtMotherCode_KeyPress",
       &frmBuildProductDept::txtMotherCode_Enter);
    // textChanged is also emitted for texts set in code, so the colour follows those too. It is
    // not emitted when the new text equals the old one, even if the Tag it is compared with has
    // changed; that is why LoadData and blankEntry call txtMarkup_Change themselves.
    for (QLineEdit *box : {txtMarkupIn, txtMarkupOut})
        connect(box, &QLineEdit::textChanged, this, [this, box] { txtMarkup_Change(box); });
    typeInCapitals(txtGLCode);
    // The boxes start unticked and no signal has been emitted yet, so the handlers are called once
    // by hand to disable what depends on them.
    chkFloor_Click();
    chkCeiling_Click();
    chkADSStock_Click();
}

// Form_Load unlocks the PPMP box and LoadData fills it by this same test. If the two used
// different tests, a user could type into a box that does not show the stored figure.
bool frmBuildProductDept::ppmpKept() const
{
    const clsInvSwitches &sw = hospital().InvSwitches;
    return sw.IsGovernment() && !sw.EnableCabinetEntry();
}

// The window's own connection if one was set, otherwise the session's. It is asked for at each use
// and not kept, so after closeEvent has dropped m_conn the next call gets the session's
// connection.
Connection &frmBuildProductDept::conn() const
{
    return m_conn ? *m_conn : session().connection();
}

// A window can be shown many times, but loads once. Hiding it and showing it again keeps the list
// and the entry as they were.
void frmBuildProductDept::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    runEvent(kSource + QStringLiteral("Form_Load"), [&](Proc &) { Form_Load(); });
}

void frmBuildProductDept::closeEvent(QCloseEvent *event)
{
    runEvent(kSource + QStringLiteral("Form_Unload"),
             [&](Proc &) { SaveUserLog(QStringLiteral("Close Master Location Entry")); });
    m_conn = nullptr;
    QWidget::closeEvent(event);
}

// Fits the window to the hospital's switches, its client code and the user's rights, then fills
// the locations. It does not read the item list itself: readFirstList does so once the window is
// on the screen.
void frmBuildProductDept::Form_Load()
{
    const clsInvSwitches &sw = hospital().InvSwitches;
    const UserRights &r = rights();
    if (sw.Switch103()) {
        fraVA->show();
        txtVAMarkUpIn->setEnabled(r.InpatientVA);
        txtVAMarkUpOut->setEnabled(r.OutpatientVA);
    }
    // Has to follow switch 103, because both use the same frame. With both on, the captions set
    // here replace the VA ones and the computed price boxes disappear, while the rights set above
    // still decide which of the two boxes can be typed in.
    if (sw.Switch123()) {
        fraVA->show();
        fraVA->setTitle(QStringLiteral("MWP/MRP"));
        Label15->setText(QStringLiteral("MRP"));
        Label14->setText(QStringLiteral("MWP"));
        for (QWidget *w : std::initializer_list<QWidget *>{Label12, Label13, txtVAMarkUpInPrice,
                                                           txtVAMarkUpOutPrice})
            w->hide();
    }
    if (sw.Switch104()) {
        fraHMO->show();
        txtHMOMarkUpIn->setEnabled(r.InpatientHMO);
        txtHMOMarkUpOut->setEnabled(r.OutpatientHMO);
    }
    cmdChild->setVisible(sw.Switch98());
    frameBlockedItems->setVisible(isClient("KPE"));
    LockedBox::lock(txtPPMP, !ppmpKept(),
                    QStringLiteral("PPMP allocations are kept by government hospitals that keep "
                                   "no cabinets."));
    txtMinimumStockLevel->setEnabled(r.isMinstocklevel);
    txtMaximumStockLevel->setEnabled(r.isMaxStockLevel);
    // The room rates take the place of the mark-up and price boxes. Those are only hidden:
    // LoadData goes on filling them and cmdSave_Click goes on handing their texts over.
    if (sw.Socialize()) {
        fraPrices->hide();
        fraRoomRates->show();
        chkVAT->hide();
    }
    SaveUserLog(QStringLiteral("Open Master Location Entry"));
    strItemCode.clear();
    m_searchFor.clear();
    blnHasRecords = false;
    cmdOptions[0]->setEnabled(r.isUpdateLocationTable);
    fraEdit->setEnabled(r.isUpdateLocationTable);
    fraCompanyPrice->setVisible(isClient("GHWZ"));
    txtMarkupIn->setEnabled(r.isLocationIPM);
    txtMarkupOut->setEnabled(r.isLocationOPM);
    txtSellingPriceIn->setEnabled(r.isLocationIPP);
    txtSellingPriceOut->setEnabled(r.isLocationOPP);
    // For this client the tick is cleared and out of reach, and LoadData leaves it alone too, so a
    // save always hands over false for it.
    if (isClient("VKQ")) {
        chkVAT->setChecked(false);
        chkVAT->hide();
    }
    const bool ghwz = isClient("GHWZ");
    // The list is read once the preselected location has been checked, not at every row bound.
    m_fillingLocations = true;
    LoadUserLocations(conn(), *cboLocation, ghwz, true, ghwz, false, !ghwz);
    m_fillingLocations = false;
    const bool cabinets = sw.EnableCabinetEntry();
    for (QWidget *w : std::initializer_list<QWidget *>{Label5, cboCabinet, Label9A, txtCabLineID,
                                                       cmdSearch, txtCabinetLineName})
        w->setVisible(cabinets);
    if (cabinets)
        LoadCabinet();
    for (QWidget *w : std::initializer_list<QWidget *>{txtItemID, lblTransfer, txtItemName})
        w->setVisible(valuesettings::canConvert(conn()));
    Frame1->setVisible(isClient("PLXRZW"));
    // Reading a hospital location's list takes a while: its progress shows over a drawn window.
    QTimer::singleShot(0, this, [this] { readFirstList(50); });
}

// Waits until the window is really on the screen, looking again every 10 ms. Starting with 50
// tries, that is about half a second, after which it reads even if the window is still not
// exposed. It gives up when the window is hidden or when RefreshData has run in the meantime.
void frmBuildProductDept::readFirstList(int triesLeft)
{
    // A location chosen meanwhile has read its list already.
    if (m_listRead || !isVisible())
        return;
    const QWindow *shown = window()->windowHandle();
    if (shown && !shown->isExposed() && triesLeft > 0) {
        QTimer::singleShot(10, this, [this, triesLeft] { readFirstList(triesLeft - 1); });
        return;
    }
    repaint();
    runEvent(kSource + QStringLiteral("Form_Load"), [&](Proc &) {
        // The handler checks the preselected location and reads its list when it is valid. When it
        // is not, nothing has been read, so RefreshData is called here to bring the grid, the
        // buttons and the details tab into a settled state. Either way the list is read once.
        cboLocation_Change();
        if (!blnValidLocation)
            RefreshData();
    });
}

void frmBuildProductDept::LoadCabinet()
{
    cboCabinet->Tag.clear();
    const Recordset rows = activeCabinets(conn());
    if (!rows.isEOF())
        cboCabinet->setRowSource(rows, QStringLiteral("CabinetName"), QStringLiteral("CabinetID"));
}

// An invalid location reads nothing, so the rows already listed stay. blnValidLocation is still
// updated, and tabBuildFile_Click then refuses to open the details page until a valid location is
// chosen.
void frmBuildProductDept::cboLocation_Change()
{
    if (m_fillingLocations)
        return;
    blnValidLocation = ValidateLocationCombo(conn(), *cboLocation);
    if (blnValidLocation)
        RefreshData();
}

// Answers true only when the reading ran to its end; after false the list is not to be shown. The
// work refers to the caller's filter and list directly, so both have to live until this returns.
bool frmBuildProductDept::readListInBackground(const LocationListFilter &filter,
                                               ItemLocation::PreparedItemList &list)
{
    const auto read = [&filter, &list](Connection &c) {
        list = ItemLocation::readItemList(c, filter);
    };
    // Rows written in an open transaction of the window's connection are seen on it alone.
    if (conn().transactionDepth() > 0) {
        Hourglass busy;
        read(conn());
        return true;
    }
    const QString step = QStringLiteral("Reading the items of ") + cboLocation->currentText() +
                         QStringLiteral("...");
    return BackgroundWork::run(
               conn(), windowTitle(),
               [&read, &step](BackgroundWork::Progress &work) {
                   work.step(step);
                   read(work.conn());
               },
               this, BackgroundWork::Access::ReadsOnly) == BackgroundWork::Outcome::Done;
}

// The one way by which the list is filled. It sets blnHasRecords, on which the buttons, the grid
// and the details tab depend, and it always ends on the list page. A caller that wants to stay on
// the details page has to go back there itself, as cmdSave_Click does.
void frmBuildProductDept::RefreshData()
{
    m_listRead = true;
    LocationListFilter filter;
    filter.locationId = cboLocation->Tag;
    filter.searchText = m_searchFor;
    // The first button, Code, is not tested: it is what remains when none of the other three is
    // chosen, and gives 0.
    filter.sorting = optSorting[1]->isChecked()   ? 1
                     : optSorting[2]->isChecked() ? 2
                     : optSorting[3]->isChecked() ? 3
                                                  : 0;
    filter.inactive = chkActive->isChecked();
    ItemLocation::PreparedItemList list;
    // A cancelled reading leaves no list: the one shown may be of another location or filter.
    const bool read = readListInBackground(filter, list);
    Hourglass busy;
    // Set before the grid is filled, because grdListing_RowColChange ignores a move while this is
    // false. A reading that was cancelled counts like one without rows, so the old rows do not
    // stay under a new location's name.
    blnHasRecords = read && list.rows.RecordCount() > 0;
    grdListing->setEnabled(blnHasRecords);
    if (blnHasRecords) {
        ItemLocation::showItemList(*grdListing, list);
        // Read directly as well, so that strItemCode is right even when putting the current cell
        // back raised no change event.
        strItemCode = grdListing->TextMatrix(grdListing->Row(), 0);
    } else {
        // One row is the heading alone, which is how the empty list looks.
        grdListing->setRows(1);
        grdListing->Clear();
        strItemCode.clear();
    }
    for (int i : {1, 2, 3})
        cmdOptions[i]->setEnabled(blnHasRecords);
    // A search text serves one reading. A later REFRESH or a click on another sorting passes an
    // empty search text, although the search box still shows the old one; pressing Enter there
    // searches again.
    m_searchFor.clear();
    tabBuildFile->setCurrentIndex(0);
    UpdateBottonStatus();
}

// The box first takes what GetItemIDByBarcode makes of the typed or scanned text, and that result
// is searched for, so the user sees the code actually used. The focus then goes to the grid, where
// Enter opens the row found.
void frmBuildProductDept::txtSearch_Enter()
{
    QString text = txtSearch->text();
    txtSearch->setText(GetItemIDByBarcode(conn(), text));
    m_searchFor = txtSearch->text();
    RefreshData();
    if (grdListing->isEnabled() && grdListing->isVisible())
        grdListing->setFocus();
}

// Keeps strItemCode on the current row for a user who turns to the details tab directly and not
// through EDIT. Moves are ignored while the grid is disabled, so an open entry does not change its
// item.
void frmBuildProductDept::grdListing_RowColChange()
{
    if (grdListing->isEnabled() && blnHasRecords)
        strItemCode = grdListing->TextMatrix(grdListing->Row(), 0);
}

void frmBuildProductDept::grdListing_Click()
{
    if (!blnHasRecords)
        return;
    strItemCode = grdListing->TextMatrix(grdListing->Row(), 0);
    cmdOptions_Click(1);
}

// The index is the position of the caption in the constructor: 0 NEW, 1 EDIT, 2 REFRESH, 3 PRINT,
// 4 CLOSE. NEW and EDIT load nothing themselves. They set strItemCode and turn to the details
// page, and tabBuildFile_Click loads what the code asks for.
void frmBuildProductDept::cmdOptions_Click(int index)
{
    switch (index) {
    case 0:
        if (cboLocation->currentText().isEmpty()) {
            Msg::plain(QStringLiteral("Please select location!"));
            return;
        }
        // The empty code is what makes LoadData start a blank entry, so it has to be cleared
        // before the page changes.
        strItemCode.clear();
        // A location without rows takes new items too, though its details tab is not offered.
        tabBuildFile->setTabEnabled(1, true);
        // With the details page already open, setting the same index would emit no signal and the
        // old entry would stay. The handler is therefore called directly to blank it.
        if (tabBuildFile->currentIndex() == 1)
            tabBuildFile_Click();
        else
            tabBuildFile->setCurrentIndex(1);
        return;
    case 1:
        // Taken from the grid again and not trusted from earlier, because an earlier NEW has
        // emptied strItemCode while the grid's current row stayed where it was.
        strItemCode = blnHasRecords ? grdListing->TextMatrix(grdListing->Row(), 0) : QString();
        if (strItemCode.isEmpty()) {
            Msg::information(QStringLiteral("Unable to Edit item with no data from the list"),
                             QStringLiteral("Message"));
            return;
        }
        tabBuildFile->setCurrentIndex(1);
        return;
    case 2:
        RefreshData();
        return;
    case 3:
        PrintReport();
        return;
    case 4:
        // Inside the main window this widget sits in a frame. The frame has to be closed, since
        // closing the widget alone would leave an empty frame behind.
        if (QWidget *frame = WindowRegistry::childFrame(this))
            frame->close();
        else
            close();
        return;
    }
}

// Derives what can be used from two facts: which page is open and whether the list has rows. NEW
// and CLOSE are left out and stay as they are. The details tab is switched only from the list
// page, so that an open entry of a location without rows is not shut off under the user.
void frmBuildProductDept::UpdateBottonStatus()
{
    const bool list = tabBuildFile->currentIndex() == 0;
    for (int i : {1, 2, 3})
        cmdOptions[i]->setEnabled(list && blnHasRecords);
    if (list)
        tabBuildFile->setTabEnabled(1, blnHasRecords);
    grdListing->setEnabled(list && blnHasRecords);
    fraSorting->setEnabled(list);
    chkActive->setEnabled(list);
}

void frmBuildProductDept::tabBuildFile_Click()
{
    // The original prices belong to the entry shown before. They are cleared at each change of
    // page and set again only when LoadData has found a row, so no other item's prices are left to
    // compare with.
    OriginalSellingPriceIn = 0;
    OriginalSellingPriceOut = 0;
    UpdateBottonStatus();
    if (tabBuildFile->currentIndex() == 1) {
        if (!blnValidLocation) {
            // Turning back emits the page change again, so this handler runs a second time for the
            // list page and sets the buttons to match before the outer call returns.
            tabBuildFile->setCurrentIndex(0);
            return;
        }
        chkConvenience->hide();
        LoadData(strItemCode, true);
        // Forgets the last key pressed. An Enter left over from the entry before would otherwise
        // make markupCheck price a mark-up that nobody has touched, and overwrite the stored price
        // just loaded.
        pubKeyAscii = 0;
        // LoadData makes the code of a loaded item read-only, so the focus goes to the code only
        // in a new entry.
        if (!txtCode->isReadOnly() && txtCode->isEnabled() && txtCode->isVisible())
            txtCode->setFocus();
    } else if (grdListing->isEnabled() && grdListing->isVisible()) {
        grdListing->setFocus();
    }
}

// Each condition asks whether a value is stored, not whether it is true. A stored false removes
// the tick, a stored true sets it, and a switch without a stored value leaves the tick as it was.
void frmBuildProductDept::readVATSwitches()
{
    if (const auto in = storedSwitch(conn(), QStringLiteral("119")))
        chkAddVATInpatientPrice->setChecked(*in);
    if (const auto out = storedSwitch(conn(), QStringLiteral("120")))
        chkAddVATOutpatientPrice->setChecked(*out);
}

// Puts the page into the state of a new item: starting texts, a code that can be typed, and
// nothing remembered of a loaded row. A box or a remembered value added to the entry has to be
// reset here too, or it would pass from one item into the next.
void frmBuildProductDept::blankEntry()
{
    txtCode->clear();
    for (QLineEdit *box : {txtProductName, txtProductDesc, txtSupplierName, txtManufacturer})
        box->clear();
    txtPacking->setText(QStringLiteral("1"));
    for (QLineEdit *box : {txtMarkupIn, txtMarkupOut}) {
        box->setText(QStringLiteral("0"));
        // The Tag holds the master's mark-up, with which txtMarkup_Change compares. It is set
        // after the text here, so the handler has to run once more below, or the colour would
        // still be judged by the last item's mark-up.
        box->setProperty("Tag", QStringLiteral("0"));
        box->setToolTip(QStringLiteral("0"));
        txtMarkup_Change(box);
    }
    txtListCost->setText(QStringLiteral("0"));
    txtUOMDesc->clear();
    optStatus[0]->setChecked(true);
    txtProductClass->clear();
    txtSellingPriceIn->setText(Format(0.0, QStringLiteral("0.00")));
    txtSellingPriceOut->setText(Format(0.0, QStringLiteral("0.00")));
    for (QLineEdit *box :
         {txtAverageCost, txtAverageConsumption, txtMinimumStockLevel, txtMaximumStockLevel})
        box->setText(QStringLiteral("0"));
    // LoadData locks the code and takes it out of the focus order. A new entry has to undo both,
    // as either one alone would still keep the user from typing a code.
    LockedBox::lock(txtCode, false, QString());
    txtCode->setFocusPolicy(Qt::StrongFocus);
    txtFloor->clear();
    txtCeiling->clear();
    chkFloor->setChecked(false);
    chkCeiling->setChecked(false);
    for (QLineEdit *box : {txtItemID, txtItemName, txtMotherCode, txtMotherName})
        box->clear();
    chkVAT->setChecked(false);
    cboCabinet->setCurrentIndex(-1);
    cboCabinet->setEditText(QString());
    txtLC->setText(QStringLiteral("0"));
    txtCoPrice->setText(Format(0.0, QStringLiteral("0.00")));
    txtPPMP->setText(QStringLiteral("0"));
    for (QLineEdit *box : {txtExpired, txtDamaged, txtReserved, txtRemarks})
        box->clear();
    // Nothing of the item shown before may stay behind in a new entry.
    txtOnHand->clear();
    txtGLCode->clear();
    txtHMOMarkUp->clear();
    chkADSStock->setChecked(false);
    txtAdsStock->clear();
    for (QLineEdit *box : {txtVAMarkUpIn, txtVAMarkUpOut, txtVAMarkUpInPrice, txtVAMarkUpOutPrice,
                           txtHMOMarkUpIn, txtHMOMarkUpOut, txtHMOMarkUpInPrice,
                           txtHMOMarkUpOutPrice, txtCabLineID, txtCabinetLineName})
        box->clear();
    // These are read from a loaded row and used by the save. Left in place, a new item whose box
    // happens to show the same text could be taken for unchanged and get the other item's stored
    // number.
    m_storedVAIn.clear();
    m_storedVAOut.clear();
    m_loadedFigures.clear();
    chkConvenience->setChecked(false);
    OriginalSellingPriceIn = OriginalSellingPriceOut = 0;
    // Stands for an entry that was not loaded from a row; LoadData replaces it with the version it
    // reads.
    m_loadedVersion = -1;
    IsMDRPDrug = false;
    ItemClassType.clear();
}

// Shows one item of the location and answers true only when its row was found. A blank code gives
// a new entry and answers false without a message. An item that is not at the location also
// answers false, with a message only if showError asks for it.
bool frmBuildProductDept::LoadData(const QString &itemCode, bool showError)
{
    clsItem item;
    item.ActiveConnection = &conn();
    const QString location = cboLocation->Tag;
    if (itemCode.trimmed().isEmpty()) {
        blankEntry();
        readVATSwitches();
        return false;
    }
    // Read before the row itself: a change landing in between refuses the save.
    m_loadedVersion = rowversion::read(conn(), recordversions::itemAtLocation(location, itemCode));
    // loadItem also answers false for the code it already holds, but this clsItem is new and holds
    // none, and a blank code was dealt with above. False therefore means here that the location
    // has no such row.
    if (!item.loadItem(itemCode, location)) {
        if (showError)
            ShowErrorMessage(QStringLiteral("An error has occured."));
        return false;
    }
    clsItemMaster &master = item.ItemMaster();
    LockedBox::lock(txtCode, true, kCodeKept);
    txtCode->setFocusPolicy(Qt::NoFocus);
    txtCode->setText(item.ItemID);
    txtProductName->setText(master.ItemName);
    txtProductDesc->setText(master.ItemDesc);
    txtSupplierName->setText(master.Supplier().SupplierName);
    IsMDRPDrug = master.isMDRP && !isClient("KPE");
    txtListCost->setText(FormatFiveDecimals(master.ListCost));
    txtUOMDesc->setText(master.UnitOfMeasure().Description);
    txtPacking->setText(QString::number(master.Packing));
    txtProductClass->setText(master.ItemClass().Description);
    // The Tag goes first, because setting the text triggers the comparison with it. With 30 in the
    // master and 25 at the location, the box shows 25, its tip names 30, and the differing colour
    // marks it.
    const auto markup = [](QLineEdit *box, double masterMarkup, double locationMarkup) {
        box->setProperty("Tag", numberText(masterMarkup));
        box->setToolTip(QStringLiteral("The mark-up in the master file is ") +
                        numberText(masterMarkup));
        box->setText(numberText(locationMarkup));
    };
    markup(txtMarkupIn, master.MarkupIn, item.MarkupIn);
    txtMarkup_Change(txtMarkupIn);
    markup(txtMarkupOut, master.MarkupOut, item.MarkupOut);
    txtMarkup_Change(txtMarkupOut);
    const bool whole = IsSwitchOn(conn(), QStringLiteral("240"));
    // Under switch 240 the boxes show whole prices, so 12.5 reads 13. This concerns only what is
    // shown: the stored prices are remembered apart from it further down.
    const auto price = [whole](double p) {
        return whole ? QString::number(RoundToWhole(p)) : numberText(p);
    };
    txtSellingPriceIn->setText(price(item.SellingPriceIn()));
    txtSellingPriceOut->setText(price(item.SellingPriceOut()));
    // Taken from the record and not from the boxes. With 12.5 stored and whole prices shown, the
    // box reads 13 while the original stays 12.5, so the rounding is not mistaken for a change of
    // price.
    OriginalSellingPriceIn = item.SellingPriceIn();
    OriginalSellingPriceOut = item.SellingPriceOut();
    // The prices' basis: what the hospital holds the item at, whatever the location's own
    // average. The save writes no average.
    const double heldAt = master.AverageCost;
    txtAverageCost->setText(FormatFiveDecimals(heldAt));
    txtAverageConsumption->setText(numberText(item.AveConsumption));
    txtMinimumStockLevel->setText(numberText(item.MinimumStockLevel));
    txtMaximumStockLevel->setText(numberText(item.MaximumStockLevel));
    txtGLCode->setText(item.GLCode);
    txtOnHand->setText(numberText(item.OnHand));
    txtLC->setText(numberText(item.LocationListCost));
    txtCoPrice->setText(numberText(item.CompanyPrice.toDouble()));
    txtHMOMarkUp->setText(numberText(item.HMOMarkUp));
    ItemClassType = master.ItemClass().ClassType;
    if (isClient("PLXRZW")) {
        txtMotherCode->setText(item.MotherID);
        if (item.MotherID.isEmpty())
            txtMotherName->clear();
        else if (const auto name = itemName(conn(), item.MotherID.trimmed()))
            txtMotherName->setText(*name);
    }
    optStatus[item.ItemStatus != 0 ? 1 : 0]->setChecked(true);
    txtManufacturer->setText(master.Manufacturer().SupplierName);
    // The floor has to be set before the ceiling, because unticking the floor unticks the ceiling
    // as well. In the other order, an item with a ceiling and no floor would lose its ceiling tick
    // if the item shown before had a floor.
    chkFloor->setChecked(item.IsFloor);
    chkCeiling->setChecked(item.IsCeiling);
    txtFloor->setText(numberText(item.Floor));
    txtCeiling->setText(numberText(item.Ceiling));
    chkADSStock->setChecked(item.IsADSStock);
    txtAdsStock->setText(numberText(item.ADSStock));
    txtItemID->setText(item.Transcode);
    if (txtItemID->text().isEmpty()) {
        txtItemName->clear();
    } else {
        // The field's check is borrowed for looking up the name that belongs to the code. Nobody
        // is leaving the box at this moment, so its verdict is not used.
        bool cancel = true;
        txtItemID_Validate(cancel);
    }

    const clsInvSwitches &sw = hospital().InvSwitches;
    // A second reading brings the values that are shown as the row's own texts, among them
    // cabinet, PPMP, VA and HMO. It may find no row, so hasExtras has to be asked before a field
    // is taken from it.
    Recordset extras = entryExtras(conn(), location, itemCode);
    const bool hasExtras = !extras.isEOF();
    const auto extra = [&](const char *field) {
        return FlexGrid::valueText(extras.value(QLatin1String(field)));
    };
    if (isClient("XUBW")) {
        // The listed cabinet carries its code, which the save takes; a cabinet no longer
        // listed shows by name only.
        cboCabinet->setBoundText(hasExtras ? extra("CabinetID") : QString());
        if (cboCabinet->currentIndex() < 0)
            cboCabinet->setEditText(cabinetNameOfItem(conn(), itemCode, location));
    }
    // Shown wherever the save writes it, so a save never stores a figure it did not show.
    if (ppmpKept())
        txtPPMP->setText(hasExtras ? extra("PPMP") : QStringLiteral("0"));
    if (isClient("KPE") && hasExtras) {
        txtExpired->setText(extra("ExpiredQty"));
        txtDamaged->setText(extra("DamagedQty"));
        txtReserved->setText(extra("ReservedQty"));
        txtRemarks->setText(extra("Remarks"));
    }
    if (sw.Switch103() && hasExtras) {
        txtVAMarkUpIn->setText(extra("VAMarkUpIn"));
        txtVAMarkUpOut->setText(extra("VAMarkUpOut"));
        txtVAMarkUpInPrice->setText(extra("VAMarkUpInPrice"));
        txtVAMarkUpOutPrice->setText(extra("VAMarkUpOutPrice"));
    }
    // Kept from the row and not from the boxes, since under switch 123 the boxes are about to be
    // filled with other figures. cmdSave_Click then hands these texts over in the boxes' place.
    // Without a row they are empty, so nothing of an earlier item remains.
    m_storedVAIn = hasExtras ? extra("VAMarkUpIn") : QString();
    m_storedVAOut = hasExtras ? extra("VAMarkUpOut") : QString();
    if (sw.Switch104() && hasExtras) {
        txtHMOMarkUpIn->setText(extra("HMOMarkUpIn"));
        txtHMOMarkUpOut->setText(extra("HMOMarkUpOut"));
        txtHMOMarkUpInPrice->setText(extra("HMOMarkUpInPrice"));
        txtHMOMarkUpOutPrice->setText(extra("HMOMarkUpOutPrice"));
    }
    // Follows switch 103 because it writes into the same two boxes, and its figures are the ones
    // to be seen when both switches are on. The first limit goes into the box captioned MRP, the
    // second into the one captioned MWP.
    if (sw.Switch123()) {
        if (const auto limits = itemPriceLimits(conn(), itemCode)) {
            txtVAMarkUpIn->setText(numberText(limits->first));
            txtVAMarkUpOut->setText(numberText(limits->second));
        }
    }
    if (sw.EnableCabinetEntry() && hasExtras) {
        txtCabLineID->setText(extra("CabinetLineID"));
        txtCabinetLineName->setText(extra("CabinetLineName"));
    }
    chkConvenience->setChecked(hasExtras && extras.flag(QStringLiteral("isConvenience")));
    // Pairs the text each box now shows with the number behind it, so it has to come after the
    // boxes have their final texts. A stored price of 10.12346 is shown as 10.1235; if that text
    // is still there at the save, it stands for 10.12346 and not for the shorter figure.
    m_loadedFigures = {
        {Figure::MarkupIn, {txtMarkupIn->text(), item.MarkupIn}},
        {Figure::MarkupOut, {txtMarkupOut->text(), item.MarkupOut}},
        // A price left as shown is saved as stored, its fifth decimal included.
        {Figure::PriceIn, {txtSellingPriceIn->text(), item.storedSellingPriceIn()}},
        {Figure::PriceOut, {txtSellingPriceOut->text(), item.storedSellingPriceOut()}},
        {Figure::AverageCost, {txtAverageCost->text(), heldAt}},
        {Figure::MinStock, {txtMinimumStockLevel->text(), item.MinimumStockLevel}},
        {Figure::MaxStock, {txtMaximumStockLevel->text(), item.MaximumStockLevel}},
        {Figure::AveConsumption, {txtAverageConsumption->text(), item.AveConsumption}},
    };
    if (hasExtras) {
        // Under switch 123 the VA mark-ups are saved from the row's own texts, as shown here.
        const std::pair<Figure, const char *> itemWide[] = {
            {Figure::VAIn, "VAMarkUpIn"},
            {Figure::VAOut, "VAMarkUpOut"},
            {Figure::VAInPrice, "VAMarkUpInPrice"},
            {Figure::VAOutPrice, "VAMarkUpOutPrice"},
            {Figure::HMOIn, "HMOMarkUpIn"},
            {Figure::HMOOut, "HMOMarkUpOut"},
            {Figure::HMOInPrice, "HMOMarkUpInPrice"},
            {Figure::HMOOutPrice, "HMOMarkUpOutPrice"},
        };
        // Has to come after the assignment above, which replaces the whole table and would throw
        // these pairs away.
        for (const auto &[f, field] : itemWide)
            m_loadedFigures.insert(f, {extra(field), extras.number(QLatin1String(field))});
    }
    // The box shows what the row holds, so a save of the loaded item keeps its VAT flag and no
    // earlier item's tick carries over; set quietly, so the prices stand as stored.
    if (!isClient("VKQ")) {
        const QSignalBlocker quiet(chkVAT);
        chkVAT->setChecked(item.WithVAT);
    }
    readVATSwitches();
    return true;
}

// Resolves a typed code in one of three ways. A code that leads to no item holds the focus. An
// item already at the location is offered for updating and then loaded in full. Any other item is
// filled in from its master record, with prices computed for a first save; nothing is written yet.
void frmBuildProductDept::txtCode_Validate(bool &Cancel)
{
    // A read-only code belongs to an entry already loaded or saved. Looking it up again would
    // replace the figures typed since then by those of the master or the stored row.
    if (txtCode->isReadOnly())
        return;
    const QString typed = txtCode->text().trimmed();
    if (typed.isEmpty()) {
        txtProductName->clear();
        return;
    }
    QString code = typed;
    txtCode->setText(GetItemIDByBarcode(conn(), code));
    clsItemMaster master;
    master.ActiveConnection = &conn();
    if (!master.SearchItem(txtCode->text())) {
        Cancel = true;
        return;
    }
    // The question comes before the row is shown, so that No keeps what the user typed.
    if (itemAtLocation(conn(), cboLocation->Tag, master.ItemID)) {
        if (!Msg::yesNo(QStringLiteral("This item is already available in this location. Do you "
                                       "want to update this item ?"),
                        QString(), MsgIcon::Question)) {
            // After No the focus stays here and the box holds the code of the item found, so the
            // user sees which item was meant and can type another.
            txtCode->setText(master.ItemID);
            Cancel = true;
            return;
        }
        // LoadData overwrites the whole entry with the stored row and locks the code, so the next
        // time the box is left the first test ends the check.
        LoadData(master.ItemID, false);
        return;
    }
    txtCode->setText(master.ItemID);
    txtProductName->setText(master.ItemName);
    txtProductDesc->setText(master.ItemDesc);
    txtSupplierName->setText(master.Supplier().SupplierName);
    txtPacking->setText(QString::number(master.Packing));
    txtUOMDesc->setText(master.UnitOfMeasure().Description);
    txtListCost->setText(FormatFiveDecimals(master.ListCost));
    txtAverageCost->setText(FormatFiveDecimals(master.AverageCost));
    // Replaces everything remembered before. The average cost is kept with its full number because
    // the box shows it to five decimals only. The other figures set here are proposals for a row
    // that does not exist yet, so no stored number stands behind them.
    m_loadedFigures = {{Figure::AverageCost, {txtAverageCost->text(), master.AverageCost}}};
    txtProductClass->setText(master.ItemClass().Description);
    txtMarkupIn->setText(numberText(master.MarkupIn));
    txtMarkupOut->setText(numberText(master.MarkupOut));
    const Hospital &h = hospital();
    const double basis = h.isListCost ? master.ListCost : master.AverageCost;
    const QString classType = master.ItemClass().ClassType;
    const Workstation &ws = workstation();
    const auto five = [](double v) { return Format(v, QStringLiteral("##########0.00000")); };
    // The packing goes along as an argument, since the basis is taken straight from the master.
    // markupCheck passes 0 in that place, because its cost has been through markupCost, which has
    // already divided by the packing where that applies.
    const auto priced = [&](double markup, double rounding, bool vat) {
        return five(ComputeSellingPrice(basis, master.Packing, markup, rounding, vat, classType));
    };
    txtSellingPriceIn->setText(priced(master.MarkupIn, ws.InPatientRounding, h.VATSwitch119));
    txtSellingPriceOut->setText(priced(master.MarkupOut, ws.OutPatientRounding, h.VATSwitch120));
    // VA and HMO prices are computed without VAT, whatever switches 119 and 120 say for the normal
    // prices. specialMarkupCheck does the same when such a mark-up is typed, so a price does not
    // change its meaning between the first proposal and a later edit.
    if (h.InvSwitches.Switch103()) {
        txtVAMarkUpIn->setText(numberText(master.VAMarkUpIn));
        txtVAMarkUpOut->setText(numberText(master.VAMarkUpOut));
        txtVAMarkUpInPrice->setText(priced(master.VAMarkUpIn, ws.InPatientRounding, false));
        txtVAMarkUpOutPrice->setText(priced(master.VAMarkUpOut, ws.InPatientRounding, false));
    }
    if (h.InvSwitches.Switch104()) {
        txtHMOMarkUpIn->setText(numberText(master.HMOMarkUpIn));
        txtHMOMarkUpOut->setText(numberText(master.HMOMarkUpOut));
        txtHMOMarkUpInPrice->setText(priced(master.HMOMarkUpIn, ws.InPatientRounding, false));
        txtHMOMarkUpOutPrice->setText(priced(master.HMOMarkUpOut, ws.InPatientRounding, false));
    }
}

// Serves both the box when it is left and LoadData. An empty box is accepted and means that there
// is no item to transfer to. A found item puts its own code into the box and shows as name with
// the description in brackets; if none is found, Cancel is set.
void frmBuildProductDept::txtItemID_Validate(bool &Cancel)
{
    const QString typed = txtItemID->text().trimmed();
    if (typed.isEmpty()) {
        txtItemName->clear();
    } else {
        QString code = typed;
        clsItemMaster master;
        master.ActiveConnection = &conn();
        if (master.SearchItem(GetItemIDByBarcode(conn(), code))) {
            txtItemID->setText(master.ItemID);
            txtItemName->setText(master.ItemName + QLatin1Char('(') + master.ItemDesc +
                                 QLatin1Char(')'));
            Cancel = false;
        } else {
            Cancel = true;
        }
    }
    if (hospital().InvSwitches.Switch98() && !txtItemID->text().isEmpty())
        cmdChild->setEnabled(true);
}

// The child window is reached by its registered name alone, so the values travel as properties and
// not as arguments. Where that window is not registered the button does nothing. Nothing is read
// back after it closes: this entry keeps the code and name it had.
void frmBuildProductDept::cmdChild_Click()
{
    if (!WindowRegistry::has(QStringLiteral("frmChildItems")))
        return;
    QWidget *w = WindowRegistry::instance(QStringLiteral("frmChildItems"));
    WindowRegistry::setPropertyIfDeclared(w, "LocationID", cboLocation->Tag);
    WindowRegistry::setPropertyIfDeclared(w, "LocationName", cboLocation->currentText());
    WindowRegistry::setPropertyIfDeclared(w, "MotherItemID", txtCode->text());
    WindowRegistry::setPropertyIfDeclared(w, "ChildItemID", txtItemID->text());
    WindowRegistry::setPropertyIfDeclared(w, "ChildItemDesc", txtItemName->text());
    WindowRegistry::execModal(w);
}

void frmBuildProductDept::txtMotherCode_Enter()
{
    // An item may not be its own mother, so an equal code is reported and emptied before any
    // lookup. This runs on Enter only; the box has no entry in m_checks, and leaving it by another
    // way looks up nothing.
    if (txtCode->text() == txtMotherCode->text()) {
        Msg::information(QStringLiteral("Mother Item Code is the same as Child Item Code.."));
        txtMotherCode->setFocus();
        txtMotherCode->clear();
        txtMotherName->clear();
        return;
    }
    QString code = txtMotherCode->text().trimmed();
    clsItemMaster master;
    master.ActiveConnection = &conn();
    if (master.SearchItem(GetItemIDByBarcode(conn(), code))) {
        txtMotherCode->setText(master.ItemID);
        txtMotherName->setText(master.ItemName);
    }
}

void frmBuildProductDept::cmdSearch_Click()
{
    QWidget *w = WindowRegistry::instance(QStringLiteral("frmSearch"));
    if (!w)
        return;
    WindowRegistry::execModal(w);
    // The search window says through Found whether a line was picked. Without a pick both boxes
    // keep their texts, so closing the search does not lose the cabinet line already there.
    if (WindowRegistry::property(w, "Found").toBool()) {
        txtCabLineID->setText(WindowRegistry::property(w, "CabLineID").toString());
        txtCabinetLineName->setText(WindowRegistry::property(w, "CabinetLineName").toString());
    }
}

void frmBuildProductDept::cmdShowPrices_Click()
{
    // The flag is set by LoadData and cleared by blankEntry, so it speaks for the item on show. It
    // is tested first, and such an item gets the message and no price window.
    if (IsMDRPDrug) {
        Msg::information(QStringLiteral("Item is an MDRP drug."), QStringLiteral("MDRP Drug"));
        return;
    }
    if (!hospital().InvSwitches.Socialize() ||
        !WindowRegistry::has(QStringLiteral("frmSocializeSellingPrices")))
        return;
    QWidget *w = WindowRegistry::instance(QStringLiteral("frmSocializeSellingPrices"));
    // Called by name through the meta-object system, so the window needs an invokable ShowDialog
    // that takes two QStrings, the location first and the item second. The compiler cannot check
    // this; a changed signature would only show when the button is used.
    QMetaObject::invokeMethod(w, "ShowDialog", Q_ARG(QString, cboLocation->Tag),
                              Q_ARG(QString, txtCode->text()));
}

// ---- stock levels and flags ----

void frmBuildProductDept::chkFloor_Click()
{
    // The dependence runs one way. Unticking the floor unticks the ceiling, whose own handler then
    // disables its box; ticking the floor leaves the ceiling alone. The numbers stay in the
    // disabled boxes, and the save is given both the ticks and the texts.
    const bool on = chkFloor->isChecked();
    fraFloor->setEnabled(on);
    txtFloor->setEnabled(on);
    if (!on)
        chkCeiling->setChecked(false);
}

void frmBuildProductDept::chkCeiling_Click()
{
    fraCeiling->setEnabled(chkCeiling->isChecked());
    txtCeiling->setEnabled(chkCeiling->isChecked());
}

void frmBuildProductDept::chkADSStock_Click()
{
    // Disabling a frame disables what it contains, so the stock box inside needs no call of its
    // own.
    fraADS->setEnabled(chkADSStock->isChecked());
}

void frmBuildProductDept::chkVAT_Click()
{
    bool ignored = false;
    markupCheck(true, ignored);
    ignored = false;
    markupCheck(false, ignored);
}

void frmBuildProductDept::txtMinimumStockLevel_Validate(bool &Cancel)
{
    // A returned text is the one to show, and no value means that the text was refused. So 7.5
    // comes back as 8 and -3 as 0, both accepted, while a text that is not a number brings the
    // message and holds the focus.
    if (const auto text = wholeStockLevel(txtMinimumStockLevel->text())) {
        txtMinimumStockLevel->setText(*text);
        return;
    }
    Msg::plain(QStringLiteral("Invalid Minimum Stock Level..."));
    Cancel = true;
}

void frmBuildProductDept::txtAverageConsumption_Validate(bool &Cancel)
{
    // The same rule as for the minimum stock level. An empty text is returned as it is and
    // accepted, so the box can be left blank.
    if (const auto text = wholeStockLevel(txtAverageConsumption->text())) {
        txtAverageConsumption->setText(*text);
        return;
    }
    Msg::plain(QStringLiteral("Invalid Average Consumption..."));
    Cancel = true;
}

void frmBuildProductDept::txtFloor_Validate(bool &)
{
    // This check only warns: its Cancel parameter has no name because it is not set, and the focus
    // moves on with the text left as typed.
    if (!txtFloor->text().isEmpty() && !isNumericText(txtFloor->text()))
        Msg::plain(QStringLiteral("Floor entry is not a valid number."));
}

void frmBuildProductDept::txtCeiling_Validate(bool &)
{
    if (!txtCeiling->text().isEmpty() && !isNumericText(txtCeiling->text()))
        Msg::plain(QStringLiteral("Ceiling entry is not a valid number."));
}

void frmBuildProductDept::txtPPMP_Validate(bool &Cancel)
{
    // Unlike the floor and the ceiling, a wrong PPMP text holds the focus. A valid number is left
    // as it was typed and not put into another form.
    if (!txtPPMP->text().isEmpty() && !isNumericText(txtPPMP->text())) {
        Msg::critical(QStringLiteral("PPMP should be a number."));
        Cancel = true;
    }
}

// ---- costs, mark-ups and prices ----

void frmBuildProductDept::txtMarkup_Change(QLineEdit *box)
{
    // Compared as numbers and not as texts, so 25 and 25.00000 count as the same. The plain window
    // colour means that the location follows the master file, the other colour that it has a
    // mark-up of its own.
    const bool same = NumVal(box->property("Tag")) == numericValue(box->text());
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base,
                 ColorNumber::toColor(same ? ColorNumber::Window : ColorNumber::InfoBackground));
    box->setPalette(pal);
    box->setProperty("BackColor", same ? ColorNumber::Window : ColorNumber::InfoBackground);
}

// Checks one of the two mark-ups and computes the selling price beside it. An untouched box is
// skipped, so moving through an entry with the Tab key leaves the stored prices alone. Cancel is
// set only for a text that is no number.
void frmBuildProductDept::markupCheck(bool inPatient, bool &Cancel)
{
    QLineEdit *box = inPatient ? txtMarkupIn : txtMarkupOut;
    // The same right decides in Form_Load whether the box can be typed in. Without it the check
    // ends before anything is computed, so a user who may not change the mark-up does not change
    // the price by it either.
    const bool right = inPatient ? rights().isLocationIPM : rights().isLocationOPM;
    // Enter prices the mark-up shown; a typed one is priced however the box is left (the
    // keyboard's Enter arrives as a Tab), so the price never stands for another mark-up.
    if (box->text().isEmpty() || (pubKeyAscii != 13 && !box->isModified()) || !right)
        return;
    if (!isNumericText(box->text())) {
        ShowMessage(inPatient ? QStringLiteral("Invalid Inpatient Markup.")
                              : QStringLiteral("Invalid Outpatient Markup."));
        Cancel = true;
        return;
    }
    const double typed = numericValue(box->text());
    // The price below is computed from this rewritten text, so it belongs to the mark-up that is
    // shown: 12.3456789 is priced as 12.34568, and a negative one as 0. Setting the text also
    // clears the box's modified mark, so leaving it again without typing computes nothing unless
    // the last key was Enter.
    box->setText(typed < 0 ? QStringLiteral("0") : Format(typed, QStringLiteral("#####0.00000")));
    const Hospital &h = hospital();
    // Worked example: with the list cost as basis at 100, a packing of 10 and conversion off,
    // markupCost gives 10 per piece. If the location uses the list cost, it gives the whole 100.
    CostBasis basis{
        h.isListCost,        valuesettings::canConvert(conn()),
        LocationUsesListCost(conn(), cboLocation->Tag),
        txtListCost->text(), txtAverageCost->text(), txtPacking->text()};
    const auto cost = markupCost(basis);
    // Without a cost there is no price. The message is all that happens: Cancel stays as it was,
    // so the user can go on, and the price box keeps its figure beside the new mark-up.
    if (!cost) {
        ShowMessage(QStringLiteral("Average Cost is required for computing selling price."));
        return;
    }
    const Workstation &ws = workstation();
    const bool whole = IsSwitchOn(conn(), QStringLiteral("240"));
    (inPatient ? txtSellingPriceIn : txtSellingPriceOut)
        ->setText(markupPriceText(*cost, numericValue(box->text()),
                                  inPatient ? ws.InPatientRounding : ws.OutPatientRounding,
                                  inPatient ? h.VATSwitch119 : h.VATSwitch120, ItemClassType,
                                  whole));
    // From the in-patient mark-up the focus goes straight to the out-patient one, past the price
    // just computed. The tests matter because a user may lack the right for that box, or the group
    // may be hidden.
    if (inPatient && txtMarkupOut->isEnabled() && txtMarkupOut->isVisible())
        txtMarkupOut->setFocus();
}

void frmBuildProductDept::txtMarkupIn_Validate(bool &Cancel)
{
    markupCheck(true, Cancel);
}

void frmBuildProductDept::txtMarkupOut_Validate(bool &Cancel)
{
    markupCheck(false, Cancel);
}

// The VA and HMO counterpart of markupCheck. It differs in three ways: a mark-up of 0 is refused
// too, the cost ignores the location's own rule and falls back to the list cost, and the price is
// always shown with five decimals.
void frmBuildProductDept::specialMarkupCheck(QLineEdit *box, QLineEdit *priceBox,
                                             const QString &message, QLineEdit *next, bool &Cancel)
{
    if ((pubKeyAscii != 13 && !box->isModified()) || box->text().isEmpty())
        return;
    // The refused text is cleared and the focus put back. An empty box passes the test above, so
    // the user can leave it empty afterwards and is not held here; the price box keeps its last
    // figure.
    if (!isNumericText(box->text()) || numericValue(box->text()) <= 0) {
        Msg::critical(message, QString());
        box->clear();
        box->setFocus();
        Cancel = true;
        return;
    }
    box->setText(Format(numericValue(box->text()), QStringLiteral("#####0.00000")));
    const Hospital &h = hospital();
    // The third value, the location's use of the list cost, is fixed to false without asking the
    // database, because specialMarkupCost does not look at it.
    const CostBasis basis{h.isListCost,        valuesettings::canConvert(conn()), false,
                          txtListCost->text(), txtAverageCost->text(), txtPacking->text()};
    const double price = ComputeSellingPrice(specialMarkupCost(basis), 0, numericValue(box->text()),
                                             workstation().InPatientRounding, false, ItemClassType);
    priceBox->setText(Format(price, QStringLiteral("##########0.00000")));
    // Queued and not done at once: this check runs while the focus is still changing, and a move
    // made now could be undone when that change completes. A caller that names the box itself as
    // next wants no move.
    if (next->isEnabled() && next != box)
        QMetaObject::invokeMethod(next, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
}

// Naming the same box as the next one means that the check does not move the focus. Of the four
// special mark-ups only the in-patient HMO one leads on, to its out-patient neighbour.
void frmBuildProductDept::txtVAMarkUpIn_Validate(bool &Cancel)
{
    specialMarkupCheck(txtVAMarkUpIn, txtVAMarkUpInPrice, QStringLiteral("Invalid VA Markup."),
                       txtVAMarkUpIn, Cancel);
}

void frmBuildProductDept::txtVAMarkUpOut_Validate(bool &Cancel)
{
    specialMarkupCheck(txtVAMarkUpOut, txtVAMarkUpOutPrice, QStringLiteral("Invalid VA Markup."),
                       txtVAMarkUpOut, Cancel);
}

void frmBuildProductDept::txtHMOMarkUpIn_Validate(bool &Cancel)
{
    specialMarkupCheck(txtHMOMarkUpIn, txtHMOMarkUpInPrice, QStringLiteral("Invalid HMO Markup."),
                       txtHMOMarkUpOut, Cancel);
}

void frmBuildProductDept::txtHMOMarkUpOut_Validate(bool &Cancel)
{
    specialMarkupCheck(txtHMOMarkUpOut, txtHMOMarkUpOutPrice, QStringLiteral("Invalid HMO Markup."),
                       txtHMOMarkUpOut, Cancel);
}

void frmBuildProductDept::priceCheck(QLineEdit *box, const QString &message, const QString &pattern,
                                     bool &Cancel)
{
    if (box->text().isEmpty())
        return;
    if (!isNumericText(box->text())) {
        Msg::plain(message);
        Cancel = true;
        return;
    }
    const double v = numericValue(box->text());
    box->setText(v < 0 ? QStringLiteral("0") : Format(v, pattern));
}

void frmBuildProductDept::txtSellingPriceIn_Validate(bool &Cancel)
{
    priceCheck(txtSellingPriceIn, QStringLiteral("Invalid In-patient selling price..."),
               QStringLiteral("#######0.00000"), Cancel);
}

void frmBuildProductDept::txtSellingPriceOut_Validate(bool &Cancel)
{
    priceCheck(txtSellingPriceOut, QStringLiteral("Invalid out-patient selling price..."),
               QStringLiteral("#######0.00000"), Cancel);
}

void frmBuildProductDept::txtCoPrice_Validate(bool &Cancel)
{
    priceCheck(txtCoPrice, QStringLiteral("Invalid In-patient selling price..."),
               QStringLiteral("#######0.00000"), Cancel);
}

void frmBuildProductDept::txtAverageCost_Validate(bool &Cancel)
{
    if (txtAverageCost->text().isEmpty())
        return;
    if (!isNumericText(txtAverageCost->text())) {
        Msg::plain(QStringLiteral("Invalid Average Cost..."));
        Cancel = true;
        return;
    }
    const double v = numericValue(txtAverageCost->text());
    txtAverageCost->setText(v < 0 ? QStringLiteral("0") : FormatFiveDecimals(v));
}

void frmBuildProductDept::txtLC_Validate(bool &Cancel)
{
    if (txtLC->text().isEmpty())
        return;
    if (!isNumericText(txtLC->text())) {
        Msg::plain(QStringLiteral("Invalid list cost value..."));
        Cancel = true;
        return;
    }
    const double v = numericValue(txtLC->text());
    // The company's list cost is shown with four decimals, where the selling prices have five.
    txtLC->setText(v < 0 ? QStringLiteral("0") : Format(v, QStringLiteral("#######0.0000")));
    // The company price is read again from the stored row each time a valid list cost is left, and
    // replaces what its box showed. It is not derived from the cost just typed, and cmdSave_Click
    // hands over only the list cost, not this price.
    const Recordset rs = searchItemInInvent(conn(), txtCode->text(), cboLocation->Tag);
    // An item not yet saved at the location has no company price to show.
    txtCoPrice->setText(rs.isEOF() ? QStringLiteral("0")
                                   : numberText(rs.number(QStringLiteral("Comp. Price"))));
}

// ---- saving and printing ----

void frmBuildProductDept::cmdSave_Click()
{
    // Collects the boxes as texts and leaves reading, checking and writing to saveLocationEntry.
    // Its answer then says which boxes to reset, where to put the focus and whether anything was
    // saved.
    const clsInvSwitches &sw = hospital().InvSwitches;
    LocationEntry e;
    e.itemCode = txtCode->text();
    e.locationId = cboLocation->Tag;
    e.locationName = cboLocation->currentText();
    e.markupIn = txtMarkupIn->text();
    e.markupOut = txtMarkupOut->text();
    e.priceIn = txtSellingPriceIn->text();
    e.priceOut = txtSellingPriceOut->text();
    e.averageCost = txtAverageCost->text();
    e.listCost = txtListCost->text();
    e.packing = txtPacking->text();
    e.minStock = txtMinimumStockLevel->text();
    e.maxStock = txtMaximumStockLevel->text();
    e.aveConsumption = txtAverageConsumption->text();
    e.floorOn = chkFloor->isChecked();
    e.ceilingOn = chkCeiling->isChecked();
    e.floor = txtFloor->text();
    e.ceiling = txtCeiling->text();
    e.adsOn = chkADSStock->isChecked();
    e.adsStock = txtAdsStock->text();
    e.active = optStatus[0]->isChecked();
    e.glCode = txtGLCode->text();
    e.transCode = txtItemID->text();
    e.convenience = chkConvenience->isChecked();
    e.addVat = chkVAT->isChecked();
    e.companyListCost = txtLC->text();
    // Under switch 123 the VA boxes show the item's MRP and MWP: the row keeps its VA mark-ups.
    e.vaIn = sw.Switch123() ? m_storedVAIn : txtVAMarkUpIn->text();
    e.vaOut = sw.Switch123() ? m_storedVAOut : txtVAMarkUpOut->text();
    e.vaInPrice = txtVAMarkUpInPrice->text();
    e.vaOutPrice = txtVAMarkUpOutPrice->text();
    e.hmoIn = txtHMOMarkUpIn->text();
    e.hmoOut = txtHMOMarkUpOut->text();
    e.hmoInPrice = txtHMOMarkUpInPrice->text();
    e.hmoOutPrice = txtHMOMarkUpOutPrice->text();
    // The combo can be typed in, so its index may still point to a row while the text says
    // something else. Only when both agree is the row's code handed over; otherwise the typed text
    // goes as it stands, such as the name of a cabinet no longer listed.
    const bool listed =
        cboCabinet->currentIndex() >= 0 &&
        cboCabinet->currentText() == cboCabinet->itemText(cboCabinet->currentIndex());
    e.cabinet = listed ? cboCabinet->BoundText() : cboCabinet->currentText();
    e.cabinetLine = txtCabLineID->text();
    e.ppmp = txtPPMP->text();
    e.damaged = txtDamaged->text();
    e.reserved = txtReserved->text();
    e.expired = txtExpired->text();
    e.remarks = txtRemarks->text();
    e.motherCode = txtMotherCode->text();
    e.originalPriceIn = OriginalSellingPriceIn;
    e.loadedVersion = m_loadedVersion;
    e.originalPriceOut = OriginalSellingPriceOut;
    e.loaded = m_loadedFigures;

    const SaveOutcome out = saveLocationEntry(conn(), e);
    // This and the next two steps are carried out before the result is looked at, because a
    // refused save can also ask for boxes to be reset and for the focus to go to the field at
    // fault.
    if (out.clearMother) {
        txtMotherCode->clear();
        txtMotherName->clear();
    }
    if (out.restorePrices) {
        txtSellingPriceIn->setText(numberText(OriginalSellingPriceIn));
        txtSellingPriceOut->setText(numberText(OriginalSellingPriceOut));
    }
    const QHash<EntryField, QLineEdit *> boxes{
        {EntryField::MotherCode, txtMotherCode},
        {EntryField::MarkupIn, txtMarkupIn},
        {EntryField::MarkupOut, txtMarkupOut},
        {EntryField::PriceIn, txtSellingPriceIn},
        {EntryField::PriceOut, txtSellingPriceOut},
        {EntryField::MinStock, txtMinimumStockLevel},
        {EntryField::MaxStock, txtMaximumStockLevel},
        {EntryField::AveConsumption, txtAverageConsumption},
        {EntryField::Floor, txtFloor},
        {EntryField::Ceiling, txtCeiling},
        {EntryField::AdsStock, txtAdsStock},
        {EntryField::Ppmp, txtPPMP},
        {EntryField::CompanyListCost, txtLC},
        {EntryField::VAIn, txtVAMarkUpIn},
        {EntryField::VAOut, txtVAMarkUpOut},
        {EntryField::HMOIn, txtHMOMarkUpIn},
        {EntryField::HMOOut, txtHMOMarkUpOut},
        {EntryField::Reserved, txtReserved},
        {EntryField::Damaged, txtDamaged},
        {EntryField::Expired, txtExpired},
    };
    // A field that is not in the table gives a null pointer, and the focus then stays where it is.
    if (QLineEdit *box = boxes.value(out.focus)) {
        // Moving the focus makes LeaveCheck ask about the box being left. Its check could refuse
        // and hold the focus there, so the flag lets this one move pass and is taken back at once.
        m_returning = true;
        box->setFocus();
        m_returning = false;
    }
    if (out.result == SaveOutcome::Refused)
        return;
    // From now on the entry is based on the row as this save left it. With the version from
    // loading, a second save from the same page would run into the change made by the first.
    m_loadedVersion = out.savedVersion;
    // Saving again from the same entry updates the row now there, and still compares with the
    // prices loaded before the first save; the entry stays open over the reloaded list.
    LockedBox::lock(txtCode, true, kCodeKept);
    // RefreshData always ends on the list page, so the page is noted here and opened again after
    // it.
    const int tab = tabBuildFile->currentIndex();
    {
        // Without the block, going to the list page and back would run tabBuildFile_Click, which
        // loads the item in strItemCode. RefreshData has just set that to the grid's current row,
        // so another item could replace the one saved.
        QSignalBlocker block(tabBuildFile);
        RefreshData();
        if (tab == 1)
            tabBuildFile->setTabEnabled(1, true);
        tabBuildFile->setCurrentIndex(tab);
    }
    // RefreshData set the buttons while the list page was current, and the way back emitted no
    // signal. They are set once more for the page that is really open.
    UpdateBottonStatus();
}

void frmBuildProductDept::cmdCancel_Click()
{
    // Nothing has to be undone. What was typed simply stays in the boxes until the details page
    // opens again, when tabBuildFile_Click loads the entry afresh from the row or blanks it.
    tabBuildFile->setCurrentIndex(0);
}

// Opens the report for the current location and filter, offers an export and then shows it in the
// viewer. The export works on CurrentReport, so the report has to be opened first. Answering No
// skips only the file.
void frmBuildProductDept::PrintReport()
{
    const QString path = GetReportPath(QStringLiteral("rptInventMasterByLocation.rpt"));
    OpenMainReport2(path, {{QStringLiteral("@LOCATIONID"), cboLocation->Tag},
                           {QStringLiteral("LOCATIONNAME"), cboLocation->currentText()},
                           {QStringLiteral("@ITEMSTATUS"), chkActive->isChecked()}});
    if (Msg::yesNo(QStringLiteral("Do you want to export the file?"), QString(),
                   MsgIcon::Information)) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The time down to the second is part of the name, so exports made one after another lie
        // side by side in the documents folder and do not replace each other.
        const QString file =
            BuildPath(folder, GetBaseName(path) + QLatin1Char('.') +
                                  Clock::now().toString(QStringLiteral("yyyy.MM.dd.hh.mm.ss")) +
                                  QStringLiteral(".xlsx"));
        // Makes the folder with its parents if it is not there yet, and does nothing if it is; the
        // export after it needs a place to write to.
        QDir().mkpath(folder);
        exportXlsx(*CurrentReport, file);
        Msg::information(QStringLiteral("Report was successfully exported to ") + file,
                         QStringLiteral("Information"));
    }
    Hourglass busy;
    ShowReportViewer(false, QStringLiteral("Zevororoz Masterfile -") + cboLocation->currentText(),
                     false);
}

// ---- keyboard and leaving checks ----

bool frmBuildProductDept::eventFilter(QObject *watched, QEvent *event)
{
    // Notes the last key for markupCheck and specialMarkupCheck, which treat 13 as a wish to price
    // the box even if it was not changed. Only keys for widgets inside this window count, and only
    // on the details page, because the filter sees those of the whole application.
    if (event->type() == QEvent::KeyPress && tabBuildFile->currentIndex() == 1) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && isAncestorOf(w)) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Both Enter keys are stored as 13, whatever text they carry. A key without text, such
            // as an arrow or Shift, leaves the earlier value in place.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                pubKeyAscii = 13;
            else if (!key->text().isEmpty())
                pubKeyAscii = key->text().at(0).unicode();
        }
    }
    // The key is only noted and never swallowed, so it reaches its box as usual.
    return QWidget::eventFilter(watched, event);
}

// Answers whether the focus may leave the field. A field without an entry in m_checks may always
// be left, and so may a disabled one: the user cannot correct it, so holding the focus there would
// lead nowhere.
bool frmBuildProductDept::validateField(QWidget *field)
{
    const auto check = m_checks.constFind(field);
    if (check == m_checks.cend() || !field->isEnabled())
        return true;
    bool cancel = false;
    // The name is put together from the box's objectName, so txtFloor runs as txtFloor_Validate. A
    // box renamed in buildDetails would change the name under which its check runs.
    runEvent(kSource + field->objectName() + QStringLiteral("_Validate"),
             [&](Proc &) { check.value()(cancel); });
    return !cancel;
}
