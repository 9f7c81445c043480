/*
 * Drives the inventory report windows the way a user would and compares the printed detail lines
 * with figures worked out from one small set of stock data. The fixture writes that data afresh
 * before each test. Most tests then open a window, set its selector and controls, click its first
 * button and read the report left in CurrentReport. Tests steer the choice of report through
 * shared state such as hospital(), workstation() and reportEngine(), which is set before the
 * window opens. A few tests call the fill routines or report procedures directly and read the rows
 * they produce.
 */
#include "core/clsinvswitches.h"
#include "inventoryreports/frmexpiringdrugs.h"
#include "inventoryreports/frmformulary.h"
#include "inventoryreports/frmmasterinvlistdate.h"
#include "inventoryreports/frmmasterinvlistfordate.h"
#include "inventoryreports/masterlists.h"
#include "inventoryreports/simplewindows.h"
#include "inventoryreports/spanwindows.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/db/procedures.h"
#include "reporting/engine/worktables.h"
#include "support/reportwindows.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

namespace
{

// Two wards and a warehouse, three items with their generics, prices, stock levels and expiry
// dates, a month of stock cards, a receipt, a transfer, a count correction, an open
// requisition and a part-delivered order.
class SelectionWindowsTest : public ReportWindowTest
{
protected:
    // The rows depend on one another, so a changed quantity, date or cost moves expected lines in
    // several tests. The stock cards, the on-hand figures and the documents below must go on
    // telling the same story.
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        useTestHospital();
        // The windows start at this location: the first test finds R1 in the location box without
        // choosing it.
        workstation().DefaultLocation = QStringLiteral("R1");
        run("INSERT INTO tbInvLocation (LocationID, Location, Status, isWarehouse, "
            "isDispensingArea) VALUES ('R1', 'RECEIVING WARD', 'A', 0, 1), "
            "('R2000', 'SURGERY WARD', 'A', 0, 1), ('W1', 'TEST WAREHOUSE', 'A', 1, 0)");
        // The signed-in employee is given the two wards but not the warehouse. The consolidated
        // windows later pick both wards by name from their lists.
        conn().execute(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) VALUES "
                                      "(:u, 'R1'), (:u, 'R2000')"),
                       {{QStringLiteral("u"), session().employeeCode()}});
        run("INSERT INTO tbInvClassification (ItemClassificationID, ItemClassificationName, "
            "Status) VALUES ('TC1', 'TEST MEDICINES', 'A'), ('TC22', 'TEST SUPPLIES', 'A')");
        run("INSERT INTO tbInvCategory (CategoryID, Category) VALUES ('CAT1', 'TEST ORALS')");
        run("INSERT INTO tbInvUnitOfMeasure (UnitOfMeasureID, UnitOfMeasure, Status) VALUES "
            "(901, 'TEST BOTTLE', 'A')");
        run("INSERT INTO tbInvSupplier (SupplierID, SupplierName, Status) VALUES "
            "('TS1', 'ACME PHARMA', 'A'), ('TS2', 'BETA TRADING', 'A')");
        run("INSERT INTO tbForGeneric (GenericID, GenericName, Status) VALUES "
            "('G1', 'AMOXICILLIN', '0'), ('G2', 'ASCORBIC ACID', '0')");
        // Only the keys Q12 and Q exist here, so the two generics reach their class by different
        // routes. G1 has the node Q12.3 and finds Q12; G2 has Q17, which matches no class, and
        // falls back to Q.
        run("INSERT INTO tbForClassification (ClassificationID, ClassificationName, Node_Key) "
            "VALUES ('K12', 'TEST ANTI-INFECTIVES', 'Q12'), ('K1', 'TEST ANAESTHETICS', 'Q')");
        run("INSERT INTO tbForNodes (Node_ID, Node_Type, Node_Key) VALUES "
            "('G1', 2, 'Q12.3'), ('G2', 2, 'Q17')");
        // The items differ in what they lack. T3 has no generic, only T1 has a category, and only
        // T2 has a unit of measure. List cost and average cost also differ for T1 (1.5 and 2) and
        // T2 (4 and 5), so a report that takes the wrong one prints a different amount.
        run("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, Packing, ItemClassificationID, "
            "ItemCategory, SupplierID, UnitOfMeasureID, AverageCost, ListCost, GenericID) VALUES "
            "('T1', 'ALPHA TABLET', '10 MG', 100, 'TC1', 'CAT1', 'TS1', NULL, 2, 1.5, 'G1'), "
            "('T2', 'BETA SYRUP', '60 ML', 1, 'TC1', NULL, 'TS1', 901, 5, 4, 'G2'), "
            "('T3', 'GAMMA GLOVES', 'LARGE', 50, 'TC22', NULL, 'TS2', NULL, 1, 1, NULL)");
        // At R1, T1 (75 under 80) and T2 (-4 under 10) are below their minimum, while T3 (10 over
        // 5) is not, so reports of low stock list the first two. T2's negative balance tests that
        // an order adds the shortage: up to 30 from -4 is 34.
        run("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, AverageCost, "
            "SellingPriceIn, SellingPriceOut, MinStockLevel, MaxStockLevel, AveConsumption, "
            "ExpiryDate) VALUES "
            "('R1', 'T1', 0, 75, 2, 3, 3.5, 80, 200, 120, '2026-11-20 00:00:00'), "
            "('R1', 'T2', 0, -4, 5, 7, 8, 10, 30, 5, NULL), "
            "('R1', 'T3', 0, 10, 1, 1.5, 2, 5, 20, 8, '2027-06-01 00:00:00'), "
            "('R2000', 'T1', 0, 30, 2, 3, 3.5, 0, 0, 0, NULL), "
            "('W1', 'T1', 0, 500, 2, 3, 3.5, 0, 0, 0, NULL)");
        // The last three values are quantity, balance after the movement, and cost. T1 runs 100,
        // less 30 is 70, less 40 is 30, less 4 is 26, plus 5 is 31, plus 44 is 75. October
        // therefore closes at 31 while the ward now holds 75, which tells a report at a date from
        // one of the present stock.
        card("R1", "T1", "2026-09-30 10:00:00", "PU", 100, 100, 2);
        card("R1", "T1", "2026-10-10 09:00:00", "WD", 30, 70, 2);
        card("R1", "T1", "2026-10-15 09:00:00", "PH", 40, 30, 2);
        card("R1", "T1", "2026-10-16 09:00:00", "CS", 4, 26, 2);
        card("R1", "T1", "2026-10-20 09:00:00", "PC", 5, 31, 2);
        card("R1", "T1", "2026-11-02 09:00:00", "PU", 44, 75, 2);
        // This sale falls at 23:00 on the last day of October. A report for the month shows T2's 4
        // issued only if it takes in the whole of its end day.
        card("R1", "T2", "2026-10-31 23:00:00", "PH", 4, -4, 5);
        card("R1", "T3", "2026-09-15 08:00:00", "PU", 10, 10, 1);
        card("R2000", "T1", "2026-10-12 09:00:00", "PH", 2, 30, 2);
        // The correction has no stock card of its own, and T3's only card already stands at 10. It
        // appears in the corrections report as 10 - 12 = -2, but not among T3's movements in the
        // transaction summary.
        run("INSERT INTO tbInvAdjustment (LocationID, ItemID, TransNum, TransDate, OldBalance, "
            "NewBalance, AverageCost, UserID, Purpose) VALUES ('R1', 'T3', 'CNT-0001', "
            "'2026-10-25 09:00:00', 12, 10, 1, 'CLERK', 'MONTHLY COUNT')");
        run("INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, SummaryCode, LocationID, "
            "SupplierID, TransDate) VALUES (9101, 'RR-T1', 'PU', 'R1', 'TS1', "
            "'2026-09-30 10:00:00')");
        // This lot expires on 10 November and the issued one below on 5 December, so a period of
        // one month from 31 October reaches the first and it takes two months to reach the second.
        run("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, ListCost, "
            "ExpirationDate, LotNumber) VALUES (9101, 'T1', 100, 2, '2026-11-10 00:00:00', "
            "'LOT-A')");
        run("INSERT INTO tbInvWithdrawHeader (RecordNumber, TransNum, LocationID, "
            "TargetLocationID, TransDate) VALUES (9201, 'WD-T1', 'R1', 'R2000', "
            "'2026-10-10 09:00:00')");
        run("INSERT INTO tbInvWithdrawDetails (RecordNumber, ItemID, Quantity, ExpiryDate, "
            "LotNumber) VALUES (9201, 'T1', 30, '2026-12-05 00:00:00', 'LOT-B')");
        // The two requisitions differ in status, U and P. The requisition report is expected to
        // list only PR-T1, whose 12 of T2 at 4 come to 48.00.
        run("INSERT INTO tbInvRIVHeader (RecordNumber, RIVNumber, RIVDate, LocationID, "
            "OrderStatus) VALUES (9301, 'PR-T1', '2026-10-03 10:00:00', 'R1', 'U'), "
            "(9302, 'PR-T2', '2026-10-04 10:00:00', 'R1', 'P')");
        run("INSERT INTO tbInvRIVDetails (RecordNumber, ItemID, Qty, UnitCost) VALUES "
            "(9301, 'T2', 12, 4), (9302, 'T3', 5, 1)");
        run("INSERT INTO tbInvPOHeader (RecordNumber, PONumber, SupplierID, LocationID, "
            "OrderDate, OrderStatus) VALUES (9001, 'PO-T1', 'TS1', 'R1', "
            "'2026-10-02 10:00:00', 'B')");
        // T1 has 40 of 100 delivered and so 60 still to come. T3 is fully delivered, and its line
        // must not appear in the undelivered report although it is on the same order.
        run("INSERT INTO tbInvPODetails (RecordNumber, PONumber, ItemID, Quantity, QuantityRecv) "
            "VALUES (9001, 'PO-T1', 'T1', 100, 40), (9001, 'PO-T1', 'T3', 10, 10)");
    }
    // Clicks OK answering No to any export question, then checks the report that opened:
    // its file, and that its detail lines are `lines` (or hold them in order, when `prefix`).
    void expectReport(QPushButton *ok, const QString &file, const QStringList &lines,
                      bool prefix = false)
    {
        // The texts of the boxes shown during the click are kept so that, if no report opens, the
        // failure message can tell what the program said instead.
        const QStringList boxes = clickAnswering(ok, MsgAnswer::No);
        // An ASSERT leaves only the function it stands in. It keeps the lines below from using a
        // null report, but the calling test carries on with its next statement.
        ASSERT_TRUE(CurrentReport)
            << file.toStdString() << ": " << boxes.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(QFileInfo(CurrentReport->filePath()).fileName(), file);
        const QStringList got = detailLines(*CurrentReport);
        if (prefix) {
            // Other locations of the database may come between: the lines in their order.
            QStringList found;
            // Lines that are not expected are dropped before the comparison. A missing, repeated
            // or misplaced expected line still fails, but extra lines pass, so a caller that must
            // rule a line out has to check for it separately.
            for (const QString &line : got)
                if (lines.contains(line))
                    found << line;
            EXPECT_EQ(found, lines) << got.join('\n').toStdString();
        } else
            EXPECT_EQ(got, lines) << got.join('\n').toStdString();
        keepPdf(*CurrentReport, GetBaseName(file));
    }
};

} // namespace

// The count sheets: the window's first state, the "All Locations" box that counts only under
// "None", and each sheet's rows now or at the cut-off.
TEST_F(SelectionWindowsTest, CountSheets)
{
    using W = frmMasterInvListDate;
    W *w = open<W>("frmMasterInvListDate", [](W *w) { w->chkNegative->setVisible(true); });
    EXPECT_TRUE(w->optSupplier->isChecked());
    EXPECT_TRUE(w->fraSupplier->isVisible());
    EXPECT_FALSE(w->fraUOM->isVisible());
    EXPECT_FALSE(w->chkAllLocations->isVisible());
    EXPECT_FALSE(w->dtpReportDate->isVisible());
    EXPECT_EQ(w->cboLocation->Tag, QStringLiteral("R1"));
    w->optNone->click();
    EXPECT_TRUE(w->chkAllLocations->isVisible());
    w->chkAllLocations->click();
    // An empty ID stands for all locations. It is returned only while the box is both ticked and
    // visible, as the checks after the next click show.
    EXPECT_EQ(w->GetLocationID(), QString());
    // Hidden, the tick left from "None" no longer widens the sheet.
    w->optSupplier->click();
    EXPECT_FALSE(w->chkAllLocations->isVisible());
    EXPECT_TRUE(w->chkAllLocations->isChecked());
    EXPECT_EQ(w->GetLocationID(), QStringLiteral("R1"));

    const QString t1 = QStringLiteral("T1|ALPHA TABLET|10 MG|75.00||");
    const QString t2 = QStringLiteral("T2|BETA SYRUP|60 ML|-4||");
    const QString t3 = QStringLiteral("T3|GAMMA GLOVES|LARGE|10||");
    struct Case {
        const char *option;
        bool cutOff;
        bool negative;
        const char *supplier;
        const char *unit;
        const char *file;
        QStringList lines;
    };
    // Each case narrows the three items in its own way: supplier TS2 leaves T3, the negative box
    // leaves T2, unit 901 leaves T2. The cut-off cases show T1 at 31, because the receipt of 44 on
    // 2 November comes later. The formulary sheet goes by class name, so T3 with no class is
    // first, then TEST ANAESTHETICS (T2), then TEST ANTI-INFECTIVES (T1).
    const QList<Case> cases{
        {"optSupplier", false, false, "TS2", "", "rptPhysicalCountSupplier.rpt", {t3}},
        {"optSupplier",
         true,
         false,
         "",
         "",
         "rptPhysicalCountSupplierCutOff.rpt",
         {"T1|ALPHA TABLET|10 MG|31||", "T2|BETA SYRUP|60 ML|-4||",
          "T3|GAMMA GLOVES|LARGE|10||"}},
        {"optNone", false, true, "", "", "rptPhysicalCountNone.rpt", {t2}},
        {"optNone",
         true,
         false,
         "",
         "",
         "rptPhysicalCountNoneCutOff.rpt",
         {"T1|ALPHA TABLET|10 MG|31||", "T2|BETA SYRUP|60 ML|-4||",
          "T3|GAMMA GLOVES|LARGE|10||"}},
        {"optUOM",
         true,
         false,
         "",
         "901",
         "rptPhysicalCountByUOM.rpt",
         {"T2|BETA SYRUP|60 ML|TEST BOTTLE|-4||"}},
        {"optFormulary",
         false,
         false,
         "",
         "",
         "rptPhysicalCount_Formulary.rpt",
         {"T3|GAMMA GLOVES|LARGE|1.50|2.00|10|", "T2|BETA SYRUP|60 ML|7.00|8.00|-4|",
          "T1|ALPHA TABLET|10 MG|3.00|3.50|75|"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // A window is opened for every case, and the option is clicked before the other controls
        // are set.
        w = open<W>("frmMasterInvListDate");
        w->findChild<QRadioButton *>(QLatin1String(c.option))->click();
        if (c.cutOff)
            w->chkCutOff->click();
        // The date is set in all cases but counts only with the cut-off ticked: the formulary case
        // has 31 October here too and still expects T1's present 75, not 31.
        w->dtpReportDate->setDate(QDate(2026, 10, 31));
        w->chkNegative->setChecked(c.negative);
        w->txtSupplierCode->setText(QLatin1String(c.supplier));
        w->txtUOMCode->setText(QLatin1String(c.unit));
        // The sheets of the "None" type group by location, so the ward and warehouse rows of
        // other locations would follow: take the ward's alone.
        expectReport(w->cmdOptions[0], QLatin1String(c.file), c.lines);
    }
}

// The formulary work table: a run replaces only its own rows, and a generic is classified
// under its key before the first point, or under the key's first character.
TEST_F(SelectionWindowsTest, FormularyFillsKeepToTheirRun)
{
    const QString a = QStringLiteral("RUN-A");
    const QString b = QStringLiteral("RUN-B");
    // Run A fills R1, run B fills R2000, then run A fills R1 again under another report type. If
    // the second fill of A added to the first, A would hold 6 rows; if it cleared the whole table,
    // B's row would be gone.
    ASSERT_TRUE(FillFormularyReport(conn(), QStringLiteral("R1"), 1, a));
    ASSERT_TRUE(FillFormularyReport(conn(), QStringLiteral("R2000"), 2, b));
    ASSERT_TRUE(FillFormularyReport(conn(), QStringLiteral("R1"), 2, a));
    EXPECT_EQ(rowsOf("tbInvRptFormulary", a), 3);
    // R2000 stocks only T1, hence one row against the three of R1.
    EXPECT_EQ(rowsOf("tbInvRptFormulary", b), 1);
    Recordset rs = conn().query(QStringLiteral("SELECT ItemID, ClassificationName FROM "
                                               "tbInvRptFormulary WHERE SessionID = :k "
                                               "ORDER BY ItemID"),
                                {{QStringLiteral("k"), a}});
    QStringList classes;
    for (; !rs.isEOF(); rs.MoveNext())
        classes << rs.text(QStringLiteral("ItemID")) + QLatin1Char('|') +
                       rs.text(QStringLiteral("ClassificationName"));
    // T1 goes from Q12.3 to Q12. T2's key Q17 has no point and no class of its own, so its first
    // character Q decides. T3 has no generic and must still get its row, with an empty class name.
    EXPECT_EQ(classes, (QStringList{"T1|TEST ANTI-INFECTIVES", "T2|TEST ANAESTHETICS", "T3|"}));
}

// The formulary window's six reports from their menu selectors, with their rows.
TEST_F(SelectionWindowsTest, FormularyWindowReports)
{
    hospital().MinimumOrAverageMode = 1;
    struct Case {
        int type;
        const char *file;
        QStringList lines;
    };
    // The first two cases tell the costs apart: type 1 prints the average cost, type 2 the list
    // cost and both selling prices. In the for-order cases T1 needs 120 - 75 = 45, at 1.50 making
    // 67.50, and T2 needs 5 + 4 = 9, at 4.00 making 36.00. T3 holds 10 against a consumption of 8,
    // so nothing is ordered and it has no line.
    const QList<Case> cases{
        {1,
         "rptFormulary.rpt",
         {"T3|GAMMA GLOVES|LARGE|10|1.00", "T2|BETA SYRUP|60 ML|-4|5.00",
          "T1|ALPHA TABLET|10 MG|75|2.00"}},
        {2,
         "rptFormularyPriceList.rpt",
         {"T3|GAMMA GLOVES|LARGE|1.00|1.50|2.00", "T2|BETA SYRUP|60 ML|4.00|7.00|8.00",
          "T1|ALPHA TABLET|10 MG|1.50|3.00|3.50"}},
        // Basis "A": up to the average consumption.
        {3,
         "ForOrderByGeneric.rpt",
         {"T1|ALPHA TABLET|10 MG|75|120|45|1.50|67.50",
          "T2|BETA SYRUP|60 ML|-4|5|9|4.00|36.00"}},
        {4,
         "ForOrder.rpt",
         {"T1|ALPHA TABLET|AMOXICILLIN|75|120|45|1.50|67.50",
          "T2|BETA SYRUP|ASCORBIC ACID|-4|5|9|4.00|36.00"}},
        {5, "PRReport.rpt", {"PR-T1|10/03/2026|T2|BETA SYRUP|12|4.00|48.00"}},
        {6, "POreport.rpt", {"PO-T1|10/02/2026|ACME PHARMA|ALPHA TABLET|100|40|60"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // The callback sets the report type on the window as its menu would, and the title and the
        // visible controls checked next follow from that type.
        auto *w =
            open<frmFormulary>("frmFormulary", [&](frmFormulary *w) { w->setReportType(c.type); });
        EXPECT_EQ(w->windowTitle(), formularyTitle(c.type));
        // The start date is offered only for the undelivered orders, type 6. The other types get a
        // value in the hidden picker below without any effect on their expected rows.
        EXPECT_EQ(w->dtpReportDate->isVisible(), c.type == 6);
        w->dtpReportDate->setDate(QDate(2026, 10, 1));
        w->dtEndDate->setDate(QDate(2026, 10, 31));
        expectReport(w->cmdOptions[0], QLatin1String(c.file), c.lines);
    }
}

// What expires in the next month from each source, and the period at a month's end.
TEST_F(SelectionWindowsTest, ExpiringDrugs)
{
    struct Case {
        int type;
        int option;
        const char *file;
        QStringList lines;
    };
    // The three types read different dates: the lot on the receipt, the lot on the transfer, and
    // the expiry date in the ward's own stock row. In the third case T2 has no expiry date and
    // T3's is in June 2027, so T1 alone is listed.
    const QList<Case> cases{
        {1,
         0,
         "rptExpiredDrugs.rpt",
         {"11/10/2026|T1|ALPHA TABLET|10 MG|LOT-A|RR-T1|09/30/2026|100"}},
        {2,
         1,
         "rptIssuance_Expired.rpt",
         {"12/05/2026|T1|ALPHA TABLET|10 MG|LOT-B|WD-T1|10/10/2026|30"}},
        {3, 0, "ExpiredDrugsInvent.rpt", {"11/20/2026|T1|ALPHA TABLET|10 MG||75"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        auto *w = open<frmExpiringDrugs>("frmExpiringDrugs",
                                         [&](frmExpiringDrugs *w) { w->setExpiredType(c.type); });
        // Types 2 and 3 share one title, so only the report file tells them apart.
        EXPECT_EQ(w->windowTitle(), c.type == 1 ? QStringLiteral("Expired from Purchases")
                                                : QStringLiteral("Expired from Zevororoz"));
        // A period is chosen from the start.
        EXPECT_TRUE(w->optDays[0]->isChecked());
        w->dpStart->setDate(QDate(2026, 10, 31));
        w->optDays[c.option]->click();
        expectReport(w->cmdOptions[0], QLatin1String(c.file), c.lines);
        // The end is counted in calendar months from 31 October. One month on there is no 31
        // November, so the period ends on the 30th; two months on it ends on 31 December, which
        // shows that the second option counts from the start date and not from the shortened 30
        // November.
        EXPECT_EQ(CurrentReport->parameterField(1).currentValue(),
                  c.option == 0 ? QStringLiteral("11/30/2026") : QStringLiteral("12/31/2026"));
    }
}

// The one-location windows of stock levels, corrections, classes and the tabular report.
TEST_F(SelectionWindowsTest, LocationReports)
{
    auto *critical = open<frmCriticalStock>("frmCriticalStock");
    // The last column is the quantity that brings the stock up to its maximum: 200 - 75 = 125 for
    // T1, and 30 - (-4) = 34 for T2.
    expectReport(critical->cmdOptions[0], QStringLiteral("CriticalStockReport2.rpt"),
                 {"T1|ALPHA TABLET|10 MG|75|80|200|125",
                  "T2|BETA SYRUP|60 ML|-4|10|30|34"});
    critical = open<frmCriticalStock>("frmCriticalStock");
    // T3 is the only item of TS2 and lies above its minimum, so the expected result is a report
    // without detail lines.
    critical->txtSupplierCode->setText(QStringLiteral(" TS2 "));
    expectReport(critical->cmdOptions[0], QStringLiteral("CriticalStockReport2.rpt"), {});

    auto *corrections = open<frmCorrectionReport>(
        "frmCorrectionReport", [](frmCorrectionReport *w) { w->setReportType(1); });
    EXPECT_EQ(corrections->windowTitle(), QStringLiteral("Report on Corrections"));
    expectReport(corrections->cmdOptions[0], QStringLiteral("rptCorrectionByDate.rpt"),
                 {"10/25/2026|CNT-0001|T3|GAMMA GLOVES|12|10|-2|-2.00|CLERK"});
    corrections = open<frmCorrectionReport>("frmCorrectionReport",
                                            [](frmCorrectionReport *w) { w->setReportType(2); });
    EXPECT_EQ(corrections->windowTitle(), QStringLiteral("Zevororoz Summary Report"));
    // No period is set here, and the lines cover September to November. T1 received 100 + 44 =
    // 144, transferred 30 and sold 40 + 4 - 5 = 39, the 5 having come back, and 144 - 30 - 39
    // leaves 75.
    expectReport(corrections->cmdOptions[0], QStringLiteral("AllTransactionsSummary.rpt"),
                 {"T1|ALPHA TABLET|144|0|30|39|0|75",
                  "T2|BETA SYRUP|0|0|0|4|0|-4",
                  "T3|GAMMA GLOVES|10|0|0|0|0|10"});

    // By range: the period narrows the corrections; the export flag goes with the report.
    auto *byRange = open<frmCorrectionReport>("frmCorrectionReportByRange",
                                              [](frmCorrectionReport *w) { w->setReportType(1); });
    // The period now starts one day after the count of 25 October, so its correction drops out and
    // the report has no lines.
    byRange->dpStart->setDate(QDate(2026, 10, 26));
    expectReport(byRange->cmdOptions[0], QStringLiteral("rptCorrectionByDate.rpt"), {});
    EXPECT_FALSE(reportEngine().ExportReport);
    byRange = open<frmCorrectionReport>("frmCorrectionReportByRange");
    byRange->cmdOptions[1]->click();
    EXPECT_FALSE(reportEngine().ExportReport);

    auto *tabular = open<frmZevororozTabular>("frmZevororozTabular",
                                              [](frmZevororozTabular *w) { w->setReportType(1); });
    EXPECT_EQ(tabular->windowTitle(), QStringLiteral("Zevororoz Report Tabular"));
    tabular->cboClass->setBoundText(QStringLiteral("TC1"));
    tabular->dpStart->setDate(QDate(2026, 10, 1));
    tabular->dpEnd->setDate(QDate(2026, 10, 31));
    // The receipt of 30 September is before the period, so T1's 100 is the opening balance here,
    // and 100 - 30 - 39 gives the closing 31. The receipt of November is left out. Class TC1 keeps
    // T3 off the list.
    expectReport(tabular->cmdOptions[0], QStringLiteral("ZevororozReportTabular.rpt"),
                 {"T1|ALPHA TABLET|100|0|30|39|0|0|31",
                  "T2|BETA SYRUP|0|0|0|4|0|0|-4"});
    EXPECT_EQ(CurrentReport->parameterField(3).currentValue(), QStringLiteral("TC1"));
    EXPECT_EQ(CurrentReport->parameterField(4).currentValue(), QStringLiteral("TEST MEDICINES"));

    struct ClassCase {
        bool all;
        const char *option;
        const char *file;
        QStringList lines;
    };
    // The last column is on hand times average cost, and a negative stock keeps its sign: -4 times
    // 5.00 is -20.00. By category, T2 and T3 have none and come before T1 in TEST ORALS. With all
    // locations ticked the other locations' rows also appear, so the lines are compared with the
    // prefix flag.
    for (const ClassCase &c : QList<ClassCase>{
             {false,
              "optProductClass",
              "rptMasterInvListbyProductClass.rpt",
              {"T1|ALPHA TABLET|10 MG|75|2.00|150.00", "T2|BETA SYRUP|60 ML|-4|5.00|-20.00",
               "T3|GAMMA GLOVES|LARGE|10|1.00|10.00"}},
             {true,
              "optCategory",
              "rptMasterInvListbyCategory.rpt",
              {"T2|BETA SYRUP|60 ML|-4|5.00|-20.00", "T3|GAMMA GLOVES|LARGE|10|1.00|10.00",
               "T1|ALPHA TABLET|10 MG|75|2.00|150.00"}}}) {
        auto *w = open<frmMasterListProdClass>("frmMasterListProdClass");
        w->findChild<QRadioButton *>(QLatin1String(c.option))->click();
        if (c.all)
            w->chkAllLocation->click();
        expectReport(w->cmdOptions[0], QLatin1String(c.file), c.lines, true);
    }
    // No location and not all: the message, and the window stays.
    auto *w = open<frmMasterListProdClass>("frmMasterListProdClass");
    w->cboLocation->setEditText(QString());
    // The report of the loop above would otherwise still be held, and the check that this click
    // opened nothing would fail.
    CurrentReport.reset();
    {
        // The recorder lives only for this block, so it holds just the box raised by this one
        // click.
        RecordedMessages msgs;
        w->cmdOptions[0]->click();
        ASSERT_EQ(msgs.shown().size(), 1);
        EXPECT_EQ(msgs.shown()[0].text, QStringLiteral("Please Choose a location."));
    }
    EXPECT_FALSE(CurrentReport);
    EXPECT_TRUE(w->isVisible());
}

// The BIR window's five reports, and the engine's export offer that the physical inventory
// list asks for and clears.
TEST_F(SelectionWindowsTest, BirStockLevelsPricesAndConsumption)
{
    struct Case {
        const char *type;
        const char *file;
        QStringList lines;
    };
    // The list of the empty type values stock as it stood on the report date: 31 times 2.00 is
    // 62.00 for T1. The slow-moving list with the same date takes the present stock, 75 times 2.00
    // is 150.00, beside the 69 issued (30 + 40 + 4 - 5). T2, whose stock is negative, is not on
    // it.
    const QList<Case> cases{
        {"1",
         "MinimumStockLevelReportForOrder.rpt",
         {"T1|ALPHA TABLET|10 MG|75|80|200|125",
          "T2|BETA SYRUP|60 ML|-4|10|30|34"}},
        {"3",
         "PriceListAll_PerLocation.rpt",
         {"T1|ALPHA TABLET|10 MG|1.50|3.00|3.50", "T2|BETA SYRUP|60 ML|4.00|7.00|8.00",
          "T3|GAMMA GLOVES|LARGE|1.00|1.50|2.00"}},
        // Issued 69 of 75 over the three months, and nothing of 10.
        {"4",
         "SlowMovingDrugs.rpt",
         {"T1|ALPHA TABLET|10 MG|75|69|2.00|150.00",
          "T3|GAMMA GLOVES|LARGE|10|0|1.00|10.00"}},
        {"",
         "ReportZevororozMasterListBIR.rpt",
         {"T1|ALPHA TABLET|10 MG|31|2.00|62.00", "T2|BETA SYRUP|60 ML|-4|5.00|-20.00",
          "T3|GAMMA GLOVES|LARGE|10|1.00|10.00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        auto *w = open<frmMasterInvListBIR>("frmMasterInvListBIR", [&](frmMasterInvListBIR *w) {
            w->setReportType(QLatin1String(c.type));
        });
        // A first character of zero means an empty string, so the box is expected only for the
        // list without a report type.
        EXPECT_EQ(w->chkAll->isVisible(), *c.type == 0);
        w->dtpReportDate->setDate(QDate(2026, 10, 31));
        expectReport(w->cmdOptions[0], QLatin1String(c.file), c.lines);
        // The export offer has been answered No inside expectReport, and the engine's flag must be
        // down again afterwards, or it would still be set for the next report.
        EXPECT_FALSE(reportEngine().ExportReport);
    }
    // The consumption of the month so far: the clock's month.
    auto *w = open<frmMasterInvListBIR>("frmMasterInvListBIR", [](frmMasterInvListBIR *w) {
        w->setReportType(QStringLiteral("5"));
    });
    CurrentReport.reset();
    // No date is set and only the file name is checked, because the rows follow the clock's month
    // and not the October data.
    w->cmdOptions[0]->click();
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(QFileInfo(CurrentReport->filePath()).fileName(),
              QStringLiteral("ConsumptionOnMonth_New.rpt"));
    // The price list's menu sets the caption first, which loads the window with no report
    // type: "All Locations" is offered there too, and the caption stays.
    w = open<frmMasterInvListBIR>("frmMasterInvListBIR", [](frmMasterInvListBIR *w) {
        w->setWindowTitle(QStringLiteral("Price List"));
        w->setReportType(QStringLiteral("3"));
    });
    EXPECT_TRUE(w->chkAll->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Price List"));
    w->close();
    // Unloaded, the window forgets its selector.
    w = open<frmMasterInvListBIR>("frmMasterInvListBIR");
    EXPECT_EQ(w->ReportType(), QString());
}

// The consolidated windows: sales of the chosen locations (long IDs whole), the notice where a
// choice has no report, the consolidated master list and the for-order list by class.
TEST_F(SelectionWindowsTest, ConsolidatedWindows)
{
    // Sets every entry one way or the other, so earlier choices are cleared. A name that is not in
    // the list is passed over without an error.
    const auto pick = [](QListWidget *list, const QStringList &names) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setSelected(names.contains(list->item(i)->text()));
    };
    auto *sales =
        open<frmConsolidated>("frmConsolidated", [](frmConsolidated *w) { w->setReportOption(2); });
    pick(sales->lstLocation, {"RECEIVING WARD", "SURGERY WARD"});
    sales->dpStart->setDate(QDate(2026, 10, 1));
    sales->dpEnd->setDate(QDate(2026, 10, 31));
    // T1 in the first ward has 40 - 5 = 35 in one column and 4 in the out-patient one, together 39
    // at 2, making 78.00. The transfer of 30 is not a sale. The second ward's T1 gets its own
    // line, 2 at 2, and is not added to the first.
    expectReport(sales->cmdOptions[0], QStringLiteral("SummaryOfSales_Consolidated.rpt"),
                 {"T1|ALPHA TABLET|10 MG|35|4|39|78.00",
                  "T2|BETA SYRUP|60 ML|4|0|4|20.00",
                  "T1|ALPHA TABLET|10 MG|2|0|2|4.00"});
    // Each ID stands between asterisks, so a search for *R1* cannot match inside a longer ID that
    // begins the same way.
    EXPECT_EQ(CurrentReport->parameterField(2).currentValue(), QStringLiteral("*R1*,*R2000*"));
    EXPECT_EQ(CurrentReport->parameterField(3).currentValue(),
              QStringLiteral("RECEIVING WARD , SURGERY WARD"));

    // With the time switch: the pickers open at today's first and last minute, and every
    // location's sales between the two moments.
    run("DELETE FROM tbInvSwitch WHERE IDKey = '228'");
    run("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('228', 1)");
    // The switches are read again after the row is written, since the windows go by the set held
    // in hospital(). The delete before the insert keeps the key from being there twice.
    hospital().InvSwitches.load(conn());
    sales =
        open<frmConsolidated>("frmConsolidated", [](frmConsolidated *w) { w->setReportOption(2); });
    EXPECT_EQ(sales->dpStart->dateTime(), QDateTime(Clock::today(), QTime(0, 0)));
    EXPECT_EQ(sales->dpEnd->dateTime(), QDateTime(Clock::today(), QTime(23, 59, 59)));
    sales->chkAllLocations->click();
    EXPECT_FALSE(sales->lstLocation->isEnabled());
    // The start is the exact minute of the sale of 40, which must count, and the end is one minute
    // before the sale of 4 on the 16th, which must not. That leaves 40 at 2, making 80.00.
    sales->dpStart->setDateTime(QDateTime(QDate(2026, 10, 15), QTime(9, 0)));
    sales->dpEnd->setDateTime(QDateTime(QDate(2026, 10, 16), QTime(8, 59)));
    expectReport(sales->cmdOptions[0],
                 QStringLiteral("SummaryOfSales_ConsolidatedAllLocationsDT.rpt"),
                 {"T1|ALPHA TABLET|10 MG|40|0|40|80.00"}, true);
    // The comparison above ignores extra lines, so the full October line has to be ruled out here.
    EXPECT_FALSE(detailLines(*CurrentReport)
                     .contains(QStringLiteral("T1|ALPHA TABLET|10 MG|35|4|39|78.00")));
    // Both the row and the loaded set are put back, so that the windows opened further down work
    // with whole dates again.
    run("DELETE FROM tbInvSwitch WHERE IDKey = '228'");
    hospital().InvSwitches = clsInvSwitches();

    // The one-location shape, out-patient sales only.
    hospital().ClientName = QStringLiteral("QZKWJ");
    sales =
        open<frmConsolidated>("frmConsolidated", [](frmConsolidated *w) { w->setReportOption(2); });
    EXPECT_FALSE(sales->chkAllLocations->isVisible());
    pick(sales->lstLocation2, {"RECEIVING WARD"});
    sales->optPatientType[1]->click();
    sales->dpStart->setDate(QDate(2026, 10, 1));
    sales->dpEnd->setDate(QDate(2026, 10, 31));
    // Only the sale of 4 is an out-patient one: 4 at 2 makes 8.00. T2's sale is not, so T2 has no
    // line.
    expectReport(sales->cmdOptions[0], QStringLiteral("SummaryOfSales_OutPatient.rpt"),
                 {"T1|ALPHA TABLET|10 MG|0|4|4|8.00"});

    // The summary of issuances exists for one hospital; elsewhere the program says so and the
    // viewer shows nothing old. Its menu's caption replaces the one the window loads with.
    hospital().ClientName = QStringLiteral("ABC");
    sales = open<frmConsolidated>("frmConsolidated", [](frmConsolidated *w) {
        w->setReportOption(1);
        w->setWindowTitle(QStringLiteral("Summary Report of Sales"));
    });
    EXPECT_EQ(sales->windowTitle(), QStringLiteral("Summary Report of Sales"));
    CurrentReport.reset();
    {
        RecordedMessages msgs;
        sales->cmdOptions[0]->click();
        ASSERT_EQ(msgs.shown().size(), 1);
        EXPECT_TRUE(msgs.shown()[0].text.contains(QStringLiteral("not available")));
    }
    EXPECT_FALSE(CurrentReport);

    auto *master = open<frmMasterInvConsolidated>(
        "frmMasterInvConsolidated", [](frmMasterInvConsolidated *w) { w->setReportType(1); });
    pick(master->lstLocation, {"RECEIVING WARD", "SURGERY WARD"});
    master->dtpReportDate->setDate(QDate(2026, 10, 15));
    // A date within the month stands for the whole month, as the period checked below shows. T1's
    // 69 is what went out in October, but the stock beside it is the present 75, not the closing
    // 31. T3 had no issues, and its quantity prints blank, not as zero.
    expectReport(master->cmdOptions[0], QStringLiteral("rptMasterInvConsolidated.rpt"),
                 {"T1|ALPHA TABLET|10 MG|69|75", "T2|BETA SYRUP|60 ML|4|-4",
                  "T3|GAMMA GLOVES|LARGE||10", "T1|ALPHA TABLET|10 MG|2|30"});
    EXPECT_EQ(CurrentReport->parameterField(0).currentValue(),
              QStringLiteral("10/01/2026 to 10/31/2026"));

    auto *forOrder = open<frmConsolidatedClassification>("frmConsolidatedClassification");
    pick(forOrder->lstClassification, {"TEST MEDICINES", "TEST SUPPLIES"});
    // The order is valued at list cost: 125 at 1.50 is 187.50 and 34 at 4.00 is 136.00. T3's class
    // is chosen too, but its stock is above the minimum, so it has no line.
    expectReport(forOrder->cmdOptions[0], QStringLiteral("rptForOrder_GHWZ.rpt"),
                 {"T1|ALPHA TABLET|10 MG|75|80|200|125|187.50",
                  "T2|BETA SYRUP|60 ML|-4|10|30|34|136.00"});
    EXPECT_EQ(CurrentReport->parameterField(1).currentValue(), QStringLiteral("*TC1*,*TC22*"));
}

// The hospital that prints a final list keeps each period's closing balances and lists them,
// not what the location holds now; a second print replaces the kept copy.
TEST_F(SelectionWindowsTest, FinalMasterListShowsThePeriodAsItClosed)
{
    const QString key = QStringLiteral("RUN-F");
    // The fill is given 1 November as the end of October, while the window further down is given
    // 31 October. Both must include T2's sale at 23:00 on the 31st. Running it twice for the same
    // period must leave 3 kept rows, not 6.
    for (int i = 0; i < 2; ++i)
        fillMasterListFormularyFinal(conn(), QStringLiteral("R1"), QDate(2026, 10, 1),
                                     QDate(2026, 11, 1), key);
    EXPECT_EQ(conn()
                  .query(QStringLiteral("SELECT COUNT(*) AS N FROM tbInvMasterBackup "
                                        "WHERE LocationID = 'R1'"))
                  .integer(QStringLiteral("N")),
              3);
    Recordset rs = conn().query(QStringLiteral("SELECT ItemID, QuantityOut, OnHand FROM "
                                               "tbInvRptMasterInvList WHERE SessionID = :k "
                                               "ORDER BY ItemID"),
                                {{QStringLiteral("k"), key}});
    QStringList rows;
    for (; !rs.isEOF(); rs.MoveNext())
        rows << QStringLiteral("%1|%2|%3")
                    .arg(rs.text(QStringLiteral("ItemID")))
                    .arg(rs.value(QStringLiteral("QuantityOut")).toDouble())
                    .arg(rs.value(QStringLiteral("OnHand")).toDouble());
    // T1 closed October at 31 (it holds 75 now, after November's receipt).
    EXPECT_EQ(rows, (QStringList{"T1|69|31", "T2|4|-4", "T3|0|10"}));

    // Through the date-range master list of that hospital.
    hospital().ClientName = QStringLiteral("RZD");
    reportEngine().MasterInvListMode = 1;
    auto *w = open<frmMasterInvListForDate>("frmMasterInvListForDate");
    w->dtpReportDate->setDate(QDate(2026, 10, 1));
    w->dtpEndDate->setDate(QDate(2026, 10, 31));
    // The window must give the same quantities as the direct fill, valued at the closing stock: 31
    // at 2.00 is 62.00, where the present 75 would give 150.00.
    expectReport(w->cmdOptions[0], QStringLiteral("rptMasterInvList_Formulary.rpt"),
                 {"T1|ALPHA TABLET|10 MG|69|31|2.00|62.00",
                  "T2|BETA SYRUP|60 ML|4|-4|5.00|-20.00",
                  "T3|GAMMA GLOVES|LARGE|0|10|1.00|10.00"});
}

// Each window opens from its selector with its own title; the pictures are kept beside the
// rendered reports for a person to look at.
TEST_F(SelectionWindowsTest, WindowsOpenWithTheirTitles)
{
    struct Case {
        const char *window;
        const char *property;
        QVariant value;
        const char *title;
    };
    // A null property marks a window that has no selector and is shown as it loads.
    const QList<Case> cases{
        {"frmMasterInvListDate", nullptr, {}, "Master Zevororoz List"},
        {"frmFormulary", "ReportType", 6, "Undelivered PO Report"},
        {"frmConsolidated", "ReportOption", 2, "Summary of Sales"},
        {"frmMasterInvConsolidated", "ReportType", 1, "Master Zevororoz Consolidated"},
        {"frmMasterInvListBIR", "ReportType", QString(), "Master Zevororoz List"},
        {"frmConsolidatedClassification", nullptr, {}, "For Order Report"},
        {"frmMasterListProdClass", nullptr, {}, "Master Zevororoz List"},
        {"frmExpiringDrugs", "ExpiredType", 1, "Expired from Purchases"},
        {"frmProofList", nullptr, {}, "Print ProofList - Selling Price Increase "},
        {"frmCriticalStock", nullptr, {}, "Critical Stock"},
        {"frmCorrectionReport", "ReportType", 2, "Zevororoz Summary Report"},
        {"frmCorrectionReportByRange", "ReportType", 1, "Report on Corrections"},
        {"frmZevororozTabular", "ReportType", 1, "Zevororoz Report Tabular"},
    };
    const QDir dir(QStringLiteral(ZEV_RENDERED_DIR "/windows"));
    QDir().mkpath(dir.path());
    for (const Case &c : cases) {
        QWidget *w = WindowRegistry::instance(QLatin1String(c.window));
        // The property is set by its name before the window is shown, as the title depends on it.
        // Qt accepts a name the class does not declare without an error, so a misspelt one would
        // show up only as a wrong title.
        if (c.property)
            w->setProperty(c.property, c.value);
        w->show();
        // Lets the pending show and layout events run, so that the title and the picture are taken
        // from a finished window.
        QCoreApplication::processEvents();
        EXPECT_EQ(w->windowTitle(), QLatin1String(c.title)) << c.window;
        w->grab().save(dir.filePath(QLatin1String(c.window) + QStringLiteral(".png")));
        w->close();
    }
}

// A formulary fill that fails says why in a plain box and opens no report on what the table
// held; the window stays for another try.
TEST_F(SelectionWindowsTest, FailedFormularyFillOpensNoReport)
{
    // A good fill comes first so that the table holds three rows under the session's own key.
    // Without them the test could not tell a failed fill that keeps the old rows from one that
    // removes them.
    ASSERT_TRUE(FillFormularyReport(conn(), QStringLiteral("R1"), 1));
    // With the table of generics out of the way under another name, the fill started by the button
    // cannot succeed.
    run("ALTER TABLE tbForGeneric RENAME TO tbForGeneric_Away");
    auto *w = open<frmFormulary>("frmFormulary", [](frmFormulary *w) { w->setReportType(1); });
    CurrentReport.reset();
    {
        RecordedMessages msgs;
        w->cmdOptions[0]->click();
        ASSERT_EQ(msgs.shown().size(), 1);
        EXPECT_EQ(msgs.shown()[0].icon, MsgIcon::None);
    }
    // The table gets its name back before the results are checked, so the schema is whole again
    // whatever those checks find.
    run("ALTER TABLE tbForGeneric_Away RENAME TO tbForGeneric");
    EXPECT_FALSE(CurrentReport);
    EXPECT_TRUE(w->isVisible());
    // The earlier rows of the run stay as they were.
    EXPECT_EQ(rowsOf("tbInvRptFormulary", reportSessionKey()), 3);
}

// The lists value a location's stock at the average the reports take: the location's own where
// locations keep one (IsCanConvert), the master's otherwise, as stored. ALPHA TABLET's master
// average moved to 0.651455 while the receiving ward's row still says 2.
TEST_F(SelectionWindowsTest, ListsValueStockAtTheAverageTheLocationKeeps)
{
    using namespace Qt::StringLiterals;
    // Only the master's average changes, so from here on the two sources give clearly different
    // figures for T1.
    run("UPDATE tbInvMaster SET AverageCost = 0.651455 WHERE ItemID = 'T1'");
    // Passes each name through ProcedureCall::key, so the map is stored under the form of the name
    // that the procedures look up.
    const auto inputs = [](std::initializer_list<std::pair<const char *, QVariant>> named) {
        QVariantMap out;
        for (const auto &[name, value] : named)
            out.insert(ProcedureCall::key(QLatin1String(name)), value);
        return out;
    };
    // Both report dates lie after the last card of 2 November, so the stock is 75 in each list. At
    // the master's average the amount is 75 times 0.651455, or 48.859125; at the location's it is
    // 75 times 2, or 150. The formulary rows give the average itself, without a quantity.
    const struct {
        const char *procedure;
        QVariantMap inputs;
        const char *column;
        // The figure at the master's average, and at the location's.
        double atMaster;
        double atLocation;
    } cases[] = {
        {"sp_Inv_RptPhysicalInventoryBIR",
         inputs({{"@LocationID", u"R1"_s}, {"@ReportDate", u"2026-12-31"_s}}), "Amount",
         75 * 0.651455, 150},
        {"sp_Inv_RptSlowMoving",
         inputs({{"@LocationID", u"R1"_s}, {"@ReportDate", QDate(2026, 11, 30)}}), "Amount",
         75 * 0.651455, 150},
        {"sp_Inv_RptFormularyRows", inputs({{"@LocationID", u"R1"_s}}), "AverageCost", 0.651455, 2},
    };
    // The same procedures run under both settings within one test, so a list that ignored the
    // setting would fail in one of the two passes.
    for (const bool locationsKeepTheirOwn : {false, true}) {
        SCOPED_TRACE(locationsKeepTheirOwn ? "IsCanConvert on" : "IsCanConvert off");
        conn().execute(u"UPDATE tbHospitalInfo SET IsCanConvert = :on"_s,
                       {{u"on"_s, locationsKeepTheirOwn ? 1 : 0}});
        ASSERT_TRUE(FillFormularyReport(conn(), u"R1"_s, 1));
        for (const auto &c : cases) {
            SCOPED_TRACE(c.procedure);
            ProcedureCall call(conn(), c.inputs);
            Recordset rows = ProcedureRegistry::call(QLatin1String(c.procedure), call);
            // Stays empty until T1 is found, so a list that leaves T1 out fails as missing and is
            // not mistaken for a figure of zero.
            std::optional<double> figure;
            for (; !rows.isEOF(); rows.MoveNext())
                if (rows.text(u"ItemID"_s) == u"T1"_s)
                    figure = rows.number(QLatin1String(c.column));
            ASSERT_TRUE(figure);
            // The tolerance is narrow enough to catch an average rounded before use: 75 times 0.65
            // is 48.75, more than 0.1 away from 48.859125.
            EXPECT_NEAR(*figure, locationsKeepTheirOwn ? c.atLocation : c.atMaster, 1e-6);
        }
    }
}
