#include "planfixture.h"
#include "planning/plandocument.h"
#include "platform/controls/cellvalue.h"
#include "support/scriptedmessages.h"
#include "support/storedrows.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace
{

// A plan reopened in its window and saved unchanged stores what it stored before, whatever the
// workstation's regional formats: costs with all their decimals, the date, the texts, also when
// a line went through the entry panel unchanged.
class PlanReopenSave : public PlanTest, public LocaleTest
{
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        setLocale();
    }
    void TearDown() override
    {
        restoreLocale();
        PlanTest::TearDown();
    }

    QStringList stored(qint64 record)
    {
        const QVariantMap r{{u"r"_s, record}};
        return storedRows(conn(), u"SELECT * FROM tbInvAPPHeader WHERE RecordNumber = :r"_s, r) +
               storedRows(
                   conn(),
                   u"SELECT * FROM tbInvAPPDetails WHERE RecordNumber = :r ORDER BY ItemID"_s, r);
    }
};

TEST_P(PlanReopenSave, PlanSavedUnchangedKeepsEveryColumn)
{
    conn().execute(u"INSERT INTO tbInvProcurementMethods (ID, Method, isActive) "
                   "VALUES (9, 'AGENCY-TO-AGENCY (O''BRIEN — Ñ)', 1)"_s);
    const auto line = [](const char *item, double cost, std::array<double, 12> months,
                         double method, double source) {
        PlanLine l;
        l.ItemID = QString::fromLatin1(item);
        l.ListCost = cost;
        l.Months = months;
        for (int m = 0; m < 12; ++m) {
            l.Quarters[m / 3] += months[m];
            l.Quantity += months[m];
        }
        l.TotalCost = Round(cost * l.Quantity, 2); // as the entry panel keeps it
        l.ProcMethod = method == 9 ? u"AGENCY-TO-AGENCY (O'BRIEN — Ñ)"_s : u"PUBLIC BIDDING"_s;
        l.SrcofFunding = source == 2 ? u"HOSPITAL INCOME"_s : u"REGULAR BUDGET"_s;
        l.MethodID = method;
        l.SourceID = source;
        return l;
    };
    const QList<PlanLine> lines{
        line("1", 1234.567891, {1200, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 9, 2),
        line("2", 0.125, {0, 0, 0, 0, 0, 0, 40, 0, 0, 0, 0, 1000}, 1, 1)};
    PlanHeader h;
    h.LocationID = u"2"_s;
    h.Transdate = QDateTime(QDate(2027, 12, 31), QTime(14, 35, 12));
    h.UserID = u"ADMIN"_s;
    for (const PlanLine &l : lines)
        h.GrandTotal += l.TotalCost;
    h.isSupplementary = true;
    const PlanSaveResult saved = savePlan(conn(), h, lines);
    ASSERT_EQ(saved.outcome, PlanSaveOutcome::Saved);
    const auto record = qint64(saved.RecordNumber);
    // Part of the first line is delivered: what is left to order is the stored plan's own.
    conn().execute(u"UPDATE tbInvAPPDetails SET forOrder = 700.5 WHERE RecordNumber = :r AND "
                   "ItemID = '1'"_s,
                   {{u"r"_s, record}});
    const QStringList before = stored(record);
    ASSERT_EQ(before.size(), 3);

    frmAPPDetails &w = entry(double(record), 1);
    // The first line through the entry panel and back, as leaving a month box does.
    w.grdDetails->setRow(1);
    w.grdDetails_Click();
    bool cancel = false;
    w.Quantity_Validate(0, cancel);
    ASSERT_FALSE(cancel);
    {
        ScriptedMessages messages;
        messages.expect(MsgIcon::Question, u"Print PPMP?"_s, u"Zevororoz"_s, MsgAnswer::No);
        w.cmdSave_Click();
    }
    expectSameRows(before, stored(record));
}

// A month typed with a fraction is refused in the workstation's form too: the whole-number
// check reads the text as the month's figure is read.
TEST_P(PlanReopenSave, MonthWithAFractionIsRefusedAsTyped)
{
    frmAPPDetails &w = entry();
    putLine(w, 1, u"1"_s, u"PARACETAMOL"_s, u"12.5"_s);
    for (const auto &[value, refused] : {std::pair{1.5, true}, {2.0, false}}) {
        const QString typed = QLocale().toString(value, 'f', 1);
        SCOPED_TRACE(typed.toStdString());
        ScriptedMessages messages;
        if (refused)
            messages.expect(MsgIcon::Information, u"Decimal is not allowed."_s, u"Zevororoz"_s);
        w.txtMonth[4]->setText(typed);
        bool cancel = false;
        w.Quantity_Validate(4, cancel);
        EXPECT_EQ(cancel, refused);
        EXPECT_EQ(w.txtQuarter[1]->text(), refused ? u""_s : u"2"_s);
    }
    // A month the check lets pass counts in its quarter as the figure its cell keeps.
    w.txtMonth[4]->setText(u"2.000"_s);
    bool cancel = false;
    w.Quantity_Validate(4, cancel);
    ASSERT_FALSE(cancel);
    EXPECT_EQ(NumVal(w.txtQuarter[1]->text()),
              CellValue::number(*w.grdDetails, 1, PlanGrid::monthColumn(4)));
}

INSTANTIATE_TEST_SUITE_P(Locales, PlanReopenSave, ::testing::ValuesIn(kTestLocales));

} // namespace
