/*
 * Turns a date range and a location into one of four reports, chosen by the report type the opener
 * sets beforehand. The first show loads the locations and puts today in both pickers; OK corrects
 * the dates and branches on the type. The master list and month-end branches fill their data
 * through the session's connection first, so the fill has to finish before the report opens. Each
 * branch then opens its report, accepts the dialog and shows the viewer. Accepting passes through
 * done(), which clears the type, so it has to be set again for another showing.
 */
#include "inventoryreports/frmmasterinvlistfordate.h"

#include "core/clsinvswitches.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/reportenginestate.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "inventoryreports/locationfield.h"
#include "inventoryreports/masterlists.h"
#include "inventoryreports/rangereports.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/regional.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "reporting/engine/reportengine.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmMasterInvListForDate.");
// The hospital with a final list of its own for the date-range master list.
const QString kFinalListClient = QStringLiteral("RZD");

} // namespace

// Both special files need the switch: mode 2 with it off gives the plain list. With it on, mode 1
// and a client code other than kFinalListClient also falls through to the plain list.
QString masterListReportFile(bool switch69, int masterListMode, const QString &clientCode)
{
    if (switch69 && masterListMode == 2)
        return QStringLiteral("rptMasterInvList_Formulary_NEG.rpt");
    if (switch69 && masterListMode == 1 && clientCode == kFinalListClient)
        return QStringLiteral("rptMasterInvList_FormularyFINAL.rpt");
    return QStringLiteral("rptMasterInvList_Formulary.rpt");
}

frmMasterInvListForDate::frmMasterInvListForDate(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMasterInvListForDate"));
    setWindowTitle(QStringLiteral("Master Zevororoz List Formulary"));
    const char *captions[] = {"Report Date", "Location", "to"};
    for (int i = 0; i < 3; ++i) {
        Label1[i] = new QLabel(QLatin1String(captions[i]), this);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
    }
    // Loops over the addresses of the two members, because the pickers do not exist yet and the
    // loop itself has to assign them.
    for (QDateTimeEdit **picker : {&dtpReportDate, &dtpEndDate}) {
        *picker = new QDateTimeEdit(this);
        (*picker)->setCalendarPopup(true);
        (*picker)->setDisplayFormat(Regional::dateFormat());
    }
    dtpReportDate->setObjectName(QStringLiteral("dtpReportDate"));
    dtpEndDate->setObjectName(QStringLiteral("dtpEndDate"));
    cboLocation = new DataCombo(this);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setEditable(true);
    // An editable combo box would otherwise add typed text to its own list when Enter is pressed,
    // mixing free text with the loaded locations.
    cboLocation->setInsertPolicy(QComboBox::NoInsert);
    cboLocation->setMinimumContentsLength(28);
    chkAllLocations = new QCheckBox(QStringLiteral("Select all Locations"), this);
    chkAllLocations->setObjectName(QStringLiteral("chkAllLocations"));
    cmdOptions[0] = new QPushButton(QStringLiteral("&OK"), this);
    cmdOptions[0]->setObjectName(QStringLiteral("cmdOptions_0"));
    cmdOptions[0]->setDefault(true);
    cmdOptions[1] = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdOptions[1]->setObjectName(QStringLiteral("cmdOptions_1"));

    auto *g = new QGridLayout(this);
    // Keeps the window at its size hint, so it shrinks or grows when chkAllLocations is hidden or
    // shown.
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(Label1[0], 0, 0);
    g->addWidget(dtpReportDate, 0, 1);
    g->addWidget(Label1[2], 0, 2);
    g->addWidget(dtpEndDate, 0, 3);
    g->addWidget(Label1[1], 1, 0);
    g->addWidget(cboLocation, 1, 1, 1, 3);
    g->addWidget(chkAllLocations, 2, 1, 1, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOptions[0]);
    buttons->addWidget(cmdOptions[1]);
    g->addLayout(buttons, 3, 0, 1, 4);

    m_location = new LocationField(this, cboLocation, cmdOptions[1], kSource);
    EntryKeys::install(this);
    // clicked fires for the user's clicks but not for setChecked(), which is why Form_Load() calls
    // the handler itself.
    connect(chkAllLocations, &QCheckBox::clicked, this,
            &frmMasterInvListForDate::chkAllLocations_Click);
    for (QDateTimeEdit *picker : {dtpReportDate, dtpEndDate})
        connect(picker, &QDateTimeEdit::editingFinished, this, [this] {
            runEvent(kSource + QStringLiteral("checkDate"), [this](Proc &) { checkDate(); });
        });
    connect(cmdOptions[0], &QPushButton::clicked, this, [this] { cmdOptions_Click(0); });
    connect(cmdOptions[1], &QPushButton::clicked, this, [this] { cmdOptions_Click(1); });
}

// Loads once per window, at the first show, but sets the check box's visibility at every show
// because the master-list mode belongs to the report engine and may differ by then.
void frmMasterInvListForDate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        // The window is still in the middle of being shown here, so a failed load queues the
        // reject for the event loop instead of closing from inside the event.
        if (!runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { Form_Load(); })) {
            QTimer::singleShot(0, this, &QDialog::reject);
            return;
        }
    }
    // Shown for the date-range list only; hidden, it stays ticked and the monitoring reports
    // run for every location.
    chkAllLocations->setVisible(reportEngine().MasterInvListMode == 1);
}

// OK and Cancel both end here through accept() and reject(), so the type is cleared whichever way
// the window closes.
void frmMasterInvListForDate::done(int result)
{
    // A menu item that does not choose a report gets the master list.
    m_reportType = 0;
    QDialog::done(result);
}

void frmMasterInvListForDate::Form_Load()
{
    m_location->load(session().connection(), LocationField::NotBothWarehouseAndDispensing);
    const QDateTime today(Clock::today(), QTime(0, 0));
    dtpReportDate->setDateTime(today);
    dtpEndDate->setDateTime(today);
    chkAllLocations->setChecked(true);
    chkAllLocations_Click();
}

void frmMasterInvListForDate::chkAllLocations_Click()
{
    cboLocation->setEnabled(!chkAllLocations->isChecked());
}

// Moves the start and leaves the end alone: 10 March to 5 March becomes 5 March to 5 March. Equal
// dates also pass the test, but setting the same date changes nothing.
void frmMasterInvListForDate::checkDate()
{
    if (dtpReportDate->date() >= dtpEndDate->date())
        dtpReportDate->setDate(dtpEndDate->date());
}

void frmMasterInvListForDate::cmdOptions_Click(int Index)
{
    if (Index == 1) {
        reject();
        return;
    }
    runEvent(kSource + QStringLiteral("cmdOptions_Click"), [this](Proc &p) {
        p.line(100);
        // Repeated here so that the branches get a start no later than the end, even if a picker
        // has not reported its last edit.
        checkDate();
        // The type has to be read before a branch calls accept(), which resets it to 0.
        switch (m_reportType) {
        case 1:
            // The second argument is the value the report gets in place of a location id when all
            // locations are ticked. This report takes X and the summary below takes a percent
            // sign, so the two cannot be swapped.
            monitoring(QStringLiteral("PRPOMonitoring.rpt"), QStringLiteral("X"),
                       QStringLiteral("PR and PO Monitoring"));
            break;
        case 2:
            monitoring(QStringLiteral("ZevororozMonitoringSummary.rpt"), QStringLiteral("%"),
                       QStringLiteral("Zevororoz Monitoring Summary"));
            break;
        case 3:
            monthEndConsumed();
            break;
        default:
            masterList();
            break;
        }
    });
}

// Reads the mode once, so the fill and the report file are chosen from the same value.
void frmMasterInvListForDate::masterList()
{
    Hourglass busy;
    const QDate start = dtpReportDate->date();
    const QDate end = dtpEndDate->date();
    const int mode = reportEngine().MasterInvListMode;
    // The fill takes the day after the period as its end. A failure reaches the error box and
    // no report opens on what the work table held.
    if (hospital().ClientName == kFinalListClient && mode == 1)
        fillMasterListFormularyFinal(session().connection(), cboLocation->Tag, start,
                                     end.addDays(1));
    else
        fillMasterListFormulary(session().connection(), cboLocation->Tag, start, end.addDays(1));
    const QString file = masterListReportFile(
        IsSwitchOn(session().connection(), QStringLiteral("69")), mode, hospital().ClientName);
    // The heading uses the end as picked, not the extra day given to the fill: for 1 to 31 March
    // the fill gets 1 April while the heading still ends on 31 March.
    OpenMainReport(
        GetReportPath(file),
        {reportDate(start) + QStringLiteral(" to ") + reportDate(end), cboLocation->currentText()});
    accept();
    ShowReportViewer(true, QStringLiteral("Master Zevororoz List"), false);
}

// Fills no work table; the report gets the start, the end and the location as its values, in that
// order, with the end date as picked.
void frmMasterInvListForDate::monitoring(const QString &file, const QString &all,
                                         const QString &caption)
{
    Hourglass busy;
    OpenMainReport(GetReportPath(file),
                   {reportDate(dtpReportDate->date()), reportDate(dtpEndDate->date()),
                    chkAllLocations->isChecked() ? all : cboLocation->Tag});
    accept();
    ShowReportViewer(true, caption, false);
}

void frmMasterInvListForDate::monthEndConsumed()
{
    const QDate start = dtpReportDate->date();
    const QDate end = dtpEndDate->date();
    // The locations come from monthEndConsumedLocations(), not from the combo box, so the window's
    // location has no effect on this report. The end date goes in as picked, without the day that
    // masterList() adds.
    fillMonthEndConsumed(session().connection(), monthEndConsumedLocations(), start, end);
    OpenMainReport(
        GetReportPath(QStringLiteral("rptMonthEndZevororozConsumed.rpt")),
        {reportDate(start), reportDate(end), hospital().HospitalName, hospital().HospitalAddress});
    accept();
    ShowReportViewer(false, QStringLiteral("Month End Consumed Charged"), false);
}
