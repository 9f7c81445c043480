/*
 * Turns a chosen location, period and issue type into the file and parameters of one report,
 * picked by m_reportOption. Form_Load reads that option to set the caption and the precision of
 * the period, so it has to be set before loading. The Change handlers keep each combo's bound key
 * in its Tag, and the checks and report parameters read the Tag. Leaving a combo runs its Validate
 * method through leave(). On OK the period is checked first, then openReport picks the report,
 * handing the summaries to SummaryOfIssuances, and the path it returns decides whether the form
 * closes and the viewer appears.
 */
#include "stock/cardwindows/frmissuance.h"

#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/reportfiles.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/regional.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/leavecheck.h"
#include "platform/forms/messageservice.h"
#include "reporting/engine/reportengine.h"
#include "stock/cardwindows/issuanceselection.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace IssuanceSelection;

namespace
{

const QString kSource = QStringLiteral("prjStockroom.frmIssuance.");

// Asked by Form_Load for the precision of the pickers and by SummaryOfIssuances for the choice of
// report file, so both follow the same switch.
bool timeInSummaries()
{
    return hospital().InvSwitches.EnableTimeInSummaryOfIssuances();
}

} // namespace

frmIssuance::frmIssuance(QWidget *parent)
    : IssuanceDialog(parent, QStringLiteral("frmIssuance"), QStringLiteral("Summary of Issuances"),
                     kSource)
{

    const char *const captions[] = {"Report Period", "to", "Source Location", "Target Location"};
    // The captions are in index order, not screen order: the grid below puts 2 and 3 in front of
    // the two locations, and 0 and 1 in the period row.
    for (int i = 0; i < 4; ++i)
        Label1[i] =
            named(new QLabel(QLatin1String(captions[i]), this), QStringLiteral("Label1_%1").arg(i));
    To_4 = named(new QLabel(QStringLiteral("from"), this), QStringLiteral("To_4"));
    cboLocation = wideCombo(this, QStringLiteral("cboLocation"));
    cboTargetLocation = wideCombo(this, QStringLiteral("cboTargetLocation"));
    for (int i = 0; i < 2; ++i) {
        dtpPeriod[i] = named(new QDateTimeEdit(this), QStringLiteral("dtpPeriod_%1").arg(i));
        dtpPeriod[i]->setCalendarPopup(true);
        dtpPeriod[i]->setDisplayFormat(Regional::dateFormat());
    }
    Frame1 = named(new QGroupBox(this), QStringLiteral("Frame1"));
    optConsumption = named(new QRadioButton(QStringLiteral("Consumption"), Frame1),
                           QStringLiteral("optConsumption"));
    optRetail =
        named(new QRadioButton(QStringLiteral("Retail"), Frame1), QStringLiteral("optRetail"));
    optAll = named(new QRadioButton(QStringLiteral("ALL"), Frame1), QStringLiteral("optAll"));
    // The three buttons share Frame1 as parent, which makes them mutually exclusive. With ALL
    // checked from the start, issueType() gives "A" as long as Frame1 stays hidden.
    optAll->setChecked(true);
    {
        auto *l = new QHBoxLayout(Frame1);
        l->addWidget(optConsumption);
        l->addWidget(optRetail);
        l->addWidget(optAll);
    }
    chkExpired = named(new QCheckBox(QStringLiteral("Expired/Defective/Px Stocks"), this),
                       QStringLiteral("chkExpired"));
    cmdOK = named(new QPushButton(QStringLiteral("&OK"), this), QStringLiteral("cmdOK"));
    cmdCancel =
        named(new QPushButton(QStringLiteral("&Cancel"), this), QStringLiteral("cmdCancel"));

    auto *grid = new QGridLayout;
    grid->addWidget(Label1[2], 0, 0);
    grid->addWidget(cboLocation, 0, 1, 1, 4);
    grid->addWidget(Label1[3], 1, 0);
    grid->addWidget(cboTargetLocation, 1, 1, 1, 4);
    grid->addWidget(Label1[0], 2, 0);
    grid->addWidget(To_4, 2, 1);
    grid->addWidget(dtpPeriod[0], 2, 2);
    grid->addWidget(Label1[1], 2, 3);
    grid->addWidget(dtpPeriod[1], 2, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkExpired);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    // Ties the window to its size hint, so it cannot be resized by hand and adapts itself when one
    // of the hidden rows is shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    layout->addWidget(Frame1);
    layout->addLayout(buttons);

    // These controls start hidden, and a report that needs them has to have them shown. The list
    // names its element type because the entries are pointers to different widget classes, from
    // which no common type could be deduced.
    for (QWidget *hidden :
         std::initializer_list<QWidget *>{Label1[3], cboTargetLocation, Frame1, chkExpired})
        hidden->setVisible(false);

    EntryKeys::install(this);
    // currentIndexChanged also fires when code changes the selection, so the Tags follow changes
    // made while the lists are filled as well as the user's own choices.
    connect(cboLocation, &QComboBox::currentIndexChanged, this, &frmIssuance::cboLocation_Change);
    connect(cboTargetLocation, &QComboBox::currentIndexChanged, this,
            &frmIssuance::cboTargetLocation_Change);
    connect(cmdOK, &QPushButton::clicked, this, &frmIssuance::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmIssuance::cmdCancel_Click);
    // The widget that receives the focus is ignored: the answer depends only on the one being
    // left.
    new LeaveCheck(this, {cmdCancel}, [this](QWidget *left, QWidget *) { return leave(left); });
}

void frmIssuance::Form_Load()
{
    fillSourceList(*cboLocation);
    fillTargetList(*cboTargetLocation);
    const QDate today = Clock::today();
    // Both ends start at today's midnight. With the date-only format the user cannot see or edit
    // the time, so it stays at 00:00 unless the block below replaces it.
    for (QDateTimeEdit *picker : dtpPeriod)
        picker->setDateTime(QDateTime(today, QTime(0, 0)));
    chkExpired->setVisible(false);
    switch (m_reportOption) {
    case 1:
        setWindowTitle(QStringLiteral("Summary of Issuances"));
        break;
    case 5:
        setWindowTitle(QStringLiteral("Summary of Issuances By Item"));
        break;
    case 6:
        setWindowTitle(QStringLiteral("Report Physical Count"));
        break;
    default:
        break;
    }
    // Time of day matters only to the reports built by SummaryOfIssuances, and only with the
    // switch on. Option 7 therefore keeps plain dates even then.
    m_dateTimeMode =
        (m_reportOption == 1 || m_reportOption == 5 || m_reportOption == 8) && timeInSummaries();
    if (m_dateTimeMode) {
        for (QDateTimeEdit *picker : dtpPeriod)
            picker->setDisplayFormat(Regional::dateFormat() + QStringLiteral(" HH:mm"));
        dtpPeriod[0]->setDateTime(QDateTime(today, QTime(0, 0, 0)));
        // The end moves to the last second of today, so the default period covers the whole day
        // instead of being a single instant at midnight.
        dtpPeriod[1]->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    }
}

// Copies the bound key into the Tag, the value that the target check and the report parameters use
// later.
void frmIssuance::cboLocation_Change()
{
    cboLocation->Tag = cboLocation->BoundText();
}

void frmIssuance::cboTargetLocation_Change()
{
    cboTargetLocation->Tag = cboTargetLocation->BoundText();
}

void frmIssuance::cboLocation_Validate(bool &Cancel)
{
    // validateSource returns true for an acceptable location, the reverse of Cancel, hence the
    // negation.
    runEvent(kSource + QStringLiteral("cboLocation_Validate"),
             [&](Proc &) { Cancel = !validateSource(*cboLocation); });
}

void frmIssuance::cboTargetLocation_Validate(bool &Cancel)
{
    runEvent(kSource + QStringLiteral("cboTargetLocation_Validate"), [&](Proc &) {
        if (!validateTarget(*cboTargetLocation)) {
            Cancel = true;
            return;
        }
        // Runs only once the target itself is acceptable, so one mistake gives one refusal. Keys
        // are compared, not display texts: with "12" in both Tags the move is refused and the
        // focus stays on the target.
        if (cboTargetLocation->Tag == cboLocation->Tag) {
            Msg::critical(QStringLiteral("Invalid Target Location..."));
            Cancel = true;
        }
    });
}

bool frmIssuance::leave(QWidget *control)
{
    // Starts as false, so a control without a check of its own can be left freely.
    bool cancel = false;
    if (control == cboLocation)
        cboLocation_Validate(cancel);
    else if (control == cboTargetLocation)
        cboTargetLocation_Validate(cancel);
    return !cancel;
}

QString frmIssuance::issueType() const
{
    if (optRetail->isChecked())
        return QStringLiteral("Y");
    if (optConsumption->isChecked())
        return QStringLiteral("N");
    return QStringLiteral("A");
}

QString frmIssuance::SummaryOfIssuances(const QString &issueType)
{
    QString path;
    reraiseOnError(kSource + QStringLiteral("SummaryOfIssuances"), [&](Proc &p) {
        p.line(100);
        const QDateTime start = dtpPeriod[0]->dateTime();
        const QDateTime end = dtpPeriod[1]->dateTime();
        // Parameters are matched by name here. The period goes in twice, as date texts with
        // dayAfter(end) for the end, and as the exact date and time of both pickers.
        QVariantMap sub{{QStringLiteral("@LOCATIONID"), cboLocation->Tag},
                        {QStringLiteral("@STARTDATE"), monthDayYear(start)},
                        {QStringLiteral("@ENDDATE"), dayAfter(end)},
                        {QStringLiteral("@STARTDATETIME"), start},
                        {QStringLiteral("@ENDDATETIME"), end},
                        {QStringLiteral("@ISRETAIL"), issueType},
                        {QStringLiteral("@TARGETLOCATIONID"), cboTargetLocation->Tag}};
        // A copy, so that LOCATION reaches the main report only and the SUMMARY subreport gets
        // just the selection.
        QVariantMap main = sub;
        main.insert(QStringLiteral("LOCATION"), cboLocation->currentText());
        QString file;
        switch (m_reportOption) {
        case 1:
            file = QStringLiteral("SummaryOfIssuancesDetailed");
            break;
        case 5:
            file = QStringLiteral("SummaryOfIssuancesByItem");
            break;
        // openReport calls this for options 1, 5 and 8 only, so this branch serves option 8.
        default:
            file = QStringLiteral("SummaryOfIssuancesByItem_targetloc");
            break;
        }
        // The switch selects a separate layout: option 1 opens SummaryOfIssuancesDetailedDT.rpt
        // with it on and SummaryOfIssuancesDetailed.rpt with it off.
        path = GetReportPath(
            file + (timeInSummaries() ? QStringLiteral("DT.rpt") : QStringLiteral(".rpt")));
        p.line(102);
        OpenMainReport2(path, main);
        p.line(104);
        OpenSubReport2(QStringLiteral("SUMMARY"), sub);
    });
    return path;
}

// Returns the path of the report it opened, or an empty string for an option without a report. The
// values outside the summaries are passed by position, so their order must agree with the
// parameters of the report file.
QString frmIssuance::openReport(const QString &issueType)
{
    const QDateTime start = dtpPeriod[0]->dateTime();
    const QDateTime end = dtpPeriod[1]->dateTime();
    const QString code = cboLocation->Tag;
    const QString name = cboLocation->currentText();
    QString path;
    switch (m_reportOption) {
    case 1:
    case 5:
    case 8:
        return SummaryOfIssuances(issueType);
    case 6:
        path = GetReportPath(QStringLiteral("rptPhysicalCountOldFormat.rpt"));
        // Takes the trimmed code and real dates, where the reports below take the code as it is
        // and date texts.
        OpenMainReport(path, {code.trimmed(), start.date(), end.date()});
        break;
    case 7:
        path = GetReportPath(QStringLiteral("SummaryOfIssuancesClassification.rpt"));
        // The selection uses dayAfter(end), while the printed period shows the end the user
        // picked. The subreport repeats the first four values, so both parts cover the same
        // issuances.
        OpenMainReport(path, {code, monthDayYear(start), dayAfter(end), issueType, name,
                              monthDayYear(start) + QStringLiteral(" to ") + monthDayYear(end)});
        OpenSubReport(QStringLiteral("SUMMARY"),
                      {code, monthDayYear(start), dayAfter(end), issueType});
        break;
    case 9:
        path = GetReportPath(QStringLiteral("Report_NonMovingZevororozItem.rpt"));
        // Only the start of the period is used, although cmdOk_Click checks both ends for this
        // report too.
        OpenMainReport(path, {code, monthDayYear(start), hospital().HospitalAddress, name});
        break;
    case 10:
        path = GetReportPath(QStringLiteral("SummaryofItem_PerLocation.rpt"));
        // Here the picked end itself is passed, without dayAfter.
        OpenMainReport(path, {code, monthDayYear(start), monthDayYear(end), name,
                              hospital().HospitalName, hospital().HospitalAddress});
        break;
    default:
        break;
    }
    return path;
}

void frmIssuance::cmdOk_Click()
{
    runEvent(kSource + QStringLiteral("cmdOk_Click"), [this](Proc &p) {
        p.line(100);
        // Checked before anything is opened, so a refused period leaves the form up with its
        // entries intact.
        if (!isValidPeriod(dtpPeriod[0]->dateTime(), dtpPeriod[1]->dateTime(), Clock::today())) {
            Msg::plain(QStringLiteral("Invalid Report Period..."));
            return;
        }
        Hourglass busy;
        p.line(102);
        const QString path = openReport(issueType());
        // An option without a report ends here, with the form still open and no viewer shown.
        if (path.isEmpty())
            return;
        p.line(104);
        OfferExcelCopy(path);
        p.line(106);
        // Read before the form closes, so the viewer carries the title that Form_Load chose for
        // this option.
        const QString caption = windowTitle();
        accept();
        p.line(108);
        ShowReportViewer(true, caption, false);
    });
}

void frmIssuance::cmdCancel_Click()
{
    reject();
}
