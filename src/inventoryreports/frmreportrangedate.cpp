/*
 * Gathers a period, a location and further options into one choice, has rangeReportRun() turn it
 * into a description of the report to run, and carries that description out. The report type is a
 * string the opener sets before the first show, because the load uses it to decide which optional
 * controls appear. The decision about which report and values to use is left to rangeReportRun();
 * the window reads its controls in choice() and acts on the result in runReport(). Some controls
 * stay hidden, yet their state is still read into the choice.
 */
#include "inventoryreports/frmreportrangedate.h"

#include "core/clsinvswitches.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/listfillers.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "inventoryreports/documentsexport.h"
#include "inventoryreports/locationfield.h"
#include "inventoryreports/rangereports.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/regional.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "reporting/engine/printouts.h"
#include "reporting/engine/reportengine.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmReportRangeDate.");
// The hospital whose receiving lists may carry the purchase order's columns.
const QString kPoColumnsClient = QStringLiteral("XUBW");

// Returns the same pointer with its own type, so a widget can be created, named and assigned to
// its member in one expression.
template <class Widget> Widget *named(Widget *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QGroupBox *frame(QWidget *parent, const char *name)
{
    return named(new QGroupBox(parent), name);
}

DataCombo *dataCombo(QWidget *parent, const char *name)
{
    auto *combo = named(new DataCombo(parent), name);
    // Sizes the box by the 28 characters set below instead of by its longest entry, so long names
    // in the list do not widen the fixed-size window.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(28);
    return combo;
}

QDateTimeEdit *datePicker(QWidget *parent, const char *name)
{
    auto *picker = named(new QDateTimeEdit(parent), name);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(Regional::dateFormat());
    return picker;
}

} // namespace

// Builds every control for every report type, since the type is not known yet; Form_Load() later
// settles which optional ones show. The controls inside a frame are its children, so hiding the
// frame hides them all.
frmReportRangeDate::frmReportRangeDate(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmReportRangeDate"));
    setWindowTitle(QStringLiteral("Report"));

    frmLocation = frame(this, "frmLocation");
    chkAllLocation =
        named(new QCheckBox(QStringLiteral("All Location"), frmLocation), "chkAllLocation");
    lblLocation = named(new QLabel(QStringLiteral("Location"), frmLocation), "lblLocation");
    cboLocation = dataCombo(frmLocation, "cboLocation");
    cboLocation->setEditable(true);
    // Keeps text typed into the editable box from being added to the list of locations.
    cboLocation->setInsertPolicy(QComboBox::NoInsert);
    {
        auto *g = new QGridLayout(frmLocation);
        g->addWidget(chkAllLocation, 0, 1);
        g->addWidget(lblLocation, 1, 0);
        g->addWidget(cboLocation, 1, 1);
        g->setColumnStretch(1, 1);
    }

    frmSupplier = frame(this, "frmSupplier");
    chkAllSupp = named(new QCheckBox(QStringLiteral("All Suppliers"), frmSupplier), "chkAllSupp");
    lblClassification =
        named(new QLabel(QStringLiteral("Classification"), frmSupplier), "lblClassification");
    cboClassification = dataCombo(frmSupplier, "cboClassification");
    txtSuppID = named(new QLineEdit(frmSupplier), "txtSuppID");
    txtSuppID->setMaximumWidth(90);
    cmdSearch = named(new QPushButton(QStringLiteral("..."), frmSupplier), "cmdSearch");
    cmdSearch->setFixedWidth(30);
    txtSuppName = named(new QLineEdit(frmSupplier), "txtSuppName");
    txtSuppName->setReadOnly(true);
    {
        auto *g = new QGridLayout(frmSupplier);
        g->addWidget(chkAllSupp, 0, 1, 1, 3);
        g->addWidget(lblClassification, 1, 0);
        g->addWidget(cboClassification, 1, 1, 1, 3);
        g->addWidget(txtSuppID, 2, 1);
        g->addWidget(cmdSearch, 2, 2);
        g->addWidget(txtSuppName, 2, 3);
        g->setColumnStretch(3, 1);
    }

    frmRounds = frame(this, "frmRounds");
    chkAllRounds = named(new QCheckBox(QStringLiteral("All Rounds"), frmRounds), "chkAllRounds");
    Label1 = named(new QLabel(QStringLiteral("Rounds"), frmRounds), "Label1");
    cboRounds = dataCombo(frmRounds, "cboRounds");
    {
        auto *g = new QGridLayout(frmRounds);
        g->addWidget(chkAllRounds, 0, 1);
        g->addWidget(Label1, 1, 0);
        g->addWidget(cboRounds, 1, 1);
        g->setColumnStretch(1, 1);
    }

    frmDatePeriod = frame(this, "frmDatePeriod");
    lblReportPeriod =
        named(new QLabel(QStringLiteral("Report Period"), frmDatePeriod), "lblReportPeriod");
    dtpReportDate = datePicker(frmDatePeriod, "dtpReportDate");
    lblTO = named(new QLabel(QStringLiteral("TO"), frmDatePeriod), "lblTO");
    dtEndDate = datePicker(frmDatePeriod, "dtEndDate");
    {
        auto *l = new QHBoxLayout(frmDatePeriod);
        l->addWidget(lblReportPeriod);
        l->addWidget(dtpReportDate, 1);
        l->addWidget(lblTO);
        l->addWidget(dtEndDate, 1);
    }

    frmRetail = frame(this, "frmRetail");
    chkRetail = named(new QCheckBox(QStringLiteral("Retail"), frmRetail), "chkRetail");
    chkNonRetail = named(new QCheckBox(QStringLiteral("NonRetail"), frmRetail), "chkNonRetail");
    chkBoth = named(new QCheckBox(QStringLiteral("Retail and Non-Retail"), frmRetail), "chkBoth");
    {
        auto *l = new QHBoxLayout(frmRetail);
        l->addWidget(chkRetail);
        l->addWidget(chkNonRetail);
        l->addWidget(chkBoth);
        l->addStretch(1);
    }
    chkWithPoColumns =
        named(new QCheckBox(QStringLiteral("Additional columns from Purchase Order"), this),
              "chkWithPoColumns");

    cmdOptions[0] = named(new QPushButton(QStringLiteral("&OK"), this), "cmdOptions_0");
    cmdOptions[0]->setDefault(true);
    cmdOptions[1] = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdOptions_1");

    auto *layout = new QVBoxLayout(this);
    // The window follows its size hint, so hidden frames leave no gap and the retail frame makes
    // room for itself when it is shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (QWidget *w : std::initializer_list<QWidget *>{frmLocation, frmSupplier, frmRounds,
                                                       frmDatePeriod, frmRetail, chkWithPoColumns})
        layout->addWidget(w);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOptions[0]);
    buttons->addWidget(cmdOptions[1]);
    layout->addLayout(buttons);

    // As designed: the supplier row's fields, the rounds and the retail options are hidden.
    for (QWidget *w :
         std::initializer_list<QWidget *>{lblClassification, cboClassification, txtSuppID,
                                          cmdSearch, txtSuppName, frmRounds, frmRetail})
        w->setVisible(false);

    m_location = new LocationField(this, cboLocation, cmdOptions[1], kSource);
    // An empty Tag means no location is chosen; the supplier code and its search button are then
    // disabled.
    m_location->onChange = [this] {
        const bool selected = !cboLocation->Tag.isEmpty();
        txtSuppID->setEnabled(selected);
        cmdSearch->setEnabled(selected);
    };

    EntryKeys::install(this);
    connect(chkAllLocation, &QCheckBox::clicked, this, &frmReportRangeDate::chkAllLocation_Click);
    connect(chkAllRounds, &QCheckBox::clicked, this, &frmReportRangeDate::chkAllRounds_Click);
    // One handler serves all three boxes, so each connection captures its own box by value and
    // passes it on.
    for (QCheckBox *box : {chkRetail, chkNonRetail, chkBoth})
        connect(box, &QCheckBox::clicked, this, [this, box] { chkRetail_Click(box); });
    // currentIndexChanged also reports changes made by code, so the Tag that choice() reads can
    // follow those as well as the user's picks.
    connect(cboRounds, &QComboBox::currentIndexChanged, this,
            &frmReportRangeDate::cboRounds_Change);
    connect(cmdOptions[0], &QPushButton::clicked, this, [this] { cmdOptions_Click(0); });
    connect(cmdOptions[1], &QPushButton::clicked, this, [this] { cmdOptions_Click(1); });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSuppID", "txtSuppName"});
}

void frmReportRangeDate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The load runs at the first show, after the opener set ReportType and touched the window.
    if (m_loaded)
        return;
    m_loaded = true;
    // A failed load closes the window, but through the event loop, because the show event is still
    // being handled at this point.
    if (!runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { Form_Load(); }))
        QTimer::singleShot(0, this, &QDialog::reject);
}

// Runs after the constructor has hidden the optional controls, so it brings back just what the
// report type calls for.
void frmReportRangeDate::Form_Load()
{
    Connection &conn = session().connection();
    m_location->load(conn, LocationField::UsersOwn);
    // With the switch off the rounds list is not loaded here. choice() looks the same switch up
    // again and passes it on as switch241.
    if (IsSwitchOn(conn, QStringLiteral("241")))
        LoadRounds(conn, *cboRounds);
    const QDateTime today(Clock::today(), QTime(0, 0));
    dtpReportDate->setDateTime(today);
    dtEndDate->setDateTime(today);
    // Needs both a type of 2 or 3 and the one client: type 2 for another client hides the box, and
    // so does type 16 for this one. The types are compared as text, so they have to match exactly.
    chkWithPoColumns->setVisible(
        (m_reportType == QLatin1String("2") || m_reportType == QLatin1String("3")) &&
        hospital().ClientName == kPoColumnsClient);
    // The constructor hid this frame; for other types it stays hidden and its boxes cannot be
    // ticked by the user.
    if (m_reportType == QLatin1String("16"))
        frmRetail->setVisible(true);
}

void frmReportRangeDate::chkAllLocation_Click()
{
    cboLocation->setEnabled(!chkAllLocation->isChecked());
}

void frmReportRangeDate::chkAllRounds_Click()
{
    cboRounds->setEnabled(!chkAllRounds->isChecked());
}

// Makes the three boxes exclude each other while still allowing none to be ticked, which a group
// of radio buttons would not. Ticking NonRetail clears Retail and the combined box; unticking it
// leaves the others as they are.
void frmReportRangeDate::chkRetail_Click(QCheckBox *box)
{
    if (!box->isChecked())
        return;
    for (QCheckBox *other : {chkRetail, chkNonRetail, chkBoth})
        if (other != box)
            other->setChecked(false);
}

// Copies the bound value of the selected round into Tag, which choice() later passes on as the
// round id.
void frmReportRangeDate::cboRounds_Change()
{
    cboRounds->Tag = cboRounds->BoundText();
}

// Takes one snapshot of the controls and the hospital's settings, so that rangeReportRun() works
// from plain values and needs no access to the window.
RangeReportChoice frmReportRangeDate::choice() const
{
    RangeReportChoice c;
    c.reportType = m_reportType;
    c.clientCode = hospital().ClientName;
    c.start = dtpReportDate->date();
    c.end = dtEndDate->date();
    // The id comes from Tag and the name from the visible text; the two are separate values and
    // the id is the one that identifies the location.
    c.locationId = cboLocation->Tag;
    c.locationName = cboLocation->currentText();
    c.hospitalName = hospital().HospitalName;
    c.hospitalAddress = hospital().HospitalAddress;
    c.retail = chkRetail->isChecked();
    c.nonRetail = chkNonRetail->isChecked();
    c.retailAndNonRetail = chkBoth->isChecked();
    // The all flags travel beside the location, supplier and round values without clearing them,
    // so a choice can hold both a location id and a ticked all-locations flag.
    c.allLocations = chkAllLocation->isChecked();
    c.allSuppliers = chkAllSupp->isChecked();
    c.allRounds = chkAllRounds->isChecked();
    c.supplierCode = txtSuppID->text();
    c.roundId = cboRounds->Tag;
    c.switch235 = hospital().InvSwitches.Switch235();
    c.switch241 = IsSwitchOn(session().connection(), QStringLiteral("241"));
    c.withPoColumns = chkWithPoColumns->isChecked();
    return c;
}

void frmReportRangeDate::cmdOptions_Click(int Index)
{
    if (Index == 1) {
        reject();
        return;
    }
    // Cancel has already returned, so just the report work runs under runEvent().
    runEvent(kSource + QStringLiteral("cmdOptions_Click"), [this](Proc &p) {
        p.line(100);
        Hourglass busy;
        runReport();
    });
}

// Works from one result computed at the start, so closing the window halfway through does not
// affect the values used afterwards.
void frmReportRangeDate::runReport()
{
    const RangeReportRun run = rangeReportRun(choice());
    QString path;
    switch (run.opener) {
    case RangeReportRun::NoReport:
        // Leaves the whole method, not just the switch: the window stays open and the general
        // export at the end is skipped.
        return;
    case RangeReportRun::Receiving:
        // This opener gets its period, location and supplier from the run and this window as its
        // first argument. The branch itself neither accepts the dialog nor calls
        // ShowReportViewer().
        RRReport(this, run.rrStart, run.rrEnd, run.rrLocation, run.rrSupplier, run.rrStockPurchase);
        // The path is worked out here for the general export below, which needs to know which of
        // the two receiving reports was run.
        path = GetReportPath(run.rrStockPurchase ? QStringLiteral("StockPurchaseReport.rpt")
                                                 : QStringLiteral("RRReport.rpt"));
        break;
    case RangeReportRun::Ordered:
    case RangeReportRun::Named:
        path = GetReportPath(run.file);
        // Ordered and Named differ just in how the report gets its values: one list, or the named
        // values with two texts. The export, closing and showing that follow are shared.
        if (run.opener == RangeReportRun::Ordered)
            OpenMainReport(path, run.values);
        else
            OpenMainReport2(path, run.named, run.text1, run.text2);
        // The report's own export comes after the report has been opened and before the window
        // closes and the viewer appears.
        exportToDocuments(run.ownExport, path);
        accept();
        ShowReportViewer(run.groupTree, run.caption, false);
        break;
    }
    // Reached by the Receiving, Ordered and Named runs alike, each with its own path. It is
    // separate from ownExport, so for this client an Ordered or Named run makes both export calls.
    if (hospital().ClientName == QLatin1String(kGeneralExportClient))
        exportToDocuments({DocumentsExport::Excel, run.generalExportTitle, false}, path);
}
