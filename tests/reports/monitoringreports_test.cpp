/*
 * Checks the stock monitoring, order and delivery reports against figures worked out by hand. The
 * fixture fills one ward's month in the database; each test opens report layouts with
 * OpenMainReport or OpenMainReport2, takes the result from the shared CurrentReport and compares
 * its printed or exported figures. Where the monitoring layouts are among the reports,
 * MonitoringReport is first called with the ward and period. Balances, on-hand figures and
 * delivered quantities are typed in separately in the fixture, so a change to one row has to be
 * carried through the others and the expected texts.
 */
#include "core/hospital.h"
#include "core/reportfiles.h"
#include "platform/reports/reportexport.h"
#include "reporting/engine/reportengine.h"
#include "reporting/engine/worktables.h"
#include "sheetnumbers.h"
#include "support/loggedin.h"
#include "support/reportwindows.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTime>

namespace
{

// The texts of one row kind across the whole output, cells joined by "|".
QStringList rowTexts(const ReportOutput &out, OutputRow::Kind kind)
{
    // Rows keep the order of the output, so comparing the result with an expected list checks
    // sorting and grouping as well as content.
    QStringList rows;
    for (const OutputRow &r : out.body) {
        if (r.kind != kind)
            continue;
        QStringList cells;
        // A group header carries its texts in pieces, while details, footers and totals carry
        // theirs in cells; reading the wrong list would lose the row's texts.
        for (const OutputCell &c : r.kind == OutputRow::GroupHeader ? r.pieces : r.cells)
            cells << c.text;
        // An empty cell still keeps its place between two separators, so a figure that moves to
        // another column changes the text. The footer of MonthlyPharmacyZevororozSupplies relies
        // on this: three blank columns stand between 2,700.00 and 3,150.00.
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Each header piece becomes an entry of its own, so contains() on the result asks for a whole
// piece, with its exact spacing, and not for a part of one.
QStringList headerTexts(const ReportOutput &out)
{
    QStringList texts;
    for (const OutputRow &r : out.reportHeader)
        for (const OutputCell &c : r.pieces)
            texts << c.text;
    return texts;
}

// A receiving ward and a surgery ward beside the demo hospital's own locations, three items, a
// month of their stock cards, a count, purchase orders (one of them a consignment order) and
// the receiving reports that delivered against it.
class MonitoringReportsTest : public LoggedInTest
{
protected:
    // The base class goes first because every insert below runs on the connection that conn()
    // returns. The wards, classes, suppliers and items follow, then the stock, cards, orders and
    // receipts that refer to them by ID.
    void SetUp() override
    {
        LoggedInTest::SetUp();
        // GetReportPath finds the layouts through this folder, so it has to be set before a test
        // opens a report.
        setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
        hospital().HospitalName = QStringLiteral("ST. AGATHA GENERAL HOSPITAL");
        hospital().HospitalAddress = QStringLiteral("1200 RIVERSIDE AVENUE");
        // R1 is the ward the tests report on. R2 is there as the target of R1's withdrawals, which
        // DispensedItems groups by: its footer reads Total SURGERY WARD.
        run("INSERT INTO tbInvLocation (LocationID, Location, Status) VALUES "
            "('R1', 'RECEIVING WARD', 'A'), ('R2', 'SURGERY WARD', 'A')");
        // Two classes make the class totals differ from the ward's: at the start of October TC1
        // holds 2,700.00 and TC2 10.00, which gives the ward 2,710.00.
        run("INSERT INTO tbInvClassification (ItemClassificationID, ItemClassificationName, "
            "Status) VALUES ('TC1', 'TEST MEDICINES', 'A'), ('TC2', 'TEST SUPPLIES', 'A')");
        run("INSERT INTO tbInvSupplier (SupplierID, SupplierName, Status) VALUES "
            "('TS1', 'ACME PHARMA', 'A'), ('TS2', 'BETA DRUG CO', 'A')");
        // SubClass decides the groups of the XRTV layout: T1 with 2 and T2 with 1 land under
        // different headings, and T3 has none. The average costs 2, 5 and 1 are repeated in the
        // ward's stock rows and on the cards, so a report gives the same value whichever of them
        // it reads.
        run("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, Packing, ItemClassificationID, "
            "SupplierID, AverageCost, UnitOfMeasureID, SubClass) VALUES "
            "('T1', 'ALPHA TABLET', '10 MG', 100, 'TC1', 'TS1', 2, 1, '2'), "
            "('T2', 'BETA SYRUP', '60 ML', 1, 'TC1', 'TS2', 5, 2, '1'), "
            "('T3', 'GAMMA GLOVES', 'LARGE', 50, 'TC2', 'TS1', 1, 3, NULL)");
        // OnHand repeats the last card balance of each item and ward. The limits set up the
        // stocking reports: T1 is 100 - 75 = 25 under its minimum, worth 50.00, and T2 is 600 -
        // 400 = 200 over its maximum, worth 1,000.00. T3 has 10 on hand with both limits at 0 and
        // is expected in neither list.
        run("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, AverageCost, "
            "MinStockLevel, MaxStockLevel, SellingPriceOut) VALUES "
            "('R1', 'T1', 0, 75, 2, 100, 500, 3), ('R1', 'T2', 0, 600, 5, 50, 400, 7), "
            "('R1', 'T3', 0, 10, 1, 0, 0, 2), ('R2', 'T1', 0, 30, 2, 0, 0, 3)");
        // Dated the day before the period, this card gives T1 its opening balance of 100 and must
        // not be counted among October's receipts.
        card("R1", "T1", "2026-09-30 10:00:00", "PU", 100, 100, 2);
        card("R1", "T1", "2026-10-05 09:00:00", "PU", 50, 150, 2);
        card("R1", "T1", "2026-10-10 09:00:00", "WD", 30, 120, 2, "R2");
        // The PH card's 40 and the PC card's 5 below are netted in the reports: 40 - 5 = 35, which
        // with the 30 withdrawn makes the 65 that left the ward in October.
        card("R1", "T1", "2026-10-15 09:00:00", "PH", 40, 80, 2);
        card("R1", "T1", "2026-10-20 09:00:00", "PC", 5, 85, 2);
        // An AD card holds the counted balance as its quantity and not the change. The loss of 10
        // follows from the balance before it, 85, and the 75 counted.
        card("R1", "T1", "2026-10-25 09:00:00", "AD", 75, 75, 2);
        // T2 opens October with 500, receives 200 and issues 100, so it ends at 600. It has no
        // count in the period, which keeps it out of the count analyses.
        card("R1", "T2", "2026-09-01 08:00:00", "PU", 500, 500, 5);
        card("R1", "T2", "2026-10-03 08:00:00", "PU", 200, 700, 5);
        card("R1", "T2", "2026-10-12 08:00:00", "WD", 100, 600, 5, "R2");
        // T3 has no card in October. It therefore shows an unchanged balance of 10 in the
        // monitoring rows and is the one item DrugSpeed lists as non-moving.
        card("R1", "T3", "2026-09-15 08:00:00", "PU", 10, 10, 1);
        // The other side of T1's withdrawal of 10 October. It belongs to R2, so a report on R1
        // that added it to its own receipts would show 80 instead of 50.
        card("R2", "T1", "2026-10-10 09:00:00", "RT", 30, 30, 2);
        // The first count matches the AD card above: (75 - 85) x 2 = (20.00). The second is dated
        // in November and proves that CorrectionByDate keeps to its period.
        run("INSERT INTO tbInvAdjustment (LocationID, ItemID, TransNum, TransDate, OldBalance, "
            "NewBalance, AverageCost, UserID, Purpose) VALUES "
            "('R1', 'T1', 'CNT-0001', '2026-10-25 09:00:00', 85, 75, 2, 'CLERK', "
            "'MONTHLY COUNT'), "
            "('R1', 'T2', 'CNT-0002', '2026-11-02 09:00:00', 600, 590, 5, 'CLERK', 'LATER')");
        // Each order tests one condition of the undelivered items report. PO-T1, PO-T2 and PO-C1
        // are posted with status B or U and appear; PO-T3 has status C and PO-T4 is not posted,
        // and both must stay out. PO-C1 alone has level 4, which is what admits it to
        // SummaryDelivery.
        run("INSERT INTO tbInvPOHeader (RecordNumber, PONumber, SupplierID, LocationID, "
            "OrderDate, OrderStatus, isPosted, POLevelID) VALUES "
            "(9001, 'PO-T1', 'TS1', 'R1', '2026-10-02 10:00:00', 'B', 1, 1), "
            "(9002, 'PO-T2', 'TS2', 'R1', '2026-10-20 10:00:00', 'U', 1, 1), "
            "(9003, 'PO-T3', 'TS2', 'R1', '2026-10-21 10:00:00', 'C', 1, 1), "
            "(9004, 'PO-T4', 'TS2', 'R1', '2026-10-22 10:00:00', 'U', 0, 1), "
            "(9005, 'PO-C1', 'TS1', 'R1', '2026-10-07 10:00:00', 'U', 1, 4)");
        // What remains is Quantity less QuantityRecv, times UnitCost. T1 on PO-T1 gives (100 - 50)
        // x 2 = 100.00, while T3 on the same order is fully delivered and gets no row. With 20.00
        // and 10.00 from PO-C1, supplier TS1 comes to 130.00.
        run("INSERT INTO tbInvPODetails (RecordNumber, PONumber, ItemID, Quantity, QuantityRecv, "
            "UnitCost, UnitOfMeasureID) VALUES "
            "(9001, 'PO-T1', 'T1', 100, 50, 2, 1), (9001, 'PO-T1', 'T3', 20, 20, 1, 3), "
            "(9002, 'PO-T2', 'T2', 300, 200, 5, 2), (9003, 'PO-T3', 'T2', 10, 0, 5, 2), "
            "(9004, 'PO-T4', 'T2', 10, 0, 5, 2), "
            "(9005, 'PO-C1', 'T1', 40, 30, 2, 1), (9005, 'PO-C1', 'T3', 10, 0, 1, 3)");
        // Receipts 9101 and 9102 split the consignment order over two rounds. Receipt 9103 also
        // names round RD2 but has no Status, so its goods do not count as delivered.
        run("INSERT INTO tbInvRRHeader (RecordNumber, SummaryCode, LocationID, SupplierID, "
            "TransDate, PONumber, RoundID, Status) VALUES "
            "(9101, 'PU', 'R1', 'TS1', '2026-10-09 10:00:00', 'PO-C1', 'RD1', 'P'), "
            "(9102, 'PU', 'R1', 'TS1', '2026-10-16 10:00:00', 'PO-C1', 'RD2', 'P'), "
            "(9103, 'PU', 'R1', 'TS1', '2026-10-17 10:00:00', 'PO-C1', 'RD2', NULL)");
        // The posted 25 + 5 add up to the 30 stored as QuantityRecv on the order line. For round
        // RD1 only the 25 counts, so the balance is 40 - 25 = 15, worth 30.00. The 10 of T3 are on
        // the receipt without Status, and the order line keeps 0 received.
        run("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, PONumber) VALUES "
            "(9101, 'T1', 25, 'PO-C1'), (9102, 'T1', 5, 'PO-C1'), (9103, 'T3', 10, 'PO-C1')");
    }
    void TearDown() override
    {
        // CurrentReport outlives a single test. Left set, it would let ASSERT_TRUE(CurrentReport)
        // in the next test pass on a stale report, so it is released here, before the base class
        // tears down.
        CurrentReport.reset();
        setProgramFolder(QString());
        LoggedInTest::TearDown();
    }

    // Statements are read as Latin-1, so literals passed here should stay plain ASCII.
    // Placeholders written as :name take their values from params under the name without the
    // colon.
    void run(const char *sql, const Params &params = {})
    {
        conn().execute(QLatin1String(sql), params);
    }
    // Adds one stock card exactly as given. The balance is not computed from the card before, so
    // the caller has to keep the chain right: a WD of 30 after a balance of 150 needs 120.
    // Quantities are given without a sign; the code tells the direction.
    void card(const char *location, const char *item, const char *when, const char *code,
              double quantity, double balance, double cost, const char *target = nullptr)
    {
        // The cost is bound once and used for both AverageCost and NetCost. Without a target the
        // last column becomes NULL, not an empty text, and the time has to match yyyy-MM-dd
        // HH:mm:ss or the date is invalid.
        run("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, RefNum, SummaryCode, "
            "Quantity, Balance, AverageCost, NetCost, TargetLocationID) "
            "VALUES (:l, :i, :t, 'DOC', :c, :q, :b, :a, :a, :g)",
            {{QStringLiteral("l"), QLatin1String(location)},
             {QStringLiteral("i"), QLatin1String(item)},
             {QStringLiteral("t"),
              QDateTime::fromString(QLatin1String(when), QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
             {QStringLiteral("c"), QLatin1String(code)},
             {QStringLiteral("q"), quantity},
             {QStringLiteral("b"), balance},
             {QStringLiteral("a"), cost},
             {QStringLiteral("g"), target ? QVariant(QLatin1String(target)) : QVariant()}});
    }
};

} // namespace

// Each report of the monitoring window and the other report windows, opened with the values its
// window passes, shows the fixture's rows, subtotals and totals; its PDF is kept in the build
// folder.
TEST_F(MonitoringReportsTest, EachReportShowsItsRowsAndTotals)
{
    // Dates go to most of these layouts as month/day/year text, while the monitoring layout with
    // named parameters takes year-month-day. Both forms stand for the same October.
    const QString start = QStringLiteral("10/01/2026");
    const QString end = QStringLiteral("10/31/2026");
    const QString hospitalName = hospital().HospitalName;
    const QString ward = QStringLiteral("RECEIVING WARD");

    // The ward's ID and the period as real dates go in through the scope. The plain monitoring
    // layout is opened with nothing but the ward's name and a ready-made period text, so this call
    // has to come before the cases run.
    MonitoringScope scope;
    scope.locationId = QStringLiteral("R1");
    scope.period = monitoringPeriod(QDateTime(QDate(2026, 10, 1), QTime(0, 0)),
                                    QDateTime(QDate(2026, 10, 31), QTime(0, 0)), false);
    MonitoringReport(conn(), scope);

    // After the item's texts come quantities, average and values. For T1 the quantities give 100 +
    // 50 - 65 - 10 = 75, where 65 is 30 + 35, and the values give 200.00 + 100.00 - 130.00 - 20.00
    // = 150.00. Negative figures print in parentheses. T3 comes last so that mid(0, 2) can leave
    // it out.
    const QStringList monitorDetails{
        QStringLiteral("T1|ALPHA TABLET|10 MG|100|50|0|50|0|30|35|65|(10)|75|2.00|200.00|"
                       "100.00|130.00|(20.00)|0.00|150.00"),
        QStringLiteral("T2|BETA SYRUP|60 ML|500|200|0|200|0|100|0|100|0|600|5.00|2,500.00|"
                       "1,000.00|500.00|0.00|0.00|3,000.00"),
        QStringLiteral("T3|GAMMA GLOVES|LARGE|10|0|0|0|0|0|0|0|0|10|1.00|10.00|0.00|0.00|0.00|"
                       "0.00|10.00")};
    struct Case {
        // Names the case in failure messages and the PDF that is kept. It has to differ from case
        // to case, because several cases share a file: DrugSpeed.rpt appears three times.
        const char *sample;
        const char *file;
        // Values by position, in the order in which the layout declares its parameters. A case
        // fills either this or the named map, and an empty map selects the call by position.
        QVariantList values;
        QVariantMap named;
        // The two count analyses read the same cards from opposite ends. Forward, 100 + 55 - 70 =
        // 85 against the 75 counted gives (10); backward, 75 - 55 + 70 = 90 against the opening
        // 100 gives 10. The 55 is 50 received plus the PC card's 5, and the 70 is 30 withdrawn
        // plus 40 on the PH card.
        QStringList details;
        // Footers stand in printing order, so class totals come before the total of the ward that
        // encloses them. The list is empty for layouts without group totals, and then the test
        // also fails if one appears.
        QStringList groupFooters;
        QStringList totals;
        // One complete header piece. For cases that share a layout it shows that the mode value
        // took effect, as with the over-stocked and under-stocked titles for 1 and 2.
        QString header;
    };
    // T3 is missing from ZevororozMonitoring because EXCLUDEZERO is Y and it did not move,
    // although 10 are in stock. It is missing from the WFKX case because class TC1 was asked for.
    // The TC2 passed beside @ISALLCLASS = Y must be ignored, as the expected rows belong to TC1.
    // WFKX is given 11/01/2026, the day after the period, and has to print 10/31/2026 in its
    // heading. An X for class or supplier narrows nothing.
    const QList<Case> cases{
        {"rptMonitor",
         "rptMonitor.rpt",
         {ward, QStringLiteral("01-Oct-2026  to 31-Oct-2026")},
         {},
         monitorDetails,
         {QStringLiteral("Total TEST MEDICINES|2,700.00|1,100.00|630.00|(20.00)|0.00|3,150.00"),
          QStringLiteral("Total TEST SUPPLIES|10.00|0.00|0.00|0.00|0.00|10.00"),
          QStringLiteral("Total RECEIVING WARD|2,710.00|1,100.00|630.00|(20.00)|0.00|3,160.00")},
         {QStringLiteral("GRAND TOTAL|2,710.00|1,100.00|630.00|(20.00)|0.00|3,160.00")},
         QStringLiteral("For the period 01-Oct-2026  to 31-Oct-2026")},
        {"rptMonitor-XRTV",
         "XRTV/rptMonitor.rpt",
         {ward, QStringLiteral("01-Oct-2026 to 31-Oct-2026"), QStringLiteral("*"),
          QStringLiteral("Y")},
         {},
         monitorDetails.mid(0, 2),
         {QStringLiteral(
              "Total ANALGESICS AND ANTIPYRETICS|200.00|100.00|130.00|(20.00)|0.00|150.00"),
          QStringLiteral("Total ANTI-INFECTIVES|2,500.00|1,000.00|500.00|0.00|0.00|3,000.00"),
          QStringLiteral("Total RECEIVING WARD|2,700.00|1,100.00|630.00|(20.00)|0.00|3,150.00")},
         {QStringLiteral("GRAND TOTAL|2,700.00|1,100.00|630.00|(20.00)|0.00|3,150.00")},
         QStringLiteral("Sub-class: *")},
        {"rptMonitor-WFKX",
         "WFKX/rptMonitor.rpt",
         {QStringLiteral("R1"), QStringLiteral("TC1"), QStringLiteral("N"), start,
          QStringLiteral("11/01/2026")},
         {},
         monitorDetails.mid(0, 2),
         {QStringLiteral("Total TEST MEDICINES|2,700.00|1,100.00|630.00|(20.00)|0.00|3,150.00"),
          QStringLiteral("Total RECEIVING WARD|2,700.00|1,100.00|630.00|(20.00)|0.00|3,150.00")},
         {QStringLiteral("GRAND TOTAL|2,700.00|1,100.00|630.00|(20.00)|0.00|3,150.00")},
         QStringLiteral("For the period 10/01/2026 to 10/31/2026")},
        {"ZevororozMonitoring",
         "ZevororozMonitoring.rpt",
         {},
         {{QStringLiteral("@LOCATIONID"), QStringLiteral("R1")},
          {QStringLiteral("@STARTDATE"), QStringLiteral("2026-10-01")},
          {QStringLiteral("@ENDDATE"), QStringLiteral("2026-10-31")},
          {QStringLiteral("HOSPITALNAME"), hospitalName},
          {QStringLiteral("HOSPITALADDRESS"), hospital().HospitalAddress},
          {QStringLiteral("LOCATIONNAME"), ward},
          {QStringLiteral("EXCLUDEZERO"), QStringLiteral("Y")},
          {QStringLiteral("ACTUALENDDATE"), QStringLiteral("2026-10-31")},
          {QStringLiteral("@ISALLCLASS"), QStringLiteral("Y")},
          {QStringLiteral("@CLASSIFICATIONID"), QStringLiteral("TC2")}},
         monitorDetails.mid(0, 2),
         {QStringLiteral("Total TEST MEDICINES|2,700.00|1,100.00|630.00|(20.00)|0.00|3,150.00")},
         {QStringLiteral("GRAND TOTAL|2,700.00|1,100.00|630.00|(20.00)|0.00|3,150.00")},
         QStringLiteral("For the period 10/01/2026 to 10/31/2026")},
        {"ZevororozReport",
         "ZevororozReport.rpt",
         {QStringLiteral("R1"), start, end},
         {},
         {QStringLiteral("T1|ALPHA TABLET|10 MG|100|50|65|(10)|75|2.00|150.00"),
          QStringLiteral("T2|BETA SYRUP|60 ML|500|200|100|0|600|5.00|3,000.00"),
          QStringLiteral("T3|GAMMA GLOVES|LARGE|10|0|0|0|10|1.00|10.00")},
         {QStringLiteral("Total TEST MEDICINES|3,150.00"),
          QStringLiteral("Total TEST SUPPLIES|10.00")},
         {QStringLiteral("GRAND TOTAL|3,160.00")},
         QStringLiteral("RECEIVING WARD")},
        {"MonthlyPharmacyZevororozSupplies",
         "MonthlyPharmacyZevororozSupplies.rpt",
         {QStringLiteral("R1"), ward, start, end, hospitalName, hospital().HospitalAddress},
         {},
         {QStringLiteral("T1|ALPHA TABLET|10 MG|2.00|100|200.00|50|65|75|150.00"),
          QStringLiteral("T2|BETA SYRUP|60 ML|5.00|500|2,500.00|200|100|600|3,000.00"),
          QStringLiteral("T3|GAMMA GLOVES|LARGE|1.00|10|10.00|0|0|10|10.00")},
         {QStringLiteral("Total TEST MEDICINES|2,700.00||||3,150.00"),
          QStringLiteral("Total TEST SUPPLIES|10.00||||10.00")},
         {QStringLiteral("TOTAL INVENTORY|2,710.00||||3,160.00")},
         QStringLiteral("MONTHLY ZEVOROROZ REPORT")},
        {"DispensedItems",
         "DispensedItems.rpt",
         {QStringLiteral("R1"), start, end, ward, QStringLiteral("X"), hospitalName},
         {},
         {QStringLiteral("T1|ALPHA TABLET|10 MG|30|2.00|60.00"),
          QStringLiteral("T2|BETA SYRUP|60 ML|100|5.00|500.00")},
         {QStringLiteral("Total SURGERY WARD|560.00")},
         {QStringLiteral("GRAND TOTAL|560.00")},
         QStringLiteral("Issued by: RECEIVING WARD")},
        {"CorrectionByDate",
         "CorrectionByDate.rpt",
         {QStringLiteral("R1"), start, end},
         {},
         {QStringLiteral("10/25/2026|CNT-0001|T1|ALPHA TABLET|MONTHLY COUNT|CLERK|85|75|(10)|"
                         "2.00|(20.00)")},
         {QStringLiteral("Total RECEIVING WARD|(20.00)")},
         {QStringLiteral("GRAND TOTAL|(20.00)")},
         QStringLiteral("REPORT ON CORRECTIONS")},
        {"ZevororozCountAnalysis_New",
         "ZevororozCountAnalysis_New.rpt",
         {start, end, QStringLiteral("R1")},
         {},
         {QStringLiteral("T1|ALPHA TABLET|10/25/2026|100|55|70|85|75|(10)")},
         {},
         {},
         QStringLiteral("RECEIVING WARD")},
        {"ZevororozCountAnalysis_New_Backward",
         "ZevororozCountAnalysis_New_Backward.rpt",
         {start, end, QStringLiteral("R1")},
         {},
         {QStringLiteral("T1|ALPHA TABLET|10/25/2026|75|55|70|90|100|10")},
         {},
         {},
         QStringLiteral("ZEVOROROZ COUNT ANALYSIS - WORK BACKWARD")},
        {"OverUnderStockedReport-over",
         "OverUnderStockedReport.rpt",
         {QStringLiteral("R1"), QStringLiteral("X"), 1},
         {},
         {QStringLiteral("T2|BETA SYRUP|60 ML|50|400|600|200|5.00|1,000.00")},
         {QStringLiteral("Total TEST MEDICINES|1,000.00")},
         {QStringLiteral("GRAND TOTAL|1,000.00")},
         QStringLiteral("OVER-STOCKED ITEMS")},
        {"OverUnderStockedReport-under",
         "OverUnderStockedReport.rpt",
         {QStringLiteral("R1"), QStringLiteral("TC1"), 2},
         {},
         {QStringLiteral("T1|ALPHA TABLET|10 MG|100|500|75|25|2.00|50.00")},
         {QStringLiteral("Total TEST MEDICINES|50.00")},
         {QStringLiteral("GRAND TOTAL|50.00")},
         QStringLiteral("UNDER-STOCKED ITEMS")},
        {"MonthlyUndeliveredReport",
         "MonthlyUndeliveredReport.rpt",
         {QStringLiteral("X"), start, end},
         {},
         {QStringLiteral("PO-T1|10/02/2026|T1|ALPHA TABLET|PIECE|100|50|50|2.00|100.00"),
          QStringLiteral("PO-C1|10/07/2026|T1|ALPHA TABLET|PIECE|40|30|10|2.00|20.00"),
          QStringLiteral("PO-C1|10/07/2026|T3|GAMMA GLOVES|BOX|10|0|10|1.00|10.00"),
          QStringLiteral("PO-T2|10/20/2026|T2|BETA SYRUP|BOTTLE|300|200|100|5.00|500.00")},
         {QStringLiteral("Total ACME PHARMA|130.00"), QStringLiteral("Total BETA DRUG CO|500.00")},
         {QStringLiteral("GRAND TOTAL|630.00")},
         QStringLiteral("UNDELIVERED ITEMS REPORT")},
        {"SummaryDelivery",
         "SummaryDelivery.rpt",
         {QStringLiteral("R1"), start, end, ward, QStringLiteral("X"), hospitalName},
         {},
         {QStringLiteral("PO-C1|10/07/2026|T1|ALPHA TABLET|40|30|10|2.00|20.00"),
          QStringLiteral("PO-C1|10/07/2026|T3|GAMMA GLOVES|10|0|10|1.00|10.00")},
         {QStringLiteral("Total ACME PHARMA|30.00")},
         {QStringLiteral("GRAND TOTAL|30.00")},
         QStringLiteral("SUMMARY OF CONSIGNMENT ORDERS, DELIVERIES AND BALANCE")},
        {"SummaryDelivery-rounds",
         "Rounds/SummaryDelivery.rpt",
         {QStringLiteral("R1"), start, end, QStringLiteral("TS1"), QStringLiteral("RD1"), ward,
          hospitalName},
         {},
         {QStringLiteral("PO-C1|10/07/2026|T1|ALPHA TABLET|40|25|15|2.00|30.00"),
          QStringLiteral("PO-C1|10/07/2026|T3|GAMMA GLOVES|10|0|10|1.00|10.00")},
         {QStringLiteral("Total ACME PHARMA|40.00")},
         {QStringLiteral("GRAND TOTAL|40.00")},
         QStringLiteral("Orders of 10/01/2026 to 10/31/2026, round RD1")},
        {"DrugSpeed-fast",
         "DrugSpeed.rpt",
         {start, end, 1, QStringLiteral("R1"), QStringLiteral("0")},
         {},
         {QStringLiteral("1|T2|BETA SYRUP|RECEIVING WARD|100|600|5.00|500.00"),
          QStringLiteral("2|T1|ALPHA TABLET|RECEIVING WARD|65|75|2.00|130.00")},
         {},
         {QStringLiteral("TOTAL|630.00")},
         QStringLiteral("FAST MOVING DRUGS")},
        {"DrugSpeed-slow",
         "DrugSpeed.rpt",
         {},
         {{QStringLiteral("@STARTDATE"), start},
          {QStringLiteral("@ENDDATE"), end},
          {QStringLiteral("@ISFAST"), false},
          {QStringLiteral("@SPEED"), false},
          {QStringLiteral("@LOCATIONID"), QStringLiteral("R1")},
          {QStringLiteral("LOCATION"), ward}},
         {QStringLiteral("1|T1|ALPHA TABLET|RECEIVING WARD|65|75|2.00|130.00"),
          QStringLiteral("2|T2|BETA SYRUP|RECEIVING WARD|100|600|5.00|500.00")},
         {},
         {QStringLiteral("TOTAL|630.00")},
         QStringLiteral("SLOW MOVING DRUGS")},
        {"DrugSpeed-nonmoving",
         "DrugSpeed.rpt",
         {start, end, 3, QStringLiteral("R1"), ward},
         {},
         {QStringLiteral("1|T3|GAMMA GLOVES|RECEIVING WARD|0|10|1.00|0.00")},
         {},
         {QStringLiteral("TOTAL|0.00")},
         QStringLiteral("NON-MOVING ITEMS")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sample);
        const QString path = GetReportPath(QLatin1String(c.file));
        if (c.named.isEmpty())
            OpenMainReport(path, c.values);
        else
            OpenMainReport2(path, c.named);
        // An ASSERT ends the whole test, so later cases are not run. That is wanted here, since
        // the lines below dereference the report.
        ASSERT_TRUE(CurrentReport);
        const ReportOutput &out = CurrentReport->output();
        // Whole lists are compared, so an extra row or another order fails too. DrugSpeed depends
        // on this: fast moving puts T2 with 100 before T1 with 65, and slow moving has the same
        // rows the other way round.
        EXPECT_EQ(rowTexts(out, OutputRow::Detail), c.details);
        EXPECT_EQ(rowTexts(out, OutputRow::GroupFooter), c.groupFooters);
        EXPECT_EQ(rowTexts(out, OutputRow::Totals), c.totals);
        // The header may hold further pieces, such as the hospital's name; only the presence of
        // this one is checked.
        EXPECT_TRUE(headerTexts(out).contains(c.header))
            << headerTexts(out).join(u'/').toStdString();
        keepPdf(*CurrentReport, QLatin1String(c.sample));
    }
}

// Exported on a German workstation, whose C library writes a decimal comma, each monitoring
// report's workbook holds its figures as numbers in the file format's own form, each equal to
// what the report shows: ALPHA TABLET ends at 75 x 2.00 = 150.00, the ward at 150.00 + 3,000.00
// + 10.00 = 3,160.00.
TEST_F(MonitoringReportsTest, ExportedFiguresAreNumbersUnderAGermanWorkstation)
{
    // Made before the reports are opened and kept to the end of the test, so that opening and
    // exporting both happen under the German C locale. Where no such locale can be had, the test
    // is skipped and does not pass unproven.
    const SheetNumbers::GermanCLibrary germanNumbers;
    if (!germanNumbers.ok())
        GTEST_SKIP() << "no German locale can be made on this machine";
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A failed ASSERT returns from the middle of the loop, so the default QLocale is put back by a
    // guard. It refers to the variable before, which is declared earlier and thus outlives it.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    MonitoringScope scope;
    scope.locationId = QStringLiteral("R1");
    scope.period = monitoringPeriod(QDateTime(QDate(2026, 10, 1), QTime(0, 0)),
                                    QDateTime(QDate(2026, 10, 31), QTime(0, 0)), false);
    MonitoringReport(conn(), scope);
    const QString ward = QStringLiteral("RECEIVING WARD");
    const struct {
        const char *file;
        QVariantList values;
        QVariantMap named;
        // The ward's closing value as the workbook should store it: 3160, without the grouping
        // comma and the decimals that the printed 3,160.00 has. EXCLUDEZERO is N in the second
        // case, so the 10.00 of T3 is part of the sum there too.
        const char *ward;
    } cases[] = {
        {"rptMonitor.rpt", {ward, QStringLiteral("01-Oct-2026  to 31-Oct-2026")}, {}, "3160"},
        {"ZevororozMonitoring.rpt",
         {},
         {{QStringLiteral("@LOCATIONID"), QStringLiteral("R1")},
          {QStringLiteral("@STARTDATE"), QStringLiteral("2026-10-01")},
          {QStringLiteral("@ENDDATE"), QStringLiteral("2026-10-31")},
          {QStringLiteral("HOSPITALNAME"), hospital().HospitalName},
          {QStringLiteral("HOSPITALADDRESS"), hospital().HospitalAddress},
          {QStringLiteral("LOCATIONNAME"), ward},
          {QStringLiteral("EXCLUDEZERO"), QStringLiteral("N")},
          {QStringLiteral("ACTUALENDDATE"), QStringLiteral("2026-10-31")},
          {QStringLiteral("@ISALLCLASS"), QStringLiteral("Y")},
          {QStringLiteral("@CLASSIFICATIONID"), QStringLiteral("TC2")}},
         "3160"},
    };
    QTemporaryDir folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = GetReportPath(QLatin1String(c.file));
        if (c.named.isEmpty())
            OpenMainReport(path, c.values);
        else
            OpenMainReport2(path, c.named);
        ASSERT_TRUE(CurrentReport);
        // Both passes write to the same path, so a workbook has to be checked before the next
        // export takes its place.
        const QString xlsx = folder.filePath(QStringLiteral("monitor.xlsx"));
        exportXlsx(*CurrentReport, xlsx);
        // faults() lists its findings as texts. Comparing the joined list with an empty string
        // makes a failure print each of them.
        EXPECT_EQ(SheetNumbers::faults(*CurrentReport, xlsx).join(u'\n').toStdString(),
                  std::string());
        const QStringList numbers = SheetNumbers::numberCells(xlsx);
        // The stored text must match exactly. A cell written as 150,00 or 3.160 would not be
        // found, which is how a German separator in the file would show.
        EXPECT_TRUE(numbers.contains(QStringLiteral("150")) &&
                    numbers.contains(QLatin1String(c.ward)))
            << numbers.join(u' ').toStdString();
    }
}

// Stock at a location is valued at the location's own average where locations keep one
// (IsCanConvert), at the item master's otherwise: without IsCanConvert a receipt leaves the
// location's figure where it was. BETA SYRUP's master average moved to 2.172796 while the
// receiving ward's row still says 5.
TEST_F(MonitoringReportsTest, StockIsValuedAtTheAverageTheLocationKeeps)
{
    // Only the master's average changes; the ward's row and the stock cards stay at 5. Each report
    // can therefore show just one of two values for the item, and the value tells which average it
    // used.
    run("UPDATE tbInvMaster SET AverageCost = 2.172796 WHERE ItemID = 'T2'");
    const QString start = QStringLiteral("10/01/2026");
    const QString end = QStringLiteral("10/31/2026");
    const QVariantMap location{{QStringLiteral("@LOCATIONID"), QStringLiteral("R1")}};
    struct Case {
        const char *file;
        QVariantList values;
        QVariantMap named;
        // BETA SYRUP's value at the master's average, and at the location's.
        const char *atMaster;
        // Both columns hold the same quantity at different averages. The 600 on hand give 600 x
        // 2.172796 = 1,303.68 or 3,000.00, the 200 above the maximum give 434.56 or 1,000.00, and
        // the 100 moved in October give 217.28 or 500.00.
        const char *atLocation;
    };
    // The non-moving report starts at 1 November because the last card of T2 is dated 12 October;
    // with a start inside October the item would have moved and its row would be missing.
    const QList<Case> cases{
        {"rptStockValueByClass.rpt", {}, location, "1,303.68", "3,000.00"},
        {"OverUnderStockedReport.rpt",
         {QStringLiteral("R1"), QStringLiteral("X"), 1},
         {},
         "434.56",
         "1,000.00"},
        {"ZevororozSheet.rpt", {}, location, "1,303.68", "3,000.00"},
        {"ZevororozSheet_Formulary.rpt", {}, location, "1,303.68", "3,000.00"},
        {"rptReportCabinet.rpt", {}, location, "1,303.68", "3,000.00"},
        {"rptMasterInvListbyCategory.rpt",
         {},
         {{QStringLiteral("@LOCATIONID"), QStringLiteral("R1")},
          {QStringLiteral("ALLLOCATIONS"), 0}},
         "1,303.68",
         "3,000.00"},
        {"rptMasterInvListbyProductClass.rpt",
         {},
         {{QStringLiteral("@LOCATIONID"), QStringLiteral("R1")},
          {QStringLiteral("ALLLOCATIONS"), 0}},
         "1,303.68",
         "3,000.00"},
        {"Report_NonMovingZevororozItem.rpt",
         {},
         {{QStringLiteral("@LOCATIONID"), QStringLiteral("R1")},
          {QStringLiteral("@STARTDATE"), QStringLiteral("2026-11-01")}},
         "1,303.68",
         "3,000.00"},
        {"DrugSpeed.rpt",
         {start, end, 1, QStringLiteral("R1"), QStringLiteral("0")},
         {},
         "217.28",
         "500.00"},
    };
    for (const bool locationsKeepTheirOwn : {false, true}) {
        SCOPED_TRACE(locationsKeepTheirOwn ? "IsCanConvert on" : "IsCanConvert off");
        // The setting is changed in the database between the two rounds, and each report is opened
        // anew afterwards, so it has to go by the value stored at that moment.
        run("UPDATE tbHospitalInfo SET IsCanConvert = :on",
            {{QStringLiteral("on"), locationsKeepTheirOwn ? 1 : 0}});
        for (const Case &c : cases) {
            SCOPED_TRACE(c.file);
            const QString path = GetReportPath(QLatin1String(c.file));
            if (c.named.isEmpty())
                OpenMainReport(path, c.values);
            else
                OpenMainReport2(path, c.named);
            ASSERT_TRUE(CurrentReport);
            QStringList syrup;
            for (const QString &row : rowTexts(CurrentReport->output(), OutputRow::Detail))
                if (row.contains(QLatin1String("BETA SYRUP")))
                    syrup << row;
            // The fixture stocks T2 in one ward only, so exactly one row is expected. With none,
            // first() below would have nothing to return, and with several it would be unclear
            // which one was checked.
            ASSERT_EQ(syrup.size(), 1)
                << rowTexts(CurrentReport->output(), OutputRow::Detail).join(u'\n').toStdString();
            const QStringList cells = syrup.first().split(QLatin1Char('|'));
            // The cell has to equal the value as a whole. Searching the joined row for a part
            // would accept 11,000.00 where 1,000.00 is meant.
            EXPECT_TRUE(
                cells.contains(QLatin1String(locationsKeepTheirOwn ? c.atLocation : c.atMaster)))
                << syrup.first().toStdString();
        }
    }
}

// Every value is a quantity times the stored average, rounded once where it is printed: the
// average printed as 2.17 values 600 at 1,303.68, not at 1,302.00.
TEST_F(MonitoringReportsTest, ValuesTakeTheStoredAverageNotThePrintedOne)
{
    // The same average goes into the item master, the ward's stock and the stock cards. Whichever
    // of them a report reads, the exact figure is 2.172796, and only early rounding can change the
    // result.
    run("UPDATE tbInvMaster SET AverageCost = 2.172796 WHERE ItemID = 'T2'");
    run("UPDATE tbInvent SET AverageCost = 2.172796 WHERE ItemID = 'T2'");
    run("UPDATE tbInvStockCard SET AverageCost = 2.172796 WHERE ItemID = 'T2'");
    const QString start = QStringLiteral("10/01/2026");
    const QString end = QStringLiteral("10/31/2026");
    const QString ward = QStringLiteral("RECEIVING WARD");
    const QString hospitalName = hospital().HospitalName;
    MonitoringScope scope;
    scope.locationId = QStringLiteral("R1");
    scope.period = monitoringPeriod(QDateTime(QDate(2026, 10, 1), QTime(0, 0)),
                                    QDateTime(QDate(2026, 10, 31), QTime(0, 0)), false);
    MonitoringReport(conn(), scope);
    struct Case {
        const char *file;
        QVariantList values;
        QVariantMap named;
        // BETA SYRUP's row: the average as printed and the values of its balances.
        QStringList figures;
    };
    // From the stored average, 500 x 2.172796 = 1,086.40 and 600 x 2.172796 = 1,303.68. Had the
    // printed 2.17 been used, the row would show 1,085.00 and 1,302.00.
    const QStringList beginningAndEnd{QStringLiteral("2.17"), QStringLiteral("1,086.40"),
                                      QStringLiteral("1,303.68")};
    // ZevororozReport prints no value for the opening balance, so only its average and closing
    // value are looked for.
    const QList<Case> cases{
        {"rptMonitor.rpt",
         {ward, QStringLiteral("01-Oct-2026  to 31-Oct-2026")},
         {},
         beginningAndEnd},
        {"ZevororozMonitoring.rpt",
         {},
         {{QStringLiteral("@LOCATIONID"), QStringLiteral("R1")},
          {QStringLiteral("@STARTDATE"), QStringLiteral("2026-10-01")},
          {QStringLiteral("@ENDDATE"), QStringLiteral("2026-10-31")},
          {QStringLiteral("LOCATIONNAME"), ward},
          {QStringLiteral("ACTUALENDDATE"), QStringLiteral("2026-10-31")},
          {QStringLiteral("@ISALLCLASS"), QStringLiteral("Y")}},
         beginningAndEnd},
        {"ZevororozReport.rpt",
         {QStringLiteral("R1"), start, end},
         {},
         {QStringLiteral("2.17"), QStringLiteral("1,303.68")}},
        {"MonthlyPharmacyZevororozSupplies.rpt",
         {QStringLiteral("R1"), ward, start, end, hospitalName, hospital().HospitalAddress},
         {},
         beginningAndEnd},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = GetReportPath(QLatin1String(c.file));
        if (c.named.isEmpty())
            OpenMainReport(path, c.values);
        else
            OpenMainReport2(path, c.named);
        ASSERT_TRUE(CurrentReport);
        QStringList syrup;
        for (const QString &row : rowTexts(CurrentReport->output(), OutputRow::Detail))
            if (row.contains(QLatin1String("BETA SYRUP")))
                syrup << row;
        ASSERT_EQ(syrup.size(), 1);
        const QStringList cells = syrup.first().split(QLatin1Char('|'));
        // The figures may stand in any column, since the layouts arrange them differently; their
        // positions are checked by the first test.
        for (const QString &figure : c.figures)
            EXPECT_TRUE(cells.contains(figure))
                << figure.toStdString() << " in " << syrup.first().toStdString();
    }
}
