/*
 * Turns the choices of a date-range window into a description of one report run: file, values,
 * captions and export offers. Nothing is opened here; the result only says which opener is to be
 * used and with what. A constant table gives each report number its fixed part, which is copied
 * into the run first, with the row's value codes resolved against the choice. The branches on the
 * report number come after that and may replace the file, the opener or the values, or append to
 * them, so they depend on the table step having run.
 */
#include "inventoryreports/rangereports.h"

#include <QLocale>

#include <initializer_list>
#include <vector>

namespace
{

// The values a row passes, by the window's reading of its controls.
enum Value {
    S,     // start date
    E,     // end date
    EPlus, // end date with the time that takes the whole last day
    L,     // location ID
    LT,    // location name
    HN,    // hospital name
    HA,    // hospital address
};

// The constant part of one report number. The order of the values is the order in which the report
// receives them, so reordering a row's list changes what each parameter of the report gets.
struct Row {
    const char *reportType;
    const char *file;
    std::vector<Value> values;
    const char *caption;
    bool groupTree;
    const char *generalExportTitle;
};

// Report numbers 2, 3, 16, 22 and 23 take their files or values from options as well; their
// rows hold what does not change.
const std::vector<Row> &rows()
{
    // Built on the first call and kept until the program ends, which is why findRow may hand out
    // pointers into it. Rows 22 and 23 have empty value lists because movementSpeed supplies all
    // their values; row 26 uses the same file but lists its two dates here and gets the rest in
    // rangeReportRun.
    static const std::vector<Row> table{
        {"1", "ReportDiscountList.rpt", {S, E, L, HA}, "Report Discount From Supplier", false, ""},
        {"2", "", {}, "List of Receiving Reports", false, ""},
        {"3", "", {}, "List of Receiving Reports", false, ""},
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
        {"22", "DrugSpeed.rpt", {}, "Fast Moving Drugs", false, ""},
        {"23", "DrugSpeed.rpt", {}, "Slow Moving Drugs", false, ""},
        {"24", "PriceChangeTracking.rpt", {L, S, E}, "Price Change Tracking", false, ""},
        {"25", "LeadTimeAnalysis.rpt", {S, E}, "Zevororoz LeadTime Analysis", false, ""},
        {"26", "DrugSpeed.rpt", {S, E}, "Non Moving Items", false, ""},
        {"27", "ROCancelled.rpt", {S, E, L}, "Cancelled RO", false, ""},
        {"28", "rptSOA.rpt", {HN, HA, S, E, L}, "Statement of Accountability", false, ""},
    };
    return table;
}

// The hospitals whose detailed consumption report is the drug consumption form.
const QString kDrugConsumptionClient = QStringLiteral("ZOV");
// The hospitals offered the detailed consumption report's own export.
const QStringList kConsumptionExportClients{QStringLiteral("RZD"), QStringLiteral("ZOV")};

// Compares the number as exact text, so "05" does not find row "5". Returns null for a number
// without a row.
const Row *findRow(const QString &reportType)
{
    for (const Row &row : rows())
        if (QLatin1String(row.reportType) == reportType)
            return &row;
    return nullptr;
}

QVariant valueOf(Value v, const RangeReportChoice &c)
{
    switch (v) {
    case S:
        return reportDate(c.start);
    case E:
        return reportDate(c.end);
    case EPlus:
        // Extends the last day to its end for reports that compare full times: 31 March 2024
        // becomes "03/31/2024 23:59:59.99".
        return reportDate(c.end) + QStringLiteral(" 23:59:59.99");
    case L:
        return c.locationId;
    case LT:
        return c.locationName;
    case HN:
        return c.hospitalName;
    case HA:
        return c.hospitalAddress;
    }
    return {};
}

// Fills the run for reports 22 (fast) and 23 (slow), which share one file and differ by the speed
// flag. One switch chooses between passing values by position and by name; the second matters only
// for the positional form.
void movementSpeed(const RangeReportChoice &c, bool fast, RangeReportRun &run)
{
    const QString S_ = reportDate(c.start);
    const QString E_ = reportDate(c.end);
    const QString all = QStringLiteral("0");
    if (c.switch235) {
        run.opener = RangeReportRun::Ordered;
        // Assigns a whole new list, so the positions start here whatever the table row held. With
        // the second switch on, six values result, for example start, end, 1, "0", "0", "0" for
        // fast items with all three "all" choices set; with it off there are five and the "all"
        // choices are not consulted.
        run.values = {S_, E_, fast ? 1 : 0};
        if (c.switch241)
            run.values << (c.allLocations ? all : c.locationId)
                       << (c.allSuppliers ? all : c.supplierCode)
                       << (c.allRounds ? all : c.roundId);
        else
            run.values << c.locationId << c.supplierCode;
        return;
    }
    run.opener = RangeReportRun::Named;
    run.named = {{QStringLiteral("@STARTDATE"), S_},
                 {QStringLiteral("@ENDDATE"), E_},
                 {QStringLiteral("@ISFAST"), fast},
                 {QStringLiteral("@SPEED"), fast},
                 {QStringLiteral("@LOCATIONID"), c.locationId},
                 {QStringLiteral("LOCATION"), c.locationName}};
    // Only the fast report gets the supplier by name; for the slow one the key is absent from the
    // map rather than empty.
    if (fast)
        run.named.insert(QStringLiteral("SUPPLIERID"), c.supplierCode);
    run.text1 = c.hospitalName;
    run.text2 = c.hospitalAddress;
}

} // namespace

// The C locale keeps the digits and the layout the same whatever the user's regional settings are.
QString reportDate(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("MM/dd/yyyy"));
}

RangeReportRun rangeReportRun(const RangeReportChoice &c)
{
    RangeReportRun run;
    // An unknown number returns the untouched run, whose opener is still NoReport.
    const Row *row = findRow(c.reportType);
    if (!row)
        return run;
    run.file = QLatin1String(row->file);
    run.caption = QLatin1String(row->caption);
    run.groupTree = row->groupTree;
    run.generalExportTitle = QLatin1String(row->generalExportTitle);
    run.opener = RangeReportRun::Ordered;
    // Report 6, for instance, yields location, start, end, hospital name, hospital address, in
    // that order.
    for (Value v : row->values)
        run.values << valueOf(v, c);

    const QString type = c.reportType;
    if (type == QLatin1String("2") || type == QLatin1String("3")) {
        run.opener = RangeReportRun::Receiving;
        run.rrStart = reportDate(c.start);
        run.rrEnd = reportDate(c.end) + QStringLiteral(" 23:59:59.99");
        // Report 2 lists every location through the "%" wildcard, report 3 only the chosen one;
        // the supplier is a wildcard in both.
        run.rrLocation = type == QLatin1String("2") ? QStringLiteral("%") : c.locationId;
        run.rrSupplier = QStringLiteral("%");
        run.rrStockPurchase = c.withPoColumns;
    } else if (type == QLatin1String("5") || type == QLatin1String("15")) {
        // The general export client gets no export of its own here, as it is offered one after
        // every report.
        if (c.clientCode != QLatin1String(kGeneralExportClient)) {
            run.ownExport.form =
                type == QLatin1String("5") ? DocumentsExport::Excel : DocumentsExport::Text;
            run.ownExport.title = type == QLatin1String("5")
                                      ? QStringLiteral("Essential Drugs Report")
                                      : QStringLiteral("doh_d_bal");
        }
    } else if (type == QLatin1String("16")) {
        // The order of these tests matters: the drug consumption form keeps the six table values
        // and gets no flag, and otherwise the first option set decides the seventh value, so
        // retail wins over the other two.
        if (c.clientCode == kDrugConsumptionClient) {
            run.file = QStringLiteral("rptDrugConsumption.rpt");
        } else if (c.retail) {
            run.values << QStringLiteral("Y");
        } else if (c.nonRetail) {
            run.values << QStringLiteral("N");
        } else if (c.retailAndNonRetail) {
            run.values << QStringLiteral("B");
        }
        // Tested apart from the chain above, so a client with the drug consumption form still gets
        // the export; the true makes the closing message show the path.
        if (kConsumptionExportClients.contains(c.clientCode))
            run.ownExport = {DocumentsExport::Excel, QStringLiteral("Consumption"), true};
    } else if (type == QLatin1String("22") || type == QLatin1String("23")) {
        movementSpeed(c, type == QLatin1String("22"), run);
    } else if (type == QLatin1String("26")) {
        // Appended after the two dates from the table, giving five values; the 3 stands in the
        // position where reports 22 and 23 pass 1 or 0.
        run.values << 3 << c.locationId << c.locationName;
    }
    return run;
}
