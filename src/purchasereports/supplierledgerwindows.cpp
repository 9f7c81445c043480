/*
 * Collects the choices for the purchase ledgers per supplier and per item and starts the matching
 * report. The report type must be set before Form_Load, which decides by it what is shown. A
 * CodeLookupField ties each code box to its name box and search button; run() has it confirm the
 * code, takes a snapshot of the controls with choice() and lets supplierLedgerRun or itemLedgerRun
 * turn that into a report. Supplier type 2 goes to RRReport instead, and supplier type 3 leaves
 * the window open under the report.
 */
#include "purchasereports/supplierledgerwindows.h"

#include "platform/forms/entrykeys.h"

#include "core/clsinvswitches.h"
#include "core/hospital.h"
#include "core/listfillers.h"
#include "core/session.h"
#include "inventoryreports/locationfield.h"
#include "inventoryreports/rangereports.h"
#include "masterdata/itemlocation/clsitem.h"
#include "masterdata/items/clsitemmaster.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/regional.h"
#include "platform/forms/hourglass.h"
#include "purchasereports/codelookupfield.h"
#include "purchasereports/selectionparts.h"
#include "reporting/engine/printouts.h"
#include "reporting/engine/reportengine.h"
#include "reporting/engine/reportqueries.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace
{

// A width of 0 leaves the box without a maximum.
QLineEdit *lineEdit(const char *name, QWidget *parent, int width = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (width > 0)
        e->setMaximumWidth(width);
    return e;
}

QPushButton *searchButton(QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QStringLiteral("cmdSearch"));
    b->setMaximumWidth(28);
    // A push button in a dialog is otherwise an auto-default one, which Enter in a text box can
    // press; this keeps Enter from starting a search.
    b->setAutoDefault(false);
    return b;
}

// The period row: "Report Period", the two pickers and "to".
void periodRow(QGridLayout *g, std::array<QDateTimeEdit *, 2> &pickers, QWidget *parent)
{
    // The numbered object names follow the places in the array: 0 is the start and 1 the end, as
    // choice() reads them.
    pickers[0] = datePicker(parent, "dtpPeriod_0", Regional::dateFormat());
    pickers[1] = datePicker(parent, "dtpPeriod_1", Regional::dateFormat());
    g->addWidget(new QLabel(QStringLiteral("Report Period"), parent), 0, 0);
    auto *row = new QHBoxLayout;
    row->addWidget(pickers[0]);
    row->addWidget(new QLabel(QStringLiteral("to"), parent));
    row->addWidget(pickers[1]);
    row->addStretch(1);
    g->addLayout(row, 0, 1, 1, 3);
}

void buttonRow(QGridLayout *g, int row, const std::array<QPushButton *, 2> &buttons)
{
    auto *b = new QHBoxLayout;
    b->addStretch(1);
    b->addWidget(buttons[0]);
    b->addWidget(buttons[1]);
    // Spans the five columns of the grid, so the stretch in front pushes the buttons to the
    // window's right edge.
    g->addLayout(b, row, 0, 1, 5);
}

} // namespace

// ---------------------------------------------------------------- per supplier

frmPurchaseLedger_Supplier::frmPurchaseLedger_Supplier(QWidget *parent)
    : SelectionWindow(QStringLiteral("frmPurchaseLedger_Supplier"),
                      QStringLiteral("Purchase Subsidiary Ledger"), parent)
{
    // The rows below place the inherited location combo and buttons, so this call comes before
    // them.
    makeControls(true);
    auto *g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    periodRow(g, dtpPeriod, this);

    // Kept as a member, unlike the other captions, because Form_Load hides it together with the
    // location combo.
    Label1_1 = new QLabel(QStringLiteral("Location"), this);
    Label1_1->setObjectName(QStringLiteral("Label1_1"));
    chkAllLocation = checkBox("All Location", "chkAllLocation", this);
    g->addWidget(Label1_1, 1, 0);
    g->addWidget(cboLocation, 1, 1, 1, 3);
    g->addWidget(chkAllLocation, 1, 4);

    txtSupplierCode = lineEdit("txtSupplierCode", this, 80);
    cmdSearch = searchButton(this);
    txtSupplierName = lineEdit("txtSupplierName", this);
    txtSupplierName->setReadOnly(true);
    txtSupplierName->setMinimumWidth(220);
    chkAllSupplier = checkBox("All Supplier", "chkAllSupplier", this);
    g->addWidget(new QLabel(QStringLiteral("Supplier"), this), 2, 0);
    g->addWidget(txtSupplierCode, 2, 1);
    g->addWidget(cmdSearch, 2, 2);
    g->addWidget(txtSupplierName, 2, 3);
    g->addWidget(chkAllSupplier, 2, 4);

    frmRounds = group("Rounds", "frmRounds", this);
    cboRounds = dataCombo("cboRounds", frmRounds);
    chkAllRounds = checkBox("ALL", "chkAllRounds", frmRounds);
    auto *rl = new QHBoxLayout(frmRounds);
    rl->addWidget(cboRounds, 1);
    rl->addWidget(chkAllRounds);
    g->addWidget(frmRounds, 3, 0, 1, 5);

    chkOption = checkBox("Option", "chkOption", this);
    g->addWidget(chkOption, 4, 1, 1, 4);
    buttonRow(g, 5, cmdOptions);
    // These parts start hidden and Form_Load shows them when the rounds switch is on. Their boxes
    // start unticked, so without the switch run() requires a confirmed supplier.
    for (QWidget *w : {static_cast<QWidget *>(chkAllLocation),
                       static_cast<QWidget *>(chkAllSupplier), static_cast<QWidget *>(frmRounds)})
        w->setVisible(false);

    // Typing and picking a row raise different signals. Both recompute the Tag, so it does not
    // keep the key of a row the text no longer names.
    connect(cboRounds, &QComboBox::editTextChanged, this, [this] { keepSelectedKey(cboRounds); });
    connect(cboRounds, &QComboBox::currentIndexChanged, this,
            [this] { keepSelectedKey(cboRounds); });
    connect(chkAllLocation, &QCheckBox::toggled, this, [this](bool all) {
        // Ticking empties the location's text as well as disabling it; unticking enables the combo
        // again but does not bring the text back.
        cboLocation->setEnabled(!all);
        if (all)
            cboLocation->setEditText(QString());
    });
    connect(chkAllRounds, &QCheckBox::toggled, this, [this](bool all) {
        // Emptying the text raises editTextChanged, and keepSelectedKey then empties the Tag too,
        // so no round key is left behind the ticked box.
        cboRounds->setEnabled(!all);
        if (all)
            cboRounds->setEditText(QString());
    });
    connect(chkAllSupplier, &QCheckBox::toggled, this, [this](bool all) {
        // Ticking turns off the search button and empties both boxes; the code box itself stays
        // enabled. run() later writes its "0" into that box.
        cmdSearch->setEnabled(!all);
        if (all) {
            txtSupplierCode->clear();
            txtSupplierName->clear();
        }
    });
    // The field gets the boxes, the search button and the second of the two window buttons, and
    // calls the function below to turn a code into a supplier. An empty optional tells it that
    // none was found or chosen.
    m_supplier = new CodeLookupField(
        this, txtSupplierCode, txtSupplierName, cmdSearch, cmdOptions[1], source(""),
        [](const QString &code) -> std::optional<CodeLookupField::Found> {
            const auto found = SearchSupplier(session().connection(), code);
            if (!found)
                return std::nullopt;
            return CodeLookupField::Found{found->SupplierID, found->SupplierName};
        });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSupplierCode", "txtSupplierName"});
}

// Sets the dates to today, fills the lists and fits the window to the report type. The type is
// read here, so setting it afterwards would leave the wrong controls on screen.
void frmPurchaseLedger_Supplier::Form_Load()
{
    Connection &conn = session().connection();
    for (QDateTimeEdit *d : dtpPeriod)
        d->setDate(Clock::today());
    m_location->load(conn, LocationField::NotWarehouse);
    // Hidden first, so that types other than 2 and 3 go without it; those two give the one box
    // different captions and so different meanings.
    chkOption->setVisible(false);
    if (m_reportType == 2) {
        // Type 2 covers every location, run() passing "%" for it, so there is nothing to choose.
        Label1_1->setVisible(false);
        cboLocation->setVisible(false);
        chkOption->setText(QStringLiteral("Additional columns from Purchase Order"));
        chkOption->setVisible(hospital().ClientName == QLatin1String("XUBW"));
    } else if (m_reportType == 3) {
        setWindowTitle(QStringLiteral("Consignment Report by Supplier"));
        chkOption->setText(QStringLiteral("All locations"));
        chkOption->setVisible(true);
    }
    // The switch is remembered because choice() hands it to the report as well.
    m_rounds = IsSwitchOn(conn, QStringLiteral("241"));
    if (m_rounds) {
        LoadRounds(conn, *cboRounds);
        // Brings the Tag in line with whatever the fill left in the combo.
        keepSelectedKey(cboRounds);
        chkAllLocation->setVisible(true);
        chkAllSupplier->setVisible(true);
        frmRounds->setVisible(true);
    }
}

// Copies the controls as they stand, so run() calls it after writing its "0" values. Location and
// round are taken from the Tags, which hold keys, not from the shown text.
SupplierLedgerChoice frmPurchaseLedger_Supplier::choice() const
{
    SupplierLedgerChoice c;
    c.reportType = m_reportType;
    c.rounds = m_rounds;
    c.start = dtpPeriod[0]->date();
    c.end = dtpPeriod[1]->date();
    c.locationTag = cboLocation->Tag;
    c.allLocations = chkAllLocation->isChecked();
    c.supplierCode = txtSupplierCode->text();
    c.allSuppliers = chkAllSupplier->isChecked();
    c.allRounds = chkAllRounds->isChecked();
    c.roundTag = cboRounds->Tag;
    c.option = chkOption->isChecked();
    return c;
}

// Confirms the supplier unless all are wanted, then goes one of three ways by type: 2 to RRReport,
// 3 to a viewer over the open window, the rest to finish().
void frmPurchaseLedger_Supplier::run()
{
    if (!chkAllSupplier->isChecked() && !m_supplier->confirm())
        return;
    // Held in an optional so that the type 3 path can end it early with reset(); the other paths
    // end it on return. std::in_place builds the guard inside the optional, without a copy or
    // move.
    std::optional<Hourglass> busy(std::in_place);
    // The window shows what it passes: "0" for every location and supplier.
    if (chkAllLocation->isChecked())
        cboLocation->Tag = QStringLiteral("0");
    if (chkAllSupplier->isChecked())
        txtSupplierCode->setText(QStringLiteral("0"));
    const SupplierLedgerChoice c = choice();
    if (m_reportType == 2) {
        // The time is added to the end date so that the whole last day counts; a bare date would
        // mean its midnight and drop that day's later records.
        RRReport(this, reportDate(c.start), reportDate(c.end) + QStringLiteral(" 23:59:59.99"),
                 QStringLiteral("%"), c.supplierCode, c.option);
        return;
    }
    const SelectionRun report = supplierLedgerRun(c);
    if (m_reportType != 3) {
        finish(report, report.caption);
        return;
    }
    // The consignment report is looked at over the window, which stays for another run; the
    // busy pointer is not left over the report.
    const bool opened = !openSelectionRun(report, report.caption).isEmpty();
    busy.reset();
    // An empty path means that no report was opened, so there is nothing to view.
    if (opened)
        ShowReportViewer(report.groupTree, report.caption, true);
}

void frmPurchaseLedger_Supplier::hideEvent(QHideEvent *event)
{
    SelectionWindow::hideEvent(event);
    // The type lasts for one showing: a window used again starts from 0 until its caller sets a
    // type.
    m_reportType = 0;
}

// ---------------------------------------------------------------- per item

frmPurchaseLedger_Item::frmPurchaseLedger_Item(QWidget *parent)
    : SelectionWindow(QStringLiteral("frmPurchaseLedger_Item"),
                      QStringLiteral("Purchase Subsidiary Ledger"), parent)
{
    makeControls(true);
    // Replaces the text the button was given when the controls were made.
    cmdOptions[0]->setText(QStringLiteral("&Print"));
    auto *g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    periodRow(g, dtpPeriod, this);
    chkAll = checkBox("All", "chkAll", this);
    // Form_Load shows the box for type 2, the one type for which choice() heeds it.
    chkAll->setVisible(false);
    g->addWidget(new QLabel(QStringLiteral("Location"), this), 1, 0);
    g->addWidget(cboLocation, 1, 1, 1, 3);
    g->addWidget(chkAll, 1, 4);
    txtItemCode = lineEdit("txtItemCode", this, 90);
    cmdSearch = searchButton(this);
    txtItemName = lineEdit("txtItemName", this);
    txtItemName->setReadOnly(true);
    txtItemName->setMinimumWidth(240);
    g->addWidget(new QLabel(QStringLiteral("Item"), this), 2, 0);
    g->addWidget(txtItemCode, 2, 1);
    g->addWidget(cmdSearch, 2, 2);
    g->addWidget(txtItemName, 2, 3);
    buttonRow(g, 3, cmdOptions);
    // Ticking just disables the combo. Its text and Tag stay, so unticking returns to the location
    // chosen before; choice() passes the box as a flag of its own.
    connect(chkAll, &QCheckBox::toggled, this, [this](bool all) { cboLocation->setEnabled(!all); });
    m_item = new CodeLookupField(
        this, txtItemCode, txtItemName, cmdSearch, cmdOptions[1], source(""),
        [this](const QString &code) -> std::optional<CodeLookupField::Found> {
            Connection &conn = session().connection();
            // The type is read at each lookup, not when the window is built, so a type set later
            // still decides which search is used.
            if (m_reportType == 1) {
                // The item as the chosen location holds it.
                clsItem item;
                item.ActiveConnection = &conn;
                if (!item.SearchItem(code, cboLocation->currentText(), cboLocation->Tag, false,
                                     QString()))
                    return std::nullopt;
                return CodeLookupField::Found{item.ItemID, item.ItemMaster().ItemName};
            }
            // Other types look the code up in the item master, where the location plays no part.
            clsItemMaster master;
            master.ActiveConnection = &conn;
            if (!master.SearchItem(code))
                return std::nullopt;
            return CodeLookupField::Found{master.ItemID, master.ItemName};
        });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtItemCode", "txtItemName"});
}

void frmPurchaseLedger_Item::Form_Load()
{
    // The type has to be set before the load for the box to appear.
    if (m_reportType == 2)
        chkAll->setVisible(true);
    for (QDateTimeEdit *d : dtpPeriod)
        d->setDate(Clock::today());
    m_location->load(session().connection(), LocationField::NotBothWarehouseAndDispensing);
}

ItemLedgerChoice frmPurchaseLedger_Item::choice() const
{
    ItemLedgerChoice c;
    c.reportType = m_reportType;
    c.itemCode = txtItemCode->text();
    c.start = dtpPeriod[0]->date();
    c.end = dtpPeriod[1]->date();
    c.locationTag = cboLocation->Tag;
    // The type is tested along with the box, so a tick counts for nothing in other types: type 1
    // with the box ticked still gives false.
    c.allLocations = m_reportType == 2 && chkAll->isChecked();
    return c;
}

// A code that is not confirmed ends the run with nothing opened. choice() is called after
// confirm(), so it takes the code as the check left it.
void frmPurchaseLedger_Item::run()
{
    if (!m_item->confirm())
        return;
    // Lasts until the method returns, so finish() runs under the busy pointer too.
    Hourglass busy;
    const SelectionRun report = itemLedgerRun(choice());
    finish(report, report.caption);
}
