/*
 * Drives the issuance windows as a user would, with a location, a period and an option, and checks
 * which report opens, which values it receives and what its pages say. Each window takes its kind
 * of report from a property set before it is shown, and its OK or options handler leaves the
 * result in CurrentReport. A fixed clock at 12 December 2026 decides which periods count as past.
 * Message boxes are scripted before the click that raises them, and a pending count of zero shows
 * that they came.
 */
#include "cardwindowsfixture.h"

#include "platform/controls/datacombo.h"
#include "stock/cardwindows/frmissuance.h"
#include "stock/cardwindows/frmissuancestabular.h"
#include "stock/cardwindows/frmissuancetranstype.h"
#include "stock/cardwindows/issuanceselection.h"
#include "support/fixedclock.h"
#include "support/scriptedmessages.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace
{

// The summary windows ask this before a report opens; the tests answer No and go on to read the
// report itself.
const QString kExport = QStringLiteral("Do you wish to export the report?");
const QString kExportTitle = QStringLiteral("Export Report to Disk");

// Adds a fixed clock to the shared card data, along with helpers to open a window on a given
// option and to look up a report's parameters by name.
class IssuanceTest : public CardWindowsTest
{
protected:
    void SetUp() override
    {
        CardWindowsTest::SetUp();
        // The clock shows the same day as the session's login date, so both give 12 December 2026
        // as today.
        clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    }
    void TearDown() override
    {
        // The clock is released before the base teardown, in the reverse order of the setup.
        clock.reset();
        CardWindowsTest::TearDown();
    }

    // Opens the window registered under the name, with one option set on it. Window must be the
    // class registered there, because the result of the cast is dereferenced directly.
    template <class Window> Window &open(const QString &name, const char *property, int value)
    {
        QWidget *w = WindowRegistry::instance(name);
        // The property is set before show(), so the window already carries its option when it
        // appears.
        w->setProperty(property, value);
        w->show();
        return *qobject_cast<Window *>(w);
    }

    // October 2026 at the central supply warehouse, whose transfers out the demo holds.
    template <class Window> void chooseOctober(Window &w)
    {
        // Both issuance windows have these members under the same names, which is why one template
        // serves them. The end is set to midnight at the start of 31 October; a window that minds
        // the time needs a later end, as the test with the time switch sets.
        w.cboLocation->setBoundText(QStringLiteral("1"));
        w.dtpPeriod[0]->setDateTime(QDateTime(QDate(2026, 10, 1), QTime(0, 0)));
        w.dtpPeriod[1]->setDateTime(QDateTime(QDate(2026, 10, 31), QTime(0, 0)));
    }

    void setSwitch(const QString &key, int value)
    {
        // Deleting first leaves exactly one row for the key, whether or not the table held it
        // before.
        conn().execute(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = :k"),
                       {{QStringLiteral("k"), key}});
        conn().execute(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES (:k, :v)"),
                       {{QStringLiteral("k"), key}, {QStringLiteral("v"), value}});
        // The switches are held in memory, so they are read again after the change. Call this
        // before opening the window that is to see the new value.
        hospital().InvSwitches.load(conn());
    }

    // Finds a parameter of the current report by name, ignoring case. An unknown name gives a
    // marker text instead of an empty value, so a missing parameter can't pass for an empty one.
    // CurrentReport must be set.
    QVariant parameter(const QString &name)
    {
        for (int k = 0; k < CurrentReport->parameterFieldCount(); ++k) {
            if (CurrentReport->parameterField(k).name().compare(name, Qt::CaseInsensitive) == 0)
                return CurrentReport->parameterField(k).currentValue();
        }
        return QStringLiteral("<none>");
    }

    // Looks for a part within each text, whereas contains() on the list itself needs a whole text
    // to match.
    static bool anyContains(const QStringList &texts, const QString &part)
    {
        for (const QString &t : texts) {
            if (t.contains(part))
                return true;
        }
        return false;
    }

    // Held by pointer so that the clock starts after the base setup and ends before the base
    // teardown, not with the fixture object.
    std::unique_ptr<FixedClock> clock;
};

} // namespace

TEST(IssuancePeriodTest, EndMayBeTodayButNotLaterAndTimesTakeNoPart)
{
    const QDate today(2026, 12, 12);
    const auto at = [](int month, int day, int hour = 0) {
        return QDateTime(QDate(2026, month, day), QTime(hour, 0));
    };
    EXPECT_TRUE(IssuanceSelection::isValidPeriod(at(12, 1), at(12, 12), today));
    // Start at 23:00 and end at 01:00 on the same day: reversed by the clock, yet valid, because
    // the dates alone are compared.
    EXPECT_TRUE(IssuanceSelection::isValidPeriod(at(12, 12, 23), at(12, 12, 1), today));
    // The 13th is one day after today, the 12th, so the period is refused although its start lies
    // before its end.
    EXPECT_FALSE(IssuanceSelection::isValidPeriod(at(12, 1), at(12, 13), today));
    EXPECT_FALSE(IssuanceSelection::isValidPeriod(at(12, 2), at(12, 1), today));
}

// The three reports fill a work table that workstations share, with a SessionID on its rows. The
// test plants a row of another session dated inside October, so its date alone would not keep it
// out.
TEST_F(IssuanceTest, WorkTableReportsReadOnlyTheRowsOfThisRun)
{
    // Another workstation's run of the same report, still in the table.
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvRptIssuance (SessionID, LocationID, ItemID, AverageCost, Quantity, "
        "TransNum, TransDate) VALUES ('20261212095959-OTHER', '2', '1', 1, 999, 'FOREIGN-1', "
        "'2026-10-07 08:30:00')"));
    // Pairs each option with its report. The names are compared with case, so the lower-case
    // spellings matter.
    const struct {
        int option;
        const char *report;
    } cases[] = {{1, "rptIssuance"}, {6, "rptissuancebyitem"}, {7, "rptissuancebytargetlocation"}};
    for (const auto &c : cases) {
        auto &w = open<frmIssuanceTransType>(QStringLiteral("frmIssuanceTransType"), "ReportOption",
                                             c.option);
        // Fails only if the type list shows for option 6 or 7; for option 1 the line asserts
        // nothing.
        EXPECT_FALSE(w.cboTransType->isVisible() && c.option != 1);
        chooseOctober(w);
        if (c.option == 1)
            snapshot(w);
        w.cmdOK_Click();
        ASSERT_TRUE(CurrentReport) << c.option;
        EXPECT_EQ(CurrentReport->name(), QLatin1String(c.report));
        // The first two parameters are ready-made texts: the period, and the location's name in
        // place of its code.
        EXPECT_EQ(parameterValues(*CurrentReport).at(0).toString(),
                  QStringLiteral("10/01/2026 to 10/31/2026"));
        EXPECT_EQ(parameterValues(*CurrentReport).at(1).toString(),
                  QStringLiteral("CENTRAL SUPPLY WAREHOUSE"));
        const QStringList texts = rendered(*CurrentReport, QLatin1String(c.report));
        // Options 1 and 7 print the single transfer numbers, while the report by item leaves them
        // out.
        EXPECT_EQ(texts.contains(QStringLiteral("WD-2026-0001")), c.option != 6) << c.report;
        EXPECT_TRUE(anyContains(texts, QStringLiteral("PARACETAMOL"))) << c.report;
        // The planted row would show up by its number FOREIGN-1 or by its quantity of 999.
        EXPECT_FALSE(anyContains(texts, QStringLiteral("FOREIGN"))) << c.report;
        EXPECT_FALSE(anyContains(texts, QStringLiteral("999"))) << c.report;
        EXPECT_TRUE(anyContains(texts, QStringLiteral("SUMMARY PER RECEIVING LOCATION")));
        // Each item, or each receiving location, is one group.
        EXPECT_EQ(texts.count(c.option == 6 ? QStringLiteral("Total D5LR 1L")
                                            : QStringLiteral("Total EMERGENCY ROOM")),
                  1)
            << c.report;
    }
    // The other session's row must outlast all three runs, so a run may not empty the whole table.
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvRptIssuance WHERE TransNum = "
                                         "'FOREIGN-1'"))
                  .toInt(),
              1);
}

// The ledgers receive the transaction type as a number, and 0 stands for all types. The two blocks
// reach that 0 by different ways: ticking the box for all after choosing a type, and opening the
// report without the list ever being validated.
TEST_F(IssuanceTest, LedgersSendTypeZeroForAllTypesOrAListNeverLeft)
{
    ScriptedMessages boxes;
    {
        auto &w =
            open<frmIssuanceTransType>(QStringLiteral("frmIssuanceTransType"), "ReportOption", 2);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Purchase Subsidiary Ledger"));
        w.chkAll->setVisible(true);
        chooseOctober(w);
        w.cboTransType->setCurrentIndex(w.cboTransType->count() - 1);
        // The handler is called directly to take over the type chosen, which the next line
        // confirms. Without a code in place, the 0 checked later would not show that the box
        // overrules a choice.
        w.cboTransType_Validate();
        ASSERT_FALSE(w.transTypeCode().isEmpty());
        w.chkAll->click();
        EXPECT_FALSE(w.cboTransType->isEnabled());
        w.cmdOK_Click();
        EXPECT_EQ(CurrentReport->name(), QStringLiteral("rptSubsidiaryLedger_New"));
        const QVariantList values = parameterValues(*CurrentReport);
        // These are dates, not texts, and they are read by position: start, end, location, type.
        EXPECT_EQ(values.at(0).toDate(), QDate(2026, 10, 1));
        // The ledgers take the end date itself.
        EXPECT_EQ(values.at(1).toDate(), QDate(2026, 10, 31));
        EXPECT_EQ(values.at(2).toString(), QStringLiteral("1"));
        EXPECT_EQ(values.at(3).toInt(), 0);
        const QStringList texts =
            rendered(*CurrentReport, QStringLiteral("rptSubsidiaryLedger_New"));
        EXPECT_TRUE(anyContains(texts, QStringLiteral("SUMMARY PER SUPPLIER AND INVOICE")));
        EXPECT_TRUE(texts.contains(QStringLiteral("RR-2026-0001")));
    }
    {
        auto &w =
            open<frmIssuanceTransType>(QStringLiteral("frmIssuanceTransType"), "ReportOption", 5);
        chooseOctober(w);
        w.cmdOK_Click();
        EXPECT_EQ(CurrentReport->name(), QStringLiteral("rptSubsidiaryLedger_Class"));
        // No type was chosen and the list's validation did not run, and the value sent is again 0.
        EXPECT_EQ(parameterValues(*CurrentReport).at(3).toInt(), 0);
        const QStringList texts =
            rendered(*CurrentReport, QStringLiteral("rptSubsidiaryLedger_Class"));
        EXPECT_TRUE(texts.contains(QStringLiteral("RR-2026-0001")));
    }
}

// Covers the refusal of a period that ends after today, and then the detailed summary for all
// issues, retail and consumption. The query gets the day after the chosen end, while the printed
// heading keeps the end itself.
TEST_F(IssuanceTest, SummaryOfIssuancesTakesTheDayAfterTheEndAndTheIssueType)
{
    {
        ScriptedMessages boxes;
        boxes.expect(MsgIcon::None, QStringLiteral("Invalid Report Period..."),
                     Msg::programTitle());
        auto &w = open<frmIssuance>(QStringLiteral("frmIssuance"), "ReportOption", 1);
        // The clock stands at 12 December, so an end on the 13th is one day too late.
        w.dtpPeriod[1]->setDateTime(QDateTime(QDate(2026, 12, 13), QTime(0, 0)));
        w.cmdOk_Click();
        EXPECT_EQ(boxes.pending(), 0);
        // A refused period leaves the window open so that it can be corrected; the test then
        // closes it by Cancel.
        EXPECT_TRUE(w.isVisible());
        w.cmdCancel_Click();
    }
    QStringList all;
    for (const char *type : {"A", "Y", "N"}) {
        ScriptedMessages boxes;
        // Each pass scripts its own question, because the OK click asks once for every report.
        boxes.expect(MsgIcon::None, kExport, kExportTitle, MsgAnswer::No);
        auto &w = open<frmIssuance>(QStringLiteral("frmIssuance"), "ReportOption", 1);
        w.Frame1->setVisible(true);
        chooseOctober(w);
        (type[0] == 'Y' ? w.optRetail : type[0] == 'N' ? w.optConsumption : w.optAll)->click();
        w.cmdOk_Click();
        EXPECT_EQ(boxes.pending(), 0);
        ASSERT_TRUE(CurrentReport);
        EXPECT_EQ(CurrentReport->name(), QStringLiteral("SummaryOfIssuancesDetailed"));
        // 31 October was chosen and 1 November is passed on, so movements later on the 31st still
        // fall before the limit.
        EXPECT_EQ(parameter(QStringLiteral("@ENDDATE")).toDate(), QDate(2026, 11, 1));
        EXPECT_EQ(parameter(QStringLiteral("@ISRETAIL")).toString(), QLatin1String(type));
        // With no target location chosen, the parameter holds 0.
        EXPECT_EQ(parameter(QStringLiteral("@TARGETLOCATIONID")).toString(), QStringLiteral("0"));
        // The type is added to the file name so that the three PDFs do not share one name.
        const QStringList texts = rendered(
            *CurrentReport, QStringLiteral("SummaryOfIssuancesDetailed_") + QLatin1String(type));
        EXPECT_TRUE(texts.contains(QStringLiteral("01-Oct-2026 to 31-Oct-2026")));
        // The texts of the run for all types are kept for the check after the loop.
        if (type[0] == 'A')
            all = texts;
        // Retail goes to the dispensing areas, consumption to the others.
        EXPECT_EQ(texts.contains(QStringLiteral("MAIN PHARMACY")), type[0] != 'N') << type;
        // With A both places appear, with Y just the pharmacy, and with N just the operating room.
        EXPECT_EQ(texts.contains(QStringLiteral("OPERATING ROOM")), type[0] != 'Y') << type;
    }
    EXPECT_TRUE(all.contains(QStringLiteral("WD-2026-0001")));
}

// Runs the other summary options one by one, then looks closer at the end date, the time switch
// and the yearly report. The switch stays on once set, so the cases that work by whole days have
// to come before it.
TEST_F(IssuanceTest, EveryIssuanceReportOpensWithItsValuesAndPrints)
{
    const struct {
        int option;
        const char *report;
        const char *heading;
    } cases[] = {
        {5, "SummaryOfIssuancesByItem", "SUMMARY OF ISSUANCES BY ITEM"},
        {7, "SummaryOfIssuancesClassification", "SUMMARY OF ISSUANCES BY CLASSIFICATION"},
        {8, "SummaryOfIssuancesByItem_targetloc", "SUMMARY OF ISSUANCES BY TARGET LOCATION"},
        {6, "rptPhysicalCountOldFormat", "PHYSICAL COUNT SHEET"},
        {9, "Report_NonMovingZevororozItem", "NON MOVING ITEMS"},
        {10, "SummaryofItem_PerLocation", "SUMMARY OF ITEMS"},
    };
    for (const auto &c : cases) {
        ScriptedMessages boxes;
        boxes.expect(MsgIcon::None, kExport, kExportTitle, MsgAnswer::No);
        auto &w = open<frmIssuance>(QStringLiteral("frmIssuance"), "ReportOption", c.option);
        chooseOctober(w);
        // Option 8 is the one case given a target location. Location 5 is the operating room, so
        // its name must appear and the pharmacy's must not.
        if (c.option == 8) {
            w.Frame1->setVisible(true);
            w.Label1[3]->setVisible(true);
            w.cboTargetLocation->setVisible(true);
            w.cboTargetLocation->setBoundText(QStringLiteral("5"));
            snapshot(w);
        }
        w.cmdOk_Click();
        EXPECT_EQ(boxes.pending(), 0) << c.report;
        ASSERT_TRUE(CurrentReport) << c.report;
        // From the second pass on, a report left by the pass before would satisfy the null check;
        // the name shows that the right one opened.
        EXPECT_EQ(CurrentReport->name(), QLatin1String(c.report));
        const QStringList texts = rendered(*CurrentReport, QLatin1String(c.report));
        EXPECT_TRUE(texts.contains(QLatin1String(c.heading))) << c.report;
        if (c.option == 8) {
            EXPECT_TRUE(texts.contains(QStringLiteral("OPERATING ROOM")));
            EXPECT_FALSE(texts.contains(QStringLiteral("MAIN PHARMACY")));
        }
    }
    // The day after the end for the classification, the end itself for the item summary.
    {
        ScriptedMessages boxes;
        boxes.expect(MsgIcon::None, kExport, kExportTitle, MsgAnswer::No);
        auto &w = open<frmIssuance>(QStringLiteral("frmIssuance"), "ReportOption", 7);
        chooseOctober(w);
        w.cmdOk_Click();
        // One report carries both forms of the end: the limit at position 2 is 1 November, and the
        // text at position 5 still reads 31 October.
        EXPECT_EQ(parameterValues(*CurrentReport).at(2).toDate(), QDate(2026, 11, 1));
        EXPECT_EQ(parameterValues(*CurrentReport).at(5).toString(),
                  QStringLiteral("10/01/2026 to 10/31/2026"));
    }
    // With the time switch the summaries run from moment to moment, from their own files.
    setSwitch(QStringLiteral("227"), 1);
    {
        ScriptedMessages boxes;
        boxes.expect(MsgIcon::None, kExport, kExportTitle, MsgAnswer::No);
        auto &w = open<frmIssuance>(QStringLiteral("frmIssuance"), "ReportOption", 1);
        EXPECT_TRUE(w.dateTimeMode());
        // With the switch on, the window itself proposes the last second of the day as its end.
        EXPECT_EQ(w.dtpPeriod[1]->time(), QTime(23, 59, 59));
        chooseOctober(w);
        // chooseOctober() has just put the end at midnight, which would cut off the whole of the
        // 31st when times count.
        w.dtpPeriod[1]->setDateTime(QDateTime(QDate(2026, 10, 31), QTime(23, 59, 59)));
        w.cmdOk_Click();
        EXPECT_EQ(CurrentReport->name(), QStringLiteral("SummaryOfIssuancesDetailedDT"));
        const QStringList texts =
            rendered(*CurrentReport, QStringLiteral("SummaryOfIssuancesDetailedDT"));
        EXPECT_TRUE(texts.contains(QStringLiteral("WD-2026-0001")));
    }
    // The yearly issuances: the classification's code from the end of the list's text.
    {
        // This window reads its kind from ReportType, not from ReportOption as the others do.
        auto &w = open<frmIssuancesTabular>(QStringLiteral("frmIssuancesTabular"), "ReportType", 1);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Yearly Issuances Report"));
        w.cboLocation->setBoundText(QStringLiteral("1"));
        // The report receives just the year of this date, checked below as 2026.
        w.dpYear->setDate(QDate(2026, 12, 1));
        w.optSecond->setChecked(true);
        snapshot(w);
        // The buttons form an array, and index 0 is the one that opens the report. No export
        // question is scripted here.
        w.cmdOptions_Click(0);
        ASSERT_TRUE(CurrentReport);
        EXPECT_EQ(CurrentReport->name(), QStringLiteral("IssuancesReport"));
        const QVariantList values = parameterValues(*CurrentReport);
        EXPECT_EQ(values.at(1).toInt(), 2026);
        // The second option button arrives as the number 2.
        EXPECT_EQ(values.at(2).toInt(), 2);
        EXPECT_EQ(values.at(4).toString(), QStringLiteral("1"));
        const QStringList texts = rendered(*CurrentReport, QStringLiteral("IssuancesReport"));
        EXPECT_TRUE(texts.contains(QStringLiteral("YEARLY ISSUANCES REPORT")));
    }
}
