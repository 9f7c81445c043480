/*
 * Builds the window that lists one item's stock movements at a location, and runs what its buttons
 * do. A typed code passes through txtProdCode_Validate into lookUpItem, which fills the header
 * boxes; cmdOk_Click then reads the location, item and period from the controls and binds the
 * listing to the grid. The location code travels in the combo's Tag, which cboLocation_Change
 * keeps current. A code that could not be looked up is marked in m_itemPending and tried again
 * when a valid location is left. Each listing records its own period, location and item, so that
 * Check_ADTrans can later ask the database about the same rows. Both balance rebuilds end by
 * calling cmdOk_Click to show the new figures.
 */
#include "stock/cardwindows/frmstockcard.h"

#include "platform/forms/leavecheck.h"

#include "core/clientprofile.h"
#include "core/errorhandling.h"
#include "core/locationprocedures.h"
#include "core/lookups.h"
#include "core/numbers.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "core/userlog.h"
#include "masterdata/itemlocation/clsitem.h"
#include "masterdata/items/clsitemmaster.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/regional.h"
#include "platform/db/procedures.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "platform/forms/windowregistry.h"
#include "reporting/engine/reportengine.h"
#include "stock/cardwindows/procedures.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

namespace
{

// Prefix of the procedure names handed to runEvent, so each handler is reported under its window
// and its own name.
const QString kSource = QStringLiteral("prjStockroom.frmStockCard.");

// The clients whose stock card differs.
bool isClient(const char *code)
{
    return ClientProfile::current().code() == QLatin1String(code);
}

// Returns the widget it was given, so a control can be created, named and stored in one
// expression. The object names matter: the declareBoxes calls at the end of the constructor refer
// to the boxes by these strings.
template <class Widget> Widget *named(Widget *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Boxes are read-only unless asked otherwise, and a read-only box takes no focus, so Tab and the
// mouse pass over it. The product code is the one box here created as editable.
QLineEdit *box(QWidget *parent, const char *name, bool readOnly = true)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setReadOnly(readOnly);
    if (readOnly)
        edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

// Gives a date as text in a form that does not depend on the regional settings, for example
// 2024-03-05, for procedures, reports and the summary window that take dates as strings.
QString iso(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

// Shows a figure with up to 15 significant digits, without trailing zeros or thousands separators,
// and with the locale's decimal sign. With a decimal point, 1250.50 becomes 1250.5 and 3.0 becomes
// 3.
QString plainNumber(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

// Column widths in twips of a listing. The date and the figures get room for what they show:
// the grid's own default would cut a date and time.
void setListingWidths(FlexGrid &grid)
{
    // Each pair is a column index and its width in twips.
    const QList<QPair<int, int>> widths{{0, 2300},  {1, 800},   {2, 700},  {3, 800},  {4, 2800},
                                        {5, 2300},  {6, 600},   {7, 600},  {8, 600},  {9, 900},
                                        {10, 900},  {11, 900},  {12, 900}, {13, 900}, {14, 2000},
                                        {15, 1300}, {16, 1300}, {17, 1800}};
    for (const auto &[col, twips] : widths) {
        // A listing may have fewer columns than the table, so widths for columns the grid lacks
        // are passed over. Column 8 is wider for one client, 800 instead of 600.
        if (col < grid.Cols())
            grid.setColWidth(col, col == 8 && isClient("KPE") ? 800 : twips);
    }
}

// Lays out the empty grid shown before the first listing: a heading row, one blank row and eight
// columns. The headings are set after Clear so that it cannot wipe them. cmdOk_Click later
// replaces the columns with those of the listing.
void designHeader(FlexGrid &grid)
{
    grid.setRows(2);
    grid.setCols(8);
    grid.setFixedCols(0);
    grid.Clear();
    grid.setFormatString(QStringLiteral("<Date|Account|Hosp. #|Adm #|Ref. #|Transaction "
                                        "Description|Quantity|User ID"));
}

} // namespace

// Creates the controls and layouts first and connects the signals near the end, so setting initial
// values here runs no handler. Whatever depends on the client or the database waits for Form_Load.
frmStockCard::frmStockCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStockCard"));
    setWindowTitle(QStringLiteral("Stock Card"));

    fraStockCard = named(new QGroupBox(this), "fraStockCard");
    txtProdCode = box(fraStockCard, "txtProdCode", false);
    txtProdName = box(fraStockCard, "txtProdName");
    cboLocation = named(new DataCombo(fraStockCard), "cboLocation");
    // The combo's width follows the 24 characters set below instead of its longest entry, so a
    // long location name does not stretch the header row.
    cboLocation->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cboLocation->setMinimumContentsLength(24);
    dtpStartDate = named(new QDateEdit(fraStockCard), "dtpStartDate");
    dtpEndDate = named(new QDateEdit(fraStockCard), "dtpEndDate");
    for (QDateEdit *picker : {dtpStartDate, dtpEndDate}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(Regional::shortDateFormat());
    }
    txtOnhand = box(fraStockCard, "txtOnhand");
    txtAveCost = box(fraStockCard, "txtAveCost");
    txtListCost = box(fraStockCard, "txtListCost");
    txtAveCons = box(fraStockCard, "txtAveCons");
    txtLastInvCount = box(fraStockCard, "txtLastInvCount");
    txtUOM = box(fraStockCard, "txtUOM");
    lblADS = named(new QLabel(QStringLiteral("ADS"), fraStockCard), "lblADS");
    txtADS = box(fraStockCard, "txtADS");
    lblMinStock =
        named(new QLabel(QStringLiteral("Reordering Point"), fraStockCard), "lblMinStock");
    txtMinStockLevel = box(fraStockCard, "txtMinStockLevel");
    lblSap = named(new QLabel(QStringLiteral("SAP Warehouse"), fraStockCard), "lblSap");
    txtSapWarehouse = box(fraStockCard, "txtSapWarehouse");

    auto *header = new QGridLayout(fraStockCard);
    header->addWidget(new QLabel(QStringLiteral("Product Code"), fraStockCard), 0, 0);
    header->addWidget(txtProdCode, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("Name & Desc."), fraStockCard), 0, 2);
    header->addWidget(txtProdName, 0, 3, 1, 5);
    header->addWidget(new QLabel(QStringLiteral("Location"), fraStockCard), 1, 0);
    header->addWidget(cboLocation, 1, 1, 1, 2);
    header->addWidget(new QLabel(QStringLiteral("Report Period:   From"), fraStockCard), 1, 3);
    header->addWidget(dtpStartDate, 1, 4);
    header->addWidget(new QLabel(QStringLiteral("To"), fraStockCard), 1, 5);
    header->addWidget(dtpEndDate, 1, 6);
    const QList<QPair<const char *, QLineEdit *>> figures{
        {"On Hand", txtOnhand},
        {"Average Cost", txtAveCost},
        {"List Cost", txtListCost},
        {"Packing", txtAveCons},
        {"Last  Zevororoz Count", txtLastInvCount},
        {"Unit of Meas.", txtUOM}};
    // The column counter runs on through both loops: the six figures take columns 0 to 5 of grid
    // row 2, and the ADS, reordering point and SAP boxes take 6, 7 and 8.
    int col = 0;
    for (const auto &[caption, edit] : figures) {
        auto *column = new QVBoxLayout;
        column->addWidget(new QLabel(QLatin1String(caption), fraStockCard));
        column->addWidget(edit);
        header->addLayout(column, 2, col++);
    }
    // These three are built from label members instead of temporary labels, because each label is
    // shown or hidden together with its box.
    for (const auto &[label, edit] : {QPair<QLabel *, QLineEdit *>{lblADS, txtADS},
                                      {lblMinStock, txtMinStockLevel},
                                      {lblSap, txtSapWarehouse}}) {
        auto *column = new QVBoxLayout;
        column->addWidget(label);
        column->addWidget(edit);
        header->addLayout(column, 2, col++);
    }

    frameBlockedQty = named(new QGroupBox(this), "frameBlockedQty");
    txtDamaged = box(frameBlockedQty, "txtDamaged");
    txtExpired = box(frameBlockedQty, "txtExpired");
    txtReserved = box(frameBlockedQty, "txtReserved");
    {
        auto *l = new QHBoxLayout(frameBlockedQty);
        for (const auto &[caption, edit] : {QPair<const char *, QLineEdit *>{"Damaged", txtDamaged},
                                            {"Expired", txtExpired},
                                            {"Reserved", txtReserved}}) {
            l->addWidget(new QLabel(QLatin1String(caption), frameBlockedQty));
            l->addWidget(edit);
        }
    }

    grdStock = named(new FlexGrid(this), "grdStock");
    designHeader(*grdStock);

    fraLegend = named(new QGroupBox(QStringLiteral("LEGENDS:"), this), "fraLegend");
    {
        auto *l = new QGridLayout(fraLegend);
        const QStringList legend{QStringLiteral("RT - Stock Transfer / IN"),
                                 QStringLiteral("WD - Stock Transfer / OUT"),
                                 QStringLiteral("AD = ADJUSTMENT"),
                                 QStringLiteral("PU = PURCHASE"),
                                 QStringLiteral("PH = Pharmacy / Medicines"),
                                 QStringLiteral("CS = Central Supply / Supplies"),
                                 QStringLiteral("RS = Return to Supplier")};
        // Fills the legend downwards, four entries to a column: entry 5 goes to row 1 of column 1.
        for (int i = 0; i < legend.size(); ++i)
            l->addWidget(new QLabel(legend.at(i), fraLegend), i % 4, i / 4);
    }

    fraOrder = named(new QGroupBox(QStringLiteral("Order by Transaction Date"), this), "fraOrder");
    optASC = named(new QRadioButton(QStringLiteral("Ascending"), fraOrder), "optASC");
    optDESC = named(new QRadioButton(QStringLiteral("Descending"), fraOrder), "optDESC");
    // The two buttons share a parent, so choosing one clears the other. The newest movements come
    // first unless the user asks otherwise.
    optDESC->setChecked(true);
    {
        auto *l = new QVBoxLayout(fraOrder);
        l->addWidget(optASC);
        l->addWidget(optDESC);
    }
    chkbyRR = named(new QCheckBox(QStringLiteral("Display purchases only"), this), "chkbyRR");
    chkTabular = named(new QCheckBox(QStringLiteral("&Tabular Form"), this), "chkTabular");
    chkTabular->setChecked(true);

    cmdOK = named(new QPushButton(QStringLiteral("&OK"), this), "cmdOK");
    cmdPrint = named(new QPushButton(QStringLiteral("&Print Stock Card"), this), "cmdPrint");
    cmdSummary = named(new QPushButton(QStringLiteral("&View Summary"), this), "cmdSummary");
    cmdCompute_Bal =
        named(new QPushButton(QStringLiteral("&Compute Balance"), this), "cmdCompute_Bal");
    // Stays hidden until setComputeAvailability finds a location and client that use it.
    cmdCompute_Bal->setVisible(false);
    cmdRecompute =
        named(new QPushButton(QStringLiteral("&Recompute Balance"), this), "cmdRecompute");
    cmdClose = named(new QPushButton(QStringLiteral("&Close"), this), "cmdClose");

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(fraLegend);
    auto *options = new QVBoxLayout;
    options->addWidget(chkTabular);
    options->addWidget(chkbyRR);
    options->addStretch(1);
    bottom->addLayout(options);
    bottom->addWidget(fraOrder);
    auto *balanceButtons = new QVBoxLayout;
    balanceButtons->addWidget(cmdRecompute);
    balanceButtons->addWidget(cmdCompute_Bal);
    balanceButtons->addWidget(cmdSummary);
    bottom->addLayout(balanceButtons);
    bottom->addStretch(1);
    auto *mainButtons = new QGridLayout;
    mainButtons->addWidget(cmdOK, 0, 0);
    mainButtons->addWidget(cmdClose, 0, 1);
    mainButtons->addWidget(cmdPrint, 1, 0, 1, 2);
    bottom->addLayout(mainButtons);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraStockCard);
    layout->addWidget(frameBlockedQty);
    layout->addWidget(grdStock, 1);
    layout->addLayout(bottom);

    // Hidden until there is something to show: Form_Load decides on the blocked quantities by
    // client, and lookUpItem shows the ADS pair when the item found is an ADS stock item.
    frameBlockedQty->setVisible(false);
    lblADS->setVisible(false);
    txtADS->setVisible(false);

    EntryKeys::install(this);
    // Names typed here are looked up as written, O'BRIEN with its apostrophe.
    EntryKeys::setSearchText(txtProdCode);
    connect(cboLocation, &QComboBox::currentIndexChanged, this, &frmStockCard::cboLocation_Change);
    // textChanged also fires when the program changes the text, so a setText in lookUpItem or
    // txtProdCode_Validate can enable cmdOK through txtProdCode_Change. That is why the validation
    // sets cmdOK after the lookup, not before it.
    connect(txtProdCode, &QLineEdit::textChanged, this, &frmStockCard::txtProdCode_Change);
    connect(dtpStartDate, &QDateEdit::dateChanged, this, &frmStockCard::dtpPeriod_Change);
    connect(dtpEndDate, &QDateEdit::dateChanged, this, &frmStockCard::dtpPeriod_Change);
    // The order buttons and the purchases box list again at once. They use clicked, which
    // setChecked does not emit, so changing them from code starts no listing. They can be clicked
    // while cmdOK is disabled, so cmdOk_Click has to check its own input.
    connect(optASC, &QRadioButton::clicked, this, &frmStockCard::cmdOk_Click);
    connect(optDESC, &QRadioButton::clicked, this, &frmStockCard::cmdOk_Click);
    connect(chkbyRR, &QCheckBox::clicked, this, &frmStockCard::cmdOk_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmStockCard::cmdOk_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmStockCard::cmdPrint_Click);
    connect(cmdSummary, &QPushButton::clicked, this, &frmStockCard::cmdSummary_Click);
    connect(cmdCompute_Bal, &QPushButton::clicked, this, &frmStockCard::cmdCompute_Bal_Click);
    connect(cmdRecompute, &QPushButton::clicked, this, &frmStockCard::cmdRecompute_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmStockCard::cmdClose_Click);
    // Shows column 0, the date, of the row under the mouse as a tooltip. A position outside the
    // rows gives an empty text, which removes the tooltip.
    connect(grdStock, &FlexGrid::MouseMove, this, [this](int, int, double, double) {
        const int row = grdStock->MouseRow();
        grdStock->setToolTip(row >= 0 && row < grdStock->Rows() ? grdStock->TextMatrix(row, 0)
                                                                : QString());
    });
    // A field checks itself when the focus moves on within the window.
    new LeaveCheck(this, {}, [this](QWidget *old, QWidget *now) { return fieldLeft(old, now); });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Figure,
                            {"txtOnhand", "txtAveCost", "txtListCost", "txtAveCons",
                             "txtLastInvCount", "txtADS", "txtMinStockLevel", "txtDamaged",
                             "txtExpired", "txtReserved"});
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text,
                            {"txtProdName", "txtUOM", "txtSapWarehouse"});
}

// Loads on the first show only. The flag is set before Form_Load runs, so showing or restoring the
// window later does not reset the period and location the user has chosen.
void frmStockCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { Form_Load(); });
}

// Activation can arrive before the first show has loaded the window; m_loaded holds Form_Activate
// back until then. The event still goes on to QWidget for its normal handling.
bool frmStockCard::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && m_loaded)
        runEvent(kSource + QStringLiteral("Form_Activate"), [this](Proc &) { Form_Activate(); });
    return QWidget::event(event);
}

void frmStockCard::Form_Load()
{
    frameBlockedQty->setVisible(isClient("KPE"));
    LoadUserLocations(session().connection(), *cboLocation, false, true, false, false, true);
    // Called directly because the combo signals only a change of index; this sets Tag even if
    // filling the list did not cause one.
    cboLocation_Change();
    const QDate login = session().LoginDate.date();
    dtpStartDate->setDate(login);
    dtpEndDate->setDate(login);
    // The period cannot end after the login date. The start has no such limit here; cmdOk_Click
    // rejects a start later than the end.
    dtpEndDate->setMaximumDate(login);
    // Must follow the setDate calls: they fire dtpPeriod_Change, which enables cmdOK. Print and
    // summary stay disabled until a listing returns rows.
    cmdOK->setEnabled(false);
    cmdPrint->setEnabled(false);
    cmdSummary->setEnabled(false);
    lblSap->setVisible(isClient("VKQ"));
    txtSapWarehouse->setVisible(isClient("VKQ"));
    lblMinStock->setVisible(isClient("KJWZQ"));
    txtMinStockLevel->setVisible(isClient("KJWZQ"));
    chkbyRR->setVisible(isClient("XUBW"));
}

void frmStockCard::Form_Activate()
{
    // The card takes the whole of the main window's work area whenever it comes forward.
    if (QMdiSubWindow *frame = WindowRegistry::childFrame(this)) {
        if (QMdiArea *area = WindowRegistry::mdiArea()) {
            frame->move(0, 0);
            frame->resize(area->viewport()->size());
        }
    }
    if (txtProdCode->text().trimmed().isEmpty())
        return;
    // An item that is no longer found leaves the header and the button as they were.
    if (lookUpItem(txtProdCode->text(), Fill::Activation))
        cmdOK->setEnabled(true);
}

// The code of the chosen location as cboLocation_Change last stored it, trimmed. An empty result
// means no location is chosen, which txtProdCode_Validate relies on.
QString frmStockCard::locationCode() const
{
    return cboLocation->Tag.trimmed();
}

// Returns false before touching any box when nothing is found, so the old header stays and the
// caller decides what to clear. The three fills share the main figures and differ in the optional
// ones, as the conditions below show.
bool frmStockCard::lookUpItem(const QString &searchText, Fill fill)
{
    clsItem item;
    item.ActiveConnection = &session().connection();
    if (!item.SearchItem(searchText, cboLocation->currentText(), cboLocation->Tag))
        return false;
    clsItemMaster &master = item.ItemMaster();
    // Replaces what was typed with the ID of the item found. Later steps read this box, so the
    // listing, reports and rebuilds work with the ID and not with the search text.
    txtProdCode->setText(item.ItemID);
    QString name = master.ItemName.trimmed() + QLatin1Char(' ') + master.ItemDesc.trimmed();
    // The brand is added only after a lookup from the entry fields; an activation or a listing
    // writes the name and description without it.
    if (fill == Fill::Lookup)
        name += QLatin1Char(' ') + master.BrandName;
    txtProdName->setText(name);
    txtOnhand->setText(plainNumber(item.OnHand));
    txtAveCost->setText(FormatFiveDecimals(master.AverageCost));
    txtListCost->setText(FormatFiveDecimals(master.ListCost));
    // This box stands under the caption "Packing" and is also what cmdSummary_Click passes on as
    // Packing.
    txtAveCons->setText(QString::number(master.Packing));
    // An item without a valid last count date shows an empty box.
    txtLastInvCount->setText(item.LastZevororozCount.isValid()
                                 ? Regional::shortDate(item.LastZevororozCount.date())
                                 : QString());
    // ADS and the reordering point change only with a lookup from the entry fields; activation and
    // listing leave them as they are.
    if (fill == Fill::Lookup) {
        lblADS->setVisible(item.IsADSStock);
        txtADS->setVisible(item.IsADSStock);
        txtADS->setText(item.IsADSStock ? plainNumber(item.ADSStock) : QString());
        if (isClient("KJWZQ"))
            txtMinStockLevel->setText(plainNumber(item.MinimumStockLevel));
    }
    if (fill != Fill::Activation)
        txtSapWarehouse->setText(QStringLiteral("0"));
    // The blocked quantities are filled by a listing only, and just for the client whose frame
    // Form_Load shows, so they date from the last time the listing ran.
    if (fill == Fill::Listing && isClient("KPE")) {
        txtReserved->setText(plainNumber(item.ReservedQty));
        txtExpired->setText(plainNumber(item.ExpiredQty));
        txtDamaged->setText(plainNumber(item.DamagedQty));
    }
    return true;
}

// Keeps the chosen location's code in Tag, from which locationCode and lookUpItem read it.
void frmStockCard::cboLocation_Change()
{
    cboLocation->Tag = cboLocation->BoundText();
}

void frmStockCard::cboLocation_Validate(bool &Cancel)
{
    // The button first follows the location's validity; if a code is still pending, the result of
    // its lookup then decides.
    runEvent(kSource + QStringLiteral("cboLocation_Validate"), [&](Proc &) {
        const bool valid = ValidateLocationCombo(session().connection(), *cboLocation);
        cmdOK->setEnabled(valid);
        Cancel = !valid;
        setComputeAvailability();
        // A code typed before the location, or not found at the one chosen before, is looked
        // up at this one.
        if (valid && m_itemPending && !txtProdCode->text().trimmed().isEmpty()) {
            // A successful lookup clears the flag, so leaving the location again does not repeat
            // it; a failed one keeps it for the next location chosen.
            m_itemPending = !lookUpItem(txtProdCode->text(), Fill::Lookup);
            cmdOK->setEnabled(!m_itemPending);
        }
    });
}

// For one client's location 18 the rebuild over a closed period takes the place of the rebuild
// from a start date. The two are tied to opposite conditions, so the user is offered one or the
// other, not both.
void frmStockCard::setComputeAvailability()
{
    const bool compute = cboLocation->BoundText() == QLatin1String("18") && isClient("KJWZQ");
    cmdCompute_Bal->setVisible(compute);
    cmdRecompute->setEnabled(!compute);
}

// Any text enables the button while the user types; txtProdCode_Validate withdraws it again if the
// code turns out not to be usable.
void frmStockCard::txtProdCode_Change()
{
    cmdOK->setEnabled(!txtProdCode->text().isEmpty());
}

void frmStockCard::txtProdCode_Validate(bool &Cancel)
{
    runEvent(kSource + QStringLiteral("txtProdCode_Validate"), [&](Proc &) {
        // Each check starts afresh; the branches below set the flag again when the code still
        // needs a location.
        m_itemPending = false;
        if (txtProdCode->text().trimmed().isEmpty()) {
            txtProdName->clear();
            cmdOK->setEnabled(false);
        } else {
            QString code = txtProdCode->text().trimmed();
            // The barcode conversion comes before the location test, so a code left pending is
            // already converted when cboLocation_Validate looks it up.
            txtProdCode->setText(GetItemIDByBarcode(session().connection(), code));
            if (locationCode().isEmpty()) {
                // An item is looked up at a location: with none chosen yet, the focus goes on to
                // the location, where the item is looked up once it is chosen.
                txtProdName->clear();
                cmdOK->setEnabled(false);
                m_itemPending = true;
            } else if (lookUpItem(txtProdCode->text(), Fill::Lookup)) {
                cmdOK->setEnabled(true);
            } else {
                txtProdName->clear();
                cmdOK->setEnabled(false);
                // Pending as well as cancelled: if the user moves on to the location list,
                // fieldLeft lifts the cancel, and leaving the list tries this code there.
                m_itemPending = true;
                Cancel = true;
            }
        }
        // Runs after every branch, including the failed ones. Without an active unit the box keeps
        // its present text.
        if (const std::optional<QString> unit =
                activeUnitOfMeasure(session().connection(), txtProdCode->text()))
            txtUOM->setText(*unit);
    });
}

// A new period makes the listing out of date, so it may be run again; cmdOk_Click still checks the
// code and the dates.
void frmStockCard::dtpPeriod_Change()
{
    cmdOK->setEnabled(true);
}

// Returns true to let the focus go and false to keep it in the field just left.
bool frmStockCard::fieldLeft(QWidget *old, QWidget *now)
{
    // Entering the code box enables or disables cmdOK by whether it holds text, before any
    // editing.
    if (now == txtProdCode)
        txtProdCode_Change();
    bool cancel = false;
    if (old == cboLocation)
        cboLocation_Validate(cancel);
    else if (old == txtProdCode && now != cmdClose) {
        // Not reached when the focus moves to Close, so an unknown code cannot stop the user from
        // closing the window.
        txtProdCode_Validate(cancel);
        // The item may be kept at another location: the user may go and choose it.
        if (now == cboLocation)
            cancel = false;
    }
    return !cancel;
}

void frmStockCard::cmdOk_Click()
{
    runEvent(kSource + QStringLiteral("cmdOk_Click"), [this](Proc &p) {
        p.line(100);
        // Logged before the checks, so a request with an empty code or an invalid period is
        // recorded too.
        SaveUserLog(QStringLiteral("Generate StockCard Report. ItemID# : ") + txtProdCode->text() +
                    QStringLiteral(" in Location : ") + cboLocation->currentText().trimmed());
        p.line(102);
        if (txtProdCode->text().trimmed().isEmpty())
            return;
        const QDate start = dtpStartDate->date();
        const QDate end = dtpEndDate->date();
        // Equal dates are accepted and list a single day.
        if (end < start) {
            Msg::plain(QStringLiteral("Invalid report period..."));
            return;
        }
        // Declared after the message box, so the wait cursor covers only the work that follows.
        Hourglass busy;
        p.line(104);
        // Refreshes the header before listing. It may also replace the text in the code box with
        // the item's ID, so it has to run before the box is read for the query.
        lookUpItem(txtProdCode->text(), Fill::Listing);
        p.line(106);
        // The purchases box wins over the chosen order, but counts only while visible, which
        // Form_Load grants to one client.
        const StockCardOrder order = chkbyRR->isVisible() && chkbyRR->isChecked()
                                         ? StockCardOrder::PurchasesOnly
                                     : optASC->isChecked() ? StockCardOrder::Ascending
                                                           : StockCardOrder::Descending;
        const Recordset rows = stockCardList(session().connection(), locationCode(),
                                             txtProdCode->text(), start, end, order, kGridRows);
        p.line(108);
        // A result of exactly kGridRows rows counts as cut, since nothing tells whether more
        // exist: 4999 rows are complete, 5000 may not be. At worst this costs Check_ADTrans one
        // needless query.
        m_listingCut = rows.RecordCount() >= kGridRows;
        // Kept apart from the controls, which the user can change while the grid still shows this
        // listing.
        m_listedStart = start;
        m_listedEnd = end;
        m_listedLocation = locationCode();
        m_listedItem = txtProdCode->text();
        // Painting is off until the grid is complete, so the user does not see it being rebuilt.
        grdStock->setRedraw(false);
        // With no movements there is nothing to print or summarise. An empty record set with the
        // listing's columns takes the place of the previous rows.
        if (rows.RecordCount() == 0) {
            cmdSummary->setEnabled(false);
            cmdPrint->setEnabled(false);
            grdStock->setDataSource(Recordset(stockCardListColumns()));
            grdStock->setRows(1);
            grdStock->Clear();
        } else {
            cmdSummary->setEnabled(true);
            cmdPrint->setEnabled(true);
            grdStock->setFixedCols(0);
            grdStock->setDataSource(rows);
            grdStock->setTextMatrix(0, 0, QStringLiteral("Date"));
            grdStock->setTextMatrix(0, 1, QStringLiteral("Account"));
            // Comes after the data source is set, because the widths are applied according to the
            // number of columns the grid then has.
            setListingWidths(*grdStock);
        }
        grdStock->setRedraw(true);
    });
}

void frmStockCard::cmdPrint_Click()
{
    runEvent(kSource + QStringLiteral("cmdPrint_Click"), [this](Proc &p) {
        Hourglass busy;
        p.line(100);
        SaveUserLog(QStringLiteral("Click Print StockCard Report"));
        p.line(102);
        // The two reports take the same four values in different order and type: the first wants
        // location, both dates as dates, then the item; the tabular one wants location, item, then
        // the dates as ISO text. The values are positional, so a change here must match the
        // report.
        if (!chkTabular->isChecked()) {
            OpenMainReport(GetReportPath(QStringLiteral("rptStockCard.rpt")),
                           {locationCode(), dtpStartDate->date(), dtpEndDate->date(),
                            txtProdCode->text().trimmed()});
        } else {
            OpenMainReport(GetReportPath(QStringLiteral("StockCardReport.rpt")),
                           {locationCode(), txtProdCode->text().trimmed(),
                            iso(dtpStartDate->date()), iso(dtpEndDate->date())});
        }
        p.line(104);
        ShowReportViewer(false, QStringLiteral("Stock Card"), false);
    });
}

void frmStockCard::cmdSummary_Click()
{
    runEvent(kSource + QStringLiteral("cmdSummary_Click"), [this](Proc &p) {
        p.line(100);
        QWidget *summary = WindowRegistry::instance(QStringLiteral("frmStockCardSummary"));
        const QDate start = dtpStartDate->date();
        const QDate end = dtpEndDate->date();
        summary->setWindowTitle(txtProdName->text());
        // Each name has to match a property the summary window reads; setProperty accepts an
        // unknown name without an error, so a misspelling would go unnoticed. ReportPeriod ends
        // one day later than the other ranges: for 1 to 31 January, DateRange and EndDate stop at
        // 31 January while ReportPeriod shows 1 February.
        const QList<QPair<const char *, QString>> values{
            {"DateRange",
             Regional::shortDate(start) + QStringLiteral(" to ") + Regional::shortDate(end)},
            {"LocationID", locationCode()},
            {"ItemID", txtProdCode->text().trimmed()},
            {"StartDate", iso(start)},
            {"EndDate", iso(end)},
            {"Location", cboLocation->currentText()},
            {"ProductCode", txtProdCode->text()},
            {"ProductName", txtProdName->text()},
            {"ReportPeriod",
             Regional::shortDate(start) + QLatin1Char('-') + Regional::shortDate(end.addDays(1))},
            {"StockOnHand", txtOnhand->text()},
            {"Packing", txtAveCons->text()},
            {"AverageCost", txtAveCost->text()},
            {"ListCost", txtListCost->text()}};
        for (const auto &[name, value] : values)
            summary->setProperty(name, value);
        p.line(102);
        // Shown last, since the window must already hold its values when it opens.
        WindowRegistry::execModal(summary);
    });
}

void frmStockCard::Check_ADTrans(int rows)
{
    m_adjustment = false;
    // Row 0 is the heading, so the search starts at 1; `rows` is the grid's row count including
    // that heading. The first adjustment found ends the search and spares the database query
    // below.
    for (int row = 1; row < rows; ++row) {
        if (grdStock->TextMatrix(row, 1) == QLatin1String("AD")) {
            m_adjustment = true;
            return;
        }
    }
    // The grid holds only the first rows of a long listing; the rest of its period is asked.
    if (m_listingCut)
        m_adjustment = stockCardHasAdjustment(session().connection(), m_listedLocation,
                                              m_listedItem, m_listedStart, m_listedEnd);
}

void frmStockCard::cmdCompute_Bal_Click()
{
    runEvent(kSource + QStringLiteral("cmdCompute_Bal_Click"), [this](Proc &p) {
        p.line(100);
        // Sets m_adjustment from the last listing; the refusal comes before the confirmation, so
        // the user is not asked about a rebuild that cannot run.
        Check_ADTrans(grdStock->Rows());
        if (m_adjustment) {
            Msg::information(
                QStringLiteral("There is Adjustments made w/in the specific range of "
                               "Transaction.\nProgram doesn't allow to Re-compute of stock."),
                QStringLiteral("MESSAGE"));
            return;
        }
        if (txtProdCode->text().trimmed().isEmpty())
            return;
        if (!Msg::yesNo(QStringLiteral(
                "This procedure may take some time. Do you still wish to continue?")))
            return;
        p.line(102);
        {
            // The inner block ends the wait cursor before the completion message appears.
            Hourglass busy;
            // The values go by position: location, item, start and end.
            Command(session().connection(), QStringLiteral("sp_Recompute_StockOnHand"))
                .setPositional({locationCode(), txtProdCode->text().trimmed(),
                                iso(dtpStartDate->date()), iso(dtpEndDate->date())})
                .Execute();
        }
        p.line(104);
        Msg::information(QStringLiteral("Stock card balance update has been completed."),
                         QStringLiteral("MESSAGE"));
        // Lists again so that the grid shows the rebuilt balances.
        cmdOk_Click();
    });
}

namespace
{

// Runs the item's balance procedure from `from`, giving it the inputs it declares.
void ExecUpdateBalance(Connection &conn, const QString &itemId, const QString &locationId,
                       const QDate &from)
{
    reraiseOnError(QStringLiteral("prjStockroom.frmStockCard.ExecUpdateBalance"), [&](Proc &p) {
        p.line(100);
        // One client has its own procedure; the parameter matching below serves both.
        const QString name = isClient("DXQVN") ? QStringLiteral("sp_Inv_ComputeStockCardBalance")
                                               : QStringLiteral("sp_Inv_UpdateBalance");
        Command command(conn, name);
        const QStringList declared = ProcedureRegistry::parameters(name);
        p.line(102);
        // Sends only the inputs the procedure declares, so procedures with different parameter
        // lists can be called alike. Names are compared in upper case but set as declared: @ItemID
        // and @ITEMID both receive the item. A declared parameter that matches none of the three
        // is left unset.
        for (const QString &parameter : declared) {
            const QString key = parameter.toUpper();
            if (key == QLatin1String("@ITEMID"))
                command.set(parameter, itemId);
            else if (key == QLatin1String("@LOCATIONID"))
                command.set(parameter, locationId);
            else if (key == QLatin1String("@DATTRANSDATE"))
                command.set(parameter, QDateTime(from, QTime(0, 0)));
        }
        p.line(104);
        command.Execute();
    });
}

} // namespace

void frmStockCard::cmdRecompute_Click()
{
    runEvent(kSource + QStringLiteral("cmdRecompute_Click"), [this](Proc &p) {
        p.line(100);
        if (txtProdCode->text().trimmed().isEmpty())
            return;
        if (!Msg::yesNo(QStringLiteral(
                "This procedure may take some time. Do you still wish to continue?")))
            return;
        p.line(102);
        {
            Hourglass busy;
            // No end date is passed: the rebuild is given the start of the period only, whatever
            // the end box says.
            ExecUpdateBalance(session().connection(), txtProdCode->text().trimmed(), locationCode(),
                              dtpStartDate->date());
        }
        p.line(104);
        Msg::information(QStringLiteral("Stock card balance update has been completed."),
                         QStringLiteral("MESSAGE"));
        // Reached only when the procedure ran without an exception, so the log records completed
        // rebuilds and not refused or failed ones.
        SaveUserLog(QStringLiteral("Recompute Balance. ItemID# : ") + txtProdCode->text() +
                    QStringLiteral(" on Location : ") + locationCode());
        p.line(106);
        cmdOk_Click();
    });
}

void frmStockCard::cmdClose_Click()
{
    close();
}
