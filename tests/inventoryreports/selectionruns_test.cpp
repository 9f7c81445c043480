/*
 * Checks that the inventory report windows turn a user's choices into the right report file,
 * values, caption and group-tree flag. A test fills a choice struct or passes plain arguments,
 * calls one run builder and compares the returned SelectionRun, mostly row by row against a local
 * table. Pick-list rows feed several builders: pickListEntry makes them, joinPicked turns them
 * into quoted IDs and joined names, and the reports then take the IDs between asterisks. A run
 * carries its values either by position or by name, so the expected data is a list, where order
 * counts, or a map. The tests share only two constants and can run in any order.
 */
#include "inventoryreports/documentsexport.h"
#include "inventoryreports/frmexpiringdrugs.h"
#include "inventoryreports/frmformulary.h"
#include "inventoryreports/frmmasterinvlistdate.h"
#include "inventoryreports/simplewindows.h"
#include "inventoryreports/spanwindows.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup, so it has to sit in the global
// namespace beside QString; inside the unnamed namespace below it would not be picked up. Without
// it a failed comparison prints the string as a container of characters instead of readable text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace
{

// The two texts differ so that a builder swapping the hospital's name and address fails the
// comparison.
const QString kHospital = QStringLiteral("TEST HOSPITAL");
const QString kAddress = QStringLiteral("1 MAIN ST");

QString fileOf(const SelectionRun &run)
{
    // The "(none)" marker lets a table row state "no report" in its file column; the run's file
    // field is not looked at in that case.
    return run.opener == SelectionRun::NoReport ? QStringLiteral("(none)") : run.file;
}

} // namespace

// The pick lists give back the whole ID after the 100-character name, whatever its length, and
// join the chosen ones as the reports take them.
TEST(PickList, WholeIdsAndJoinedTexts)
{
    // At 120 characters the name is longer than the 100-character column, which forces the cut
    // checked below.
    const QString longName = QString(120, QLatin1Char('N'));
    // The three IDs have 2, 5 and 5 characters, and the last holds an apostrophe, so neither a
    // fixed ID length nor a search for quotes could find them all.
    const QStringList entries{pickListEntry(QStringLiteral("PHARMACY"), QStringLiteral("19")),
                              pickListEntry(QStringLiteral("WARD"), QStringLiteral("15600")),
                              pickListEntry(longName, QStringLiteral("AB'CD"))};
    // The name WARD is padded to 100 characters and the 5-character ID follows directly: 100 + 5 =
    // 105.
    EXPECT_EQ(entries[1].size(), 105);
    EXPECT_EQ(pickListId(entries[1]), QStringLiteral("15600"));
    EXPECT_EQ(pickListName(entries[1]), QStringLiteral("WARD"));
    // The apostrophe comes back as stored; quotes around an ID are added by joinPicked, not by the
    // entry.
    EXPECT_EQ(pickListId(entries[2]), QStringLiteral("AB'CD"));
    // The last 20 of the 120 letters are lost in the entry, which keeps the ID at the same offset
    // as for short names.
    EXPECT_EQ(pickListName(entries[2]), longName.left(100));
    const PickedEntries two = joinPicked(entries.mid(0, 2));
    // IDs are joined by a bare comma, while the names on the next line get a blank on both sides
    // of theirs.
    EXPECT_EQ(two.ids, QStringLiteral("'19','15600'"));
    EXPECT_EQ(two.names, QStringLiteral("PHARMACY , WARD"));
    // Each single quote becomes an asterisk and the commas stay, so '19','15600' turns into
    // *19*,*15600*.
    EXPECT_EQ(starredIds(two.ids), QStringLiteral("*19*,*15600*"));
    const PickedEntries one = joinPicked({entries[0]});
    EXPECT_EQ(one.ids, QStringLiteral("'19'"));
    EXPECT_EQ(one.names, QStringLiteral("PHARMACY"));
    // QString compares a null string equal to an empty one, so either result for an empty pick
    // passes.
    EXPECT_EQ(joinPicked({}).ids, QString());
}

// The count sheets: the report file by type and cut-off, and the values in their order.
TEST(PhysicalCountRun, FileAndValuesByChoice)
{
    using K = PhysicalCountChoice;
    // Text literals in values become QString variants, so a row can mix them with dates and
    // numbers. The whole list is compared, so position and length count too.
    struct Case {
        K::Kind kind;
        bool cutOff;
        const char *file;
        QVariantList values;
    };
    const QDate day(2026, 10, 31);
    // The cut-off box changes the file and adds values only for None and Supplier: None gains the
    // location's text and the date, Supplier the date alone. Formulary always takes the date and
    // ignores the box; the unit-of-measure sheet is tried with the box ticked and still gets no
    // date. None leaves an empty text in the place where Supplier passes its code.
    const QList<Case> cases{
        {K::Formulary, false, "rptPhysicalCount_Formulary.rpt", {day, "R1", 1}},
        {K::Formulary, true, "rptPhysicalCount_Formulary.rpt", {day, "R1", 1}},
        {K::UnitOfMeasure, true, "rptPhysicalCountByUOM.rpt", {"R1", kHospital, kAddress, "7", 1}},
        {K::None, false, "rptPhysicalCountNone.rpt", {"R1", "", kHospital, kAddress, 1}},
        {K::None,
         true,
         "rptPhysicalCountNoneCutOff.rpt",
         {"R1", "", kHospital, kAddress, 1, "WARD ONE", "10/31/2026"}},
        {K::Supplier, false, "rptPhysicalCountSupplier.rpt", {"R1", "S9", kHospital, kAddress, 1}},
        {K::Supplier,
         true,
         "rptPhysicalCountSupplierCutOff.rpt",
         {"R1", "S9", kHospital, kAddress, 1, "10/31/2026"}},
    };
    for (const Case &c : cases) {
        // All the fields are filled whatever the kind, so a value that reaches the wrong sheet
        // shows up; the S9 below, for example, must not appear in the None rows.
        PhysicalCountChoice choice;
        choice.kind = c.kind;
        choice.cutOff = c.cutOff;
        choice.locationId = QStringLiteral("R1");
        choice.locationText = QStringLiteral("WARD ONE");
        choice.supplierCode = QStringLiteral("S9");
        choice.uomCode = QStringLiteral("7");
        // This is the 1 found in all the expected lists; with a cut-off it stands before the added
        // texts, not at the end.
        choice.negative = true;
        choice.reportDate = day;
        choice.hospitalName = kHospital;
        choice.hospitalAddress = kAddress;
        const SelectionRun run = physicalCountRun(choice);
        EXPECT_EQ(run.file, QLatin1String(c.file));
        EXPECT_EQ(run.values, c.values) << c.file;
        EXPECT_EQ(run.caption, QStringLiteral("Physical Zevororoz"));
        EXPECT_TRUE(run.groupTree);
    }
}

// The formulary window: file, values, basis and period by report type and hospital.
TEST(FormularyRun, FileAndValuesByReportType)
{
    // mode goes into the choice as minimumOrAverageMode, while fill is the expected result of
    // formularyFillMode.
    struct Case {
        int type;
        const char *client;
        int mode;
        const char *file;
        QVariantList values;
        bool tree;
        int fill;
    };
    // Mode 1 is passed on as "A", modes 0 and 2 as "B", and only types 3 and 4 carry that letter.
    // Type 6 takes two values for QZKWJ but adds the period and the hospital for ABC. Type 7
    // stands for a number that has no report.
    const QList<Case> cases{
        {1, "ABC", 1, "rptFormulary.rpt", {"WARD"}, true, 1},
        {2, "ABC", 1, "rptFormularyPriceList.rpt", {"WARD"}, true, 2},
        {3, "ABC", 1, "ForOrderByGeneric.rpt", {"R1", "A", "WARD"}, false, 2},
        {3, "ABC", 0, "ForOrderByGeneric.rpt", {"R1", "B", "WARD"}, false, 2},
        {4, "ABC", 2, "ForOrder.rpt", {"R1", "B", "WARD"}, false, 2},
        {5, "ABC", 1, "PRReport.rpt", {"R1", "WARD"}, false, 0},
        {6, "QZKWJ", 1, "POreport.rpt", {"R1", "WARD"}, false, 0},
        {6,
         "ABC",
         1,
         "POreport.rpt",
         {"R1", "WARD", "06/01/2024", "06/30/2024", kHospital, kAddress},
         false,
         0},
        {7, "ABC", 1, "(none)", {}, false, 0},
    };
    for (const Case &c : cases) {
        FormularyChoice choice;
        choice.reportType = c.type;
        choice.clientCode = QLatin1String(c.client);
        choice.locationId = QStringLiteral("R1");
        choice.locationName = QStringLiteral("WARD");
        choice.minimumOrAverageMode = c.mode;
        choice.start = QDate(2024, 6, 1);
        choice.end = QDate(2024, 6, 30);
        choice.hospitalName = kHospital;
        choice.hospitalAddress = kAddress;
        const SelectionRun run = formularyRun(choice);
        SCOPED_TRACE(c.type);
        EXPECT_EQ(fileOf(run), QLatin1String(c.file));
        EXPECT_EQ(run.values, c.values);
        EXPECT_EQ(run.groupTree, c.tree);
        // The fill mode follows from the report type alone and is asked for separately from the
        // run: 1 for type 1, 2 for types 2 to 4, 0 for the others tried here.
        EXPECT_EQ(formularyFillMode(c.type), c.fill);
        // Comparing with formularyTitle rather than a fixed text ties the run's caption to the
        // window's title for the same type. Where there is no report the caption is left open.
        if (run.opener != SelectionRun::NoReport)
            EXPECT_EQ(run.caption, formularyTitle(c.type));
    }
}

// The expiring period ends one, two or three calendar months on, at the month's end where the
// day is missing; the title and the first two values carry both dates.
TEST(ExpiringDrugsRun, PeriodAndFileBySource)
{
    struct Case {
        int type;
        QDate start;
        int option;
        const char *file;
        const char *end;
    };
    // Option 0 adds one month, 1 adds two and 2 adds three. January 31 plus one month gives
    // February 29 in 2024 but February 28 in 2023. December 31, 2024 plus two months and November
    // 30, 2024 plus three both cross the year and stop at February 28, 2025. Types 3 and 0 share
    // one file.
    const QList<Case> cases{
        {1, QDate(2024, 1, 31), 0, "rptExpiredDrugs.rpt", "02/29/2024"},
        {2, QDate(2023, 1, 31), 0, "rptIssuance_Expired.rpt", "02/28/2023"},
        {3, QDate(2024, 12, 31), 1, "ExpiredDrugsInvent.rpt", "02/28/2025"},
        {0, QDate(2024, 11, 30), 2, "ExpiredDrugsInvent.rpt", "02/28/2025"},
    };
    for (const Case &c : cases) {
        // The blank after R1 is deliberate: this builder hands the location ID on untrimmed, and
        // the expected values below keep the blank.
        const SelectionRun run = expiringDrugsRun(c.type, c.start, c.option, QStringLiteral("R1 "),
                                                  QStringLiteral("WARD"));
        const QString start = c.start.toString(QStringLiteral("MM/dd/yyyy"));
        const QString title =
            QStringLiteral("Expiring Drugs From %1 to %2").arg(start, QLatin1String(c.end));
        EXPECT_EQ(run.file, QLatin1String(c.file));
        // The extra parentheses are needed because braces do not shield commas from the
        // preprocessor; without them the macro would see too many arguments.
        EXPECT_EQ(run.values, (QVariantList{start, QLatin1String(c.end), QStringLiteral("R1 "),
                                            title, QStringLiteral("WARD")}));
        EXPECT_EQ(run.caption, title);
        EXPECT_FALSE(run.groupTree);
    }
}

// The consolidated sales window: one location by patient type for QZKWJ, the issuances for
// GHWZ only, the four sales files by "All Locations" and the time switch, values by name.
TEST(ConsolidatedRun, FileAndValuesByOptionClientAndSwitch)
{
    // The IDs have different lengths, 2 and 4 characters, and one name contains a blank, so
    // neither may be split or cut at a fixed width.
    const QStringList picked{pickListEntry(QStringLiteral("PHARMACY"), QStringLiteral("19")),
                             pickListEntry(QStringLiteral("ICU WARD"), QStringLiteral("1560"))};
    ConsolidatedChoice base;
    base.pickedEntries = picked;
    // The bounds carry a time because the reports by name get them twice: as date text and as the
    // full date and time.
    base.start = QDateTime(QDate(2026, 10, 1), QTime(0, 0));
    base.end = QDateTime(QDate(2026, 10, 31), QTime(23, 59, 59));
    base.userName = QStringLiteral("CLERK ONE");
    base.hospitalName = kHospital;
    base.hospitalAddress = kAddress;
    struct Case {
        int option;
        const char *client;
        bool all, time;
        int patient;
        const char *file;
        bool tree;
    };
    // For QZKWJ the file follows the patient type only; its third row ticks both boxes and still
    // gets the plain file. For ABC with option 2, all locations adds "AllLocations" to the file
    // name and the time switch adds "DT". The group tree follows option 1, even in the row that
    // opens nothing.
    const QList<Case> cases{
        {2, "QZKWJ", false, false, 0, "SummaryOfSales_Inpatient.rpt", false},
        {1, "QZKWJ", false, false, 1, "SummaryOfSales_OutPatient.rpt", true},
        {2, "QZKWJ", true, true, 2, "SummaryOfSales.rpt", false},
        {1, "GHWZ", false, false, 0, "rptSummaryReportofSales.rpt", true},
        {1, "ABC", false, false, 0, "(none)", true},
        {2, "ABC", false, false, 0, "SummaryOfSales_Consolidated.rpt", false},
        {2, "ABC", false, true, 0, "SummaryOfSales_ConsolidatedDT.rpt", false},
        {2, "ABC", true, false, 0, "SummaryOfSales_ConsolidatedAllLocations.rpt", false},
        {2, "ABC", true, true, 0, "SummaryOfSales_ConsolidatedAllLocationsDT.rpt", false},
    };
    for (const Case &c : cases) {
        // Each row starts from a fresh copy, so the single pick set for QZKWJ below does not carry
        // over to later rows.
        ConsolidatedChoice choice = base;
        choice.reportOption = c.option;
        choice.clientCode = QLatin1String(c.client);
        choice.allLocations = c.all;
        choice.timeSwitch = c.time;
        choice.patientType = c.patient;
        if (choice.clientCode == QLatin1String("QZKWJ"))
            choice.pickedEntries = {picked[1]};
        const SelectionRun run = consolidatedRun(choice);
        SCOPED_TRACE(c.file);
        EXPECT_EQ(fileOf(run), QLatin1String(c.file));
        EXPECT_EQ(run.groupTree, c.tree);
        EXPECT_EQ(run.caption, c.option == 1 ? QStringLiteral("Summary of Issuances")
                                             : QStringLiteral("Summary of Sales"));
        // The client has to be tested before the option: a QZKWJ row with option 2 also passes its
        // values by position and would fail the check by name.
        if (choice.clientCode == QLatin1String("QZKWJ")) {
            // The single location's ID is passed bare, without the quotes or asterisks of a joined
            // list.
            EXPECT_EQ(run.values, (QVariantList{"1560", "10/01/2026", "10/31/2026", "ICU WARD"}));
        } else if (c.option == 1 && run.opener != SelectionRun::NoReport) {
            EXPECT_EQ(run.values, (QVariantList{"*19*,*1560*", "PHARMACY , ICU WARD", "10/01/2026",
                                                "10/31/2026", kHospital, kAddress}));
        } else if (c.option == 2) {
            EXPECT_EQ(run.opener, SelectionRun::Named);
            // Maps are compared whole, so a missing or additional name fails. The same eight
            // entries are expected for all four files: the date-time pair is passed even without
            // the time switch, and the picked locations even when all locations are ticked.
            const QVariantMap expected{
                {"@STARTDATE", "10/01/2026"},    {"@ENDDATE", "10/31/2026"},
                {"@LOCATIONIDS", "*19*,*1560*"}, {"LOCATION", "PHARMACY , ICU WARD"},
                {"USERNAME", "CLERK ONE"},       {"HOSPITALNAME", kHospital},
                {"@STARTDATETIME", base.start},  {"@ENDDATETIME", base.end}};
            EXPECT_EQ(run.named, expected);
        }
    }
}

// The consolidated master list: the month's bounds and the file and values by report type,
// client and switch 235.
TEST(MasterInvConsolidatedRun, MonthAndFileByTypeClientAndSwitch)
{
    // Any day of the month gives the same bounds. The field next is the first day after the month,
    // while the text ends on the last day inside it: July 1 against 06/30/2024.
    const MonthPeriod june = monthPeriod(QDate(2024, 6, 15));
    EXPECT_EQ(june.first, QDate(2024, 6, 1));
    EXPECT_EQ(june.next, QDate(2024, 7, 1));
    EXPECT_EQ(june.text, QStringLiteral("06/01/2024 to 06/30/2024"));
    // December is tried for the year change, and from its last day.
    const MonthPeriod december = monthPeriod(QDate(2024, 12, 31));
    EXPECT_EQ(december.next, QDate(2025, 1, 1));
    EXPECT_EQ(december.text, QStringLiteral("12/01/2024 to 12/31/2024"));

    struct Case {
        int type;
        const char *client;
        bool switch235;
        const char *file;
        QVariantList values;
    };
    const QString p = june.text;
    const QString n = QStringLiteral("PHARMACY , WARD");
    // Type 1 passes the period before the names, type 2 the names before the period. The switch
    // matters here for PLXRZW with type 1: on, the supplier code is added as a third value; off,
    // there is no report. ABC gets the same run either way.
    const QList<Case> cases{
        {1, "ABC", false, "rptMasterInvConsolidated.rpt", {p, n}},
        {1, "ABC", true, "rptMasterInvConsolidated.rpt", {p, n}},
        {1, "PLXRZW", true, "rptMasterInvConsolidated.rpt", {p, n, "S9"}},
        {1, "PLXRZW", false, "(none)", {}},
        {2, "PLXRZW", false, "rptMasterInvConsolidated_PerClassification.rpt", {n, p}},
        {3, "ABC", true, "(none)", {}},
    };
    for (const Case &c : cases) {
        const SelectionRun run = masterInvConsolidatedRun(c.type, QLatin1String(c.client),
                                                          c.switch235, p, n, QStringLiteral("S9"));
        // The first two rows share a file name, so the message adds the type, client and switch to
        // tell them apart.
        EXPECT_EQ(fileOf(run), QLatin1String(c.file)) << c.type << c.client << c.switch235;
        EXPECT_EQ(run.values, c.values) << c.file;
    }
}

// The BIR window: the stock level file by location and client, the other reports' values, and
// the physical inventory list by position for the rentals client, by name for the others.
TEST(BirRun, FileAndValuesByReportTypeLocationAndClient)
{
    struct Case {
        const char *type;
        const char *client;
        const char *location;
        bool all, rentals;
        const char *file;
        QVariantList values;
        bool engineExport;
    };
    // For type 1 the special files depend on the location: VKQ gets its own file at location 20
    // but the plain one at 19. Types 3 and 5 keep the ID 19 although all locations is ticked. For
    // KJWZQ the rentals box adds " - RENTALS" to the name and makes the last value "1" instead of
    // "0". The last row goes by name, so its positional list must be empty.
    const QList<Case> cases{
        {"1", "VKQ", "20", false, false, "MinimumStockLevelReportForOrder_VKQ.rpt", {"20"}, false},
        {"1",
         "ABC",
         "21",
         false,
         false,
         "MinimumStockLevelReportForOrder_WithWhouse.rpt",
         {"21"},
         false},
        {"1", "VKQ", "19", false, false, "MinimumStockLevelReportForOrder.rpt", {"19"}, false},
        {"3",
         "ABC",
         "19",
         true,
         false,
         "PriceListAll_PerLocation.rpt",
         {kHospital, kAddress, "19"},
         false},
        {"4",
         "ABC",
         "19",
         false,
         false,
         "SlowMovingDrugs.rpt",
         {kHospital, kAddress, "19", "PHARMACY", "06/30/2024"},
         false},
        {"5", "ABC", "19", true, false, "ConsumptionOnMonth_New.rpt", {"19"}, false},
        {"",
         "KJWZQ",
         "19",
         false,
         true,
         "ReportZevororozMasterListBIR.rpt",
         {"PHARMACY - RENTALS", "06/30/2024", "19", "1"},
         false},
        {"",
         "KJWZQ",
         "19",
         false,
         false,
         "ReportZevororozMasterListBIR.rpt",
         {"PHARMACY", "06/30/2024", "19", "0"},
         false},
        {"9", "ABC", "19", true, false, "ReportZevororozMasterListBIR.rpt", {}, true},
    };
    for (const Case &c : cases) {
        BirChoice choice;
        choice.reportType = QLatin1String(c.type);
        choice.clientCode = QLatin1String(c.client);
        choice.locationId = QLatin1String(c.location);
        choice.locationName = QStringLiteral("PHARMACY");
        choice.reportDate = QDate(2024, 6, 30);
        choice.allLocations = c.all;
        choice.rentals = c.rentals;
        choice.hospitalName = kHospital;
        choice.hospitalAddress = kAddress;
        const SelectionRun run = birRun(choice);
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.file, c.client).toStdString());
        EXPECT_EQ(run.file, QLatin1String(c.file));
        EXPECT_EQ(run.values, c.values);
        // The question is put to the choice, not to the run. Ticking all locations is not enough
        // for a yes, as types 3 and 5 show; the one yes is the master list for ABC.
        EXPECT_EQ(birAsksEngineExport(choice), c.engineExport);
    }
    // The report type is left at its default here, and the master list by name is still expected.
    BirChoice all;
    all.clientCode = QStringLiteral("ABC");
    all.locationId = QStringLiteral("19");
    all.locationName = QStringLiteral("PHARMACY");
    all.reportDate = QDate(2024, 6, 30);
    all.allLocations = true;
    const SelectionRun named = birRun(all);
    EXPECT_EQ(named.opener, SelectionRun::Named);
    // With all locations ticked the ID 19 is replaced by an empty text, but the location's name is
    // still passed. The date goes out twice, as month/day/year under REPORTDATE and as
    // year-month-day under @REPORTDATE.
    EXPECT_EQ(named.named, (QVariantMap{{"@LOCATIONID", ""},
                                        {"LOCATION", "PHARMACY"},
                                        {"REPORTDATE", "06/30/2024"},
                                        {"@REPORTDATE", "2024-06-30"}}));
}

// The one-report windows: values in order, trimmed where they are, and the selector values
// that have no report.
TEST(SingleReportRuns, ValuesInOrder)
{
    // The class IDs begin with zeros, which would be lost if they were ever handled as numbers.
    const PickedEntries classes =
        joinPicked({pickListEntry(QStringLiteral("MEDICINES"), QStringLiteral("001")),
                    pickListEntry(QStringLiteral("SUPPLIES"), QStringLiteral("0140"))});
    const SelectionRun forOrder = forOrderByClassRun(QStringLiteral("R1"), QStringLiteral("WARD"),
                                                     classes, kHospital, kAddress);
    EXPECT_EQ(forOrder.file, QStringLiteral("rptForOrder_GHWZ.rpt"));
    // The location is split over the list: its ID comes first and its name last, after the
    // hospital's address.
    EXPECT_EQ(forOrder.values, (QVariantList{"R1", "*001*,*0140*", "MEDICINES , SUPPLIES",
                                             kHospital, kAddress, "WARD"}));

    const SelectionRun critical = criticalStockRun(QStringLiteral("R1 "), QStringLiteral(" S9 "));
    EXPECT_EQ(critical.file, QStringLiteral("CriticalStockReport2.rpt"));
    // Only the supplier code is trimmed; the location ID keeps its blank.
    EXPECT_EQ(critical.values, (QVariantList{"R1 ", "S9"}));

    struct ProdCase {
        bool all, category;
        const char *file;
        QVariantList values;
    };
    // The category choice selects the file and turns the flags 1, 0 into 0, 1. Ticking all
    // locations empties the ID and sets the last flag to 1.
    for (const ProdCase &c :
         QList<ProdCase>{{false, false, "rptMasterInvListbyProductClass.rpt", {"R1", 1, 0, 0}},
                         {false, true, "rptMasterInvListbyCategory.rpt", {"R1", 0, 1, 0}},
                         {true, false, "rptMasterInvListbyProductClass.rpt", {"", 1, 0, 1}},
                         {true, true, "rptMasterInvListbyCategory.rpt", {"", 0, 1, 1}}}) {
        const SelectionRun run = productClassRun(c.all, c.category, QStringLiteral("R1"));
        EXPECT_EQ(run.file, QLatin1String(c.file));
        // A fatal check is needed here, since the loop below indexes four values and a shorter
        // list would be read past its end.
        ASSERT_EQ(run.values.size(), 4);
        // Values are compared as text, so a number 1 and a text "1" count as equal.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(run.values[i].toString(), c.values[i].toString()) << c.file << i;
    }

    const QDate start(2026, 12, 1);
    const QDate end(2026, 12, 10);
    struct CorrCase {
        int type;
        bool range;
        const char *file;
        QVariantList values;
    };
    // The dates are added only when type 1 has its range ticked; type 2 ignores the range. They
    // stay QDate values here, unlike the date texts of the tabular report below. The ID is passed
    // in with blanks on both sides and must come back trimmed.
    for (const CorrCase &c :
         QList<CorrCase>{{1, false, "rptCorrectionByDate.rpt", {"R1"}},
                         {1, true, "rptCorrectionByDate.rpt", {"R1", start, end}},
                         {2, true, "AllTransactionsSummary.rpt", {"R1"}},
                         {2, false, "AllTransactionsSummary.rpt", {"R1"}},
                         {3, false, "(none)", {}}}) {
        const SelectionRun run = correctionRun(c.type, QStringLiteral(" R1 "), c.range, start, end);
        EXPECT_EQ(fileOf(run), QLatin1String(c.file));
        EXPECT_EQ(run.values, c.values) << c.file;
    }

    // This row is not laid out like a pickListEntry: 100 blanks follow the name whatever its
    // length, so the ID starts at 9 + 100 = 109 rather than at 100.
    const QString classRow =
        QStringLiteral("MEDICINES") + QString(100, QLatin1Char(' ')) + QStringLiteral("01");
    const SelectionRun tabular =
        tabularRun(1, start, end, QStringLiteral(" R1 "), classRow, QStringLiteral(" WARD "));
    EXPECT_EQ(tabular.file, QStringLiteral("ZevororozReportTabular.rpt"));
    EXPECT_EQ(tabular.values,
              (QVariantList{"12/01/2026", "12/10/2026", "R1", "01", "MEDICINES", "WARD"}));
    // With a 95-letter name the ID starts at 195, and the class name, the fifth value, is cut to
    // 90 letters.
    const QString longClass =
        QString(95, QLatin1Char('M')) + QString(100, QLatin1Char(' ')) + QStringLiteral("02");
    EXPECT_EQ(tabularRun(1, start, end, "R1", longClass, "WARD").values[4],
              QString(90, QLatin1Char('M')));
    EXPECT_EQ(tabularRun(2, start, end, "R1", classRow, "WARD").opener, SelectionRun::NoReport);
}

// The consolidated master list's copy goes to the program's "Exported Documents", the others'
// to the user's documents, each named after the report file and the moment to the second.
TEST(DocumentsExportPath, FolderByExport)
{
    const QString report = QStringLiteral("/x/Reports/rptMasterInvConsolidated.rpt");
    // The two exports in this test differ only in the fourth field, which is what selects the
    // program's own folder. QFileInfo takes the path apart as text, so the file need not exist.
    const QFileInfo own(
        documentsExportPath({DocumentsExport::Excel, QString(), true, true}, report));
    EXPECT_EQ(own.dir().dirName(), QStringLiteral("Exported Documents"));
    // The clock is not fixed in this test, so the name is matched by its shape: a four-digit year,
    // then five two-digit groups for month, day, hour, minute and second.
    EXPECT_TRUE(own.fileName().contains(QRegularExpression(
        QStringLiteral("^rptMasterInvConsolidated\\.\\d{4}(\\.\\d\\d){5}\\.xlsx$"))))
        << own.fileName().toStdString();
    const QFileInfo documents(
        documentsExportPath({DocumentsExport::Excel, QString(), true}, report));
    // Where the user's documents are depends on the machine, so the check only rules out the other
    // folder.
    EXPECT_NE(documents.dir().dirName(), QStringLiteral("Exported Documents"));
}
