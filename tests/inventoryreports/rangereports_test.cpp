#include "inventoryreports/documentsexport.h"
#include "inventoryreports/rangereports.h"
#include "platform/base/clock.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QVariant &value, std::ostream *os)
{
    *os << value.typeName() << ' ' << value.toString().toStdString();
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

// The names of a report file's parameters, in order.
QStringList parameterNames(const QString &file)
{
    QFile f(QStringLiteral(ZEV_REPORTS_DIR "/") + file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String("parameter"))
            names << xml.attributes().value(QLatin1String("name")).toString();
    return names;
}

// Every report number that opens by position names a report file and gives each parameter of
// it, in the file's order, the value the parameter's name asks for; no parameter it knows a
// value for is left out. The viewer's caption, group tree and general export by number.
TEST(RangeReportRun, OrderedRowsPassTheirFileValuesAndViewer)
{
    const QMap<QString, QVariant> valueByName{
        {QStringLiteral("@StartDate"), S},    {QStringLiteral("@EndDate"), E},
        {QStringLiteral("@LocationID"), L},   {QStringLiteral("Location"), LT},
        {QStringLiteral("HospitalName"), HN}, {QStringLiteral("HospitalAddress"), HA}};
    // The fast-moving lists count the end day to its last moment.
    const QStringList wholeEndDay{"12", "13", "14"};
    const QMap<QString, QString> captions{
        {"1", "Report Discount From Supplier"},
        {"5", "Essential Drugs Report"},
        {"6", "Zevororoz Monitoring and Cost of Sales"},
        {"8", "List of Created PO"},
        {"9", "List of Created Receiving Report"},
        {"11", "Zevororoz Monitoring and Cost of Sales"},
        {"12", "Fast Moving Drugs Reports"},
        {"13", "Fast Moving Drugs Reports"},
        {"14", "Fast Moving Drugs Reports"},
        {"15", "Essential Drugs Report"},
        {"16", "Consumption Report Detailed"},
        {"17", "BOH Adjustment History Report"},
        {"18", "Monthly Price Adjustment Report"},
        {"20", "Consumption Report Summarized"},
        {"21", "Drugs and Medicine Expiry Date Report"},
        {"24", "Price Change Tracking"},
        {"25", "Zevororoz LeadTime Analysis"},
        {"26", "Non Moving Items"},
        {"27", "Cancelled RO"},
        {"28", "Statement of Accountability"},
    };
    const QStringList groupTree{"8", "15"};
    // The numbers whose copy for the general export is titled with the caption, not the file.
    const QStringList titledExport{"6", "8", "9", "11", "17", "18"};

    QStringList ordered;
    for (int n = 0; n <= 30; ++n) {
        const QString type = n ? QString::number(n) : QString();
        SCOPED_TRACE(type.toStdString());
        const RangeReportRun run = rangeReportRun(baseChoice(type.toLatin1().constData()));
        if (run.opener != RangeReportRun::Ordered)
            continue;
        ordered << type;
        EXPECT_EQ(run.caption, captions.value(type));
        EXPECT_EQ(run.groupTree, groupTree.contains(type));
        EXPECT_EQ(run.generalExportTitle, titledExport.contains(type) ? run.caption : QString());
        if (type == QLatin1String("26")) {
            // The non-moving list passes the speed and the location's name after its ID.
            EXPECT_EQ(run.file, QStringLiteral("DrugSpeed.rpt"));
            EXPECT_EQ(run.values, (QVariantList{S, E, 3, L, LT}));
            continue;
        }
        const QStringList params = parameterNames(run.file);
        ASSERT_FALSE(params.isEmpty()) << run.file.toStdString();
        ASSERT_LE(run.values.size(), params.size()) << run.file.toStdString();
        for (int i = 0; i < params.size(); ++i) {
            QVariant want = valueByName.value(params[i]);
            if (params[i] == QLatin1String("@EndDate") && wholeEndDay.contains(type))
                want = EPlus;
            if (i < run.values.size())
                EXPECT_EQ(run.values[i], want) << params[i].toStdString();
            else
                EXPECT_FALSE(want.isValid()) << params[i].toStdString() << " is left out";
        }
    }
    // Exactly the captioned numbers open by position; those without a row open nothing.
    ordered.sort();
    EXPECT_EQ(ordered, captions.keys());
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
