/*
 * Serves two reports from one window, told apart by the kit cost flag: a kit cost summary by
 * location, or a formulary list for one month. The flag has to be set before the first show, since
 * the load then decides which controls are visible. OK reads the flag again to choose the path;
 * the kit cost path opens its report directly, while the monthly path fills a work table first.
 * Closing the window clears the flag.
 */
#include "inventoryreports/frmmasterinvlistformulary.h"

#include "core/errorhandling.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "inventoryreports/locationfield.h"
#include "inventoryreports/masterlists.h"
#include "inventoryreports/rangereports.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "reporting/engine/reportengine.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
const QString kSource = QStringLiteral("prjStockroom.frmMasterInvListFormulary.");
}

frmMasterInvListFormulary::frmMasterInvListFormulary(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMasterInvListFormulary"));
    setWindowTitle(QStringLiteral("Master Zevororoz List Formulary"));
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label1[0] = new QLabel(QStringLiteral("Report Month"), Frame1);
    Label1[0]->setObjectName(QStringLiteral("Label1_0"));
    dtpReportDate = new QDateTimeEdit(Frame1);
    dtpReportDate->setObjectName(QStringLiteral("dtpReportDate"));
    dtpReportDate->setCalendarPopup(true);
    // Shows month and year, but the value behind it still carries a day, which cmdOptions_Click()
    // replaces with the first of the month.
    dtpReportDate->setDisplayFormat(QStringLiteral("MM/yyyy"));
    {
        auto *l = new QHBoxLayout(Frame1);
        l->addWidget(Label1[0]);
        l->addWidget(dtpReportDate, 1);
    }
    Label1[1] = new QLabel(QStringLiteral("Location"), this);
    Label1[1]->setObjectName(QStringLiteral("Label1_1"));
    cboLocation = new DataCombo(this);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setEditable(true);
    cboLocation->setInsertPolicy(QComboBox::NoInsert);
    cboLocation->setMinimumContentsLength(28);
    chkAll = new QCheckBox(QStringLiteral("All Locations"), this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    cmdOptions[0] = new QPushButton(QStringLiteral("&OK"), this);
    cmdOptions[0]->setObjectName(QStringLiteral("cmdOptions_0"));
    cmdOptions[0]->setDefault(true);
    cmdOptions[1] = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdOptions[1]->setObjectName(QStringLiteral("cmdOptions_1"));

    auto *layout = new QVBoxLayout(this);
    // Lets the window fit itself to whichever controls Form_Load() leaves visible.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(Frame1);
    auto *row = new QGridLayout;
    row->addWidget(Label1[1], 0, 0);
    row->addWidget(cboLocation, 0, 1);
    row->addWidget(chkAll, 1, 1);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOptions[0]);
    buttons->addWidget(cmdOptions[1]);
    layout->addLayout(buttons);

    m_location = new LocationField(this, cboLocation, cmdOptions[1], kSource);
    EntryKeys::install(this);
    connect(chkAll, &QCheckBox::clicked, this, &frmMasterInvListFormulary::chkAll_Click);
    connect(cmdOptions[0], &QPushButton::clicked, this, [this] { cmdOptions_Click(0); });
    connect(cmdOptions[1], &QPushButton::clicked, this, [this] { cmdOptions_Click(1); });
}

void frmMasterInvListFormulary::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    // Set before the load, so a later show of the same window keeps the locations, the month and
    // the control visibility of the first one.
    m_loaded = true;
    Form_Load();
}

// Runs for OK and Cancel alike, so a window used for kit cost falls back to the monthly list
// unless the flag is set again.
void frmMasterInvListFormulary::done(int result)
{
    m_kitCost = false;
    QDialog::done(result);
}

void frmMasterInvListFormulary::Form_Load()
{
    m_location->load(session().connection(), LocationField::NotBothWarehouseAndDispensing);
    dtpReportDate->setDateTime(QDateTime(Clock::today(), QTime(0, 0)));
    // Kit cost takes no period, so the month frame is hidden for it. The monthly list is made for
    // one location, so it does not offer the all-locations box.
    Frame1->setVisible(!m_kitCost);
    chkAll->setVisible(m_kitCost);
}

void frmMasterInvListFormulary::chkAll_Click()
{
    cboLocation->setEnabled(!chkAll->isChecked());
}

void frmMasterInvListFormulary::cmdOptions_Click(int Index)
{
    if (Index == 1) {
        reject();
        return;
    }
    Hourglass busy;
    // Tested before accept(), which clears the flag through done().
    if (m_kitCost) {
        // The percent sign takes the place of the location id when all locations are ticked.
        // Nothing is filled beforehand.
        OpenMainReport(GetReportPath(QStringLiteral("KitCostSummary.rpt")),
                       {chkAll->isChecked() ? QStringLiteral("%") : cboLocation->Tag});
        accept();
        ShowReportViewer(true, QStringLiteral("Kit Cost Summary"), false);
        return;
    }
    const QDate day = dtpReportDate->date();
    // Turns any day of the month into a half-open period: 17 February 2024 gives a start of 1
    // February and an until of 1 March. December rolls over into January of the next year.
    const QDate start(day.year(), day.month(), 1);
    const QDate until = start.addMonths(1);
    // A failed fill says why and opens no report on what the work table held.
    if (!plainBoxAndCarryOn([&] {
            fillMasterListFormulary(session().connection(), cboLocation->Tag, start, until);
        }))
        return;
    // The heading shows the last day inside the period, so one day is taken off until: 1 March
    // 2024 becomes 29 February 2024, leap years included.
    OpenMainReport(GetReportPath(QStringLiteral("rptMasterInvList_Formulary.rpt")),
                   {reportDate(start) + QStringLiteral(" to ") + reportDate(until.addDays(-1)),
                    cboLocation->currentText()});
    accept();
    ShowReportViewer(true, QStringLiteral("Master Zevororoz List"), false);
}
