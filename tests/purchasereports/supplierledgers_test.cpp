#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/reportenginestate.h"
#include "core/session.h"
#include "masterdata/itemlookups/registration.h"
#include "platform/base/clock.h"
#include "platform/controls/datacombo.h"
#include "platform/forms/windowregistry.h"
#include "purchasereports/perioddialogs.h"
#include "purchasereports/reportpages.h"
#include "purchasereports/supplierledgerwindows.h"
#include "purchasereportstest.h"
#include "reporting/engine/reportengine.h"
#include "support/recordedmessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace
{

// A ward and a warehouse, two suppliers and February 2024 (a leap year) of posted receipts:
// a regular one at the ward on the 29th at 23:30 (30 days, morning round, with free goods),
// one at the warehouse (cash, night round), a donation and a consignment delivery at the ward,
// one of March and one still open. The stock card of two items: the ward's tablets received,
// sold, credited back and corrected; the consigned drops sold and credited.
class SupplierLedgersTest : public PurchaseReportsTest
{
protected:
    SupplierLedgersTest() : PurchaseReportsTest("901", "902") {}

    void SetUp() override
    {
        PurchaseReportsTest::SetUp();
        registerItemLookupsWindows();
        run("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, Packing) VALUES "
            "('77001', 'ALPHA TABLET', '10 MG', 1), ('77002', 'BETA SYRUP', '60 ML', 1), "
            "('77003', 'GAMMA DROPS', '5 ML', 1)");
        run("INSERT INTO tbInvent (LocationID, ItemID, OnHand, AverageCost) VALUES "
            "('PL1', '77001', 55, 2), ('PL1', '77002', 5, 3), ('PL1', '77003', 13, 4), "
            "('PW1', '77001', 3, 3)");
        // Purchase types of the demo data: 1 regular, 4 donations, 5 consignment.
        receipt(1001, "RR-1", "PL1", "901", "2024-02-29 23:30:00", "P", 1, "7", 3, "INV-1");
        receipt(1002, "RR-2", "PW1", "901", "2024-02-10 08:00:00", "P", 1, "8", 1, "INV-2");
        receipt(1003, "RR-3", "PL1", "902", "2024-02-05 09:00:00", "P", 4, "7", 1, "INV-3");
        receipt(1004, "RR-4", "PL1", "901", "2024-02-12 10:00:00", "P", 5, "7", 3, "INV-4");
        receipt(1005, "RR-5", "PL1", "901", "2024-03-01 00:00:00", "P", 1, "7", 3, "INV-5");
        receipt(1006, "RR-6", "PL1", "901", "2024-02-15 11:00:00", nullptr, 1, "7", 3, "INV-6");
        run("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, NetCost, TotalNetCost, "
            "FreeGoods, Donation) VALUES (1001, '77001', 10, 2, 20, 0, 0), "
            "(1001, '77002', 2, 0, 0, 1, 0), (1002, '77001', 5, 3, 15, 0, 0), "
            "(1003, '77002', 3, 0, 0, 0, 1), (1004, '77003', 20, 4, 80, 0, 0), "
            "(1005, '77001', 1, 2, 2, 0, 0), (1006, '77001', 1, 2, 2, 0, 0)");
        card("PL1", "77001", "2024-01-15 09:00:00", "PU", 50, 50);
        card("PL1", "77001", "2024-02-20 10:00:00", "PH", 8, 42);
        card("PL1", "77001", "2024-02-22 10:00:00", "PC", 1, 43);
        card("PL1", "77001", "2024-02-27 10:00:00", "AD", 45, 45);
        card("PL1", "77001", "2024-02-29 23:30:00", "PU", 10, 55);
        card("PW1", "77001", "2024-02-10 08:00:00", "PU", 5, 5);
        card("PW1", "77001", "2024-03-02 08:00:00", "WD", 2, 3);
        card("PL1", "77003", "2024-02-12 10:00:00", "PU", 20, 20);
        card("PL1", "77003", "2024-02-14 10:00:00", "PH", 6, 14);
        card("PL1", "77003", "2024-02-16 10:00:00", "CS", 2, 12);
        card("PL1", "77003", "2024-02-18 10:00:00", "PC", 1, 13);
        // A lookup that does not find its one row at once fails the test rather than wait.
        ModalRunner::setHandler([](QDialog &dlg) {
            ADD_FAILURE() << "unexpected dialog " << dlg.objectName().toStdString();
            return 0;
        });
    }
    void TearDown() override
    {
        ModalRunner::setHandler({});
        PurchaseReportsTest::TearDown();
    }
    void receipt(int record, const char *rr, const char *location, const char *supplier,
                 const char *when, const char *status, int type, const char *round, int terms,
                 const char *invoice)
    {
        conn().execute(
            QStringLiteral("INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, SummaryCode, "
                           "LocationID, SupplierID, TransDate, Status, PU_ID, RoundID, TermsID, "
                           "TransNum) VALUES (:n, :rr, 'PU', :l, :s, :t, :st, :ty, :r, :te, :i)"),
            {{QStringLiteral("n"), record},
             {QStringLiteral("rr"), QLatin1String(rr)},
             {QStringLiteral("l"), QLatin1String(location)},
             {QStringLiteral("s"), QLatin1String(supplier)},
             {QStringLiteral("t"), moment(when)},
             {QStringLiteral("st"), status ? QVariant(QLatin1String(status)) : QVariant()},
             {QStringLiteral("ty"), type},
             {QStringLiteral("r"), QLatin1String(round)},
             {QStringLiteral("te"), terms},
             {QStringLiteral("i"), QLatin1String(invoice)}});
    }
    void card(const char *location, const char *item, const char *when, const char *code,
              double quantity, double balance)
    {
        conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, "
                                      "SummaryCode, Quantity, Balance, AverageCost) "
                                      "VALUES (:l, :i, :t, :c, :q, :b, 2)"),
                       {{QStringLiteral("l"), QLatin1String(location)},
                        {QStringLiteral("i"), QLatin1String(item)},
                        {QStringLiteral("t"), moment(when)},
                        {QStringLiteral("c"), QLatin1String(code)},
                        {QStringLiteral("q"), quantity},
                        {QStringLiteral("b"), balance}});
    }
    static QDateTime moment(const char *when)
    {
        return QDateTime::fromString(QLatin1String(when), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }

    template <typename W> W *open(const char *name, int reportType)
    {
        auto *w = static_cast<W *>(WindowRegistry::instance(QLatin1String(name)));
        w->setReportType(reportType);
        w->show();
        // Enter moves on to the next field only in the active window.
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    static void february(const std::array<QDateTimeEdit *, 2> &period)
    {
        period[0]->setDate(QDate(2024, 2, 1));
        period[1]->setDate(QDate(2024, 2, 29));
    }
    // Clicks the button and answers what the report that opened shows: its file and rows,
    // keeping its page.
    QString clickForReport(QPushButton *button, QStringList *lines)
    {
        CurrentReport.reset();
        button->click();
        deleteClosedWindows();
        if (!CurrentReport)
            return {};
        *lines = detailLines(*CurrentReport);
        keepPdf(*CurrentReport);
        return QFileInfo(CurrentReport->filePath()).fileName();
    }
};

const QString kLedger1 = QStringLiteral(
    "RR-1|02/29/2024|ACME PHARMA|INV-1||REGULAR PURCHASE|ALPHA TABLET||10||2.00|20.00");
const QString kLedgerFree = QStringLiteral(
    "RR-1|02/29/2024|ACME PHARMA|INV-1||REGULAR PURCHASE|BETA SYRUP|FREE|2||0.00|0.00");
const QString kLedger2 = QStringLiteral(
    "RR-2|02/10/2024|ACME PHARMA|INV-2||REGULAR PURCHASE|ALPHA TABLET||5||3.00|15.00");
const QString kLedger3 = QStringLiteral(
    "RR-3|02/05/2024|BETA TRADING|INV-3||DONATIONS|BETA SYRUP|DONATION|3||0.00|0.00");
const QString kLedger4 =
    QStringLiteral("RR-4|02/12/2024|ACME PHARMA|INV-4||CONSIGNMENT|GAMMA DROPS||20||4.00|80.00");

} // namespace

// Without rounds: no "all" boxes and no rounds; the supplier found by its code on Enter; the
// ward's posted receipts of the supplier to the last minute of the 29th, with its invoices;
// the window closed.
TEST_F(SupplierLedgersTest, LedgerPerSupplier)
{
    auto *w = open<frmPurchaseLedger_Supplier>("frmPurchaseLedger_Supplier", 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Purchase Subsidiary Ledger"));
    for (QWidget *hidden :
         {static_cast<QWidget *>(w->chkAllLocation), static_cast<QWidget *>(w->chkAllSupplier),
          static_cast<QWidget *>(w->frmRounds), static_cast<QWidget *>(w->chkOption)})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    EXPECT_FALSE(shown(*w->cboLocation).contains(QStringLiteral("PURCHASE WAREHOUSE")));
    EXPECT_EQ(w->cboLocation->Tag, QStringLiteral("PL1"));
    EXPECT_EQ(w->dtpPeriod[0]->displayFormat(), QStringLiteral("MM/dd/yyyy"));
    keepPicture(w, QStringLiteral("frmPurchaseLedger_Supplier"));
    february(w->dtpPeriod);
    // A blank code looks nothing up and empties the name.
    w->txtSupplierName->setText(QStringLiteral("OLD"));
    w->cmdSearch->click();
    EXPECT_EQ(w->txtSupplierName->text(), QString());
    w->txtSupplierCode->setFocus();
    QTest::keyClicks(w->txtSupplierCode, QStringLiteral("acme"));
    QTest::keyClick(w->txtSupplierCode, Qt::Key_Return);
    EXPECT_EQ(w->txtSupplierCode->text(), QStringLiteral("901"));
    EXPECT_EQ(w->txtSupplierName->text(), QStringLiteral("ACME PHARMA"));
    const QPointer<QWidget> window(w);
    QStringList lines;
    EXPECT_EQ(clickForReport(w->cmdOptions[0], &lines),
              QStringLiteral("rptSubsidiaryLedger_Per_Supplier.rpt"));
    EXPECT_EQ(lines, (QStringList{kLedger4, kLedger1, kLedgerFree,
                                  "ACME PHARMA|INV-4||RR-4|02/12/2024|80.00",
                                  "ACME PHARMA|INV-1||RR-1|02/29/2024|20.00"}));
    // Closed: unloaded and gone.
    EXPECT_FALSE(window);
}

// With rounds: the boxes and the rounds show for every report type; the ledger by round,
// location and supplier, "0" for each box ticked, the code box showing the "0" it passes.
TEST_F(SupplierLedgersTest, LedgerPerSupplierWithRounds)
{
    setSwitch("241", true);
    struct Case {
        const char *name;
        bool allRounds;
        const char *round;
        bool allLocations;
        bool allSuppliers;
        QStringList lines;
    };
    const QList<Case> cases{
        {"morning round, ward, ACME",
         false,
         "MORNING ROUND",
         false,
         false,
         {kLedger4, kLedger1, kLedgerFree, "ACME PHARMA|INV-4||RR-4|02/12/2024|80.00",
          "ACME PHARMA|INV-1||RR-1|02/29/2024|20.00"}},
        {"night round, every location, ACME",
         false,
         "NIGHT ROUND",
         true,
         false,
         {kLedger2, "ACME PHARMA|INV-2||RR-2|02/10/2024|15.00"}},
        {"every round, ward, every supplier",
         true,
         "",
         false,
         true,
         {kLedger4, kLedger1, kLedgerFree, kLedger3, "ACME PHARMA|INV-4||RR-4|02/12/2024|80.00",
          "ACME PHARMA|INV-1||RR-1|02/29/2024|20.00", "BETA TRADING|INV-3||RR-3|02/05/2024|0.00"}},
    };
    for (const Case &c : cases) {
        auto *w = open<frmPurchaseLedger_Supplier>("frmPurchaseLedger_Supplier", 1);
        EXPECT_TRUE(w->frmRounds->isVisible());
        EXPECT_TRUE(w->chkAllLocation->isVisible());
        EXPECT_TRUE(w->chkAllSupplier->isVisible());
        february(w->dtpPeriod);
        w->txtSupplierCode->setText(QStringLiteral("901"));
        if (c.allRounds)
            w->chkAllRounds->click();
        else
            w->cboRounds->setCurrentIndex(w->cboRounds->findText(QLatin1String(c.round)));
        if (c.allLocations) {
            w->chkAllLocation->click();
            EXPECT_FALSE(w->cboLocation->isEnabled());
            EXPECT_EQ(w->cboLocation->currentText(), QString());
        }
        if (c.allSuppliers) {
            w->chkAllSupplier->click();
            EXPECT_EQ(w->txtSupplierCode->text(), QString());
            EXPECT_FALSE(w->cmdSearch->isEnabled());
            keepPicture(w, QStringLiteral("frmPurchaseLedger_Supplier_Rounds"));
        }
        QStringList lines;
        EXPECT_EQ(clickForReport(w->cmdOptions[0], &lines),
                  QStringLiteral("rptSubsidiaryLedger_Per_Supplier.rpt"))
            << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
        ASSERT_TRUE(CurrentReport);
        EXPECT_EQ(parameterValues(*CurrentReport).value(3).toString().trimmed(),
                  c.allSuppliers ? QStringLiteral("0") : QStringLiteral("901"));
    }
}

// The receiving list of a supplier: no location; the purchase order columns offered to the
// "XUBW" hospital only, and then the stock purchase report; every posted receipt of the
// supplier in the period, the 29th's last hour included.
TEST_F(SupplierLedgersTest, ReceivingListPerSupplier)
{
    for (const char *client : {"ABC", "XUBW"}) {
        hospital().ClientName = QLatin1String(client);
        auto *w = open<frmPurchaseLedger_Supplier>("frmPurchaseLedger_Supplier", 2);
        EXPECT_FALSE(w->cboLocation->isVisible());
        EXPECT_FALSE(w->Label1_1->isVisible());
        const bool xubw = hospital().ClientName == QLatin1String("XUBW");
        EXPECT_EQ(w->chkOption->isVisible(), xubw) << client;
        EXPECT_EQ(w->chkOption->text(), QStringLiteral("Additional columns from Purchase Order"));
        february(w->dtpPeriod);
        w->txtSupplierCode->setText(QStringLiteral("901"));
        if (xubw) {
            keepPicture(w, QStringLiteral("frmPurchaseLedger_Supplier_RR"));
            w->chkOption->click();
        }
        const QPointer<QWidget> window(w);
        QStringList lines;
        const QString file = clickForReport(w->cmdOptions[0], &lines);
        EXPECT_FALSE(window);
        if (!xubw) {
            EXPECT_EQ(file, QStringLiteral("RRReport.rpt"));
            QStringList numbers;
            for (const QString &line : lines)
                numbers << line.section(QLatin1Char('|'), 0, 0);
            // The open RR-6 has received nothing yet.
            EXPECT_EQ(numbers, (QStringList{"RR-4", "RR-1", "RR-2"}));
        } else {
            EXPECT_EQ(file, QStringLiteral("StockPurchaseReport.rpt"));
            EXPECT_FALSE(lines.isEmpty());
        }
    }
}

// The consignment report of a supplier: its own caption; what the supplier delivered on
// consignment and what patients used of it (sales less the credit memo) valued at the
// delivery's cost; the viewer modal over the window, which stays with its choices.
TEST_F(SupplierLedgersTest, ConsignmentBySupplier)
{
    auto *w = open<frmPurchaseLedger_Supplier>("frmPurchaseLedger_Supplier", 3);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Consignment Report by Supplier"));
    EXPECT_TRUE(w->chkOption->isVisible());
    EXPECT_EQ(w->chkOption->text(), QStringLiteral("All locations"));
    keepPicture(w, QStringLiteral("frmPurchaseLedger_Supplier_Consignment"));
    february(w->dtpPeriod);
    w->txtSupplierCode->setText(QStringLiteral("901"));
    QStringList viewers;
    QStringList lines;
    QStringList totals;
    QString file;
    // The modal viewer drops the report when it closes: look at it while it is open.
    ModalRunner::setHandler([&](QDialog &dlg) {
        viewers << dlg.windowTitle();
        if (CurrentReport) {
            file = QFileInfo(CurrentReport->filePath()).fileName();
            lines = detailLines(*CurrentReport);
            totals = totalLines(*CurrentReport);
            if (!lines.isEmpty())
                keepPdf(*CurrentReport);
        }
        return 0;
    });
    for (bool allLocations : {false, true}) {
        if (allLocations)
            w->chkOption->click();
        lines.clear();
        w->cmdOptions[0]->click();
        EXPECT_EQ(file, QStringLiteral("Consignment_BySupplier.rpt"));
        EXPECT_EQ(lines, QStringList{QStringLiteral("77003|GAMMA DROPS||20|7|4.00|28.00")});
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->txtSupplierCode->text(), QStringLiteral("901"));
    }
    EXPECT_EQ(viewers, QStringList(2, QStringLiteral("Consignment Report by Supplier")));
    EXPECT_TRUE(totals.contains(QStringLiteral("GRAND TOTAL|28.00")))
        << totals.join('\n').toStdString();
    // Another supplier delivered nothing on consignment.
    w->txtSupplierCode->setText(QStringLiteral("902"));
    w->cmdOptions[0]->click();
    EXPECT_EQ(lines, QStringList());
}

// The item's ledger at the chosen location (the item looked up there) and its master list at
// every location (looked up in the item master): receipts, issues less the credit memo, the
// correction and the balances of February.
TEST_F(SupplierLedgersTest, LedgerAndMasterListPerItem)
{
    auto *w = open<frmPurchaseLedger_Item>("frmPurchaseLedger_Item", 1);
    EXPECT_FALSE(w->chkAll->isVisible());
    EXPECT_EQ(w->cmdOptions[0]->text(), QStringLiteral("&Print"));
    EXPECT_EQ(w->cboLocation->Tag, QStringLiteral("PL1"));
    february(w->dtpPeriod);
    w->txtItemCode->setText(QStringLiteral("77001"));
    w->cmdSearch->click();
    EXPECT_EQ(w->txtItemName->text(), QStringLiteral("ALPHA TABLET"));
    keepPicture(w, QStringLiteral("frmPurchaseLedger_Item"));
    w->txtItemCode->setText(QStringLiteral(" 77001 "));
    const QPointer<QWidget> ledger(w);
    QStringList lines;
    EXPECT_EQ(clickForReport(w->cmdOptions[0], &lines),
              QStringLiteral("rptSubsidiaryLedger_All_items.rpt"));
    EXPECT_EQ(lines,
              QStringList{QStringLiteral(
                  "RR-1|02/29/2024|ACME PHARMA|INV-1||REGULAR PURCHASE||10||2.00|20.00")});
    EXPECT_FALSE(ledger);

    w = open<frmPurchaseLedger_Item>("frmPurchaseLedger_Item", 2);
    w->setWindowTitle(QStringLiteral("Master Zevororoz List Per Item"));
    EXPECT_TRUE(w->chkAll->isVisible());
    EXPECT_EQ(w->dtpPeriod[0]->date(), Clock::today());
    february(w->dtpPeriod);
    w->chkAll->click();
    EXPECT_FALSE(w->cboLocation->isEnabled());
    w->txtItemCode->setText(QStringLiteral("77001"));
    w->cmdSearch->click();
    EXPECT_EQ(w->txtItemName->text(), QStringLiteral("ALPHA TABLET"));
    keepPicture(w, QStringLiteral("frmPurchaseLedger_Item_MasterList"));
    EXPECT_EQ(clickForReport(w->cmdOptions[0], &lines), QStringLiteral("MasterInvListPerItem.rpt"));
    EXPECT_EQ(lines, (QStringList{
                         "PURCHASE WARD||50|10|7|0|2|55|2.00|110.00",
                         "PURCHASE WAREHOUSE||0|5|0|0|0|5|3.00|15.00",
                     }));
}

// Report mode of the by-location dialog: every row shown, the first purchase type chosen and
// no terms; the four checks in order, each leaving the dialog open; then the ward's regular
// purchases of ACME on 30 days, the 29th's last hour included.
TEST_F(SupplierLedgersTest, ByLocationReport)
{
    auto *w = static_cast<frmPurchaseSubsidiarybyLocation *>(
        WindowRegistry::instance(QStringLiteral("frmPurchaseSubsidiarybyLocation")));
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Purchase Subsidiary by Location"));
    EXPECT_EQ(w->cboLocation->Tag, QStringLiteral("PL1"));
    EXPECT_TRUE(w->cboTransType->currentText().startsWith(QStringLiteral("REGULAR PURCHASE ")));
    EXPECT_EQ(w->cboTerms->currentText(), QString());
    keepPicture(w, QStringLiteral("frmPurchaseSubsidiarybyLocation"));
    february(w->dtpPeriod);
    w->cboLocation->setEditText(QString());
    w->cboTransType->setEditText(QString());
    const auto refusal = [w] {
        RecordedMessages answers;
        w->cmdOK->click();
        EXPECT_TRUE(w->isVisible());
        return answers.shown().isEmpty() ? QString() : answers.shown().constFirst().text;
    };
    EXPECT_EQ(refusal(), QStringLiteral("Please select Location"));
    w->chkAllLocation->click();
    EXPECT_EQ(refusal(), QStringLiteral("No purchase type selected"));
    w->chkAllPurchaseTypes->click();
    EXPECT_EQ(refusal(), QStringLiteral("Please specify Supplier"));
    w->chkAllSupplier->click();
    EXPECT_EQ(refusal(), QStringLiteral("Please specify Terms"));

    w->chkAllLocation->click();
    w->chkAllPurchaseTypes->click();
    w->chkAllSupplier->click();
    w->cboLocation->setCurrentIndex(w->cboLocation->findText(QStringLiteral("PURCHASE WARD")));
    w->cboTransType->setCurrentIndex(0);
    w->txtSupplierCode->setText(QStringLiteral("901"));
    w->cboTerms->setCurrentIndex(w->cboTerms->findText(QStringLiteral("30 DAYS")));
    const QPointer<QWidget> window(w);
    QStringList lines;
    EXPECT_EQ(clickForReport(w->cmdOK, &lines),
              QStringLiteral("PurchaseSubsidiary_ByLocation.rpt"));
    EXPECT_EQ(lines, (QStringList{
                         "RR-1|02/29/2024|INV-1||REGULAR PURCHASE|ALPHA TABLET||10||2.00|20.00",
                         "RR-1|02/29/2024|INV-1||REGULAR PURCHASE|BETA SYRUP|FREE|2||0.00|0.00",
                     }));
    EXPECT_FALSE(window);
}

// Choice mode: only the supplier and date rows, in their places; OK hands back the period and
// supplier without printing; Cancel and the close box answer 2 and hand back nothing.
TEST_F(SupplierLedgersTest, ByLocationChoiceMode)
{
    enum Ending { Ok, AllSuppliersOk, Cancel, CloseBox };
    const auto choose = [](Ending ending, QDate *start, QDate *end, QString *supplier) {
        QStringList texts;
        ModalScript script([&](QDialog &dlg) {
            auto *w = qobject_cast<frmPurchaseSubsidiarybyLocation *>(&dlg);
            ASSERT_NE(w, nullptr) << dlg.windowTitle().toStdString();
            EXPECT_FALSE(w->cboLocation->isVisible());
            EXPECT_FALSE(w->cboTransType->isVisible());
            EXPECT_FALSE(w->cboTerms->isVisible());
            EXPECT_TRUE(w->txtSupplierCode->isVisible());
            EXPECT_TRUE(w->dtpPeriod[1]->isVisible());
            // The hidden rows keep their space.
            EXPECT_GT(w->txtSupplierCode->y(), w->cboLocation->height());
            if (ending == Ok)
                keepPicture(w, QStringLiteral("frmPurchaseSubsidiarybyLocation_Choice"));
            w->dtpPeriod[0]->setDate(QDate(2024, 2, 1));
            w->dtpPeriod[1]->setDate(QDate(2024, 2, 29));
            w->txtSupplierCode->setText(QStringLiteral("901"));
            if (ending == AllSuppliersOk)
                w->chkAllSupplier->click();
            if (ending == Cancel)
                w->cmdCancel->click();
            else if (ending == CloseBox)
                w->close();
            else
                w->cmdOK->click();
        });
        // As the consignment-by-patient command asks, by name.
        QWidget *w = WindowRegistry::instance(QStringLiteral("frmPurchaseSubsidiarybyLocation"));
        CurrentReport.reset();
        const int answer =
            WindowRegistry::invoke(w, "ShowDialog", {true, false, false, true, false, true})
                .toInt();
        EXPECT_FALSE(CurrentReport);
        *start = WindowRegistry::property(w, "StartDate").toDate();
        *end = WindowRegistry::property(w, "EndDate").toDate();
        *supplier = WindowRegistry::property(w, "SupplierID").toString();
        return answer;
    };
    QDate start, end;
    QString supplier;
    EXPECT_EQ(choose(Ok, &start, &end, &supplier), 1);
    EXPECT_EQ(start, QDate(2024, 2, 1));
    EXPECT_EQ(end, QDate(2024, 2, 29));
    EXPECT_EQ(supplier, QStringLiteral("901"));
    EXPECT_EQ(choose(AllSuppliersOk, &start, &end, &supplier), 1);
    EXPECT_EQ(supplier, QString());
    for (Ending ending : {Cancel, CloseBox}) {
        EXPECT_EQ(choose(ending, &start, &end, &supplier), 2) << ending;
        EXPECT_FALSE(start.isValid());
        EXPECT_FALSE(end.isValid());
        EXPECT_EQ(supplier, QString());
    }
}

// The date dialog: the caller's caption, both dates at the login day; each kind's list of the
// period in a modal viewer with its own caption; the dialog stays for a second run.
TEST_F(SupplierLedgersTest, PeriodListsOfTheDateDialog)
{
    session().LoginDate = QDateTime(QDate(2024, 2, 29), QTime(8, 0));
    struct Case {
        int kind;
        const char *caption;
        const char *file;
        const char *viewer;
        QStringList firstCells;
    };
    const QList<Case> cases{
        {2,
         "Print Receiving Report",
         "ListOfReceivingReport.rpt",
         "List of Receiving Report",
         {"RR-3", "RR-4", "RR-1", "RR-2"}},
        {1,
         "Donations",
         "ListOfReceivingReport_Donation.rpt",
         "List of Donation Receiving Report",
         {"RR-3"}},
        {3, "Masterlist", "MasterListReport.rpt", "Consignment Masterlist", {"77003"}},
    };
    for (const Case &c : cases) {
        QStringList viewers;
        QStringList files;
        QStringList firstCells;
        QString title;
        ModalScript script([&](QDialog &dlg) {
            if (auto *w = qobject_cast<frmDateRangeNew *>(&dlg)) {
                title = w->windowTitle();
                EXPECT_EQ(w->dptStart->date(), QDate(2024, 2, 29));
                EXPECT_EQ(w->dptEnd->date(), QDate(2024, 2, 29));
                if (c.kind == 2)
                    keepPicture(w, QStringLiteral("frmDateRangeNew"));
                w->dptStart->setDate(QDate(2024, 2, 1));
                w->cmdOk->click();
                w->cmdOk->click();
                EXPECT_TRUE(w->isVisible());
                w->cmdCancel->click();
                return;
            }
            viewers << dlg.windowTitle();
            if (!CurrentReport)
                return;
            files << QFileInfo(CurrentReport->filePath()).fileName();
            firstCells.clear();
            for (const QString &line : detailLines(*CurrentReport))
                firstCells << line.section(QLatin1Char('|'), 0, 0);
            keepPdf(*CurrentReport);
            dlg.reject();
        });
        // As the menu commands open it, by name.
        WindowRegistry::invoke(WindowRegistry::instance(QStringLiteral("frmDateRangeNew")),
                               "ShowDialog", {c.kind, QLatin1String(c.caption)});
        EXPECT_EQ(title, QLatin1String(c.caption));
        EXPECT_EQ(viewers, QStringList(2, QLatin1String(c.viewer))) << c.kind;
        EXPECT_EQ(files, QStringList(2, QLatin1String(c.file))) << c.kind;
        EXPECT_EQ(firstCells, c.firstCells) << c.kind;
    }
}
