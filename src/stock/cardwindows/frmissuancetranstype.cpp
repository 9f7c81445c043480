/*
 * Runs the issuance reports and purchase ledgers that m_reportOption selects for a source
 * location, a period and, for the ledgers, a purchase type. The option must be set before
 * Form_Load, which sets the caption or the visibility of the type from it. The location key is
 * kept in the combo's Tag on every change, but the type is stored in m_transType only when the
 * focus leaves its combo, and OK relies on both. Options 1, 6 and 7 fill a work table before their
 * report opens, whereas 2 and 5 pass the whole selection as parameters.
 */
#include "stock/cardwindows/frmissuancetranstype.h"

#include "core/errorhandling.h"
#include "core/listfillers.h"
#include "core/numbers.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/regional.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/leavecheck.h"
#include "platform/forms/messageservice.h"
#include "reporting/engine/reportengine.h"
#include "reporting/engine/worktables.h"
#include "stock/cardwindows/issuanceselection.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace IssuanceSelection;

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmIssuanceTransType.");

} // namespace

frmIssuanceTransType::frmIssuanceTransType(QWidget *parent)
    : IssuanceDialog(parent, QStringLiteral("frmIssuanceTransType"),
                     QStringLiteral("Summary of Issuances"), kSource)
{

    const char *const captions[] = {"Report Period", "to", "Source Location", "Purchase Type"};
    for (int i = 0; i < 4; ++i)
        Label1[i] =
            named(new QLabel(QLatin1String(captions[i]), this), QStringLiteral("Label1_%1").arg(i));
    cboLocation = wideCombo(this, QStringLiteral("cboLocation"));
    cboTransType = wideCombo(this, QStringLiteral("cboTransType"));
    chkAll =
        named(new QCheckBox(QStringLiteral("All Purchase Type"), this), QStringLiteral("chkAll"));
    for (int i = 0; i < 2; ++i) {
        dtpPeriod[i] = named(new QDateTimeEdit(this), QStringLiteral("dtpPeriod_%1").arg(i));
        dtpPeriod[i]->setCalendarPopup(true);
        // No time of day is shown, so the user picks whole days and the time stays at the midnight
        // set in Form_Load.
        dtpPeriod[i]->setDisplayFormat(Regional::dateFormat());
    }
    cmdOK = named(new QPushButton(QStringLiteral("&OK"), this), QStringLiteral("cmdOK"));
    cmdCancel =
        named(new QPushButton(QStringLiteral("&Cancel"), this), QStringLiteral("cmdCancel"));

    auto *grid = new QGridLayout;
    grid->addWidget(Label1[2], 0, 0);
    grid->addWidget(cboLocation, 0, 1, 1, 3);
    grid->addWidget(Label1[3], 1, 0);
    grid->addWidget(cboTransType, 1, 1, 1, 3);
    grid->addWidget(chkAll, 2, 1, 1, 3);
    grid->addWidget(Label1[0], 3, 0);
    grid->addWidget(dtpPeriod[0], 3, 1);
    grid->addWidget(Label1[1], 3, 2);
    grid->addWidget(dtpPeriod[1], 3, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Starts hidden and unchecked, so a single purchase type applies unless the box is shown and
    // ticked.
    chkAll->setVisible(false);

    EntryKeys::install(this);
    connect(cboLocation, &QComboBox::currentIndexChanged, this,
            &frmIssuanceTransType::cboLocation_Change);
    // clicked is emitted for the user's clicks but not for setChecked, so code that ticks the box
    // must also enable or disable the type combo itself.
    connect(chkAll, &QCheckBox::clicked, this, &frmIssuanceTransType::chkAll_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmIssuanceTransType::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmIssuanceTransType::cmdCancel_Click);
    new LeaveCheck(this, {cmdCancel}, [this](QWidget *left, QWidget *) { return leave(left); });
}

void frmIssuanceTransType::Form_Load()
{
    fillSourceList(*cboLocation);
    LoadTransType(session().connection(), *cboTransType, false);
    const QDate today = Clock::today();
    for (QDateTimeEdit *picker : dtpPeriod)
        picker->setDateTime(QDateTime(today, QTime(0, 0)));
    // Options 1 and 2 change only the caption, while 5, 6 and 7 keep the constructor's caption and
    // only show or hide the purchase type. The last two have no use for a type, as their report
    // call does not pass one.
    switch (m_reportOption) {
    case 1:
        setWindowTitle(QStringLiteral("Summary of Issuances"));
        break;
    case 2:
        setWindowTitle(QStringLiteral("Purchase Subsidiary Ledger"));
        break;
    case 5:
        Label1[3]->setVisible(true);
        cboTransType->setVisible(true);
        break;
    case 6:
    case 7:
        Label1[3]->setVisible(false);
        cboTransType->setVisible(false);
        break;
    default:
        break;
    }
}

void frmIssuanceTransType::cboLocation_Change()
{
    cboLocation->Tag = cboLocation->BoundText();
}

void frmIssuanceTransType::cboLocation_Validate(bool &Cancel)
{
    runEvent(kSource + QStringLiteral("cboLocation_Validate"),
             [&](Proc &) { Cancel = !validateSource(*cboLocation); });
}

void frmIssuanceTransType::cboTransType_Validate()
{
    // The key is read from the last 10 characters of the entry, after the description: an entry
    // that ends in "3" padded to 10 gives "3". An empty entry gives an empty key.
    m_transType = cboTransType->currentText().right(10).trimmed();
}

void frmIssuanceTransType::chkAll_Click()
{
    // The combo is only disabled and m_transType keeps its last value, so the box itself has to be
    // consulted on OK.
    cboTransType->setEnabled(!chkAll->isChecked());
}

bool frmIssuanceTransType::leave(QWidget *control)
{
    // Leaving the type combo stores the choice and never holds the focus back; only the location
    // can do that.
    if (control == cboTransType) {
        cboTransType_Validate();
        return true;
    }
    bool cancel = false;
    if (control == cboLocation)
        cboLocation_Validate(cancel);
    return !cancel;
}

void frmIssuanceTransType::cmdOK_Click()
{
    runEvent(kSource + QStringLiteral("cmdOK_Click"), [this](Proc &p) {
        p.line(100);
        const QDateTime start = dtpPeriod[0]->dateTime();
        const QDateTime end = dtpPeriod[1]->dateTime();
        // Comes before the work table is filled, so a refused period writes nothing and leaves the
        // form open.
        if (!isValidPeriod(start, end, Clock::today())) {
            Msg::plain(QStringLiteral("Invalid Report Period..."));
            return;
        }
        Hourglass busy;
        const QString code = cboLocation->Tag;
        p.line(102);
        switch (m_reportOption) {
        // The work table has to be filled before the report opens, because the report itself
        // receives only the period text and the location name. The end date goes in one day later,
        // so a period of 1 to 31 March is passed as 1 March and 1 April, next to the exact start
        // and end. The printed period still shows 31 March.
        case 1:
        case 6:
        case 7: {
            // This run's rows of the work table, so two workstations never mix theirs.
            IssuanceReport(session().connection(), code, start.date(), end.date().addDays(1),
                           m_reportOption, start, end);
            p.line(104);
            // Only 1, 6 and 7 reach this choice, so the last name belongs to option 7.
            const QString file = m_reportOption == 1 ? QStringLiteral("rptIssuance.rpt")
                                 : m_reportOption == 6
                                     ? QStringLiteral("rptissuancebyitem.rpt")
                                     : QStringLiteral("rptissuancebytargetlocation.rpt");
            OpenMainReport(GetReportPath(file),
                           {monthDayYear(start) + QStringLiteral(" to ") + monthDayYear(end),
                            cboLocation->currentText()});
            p.line(106);
            OpenSubReport(QStringLiteral("IssuanceSummary"));
            break;
        }
        case 2: {
            // Zero stands for all purchase types. With the box unticked and "3" stored, the report
            // gets 3; with it ticked, it gets 0 whatever is stored.
            const int type = chkAll->isChecked() ? 0 : int(Val(m_transType));
            // One list serves both the ledger and its InvoiceSummary, so the two cannot differ in
            // period, location or type. The end is the picked day, with no day added.
            const QVariantList values{monthDayYear(start), monthDayYear(end), code, type};
            OpenMainReport(GetReportPath(QStringLiteral("rptSubsidiaryLedger_New.rpt")), values);
            p.line(108);
            OpenSubReport(QStringLiteral("InvoiceSummary"), values);
            break;
        }
        case 5: {
            // The same four positions as in option 2, but the type always comes from the combo and
            // the box is not consulted.
            const QVariantList values{monthDayYear(start), monthDayYear(end), code,
                                      Val(m_transType)};
            OpenMainReport(GetReportPath(QStringLiteral("rptSubsidiaryLedger_Class.rpt")), values);
            p.line(110);
            OpenSubReport(QStringLiteral("InvoiceSummary"), values);
            break;
        }
        default:
            // An option without a report leaves the form open and shows no viewer.
            return;
        }
        p.line(112);
        // Taken before the form closes, so the viewer shows the caption of the option that was
        // run.
        const QString caption = windowTitle();
        accept();
        ShowReportViewer(true, caption, false);
    });
}

void frmIssuanceTransType::cmdCancel_Click()
{
    reject();
}
