#include "inventoryreports/frmreportrangedate.h"
#include "inventoryreports/locationfield.h"
#include "inventoryreports/rangereports.h"
#include "platform/controls/datacombo.h"
#include "support/reportwindows.h"
#include "support/scriptedmessages.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

namespace
{

int outputRows(Report &report, OutputRow::Kind kind)
{
    int n = 0;
    for (const OutputRow &r : report.output().body)
        n += r.kind == kind;
    return n;
}

QWidget *viewerCaptioned(const QString &caption)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == caption &&
            w->objectName() != "frmReportRangeDate")
            return w;
    return nullptr;
}

// Two wards, three items (one with a health department code), a month of their stock cards,
// a count correction, price changes, a discounted receipt of goods that expire, purchase
// orders and a cancelled request order.
class RangeDateWindowTest : public ReportWindowTest
{
protected:
    void SetUp() override
    {
        ReportWindowTest::SetUp();
        useTestHospital();
        workstation().DefaultLocation = QStringLiteral("R1");
        run("INSERT INTO tbInvLocation (LocationID, Location, Status) VALUES "
            "('R1', 'RECEIVING WARD', 'A'), ('R2', 'SURGERY WARD', 'A')");
        conn().execute(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) VALUES "
                                      "(:u, 'R1'), (:u, 'R2')"),
                       {{QStringLiteral("u"), session().employeeCode()}});
        run("INSERT INTO tbInvClassification (ItemClassificationID, ItemClassificationName, "
            "Status) VALUES ('TC1', 'TEST MEDICINES', 'A'), ('TC2', 'TEST SUPPLIES', 'A')");
        run("INSERT INTO tbInvSupplier (SupplierID, SupplierName, Status) VALUES "
            "('TS1', 'ACME PHARMA', 'A')");
        run("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, Packing, ItemClassificationID, "
            "SupplierID, AverageCost, DOHCode) VALUES "
            "('T1', 'ALPHA TABLET', '10 MG', 100, 'TC1', 'TS1', 2, 'DOH-0001'), "
            "('T2', 'BETA SYRUP', '60 ML', 1, 'TC1', 'TS1', 5, NULL), "
            "('T3', 'GAMMA GLOVES', 'LARGE', 50, 'TC2', 'TS1', 1, NULL)");
        run("INSERT INTO tbInvent (LocationID, ItemID, ItemStatus, OnHand, AverageCost) VALUES "
            "('R1', 'T1', 0, 75, 2), ('R1', 'T2', 0, 600, 5), ('R1', 'T3', 0, 10, 1), "
            "('R2', 'T1', 0, 30, 2)");
        card("R1", "T1", "2026-09-30 10:00:00", "PU", 100, 100, 2);
        card("R1", "T1", "2026-10-05 09:00:00", "PU", 50, 150, 2);
        card("R1", "T1", "2026-10-10 09:00:00", "WD", 30, 120, 2);
        card("R1", "T1", "2026-10-15 09:00:00", "PH", 40, 80, 2);
        card("R1", "T1", "2026-10-20 09:00:00", "PC", 5, 85, 2);
        card("R1", "T1", "2026-10-25 09:00:00", "AD", 75, 75, 2);
        card("R1", "T2", "2026-09-01 08:00:00", "PU", 500, 500, 5);
        card("R1", "T2", "2026-10-03 08:00:00", "PU", 200, 700, 5);
        card("R1", "T2", "2026-10-31 23:30:00", "WD", 100, 600, 5);
        card("R1", "T3", "2026-09-15 08:00:00", "PU", 10, 10, 1);
        card("R2", "T1", "2026-10-10 09:00:00", "RT", 30, 30, 2);
        run("INSERT INTO tbInvAdjustment (LocationID, ItemID, TransNum, TransDate, OldBalance, "
            "NewBalance, AverageCost, UserID, Purpose) VALUES ('R1', 'T1', 'CNT-0001', "
            "'2026-10-25 09:00:00', 85, 75, 2, 'CLERK', 'MONTHLY COUNT')");
        run("INSERT INTO tbInvChangePrice (ItemID, LocationID, AverageCost, NewPriceIn, "
            "NewPriceOut, UserID, TransDate) VALUES "
            "('T1', 'R1', 2, 3, 3.5, 'CLERK', '2026-09-01 08:00:00'), "
            "('T1', 'R1', 2, 3.2, 3.8, 'CLERK', '2026-10-12 08:00:00')");
        run("INSERT INTO tbInvPOHeader (RecordNumber, PONumber, SupplierID, LocationID, "
            "OrderDate, OrderStatus, isPosted) VALUES "
            "(9001, 'PO-T1', 'TS1', 'R1', '2026-10-02 10:00:00', 'B', 1)");
        run("INSERT INTO tbInvPODetails (RecordNumber, PONumber, ItemID, Quantity, UnitCost) "
            "VALUES (9001, 'PO-T1', 'T1', 100, 2)");
        run("INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, SummaryCode, LocationID, "
            "SupplierID, TransDate, PONumber, TransNum) VALUES "
            "(9101, 'RR-T1', 'PU', 'R1', 'TS1', '2026-10-05 09:00:00', 'PO-T1', 'INV-1')");
        run("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, ListCost, Discount, "
            "ExpirationDate, LotNumber, TotalNetCost) VALUES "
            "(9101, 'T1', 50, 2, 10, '2026-10-28', 'LOT-A', 90)");
        run("INSERT INTO tbInvRequestOrder (DocumentNumber, ItemID, LocationID, "
            "TargetLocationID, Qty, UnitCost, TotalCost, TransDate, Status) VALUES "
            "('RO-T1', 'T2', 'R1', 'R2', 4, 5, 20, '2026-10-08 10:00:00', 'C'), "
            "('RO-T2', 'T3', 'R1', 'R2', 1, 1, 1, '2026-10-08 10:00:00', 'P')");
    }
    // Every stock card line of this fixture carries its net cost.
    void card(const char *location, const char *item, const char *when, const char *code,
              double quantity, double balance, double cost)
    {
        ReportWindowTest::card(location, item, when, code, quantity, balance, cost, cost);
    }

    frmReportRangeDate *openWindow(const QString &reportType)
    {
        auto *w = static_cast<frmReportRangeDate *>(
            WindowRegistry::instance(QStringLiteral("frmReportRangeDate")));
        w->setReportType(reportType);
        w->show();
        w->dtpReportDate->setDate(QDate(2026, 10, 1));
        w->dtEndDate->setDate(QDate(2026, 10, 31));
        return w;
    }
};

} // namespace

// Every report file of the window opens with the values the window hands it and shows the
// fixture's rows; each is rendered for a person to look at.
TEST_F(RangeDateWindowTest, EveryReportShowsRows)
{
    struct Case {
        const char *type;
        const char *client;
        const char *firstCell; // the first detail row's text somewhere in its cells
    };
    const QList<Case> cases{
        {"1", "ABC", "RR-T1"},
        {"5", "GHWZ", "DOH-0001"},
        {"15", "GHWZ", "DOH-0001"},
        {"6", "ABC", "ALPHA TABLET"},
        {"8", "ABC", "PO-T1"},
        {"9", "ABC", "RR-T1"},
        {"11", "ABC", "ALPHA TABLET"},
        {"12", "ABC", "BETA SYRUP"}, // 100 transferred on the last
                                     // evening beats 65
        {"13", "ABC", "BETA SYRUP"}, // the dearer unit cost
        {"14", "ABC", "BETA SYRUP"}, // 500 beats 130
        {"16", "ABC", "ALPHA TABLET"},
        {"16", "ZOV", "ALPHA TABLET"},
        {"17", "ABC", "CNT-0001"},
        {"18", "ABC", "ALPHA TABLET"},
        {"20", "ABC", nullptr},
        {"21", "ABC", "LOT-A"},
        {"24", "ABC", "3.20"},
        {"25", "ABC", "PO-T1"},
        {"27", "ABC", "RO-T1"},
        {"28", "ABC", "ALPHA TABLET"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.client);
        RangeReportChoice choice;
        choice.reportType = QLatin1String(c.type);
        choice.clientCode = QLatin1String(c.client);
        choice.start = QDate(2026, 10, 1);
        choice.end = QDate(2026, 10, 31);
        choice.locationId = QStringLiteral("R1");
        choice.locationName = QStringLiteral("RECEIVING WARD");
        choice.hospitalName = hospital().HospitalName;
        choice.hospitalAddress = hospital().HospitalAddress;
        const RangeReportRun run = rangeReportRun(choice);
        ASSERT_EQ(run.opener, RangeReportRun::Ordered);
        OpenMainReport(GetReportPath(run.file), run.values);
        ASSERT_TRUE(CurrentReport);
        if (!c.firstCell) {
            // The summarized form prints one line per classification.
            EXPECT_EQ(outputRows(*CurrentReport, OutputRow::Detail), 0);
            EXPECT_EQ(outputRows(*CurrentReport, OutputRow::GroupFooter), 1);
        } else {
            ASSERT_GT(outputRows(*CurrentReport, OutputRow::Detail), 0);
            const QStringList first = firstDetailCells(*CurrentReport);
            EXPECT_TRUE(first.contains(QLatin1String(c.firstCell)))
                << first.join('|').toStdString();
        }
        keepPdf(*CurrentReport,
                GetBaseName(run.file) + QStringLiteral("_") + QLatin1String(c.client));
    }
}

// The report's figures: the fast-moving list counts the end day's evening, sales net of credit
// memos, and the essential-drugs file covers every location.
TEST_F(RangeDateWindowTest, FiguresOfTheMovementAndHealthReports)
{
    OpenMainReport(GetReportPath(QStringLiteral("rptFastMovingDrugs_ByRank.rpt")),
                   {QStringLiteral("10/01/2026"), QStringLiteral("10/31/2026 23:59:59.99"),
                    QStringLiteral("R1"), QString(), QString()});
    EXPECT_EQ(detailLines(*CurrentReport),
              (QStringList{"1|T2|BETA SYRUP|60 ML|100|5.00|500.00",
                           "2|T1|ALPHA TABLET|10 MG|65|2.00|130.00"}));

    OpenMainReport(
        GetReportPath(QStringLiteral("DOHReport.rpt")),
        {QStringLiteral("10/01/2026"), QStringLiteral("10/31/2026"), QString(), QString()});
    // R1: 100 before, 50 in, 30 + 40 - 5 out, 75 counted; R2: 30 in.
    EXPECT_EQ(detailLines(*CurrentReport),
              (QStringList{"DOH-0001|ALPHA TABLET|10 MG|100|80|65|0|105"}));
}

// OK opens the report of the window's report number with the chosen location and period,
// closes the window and shows the report in a modeless viewer with the row's caption.
TEST_F(RangeDateWindowTest, OkOpensTheReportAndItsViewer)
{
    frmReportRangeDate *w = openWindow(QStringLiteral("17"));
    EXPECT_EQ(w->cboLocation->Tag, QStringLiteral("R1"));
    EXPECT_EQ(w->cboLocation->currentText(), QStringLiteral("RECEIVING WARD"));
    w->cmdOptions[0]->click();
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(QFileInfo(CurrentReport->filePath()).fileName(),
              QStringLiteral("rptCorrectionHistory.rpt"));
    EXPECT_EQ(CurrentReport->parameterField(0).currentValue(), QStringLiteral("R1"));
    EXPECT_EQ(CurrentReport->parameterField(1).currentValue(), QDate(2026, 10, 1));
    EXPECT_EQ(CurrentReport->parameterField(2).currentValue(), QDate(2026, 10, 31));
    EXPECT_TRUE(viewerCaptioned(QStringLiteral("BOH Adjustment History Report")));
    EXPECT_FALSE(WindowRegistry::existing(QStringLiteral("frmReportRangeDate")));
}

// One hospital is asked about an Excel copy after every report; the copy of a report without
// a title is named after its report file. Cancel opens nothing and asks nothing.
TEST_F(RangeDateWindowTest, GeneralExportAndCancel)
{
    hospital().ClientName = QLatin1String(kGeneralExportClient);
    {
        ScriptedMessages msgs;
        msgs.expect(MsgIcon::None, QStringLiteral("Do you wish to export the report?"),
                    QStringLiteral("Export Report to Disk"), MsgAnswer::No);
        openWindow(QStringLiteral("27"))->cmdOptions[0]->click();
        EXPECT_EQ(msgs.pending(), 0);
        EXPECT_TRUE(viewerCaptioned(QStringLiteral("Cancelled RO")));
    }
    CurrentReport.reset();
    ScriptedMessages none;
    openWindow(QStringLiteral("27"))->cmdOptions[1]->click();
    EXPECT_FALSE(CurrentReport);
    EXPECT_FALSE(WindowRegistry::existing(QStringLiteral("frmReportRangeDate")));
}

// The load shapes the window for the report it was opened for, whatever came before.
TEST_F(RangeDateWindowTest, LoadShapesByReportType)
{
    struct Case {
        const char *type;
        const char *client;
        bool poColumns, retail;
    };
    const QList<Case> cases{
        {"16", "XUBW", false, true}, {"3", "XUBW", true, false},  {"2", "XUBW", true, false},
        {"3", "ABC", false, false},  {"6", "XUBW", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.client);
        hospital().ClientName = QLatin1String(c.client);
        frmReportRangeDate *w = openWindow(QLatin1String(c.type));
        EXPECT_EQ(w->chkWithPoColumns->isVisible(), c.poColumns);
        EXPECT_EQ(w->frmRetail->isVisible(), c.retail);
        w->cmdOptions[1]->click();
    }
    // Ticking one retail box unticks the others; unticking leaves none.
    frmReportRangeDate *w = openWindow(QStringLiteral("16"));
    // Kept for a person to look at.
    picture(w, "frmReportRangeDate");
    w->chkNonRetail->click();
    w->chkRetail->click();
    EXPECT_TRUE(w->chkRetail->isChecked());
    EXPECT_FALSE(w->chkNonRetail->isChecked());
    w->chkRetail->click();
    EXPECT_FALSE(w->chkRetail->isChecked() || w->chkNonRetail->isChecked() ||
                 w->chkBoth->isChecked());
}

// The location combo: a text naming no row empties the Tag at once; leaving it for OK checks
// the name (an unknown or empty one is refused silently, an uncovered inventory type with a
// message) and keeps the focus; leaving it for Cancel checks nothing.
TEST_F(RangeDateWindowTest, LocationRefusals)
{
    frmReportRangeDate *w = openWindow(QStringLiteral("17"));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    struct Case {
        const char *name;
        const char *text;
        const char *rights;
        bool message;
        const char *tag;
    };
    const QList<Case> cases{
        {"empty", "", "A", false, ""},
        {"unknown", "NOWHERE", "A", false, ""},
        {"no inventory right", "SURGERY WARD", "", true, ""},
        {"known", "SURGERY WARD", "A", false, "R2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        session().ZevororozTypeRights = QLatin1String(c.rights);
        ScriptedMessages msgs;
        if (c.message)
            msgs.expect(MsgIcon::None, QStringLiteral("Unauthorized Access..."),
                        Msg::programTitle());
        w->cboLocation->setFocus();
        w->cboLocation->setEditText(QLatin1String(c.text));
        if (QLatin1String(c.tag).isEmpty() && !c.message) {
            EXPECT_EQ(w->cboLocation->Tag, QString());
        }
        w->cmdOptions[0]->setFocus();
        EXPECT_EQ(w->cboLocation->Tag, QLatin1String(c.tag));
        EXPECT_EQ(QApplication::focusWidget() == w->cmdOptions[0], QLatin1String(c.tag) != "");
    }
    // Cancel closes the window even on a text that would be refused.
    w->cboLocation->setFocus();
    w->cboLocation->setEditText(QStringLiteral("NOWHERE"));
    ScriptedMessages none;
    w->cmdOptions[1]->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), w->cmdOptions[1]);
    w->cmdOptions[1]->click();
    EXPECT_FALSE(WindowRegistry::existing(QStringLiteral("frmReportRangeDate")));
}

// The movement-speed reports open the shared drug-speed file with the window's location and
// period, by name without the supplier switch, and the non-moving list in order.
TEST_F(RangeDateWindowTest, MovementSpeedFromTheWindow)
{
    struct Case {
        const char *type;
        const char *caption;
        const char *firstItem;
    };
    for (const Case c : {Case{"22", "Fast Moving Drugs", "BETA SYRUP"},
                         Case{"26", "Non Moving Items", "GAMMA GLOVES"}}) {
        SCOPED_TRACE(c.type);
        openWindow(QLatin1String(c.type))->cmdOptions[0]->click();
        ASSERT_TRUE(CurrentReport);
        EXPECT_EQ(QFileInfo(CurrentReport->filePath()).fileName(), QStringLiteral("DrugSpeed.rpt"));
        const QStringList first = firstDetailCells(*CurrentReport);
        EXPECT_TRUE(first.contains(QLatin1String(c.firstItem))) << first.join('|').toStdString();
        EXPECT_TRUE(viewerCaptioned(QLatin1String(c.caption)));
    }
}
