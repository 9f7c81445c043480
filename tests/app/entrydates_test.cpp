#include "app/programsetup.h"
#include "planning/frmappdetails.h"
#include "platform/controls/datacombo.h"
#include "platform/controls/maskedbox.h"
#include "platform/controls/regional.h"
#include "platform/db/recordset.h"
#include "platform/forms/windowregistry.h"
#include "support/corefixtures.h"
#include "support/scriptedmessages.h"
#include "support/storedrows.h"

#include <QDateTimeEdit>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// The program's windows under the C locale (which has no short date of its own) and under
// German (Germany), whose short date puts the day first and keeps two digits of the year.
class EntryDates : public CoreDataTest, public LocaleTest
{
protected:
    void SetUp() override
    {
        CoreDataTest::SetUp();
        setLocale();
        // Windows made afresh under this test's locale: their pickers take it when made.
        if (!WindowRegistry::has(u"frmAPPDetails"_s))
            registerProgram();
    }
    void TearDown() override
    {
        WindowRegistry::reset();
        restoreLocale();
        CoreDataTest::TearDown();
    }
    // Puts the text in the picker's box and lets the picker read it, as leaving it after
    // typing does.
    static void type(QDateTimeEdit *picker, const QString &text)
    {
        auto *box = picker->findChild<QLineEdit *>();
        ASSERT_TRUE(box);
        box->setText(text);
        picker->interpretText();
    }
};

const QDateTime kMoment(QDate(2027, 12, 31), QTime(13, 5, 0));

} // namespace

// No window shows a date with a month name or a year of two digits: each picker has the
// pattern its window gives it, or the workstation's short date with the century.
TEST_P(EntryDates, EveryPickerShowsTheCenturyAndNoMonthName)
{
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
        }
    }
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
