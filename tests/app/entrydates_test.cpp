#include "app/programsetup.h"
#include "inventoryreports/frmreportrangedate.h"
#include "planning/frmappdetails.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/controls/maskedbox.h"
#include "platform/controls/regional.h"
#include "platform/db/recordset.h"
#include "platform/forms/windowregistry.h"
#include "pricing/frmcost.h"
#include "stock/cardwindows/frmissuance.h"
#include "support/corefixtures.h"
#include "support/fixedclock.h"
#include "support/localewindows.h"
#include "support/reportwindows.h"
#include "support/scriptedmessages.h"
#include "support/storedrows.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// Puts the text in the picker's box and lets the picker read it, as leaving it after typing
// does.
void type(QDateTimeEdit *picker, const QString &text)
{
    auto *box = picker->findChild<QLineEdit *>();
    ASSERT_TRUE(box);
    box->setText(text);
    picker->interpretText();
}

using EntryDates = LocaleWindows<CoreDataTest>;

// The report selection windows under the same locales, their reports read from the program's
// report files.
class ReportDates : public LocaleWindows<ReportWindowTest>
{
protected:
    static QVariant parameter(const QString &name)
    {
        for (int k = 0; k < CurrentReport->parameterFieldCount(); ++k)
            if (CurrentReport->parameterField(k).name().compare(name, Qt::CaseInsensitive) == 0)
                return CurrentReport->parameterField(k).currentValue();
        return u"<none>"_s;
    }
};

const QDateTime kMoment(QDate(2027, 12, 31), QTime(13, 5, 0));

// The date as this test's workstation shows it, written out.
QString shown(const char *monthFirst, const char *dayFirst)
{
    return QLatin1String(QLocale().language() == QLocale::C ? monthFirst : dayFirst);
}

// The date part of a picker's display format: what comes before its hours.
QString datePart(const QString &format)
{
    const qsizetype hours = format.indexOf(QRegularExpression(u"[hH]"_s));
    return (hours < 0 ? format : format.left(hours)).trimmed();
}

} // namespace

// No window shows a date with a month name or a year of two digits, and every picker that shows
// a day and a month shows them in the workstation's order: its date part is the workstation's
// date or short date pattern, never a month/day/year of its own under a day-first locale.
TEST_P(EntryDates, EveryPickerShowsTheCenturyAndNoMonthName)
{
    const QStringList workstation = {Regional::dateFormat(), Regional::shortDateFormat()};
    // The program's whole registry, as the test main made it.
    const QStringList names = WindowRegistry::names();
    ASSERT_GT(names.size(), 100);
    for (const QString &name : names) {
        QWidget *w = WindowRegistry::instance(name);
        ASSERT_TRUE(w) << name.toStdString();
        for (const QDateTimeEdit *picker : w->findChildren<QDateTimeEdit *>()) {
            const QString format = picker->displayFormat();
            const std::string where =
                (name + u'.' + picker->objectName() + u' ' + format).toStdString();
            if (format.contains(u'd') || format.contains(u'M'))
                EXPECT_TRUE(format.contains(u"yyyy"_s)) << where;
            EXPECT_FALSE(format.contains(u"MMM"_s)) << where;
            if (format.contains(u'd') && format.contains(u'M'))
                EXPECT_TRUE(workstation.contains(datePart(format))) << where;
        }
    }
}

// Every date box of every registered window takes a date typed in its own form, separators and
// all, whether the part under the cursor was selected (reached by Tab) or the cursor stood at
// the start of the box (put there by a click): what is typed is the date the box holds.
TEST_P(EntryDates, EveryDateBoxTakesTheDateTyped)
{
    const QDate shownBefore(2026, 12, 17);
    const QDate typedDates[] = {QDate(2026, 11, 1), QDate(2026, 10, 31), QDate(2027, 2, 3)};
    QStringList faults;
    int boxes = 0;
    for (const QString &name : WindowRegistry::names()) {
        QWidget *w = WindowRegistry::instance(name);
        ASSERT_TRUE(w) << name.toStdString();
        for (QDateTimeEdit *picker : w->findChildren<QDateTimeEdit *>()) {
            const QString format = datePart(picker->displayFormat());
            if (!format.contains(u'd') || !format.contains(u'M'))
                continue;
            auto *box = picker->findChild<QLineEdit *>();
            ASSERT_TRUE(box);
            for (QWidget *p = picker; p && p != w; p = p->parentWidget())
                p->setEnabled(true);
            picker->setReadOnly(false);
            ++boxes;
            for (const QDate &date : typedDates) {
                if (date < picker->minimumDate() || date > picker->maximumDate())
                    continue;
                const QString keys = QLocale().toString(date, format);
                for (const bool clicked : {false, true}) {
                    const QSignalBlocker quiet(picker);
                    picker->setDate(shownBefore);
                    if (clicked) {
                        box->deselect();
                        box->setCursorPosition(0);
                    } else {
                        picker->setCurrentSection(picker->sectionAt(0));
                        picker->setSelectedSection(picker->sectionAt(0));
                    }
                    QTest::keyClicks(picker, keys);
                    if (picker->date() != date)
                        faults << u"%1.%2 %3 typed \"%4\": holds %5"_s.arg(
                            name, picker->objectName(),
                            clicked ? u"from the start"_s : u"by part"_s, keys,
                            picker->date().toString(Qt::ISODate));
                }
            }
        }
    }
    EXPECT_EQ(faults.join(u'\n').toStdString(), std::string());
    EXPECT_GT(boxes, 20);
}

// Every date and date-time box of every registered window holds what is typed into it key by
// key, whatever the typing starts from: the whole text selected (Ctrl+A; Home, Shift+End), part
// of it selected (Home, Shift+Right over the first part and into the next), one part selected
// (reached by Tab) or nothing selected with the cursor at the start. A time typed with its
// minutes and seconds keeps them.
TEST_P(EntryDates, EveryDateBoxTakesWhatIsTypedOverItsText)
{
    const QDateTime shownBefore(QDate(2026, 12, 17), QTime(13, 46, 59));
    const QDateTime typed[] = {QDateTime(QDate(2026, 11, 1), QTime(10, 5, 7)),
                               QDateTime(QDate(2026, 11, 30), QTime(10, 0, 0)),
                               QDateTime(QDate(2027, 2, 3), QTime(23, 59, 1))};
    enum Start { WholeByCtrlA, WholeByShiftEnd, Partly, OnePart, Nothing };
    const struct {
        Start start;
        const char *name;
    } starts[] = {{WholeByCtrlA, "Ctrl+A"},
                  {WholeByShiftEnd, "Home, Shift+End"},
                  {Partly, "Home, Shift+Right x4"},
                  {OnePart, "first part selected"},
                  {Nothing, "from the start"}};
    QStringList faults;
    int boxes = 0, timed = 0;
    for (const QString &name : WindowRegistry::names()) {
        QWidget *w = WindowRegistry::instance(name);
        ASSERT_TRUE(w) << name.toStdString();
        for (QDateTimeEdit *picker : w->findChildren<QDateTimeEdit *>()) {
            const QString format = picker->displayFormat();
            if (!datePart(format).contains(u'd') || !datePart(format).contains(u'M'))
                continue;
            auto *box = picker->findChild<QLineEdit *>();
            ASSERT_TRUE(box);
            for (QWidget *p = picker; p && p != w; p = p->parentWidget())
                p->setEnabled(true);
            picker->setReadOnly(false);
            const bool hours = format.contains(u'h', Qt::CaseInsensitive);
            const bool minutes = format.contains(u'm');
            const bool seconds = format.contains(u's');
            ++boxes;
            timed += hours ? 1 : 0;
            for (const QDateTime &value : typed) {
                if (value.date() < picker->minimumDate() || value.date() > picker->maximumDate())
                    continue;
                const QString keys = QLocale().toString(value, format);
                // What the box holds once typed: the parts it shows as typed, the others as
                // they stood.
                const QTime time(hours ? value.time().hour() : shownBefore.time().hour(),
                                 minutes ? value.time().minute() : shownBefore.time().minute(),
                                 seconds ? value.time().second() : shownBefore.time().second());
                for (const auto &start : starts) {
                    const QSignalBlocker quiet(picker);
                    picker->setDateTime(shownBefore);
                    box->deselect();
                    box->setCursorPosition(0);
                    switch (start.start) {
                    case WholeByCtrlA:
                        QTest::keyClick(picker, Qt::Key_A, Qt::ControlModifier);
                        break;
                    case WholeByShiftEnd:
                        QTest::keyClick(picker, Qt::Key_Home);
                        QTest::keyClick(picker, Qt::Key_End, Qt::ShiftModifier);
                        break;
                    case Partly:
                        QTest::keyClick(picker, Qt::Key_Home);
                        for (int k = 0; k < 4; ++k)
                            QTest::keyClick(picker, Qt::Key_Right, Qt::ShiftModifier);
                        break;
                    case OnePart:
                        picker->setCurrentSection(picker->sectionAt(0));
                        picker->setSelectedSection(picker->sectionAt(0));
                        break;
                    case Nothing:
                        break;
                    }
                    QTest::keyClicks(picker, keys);
                    if (picker->date() != value.date() || (hours && picker->time() != time))
                        faults << u"%1.%2 %3, typed \"%4\": holds %5"_s.arg(
                            name, picker->objectName(), QLatin1String(start.name), keys,
                            picker->dateTime().toString(Qt::ISODate));
                }
            }
        }
    }
    EXPECT_EQ(faults.join(u'\n').toStdString(), std::string());
    EXPECT_GT(boxes, 20);
    EXPECT_GT(timed, 2);
}

// The main entry windows show dates in the workstation's one form: its short date (with the
// century), its time beside it where the window takes one, day and month in two digits where a
// date stands alone; what a user types in that form is the date the picker holds.
TEST_P(EntryDates, MainEntryWindowsShowDatesInTheirPatterns)
{
    // The C locale has no short date: the month/day/year users of the program know.
    const QString shortDate =
        QLocale().language() == QLocale::C ? u"12/31/2027"_s : u"31.12.2027"_s;
    // The workstation's one form: its short date and its time.
    const QString workstationTime = shortDate + u" 13:05:00"_s;
    // A date alone: the short date, day and month in two digits.
    const QString date = Regional::dateText(kMoment.date());
    ASSERT_EQ(date, shortDate);
    const struct {
        const char *window, *picker;
        QString shown;
    } cases[] = {
        {"frmPurchaseRecording", "txtTransDate", workstationTime},
        {"frmTransferInOut", "dtpTransDate", workstationTime},
        {"frmTransferInOut", "dtExpDate", date},
        {"frmAdjustCount", "txtTransDate", workstationTime},
        {"frmReturnToSupplier", "txtTransDate", workstationTime},
        {"frmReturnToSupplier", "txtExpiration", date},
        {"frmReqPaymentDetails", "dtPrepared", date},
        {"frmReqPaymentDetails", "dtDueDate", date},
        {"frmBuildProduct", "dtpExpiry", date},
        {"frmRRAdjust", "dpInvoice", date},
        {"frmWithdrawalCorrection", "dptStartDate", date},
        {"frmWithdrawalCorrection", "dptEnd", date},
        {"frmReverseTransaction", "dtpPostedDate", date},
        {"frmPrintInvoice", "dtpReportDate", date},
        {"frmPrintInvoice", "dtEndDate", date},
        {"frmRIVDetails", "dpRIV", shortDate},
        {"frmPODetails", "dpPO", shortDate},
        {"frmAPPDetails", "dtTransdate", shortDate},
    };
    for (const auto &c : cases) {
        const std::string where = std::string(c.window) + '.' + c.picker;
        QWidget *w = WindowRegistry::instance(QLatin1String(c.window));
        ASSERT_TRUE(w) << where;
        auto *picker = w->findChild<QDateTimeEdit *>(QLatin1String(c.picker));
        ASSERT_TRUE(picker) << where;
        const bool withHours = picker->displayFormat().contains(u'h', Qt::CaseInsensitive);
        const QDateTime value = withHours ? kMoment : QDateTime(kMoment.date(), QTime(0, 0));
        picker->setDateTime(value);
        EXPECT_EQ(picker->text(), c.shown) << where;
        picker->setDateTime(QDateTime(QDate(2020, 1, 2), QTime(0, 0)));
        type(picker, c.shown);
        EXPECT_EQ(picker->dateTime(), value) << where;
    }
    // The masked expiry boxes: the date shown in that form, and its digits typed there in its
    // order the date they hold.
    const struct {
        const char *window, *box;
    } masked[] = {{"frmPurchaseRecording", "txtExpiration"}, {"frmAdjustCount", "txtExpiration"}};
    for (const auto &c : masked) {
        const std::string where = std::string(c.window) + '.' + c.box;
        QWidget *w = WindowRegistry::instance(QLatin1String(c.window));
        ASSERT_TRUE(w) << where;
        auto *box = w->findChild<MaskedBox *>(QLatin1String(c.box));
        ASSERT_TRUE(box) << where;
        box->setDate(kMoment.date());
        EXPECT_EQ(box->Text(), date) << where;
        box->clear();
        box->setText(dateDigits(kMoment.date()));
        EXPECT_EQ(box->Text(), date) << where;
        EXPECT_EQ(box->Date(), kMoment.date()) << where;
    }
}

// The pickers that also take a time show the workstation's date before it, and read it so.
TEST_P(EntryDates, TimedReportPickersShowTheWorkstationsDate)
{
    const QString shownDate =
        QLocale().language() == QLocale::C ? u"12/31/2027 13:05"_s : u"31.12.2027 13:05"_s;
    const struct {
        const char *window, *selector;
        int value;
        const char *timeSwitch, *picker;
    } cases[] = {
        {"frmIssuance", "ReportOption", 1, "227", "dtpPeriod_0"},
        {"frmConsolidated", "ReportOption", 2, "228", "dpEnd"},
        {"frmMonitor", "WhatReport", 1, "229", "dtpPeriod_1"},
    };
    for (const auto &c : cases) {
        const std::string where = std::string(c.window) + '.' + c.picker;
        setSwitch(c.timeSwitch, true);
        QWidget *w = WindowRegistry::instance(QLatin1String(c.window));
        ASSERT_TRUE(w) << where;
        WindowRegistry::setProperty(w, c.selector, c.value);
        w->show();
        auto *picker = w->findChild<QDateTimeEdit *>(QLatin1String(c.picker));
        ASSERT_TRUE(picker) << where;
        EXPECT_EQ(picker->displayFormat(), Regional::dateFormat() + u" HH:mm"_s) << where;
        const QDateTime value(kMoment.date(), QTime(13, 5));
        picker->setDateTime(value);
        EXPECT_EQ(picker->text(), shownDate) << where;
        picker->setDateTime(QDateTime(QDate(2020, 1, 2), QTime(0, 0)));
        type(picker, shownDate);
        EXPECT_EQ(picker->dateTime(), value) << where;
        w->close();
    }
}

// October picked in the workstation's form gives the summary of issuances the same moments
// and rows as under the C locale, and a heading in the workstation's form.
TEST_P(ReportDates, IssuanceSummaryGetsTheSameDatesUnderEveryLocale)
{
    const FixedClock clock(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    setSwitch("227", true);
    auto *w = qobject_cast<frmIssuance *>(WindowRegistry::instance(u"frmIssuance"_s));
    ASSERT_TRUE(w);
    WindowRegistry::setProperty(w, "ReportOption", 1);
    w->show();
    ASSERT_TRUE(w->dateTimeMode());
    w->cboLocation->setBoundText(u"1"_s);
    type(w->dtpPeriod[0], shown("10/01/2026 00:00", "01.10.2026 00:00"));
    type(w->dtpPeriod[1], shown("10/31/2026 23:59", "31.10.2026 23:59"));
    const QDateTime start(QDate(2026, 10, 1), QTime(0, 0));
    // The picker shows no seconds: the end keeps the 59 the window gave it.
    const QDateTime end(QDate(2026, 10, 31), QTime(23, 59, 59));
    ASSERT_EQ(w->dtpPeriod[0]->dateTime(), start);
    ASSERT_EQ(w->dtpPeriod[1]->dateTime(), end);
    {
        ScriptedMessages boxes;
        boxes.expect(MsgIcon::None, u"Do you wish to export the report?"_s,
                     u"Export Report to Disk"_s, MsgAnswer::No);
        w->cmdOk_Click();
        EXPECT_EQ(boxes.pending(), 0);
    }
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(CurrentReport->name(), u"SummaryOfIssuancesDetailedDT"_s);
    EXPECT_EQ(parameter(u"@STARTDATE"_s).toDate(), QDate(2026, 10, 1));
    EXPECT_EQ(parameter(u"@ENDDATE"_s).toDate(), QDate(2026, 11, 1));
    EXPECT_EQ(parameter(u"@STARTDATETIME"_s).toDateTime(), start);
    EXPECT_EQ(parameter(u"@ENDDATETIME"_s).toDateTime(), end);
    // The heading prints the period in the workstation's form.
    QStringList heading;
    for (const PageItem &item : CurrentReport->pages().pages.front().items)
        if (item.kind == PageItem::Text)
            heading << item.text;
    EXPECT_TRUE(heading.contains(
        shown("01-Oct-2026 00:00 to 31-Oct-2026 23:59", "01.10.2026 00:00 to 31.10.2026 23:59")))
        << heading.join(u'|').toStdString();
    const QStringList rows = detailLines(*CurrentReport);
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const QString &row) {
        return row.contains(u"WD-2026-0001"_s);
    })) << rows.join(u'\n').toStdString();
    keepPdf(*CurrentReport, u"SummaryOfIssuancesDetailedDT_"_s + QLatin1String(GetParam()));
}

// A range report takes the first and last day picked in the workstation's form.
TEST_P(ReportDates, RangeReportGetsThePickedDaysUnderEveryLocale)
{
    auto *w = qobject_cast<frmReportRangeDate *>(WindowRegistry::instance(u"frmReportRangeDate"_s));
    ASSERT_TRUE(w);
    w->setReportType(u"17"_s);
    w->show();
    type(w->dtpReportDate, shown("10/01/2026", "01.10.2026"));
    type(w->dtEndDate, shown("10/31/2026", "31.10.2026"));
    EXPECT_EQ(w->dtpReportDate->text(), shown("10/01/2026", "01.10.2026"));
    w->cmdOptions_Click(0);
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(CurrentReport->name(), u"rptCorrectionHistory"_s);
    EXPECT_EQ(parameter(u"@StartDate"_s).toDate(), QDate(2026, 10, 1));
    EXPECT_EQ(parameter(u"@EndDate"_s).toDate(), QDate(2026, 10, 31));
}

// The previous costs of an item show the day each was received as the workstation writes it.
TEST_P(EntryDates, PreviousCostsShowTheDayReceivedInTheWorkstationsForm)
{
    conn().execute(u"INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, SummaryCode, LocationID, "
                   "SupplierID, TransDate, Status) VALUES (901, 'RR-901', 'PU', '1', NULL, "
                   "'2026-11-02 10:30:00', 'P'), (902, 'RR-902', 'PU', '1', NULL, '2026-12-05', "
                   "'P')"_s);
    conn().execute(u"INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, ListCost) VALUES "
                   "(901, '1', 10, 1250), (902, '1', 5, 1.2)"_s);
    auto *w = qobject_cast<frmCost *>(WindowRegistry::instance(u"frmCost"_s));
    ASSERT_TRUE(w);
    w->ItemID = u"1"_s;
    w->show();
    FlexGrid &g = *w->flexMSH;
    ASSERT_GE(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(1, 0), u"RR-902"_s);
    EXPECT_EQ(g.TextMatrix(1, 1), shown("12/05/2026", "05.12.2026"));
    EXPECT_EQ(g.TextMatrix(2, 1), shown("11/02/2026", "02.11.2026"));
}

// A plan dated by typing the workstation's short date stores that date.
TEST_P(EntryDates, PlanDatedAsTypedStoresThatDate)
{
    clear({"tbInvAPPDetails", "tbInvAPPHeader"});
    QWidget *w = WindowRegistry::instance(u"frmAPPDetails"_s);
    WindowRegistry::setProperty(w, "RecordNumber", 0);
    WindowRegistry::setProperty(w, "Options", 0);
    w->show();
    auto *location = w->findChild<DataCombo *>(u"cboLocation"_s);
    location->setCurrentIndex(location->findText(u"MAIN PHARMACY"_s));
    auto *date = w->findChild<QDateTimeEdit *>(u"dtTransdate"_s);
    type(date, Regional::shortDate(kMoment.date()));
    ASSERT_EQ(date->date(), kMoment.date());
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, u"Print PPMP?"_s, u"Zevororoz"_s, MsgAnswer::No);
        qobject_cast<frmAPPDetails *>(w)->cmdSave_Click();
        EXPECT_EQ(messages.pending(), 0);
    }
    const Recordset stored = conn().query(u"SELECT Transdate FROM tbInvAPPHeader"_s);
    ASSERT_FALSE(stored.isEOF());
    EXPECT_EQ(stored.dateTime(u"Transdate"_s).date(), kMoment.date());
}

INSTANTIATE_TEST_SUITE_P(Locales, EntryDates, ::testing::Values("C", "de_DE"));
INSTANTIATE_TEST_SUITE_P(Locales, ReportDates, ::testing::Values("C", "de_DE"));
