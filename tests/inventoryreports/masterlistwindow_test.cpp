#include "inventoryreports/frmmasterinvlist.h"
#include "inventoryreports/frmmasterinvlistfordate.h"
#include "inventoryreports/frmmasterinvlistformulary.h"
#include "inventoryreports/frmsummarymasterinvlist.h"
#include "inventoryreports/masterlists.h"
#include "inventoryreports/procedures.h"
#include "platform/controls/datacombo.h"
#include "platform/db/procedures.h"
#include "support/reportwindows.h"
#include "support/scriptedmessages.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QRadioButton>
#include <QRegularExpression>

namespace
{

// A ward with three items and a month of their stock cards, two of the month-end wards, and a
// purchase order.
class MasterListWindowTest : public ReportWindowTest
{
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        workstation().DefaultLocation = QStringLiteral("R1");
        reportEngine().MasterInvListMode = 0;
        run("INSERT INTO tbInvLocation (LocationID, Location, Status, isWarehouse, "
            "isDispensingArea) VALUES ('R1', 'RECEIVING WARD', 'A', 0, 1), "
            "('20', 'MEDICAL WARD', 'A', 0, 1), ('21', 'ICU', 'A', 0, 1)");
        run("INSERT INTO tbInvClassification (ItemClassificationID, ItemClassificationName, "
            "Status) VALUES ('TC1', 'TEST MEDICINES', 'A')");
        run("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, ItemClassificationID) VALUES "
            "('T1', 'ALPHA TABLET', '10 MG', 'TC1'), ('T2', 'BETA SYRUP', '60 ML', 'TC1'), "
            "('T3', 'GAMMA GLOVES', 'LARGE', 'TC1')");
        run("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, AverageCost) VALUES "
            "('R1', 'T1', 0, 75, 2), ('R1', 'T2', 0, -4, 5), ('R1', 'T3', 0, 10, 1), "
            "('20', 'T1', 0, 5, 2), ('21', 'T2', 0, 1, 5)");
        run("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, SummaryCode, Quantity, "
            "Balance, AverageCost) VALUES "
            "('R1', 'T1', '2026-09-30 10:00:00', 'PU', 100, 100, 2), "
            "('R1', 'T1', '2026-10-10 09:00:00', 'WD', 30, 70, 2), "
            "('R1', 'T1', '2026-10-15 09:00:00', 'PH', 40, 30, 2), "
            "('R1', 'T1', '2026-10-20 09:00:00', 'PC', 5, 35, 2), "
            "('R1', 'T2', '2026-10-31 23:00:00', 'PH', 4, -4, 5), "
            "('R1', 'T1', '2026-11-01 00:00:00', 'PH', 1, 34, 2), "
            "('20', 'T1', '2026-10-11 09:00:00', 'WD', 3, 5, 2), "
            "('20', 'T1', '2026-10-12 09:00:00', 'PH', 2, 3, 2), "
            "('21', 'T2', '2026-10-13 09:00:00', 'CS', 1, 1, 5)");
        run("INSERT INTO tbInvPOHeader (RecordNumber, PONumber, SupplierID, LocationID, "
            "OrderDate, RIVNumber) VALUES (9001, 'PO-T1', 'TS1', 'R1', '2026-10-02 10:00:00', "
            "'PR-7')");
        run("INSERT INTO tbInvPODetails (RecordNumber, PONumber, ItemID, Quantity, QuantityRecv) "
            "VALUES (9001, 'PO-T1', 'T1', 100, 40)");
    }
    frmMasterInvListForDate *openWindow(int reportType)
    {
        auto *w = static_cast<frmMasterInvListForDate *>(
            WindowRegistry::instance(QStringLiteral("frmMasterInvListForDate")));
        w->setReportType(reportType);
        w->show();
        w->dtpReportDate->setDate(QDate(2026, 10, 1));
        w->dtpEndDate->setDate(QDate(2026, 10, 31));
        return w;
    }
};

} // namespace

TEST(MasterListReportFile, BySwitchModeAndHospital)
{
    struct Case {
        bool switch69;
        int mode;
        const char *client;
        const char *file;
    };
    const QList<Case> cases{
        {false, 1, "RZD", "rptMasterInvList_Formulary.rpt"},
        {false, 2, "ABC", "rptMasterInvList_Formulary.rpt"},
        {true, 1, "RZD", "rptMasterInvList_FormularyFINAL.rpt"},
        {true, 1, "ABC", "rptMasterInvList_Formulary.rpt"},
        {true, 2, "RZD", "rptMasterInvList_Formulary_NEG.rpt"},
        {true, 0, "RZD", "rptMasterInvList_Formulary.rpt"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(masterListReportFile(c.switch69, c.mode, QLatin1String(c.client)),
                  QLatin1String(c.file))
            << c.switch69 << c.mode << c.client;
}

// The date-range master list: the period's consumption up to the end day's last moment, the
// period and the location as the report's two values, the box ticked but the list for the
// location in the combo; the start after the end takes the end's date.
TEST_F(MasterListWindowTest, MasterListForThePeriod)
{
    reportEngine().MasterInvListMode = 1;
    frmMasterInvListForDate *w = openWindow(0);
    EXPECT_TRUE(w->chkAllLocations->isVisible());
    EXPECT_TRUE(w->chkAllLocations->isChecked());
    EXPECT_FALSE(w->cboLocation->isEnabled());
    w->cmdOptions[0]->click();
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(QFileInfo(CurrentReport->filePath()).fileName(),
              QStringLiteral("rptMasterInvList_Formulary.rpt"));
    EXPECT_EQ(CurrentReport->parameterField(0).currentValue(),
              QStringLiteral("10/01/2026 to 10/31/2026"));
    EXPECT_EQ(CurrentReport->parameterField(1).currentValue(), QStringLiteral("RECEIVING WARD"));
    EXPECT_EQ(detailLines(*CurrentReport),
              (QStringList{"T1|ALPHA TABLET|10 MG|65|75|2.00|150.00",
                           "T2|BETA SYRUP|60 ML|4|-4|5.00|-20.00",
                           "T3|GAMMA GLOVES|LARGE|0|10|1.00|10.00"}));
    EXPECT_EQ(reportEngine().MasterInvListMode, 0);
    EXPECT_FALSE(WindowRegistry::existing(QStringLiteral("frmMasterInvListForDate")));

    w = openWindow(0);
    EXPECT_FALSE(w->chkAllLocations->isVisible());
    w->dtpReportDate->setDate(QDate(2026, 11, 5));
    w->checkDate();
    EXPECT_EQ(w->dtpReportDate->date(), QDate(2026, 10, 31));
    w->cmdOptions[1]->click();
    EXPECT_EQ(w->ReportType(), 0);
}

// A run refills only its own rows of the master list and month-end tables.
TEST_F(MasterListWindowTest, RunsKeepTheirOwnRows)
{
    const QString a = QStringLiteral("RUN-A");
    const QString b = QStringLiteral("RUN-B");
    fillMasterListFormulary(conn(), QStringLiteral("R1"), QDate(2026, 10, 1), QDate(2026, 11, 1),
                            a);
    fillMasterListFormulary(conn(), QStringLiteral("20"), QDate(2026, 10, 1), QDate(2026, 11, 1),
                            b);
    fillMasterListFormulary(conn(), QStringLiteral("R1"), QDate(2026, 10, 1), QDate(2026, 11, 1),
                            a);
    EXPECT_EQ(rowsOf("tbInvRptMasterInvList", a), 3);
    EXPECT_EQ(rowsOf("tbInvRptMasterInvList", b), 1);
    fillMonthEndConsumed(conn(), {QStringLiteral("20")}, QDate(2026, 10, 1), QDate(2026, 10, 31),
                         a);
    fillMonthEndConsumed(conn(), monthEndConsumedLocations(), QDate(2026, 10, 1),
                         QDate(2026, 10, 31), b);
    fillMonthEndConsumed(conn(), {QStringLiteral("20")}, QDate(2026, 10, 1), QDate(2026, 10, 31),
                         a);
    EXPECT_EQ(rowsOf("tbinvMonthlyEnd_Consumed_New", a), 1);
    EXPECT_EQ(rowsOf("tbinvMonthlyEnd_Consumed_New", b), 2);
}

// The monitoring reports run for every location while the box is hidden and ticked; the
// month-end report covers its fixed wards whatever the combo holds.
TEST_F(MasterListWindowTest, MonitoringAndMonthEndReports)
{
    struct Case {
        int type;
        const char *file;
        QVariant third;
        const char *firstLine;
        const char *caption;
    };
    const QList<Case> cases{
        {1, "PRPOMonitoring.rpt", QStringLiteral("X"),
         "PR-7||PO-T1|10/02/2026|TS1|ALPHA TABLET|100|40|60", "PR and PO Monitoring"},
        // Every location: the demo hospital's classifications and the test wards'.
        {2, "ZevororozMonitoringSummary.rpt", QStringLiteral("%"), "TEST MEDICINES|",
         "Zevororoz Monitoring Summary"},
        {3, "rptMonthEndZevororozConsumed.rpt", QVariant(),
         "T2|BETA SYRUP|60 ML|0|0.00|1|5.00", "Month End Consumed Charged"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        openWindow(c.type)->cmdOptions[0]->click();
        ASSERT_TRUE(CurrentReport);
        EXPECT_EQ(QFileInfo(CurrentReport->filePath()).fileName(), QLatin1String(c.file));
        if (c.third.isValid()) {
            EXPECT_EQ(CurrentReport->parameterField(2).currentValue(), c.third);
        }
        const QStringList lines = detailLines(*CurrentReport);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_FALSE(
            lines
                .filter(QRegularExpression(QLatin1Char('^') +
                                           QRegularExpression::escape(QLatin1String(c.firstLine))))
                .isEmpty())
            << lines.join(QLatin1Char('\n')).toStdString();
        keepPdf(*CurrentReport, GetBaseName(QLatin1String(c.file)));
    }
}

// A fill that fails shows the error box and opens no report on what the table held.
TEST_F(MasterListWindowTest, FailedFillOpensNoReport)
{
    ProcedureRegistry::add(QStringLiteral("sp_Inv_MasterZevororozListFormulary"), {},
                           [](ProcedureCall &call) {
                               call.conn.execute(QStringLiteral("SELECT * FROM tbNoSuchTable"));
                               return Recordset();
                           });
    RecordedMessages msgs;
    openWindow(0)->cmdOptions[0]->click();
    registerInventoryReportsProcedures();
    EXPECT_FALSE(CurrentReport);
    ASSERT_EQ(msgs.shown().size(), 1);
    EXPECT_EQ(msgs.shown()[0].title, QStringLiteral("Application Error"));
    EXPECT_TRUE(msgs.shown()[0].text.contains(
        QStringLiteral("in prjStockroom.frmMasterInvListForDate.cmdOptions_Click")));
}

// The kit cost summary for every location or the one chosen; the monthly master list for the
// month of the chosen day; a failed fill says why and opens nothing.
TEST_F(MasterListWindowTest, KitCostAndMonthlyMasterList)
{
    run("INSERT INTO tbInvKit (KitID, Kit) VALUES ('K1', 'TEST DELIVERY KIT')");
    run("INSERT INTO tbInvKitItems (KitID, ItemID, Quantity) VALUES ('K1', 'T1', 2), "
        "('K1', 'T3', 3)");
    const auto window = [](bool kitCost) {
        auto *w = static_cast<frmMasterInvListFormulary *>(
            WindowRegistry::instance(QStringLiteral("frmMasterInvListFormulary")));
        w->setKitCostReport(kitCost);
        w->show();
        return w;
    };
    for (const bool all : {true, false}) {
        SCOPED_TRACE(all);
        frmMasterInvListFormulary *w = window(true);
        EXPECT_FALSE(w->Frame1->isVisible());
        EXPECT_TRUE(w->chkAll->isVisible());
        if (all)
            w->chkAll->click();
        EXPECT_EQ(w->cboLocation->isEnabled(), !all);
        w->cmdOptions[0]->click();
        ASSERT_TRUE(CurrentReport);
        EXPECT_EQ(QFileInfo(CurrentReport->filePath()).fileName(),
                  QStringLiteral("KitCostSummary.rpt"));
        EXPECT_EQ(CurrentReport->parameterField(0).currentValue(),
                  all ? QStringLiteral("%") : QStringLiteral("R1"));
        // At the ward: 2 x 2.00 and 3 x 1.00.
        if (!all) {
            EXPECT_EQ(detailLines(*CurrentReport),
                      (QStringList{"T1|ALPHA TABLET|10 MG|2|2.00|4.00",
                                   "T3|GAMMA GLOVES|LARGE|3|1.00|3.00"}));
            keepPdf(*CurrentReport, QStringLiteral("KitCostSummary"));
        }
    }

    frmMasterInvListFormulary *w = window(false);
    EXPECT_TRUE(w->Frame1->isVisible());
    EXPECT_FALSE(w->chkAll->isVisible());
    w->dtpReportDate->setDate(QDate(2026, 10, 15));
    w->cmdOptions[0]->click();
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(CurrentReport->parameterField(0).currentValue(),
              QStringLiteral("10/01/2026 to 10/31/2026"));
    EXPECT_EQ(detailLines(*CurrentReport).size(), 3);

    CurrentReport.reset();
    ProcedureRegistry::add(QStringLiteral("sp_Inv_MasterZevororozListFormulary"), {},
                           [](ProcedureCall &call) {
                               call.conn.execute(QStringLiteral("SELECT * FROM tbNoSuchTable"));
                               return Recordset();
                           });
    RecordedMessages msgs;
    window(false)->cmdOptions[0]->click();
    registerInventoryReportsProcedures();
    EXPECT_FALSE(CurrentReport);
    EXPECT_EQ(msgs.shown().size(), 1);
}

// The summary per location takes the month of the chosen day; the export is offered while the
// report opens and once more after the viewer is up, and the flag goes with the report.
TEST_F(MasterListWindowTest, SummaryPerLocationOffersItsExportsOnce)
{
    const auto open = [] {
        auto *w = static_cast<frmSummaryMasterInvList *>(
            WindowRegistry::instance(QStringLiteral("frmSummaryMasterInvList")));
        w->show();
        w->dtpReportDate->setDate(QDate(2026, 10, 15));
        return w;
    };
    {
        ScriptedMessages msgs;
        for (int i = 0; i < 2; ++i)
            msgs.expect(MsgIcon::None, QStringLiteral("Do you wish to export the report?"),
                        QStringLiteral("Export Report to Disk"), MsgAnswer::No);
        open()->cmdOptions[0]->click();
        EXPECT_EQ(msgs.pending(), 0);
    }
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(CurrentReport->parameterField(0).currentValue(), QDate(2026, 10, 1));
    EXPECT_EQ(CurrentReport->parameterField(1).currentValue(), QDate(2026, 11, 1));
    EXPECT_FALSE(reportEngine().ExportReport);
    EXPECT_FALSE(detailLines(*CurrentReport)
                     .filter(QRegularExpression(
                         "^RECEIVING WARD\\|2\\|200.00\\|0.00\\|150.00\\|0.00\\|0.00\\|50.00$"))
                     .isEmpty())
        << detailLines(*CurrentReport).join('\n').toStdString();
    keepPdf(*CurrentReport, QStringLiteral("ReportSummaryPerLocation"));

    // Cancel asks nothing and leaves no export flag for the next report.
    ScriptedMessages none;
    open()->cmdOptions[1]->click();
    EXPECT_FALSE(reportEngine().ExportReport);
}

// The report file and values of each choice of the location's master list: "By Supplier" before
// the filters, and the filtered list's period ending the day before the chosen end.
TEST(MasterInvListRun, FileAndValuesByChoice)
{
    hospital().HospitalName = QStringLiteral("TEST HOSPITAL");
    const QDate start(2026, 10, 1);
    const QDate end(2026, 11, 1);
    struct Case {
        bool bySupplier, exZero, negOnly;
        const char *file;
        QVariantList values;
    };
    const QVariantList plain{QStringLiteral("10/01/2026 to 11/01/2026"), QStringLiteral("WARD"),
                             QStringLiteral("POSTED")};
    const auto filtered = [](int exZero, int negOnly) {
        return QVariantList{QStringLiteral("R1"),
                            QStringLiteral("2026/10/01"),
                            QStringLiteral("2026/11/01"),
                            exZero,
                            negOnly,
                            QStringLiteral("TEST HOSPITAL"),
                            QStringLiteral("10/01/2026 to 10/31/2026"),
                            QStringLiteral("WARD"),
                            QStringLiteral("POSTED")};
    };
    const QList<Case> cases{
        {false, false, false, "rptMasterInvList.rpt", plain},
        {true, false, false, "rptMasterInvList_Supplier.rpt", plain},
        {true, true, false, "rptMasterInvList_Supplier.rpt", plain},
        {false, true, false, "rptMasterInvList_Filtered.rpt", filtered(1, 0)},
        {false, false, true, "rptMasterInvList_Filtered.rpt", filtered(0, 1)},
    };
    for (const Case &c : cases) {
        const MasterInvListRun run =
            masterInvListRun(c.bySupplier, c.exZero, c.negOnly, QStringLiteral("R1"), start, end,
                             QStringLiteral("WARD"), QStringLiteral("POSTED"));
        EXPECT_EQ(run.file, QLatin1String(c.file)) << c.bySupplier << c.exZero << c.negOnly;
        EXPECT_EQ(run.values, c.values) << c.file;
    }
}

// The location's master list: only posted lists inside the period mark it; the rows of each
// layout come from the period's stock card; the filters keep the non-zero or the negative
// stocks; an invalid period queries nothing and keeps the window.
TEST_F(MasterListWindowTest, MasterListOfALocation)
{
    hospital().ClientName = QStringLiteral("ABC");
    run("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, ItemClassificationID) VALUES "
        "('T4', 'DELTA SWAB', 'BOX', 'TC1')");
    run("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, AverageCost) VALUES "
        "('R1', 'T4', 0, 0, 3)");
    run("INSERT INTO tbInvSupplier (SupplierID, SupplierName) VALUES ('TS1', 'TEST SUPPLY')");
    run("UPDATE tbInvMaster SET SupplierID = 'TS1' WHERE ItemID IN ('T1', 'T2')");
    run("INSERT INTO tbInvPostedMasterZevororozList (LocationID, StartDate, EndDate) VALUES "
        "('R1', '2026-09-01 00:00:00', '2026-10-20 00:00:00'), "
        "('R1', '2026-10-05 00:00:00', '2026-10-31 00:00:00'), "
        "('20', '2026-10-05 00:00:00', '2026-10-20 00:00:00')");
    EXPECT_EQ(postedMarker(QStringLiteral("R1"), QDate(2026, 10, 1), QDate(2026, 10, 31)),
              QString());
    EXPECT_EQ(postedMarker(QStringLiteral("R1"), QDate(2026, 10, 1), QDate(2026, 11, 1)),
              QStringLiteral("POSTED"));

    const auto open = [] {
        auto *w = static_cast<frmMasterInvList *>(
            WindowRegistry::instance(QStringLiteral("frmMasterInvList")));
        w->show();
        w->dtpPeriod[0]->setDate(QDate(2026, 10, 1));
        w->dtpPeriod[1]->setDate(QDate(2026, 10, 31));
        return w;
    };
    struct Case {
        const char *choice;
        const char *file;
        QStringList lines;
    };
    const QString t1 = QStringLiteral("T1|ALPHA TABLET|10 MG|65|75|2.00|150.00");
    const QString t2 = QStringLiteral("T2|BETA SYRUP|60 ML|4|-4|5.00|-20.00");
    const QString t3 = QStringLiteral("T3|GAMMA GLOVES|LARGE|0|10|1.00|10.00");
    const QString t4 = QStringLiteral("T4|DELTA SWAB|BOX|0|0|3.00|0.00");
    const QList<Case> cases{
        {"", "rptMasterInvList.rpt", {t1, t2, t4, t3}},
        {"optExZero", "rptMasterInvList_Filtered.rpt", {t1, t2, t3}},
        {"optNegQty", "rptMasterInvList_Filtered.rpt", {t2}},
        {"chkBySupplier", "rptMasterInvList_Supplier.rpt", {t4, t3, t1, t2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        frmMasterInvList *w = open();
        EXPECT_EQ(w->cboLocation->Tag, QStringLiteral("R1"));
        if (*c.choice)
            w->findChild<QAbstractButton *>(QLatin1String(c.choice))->click();
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::None, QStringLiteral("Do you wish to export the report?"),
                    QStringLiteral("Export Report to Disk"), MsgAnswer::No);
        w->cmdOptions[0]->click();
        EXPECT_EQ(msgs.pending(), 0);
        ASSERT_TRUE(CurrentReport);
        EXPECT_EQ(QFileInfo(CurrentReport->filePath()).fileName(), QLatin1String(c.file));
        EXPECT_EQ(detailLines(*CurrentReport), c.lines);
        EXPECT_FALSE(WindowRegistry::existing(QStringLiteral("frmMasterInvList")));
        keepPdf(*CurrentReport, GetBaseName(QLatin1String(c.file)));
    }

    // "By Supplier" clears the filter and locks the frame; unticked, the plain list follows.
    frmMasterInvList *w = open();
    w->optExZero->click();
    w->chkBySupplier->click();
    EXPECT_FALSE(w->optExZero->isChecked());
    EXPECT_FALSE(w->fraOptions->isEnabled());
    w->chkBySupplier->click();
    EXPECT_TRUE(w->fraOptions->isEnabled());
    EXPECT_FALSE(w->optExZero->isChecked() || w->optNegQty->isChecked());
    // "Special Areas" empties and locks the location; unticked, the warehouse comes back.
    w->chkSpecialAreas->click();
    EXPECT_FALSE(w->cboLocation->isEnabled());
    EXPECT_EQ(w->cboLocation->currentText(), QString());
    w->chkSpecialAreas->click();
    EXPECT_TRUE(w->cboLocation->isEnabled());
    EXPECT_EQ(w->cboLocation->currentText(), QStringLiteral("PHARMACY WAREHOUSE"));
    EXPECT_EQ(w->cboLocation->Tag, QStringLiteral("19"));

    // The special areas: the consumption wards' lists under the pharmacy's title, whatever the
    // location box kept.
    w->chkSpecialAreas->click();
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::None, QStringLiteral("Do you wish to export the report?"),
                    QStringLiteral("Export Report to Disk"), MsgAnswer::No);
        w->cmdOptions[0]->click();
    }
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(CurrentReport->parameterField(1).currentValue(),
              QStringLiteral("Pharmacy Special Areas"));
    EXPECT_EQ(detailLines(*CurrentReport),
              (QStringList{"T1|ALPHA TABLET|10 MG|5|5|2.00|10.00",
                           "T2|BETA SYRUP|60 ML|1|1|5.00|5.00"}));
    w = open();

    // A start after the end: only the message; the window stays with its choices.
    CurrentReport.reset();
    w->dtpPeriod[0]->setDate(QDate(2026, 11, 1));
    {
        RecordedMessages msgs;
        w->cmdOptions[0]->click();
        ASSERT_EQ(msgs.shown().size(), 1);
        EXPECT_EQ(msgs.shown()[0].text, QStringLiteral("Invalid Report Period..."));
    }
    EXPECT_FALSE(CurrentReport);
    EXPECT_TRUE(w->isVisible());

    // The hospital without an Excel copy is asked nothing.
    hospital().ClientName = QStringLiteral("QZKWJ");
    {
        ScriptedMessages none;
        w->dtpPeriod[0]->setDate(QDate(2026, 10, 31));
        w->cmdOptions[0]->click();
    }
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(CurrentReport->parameterField(2).currentValue(), QString());
}
