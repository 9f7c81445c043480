/*
 * Runs six stock reports from one window, with the report type deciding the title, the visible
 * controls, the work table to fill and the report to open. Form_Load applies the type to the
 * window, so ReportType has to be set before it. On OK, run() copies the controls and hospital
 * settings into a FormularyChoice, fills the work table if formularyFillMode asks for it, and
 * hands the result of formularyRun to finish(). The free functions work from their arguments alone
 * and touch no widget.
 */
#include "inventoryreports/frmformulary.h"

#include "core/hospital.h"
#include "core/session.h"
#include "inventoryreports/locationfield.h"
#include "inventoryreports/rangereports.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/regional.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "reporting/engine/worktables.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace
{
// The hospital whose undelivered orders are listed without a period.
const QString kNoPeriodClient = QStringLiteral("QZKWJ");
} // namespace

// A type outside 1 to 6 gets the title of type 1, although formularyRun opens no report for it.
QString formularyTitle(int reportType)
{
    switch (reportType) {
    case 1:
        return QStringLiteral("Formulary Report");
    case 2:
        return QStringLiteral("Price List by Formulary");
    case 3:
        return QStringLiteral("For Order Report by Generic");
    case 4:
        return QStringLiteral("For Order Report by Brand");
    case 5:
        return QStringLiteral("Unprocessed PR Report");
    case 6:
        return QStringLiteral("Undelivered PO Report");
    default:
        return QStringLiteral("Formulary Report");
    }
}

// Type 1 gives mode 1, types 2 to 4 give mode 2 and the rest give 0, which run() takes as nothing
// to fill. Type 3, for example, gives 2, so run() also shows the status label during its fill.
int formularyFillMode(int reportType)
{
    return reportType >= 1 && reportType <= 4 ? (reportType == 1 ? 1 : 2) : 0;
}

SelectionRun formularyRun(const FormularyChoice &c)
{
    SelectionRun run;
    run.opener = SelectionRun::Ordered;
    run.caption = formularyTitle(c.reportType);
    // Mode 1 sends "A" and every other mode "B"; the two for-order reports are the ones that
    // receive it.
    const QString basis = c.minimumOrAverageMode == 1 ? QStringLiteral("A") : QStringLiteral("B");
    switch (c.reportType) {
    case 1:
        run.file = QStringLiteral("rptFormulary.rpt");
        // Types 1 and 2 are handed the location name only; the location id goes to the fill that
        // run() does beforehand.
        run.values = {c.locationName};
        run.groupTree = true;
        break;
    case 2:
        run.file = QStringLiteral("rptFormularyPriceList.rpt");
        run.values = {c.locationName};
        run.groupTree = true;
        break;
    case 3:
        run.file = QStringLiteral("ForOrderByGeneric.rpt");
        run.values = {c.locationId, basis, c.locationName};
        break;
    case 4:
        run.file = QStringLiteral("ForOrder.rpt");
        run.values = {c.locationId, basis, c.locationName};
        break;
    case 5:
        run.file = QStringLiteral("PRReport.rpt");
        run.values = {c.locationId, c.locationName};
        break;
    case 6:
        run.file = QStringLiteral("POreport.rpt");
        run.values = {c.locationId, c.locationName};
        // Adds four values to the two above, making six: start, end, hospital name and address.
        // This test has to agree with the one in Form_Load that shows the date boxes, or the
        // report would use dates the user never saw.
        if (c.clientCode != kNoPeriodClient)
            run.values << reportDate(c.start) << reportDate(c.end) << c.hospitalName
                       << c.hospitalAddress;
        break;
    default:
        // Replaces the Ordered opener set at the top, so an unknown type leaves the file name and
        // the values empty.
        run.opener = SelectionRun::NoReport;
        break;
    }
    return run;
}

frmFormulary::frmFormulary(QWidget *parent)
    : SelectionWindow(QStringLiteral("frmFormulary"), QStringLiteral("Formulary Report"), parent)
{
    // With false the location box is made below instead, together with a LocationField that knows
    // the all-locations flag. The call still has to come first, since cmdOptions[1] is handed to
    // that field.
    makeControls(false);
    cboLocation = new DataCombo(this);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setEditable(true);
    cboLocation->setInsertPolicy(QComboBox::NoInsert);
    cboLocation->setMinimumContentsLength(28);
    // The all-locations flag decides how a typed name is checked.
    m_location = new LocationField(this, cboLocation, cmdOptions[1],
                                   QStringLiteral("prjStockroom.frmFormulary."));
    // Captures the window and not the flag's present value, so the check follows what Form_Load
    // sets later.
    m_location->allLocations = [this] { return m_allLocations; };
    EntryKeys::install(this);

    const char *labels[] = {"Report Period", "Location", "to"};
    for (int i = 0; i < 3; ++i) {
        Label1[i] = new QLabel(QLatin1String(labels[i]), this);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
    }
    dtpReportDate = new QDateTimeEdit(this);
    dtpReportDate->setObjectName(QStringLiteral("dtpReportDate"));
    dtEndDate = new QDateTimeEdit(this);
    dtEndDate->setObjectName(QStringLiteral("dtEndDate"));
    for (QDateTimeEdit *d : {dtpReportDate, dtEndDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(Regional::dateFormat());
    }
    lblStatus = new QLabel(QStringLiteral("Initializing..."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));

    auto *g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(Label1[1], 0, 0);
    g->addWidget(cboLocation, 0, 1, 1, 3);
    g->addWidget(Label1[0], 1, 0);
    g->addWidget(dtpReportDate, 1, 1);
    g->addWidget(Label1[2], 1, 2);
    g->addWidget(dtEndDate, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblStatus);
    buttons->addStretch(1);
    buttons->addWidget(cmdOptions[0]);
    buttons->addWidget(cmdOptions[1]);
    g->addLayout(buttons, 2, 0, 1, 4);
    // Hidden until needed: Form_Load shows the period controls for the undelivered orders, and
    // run() shows the status label while it fills.
    for (QWidget *w : {static_cast<QWidget *>(dtpReportDate), static_cast<QWidget *>(dtEndDate),
                       static_cast<QWidget *>(Label1[0]), static_cast<QWidget *>(Label1[2]),
                       static_cast<QWidget *>(lblStatus)})
        w->setVisible(false);
}

void frmFormulary::Form_Load()
{
    // Cleared on each load because only type 5 sets it again below; a value left from another type
    // would change the location list.
    m_allLocations = false;
    // Both dates start at the login date, or at today when the session holds no valid one.
    const QDate login = session().LoginDate.isValid() ? session().LoginDate.date() : Clock::today();
    for (QDateTimeEdit *d : {dtpReportDate, dtEndDate})
        d->setDate(login);
    setWindowTitle(formularyTitle(m_reportType));
    if (m_reportType == 5)
        m_allLocations = hospital().InvSwitches.EnablePRReportAllLocation_RCF4133();
    const bool period = m_reportType == 6 && hospital().ClientName != kNoPeriodClient;
    for (QWidget *w : {static_cast<QWidget *>(dtpReportDate), static_cast<QWidget *>(dtEndDate),
                       static_cast<QWidget *>(Label1[0]), static_cast<QWidget *>(Label1[2])})
        w->setVisible(period);
    // Comes after the flag is settled, since the flag picks which list of locations is loaded.
    m_location->load(session().connection(), m_allLocations
                                                 ? LocationField::AllLocationsFirst
                                                 : LocationField::NotBothWarehouseAndDispensing);
}

void frmFormulary::run()
{
    Hourglass busy;
    FormularyChoice c;
    c.reportType = m_reportType;
    c.clientCode = hospital().ClientName;
    c.locationId = cboLocation->Tag;
    c.locationName = cboLocation->currentText();
    c.minimumOrAverageMode = hospital().MinimumOrAverageMode;
    c.start = dtpReportDate->date();
    c.end = dtEndDate->date();
    c.hospitalName = hospital().HospitalName;
    c.hospitalAddress = hospital().HospitalAddress;
    // Mode 0, the purchase requisition and purchase order reports, skips the fill and goes
    // straight to the report.
    if (const int mode = formularyFillMode(m_reportType)) {
        lblStatus->setVisible(mode == 2);
        // Lets the label paint before the fill occupies the event loop. User input is held back so
        // that a second click on OK cannot start another run in the middle of this one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const bool filled = FillFormularyReport(session().connection(), c.locationId, mode);
        // Hidden before the result is tested, so the label also goes away when the fill fails.
        lblStatus->setVisible(false);
        // A failed fill has said why; no report opens on what the table held.
        if (!filled)
            return;
    }
    finish(formularyRun(c), formularyTitle(m_reportType));
}
