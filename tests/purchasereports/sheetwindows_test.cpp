#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/reportenginestate.h"
#include "core/reportfiles.h"
#include "core/session.h"
#include "platform/controls/datacombo.h"
#include "platform/forms/windowregistry.h"
#include "platform/reports/report.h"
#include "platform/reports/reportexport.h"
#include "platform/reports/reportoutput.h"
#include "purchasereports/frmdaterangeplxrzw.h"
#include "purchasereports/sheetruns.h"
#include "purchasereports/sheetwindows.h"
#include "purchasereportstest.h"
#include "reporting/engine/frmreports.h"
#include "reporting/engine/reportengine.h"
#include "support/corefixtures.h"
#include "support/fixedclock.h"
#include "support/recordedmessages.h"
#include "support/reportviewers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <ostream>

namespace
{

QStringList viewerTitles()
{
    QStringList titles;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->inherits("frmReportViewer"))
            titles << top->windowTitle();
    titles.sort();
    return titles;
}

// A ward, a warehouse and a store that is both, three items in two classifications, two
// cabinets (and a retired one), and February 2024 (a leap year) of stock: the ward's tablets
// bought in January and February and partly sent on; its syrup delivered on consignment by
// the second supplier in round 7, partly sold and one returned by a credit memo. "Today" is
// the 20th.
class SheetWindowsTest : public PurchaseReportsTest
{
protected:
    void SetUp() override
    {
        PurchaseReportsTest::SetUp();
        session().LoginDate = QDateTime(QDate(2024, 2, 20), QTime(8, 0));
        session().CurrentUser->Employeename = QStringLiteral("MARIA SANTOS");
        clear({"tbInvCabinet", "tbInvCabinet_Line"});
        run("INSERT INTO tbInvLocation (LocationID, Location, Status, isWarehouse, "
            "isDispensingArea) VALUES ('PD1', 'PURCHASE DEPOT', 'A', 1, 1)");
        run("INSERT INTO tbForClassification (ClassificationID, ClassificationName, Node_Key) "
            "VALUES ('T91', 'ANALGESICS', '91'), ('T92', 'ANTIBIOTICS', '92')");
        run("INSERT INTO tbForGeneric (GenericID, GenericName, Status, ClassificationID) VALUES "
            "('G91', 'PARACETAMOL', '0', 'T91'), ('G92', 'AMOXICILLIN', '0', 'T92')");
        run("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, Packing, SupplierID, "
            "GenericID, ItemClassificationID) VALUES "
            "('99101', 'ALPHA TABLET', '500 MG', 1, 'PS1', 'G91', '1'), "
            "('99102', 'BETA SYRUP', '60 ML', 1, 'PS2', 'G92', '2'), "
            "('99103', 'GAMMA GAUZE', '4 X 4', 1, NULL, NULL, '2')");
        run("INSERT INTO tbInvCabinet (CabinetID, CabinetName, Status) VALUES "
            "('11', 'TOP SHELF', 'A'), ('12', 'REFRIGERATOR', 'A'), ('13', 'OLD CASE', 'I')");
        run("INSERT INTO tbInvCabinet_Line (Code, CabinetLineName, Status) VALUES "
            "('L1', 'ROW 1', 'A')");
        run("INSERT INTO tbInvent (LocationID, ItemID, OnHand, AverageCost, CabinetID, "
            "CabinetLineID) VALUES ('PL1', '99101', 120, 2, '11', 'L1'), "
            "('PL1', '99102', 5, 3, '12', NULL), ('PL1', '99103', 10, 1.5, NULL, NULL), "
            "('PW1', '99101', 500, 2, '11', NULL)");
        receipt(2001, "RR-1", "PS1", "2024-01-10 09:00:00", 1, "7");
        receipt(2002, "RR-2", "PS2", "2024-02-05 10:00:00", 5, "7");
        receipt(2003, "RR-3", "PS1", "2024-02-05 11:00:00", 1, "7");
        card("99101", "2024-01-10 09:00:00", "RR-1", "PU", 100, 100, "PS1", 2, 2001);
        card("99101", "2024-02-05 11:00:00", "RR-3", "PU", 50, 150, "PS1", 2, 2003);
        card("99101", "2024-02-10 14:00:00", "WD-9", "WD", 30, 120, "PW1", 2, 0);
        card("99102", "2024-02-05 10:00:00", "RR-2", "PU", 10, 10, "PS2", 3, 2002);
        card("99102", "2024-02-12 08:00:00", "CH-1", "PH", 6, 4, nullptr, 3, 0);
        card("99102", "2024-02-14 08:00:00", "CM-1", "CC", 1, 5, nullptr, 3, 0);
    }
    static QDateTime at(const char *when)
    {
        return QDateTime::fromString(QLatin1String(when), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    void receipt(int record, const char *rr, const char *supplier, const char *when, int type,
                 const char *round)
    {
        conn().execute(
            QStringLiteral("INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, SummaryCode, "
                           "LocationID, SupplierID, TransDate, Status, PU_ID, RoundID) "
                           "VALUES (:n, :rr, 'PU', 'PL1', :s, :t, 'P', :ty, :r)"),
            {{QStringLiteral("n"), record},
             {QStringLiteral("rr"), QLatin1String(rr)},
             {QStringLiteral("s"), QLatin1String(supplier)},
             {QStringLiteral("t"), at(when)},
             {QStringLiteral("ty"), type},
             {QStringLiteral("r"), QLatin1String(round)}});
    }
    void card(const char *item, const char *when, const char *ref, const char *code,
              double quantity, double balance, const char *party, double cost, int record)
    {
        conn().execute(
            QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, RefNum, "
                           "SummaryCode, Quantity, Balance, TargetLocationID, NetCost, Amount, "
                           "AverageCost, RRecordNumber) VALUES ('PL1', :i, :t, :ref, :c, :q, "
                           ":b, :p, :cost, :amount, :cost, :rec)"),
            {{QStringLiteral("i"), QLatin1String(item)},
             {QStringLiteral("t"), at(when)},
             {QStringLiteral("ref"), QLatin1String(ref)},
             {QStringLiteral("c"), QLatin1String(code)},
             {QStringLiteral("q"), quantity},
             {QStringLiteral("b"), balance},
             {QStringLiteral("p"), party ? QVariant(QLatin1String(party)) : QVariant()},
             {QStringLiteral("cost"), cost},
             {QStringLiteral("amount"), quantity * cost},
             {QStringLiteral("rec"), record ? QVariant(record) : QVariant()}});
    }

    // The sheet window as the report menu prepares it.
    frmPurchaseLedger_Supplier2 *sheetWindow(int type, const char *caption, bool cabinet)
    {
        QWidget *w = WindowRegistry::instance(QStringLiteral("frmPurchaseLedger_Supplier2"));
        w->setWindowTitle(QLatin1String(caption));
        WindowRegistry::control(w, QStringLiteral("Frame1"))->setVisible(false);
        if (cabinet)
            WindowRegistry::control(w, QStringLiteral("Frame2"))->setVisible(true);
        WindowRegistry::setProperty(w, "ReportType", type);
        w->show();
        return static_cast<frmPurchaseLedger_Supplier2 *>(w);
    }

    // Clicks OK answering `answer` to any question, keeps the current report's page as a PDF
    // and answers the boxes shown.
    QList<MessageRequest> clickOk(QPushButton *ok, MsgAnswer answer = MsgAnswer::No)
    {
        CurrentReport.reset();
        RecordedMessages answers(answer);
        ok->click();
        deleteClosedWindows();
        if (CurrentReport) {
            const QDir dir(QStringLiteral(ZEV_RENDERED_DIR));
            QDir().mkpath(dir.path());
            exportPdf(*CurrentReport, dir.filePath(GetBaseName(CurrentReport->filePath()) +
                                                   QStringLiteral(".pdf")));
        }
        return answers.shown();
    }

    FixedClock clock{QDateTime(QDate(2024, 2, 20), QTime(10, 0))};
};

} // namespace

// Each report type prints the ward's rows with the values in the order its file declares
// them: the sheets by supplier and by therapeutic class, the cabinet report for one cabinet
// and for all, and the MAI graph after the MAI report.
TEST_F(SheetWindowsTest, EachReportTypePrintsTheLocationsRows)
{
    const QString name = hospital().HospitalName;
    const QString address = hospital().HospitalAddress;
    const QString ward = QStringLiteral("PURCHASE WARD");
    struct Case {
        int type;
        const char *caption;
        bool cabinetPanel;
        const char *cabinet; // the list entry picked; null ticks "All "
        const char *file;
        QVariantList values;
        QStringList lines;
    };
    const QList<Case> cases{
        {3,
         "Zevororoz Sheet by Supplier",
         false,
         nullptr,
         "ZevororozSheet.rpt",
         {name, address, "PL1", ward},
         {"99103|GAMMA GAUZE|4 X 4||10||1.50|15.00",
          "99101|ALPHA TABLET|500 MG||120||2.00|240.00",
          "99102|BETA SYRUP|60 ML||5||3.00|15.00"}},
        {4,
         "Zevororoz Sheet by Therapeutic Class",
         false,
         nullptr,
         "ZevororozSheet_Formulary.rpt",
         {name, address, "PL1", ward},
         {"99103|GAMMA GAUZE|4 X 4||10||1.50|15.00",
          "99101|ALPHA TABLET|500 MG||120||2.00|240.00",
          "99102|BETA SYRUP|60 ML||5||3.00|15.00"}},
        {5,
         "Zevororoz Report by Cabinet",
         true,
         "REFRIGERATOR",
         "rptReportCabinet.rpt",
         {"PL1", "12", ward, name, address},
         {"|99102|BETA SYRUP|60 ML||5|3.00|15.00"}},
        {5,
         "Zevororoz Report by Cabinet",
         true,
         nullptr,
         "rptReportCabinet.rpt",
         {"PL1", "", ward, name, address},
         {"|99102|BETA SYRUP|60 ML||5|3.00|15.00",
          "ROW 1|99101|ALPHA TABLET|500 MG||120|2.00|240.00",
          "|99103|GAMMA GAUZE|4 X 4||10|1.50|15.00"}},
        {6,
         "MIA Zevororoz Report ",
         false,
         nullptr,
         "rpMAIReport_Graph.rpt",
         {"PL1", name, address, "MARIA SANTOS"},
         {"MEDICAL SUPPLIES|1|0.00|30.00|15.00|0.00|0.00|15.00|\u2588\u2588\u2588",
          "MEDICINES|1|200.00|100.00|60.00|0.00|0.00|240.00|" + QString(40, QChar(0x2588))}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        auto *w = sheetWindow(c.type, c.caption, c.cabinetPanel);
        const QPointer<QWidget> window(w);
        EXPECT_EQ(w->windowTitle(), QLatin1String(c.caption));
        const QStringList locations = shown(*w->cboLocation);
        EXPECT_TRUE(locations.contains(ward));
        EXPECT_FALSE(locations.contains(QStringLiteral("PURCHASE WAREHOUSE")));
        EXPECT_FALSE(locations.contains(QStringLiteral("PURCHASE DEPOT")));
        EXPECT_EQ(w->cboLocation->Tag, QStringLiteral("PL1"));
        if (c.cabinet)
            w->cboCabinet->setCurrentIndex(
                w->cboCabinet->findText(QLatin1String(c.cabinet), Qt::MatchStartsWith));
        else if (c.cabinetPanel)
            w->chkAll->setChecked(true);
        if (c.type == 5 && c.cabinet)
            picture(w, "frmPurchaseLedger_Supplier2_Cabinet");
        if (c.type == 3)
            picture(w, "frmPurchaseLedger_Supplier2");
        const QList<MessageRequest> boxes = clickOk(w->cmdOptions[0]);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
        ASSERT_TRUE(CurrentReport);
        EXPECT_EQ(QFileInfo(CurrentReport->filePath()).fileName(), QLatin1String(c.file));
        EXPECT_EQ(parameterValues(*CurrentReport), c.values);
        const QStringList got = detailLines(*CurrentReport);
        EXPECT_EQ(got, c.lines) << got.join('\n').toStdString();
        // Closed: unloaded and gone.
        EXPECT_FALSE(window);
    }
}

// The MAI report: the month so far per item, shown at once under its own caption before the
// graph opens under the ledger's.
TEST_F(SheetWindowsTest, MaiReportShowsTheMonthBeforeItsGraph)
{
    auto *w = sheetWindow(6, "MIA Zevororoz Report ", false);
    std::shared_ptr<Report> mai;
    {
        RecordedMessages answers(MsgAnswer::No);
        w->cmdOptions[0]->click();
        EXPECT_TRUE(answers.shown().isEmpty());
    }
    EXPECT_EQ(viewerTitles(),
              (QStringList{"MIA Supplies and Medicines report", "Purchase Subsidiary Ledger"}));
    EXPECT_EQ(GetBaseName(CurrentReport->filePath()), QStringLiteral("rpMAIReport_Graph"));

    SelectionRun first = sheetRuns(6, {QStringLiteral("PL1"), QString(), QString()}).first();
    OpenMainReport(GetReportPath(first.file), first.values);
    // Tablets: 100 before the month, 50 bought, 30 sent on; syrup: 10 delivered, 6 sold, 1
    // returned.
    EXPECT_EQ(detailLines(*CurrentReport),
              (QStringList{"99102|BETA SYRUP|60 ML|0|10|5|0|5|3.00|0.00|15.00",
                           "99101|ALPHA TABLET|500 MG|100|50|30|0|120|2.00|200.00|240.00"}));
    exportPdf(*CurrentReport, QStringLiteral(ZEV_RENDERED_DIR "/rptZevororozMAI.pdf"));
}

// The cabinet list carries each active cabinet's code in the last ten characters of its
// entry; the report by cabinet refuses without a cabinet or "All ", and keeps the window and
// its choices; the sheets never ask, their panel hidden.
TEST_F(SheetWindowsTest, CabinetChoiceAndItsKey)
{
    const QList<std::pair<QString, QString>> keys{
        {QStringLiteral("TOP SHELF") + QString(50, QLatin1Char(' ')) + QStringLiteral("11"),
         QStringLiteral("11")},
        {QStringLiteral("  C7  "), QStringLiteral("C7")},
        {QStringLiteral("ABCDEFGHIJKLMNOP"), QStringLiteral("GHIJKLMNOP")},
        {QString(), QString()},
    };
    for (const auto &[entry, key] : keys)
        EXPECT_EQ(cabinetKey(entry), key) << entry.toStdString();

    auto *w = sheetWindow(5, "Zevororoz Report by Cabinet", true);
    QStringList cabinets;
    for (const QString &entry : shown(*w->cboCabinet))
        cabinets << entry.left(12).trimmed() + QLatin1Char('=') + cabinetKey(entry);
    EXPECT_EQ(cabinets, (QStringList{"REFRIGERATOR=12", "TOP SHELF=11"}));
    w->cboCabinet->setCurrentIndex(-1);
    const QList<MessageRequest> boxes = clickOk(w->cmdOptions[0]);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Please select cabinet..."));
    EXPECT_EQ(boxes[0].title, QStringLiteral("Message"));
    EXPECT_EQ(boxes[0].icon, MsgIcon::Information);
    EXPECT_FALSE(CurrentReport);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    w->cboCabinet->setCurrentIndex(1);
    w->chkAll->setChecked(true);
    EXPECT_TRUE(clickOk(w->cmdOptions[0]).isEmpty());
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(parameterValues(*CurrentReport).value(1), QString());

    auto *sheet = sheetWindow(3, "Zevororoz Sheet by Supplier", false);
    EXPECT_TRUE(sheet->Frame2->isHidden());
    sheet->cboCabinet->setCurrentIndex(-1);
    EXPECT_TRUE(clickOk(sheet->cmdOptions[0]).isEmpty());
    EXPECT_TRUE(CurrentReport);
}

// The report menu's commands open the window with their caption, panels and report type;
// closing it returns the panels to their design.
TEST_F(SheetWindowsTest, ReportMenuCommandsPrepareTheWindows)
{
    auto *menu = static_cast<frmReports *>(WindowRegistry::instance(QStringLiteral("frmReports")));
    menu->show();
    struct Seen {
        QString title;
        bool frame1 = true;
        bool frame2 = true;
        QVariant type;
        QVariant searchItem;
    };
    const auto open = [](QAction *item) {
        Seen seen;
        ModalScript script([&seen](QDialog &dlg) {
            seen.title = dlg.windowTitle();
            seen.frame1 = !WindowRegistry::control(&dlg, QStringLiteral("Frame1"))->isHidden();
            if (QWidget *frame2 = dlg.findChild<QWidget *>(QStringLiteral("Frame2")))
                seen.frame2 = !frame2->isHidden();
            seen.type = WindowRegistry::property(&dlg, "ReportType");
            seen.searchItem = dlg.property("SearchItem");
            dlg.reject();
        });
        item->trigger();
        return seen;
    };
    Seen cabinet = open(menu->mnuReportCabinet);
    EXPECT_EQ(cabinet.title, QStringLiteral("Zevororoz Report by Cabinet"));
    EXPECT_FALSE(cabinet.frame1);
    EXPECT_TRUE(cabinet.frame2);
    EXPECT_EQ(cabinet.type.toInt(), 5);
    const QList<std::tuple<QAction *, const char *, int>> sheets{
        {menu->mnuInvSheetBySupplier, "Zevororoz Sheet by Supplier", 3},
        {menu->mnuInvSheetTherapeutic, "Zevororoz Sheet by Therapeutic Class", 4}};
    for (const auto &[item, title, type] : sheets) {
        const Seen seen = open(item);
        EXPECT_EQ(seen.title, QLatin1String(title));
        EXPECT_FALSE(seen.frame1);
        EXPECT_FALSE(seen.frame2) << title;
        EXPECT_EQ(seen.type.toInt(), type);
    }
    const Seen perpetual = open(menu->mnuInvSheetPerpetual);
    EXPECT_EQ(perpetual.title, QStringLiteral("Zevororoz Sheet by Perpetual per Item "));
    EXPECT_FALSE(perpetual.frame1);
    EXPECT_EQ(perpetual.type.toInt(), 2);
    EXPECT_TRUE(perpetual.searchItem.toBool());
    // Cancel puts the flag down again.
    EXPECT_FALSE(
        WindowRegistry::property(
            WindowRegistry::instance(QStringLiteral("frmPurchaseLedger_Item2")), "SearchItem")
            .toBool());
}

// The "GVK" hospital is asked about an Excel copy of the report just opened before it is
// shown: No still shows it; each Yes writes a file named after the report and the moment of
// that export, so a second export does not overwrite the first.
TEST_F(SheetWindowsTest, ExcelCopyForOneHospital)
{
    hospital().ClientName = QStringLiteral("GVK");
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    QList<MessageRequest> boxes =
        clickOk(sheetWindow(3, "Zevororoz Sheet by Supplier", false)->cmdOptions[0]);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Do you wish to export the report?"));
    EXPECT_EQ(boxes[0].title, QStringLiteral("Export Report to Disk"));
    EXPECT_EQ(viewerTitles(), QStringList{"Purchase Subsidiary Ledger"});

    QStringList written;
    for (const QTime &time : {QTime(10, 0, 1), QTime(10, 0, 2)}) {
        FixedClock moment(QDateTime(QDate(2024, 2, 20), time));
        boxes =
            clickOk(sheetWindow(6, "MIA Zevororoz Report ", false)->cmdOptions[0], MsgAnswer::Yes);
        ASSERT_EQ(boxes.size(), 2);
        EXPECT_TRUE(
            boxes[1].text.startsWith(QStringLiteral("Report was successfully exported to ")));
        const QString path = boxes[1].text.mid(36);
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        written << QFileInfo(path).fileName();
    }
    EXPECT_EQ(written, (QStringList{"rpMAIReport_Graph.2024.02.20.10.00.01.xlsx",
                                    "rpMAIReport_Graph.2024.02.20.10.00.02.xlsx"}));
    qputenv("HOME", oldHome);
}

// The perpetual sheet: the item typed at the ward is checked when the focus leaves its box
// (an exact code needs no lookup), an empty box empties the name, and OK prints the item's
// card from the first movement with the hospital, the code and the location in that order.
TEST_F(SheetWindowsTest, PerpetualSheetOfTheCheckedItem)
{
    QWidget *opened = WindowRegistry::instance(QStringLiteral("frmPurchaseLedger_Item2"));
    WindowRegistry::setProperty(opened, "SearchItem", true);
    opened->setWindowTitle(QStringLiteral("Zevororoz Sheet by Perpetual per Item "));
    WindowRegistry::control(opened, QStringLiteral("Frame1"))->setVisible(false);
    WindowRegistry::setProperty(opened, "ReportType", 2);
    auto *w = static_cast<frmPurchaseLedger_Item2 *>(opened);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Warehouses are listed here, but not a store that is both warehouse and dispensing area.
    const QStringList locations = shown(*w->cboLocation);
    EXPECT_TRUE(locations.contains(QStringLiteral("PURCHASE WAREHOUSE")));
    EXPECT_TRUE(locations.contains(QStringLiteral("PURCHASE WARD")));
    EXPECT_FALSE(locations.contains(QStringLiteral("PURCHASE DEPOT")));
    EXPECT_EQ(w->cboLocation->Tag, QStringLiteral("PL1"));

    // A part of the name that one item of the ward matches takes that item unseen.
    w->txtItemCode->setFocus();
    QTest::keyClicks(w->txtItemCode, QStringLiteral("alpha"));
    EXPECT_EQ(w->txtItemCode->text(), QStringLiteral("ALPHA"));
    QTest::keyClick(w->txtItemCode, Qt::Key_Return);
    EXPECT_EQ(w->txtItemCode->text(), QStringLiteral("99101"));
    EXPECT_EQ(w->txtItemName->text(), QStringLiteral("ALPHA TABLET"));
    EXPECT_FALSE(w->txtItemCode->hasFocus());
    picture(w, "frmPurchaseLedger_Item2");

    // No item chosen in the lookup keeps the focus in the box and the name shown.
    w->txtItemCode->setFocus();
    w->txtItemCode->setText(QStringLiteral("ZZZ"));
    int lookups = 0;
    {
        ModalScript cancel([&lookups](QDialog &dlg) {
            ++lookups;
            dlg.reject();
        });
        w->cboLocation->setFocus();
    }
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(w->focusWidget(), w->txtItemCode);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->txtItemName->text(), QStringLiteral("ALPHA TABLET"));

    // An empty box empties the name and lets the focus go.
    w->txtItemCode->clear();
    w->cboLocation->setFocus();
    EXPECT_EQ(w->txtItemName->text(), QString());
    EXPECT_TRUE(w->cboLocation->hasFocus());
    w->txtItemCode->setText(QStringLiteral("99101"));
    w->cmdSearch->click();
    EXPECT_EQ(w->txtItemName->text(), QStringLiteral("ALPHA TABLET"));

    const QList<MessageRequest> boxes = clickOk(w->cmdOptions[0]);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(GetBaseName(CurrentReport->filePath()), QStringLiteral("PerpetualZevororozSheet"));
    EXPECT_EQ(parameterValues(*CurrentReport),
              (QVariantList{hospital().HospitalName, hospital().HospitalAddress, "99101", "PL1"}));
    EXPECT_EQ(detailLines(*CurrentReport),
              (QStringList{"01/10/2024|RR-1|PURCHASE|ACME PHARMA|100||100|2.00",
                           "02/05/2024|RR-3|PURCHASE|ACME PHARMA|50||150|2.00",
                           "02/10/2024|WD-9|STOCK TRANSFER / OUT|PURCHASE WAREHOUSE||30|120|2.00"}));
    EXPECT_FALSE(
        WindowRegistry::property(
            WindowRegistry::instance(QStringLiteral("frmPurchaseLedger_Item2")), "SearchItem")
            .toBool());
}

// The consignment report: the period as texts, then location, supplier and round, "0" for
// each ticked "All"; the syrup delivered on consignment in round 7 with what was sold of it.
TEST_F(SheetWindowsTest, ConsignmentReportByChoice)
{
    setSwitch("241", true);
    const QString syrup =
        QStringLiteral("PURCHASE WARD|99102|BETA SYRUP|60 ML|10|30.00|5|5");
    struct Case {
        bool allLocations;
        bool allSuppliers;
        const char *supplier;
        bool allRounds;
        const char *round;
        QVariantList values;
        QStringList lines;
    };
    const QList<Case> cases{
        {true, true, "", true, "", {"02/01/2024", "02/20/2024", "0", "0", "0"}, {syrup}},
        {false,
         false,
         "PS2",
         false,
         "MORNING ROUND",
         {"02/01/2024", "02/20/2024", "PL1", "PS2", "7"},
         {syrup}},
        {false, false, "PS1", true, "", {"02/01/2024", "02/20/2024", "PL1", "PS1", "0"}, {}},
        {true, true, "", false, "NIGHT ROUND", {"02/01/2024", "02/20/2024", "0", "0", "8"}, {}},
        {false, true, "", true, "", {"02/01/2024", "02/20/2024", "PL1", "0", "0"}, {syrup}},
    };
    for (const Case &c : cases) {
        auto *w = static_cast<frmDateRangePLXRZW *>(
            WindowRegistry::instance(QStringLiteral("frmDateRangePLXRZW")));
        w->show();
        EXPECT_EQ(w->dpEnd->maximumDate(), QDate(2024, 2, 20));
        EXPECT_EQ(w->cboLocation->Tag, QStringLiteral("PL1"));
        EXPECT_EQ(w->cboRounds->Tag, QString());
        w->dpStart->setDate(QDate(2024, 2, 1));
        w->chkAllLocation->setChecked(c.allLocations);
        EXPECT_EQ(w->cboLocation->isEnabled(), !c.allLocations);
        w->txtSupplierCode->setText(QLatin1String(c.supplier));
        w->chkAllSupplier->setChecked(c.allSuppliers);
        EXPECT_EQ(w->cmdSearch->isEnabled(), !c.allSuppliers);
        w->chkAllRounds->setChecked(c.allRounds);
        if (*c.round)
            w->cboRounds->setCurrentIndex(w->cboRounds->findText(QLatin1String(c.round)));
        if (!c.allLocations && !c.allRounds)
            picture(w, "frmDateRangePLXRZW");
        const QList<MessageRequest> boxes = clickOk(w->cmdOK);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
        ASSERT_TRUE(CurrentReport);
        EXPECT_EQ(GetBaseName(CurrentReport->filePath()),
                  QStringLiteral("ZevororozConsign_Report"));
        EXPECT_EQ(parameterValues(*CurrentReport), c.values);
        EXPECT_EQ(detailLines(*CurrentReport), c.lines);
        EXPECT_EQ(viewerTitles().count(QStringLiteral("Zevororoz Report")), 1);
        closeReportViewers();
    }
}

// Without rounds both lists stay empty and OK passes what the boxes hold: an empty location
// and round, the supplier as typed in capitals, or the one found on Enter (kept visible but
// passed as "0" once "All Supplier" is ticked).
TEST_F(SheetWindowsTest, ConsignmentWithoutRoundsAndTheSupplierLookup)
{
    auto *w = static_cast<frmDateRangePLXRZW *>(
        WindowRegistry::instance(QStringLiteral("frmDateRangePLXRZW")));
    w->show();
    EXPECT_EQ(w->cboLocation->count(), 0);
    EXPECT_EQ(w->cboRounds->count(), 0);
    w->txtSupplierCode->setFocus();
    QTest::keyClicks(w->txtSupplierCode, QStringLiteral("ps"));
    EXPECT_EQ(w->txtSupplierCode->text(), QStringLiteral("PS"));
    ConsignmentChoice c = w->choice();
    EXPECT_EQ(consignmentRun(c).values, (QVariantList{"02/20/2024", "02/20/2024", "", "PS", ""}));
    w->txtSupplierCode->setText(QStringLiteral("beta"));
    QTest::keyClick(w->txtSupplierCode, Qt::Key_Return);
    EXPECT_EQ(w->txtSupplierCode->text(), QStringLiteral("PS2"));
    EXPECT_EQ(w->txtSupplierName->text(), QStringLiteral("BETA TRADING"));
    w->chkAllSupplier->setChecked(true);
    EXPECT_EQ(w->txtSupplierName->text(), QStringLiteral("BETA TRADING"));
    EXPECT_EQ(consignmentRun(w->choice()).values[3], QStringLiteral("0"));
}

// Any error of the consignment window shows the error box and leaves the program and the
// window running: here the report file is missing.
TEST_F(SheetWindowsTest, ConsignmentErrorShowsTheBoxAndCarriesOn)
{
    QTemporaryDir empty;
    setProgramFolder(empty.path());
    auto *w = static_cast<frmDateRangePLXRZW *>(
        WindowRegistry::instance(QStringLiteral("frmDateRangePLXRZW")));
    w->show();
    const QList<MessageRequest> boxes = clickOk(w->cmdOK);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Application Error"));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("File not found: ")));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("frmDateRangePLXRZW.cmdOK_Click")));
    EXPECT_TRUE(w->isVisible());
}
