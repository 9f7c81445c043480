/*
 * Turns a start date and a choice of 30, 60 or 90 days into a period and opens the report of what
 * expires in it at one location. Form_Load presets the controls; run() reads them, has
 * expiringDrugsRun build the file, caption and values, and passes these to finish(). ExpiredType
 * picks both the report file and the window title, so it has to be set before Form_Load for the
 * two to agree.
 */
#include "inventoryreports/frmexpiringdrugs.h"

#include "core/session.h"
#include "inventoryreports/locationfield.h"
#include "inventoryreports/rangereports.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/regional.h"
#include "platform/forms/hourglass.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Option 0 from 31 January 2023 gives 28 February, and option 2 gives 30 April: the period is
// counted in calendar months, not in days.
QDate expiringPeriodEnd(const QDate &start, int daysOption)
{
    // QDate::addMonths keeps to the target month's last day.
    return start.addMonths(daysOption + 1);
}

SelectionRun expiringDrugsRun(int expiredType, const QDate &start, int daysOption,
                              const QString &locationId, const QString &locationName)
{
    const QDate end = expiringPeriodEnd(start, daysOption);
    SelectionRun run;
    run.opener = SelectionRun::Ordered;
    // A type other than 1 or 2, the member's initial 0 included, takes the inventory count report.
    run.file = expiredType == 1   ? QStringLiteral("rptExpiredDrugs.rpt")
               : expiredType == 2 ? QStringLiteral("rptIssuance_Expired.rpt")
                                  : QStringLiteral("ExpiredDrugsInvent.rpt");
    run.caption = QStringLiteral("Expiring Drugs From ") + reportDate(start) +
                  QStringLiteral(" to ") + reportDate(end);
    // The report takes these by position, so the order must not change. The caption is also the
    // fourth value and therefore has to be built first.
    run.values = {reportDate(start), reportDate(end), locationId, run.caption, locationName};
    return run;
}

frmExpiringDrugs::frmExpiringDrugs(QWidget *parent)
    : SelectionWindow(QStringLiteral("frmExpiringDrugs"), QStringLiteral("Expired from Zevororoz"),
                      parent)
{
    // Comes first because the layout below places cboLocation and cmdOptions.
    makeControls(true);
    auto *from = new QGroupBox(QStringLiteral("From"), this);
    dpStart = new QDateTimeEdit(from);
    dpStart->setObjectName(QStringLiteral("dpStart"));
    dpStart->setCalendarPopup(true);
    dpStart->setDisplayFormat(Regional::dateFormat());
    (new QVBoxLayout(from))->addWidget(dpStart);
    auto *next = new QGroupBox(QStringLiteral("To the next"), this);
    auto *days = new QVBoxLayout(next);
    const char *captions[] = {"30 Days", "60 Days", "90 Days"};
    // The index of a button is what run() passes on as daysOption, so the captions must stay in
    // order of length.
    for (int i = 0; i < 3; ++i) {
        optDays[i] = new QRadioButton(QLatin1String(captions[i]), next);
        optDays[i]->setObjectName(QStringLiteral("optDays_%1").arg(i));
        days->addWidget(optDays[i]);
    }
    auto *g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(from, 0, 0);
    g->addWidget(next, 0, 1, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Location"), this), 2, 0);
    g->addWidget(cboLocation, 3, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOptions[0]);
    buttons->addWidget(cmdOptions[1]);
    g->addLayout(buttons, 4, 0, 1, 2);
}

void frmExpiringDrugs::Form_Load()
{
    dpStart->setDateTime(Clock::now());
    // A period always has an end: the shortest is chosen until the user picks another.
    optDays[0]->setChecked(true);
    m_location->load(session().connection(), LocationField::NotBothWarehouseAndDispensing);
    setWindowTitle(m_expiredType == 1 ? QStringLiteral("Expired from Purchases")
                                      : QStringLiteral("Expired from Zevororoz"));
}

void frmExpiringDrugs::run()
{
    Hourglass busy;
    // Stays 0, the one-month period, if no button is checked.
    int option = 0;
    for (int i = 0; i < 3; ++i)
        if (optDays[i]->isChecked())
            option = i;
    const SelectionRun how = expiringDrugsRun(m_expiredType, dpStart->date(), option,
                                              cboLocation->Tag, cboLocation->currentText());
    finish(how, how.caption);
}
