#include "inventoryreports/documentsexport.h"
#include "inventoryreports/rangereports.h"
#include "platform/base/clock.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace
{

RangeReportChoice baseChoice(const char *reportType)
{
    RangeReportChoice c;
    c.reportType = QLatin1String(reportType);
    c.clientCode = QStringLiteral("ABC");
    c.start = QDate(2026, 10, 1);
    c.end = QDate(2026, 10, 31);
    c.locationId = QStringLiteral("R1");
    c.locationName = QStringLiteral("RECEIVING WARD");
    c.hospitalName = QStringLiteral("HN");
    c.hospitalAddress = QStringLiteral("HA");
    c.supplierCode = QString();
    c.roundId = QStringLiteral("RD1");
    return c;
}

const QString S = QStringLiteral("10/01/2026");
const QString E = QStringLiteral("10/31/2026");
const QString EPlus = QStringLiteral("10/31/2026 23:59:59.99");
const QString L = QStringLiteral("R1");
const QString LT = QStringLiteral("RECEIVING WARD");
const QString HN = QStringLiteral("HN");
const QString HA = QStringLiteral("HA");

} // namespace

// Every report number passes its file and its values in its report's order, with the viewer's
// caption and group tree.
TEST(RangeReportRun, OrderedRowsPassTheirFileValuesAndViewer)
{
    struct Case {
        const char *type;
        const char *file;
        QVariantList values;
        const char *caption;
        bool groupTree;
        const char *generalTitle;
    };
    const QList<Case> cases{
        {"1", "ReportDiscountList.rpt", {S, E, L, HA}, "Report Discount From Supplier", false, ""},
        {"5", "DOHReport.rpt", {S, E, HN, HA}, "Essential Drugs Report", false, ""},
        {"6",
         "rptZevororozMonitoringAndCostOfSales.rpt",
         {L, S, E, HN, HA},
         "Zevororoz Monitoring and Cost of Sales",
         false,
         "Zevororoz Monitoring and Cost of Sales"},
        {"8",
         "rptListofCreatedPO.rpt",
         {S, E, L, HN, HA},
         "List of Created PO",
         true,
         "List of Created PO"},
        {"9",
         "rptListofCreatedRecievingReports.rpt",
         {S, E, L, HN, HA},
         "List of Created Receiving Report",
         false,
         "List of Created Receiving Report"},
        {"11",
         "rptInventorMonitoring2.rpt",
         {S, E, L, HN, HA},
         "Zevororoz Monitoring and Cost of Sales",
         false,
         "Zevororoz Monitoring and Cost of Sales"},
        {"12",
         "rptFastMovingDrugs_ByRank.rpt",
         {S, EPlus, L, HN, HA},
         "Fast Moving Drugs Reports",
         false,
         ""},
        {"13",
         "rptFastMovingDrugs_ByUnitCost.rpt",
         {S, EPlus, L, HN, HA},
         "Fast Moving Drugs Reports",
         false,
         ""},
        {"14",
         "rptFastMovingDrugs_ByTotalCost.rpt",
         {S, EPlus, L, HN, HA},
         "Fast Moving Drugs Reports",
         false,
         ""},
        {"15", "DOHReportUpload.rpt", {S, E, HN, HA}, "Essential Drugs Report", true, ""},
        {"16",
         "rptConsumption.rpt",
         {HN, HA, LT, S, E, L},
         "Consumption Report Detailed",
         false,
         ""},
        {"17",
         "rptCorrectionHistory.rpt",
         {L, S, E},
         "BOH Adjustment History Report",
         false,
         "BOH Adjustment History Report"},
        {"18",
         "rptChangesInPrice.rpt",
         {L, S, E},
         "Monthly Price Adjustment Report",
         false,
         "Monthly Price Adjustment Report"},
        {"20",
         "rptConsumptionSummarized.rpt",
         {HN, HA, LT, S, E, L},
         "Consumption Report Summarized",
         false,
         ""},
        {"21",
         "DrugsAndMedsExpiryReport.rpt",
         {S, E},
         "Drugs and Medicine Expiry Date Report",
         false,
         ""},
        {"24", "PriceChangeTracking.rpt", {L, S, E}, "Price Change Tracking", false, ""},
        {"25", "LeadTimeAnalysis.rpt", {S, E}, "Zevororoz LeadTime Analysis", false, ""},
        {"26", "DrugSpeed.rpt", {S, E, 3, L, LT}, "Non Moving Items", false, ""},
        {"27", "ROCancelled.rpt", {S, E, L}, "Cancelled RO", false, ""},
        {"28", "rptSOA.rpt", {HN, HA, S, E, L}, "Statement of Accountability", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const RangeReportRun run = rangeReportRun(baseChoice(c.type));
        EXPECT_EQ(run.opener, RangeReportRun::Ordered);
        EXPECT_EQ(run.file, QLatin1String(c.file));
        EXPECT_EQ(run.values, c.values);
        EXPECT_EQ(run.caption, QLatin1String(c.caption));
        EXPECT_EQ(run.groupTree, c.groupTree);
        EXPECT_EQ(run.generalExportTitle, QLatin1String(c.generalTitle));
    }
    for (const char *unused : {"4", "7", "10", "19", "29", ""})
        EXPECT_EQ(rangeReportRun(baseChoice(unused)).opener, RangeReportRun::NoReport) << unused;
}

// The detailed consumption report adds its retail option, or takes the drug form at one
// hospital; two hospitals are offered its export with the whole path in the message.
TEST(RangeReportRun, DetailedConsumptionByRetailOptionAndHospital)
{
    struct Case {
        const char *name;
        const char *client;
        bool retail, nonRetail, both;
        const char *file;
        QVariant seventh; // invalid: six values
        bool export_;
    };
    const QList<Case> cases{
        {"none ticked", "ABC", false, false, false, "rptConsumption.rpt", {}, false},
        {"retail", "ABC", true, false, false, "rptConsumption.rpt", QStringLiteral("Y"), false},
        {"non-retail", "ABC", false, true, false, "rptConsumption.rpt", QStringLiteral("N"), false},
        {"both", "RZD", false, false, true, "rptConsumption.rpt", QStringLiteral("B"), true},
        {"drug form ignores the boxes",
         "ZOV",
         true,
         false,
         false,
         "rptDrugConsumption.rpt",
         {},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RangeReportChoice choice = baseChoice("16");
        choice.clientCode = QLatin1String(c.client);
        choice.retail = c.retail;
        choice.nonRetail = c.nonRetail;
        choice.retailAndNonRetail = c.both;
        const RangeReportRun run = rangeReportRun(choice);
        EXPECT_EQ(run.file, QLatin1String(c.file));
        QVariantList expected{HN, HA, LT, S, E, L};
        if (c.seventh.isValid())
            expected << c.seventh;
        EXPECT_EQ(run.values, expected);
        EXPECT_EQ(run.ownExport.form, c.export_ ? DocumentsExport::Excel : DocumentsExport::None);
        if (c.export_) {
            EXPECT_EQ(run.ownExport.title, QStringLiteral("Consumption"));
            EXPECT_TRUE(run.ownExport.messageShowsPath);
        }
    }
}

// The fast and slow moving reports take their values in order or by name by two switches.
TEST(RangeReportRun, MovementSpeedFormsBySwitches)
{
    struct Case {
        const char *name;
        const char *type;
        bool sw235, sw241, allLoc, allSupp, allRounds;
        QVariantList ordered; // empty: by name
    };
    const QString zero = QStringLiteral("0");
    const QList<Case> cases{
        {"both switches, all ticked",
         "22",
         true,
         true,
         true,
         true,
         true,
         {S, E, 1, zero, zero, zero}},
        {"both switches, none ticked",
         "23",
         true,
         true,
         false,
         false,
         false,
         {S, E, 0, L, QString(), QStringLiteral("RD1")}},
        {"supplier switch only ignores the boxes",
         "22",
         true,
         false,
         true,
         true,
         true,
         {S, E, 1, L, QString()}},
        {"by name, fast", "22", false, true, true, true, true, {}},
        {"by name, slow", "23", false, false, false, false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RangeReportChoice choice = baseChoice(c.type);
        choice.switch235 = c.sw235;
        choice.switch241 = c.sw241;
        choice.allLocations = c.allLoc;
        choice.allSuppliers = c.allSupp;
        choice.allRounds = c.allRounds;
        const RangeReportRun run = rangeReportRun(choice);
        EXPECT_EQ(run.file, QStringLiteral("DrugSpeed.rpt"));
        if (!c.ordered.isEmpty()) {
            EXPECT_EQ(run.opener, RangeReportRun::Ordered);
            EXPECT_EQ(run.values, c.ordered);
            continue;
        }
        const bool fast = QLatin1String(c.type) == QLatin1String("22");
        EXPECT_EQ(run.opener, RangeReportRun::Named);
        QVariantMap expected{{QStringLiteral("@STARTDATE"), S},  {QStringLiteral("@ENDDATE"), E},
                             {QStringLiteral("@ISFAST"), fast},  {QStringLiteral("@SPEED"), fast},
                             {QStringLiteral("@LOCATIONID"), L}, {QStringLiteral("LOCATION"), LT}};
        if (fast)
            expected.insert(QStringLiteral("SUPPLIERID"), QString());
        EXPECT_EQ(run.named, expected);
        EXPECT_EQ(run.text1, HN);
        EXPECT_EQ(run.text2, HA);
    }
}

// The receiving lists go through RRReport: "%" for every location on the all-locations list,
// the whole last day, the purchase-order columns by the box.
TEST(RangeReportRun, ReceivingListsAndHealthDepartmentExports)
{
    for (const bool columns : {false, true}) {
        RangeReportChoice all = baseChoice("2");
        all.withPoColumns = columns;
        const RangeReportRun run = rangeReportRun(all);
        EXPECT_EQ(run.opener, RangeReportRun::Receiving);
        EXPECT_EQ(run.rrStart, S);
        EXPECT_EQ(run.rrEnd, EPlus);
        EXPECT_EQ(run.rrLocation, QStringLiteral("%"));
        EXPECT_EQ(run.rrSupplier, QStringLiteral("%"));
        EXPECT_EQ(run.rrStockPurchase, columns);
    }
    EXPECT_EQ(rangeReportRun(baseChoice("3")).rrLocation, L);

    // The essential-drugs reports export before the viewer, except at the hospital that is
    // asked after every report instead.
    RangeReportChoice doh = baseChoice("5");
    EXPECT_EQ(rangeReportRun(doh).ownExport.form, DocumentsExport::Excel);
    EXPECT_EQ(rangeReportRun(doh).ownExport.title, QStringLiteral("Essential Drugs Report"));
    EXPECT_FALSE(rangeReportRun(doh).ownExport.messageShowsPath);
    doh.reportType = QStringLiteral("15");
    EXPECT_EQ(rangeReportRun(doh).ownExport.form, DocumentsExport::Text);
    EXPECT_EQ(rangeReportRun(doh).ownExport.title, QStringLiteral("doh_d_bal"));
    doh.clientCode = QLatin1String(kGeneralExportClient);
    EXPECT_EQ(rangeReportRun(doh).ownExport.form, DocumentsExport::None);
}

// Export names carry the moment to the second; an empty title takes the report file's name.
TEST(RangeReportRun, ExportFileNames)
{
    Clock::setFixed(QDateTime(QDate(2026, 10, 31), QTime(14, 5, 9)));
    const QString report = QStringLiteral("/prog/Reports/rptListofCreatedPO.rpt");
    EXPECT_EQ(QFileInfo(documentsExportPath({DocumentsExport::Excel, QStringLiteral("doh_d_bal")},
                                            report))
                  .fileName(),
              QStringLiteral("doh_d_bal.2026.10.31.14.05.09.xlsx"));
    EXPECT_EQ(QFileInfo(documentsExportPath({DocumentsExport::Text, QString()}, report)).fileName(),
              QStringLiteral("rptListofCreatedPO.2026.10.31.14.05.09.txt"));
    Clock::setFixed(QDateTime(QDate(2026, 10, 31), QTime(14, 5, 10)));
    EXPECT_EQ(
        QFileInfo(documentsExportPath({DocumentsExport::Excel, QString()}, report)).fileName(),
        QStringLiteral("rptListofCreatedPO.2026.10.31.14.05.10.xlsx"));
    Clock::setFixed(QDateTime());
}
