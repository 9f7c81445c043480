/*
 * Collects the location, period, classification, sub-class, supplier and rounds for a family of
 * stock reports and opens the one that m_whatReport selects. The opener sets that number before
 * the window is shown; the first show runs Form_Load, which fills the lists and decides which
 * frames appear. The change handlers copy the chosen code into each combo's Tag, and the report
 * code reads the Tag rather than the list. OK checks classification and period, then goes to
 * LoadZevororozMonitoring for report 1 and to openTableReport for other numbers. Both hand the
 * values to the report engine, close the dialog and only then ask for the viewer.
 */
#include "reporting/engine/frmmonitor.h"
#include "platform/forms/leavecheck.h"

#include "core/clientprofile.h"
#include "core/errorhandling.h"
#include "core/hospital.h"
#include "core/listfillers.h"
#include "core/locationprocedures.h"
#include "core/reportenginestate.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/regional.h"
#include "platform/forms/backgroundwork.h"
#include "platform/forms/entrykeys.h"
#include "platform/forms/hourglass.h"
#include "platform/forms/messageservice.h"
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
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace
{

// Put before the procedure name given to runEvent and reraiseOnError, as in
// "prjStockroom.frmMonitor.Form_Load".
const QString kSource = QStringLiteral("prjStockroom.frmMonitor.");

// Report parameter form of a day; the time is dropped. 5 March 2024 at 14:30 gives "03/05/2024",
// month first whatever the machine's regional settings are.
QString monthDayYear(const QDateTime &t)
{
    return QLocale::c().toString(t.date(), QStringLiteral("MM/dd/yyyy"));
}

// Day form for printed period texts, "05-Mar-2024". The C locale keeps the month name English on
// every machine.
QString dayMonthYear(const QDateTime &t)
{
    return QLocale::c().toString(t.date(), QStringLiteral("dd-MMM-yyyy"));
}

QString yesNo(bool yes)
{
    return yes ? QStringLiteral("Y") : QStringLiteral("N");
}

// Returns the same pointer with its own type, so a control can be created, named and assigned in
// one expression.
template <class Widget> Widget *named(Widget *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QCheckBox *checkBox(const QString &caption, QWidget *parent, const char *name)
{
    return named(new QCheckBox(caption, parent), name);
}

DataCombo *dataCombo(QWidget *parent, const char *name)
{
    auto *combo = named(new DataCombo(parent), name);
    // The lists carry their codes far to the right of the names; the box keeps its width.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(32);
    return combo;
}

} // namespace

// Builds all the controls once, including those that few reports need; the latter are hidden at
// the end and Form_Load or the opener brings them back. The signals are connected last, so nothing
// done to the controls during construction reaches a handler.
frmMonitor::frmMonitor(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmMonitor"));
    setWindowTitle(QStringLiteral("Zevororoz Monitoring"));

    frmRounds = named(new QGroupBox(QStringLiteral("Rounds"), this), "frmRounds");
    chkAllRounds = checkBox(QStringLiteral("ALL Rounds"), frmRounds, "chkAllRounds");
    cboRounds = dataCombo(frmRounds, "cboRounds");
    {
        auto *l = new QHBoxLayout(frmRounds);
        l->addWidget(cboRounds, 1);
        l->addWidget(chkAllRounds);
    }

    frmSupplier = named(new QGroupBox(QStringLiteral("Supplier"), this), "frmSupplier");
    chkAllSupplier = checkBox(QStringLiteral("ALL Supplier"), frmSupplier, "chkAllSupplier");
    txtSupplierCode = named(new QLineEdit(frmSupplier), "txtSupplierCode");
    txtSupplierCode->setMaximumWidth(90);
    cmdSearch = named(new QPushButton(QStringLiteral("..."), frmSupplier), "cmdSearch");
    cmdSearch->setFixedWidth(30);
    // Tab passes over the button, but a click still gives it the focus. That is how fieldLeft can
    // see that the user went from the code box to the search button.
    cmdSearch->setFocusPolicy(Qt::ClickFocus);
    txtSupplierName = named(new QLineEdit(frmSupplier), "txtSupplierName");
    txtSupplierName->setReadOnly(true);
    // Display only: the name is filled by lookUpSupplier and cleared when the code is left empty.
    txtSupplierName->setFocusPolicy(Qt::NoFocus);
    {
        auto *g = new QGridLayout(frmSupplier);
        g->addWidget(txtSupplierCode, 0, 0);
        g->addWidget(cmdSearch, 0, 1);
        g->addWidget(txtSupplierName, 0, 2);
        g->addWidget(chkAllSupplier, 1, 0, 1, 3);
        g->setColumnStretch(2, 1);
    }

    chkSubClass = checkBox(QStringLiteral("Show Sub Classificaion Only"), this, "chkSubClass");
    frameSubClass = named(new QGroupBox(QStringLiteral("Sub-Class"), this), "frameSubClass");
    Check1 = checkBox(QStringLiteral("ALL Sub-Class"), frameSubClass, "Check1");
    Check1->setChecked(true);
    cboSubClass = dataCombo(frameSubClass, "cboSubClass");
    {
        auto *l = new QHBoxLayout(frameSubClass);
        l->addWidget(cboSubClass, 1);
        l->addWidget(Check1);
    }

    frmDate = named(new QGroupBox(QStringLiteral("Report Period"), this), "frmDate");
    // Index 0 is the start of the period and index 1 its end, throughout this class.
    for (int i = 0; i < 2; ++i) {
        dtpPeriod[i] = new QDateTimeEdit(frmDate);
        dtpPeriod[i]->setObjectName(QStringLiteral("dtpPeriod_%1").arg(i));
        dtpPeriod[i]->setCalendarPopup(true);
        dtpPeriod[i]->setDisplayFormat(Regional::shortDateFormat());
        dtpPeriod[i]->setDateTime(QDateTime(Clock::today(), QTime(0, 0)));
    }
    {
        auto *l = new QHBoxLayout(frmDate);
        l->addWidget(new QLabel(QStringLiteral("From"), frmDate));
        l->addWidget(dtpPeriod[0], 1);
        l->addSpacing(12);
        l->addWidget(new QLabel(QStringLiteral("To"), frmDate));
        l->addWidget(dtpPeriod[1], 1);
    }

    frmClassification =
        named(new QGroupBox(QStringLiteral("Classification"), this), "frmClassification");
    chkAll = checkBox(QStringLiteral("ALL Classification"), frmClassification, "chkAll");
    chkAll->setChecked(true);
    cboClassification = dataCombo(frmClassification, "cboClassification");
    {
        auto *l = new QHBoxLayout(frmClassification);
        l->addWidget(cboClassification, 1);
        l->addWidget(chkAll);
    }

    frmLocation = named(new QGroupBox(QStringLiteral("Source Location"), this), "frmLocation");
    chkAllLocation = checkBox(QStringLiteral("ALL Location"), frmLocation, "chkAllLocation");
    cboLocation = dataCombo(frmLocation, "cboLocation");
    {
        auto *l = new QHBoxLayout(frmLocation);
        l->addWidget(cboLocation, 1);
        l->addWidget(chkAllLocation);
    }

    chkExclude = checkBox(QStringLiteral("Exclude items w/ no transactions"), this, "chkExclude");
    for (QCheckBox *red : {chkSubClass, chkExclude})
        red->setStyleSheet(QStringLiteral("color: red"));

    cmdOK = named(new QPushButton(QStringLiteral("&OK"), this), "cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");

    auto *layout = new QVBoxLayout(this);
    // Ties the dialog's size to its layout, so it shrinks or grows by itself when frames are
    // hidden or shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (QWidget *w :
         std::initializer_list<QWidget *>{frmLocation, frmDate, frmClassification, frameSubClass,
                                          chkSubClass, frmSupplier, frmRounds, chkExclude})
        layout->addWidget(w);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    // The design's hidden parts.
    for (QWidget *w : std::initializer_list<QWidget *>{frmRounds, frmSupplier, chkSubClass,
                                                       frameSubClass, chkExclude})
        w->setVisible(false);

    EntryKeys::install(this);
    // Names typed here are looked up as written, O'BRIEN with its apostrophe.
    EntryKeys::setSearchText(txtSupplierCode);
    // Without the filter, eventFilter would not see the focus and key events of the code box.
    txtSupplierCode->installEventFilter(this);
    connect(cboLocation, &QComboBox::currentIndexChanged, this, &frmMonitor::cboLocation_Change);
    connect(cboClassification, &QComboBox::currentIndexChanged, this,
            &frmMonitor::cboClassification_Change);
    connect(cboSubClass, &QComboBox::currentIndexChanged, this, &frmMonitor::cboSubClass_Change);
    connect(cboRounds, &QComboBox::currentIndexChanged, this, &frmMonitor::cboRounds_Change);
    // The tick boxes are connected to clicked, which answers the user only. A setChecked from code
    // does not run these handlers.
    connect(chkAll, &QCheckBox::clicked, this, &frmMonitor::chkAll_Click);
    connect(Check1, &QCheckBox::clicked, this, &frmMonitor::Check1_Click);
    connect(chkAllRounds, &QCheckBox::clicked, this, &frmMonitor::chkAllRounds_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &frmMonitor::cmdSearch_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmMonitor::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMonitor::cmdCancel_Click);
    new LeaveCheck(this, {cmdCancel},
                   [this](QWidget *left, QWidget *entered) { return fieldLeft(left, entered); });
    // What each box holds.
    EntryKeys::declareBoxes(this, EntryKeys::Holds::Text, {"txtSupplierName"});
}

// Does the loading here rather than in the constructor because m_whatReport and m_overstock are
// read by Form_Load and must be set first.
void frmMonitor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The load runs when the window is first shown, after its opener has set the report and
    // touched its frames, so it lays the window out for the report it was opened for.
    if (m_loaded)
        return;
    // Set before the load starts, so a further show event, even one arriving while the lists are
    // filling, does not load a second time.
    m_loaded = true;
    // A failed load closes the window. The reject is queued for the event loop because the dialog
    // is still in the middle of being shown here.
    if (!runEvent(kSource + QStringLiteral("Form_Load"), [this](Proc &) { Form_Load(); }))
        QTimer::singleShot(0, this, &QDialog::reject);
}

// Accept, reject and the title bar's close button all end in done, so the overstock choice is
// dropped however the window closes and does not carry over to its next use.
void frmMonitor::done(int result)
{
    m_overstock = 0;
    QDialog::done(result);
}

// Prepares the window for the report in m_whatReport: lists first, then the period, then the
// titles and frames of the single reports. It must run after the opener's settings, and it
// overwrites dates set in the pickers earlier.
void frmMonitor::Form_Load()
{
    Connection &conn = session().connection();
    const ClientProfile client = ClientProfile::current();
    const clsInvSwitches &switches = hospital().InvSwitches;
    for (QDateTimeEdit *picker : dtpPeriod)
        picker->setDisplayFormat(Regional::shortDateFormat());
    // Sub-classes are offered only for report 1, and only where the client profile asks for them.
    // LoadZevororozMonitoring later tests whether chkSubClass is hidden to know whether the choice
    // counts.
    if (client.monitoringBySubClass() && m_whatReport == 1) {
        frameSubClass->setVisible(true);
        chkSubClass->setVisible(true);
        // Without the list the window goes on; the box has said why.
        plainBoxAndCarryOn([&] {
            cboSubClass->setRowSource(activeSubClasses(conn), QStringLiteral("SubClassDesc"),
                                      QStringLiteral("SubClassID"));
        });
        // Nothing is chosen yet: no sub-class.
        cboSubClass_Change();
    }
    // The same switch decides in openTableReport whether report 12 demands a round, so the list
    // has to be filled whenever it is on.
    if (IsSwitchOn(conn, QStringLiteral("241"))) {
        LoadRounds(conn, *cboRounds);
        frmSupplier->setVisible(true);
    }
    if (client.monitoringSupplierChoice())
        frmSupplier->setVisible(true);
    LoadUserLocations(conn, *cboLocation, true, true, true, false, false);
    // The list's "bound" mark is no location.
    cboLocation_Change();
    LoadItemClass(conn, *cboClassification);
    // The period and classification frames are shown by design; an opener that hid one (the
    // consignment deliveries hide the classification) keeps it hidden.
    const QDate today = Clock::today();
    // Both ends start at today, a period of one day, which already passes the check in
    // cmdOK_Click.
    for (QDateTimeEdit *picker : dtpPeriod)
        picker->setDateTime(QDateTime(today, QTime(0, 0)));
    // Numbers without a case keep the title from the constructor and the frames as the opener left
    // them.
    switch (m_whatReport) {
    case 1:
        chkAllLocation->setVisible(switches.EnableZevororozMonitoringAllLocations());
        if (client.monitoringExcludesIdleItems()) {
            chkExclude->setVisible(true);
            chkExclude->setChecked(true);
        }
        setWindowTitle(QStringLiteral("Zevororoz Monitoring Report"));
        // With times in use the period starts as the whole of today, 00:00:00 to 23:59:59;
        // otherwise both pickers would stand at the same midnight.
        if (switches.EnableTimeInZevororozMonitoring()) {
            for (QDateTimeEdit *picker : dtpPeriod)
                picker->setDisplayFormat(Regional::dateFormat() + QStringLiteral(" HH:mm"));
            dtpPeriod[0]->setDateTime(QDateTime(today, QTime(0, 0, 0)));
            dtpPeriod[1]->setDateTime(QDateTime(today, QTime(23, 59, 59)));
        }
        break;
    case 2:
        setWindowTitle(QStringLiteral("Zevororoz Master Report"));
        break;
    case 4:
        chkAllLocation->setVisible(switches.EnableZevororozMonitoringAllLocations());
        break;
    case 10:
        setWindowTitle(QStringLiteral("Undelivered Items Report"));
        chkAllLocation->setVisible(true);
        frmClassification->setVisible(false);
        break;
    default:
        break;
    }
    // The pickers are hidden but still hold today, so the period check in cmdOK_Click goes on
    // passing.
    if (m_overstock == 1 || m_overstock == 2)
        frmDate->setVisible(false);
}

// Keeps the location code in the Tag, where the report code reads it. Form_Load also calls this by
// hand after filling the list, so the Tag does not depend on the signal having fired.
void frmMonitor::cboLocation_Change()
{
    cboLocation->Tag = cboLocation->BoundText();
}

// Cancel becomes true when the location is refused, which makes fieldLeft report that the field
// may not be left. If the check throws, the assignment is not reached and Cancel keeps the
// caller's value, false in fieldLeft.
void frmMonitor::cboLocation_Validate(bool &Cancel)
{
    runEvent(kSource + QStringLiteral("cboLocation_Validate"), [&](Proc &) {
        Cancel = !ValidateLocationCombo(session().connection(), *cboLocation);
    });
}

// Takes the code out of the displayed text, unlike the location and rounds lists, which use the
// bound value. A change to how the entries are laid out therefore affects this Tag.
void frmMonitor::cboClassification_Change()
{
    cboClassification->Tag = PaddedEntryCode(cboClassification->currentText());
}

// Reads the code from the entry's text as the classification does. Form_Load calls it once after
// filling the list, so the Tag is set even while nothing is chosen.
void frmMonitor::cboSubClass_Change()
{
    cboSubClass->Tag = PaddedEntryCode(cboSubClass->currentText());
}

void frmMonitor::cboRounds_Change()
{
    cboRounds->Tag = cboRounds->BoundText();
}

// Only locks the list: the chosen entry and its Tag stay, so unticking brings the earlier choice
// back. Code that reads the Tag has to look at chkAll as well.
void frmMonitor::chkAll_Click()
{
    cboClassification->setEnabled(!chkAll->isChecked());
}

void frmMonitor::Check1_Click()
{
    cboSubClass->setEnabled(!Check1->isChecked());
}

// Unlike the classification box, ticking this one also drops the chosen round. Clearing the index
// fires cboRounds_Change, so the Tag follows, and after unticking a round has to be chosen again.
void frmMonitor::chkAllRounds_Click()
{
    cboRounds->setEnabled(!chkAllRounds->isChecked());
    if (chkAllRounds->isChecked())
        cboRounds->setCurrentIndex(-1);
}

// Looks up a supplier by the given text and fills both boxes. The found code replaces what was
// typed, which matters because the reports read txtSupplierCode. When nothing is found it returns
// false and leaves both boxes as they were.
bool frmMonitor::lookUpSupplier(const QString &text)
{
    const std::optional<SupplierChoice> found = SearchSupplier(session().connection(), text);
    if (!found)
        return false;
    txtSupplierCode->setText(found->SupplierID);
    txtSupplierName->setText(found->SupplierName);
    return true;
}

// Runs on Enter in the code box. The result is ignored, since the focus is still in the box and
// leaving it validates again; with all suppliers ticked no lookup is needed.
void frmMonitor::txtSupplierCode_Enter()
{
    if (chkAllSupplier->isChecked())
        return;
    runEvent(kSource + QStringLiteral("txtSupplierCode_KeyPress"),
             [this](Proc &) { lookUpSupplier(txtSupplierCode->text()); });
}

// Handles three cases. Typed text is looked up as it stands; a click on the search button searches
// with an empty text, whatever the box holds; an empty box without a click clears the name and may
// be left.
void frmMonitor::txtSupplierCode_Validate(bool &Cancel)
{
    runEvent(kSource + QStringLiteral("txtSupplierCode_Validate"), [&](Proc &) {
        const bool search = m_searchClicked;
        // Cleared before the lookup, so one click counts for one search even if the lookup throws.
        m_searchClicked = false;
        if (!txtSupplierCode->text().trimmed().isEmpty() || search) {
            Cancel = !lookUpSupplier(search ? QString() : txtSupplierCode->text());
            if (Cancel)
                txtSupplierCode->setFocus();
        } else {
            txtSupplierName->clear();
        }
    });
}

// Borrows the validation with the flag set. The cancel result can be dropped because the
// validation has already put the focus back into the code box.
void frmMonitor::cmdSearch_Click()
{
    m_searchClicked = true;
    bool cancel = false;
    txtSupplierCode_Validate(cancel);
}

// Watches the supplier code box only. The events are not swallowed here, so the box still handles
// the Enter key itself.
bool frmMonitor::eventFilter(QObject *watched, QEvent *event)
{
    // Selecting is put off to the next turn of the event loop; a mouse press that brought the
    // focus would otherwise place the cursor afterwards and undo the selection.
    if (watched == txtSupplierCode && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtSupplierCode, &QLineEdit::selectAll);
    if (watched == txtSupplierCode && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            txtSupplierCode_Enter();
    }
    return QDialog::eventFilter(watched, event);
}

// Answers whether the field may be left: true lets the user go on. Only the location and the
// supplier code are checked. Going from the code box to the search button skips the check, because
// the click runs its own search and half-typed text should not be looked up first.
bool frmMonitor::fieldLeft(QWidget *left, QWidget *entered)
{
    bool cancel = false;
    if (left == cboLocation)
        cboLocation_Validate(cancel);
    else if (left == txtSupplierCode && entered != cmdSearch)
        txtSupplierCode_Validate(cancel);
    return !cancel;
}

void frmMonitor::cmdCancel_Click()
{
    reject();
}

// Shared end of both report paths. Accepting goes through done, which also resets m_overstock.
void frmMonitor::closeForReport()
{
    accept();
}

// Checks the choices common to all reports, then starts the one for m_whatReport. A refused period
// or report leaves the dialog open for another try.
void frmMonitor::cmdOK_Click()
{
    runEvent(kSource + QStringLiteral("cmdOk_Click"), [this](Proc &p) {
        p.line(100);
        // This also applies where the classification frame is hidden, as for report 10; it passes
        // there because chkAll starts ticked.
        if (cboClassification->currentText().isEmpty() && !chkAll->isChecked()) {
            Msg::information(QStringLiteral("Classification Needed"));
            m_overstock = 0;
            return;
        }
        p.line(102);
        // Only the days count, also where the pickers show times.
        const auto day = [](const QDate &d) { return d.toString(QStringLiteral("yyyy/MM/dd")); };
        // Year, month and day with leading zeros sort as text in date order: "2024/02/09" comes
        // before "2024/02/10". Dropping the zeros or changing the order of the parts would break
        // the comparison below.
        const QString today = day(Clock::today());
        const QString start = day(dtpPeriod[0]->date());
        const QString end = day(dtpPeriod[1]->date());
        // The start may equal the end, and the end may be today but not later. With today at
        // 2024/03/10, the period 2024/03/05 to 2024/03/10 passes; an end of 2024/03/11, or a start
        // after the end, is refused.
        if (!(start <= end && end <= today)) {
            Msg::plain(QStringLiteral("Invalid Report Period..."));
            return;
        }
        p.line(104);
        // Built at once and held until the lambda ends, so it covers the loading on every way out,
        // early returns and exceptions included.
        std::optional<Hourglass> busy(std::in_place);
        if (m_whatReport == 1) {
            p.line(106);
            LoadZevororozMonitoring();
        } else {
            p.line(108);
            // False means that a choice was missing or the number has no report. The dialog stays
            // open and m_overstock is kept.
            if (!openTableReport())
                return;
        }
        p.line(110);
        m_overstock = 0;
    });
}

// Chooses the report file, its values, the viewer caption and the group tree by number, then opens
// the report in one common ending. The values go by position, so their order belongs to the report
// file and cannot be changed here alone. Returns false when nothing was opened.
bool frmMonitor::openTableReport()
{
    const QString code = cboLocation->Tag;
    const QString name = cboLocation->currentText();
    const QString start = monthDayYear(dtpPeriod[0]->dateTime());
    const QString end = monthDayYear(dtpPeriod[1]->dateTime());
    const bool allLocations = chkAllLocation->isChecked();
    // Passed in place of a code where a report should take everything.
    const QString all = QStringLiteral("X");
    const Hospital &h = hospital();
    QString file;
    QVariantList values;
    QString caption;
    bool groupTree = false;
    switch (m_whatReport) {
    case 2:
        file = QStringLiteral("ZevororozReport.rpt");
        values = {code, start, end};
        caption = QStringLiteral("Zevororoz Master Report");
        groupTree = true;
        break;
    case 3:
        file = QStringLiteral("DispensedItems.rpt");
        values = {allLocations ? all : code,
                  start,
                  end,
                  name,
                  chkAllSupplier->isChecked() ? all : txtSupplierCode->text(),
                  h.HospitalName};
        caption = QStringLiteral("Cost Center Utilization of Drugs/Supplies");
        break;
    // For all locations this report gets an empty location, not the "X" that reports 3, 10 and 12
    // get.
    case 4:
        file = QStringLiteral("CorrectionByDate.rpt");
        values = {allLocations ? QString() : code, start, end};
        caption = QStringLiteral("Report On Corrections");
        groupTree = true;
        break;
    // Both directions of the count analysis take the same values; only the file differs.
    case 5:
    case 6:
        file = m_whatReport == 5 ? QStringLiteral("ZevororozCountAnalysis_New.rpt")
                                 : QStringLiteral("ZevororozCountAnalysis_New_Backward.rpt");
        values = {start, end, code};
        break;
    // One file serves both numbers and is told which by the last value: 1 for report 7, 2 for
    // report 8. No dates are passed.
    case 7:
    case 8:
        file = QStringLiteral("OverUnderStockedReport.rpt");
        values = {code, chkAll->isChecked() ? all : cboClassification->Tag,
                  m_whatReport == 7 ? 1 : 2};
        break;
    case 10:
        file = QStringLiteral("MonthlyUndeliveredReport.rpt");
        values = {allLocations ? all : code, start, end};
        break;
    case 11:
        file = QStringLiteral("MonthlyPharmacyZevororozSupplies.rpt");
        values = {code, name, start, end, h.HospitalName, h.HospitalAddress};
        caption = QStringLiteral("Monthly Zevororoz Report");
        break;
    case 12: {
        const bool rounds = IsSwitchOn(session().connection(), QStringLiteral("241"));
        // The checks form one chain, so only the first missing choice is named. They come before
        // anything is opened, so a refusal leaves the dialog as it was.
        QString refusal;
        if (name.isEmpty() && !allLocations)
            refusal = QStringLiteral("Please select Location or Click All Location.");
        else if (cboClassification->currentText().isEmpty() && !chkAll->isChecked())
            refusal = QStringLiteral("Please select Classification or Click All Classification.");
        // A supplier frame the window does not show cannot be filled in: every supplier.
        else if (!frmSupplier->isHidden() && txtSupplierCode->text().trimmed().isEmpty() &&
                 !chkAllSupplier->isChecked())
            refusal = QStringLiteral("Please select Supplier or Click All Supplier.");
        else if (rounds && cboRounds->currentText().isEmpty() && !chkAllRounds->isChecked())
            refusal = QStringLiteral("Please select Rounds or Click All Rounds.");
        if (!refusal.isEmpty()) {
            Msg::information(refusal);
            return false;
        }
        const QString location = allLocations ? all : code;
        const QString supplier = chkAllSupplier->isChecked() || frmSupplier->isHidden()
                                     ? all
                                     : txtSupplierCode->text().trimmed();
        // Where deliveries come in rounds the report takes the round as well, in its own order.
        if (rounds) {
            file = QStringLiteral("Rounds/SummaryDelivery.rpt");
            // The two delivery reports order their values differently: the location name is sixth
            // here and fourth in the plain one. A new value has to be placed in each list
            // separately.
            values = {location,
                      start,
                      end,
                      supplier,
                      chkAllRounds->isChecked() ? all : cboRounds->Tag,
                      name,
                      h.HospitalName};
        } else {
            file = QStringLiteral("SummaryDelivery.rpt");
            values = {location, start, end, name, supplier, h.HospitalName};
        }
        caption = QStringLiteral("Summary of Consignment Orders,Deliveries and Balance");
        break;
    }
    // Report 1 does not come this way; any other number without a case ends here and opens
    // nothing.
    default:
        return false;
    }
    // The report gets its values while the dialog is still open; the dialog then closes before the
    // viewer is asked for.
    OpenMainReport(GetReportPath(file), values);
    closeForReport();
    ShowReportViewer(groupTree, caption, false);
    return true;
}

// Opens the monitoring report by one of three routes. With Switch3 on, the report either reads the
// stock card itself or is opened after MonitoringReport has run in the background; with it off,
// another file is opened with named parameters. Errors are passed on to cmdOK_Click.
void frmMonitor::LoadZevororozMonitoring()
{
    reraiseOnError(kSource + QStringLiteral("LoadZevororozMonitoring"), [this](Proc &p) {
        p.line(100);
        const ClientProfile client = ClientProfile::current();
        const clsInvSwitches &switches = hospital().InvSwitches;
        const QString exclude = yesNo(chkExclude->isChecked());
        const QString allClasses = yesNo(chkAll->isChecked());
        // A sub-class narrows the report only when its tick box is offered and left unticked;
        // otherwise the text is empty. isHidden asks about this box's own setting, not whether its
        // window is on screen.
        const QString subClass =
            !chkSubClass->isHidden() && !chkSubClass->isChecked() ? cboSubClass->Tag : QString();
        const QDateTime start = dtpPeriod[0]->dateTime();
        const QDateTime end = dtpPeriod[1]->dateTime();
        // The text has two spaces before "to" and one after it: "05-Mar-2024  to 31-Mar-2024".
        const QString period =
            dayMonthYear(start) + QStringLiteral(" ") + QStringLiteral(" to ") + dayMonthYear(end);
        QString path;
        if (switches.Switch3()) {
            p.line(102);
            path = GetReportPath(QStringLiteral("rptMonitor.rpt"));
            // An end of 31 March 2024 is passed as "04/01/2024", also across the month's end.
            if (client.monitoringReadsStockCard()) {
                // Its report reads the stock card itself, up to the day after the period.
                OpenMainReport(path, {cboLocation->Tag, cboClassification->Tag, allClasses,
                                      monthDayYear(start), monthDayYear(end.addDays(1))});
            } else {
                p.line(104);
                MonitoringScope scope;
                QString locationName = cboLocation->currentText();
                // The switch and the tick are both needed. For all locations scope.locationId is
                // left at its default, and only the heading text says so.
                if (switches.EnableZevororozMonitoringAllLocations() &&
                    chkAllLocation->isChecked()) {
                    locationName = QStringLiteral("All Location");
                } else {
                    scope.locationId = cboLocation->Tag;
                }
                scope.classificationId = cboClassification->Tag;
                scope.allClassifications = chkAll->isChecked();
                scope.subClassId = subClass;
                // Times count only if the switch and the client profile both ask for them.
                scope.period = monitoringPeriod(start, end,
                                                switches.EnableTimeInZevororozMonitoring() &&
                                                    client.monitoringToTheMinute());
                scope.socializedPrices = switches.Socialize();
                p.line(106);
                const QString sessionKey = reportSessionKey();
                // The work borrows scope, sessionKey and locationName by reference, so they must
                // outlive it; run gives back the outcome before this method goes on. The work uses
                // the connection handed to it, work.conn(). On a cancel the method returns before
                // any report is opened, and the dialog stays open.
                if (BackgroundWork::run(
                        session().connection(), QStringLiteral("Zevororoz Monitoring Report"),
                        [&scope, &sessionKey, &locationName](BackgroundWork::Progress &work) {
                            work.step(QStringLiteral("Reading the stock card of ") + locationName +
                                      QStringLiteral("..."));
                            MonitoringReport(work.conn(), scope, sessionKey);
                        },
                        this) == BackgroundWork::Outcome::Cancelled)
                    return;
                p.line(108);
                // The sub-class layout takes four values, with "*" for all sub-classes and a Y or
                // N for chkSubClass; the plain layout takes only the location name and the period.
                if (client.monitoringBySubClass()) {
                    OpenMainReport(
                        path, {cboLocation->currentText(),
                               dayMonthYear(start) + QStringLiteral(" to ") + dayMonthYear(end),
                               Check1->isChecked() ? QStringLiteral("*") : cboSubClass->Tag,
                               yesNo(chkSubClass->isChecked())});
                } else {
                    OpenMainReport(path, {locationName, period});
                }
            }
        } else {
            p.line(110);
            path = GetReportPath(QStringLiteral("ZevororozMonitoring.rpt"));
            reportEngine().ReportFileName = path;
            const auto iso = [](const QDateTime &t) {
                return t.date().toString(QStringLiteral("yyyy-MM-dd"));
            };
            // These values go by name, so their order here does not matter but the spelling of
            // each key does. Dates are passed as "2024-03-05", unlike the month-first form of the
            // other routes.
            const QVariantMap values{
                {QStringLiteral("@LOCATIONID"), cboLocation->Tag},
                {QStringLiteral("@STARTDATE"), iso(start)},
                {QStringLiteral("@ENDDATE"), iso(end)},
                {QStringLiteral("HOSPITALNAME"), hospital().HospitalName},
                {QStringLiteral("HOSPITALADDRESS"), hospital().HospitalAddress},
                {QStringLiteral("LOCATIONNAME"), cboLocation->currentText()},
                {QStringLiteral("EXCLUDEZERO"), exclude},
                {QStringLiteral("ACTUALENDDATE"), iso(end)},
                {QStringLiteral("@ISALLCLASS"), allClasses},
                {QStringLiteral("@CLASSIFICATIONID"), cboClassification->Tag},
            };
            OpenMainReport2(path, values, QString(), QString());
        }
        p.line(112);
        // Reached by all three routes, but not after a cancel. It comes after the report is opened
        // and before the dialog closes.
        OfferExcelCopy(path);
        p.line(114);
        closeForReport();
        ShowReportViewer(true, QStringLiteral("Zevororoz Monitoring Report"), false);
    });
}
