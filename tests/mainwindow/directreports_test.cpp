/*
 * Runs report commands of the main window and checks which report file opens, with which values,
 * and what the viewer is titled. A command leaves its report in the shared CurrentReport, which
 * the helpers read, so it must be examined before the viewers are closed or the next command runs.
 * Commands that ask something first meet a ModalRunner handler, which fills in the dialog in place
 * of a user. Two tests also execute the stored procedures themselves, to check figures that a page
 * count would not reveal.
 */
#include "core/hospital.h"
#include "core/reportfiles.h"
#include "mainwindow/frmselectlocation.h"
#include "mainwindow/frmselectreportrangelocation.h"
#include "mainwindow/mainwindowtest.h"
#include "platform/controls/regional.h"
#include "platform/controls/datacombo.h"
#include "platform/db/procedures.h"
#include "reporting/engine/reportengine.h"
#include "support/fixedclock.h"
#include "support/reportviewers.h"
#include "support/scriptedmessages.h"

#include <QApplication>
#include <QDateEdit>
#include <QLocale>
#include <QPushButton>

namespace
{

// The purchase reports' picker as the consignment report sees it.
class FakeLedgerPicker : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QDate StartDate MEMBER StartDate)
    Q_PROPERTY(QDate EndDate MEMBER EndDate)
    Q_PROPERTY(QString SupplierID MEMBER SupplierID)
public:
    // Q_INVOKABLE and the properties above let a caller reach this picker by name through Qt's
    // meta-object, without knowing its type. The choices asked for are recorded in parameter order
    // and the prepared answer is returned at once, with no dialog shown.
    Q_INVOKABLE int ShowDialog(bool selectOnly, bool location, bool purchaseType, bool supplier,
                               bool terms, bool dateRange)
    {
        asked = {selectOnly, location, purchaseType, supplier, terms, dateRange};
        return answer;
    }
    QDate StartDate{2026, 10, 1};
    QDate EndDate{2026, 10, 31};
    QString SupplierID = QStringLiteral("1");
    QList<bool> asked;
    // 1 lets the report go ahead; the end of the consignment test sets 2 to have it called off.
    int answer = 1;
};

class DirectReportsTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The macro is supplied by the build. The folder is set before a test runs a report
        // command, and TearDown empties it again.
        setProgramFolder(QStringLiteral(ZEV_PROGRAM_FOLDER));
    }
    void TearDown() override
    {
        // Viewers are closed before the report they show is dropped. The report must go too,
        // because CurrentReport is shared and the item monitoring test expects it to be empty
        // after a cancel.
        closeReportViewers();
        CurrentReport.reset();
        setProgramFolder(QString());
        MainWindowTest::TearDown();
    }
    // Finds viewers by class name, so the viewer's header is not needed. The order of top-level
    // widgets is not defined by Qt, which does not matter while a test expects a single caption.
    static QStringList viewerCaptions()
    {
        QStringList captions;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("frmReportViewer"))
                captions << w->windowTitle();
        return captions;
    }
    // Reads the parameters in the report's own order. CurrentReport must be set, so callers assert
    // that first.
    static QVariantList values()
    {
        QVariantList v;
        for (int i = 0; i < CurrentReport->parameterFieldCount(); ++i)
            v << CurrentReport->parameterField(i).currentValue();
        return v;
    }
};

} // namespace

// Each direct report opens its file with the values in order and shows it in a viewer; the
// report fills from the demo data without error.
TEST_F(DirectReportsTest, DirectReportsOpenTheirFilesWithTheirValues)
{
    // The command is a member pointer, which lets one loop run all the menu entries and buttons on
    // the same window.
    struct Case {
        void (frmInvMain::*command)();
        QString file;
        QString caption;
        QVariantList values;
    };
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    const QString name = hospital().HospitalName, address = hospital().HospitalAddress;
    // The master list reports take five flags, and the position of the 1 picks the group: first
    // for high alert, second for refrigerated, and so on. The fourth one also uses a file of its
    // own. An empty list means that no value is checked.
    const QList<Case> cases{
        {&frmInvMain::mnuHighAlert_Click,
         QStringLiteral("rptMasterInvListTagging"),
         QStringLiteral("Zevororoz Master File"),
         {1, 0, 0, 0, 0}},
        {&frmInvMain::mnuRefrigerated_Click,
         QStringLiteral("rptMasterInvListTagging"),
         QStringLiteral("Zevororoz Master File"),
         {0, 1, 0, 0, 0}},
        {&frmInvMain::mnuVat_Click,
         QStringLiteral("rptMasterInvListTagging"),
         QStringLiteral("Zevororoz Master File"),
         {0, 0, 1, 0, 0}},
        {&frmInvMain::mnuPNF_Click,
         QStringLiteral("rptMasterInvListPNF"),
         QStringLiteral("Zevororoz Master File"),
         {0, 0, 0, 1, 0}},
        {&frmInvMain::mnuMDRP_Click,
         QStringLiteral("rptMasterInvListTagging"),
         QStringLiteral("Zevororoz Master File"),
         {0, 0, 0, 0, 1}},
        {&frmInvMain::mnuClassReport_Click,
         QStringLiteral("rptItemClass"),
         QStringLiteral("Item List - Classification"),
         {name, address}},
        {&frmInvMain::mnuKitItemsReport_Click,
         QStringLiteral("KitItemsReport"),
         QStringLiteral("Kit List"),
         {}},
        {&frmInvMain::mnuPriceAll_Click,
         QStringLiteral("PriceListAll"),
         QStringLiteral("PRICE LIST - ALL LOCATION"),
         {name, address}},
        {&frmInvMain::cmdForOrder_Click,
         QStringLiteral("ForOrderAlert"),
         QStringLiteral("Minimum Stock Level Report"),
         {QStringLiteral("ADMIN")}},
        {&frmInvMain::cmdExpiring_Click,
         QStringLiteral("ExpiringDrugsAlert"),
         QStringLiteral("Expiring Drugs Report"),
         {QStringLiteral("ADMIN")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        (w->*c.command)();
        ASSERT_TRUE(CurrentReport);
        EXPECT_EQ(GetBaseName(CurrentReport->filePath()), c.file);
        const QVariantList given = values();
        // A report may have more parameters than the case lists; the leading ones are compared.
        // The assertion also keeps given[i] within range.
        ASSERT_GE(given.size(), c.values.size());
        // Compared as text, so a number and its string form count as equal: 1 matches "1".
        for (int i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(given[i].toString(), c.values[i].toString()) << i;
        EXPECT_GE(CurrentReport->pageCount(), 1);
        EXPECT_EQ(viewerCaptions(), QStringList{c.caption});
        // Without this the next case would find two captions where it expects one.
        closeReportViewers();
    }
}

TEST_F(DirectReportsTest, ItemMonitoringAsksForTheLocationFirst)
{
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    bool confirm = false;
    // Installed after the main window is loaded, as the cast is unchecked and holds for this
    // picker alone. The flag is captured by reference, so the same handler cancels on the first
    // run and confirms on the second. The location is chosen either way, which shows that a cancel
    // discards it.
    ModalRunner::setHandler([&confirm](QDialog &dlg) {
        auto &picker = static_cast<LocationPicker &>(dlg);
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Item Monitoring Per Item"));
        picker.cmbLocation->setBoundText(QStringLiteral("2"));
        (confirm ? picker.OKButton : picker.CancelButton)->click();
        return dlg.result();
    });
    w->mnuItemMonitoringPerItem_Click();
    EXPECT_FALSE(CurrentReport);
    EXPECT_TRUE(viewerCaptions().isEmpty());

    confirm = true;
    w->mnuItemMonitoringPerItem_Click();
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(GetBaseName(CurrentReport->filePath()), QStringLiteral("ItemMonitor_PerItem"));
    EXPECT_EQ(values(), QVariantList{QStringLiteral("2")});
    // Text 1 is the hospital's name and text 2 the report's title.
    EXPECT_EQ(CurrentReport->reportText(1), hospital().HospitalName);
    EXPECT_EQ(CurrentReport->reportText(2), QStringLiteral("Item Monitoring Per Item"));
    EXPECT_GE(CurrentReport->pageCount(), 1);
    EXPECT_EQ(viewerCaptions(), QStringList{QStringLiteral("Item Monitoring Per Item")});
}

// Today is proposed; a month chosen goes to the report as its first and last day.
TEST_F(DirectReportsTest, ListPerLocationSendsThePeriodChosen)
{
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    // One second before midnight: the proposal must still be the 14th and not roll over to the
    // 15th. The clock stays fixed until the end of the test.
    const FixedClock clock(QDateTime(QDate(2026, 3, 14), QTime(23, 59, 59)));
    QDate proposed;
    ModalRunner::setHandler([&proposed](QDialog &dlg) {
        auto &picker = static_cast<frmSelectReportRangeLocation &>(dlg);
        // Read before the dates are overwritten below, or the proposal would be lost.
        proposed = picker.dtpStart->date();
        picker.cmbLocation->setBoundText(QStringLiteral("2"));
        picker.dtpStart->setDate(QDate(2026, 11, 1));
        picker.dtpEnd->setDate(QDate(2026, 11, 30));
        picker.OKButton->click();
        return dlg.result();
    });
    w->mnuListPerLocation_Click();
    EXPECT_EQ(proposed, QDate(2026, 3, 14));
    ASSERT_TRUE(CurrentReport);
    EXPECT_EQ(GetBaseName(CurrentReport->filePath()), QStringLiteral("ZevororozReport_ByLocation"));
    const QVariantList given = values();
    // The order is start, end, location; exactly three are expected, so an added parameter fails
    // here.
    ASSERT_EQ(given.size(), 3);
    EXPECT_EQ(given[0].toDate(), QDate(2026, 11, 1));
    EXPECT_EQ(given[1].toDate(), QDate(2026, 11, 30));
    EXPECT_EQ(given[2].toString(), QStringLiteral("2"));
    // The expected title is built with Regional::shortDate, so it does not depend on one
    // particular date format.
    EXPECT_EQ(CurrentReport->reportText(2), QStringLiteral("Zevororoz List Per Location (") +
                                                Regional::shortDate(QDate(2026, 11, 1)) +
                                                QStringLiteral(" to ") +
                                                Regional::shortDate(QDate(2026, 11, 30)) +
                                                QLatin1Char(')'));
    EXPECT_GE(CurrentReport->pageCount(), 1);
}

// The list's closing balance is the stock card's: up to today it is the on hand; the last day
// of a period counts whole.
TEST_F(DirectReportsTest, ListPerLocationBalancesFollowTheStockCard)
{
    // Calls the procedure directly for location 2, with no picker or report in between.
    const auto list = [this](const QDate &start, const QDate &end) {
        Command cmd(conn(), QStringLiteral("sp_Inv_ZevororozListByLocation"));
        cmd.set(QStringLiteral("@StartDate"), start)
            .set(QStringLiteral("@EndDate"), end)
            .set(QStringLiteral("@LocationID"), QStringLiteral("2"));
        return cmd.Execute();
    };
    // The period starts before the location's first stock movement, which is why each beginning
    // balance below must be 0 and the ending one must equal the stock on hand.
    Recordset all = list(QDate(2026, 1, 1), QDate::currentDate());
    ASSERT_GT(all.RecordCount(), 0);
    for (; !all.isEOF(); all.MoveNext()) {
        SCOPED_TRACE(all.text(QStringLiteral("ItemID")).toStdString());
        const double onHand =
            conn()
                .scalar(QStringLiteral("SELECT OnHand FROM tbInvent WHERE LocationID = '2' AND "
                                       "ItemID = :i"),
                        {{QStringLiteral("i"), all.text(QStringLiteral("ItemID"))}})
                .toDouble();
        EXPECT_DOUBLE_EQ(all.number(QStringLiteral("Ending")), onHand);
        EXPECT_DOUBLE_EQ(all.number(QStringLiteral("Beginning")), 0);
        // Beginning plus received, less issued, plus adjusted has to give the same balance, so the
        // columns must agree with each other as well as with the stock table.
        EXPECT_DOUBLE_EQ(
            all.number(QStringLiteral("Beginning")) + all.number(QStringLiteral("Received")) -
                all.number(QStringLiteral("Issued")) + all.number(QStringLiteral("Adjusted")),
            onHand);
    }
    // Item 1 sold 1,200 at the main pharmacy on 2026-10-15 at four in the afternoon.
    Recordset day = list(QDate(2026, 10, 15), QDate(2026, 10, 15));
    // Start and end are the same date. If the end were taken as midnight, the afternoon sale would
    // be missed and Issued would not reach 1,200. The day must close at 1,800 with that sale
    // deducted.
    for (; !day.isEOF(); day.MoveNext()) {
        if (day.text(QStringLiteral("ItemID")) == QLatin1String("1")) {
            EXPECT_DOUBLE_EQ(day.number(QStringLiteral("Issued")), 1200);
            EXPECT_DOUBLE_EQ(day.number(QStringLiteral("Ending")), 1800);
        }
    }
}

TEST_F(DirectReportsTest, ConsignmentByPatientUsesThePurchaseReportPicker)
{
    // Must be registered before the command runs, as the command gets its picker from the registry
    // under this name.
    WindowRegistry::add(QStringLiteral("frmPurchaseSubsidiarybyLocation"),
                        [] { return new FakeLedgerPicker; });
    // Header and detail are joined by record number 9001. Together they make item 3 a receipt from
    // supplier 1 at location 2, dated on the first day of the fake picker's period.
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, SummaryCode, LocationID, SupplierID, "
        "TransDate, PU_ID, Status) VALUES (9001, 'RR-9001', 'PU', '2', '1', '2026-10-01', 5, "
        "'P')"));
    conn().execute(QStringLiteral("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity) "
                                  "VALUES (9001, '3', 100)"));
    // The modal viewer drops the report when it closes: look at it while it is open.
    QStringList modal;
    QString file, title;
    int pages = 0;
    // Stands in for the open viewer: it copies what is needed into the locals and returns Accepted
    // as if the viewer had been closed. The titles are collected to count how many dialogs came
    // up.
    ModalRunner::setHandler([&](QDialog &dlg) {
        modal << dlg.windowTitle();
        if (CurrentReport) {
            file = GetBaseName(CurrentReport->filePath());
            title = CurrentReport->reportText(1);
            pages = CurrentReport->pageCount();
        }
        return int(QDialog::Accepted);
    });
    ScriptedMessages msgs;
    frmInvMain *w = loadMain();
    w->mnuConsignmentByPatient_Click();
    // The registry still holds the picker the command used, so its record can be read and its next
    // answer changed.
    auto *picker = qobject_cast<FakeLedgerPicker *>(
        WindowRegistry::existing(QStringLiteral("frmPurchaseSubsidiarybyLocation")));
    ASSERT_NE(picker, nullptr);
    // Asked to select only, with supplier and date range; location, purchase type and terms are
    // left out.
    EXPECT_EQ(picker->asked, (QList<bool>{true, false, false, true, false, true}));
    EXPECT_EQ(modal, QStringList{QStringLiteral("Consignment Report by Patient")});
    EXPECT_EQ(file, QStringLiteral("Consign_ByPatient"));
    // The engine puts the hospital's name and address in place of the empty texts.
    EXPECT_EQ(title, hospital().HospitalName);
    EXPECT_GE(pages, 1);

    // The sale of the consigned item in October is the supplier's; another supplier has none.
    const auto sales = [this](const QString &supplier) {
        // Uses the same period as the fake picker and varies the supplier alone.
        Command cmd(conn(), QStringLiteral("sp_Inv_ConsignmentByPatient"));
        cmd.set(QStringLiteral("@StartDate"), QDate(2026, 10, 1))
            .set(QStringLiteral("@EndDate"), QDate(2026, 10, 31))
            .set(QStringLiteral("@SupplierID"), supplier);
        return cmd.Execute();
    };
    Recordset rs = sales(QStringLiteral("1"));
    ASSERT_GE(rs.RecordCount(), 1);
    EXPECT_EQ(rs.text(QStringLiteral("ItemID")), QStringLiteral("3"));
    EXPECT_EQ(rs.text(QStringLiteral("Reference")), QStringLiteral("PH-2026-10451"));
    // The receipt above ties the item to supplier 1, so the same sale must not appear under
    // supplier 2.
    EXPECT_EQ(sales(QStringLiteral("2")).RecordCount(), 0);

    // With any further dialog the handler would add a title; the count staying at 1 shows that the
    // refused picker opened no second viewer.
    picker->answer = 2;
    w->mnuConsignmentByPatient_Click();
    EXPECT_EQ(modal.size(), 1);
}

#include "directreports_test.moc"
