/*
 * Builds report selection windows for a day span, a month or several locations, and decides which
 * report file and values a choice gets. Outside the price proof list, which prints directly, run()
 * gathers the controls and the client's settings, a free function turns them into a SelectionRun
 * without touching the window, and the report is opened and shown. The client code can change the
 * file, the values or whether there is a report at all. Two windows have a step that must come
 * before the opening: one sets the engine's export flag, the other fills a work table.
 */
#include "inventoryreports/spanwindows.h"

#include "platform/forms/entrykeys.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/reportenginestate.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "inventoryreports/documentsexport.h"
#include "inventoryreports/locationfield.h"
#include "inventoryreports/rangereports.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/regional.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
#include "platform/login/clscurrentuser.h"
#include "reporting/engine/reportengine.h"
#include "reporting/engine/reportqueries.h"
#include "reporting/engine/worktables.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// The stock locations the multi-location windows list, the same for every user.
const QString kLocationList = QStringLiteral(
    "SELECT Location, LocationID FROM tbInvLocation WHERE (isWarehouse = 0 OR "
    "isDispensingArea = 0) AND (NOT Status = 'I' OR Status IS NULL) ORDER BY Location");

// Client codes the windows know by name.
const QString kOneLocationClient = QStringLiteral("QZKWJ"); // one location, by patient type
// consolidatedRun has an issuance summary file for this client.
const QString kIssuanceSummaryClient = QStringLiteral("GHWZ");
// For this client the type 1 consolidated list depends on Switch235 and takes the supplier code as
// a third value.
const QString kSupplierListClient = QStringLiteral("PLXRZW");
// For this client the physical list takes its values by position and has a rentals variant.
const QString kRentalsClient = QStringLiteral("KJWZQ");
// This client has its own minimum stock file at the warehouse stock locations.
const QString kOwnStockLevelClient = QStringLiteral("VKQ");
// The same code as kIssuanceSummaryClient but a separate rule, the Excel copy of the for order
// report, so either can change without the other.
const QString kForOrderExportClient = QStringLiteral("GHWZ");
// The two locations whose minimum stock level report shows the warehouse too.
const QStringList kWarehouseStockLocations{QStringLiteral("20"), QStringLiteral("21")};

QHBoxLayout *buttonRow(QPushButton *ok, QPushButton *cancel)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    return buttons;
}

// Two windows pass a month and year format. The picker's date still has a day then, and that day
// goes along when the date is read.
QDateTimeEdit *datePicker(QWidget *parent, const char *name,
                          const QString &format = Regional::dateFormat())
{
    auto *d = new QDateTimeEdit(parent);
    d->setObjectName(QLatin1String(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(format);
    return d;
}

// With multi on, each click turns a row on or off without a modifier key; otherwise one row at
// most is chosen.
QListWidget *pickList(QWidget *parent, const char *name, bool multi)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(multi ? QAbstractItemView::MultiSelection
                                 : QAbstractItemView::SingleSelection);
    list->setMinimumSize(260, 160);
    return list;
}

// The result has dashes, unlike the function's name: 5 March 2024 gives 2024-03-05. An invalid
// date gives an empty string.
QString yyyyMMdd(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// ---------------------------------------------------------------- price proof list

frmProofList::frmProofList(QWidget *parent)
    : SelectionWindow(QStringLiteral("frmProofList"),
                      QStringLiteral("Print ProofList - Selling Price Increase "), parent)
{
    makeControls(true);
    auto *period = new QGroupBox(QStringLiteral("Report Period"), this);
    txtStartDate = datePicker(period, "txtStartDate");
    txtEndDate = datePicker(period, "txtEndDate");
    auto *pl = new QHBoxLayout(period);
    pl->addWidget(new QLabel(QStringLiteral(" From"), period));
    pl->addWidget(txtStartDate);
    pl->addWidget(new QLabel(QStringLiteral("To"), period));
    pl->addWidget(txtEndDate);
    auto *patient = new QGroupBox(QStringLiteral("Patient Type"), this);
    auto *display = new QGroupBox(QStringLiteral("Display"), this);
    const char *patients[] = {"In-Patient", "Out-Patient"};
    const char *displays[] = {"Increase", "Decrease"};
    auto *ptl = new QHBoxLayout(patient);
    auto *dl = new QHBoxLayout(display);
    // One pass makes both pairs. The index ties a button to its meaning, and run() relies on
    // element 0 of optInPatient being In-Patient.
    for (int i = 0; i < 2; ++i) {
        optInPatient[i] = new QRadioButton(QLatin1String(patients[i]), patient);
        optInPatient[i]->setObjectName(QStringLiteral("optInPatient_%1").arg(i));
        ptl->addWidget(optInPatient[i]);
        optDisplay[i] = new QRadioButton(QLatin1String(displays[i]), display);
        optDisplay[i]->setObjectName(QStringLiteral("optDisplay_%1").arg(i));
        dl->addWidget(optDisplay[i]);
    }
    // Radio buttons exclude each other within one parent, so the two group boxes keep separate
    // choices and each needs its own start value.
    optInPatient[0]->setChecked(true);
    optDisplay[0]->setChecked(true);
    auto *location = new QGroupBox(QStringLiteral("Location"), this);
    // makeControls made the combo a child of the window; here it moves into the group box that
    // frames it.
    cboLocation->setParent(location);
    (new QHBoxLayout(location))->addWidget(cboLocation);
    auto *g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(period, 0, 0, 1, 2);
    g->addWidget(patient, 1, 0);
    g->addWidget(display, 1, 1);
    g->addWidget(location, 2, 0, 1, 2);
    g->addLayout(buttonRow(cmdOptions[0], cmdOptions[1]), 3, 0, 1, 2);
}

void frmProofList::Form_Load()
{
    txtStartDate->setDateTime(Clock::now());
    txtEndDate->setDateTime(Clock::now());
    m_location->load(session().connection(), LocationField::UsersOwn);
}

void frmProofList::run()
{
    PrintPriceIncreaseProofList(
        cboLocation->Tag, optInPatient[0]->isChecked() ? QStringLiteral("I") : QStringLiteral("O"),
        txtStartDate->date(), txtEndDate->date());
    close();
}

// ---------------------------------------------------------------- BIR, stock level, prices

SelectionRun birRun(const BirChoice &c)
{
    SelectionRun run;
    // Ordered holds for the whole function except the last branch, which can turn to Named. No
    // path leaves NoReport, so the caller needs no case for it.
    run.opener = SelectionRun::Ordered;
    const QString dateText = c.reportDate.toString(QStringLiteral("MM/dd/yyyy"));
    if (c.reportType == QLatin1String("1")) {
        // Location 20 or 21 takes the warehouse file, or the VKQ file when that is the client;
        // location 7 takes the plain one. The ID is compared as whole text, so 020 would not
        // match.
        if (kWarehouseStockLocations.contains(c.locationId))
            run.file = c.clientCode == kOwnStockLevelClient
                           ? QStringLiteral("MinimumStockLevelReportForOrder_VKQ.rpt")
                           : QStringLiteral("MinimumStockLevelReportForOrder_WithWhouse.rpt");
        else
            run.file = QStringLiteral("MinimumStockLevelReportForOrder.rpt");
        run.values = {c.locationId};
        run.caption = QStringLiteral("Minimum Stock Level Report");
    } else if (c.reportType == QLatin1String("3")) {
        run.file = QStringLiteral("PriceListAll_PerLocation.rpt");
        run.values = {c.hospitalName, c.hospitalAddress, c.locationId};
        run.caption = QStringLiteral("Price List - Per Location");
        run.groupTree = true;
    } else if (c.reportType == QLatin1String("4")) {
        run.file = QStringLiteral("SlowMovingDrugs.rpt");
        run.values = {c.hospitalName, c.hospitalAddress, c.locationId, c.locationName, dateText};
        run.caption = QStringLiteral("Slow Moving Drugs Reports");
    } else if (c.reportType == QLatin1String("5")) {
        run.file = QStringLiteral("ConsumptionOnMonth_New.rpt");
        run.values = {c.locationId};
        run.caption = QStringLiteral("Consumption Report");
        run.groupTree = true;
    } else {
        // A type not matched above lands here, the empty one of the physical inventory list
        // included.
        run.file = QStringLiteral("ReportZevororozMasterListBIR.rpt");
        run.caption = QStringLiteral("Physical Zevororoz");
        run.groupTree = true;
        if (c.clientCode == kRentalsClient) {
            // By position: name, date text, location ID, and 1 or 0 for rentals. With the tick, a
            // location Main Store is sent as Main Store - RENTALS.
            run.values = {
                c.rentals ? c.locationName + QStringLiteral(" - RENTALS") : c.locationName,
                dateText, c.locationId, c.rentals ? QStringLiteral("1") : QStringLiteral("0")};
        } else {
            run.opener = SelectionRun::Named;
            // All locations is sent as an empty @LOCATIONID. The date goes out twice under names
            // that differ by the @ alone: month first with slashes in REPORTDATE, year first with
            // dashes in @REPORTDATE.
            run.named = {{QStringLiteral("@LOCATIONID"), c.allLocations ? QString() : c.locationId},
                         {QStringLiteral("LOCATION"), c.locationName},
                         {QStringLiteral("REPORTDATE"), dateText},
                         {QStringLiteral("@REPORTDATE"), yyyyMMdd(c.reportDate)}};
        }
    }
    return run;
}

bool birAsksEngineExport(const BirChoice &c)
{
    // True for exactly the choices that birRun sends by name. The two functions test the same
    // types and client separately, so a type added to birRun has to be added to this list as well.
    const QStringList others{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4"),
                             QStringLiteral("5")};
    return !others.contains(c.reportType) && c.clientCode != kRentalsClient;
}

frmMasterInvListBIR::frmMasterInvListBIR(QWidget *parent)
    : SelectionWindow(QStringLiteral("frmMasterInvListBIR"),
                      QStringLiteral("Master Zevororoz List"), parent)
{
    makeControls(true);
    Label1[0] = new QLabel(QStringLiteral("Report Date"), this);
    Label1[0]->setObjectName(QStringLiteral("Label1_0"));
    Label1[1] = new QLabel(QStringLiteral("Location"), this);
    Label1[1]->setObjectName(QStringLiteral("Label1_1"));
    dtpReportDate = datePicker(this, "dtpReportDate", QStringLiteral("MM/yyyy"));
    chkAll = new QCheckBox(QStringLiteral("All Locations"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    // Both ticks start hidden. Form_Load shows this one when there is no report type; showEvent
    // decides on the rentals one.
    chkAll->setVisible(false);
    chkRentals = new QCheckBox(QStringLiteral("Rentals"), this);
    chkRentals->setObjectName(QStringLiteral("chkRentals"));
    chkRentals->setVisible(false);
    auto *g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(Label1[1], 0, 0);
    g->addWidget(cboLocation, 0, 1);
    g->addWidget(chkAll, 1, 1);
    g->addWidget(Label1[0], 2, 0);
    g->addWidget(dtpReportDate, 2, 1);
    g->addWidget(chkRentals, 3, 1);
    g->addLayout(buttonRow(cmdOptions[0], cmdOptions[1]), 4, 0, 1, 2);
    connect(chkAll, &QCheckBox::clicked, this, [this] {
        runEvent(source("chkAll_Click"),
                 [this](Proc &) { cboLocation->setEnabled(!chkAll->isChecked()); });
    });
}

// The base call comes first because it may load the window. Unlike Form_Load this runs at each
// showing, so the rentals tick follows the report type when the same window is shown again.
void frmMasterInvListBIR::showEvent(QShowEvent *event)
{
    SelectionWindow::showEvent(event);
    // The rentals variant belongs to the physical inventory list alone.
    chkRentals->setVisible(m_reportType.isEmpty() && hospital().ClientName == kRentalsClient);
}

void frmMasterInvListBIR::Form_Load()
{
    m_location->load(session().connection(), LocationField::NotBothWarehouseAndDispensing);
    // Today supplies the day as well as the month. The picker shows MM/yyyy, but birRun sends the
    // full date.
    dtpReportDate->setDate(Clock::today());
    if (m_reportType.isEmpty())
        chkAll->setVisible(true);
}

// A report type lasts for one showing: Cancel and the closing of a visible window both end here,
// so the caller sets it again before the next one. run() has copied the type into its choice
// before its own close leads here.
void frmMasterInvListBIR::done(int result)
{
    m_reportType.clear();
    SelectionWindow::done(result);
}

void frmMasterInvListBIR::run()
{
    Hourglass busy;
    BirChoice c;
    c.reportType = m_reportType;
    c.clientCode = hospital().ClientName;
    c.locationId = cboLocation->Tag;
    c.locationName = cboLocation->currentText();
    c.reportDate = dtpReportDate->date();
    c.allLocations = chkAll->isChecked();
    c.rentals = chkRentals->isChecked();
    c.hospitalName = hospital().HospitalName;
    c.hospitalAddress = hospital().HospitalAddress;
    const SelectionRun how = birRun(c);
    // The engine's export offer belongs to this report only.
    const bool ask = birAsksEngineExport(c);
    // Assigned in both cases, so a request left on earlier is cleared when this report takes no
    // export.
    reportEngine().ExportReport = ask;
    // A failed opening must not leave the request on for the next report. The error is passed on
    // after the flag is lowered, and the window stays open.
    try {
        openSelectionRun(how, how.caption);
    } catch (...) {
        if (ask)
            reportEngine().ExportReport = false;
        throw;
    }
    if (ask)
        reportEngine().ExportReport = false;
    close();
    // Uses the local run, which the clearing of the report type during close does not affect.
    ShowReportViewer(how.groupTree, how.caption, false);
}

// ---------------------------------------------------------------- consolidated sales

SelectionRun consolidatedRun(const ConsolidatedChoice &c)
{
    SelectionRun run;
    // Set before the branches, so a run that ends without a report has a caption too. Option 1
    // means issuances; another value is captioned as sales.
    run.caption = c.reportOption == 1 ? QStringLiteral("Summary of Issuances")
                                      : QStringLiteral("Summary of Sales");
    run.groupTree = c.reportOption == 1;
    const QString s = reportDate(c.start.date());
    const QString e = reportDate(c.end.date());
    // Tested before the report option, so this client gets a sales file chosen by patient type
    // whatever the option is.
    if (c.clientCode == kOneLocationClient) {
        // With nothing picked, value(0) gives an empty string, and the ID and name cut from it are
        // empty too; plain indexing would go out of range.
        const QString entry = c.pickedEntries.value(0);
        run.opener = SelectionRun::Ordered;
        run.file = c.patientType == 0   ? QStringLiteral("SummaryOfSales_Inpatient.rpt")
                   : c.patientType == 1 ? QStringLiteral("SummaryOfSales_OutPatient.rpt")
                                        : QStringLiteral("SummaryOfSales.rpt");
        run.values = {pickListId(entry), s, e, pickListName(entry)};
        return run;
    }
    const PickedEntries picked = joinPicked(c.pickedEntries);
    if (c.reportOption == 1) {
        // Returning with the opener untouched makes this a run without a report, and
        // openSelectionRun then shows the notice.
        if (c.clientCode != kIssuanceSummaryClient)
            return run;
        run.opener = SelectionRun::Ordered;
        run.file = QStringLiteral("rptSummaryReportofSales.rpt");
        // Picks 19 and 20 go out as *19*,*20*, with their names joined in the same order.
        run.values = {starredIds(picked.ids), picked.names,     s, e,
                      c.hospitalName,         c.hospitalAddress};
        return run;
    }
    if (c.reportOption != 2)
        return run;
    run.opener = SelectionRun::Named;
    // The two marks give four file names: all locations with times is
    // SummaryOfSales_ConsolidatedAllLocationsDT.rpt, neither is SummaryOfSales_Consolidated.rpt.
    run.file = QStringLiteral("SummaryOfSales_Consolidated%1%2.rpt")
                   .arg(c.allLocations ? QStringLiteral("AllLocations") : QString(),
                        c.timeSwitch ? QStringLiteral("DT") : QString());
    // One map serves all four files, so the span is in it both as date text and as full
    // date-times.
    run.named = {{QStringLiteral("@STARTDATE"), s},
                 {QStringLiteral("@ENDDATE"), e},
                 {QStringLiteral("@LOCATIONIDS"), starredIds(picked.ids)},
                 {QStringLiteral("LOCATION"), picked.names},
                 {QStringLiteral("USERNAME"), c.userName},
                 {QStringLiteral("HOSPITALNAME"), c.hospitalName},
                 {QStringLiteral("@STARTDATETIME"), c.start},
                 {QStringLiteral("@ENDDATETIME"), c.end}};
    return run;
}

frmConsolidated::frmConsolidated(QWidget *parent)
    : SelectionWindow(QStringLiteral("frmConsolidated"), QStringLiteral("Summary of Sales"), parent)
{
    // No location combo is made, so cboLocation stays null in this window and the lists below take
    // its place.
    makeControls(false);
    auto *frame = new QGroupBox(QStringLiteral("Select Locations"), this);
    // Two lists share the frame. Form_Load fills and shows one of them: the single-choice list for
    // the one-location client, the multi-choice list for others.
    lstLocation = pickList(frame, "lstLocation", true);
    lstLocation2 = pickList(frame, "lstLocation2", false);
    auto *fl = new QVBoxLayout(frame);
    fl->addWidget(lstLocation);
    fl->addWidget(lstLocation2);
    chkAllLocations = new QCheckBox(QStringLiteral("All Locations"), this);
    chkAllLocations->setObjectName(QStringLiteral("chkAllLocations"));
    frameINOUT = new QGroupBox(this);
    frameINOUT->setObjectName(QStringLiteral("frameINOUT"));
    auto *il = new QHBoxLayout(frameINOUT);
    const char *types[] = {"In Patient", "Out Patient", "In and Out Patient"};
    for (int i = 0; i < 3; ++i) {
        optPatientType[i] = new QRadioButton(QLatin1String(types[i]), frameINOUT);
        optPatientType[i]->setObjectName(QStringLiteral("optPatientType_%1").arg(i));
        il->addWidget(optPatientType[i]);
    }
    optPatientType[0]->setChecked(true);
    auto *period = new QGroupBox(QStringLiteral("Report Period"), this);
    dpStart = datePicker(period, "dpStart");
    dpEnd = datePicker(period, "dpEnd");
    auto *pl = new QHBoxLayout(period);
    pl->addWidget(new QLabel(QStringLiteral("From"), period));
    pl->addWidget(dpStart);
    pl->addWidget(new QLabel(QStringLiteral("to"), period));
    pl->addWidget(dpEnd);
    auto *g = new QVBoxLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(frame);
    g->addWidget(chkAllLocations);
    g->addWidget(frameINOUT);
    g->addWidget(period);
    g->addLayout(buttonRow(cmdOptions[0], cmdOptions[1]));
    connect(chkAllLocations, &QCheckBox::clicked, this, [this] {
        runEvent(source("chkAllLocations_Click"),
                 [this](Proc &) { lstLocation->setEnabled(!chkAllLocations->isChecked()); });
    });
}

void frmConsolidated::Form_Load()
{
    m_timeFlag = false;
    const bool one = hospital().ClientName == kOneLocationClient;
    frameINOUT->setVisible(one);
    chkAllLocations->setVisible(!one);
    lstLocation2->setVisible(one);
    lstLocation->setVisible(!one);
    QListWidget *list = one ? lstLocation2 : lstLocation;
    // Cleared first, since fillPickList adds to what the list already holds.
    list->clear();
    reraiseOnError(source("LoadLocation"), [&](Proc &p) {
        p.line(100);
        fillPickList(list, kLocationList, QStringLiteral("Location"), QStringLiteral("LocationID"));
    });
    // The first location starts selected in the single-choice list, so an untouched window has an
    // entry for consolidatedRun. The count test covers a query without rows.
    if (one && list->count() > 0)
        list->item(0)->setSelected(true);
    // Without a valid login date both ends fall back to today.
    const QDate login = session().LoginDate.isValid() ? session().LoginDate.date() : Clock::today();
    dpStart->setDate(login);
    dpEnd->setDate(login);
    if (m_reportOption == 1) {
        setWindowTitle(QStringLiteral("Summary of Issuance"));
    } else if (m_reportOption == 2) {
        setWindowTitle(QStringLiteral("Summary of Sales"));
        // The time switch counts for option 2 alone. run() makes the same test again to choose the
        // report file, so the two have to stay in step, or a file with times would be chosen while
        // the pickers show dates only.
        m_timeFlag = hospital().InvSwitches.EnableTimeInSummaryOfSales();
    }
    // With times on, the login date set above gives way to today, from 00:00 to 23:59:59. The
    // format has no seconds, so the end reads 23:59.
    if (m_timeFlag) {
        for (QDateTimeEdit *d : {dpStart, dpEnd})
            d->setDisplayFormat(Regional::dateFormat() + QStringLiteral(" HH:mm"));
        dpStart->setDateTime(QDateTime(Clock::today(), QTime(0, 0)));
        dpEnd->setDateTime(QDateTime(Clock::today(), QTime(23, 59, 59)));
    }
}

void frmConsolidated::run()
{
    Hourglass busy;
    const bool one = hospital().ClientName == kOneLocationClient;
    ConsolidatedChoice c;
    c.reportOption = m_reportOption;
    c.clientCode = hospital().ClientName;
    // The same client test as in Form_Load, so the list read is the one that was filled.
    c.pickedEntries = pickedEntries(one ? lstLocation2 : lstLocation);
    c.allLocations = chkAllLocations->isChecked();
    c.timeSwitch = m_reportOption == 2 && hospital().InvSwitches.EnableTimeInSummaryOfSales();
    // With neither of the later buttons checked the type is 0, In Patient. For clients whose frame
    // is hidden the value does not matter, as consolidatedRun reads it for the one-location client
    // alone.
    c.patientType = optPatientType[1]->isChecked() ? 1 : optPatientType[2]->isChecked() ? 2 : 0;
    c.start = dpStart->dateTime();
    c.end = dpEnd->dateTime();
    // CurrentUser may be null, and the report then gets an empty user name.
    c.userName = session().CurrentUser ? session().CurrentUser->Employeename : QString();
    c.hospitalName = hospital().HospitalName;
    c.hospitalAddress = hospital().HospitalAddress;
    finish(consolidatedRun(c), windowTitle());
}

// ---------------------------------------------------------------- consolidated master list

MonthPeriod monthPeriod(const QDate &anyDay)
{
    // Starting from day 1 keeps addMonths exact, as every month has that day. Any day in February
    // 2024 gives 1 February, 1 March and a text that runs from 1 to 29 February; December rolls
    // over into the next year.
    const QDate first(anyDay.year(), anyDay.month(), 1);
    const QDate next = first.addMonths(1);
    return {first, next, reportDate(first) + QStringLiteral(" to ") + reportDate(next.addDays(-1))};
}

SelectionRun masterInvConsolidatedRun(int reportType, const QString &clientCode, bool switch235,
                                      const QString &periodText, const QString &names,
                                      const QString &supplierCode)
{
    SelectionRun run;
    run.caption = QStringLiteral("Master Zevororoz List (Consolidated)");
    run.groupTree = true;
    // Type 1 gives {period, names} for most clients. The supplier list client gets the same file
    // with the supplier code as a third value, and only with Switch235 on; with it off the run has
    // no report. Types other than 1 and 2 have none either.
    if (reportType == 1) {
        if (clientCode != kSupplierListClient) {
            run.opener = SelectionRun::Ordered;
            run.file = QStringLiteral("rptMasterInvConsolidated.rpt");
            run.values = {periodText, names};
        } else if (switch235) {
            run.opener = SelectionRun::Ordered;
            run.file = QStringLiteral("rptMasterInvConsolidated.rpt");
            run.values = {periodText, names, supplierCode};
        }
    } else if (reportType == 2) {
        run.opener = SelectionRun::Ordered;
        run.file = QStringLiteral("rptMasterInvConsolidated_PerClassification.rpt");
        // The names come before the period here, the reverse of type 1. The values go by position,
        // so the order must stay.
        run.values = {names, periodText};
    }
    return run;
}

frmMasterInvConsolidated::frmMasterInvConsolidated(QWidget *parent)
    : SelectionWindow(QStringLiteral("frmMasterInvConsolidated"),
                      QStringLiteral("Master Zevororoz Consolidated"), parent)
{
    makeControls(false);
    auto *frame = new QGroupBox(QStringLiteral("Select Locations"), this);
    lstLocation = pickList(frame, "lstLocation", true);
    (new QVBoxLayout(frame))->addWidget(lstLocation);
    Label1[0] = new QLabel(QStringLiteral("Report Month:"), this);
    Label1[0]->setObjectName(QStringLiteral("Label1_0"));
    Label1[1] = new QLabel(QStringLiteral("Supplier:"), this);
    Label1[1]->setObjectName(QStringLiteral("Label1_1"));
    dtpReportDate = datePicker(this, "dtpReportDate", QStringLiteral("MM/yyyy"));
    chkAllSupp = new QCheckBox(QStringLiteral("All Supplier"), this);
    chkAllSupp->setObjectName(QStringLiteral("chkAllSupp"));
    txtSuppID = new QLineEdit(this);
    txtSuppID->setObjectName(QStringLiteral("txtSuppID"));
    txtSuppID->setMaximumWidth(90);
    cmdSearch = new QPushButton(QStringLiteral("..."), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setMaximumWidth(28);
    txtSuppName = new QLineEdit(this);
    txtSuppName->setObjectName(QStringLiteral("txtSuppName"));
    auto *g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(frame, 0, 0, 1, 4);
    g->addWidget(Label1[0], 1, 0);
    g->addWidget(dtpReportDate, 1, 1);
    g->addWidget(chkAllSupp, 1, 2, 1, 2);
    g->addWidget(Label1[1], 2, 0);
    g->addWidget(txtSuppID, 2, 1);
    g->addWidget(cmdSearch, 2, 2);
    g->addWidget(txtSuppName, 2, 3);
    g->addLayout(buttonRow(cmdOptions[0], cmdOptions[1]), 3, 0, 1, 4);
    // The supplier controls stay hidden until Form_Load finds Switch235 on. The casts give the
    // braced list one element type, which the loop needs.
    for (QWidget *w : {static_cast<QWidget *>(Label1[1]), static_cast<QWidget *>(txtSuppID),
                       static_cast<QWidget *>(cmdSearch), static_cast<QWidget *>(txtSuppName),
                       static_cast<QWidget *>(chkAllSupp)})
        w->setVisible(false);
    connect(chkAllSupp, &QCheckBox::clicked, this, &frmMasterInvConsolidated::chkAllSupp_Click);
    // The flag tells txtSuppID_Validate that the button asked, and it then searches with an empty
    // text whatever the box holds.
    connect(cmdSearch, &QPushButton::clicked, this, [this] {
        m_searchClicked = true;
        txtSuppID_Validate();
    });
    // Enter in the code box counts as pressing the search button.
    connect(txtSuppID, &QLineEdit::returnPressed, this, [this] { cmdSearch->click(); });
    // Clicking the search button moves the focus to it and ends the editing first. The hasFocus
    // test skips the lookup in that case, so the button's own search is the one that runs. The
    // visibility test does the same for a window without the supplier row.
    connect(txtSuppID, &QLineEdit::editingFinished, this, [this] {
        // Leaving the box with a typed code looks it up; a miss keeps the focus there.
        if (!m_searchClicked && txtSuppID->isVisible() && !cmdSearch->hasFocus() &&
            !txtSuppID_Validate())
            txtSuppID->setFocus();
    });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSuppID", "txtSuppName"});
}

void frmMasterInvConsolidated::Form_Load()
{
    dtpReportDate->setDate(Clock::today());
    lstLocation->clear();
    // A failed load is shown and the window goes on with the rows read so far; the supplier row
    // below is still set up.
    try {
        fillPickList(lstLocation, kLocationList, QStringLiteral("Location"),
                     QStringLiteral("LocationID"));
    } catch (...) {
        Msg::plain(QStringLiteral("Called from: Sub LoadLocation -") + currentErrorText());
    }
    if (hospital().InvSwitches.Switch235()) {
        for (QWidget *w : {static_cast<QWidget *>(Label1[1]), static_cast<QWidget *>(txtSuppID),
                           static_cast<QWidget *>(cmdSearch), static_cast<QWidget *>(txtSuppName),
                           static_cast<QWidget *>(chkAllSupp)})
            w->setVisible(true);
    }
    // Brings the supplier controls in line with the tick. In an untouched window it is off, so
    // they come up enabled and empty.
    chkAllSupp_Click();
}

void frmMasterInvConsolidated::chkAllSupp_Click()
{
    const bool all = chkAllSupp->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(txtSuppID), static_cast<QWidget *>(cmdSearch),
                       static_cast<QWidget *>(txtSuppName)})
        w->setEnabled(!all);
    // Taking the tick away starts the supplier choice afresh, with both boxes empty.
    if (!all) {
        txtSuppID->clear();
        txtSuppName->clear();
    }
}

bool frmMasterInvConsolidated::txtSuppID_Validate()
{
    // Read and cleared at once, so each press of the button counts for one search and a later
    // leaving of the box is treated as typed input again.
    const bool clicked = m_searchClicked;
    m_searchClicked = false;
    // A blank box may be left without a lookup. Clearing it also removes typed blanks, which run()
    // would otherwise take for a supplier, since it tests the text untrimmed.
    if (txtSuppID->text().trimmed().isEmpty() && !clicked) {
        txtSuppID->clear();
        return true;
    }
    const std::optional<SupplierChoice> found =
        SearchSupplier(session().connection(), clicked ? QString() : txtSuppID->text());
    // False means no supplier was chosen. Both boxes keep what they held, and the caller that
    // watches the leaving of the box puts the focus back.
    if (!found)
        return false;
    txtSuppID->setText(found->SupplierID);
    txtSuppName->setText(found->SupplierName);
    return true;
}

void frmMasterInvConsolidated::run()
{
    const QString supplier = txtSuppID->text();
    const PickedEntries picked = joinPicked(pickedEntries(lstLocation));
    const bool switch235 = hospital().InvSwitches.Switch235();
    // With the switch on, the list needs a supplier code or the all-suppliers tick. With it off
    // the supplier row is hidden, so nothing is asked.
    if (switch235 && supplier.isEmpty() && !chkAllSupp->isChecked()) {
        Msg::show(QStringLiteral("Please Check All Supplier  . "), MsgIcon::Information,
                  MsgButtons::Ok, QStringLiteral("Information"));
        chkAllSupp->setFocus();
        return;
    }
    // With no location picked OK does nothing, and the window stays open.
    if (picked.ids.isEmpty())
        return;
    const MonthPeriod month = monthPeriod(dtpReportDate->date());
    const SelectionRun how = masterInvConsolidatedRun(
        m_reportType, hospital().ClientName, switch235, month.text, picked.names, supplier);
    // Settled before the fill, so a choice without a report does not rewrite the work table.
    if (how.opener == SelectionRun::NoReport) {
        finish(how, windowTitle());
        return;
    }
    Hourglass busy;
    // The fill takes plain IDs as a list, 19 and 20, not the quoted text that joinPicked makes;
    // that text served just for the test above.
    QStringList ids;
    for (const QString &entry : pickedEntries(lstLocation))
        ids << pickListId(entry);
    // The supplier fill runs with the switch on and the tick off. With the switch off or the tick
    // on, the fill covers all suppliers. Both get the first of the month and the first of the next
    // one.
    const bool filled =
        switch235 && !chkAllSupp->isChecked()
            ? FillMasterInvListConsolidatedBySupplier(session().connection(), ids, month.first,
                                                      month.next, supplier)
            : FillMasterInvListConsolidated(session().connection(), ids, month.first, month.next);
    // A failed fill has said why; no report opens on what the table held.
    if (!filled)
        return;
    // Opened after the fill, since the values sent carry the texts of the choice but not the
    // location IDs or the dates; those went to the fill.
    const QString path = openSelectionRun(how, windowTitle());
    exportToDocuments({DocumentsExport::Excel, QString(), true, true}, path);
    close();
    ShowReportViewer(how.groupTree, how.caption, false);
}

// ---------------------------------------------------------------- for order by classification

SelectionRun forOrderByClassRun(const QString &locationId, const QString &locationName,
                                const PickedEntries &classes, const QString &hospitalName,
                                const QString &hospitalAddress)
{
    SelectionRun run;
    run.opener = SelectionRun::Ordered;
    run.file = QStringLiteral("rptForOrder_GHWZ.rpt");
    // Six values by position. The class IDs go out with stars, so 3 and 8 become *3*,*8*, and the
    // location's name comes last, apart from its ID in first place.
    run.values = {locationId,   starredIds(classes.ids), classes.names,
                  hospitalName, hospitalAddress,         locationName};
    run.caption = QStringLiteral("For Order Report");
    run.groupTree = true;
    return run;
}

frmConsolidatedClassification::frmConsolidatedClassification(QWidget *parent)
    : SelectionWindow(QStringLiteral("frmConsolidatedClassification"),
                      QStringLiteral("For Order Report"), parent)
{
    // The window has no keyboard handler of its own.
    makeControls(true, false);
    auto *frame = new QGroupBox(QStringLiteral("Select Classification"), this);
    // A multi-choice list, as the report takes several classifications at once.
    lstClassification = pickList(frame, "lstClassification", true);
    (new QVBoxLayout(frame))->addWidget(lstClassification);
    auto *g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(new QLabel(QStringLiteral("Location"), this), 0, 0);
    g->addWidget(cboLocation, 0, 1);
    g->addWidget(frame, 1, 0, 1, 2);
    g->addLayout(buttonRow(cmdOptions[0], cmdOptions[1]), 2, 0, 1, 2);
}

void frmConsolidatedClassification::Form_Load()
{
    m_location->load(session().connection(), LocationField::UsersOwn);
    lstClassification->clear();
    // A failed query is shown and the window goes on. If no row was read, run() then has nothing
    // to pick and returns.
    try {
        fillPickList(lstClassification,
                     QStringLiteral("SELECT ItemClassificationName, ItemClassificationID FROM "
                                    "tbInvClassification WHERE Status = 'A' ORDER BY "
                                    "ItemClassificationName"),
                     QStringLiteral("ItemClassificationName"),
                     QStringLiteral("ItemClassificationID"));
    } catch (...) {
        Msg::plain(QStringLiteral("Called from: Sub LoadClassification -") + currentErrorText());
    }
}

void frmConsolidatedClassification::run()
{
    const PickedEntries classes = joinPicked(pickedEntries(lstClassification));
    // At least one classification is needed; without it OK does nothing and the window stays open.
    if (classes.ids.isEmpty())
        return;
    const SelectionRun how =
        forOrderByClassRun(cboLocation->Tag, cboLocation->currentText(), classes,
                           hospital().HospitalName, hospital().HospitalAddress);
    QString path;
    {
        // The inner block limits the hourglass to the opening of the report; the export and the
        // viewer come after it has ended.
        Hourglass busy;
        path = openSelectionRun(how, how.caption);
    }
    // Other clients get the viewer alone. The copy is made before the close, so an exception from
    // it leaves the window open and no viewer is shown.
    if (hospital().ClientName == kForOrderExportClient)
        exportToDocuments({DocumentsExport::Excel, QString(), true}, path);
    close();
    ShowReportViewer(how.groupTree, how.caption, false);
}
