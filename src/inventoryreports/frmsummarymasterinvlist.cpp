/*
 * Shows a small dialog that opens the monthly summary report for the month of the picked date. The
 * constructor builds the controls and hands the combo to a LocationField, the first showing fills
 * the list and the date, and the OK button runs the report. The export flag and the report file
 * name live in the shared report engine, so they are set before the report opens, and the flag is
 * cleared on both the normal and the failing path.
 */
#include "inventoryreports/frmsummarymasterinvlist.h"

#include "core/reportenginestate.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "inventoryreports/documentsexport.h"
#include "inventoryreports/locationfield.h"
#include "inventoryreports/rangereports.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "reporting/engine/reportengine.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace
{
const QString kSource = QStringLiteral("prjStockroom.frmSummaryMasterInvList.");
}

// The combo and the Cancel button have to exist before the LocationField is made, because it
// connects to the one and exempts the other from its leave check.
frmSummaryMasterInvList::frmSummaryMasterInvList(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmSummaryMasterInvList"));
    setWindowTitle(QStringLiteral("Summary"));
    const char *captions[] = {"Report Month", "Zevororoz Per Location"};
    for (int i = 0; i < 2; ++i) {
        Label1[i] = new QLabel(QLatin1String(captions[i]), this);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
    }
    dtpReportDate = new QDateTimeEdit(this);
    dtpReportDate->setObjectName(QStringLiteral("dtpReportDate"));
    dtpReportDate->setCalendarPopup(true);
    // Shows month and year, but the value behind it still holds a day; cmdOptions_Click therefore
    // builds the first of the month itself.
    dtpReportDate->setDisplayFormat(QStringLiteral("MM/yyyy"));
    cboLocation = new DataCombo(this);
    cboLocation->setObjectName(QStringLiteral("cboLocation"));
    cboLocation->setEditable(true);
    // Typed text never becomes a row of the list, so LocationField can still tell an unknown name
    // from a listed one.
    cboLocation->setInsertPolicy(QComboBox::NoInsert);
    cboLocation->setMinimumContentsLength(28);
    cmdOptions[0] = new QPushButton(QStringLiteral("&OK"), this);
    cmdOptions[0]->setObjectName(QStringLiteral("cmdOptions_0"));
    cmdOptions[0]->setDefault(true);
    cmdOptions[1] = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdOptions[1]->setObjectName(QStringLiteral("cmdOptions_1"));
    auto *g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(Label1[0], 0, 0);
    g->addWidget(dtpReportDate, 0, 1);
    g->addWidget(Label1[1], 1, 0);
    g->addWidget(cboLocation, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOptions[0]);
    buttons->addWidget(cmdOptions[1]);
    g->addLayout(buttons, 2, 0, 1, 2);

    m_location = new LocationField(this, cboLocation, cmdOptions[1], kSource);
    EntryKeys::install(this);
    connect(cmdOptions[0], &QPushButton::clicked, this, [this] { cmdOptions_Click(0); });
    connect(cmdOptions[1], &QPushButton::clicked, this, [this] { cmdOptions_Click(1); });
}

void frmSummaryMasterInvList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_loaded)
        return;
    // Set so that hiding and showing the window again keeps the user's location and month instead
    // of resetting them.
    m_loaded = true;
    m_location->load(session().connection(), LocationField::NotBothWarehouseAndDispensing);
    dtpReportDate->setDateTime(QDateTime(Clock::today(), QTime(0, 0)));
}

void frmSummaryMasterInvList::cmdOptions_Click(int Index)
{
    if (Index == 1) {
        close();
        return;
    }
    Hourglass busy;
    const QDate day = dtpReportDate->date();
    // Whatever day the control holds, the period starts on the first: 17 October 2026 gives 1
    // October 2026.
    const QDate start(day.year(), day.month(), 1);
    const QString path = GetReportPath(QStringLiteral("ReportSummaryPerLocation.rpt"));
    reportEngine().ReportFileName = path;
    // The export question belongs to this report only: the flag is cleared once it opened, or
    // failed to.
    reportEngine().ExportReport = true;
    try {
        // The second value is the first day of the following month and lies outside the period:
        // for October 2026 the pair is 1 October and 1 November. sp_Inv_RptSummaryPerLocation
        // reads its @UntilDate the same way.
        OpenMainReport(path, {reportDate(start), reportDate(start.addMonths(1))});
    } catch (...) {
        reportEngine().ExportReport = false;
        throw;
    }
    reportEngine().ExportReport = false;
    // Reached after a successful opening; if that throws, the dialog stays open with its choices.
    close();
    ShowReportViewer(true, QStringLiteral("Summary Per Location"), false);
    exportToDocuments({DocumentsExport::Excel, QString(), true}, path);
}
