#include "platform/controls/datacombo.h"
#include "platform/controls/flexgrid.h"
#include "platform/db/procedures.h"
#include "purchasereports/frminvquery.h"
#include "purchasereports/ledgerwindows.h"
#include "purchasereports/procedures.h"
#include "purchasereportstest.h"
#include "support/apostrophenames.h"
#include "support/storedcolumns.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

namespace
{

// A ward and a warehouse, two suppliers, three purchase types and February 2024 (a leap
// year) of receipts: posted ones at the month's two ends and in two rounds, free goods, an
// emergency purchase at the warehouse, one open receipt and one of March that no ledger of
// February shows.
class LedgerWindowsTest : public PurchaseReportsTest
{
protected:
    void SetUp() override
    {
        PurchaseReportsTest::SetUp();
        run("INSERT INTO tbInvPUType (PU_Id, PU_Name, Active, isEP) VALUES "
            "(91, 'REGULAR PURCHASE', 1, 0), (92, 'INITIAL STOCKS', 1, 0), "
            "(93, 'EMERGENCY BUY', 1, 1)");
        run("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, Packing) VALUES "
            "('PT1', 'ALPHA TABLET', '10 MG', 1), ('PT2', 'BETA SYRUP', '60 ML', 1)");
        receipt(1001, "RR-1", "PL1", "PS1", "2024-02-29 23:30:00", "P", 91, "7", "INV-1");
        receipt(1002, "RR-2", "PL1", "PS2", "2024-02-01 00:00:00", "P", 92, "8", "INV-2");
        receipt(1003, "RR-3", "PL1", "PS1", "2024-03-01 00:00:00", "P", 91, "7", "INV-3");
        receipt(1004, "RR-4", "PL1", "PS1", "2024-02-10 00:00:00", nullptr, 91, "7", "INV-4");
        receipt(1005, "RR-5", "PW1", "PS2", "2024-02-15 09:00:00", "P", 93, "7", "INV-5");
        run("INSERT INTO tbInvRRDetails (RecordNumber, ItemID, Quantity, NetCost, TotalNetCost, "
            "FreeGoods) VALUES (1001, 'PT1', 10, 2, 20, 0), (1001, 'PT2', 2, 0, 0, 1), "
            "(1002, 'PT2', 5, 3, 15, 0), (1003, 'PT1', 1, 2, 2, 0), (1004, 'PT1', 1, 2, 2, 0), "
            "(1005, 'PT1', 4, 5, 20, 0)");
    }
    void receipt(int record, const char *rr, const char *location, const char *supplier,
                 const char *when, const char *status, int type, const char *round,
                 const char *invoice)
    {
        conn().execute(
            QStringLiteral("INSERT INTO tbInvRRHeader (RecordNumber, RRNumber, SummaryCode, "
                           "LocationID, SupplierID, TransDate, Status, PU_ID, RoundID, TransNum) "
                           "VALUES (:n, :rr, 'PU', :l, :s, :t, :st, :ty, :r, :i)"),
            {{QStringLiteral("n"), record},
             {QStringLiteral("rr"), QLatin1String(rr)},
             {QStringLiteral("l"), QLatin1String(location)},
             {QStringLiteral("s"), QLatin1String(supplier)},
             {QStringLiteral("t"),
              QDateTime::fromString(QLatin1String(when), QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
             {QStringLiteral("st"), status ? QVariant(QLatin1String(status)) : QVariant()},
             {QStringLiteral("ty"), type},
             {QStringLiteral("r"), QLatin1String(round)},
             {QStringLiteral("i"), QLatin1String(invoice)}});
    }

    // Clicks OK answering `answer` to any question and checks the report that opened: its
    // file and its detail lines (the invoice subreport's among them). Keeps the page as a PDF.
    QStringList expectReport(QPushButton *ok, const QString &file, const QStringList &lines,
                             MsgAnswer answer = MsgAnswer::No)
    {
        const QStringList boxes = clickAnswering(ok, answer);
        EXPECT_TRUE(CurrentReport)
            << file.toStdString() << ": " << boxes.join(QLatin1Char('\n')).toStdString();
        if (!CurrentReport)
            return boxes;
        EXPECT_EQ(QFileInfo(CurrentReport->filePath()).fileName(), file);
        const QStringList got = detailLines(*CurrentReport);
        EXPECT_EQ(got, lines) << file.toStdString() << "\n" << got.join('\n').toStdString();
        const QString folder = QFileInfo(CurrentReport->filePath()).dir().dirName();
        keepPdf(*CurrentReport,
                (folder == QLatin1String("Rounds") ? QStringLiteral("Rounds_") : QString()) +
                    GetBaseName(CurrentReport->filePath()));
        return boxes;
    }
};

const QString kLine1 =
    QStringLiteral("RR-1|02/29/2024|INV-1||REGULAR PURCHASE|ALPHA TABLET||10||2.00|20.00");
const QString kFree1 =
    QStringLiteral("RR-1|02/29/2024|INV-1||REGULAR PURCHASE|BETA SYRUP|FREE|2||0.00|0.00");
const QString kLine2 =
    QStringLiteral("RR-2|02/01/2024|INV-2||INITIAL STOCKS|BETA SYRUP||5||3.00|15.00");
const QString kLine5 =
    QStringLiteral("RR-5|02/15/2024|INV-5||EMERGENCY BUY|ALPHA TABLET||4.00||5.00|20.00");

} // namespace

// Each monthly ledger of the ward for a day of February 2024: the whole month to the last
// minute of the 29th, posted receipts only, the warehouse never listed; the invoices under
// the ledgers that have them.
TEST_F(LedgerWindowsTest, MonthlyLedgersShowTheMonthsReceipts)
{
    struct Case {
        int type;
        const char *location;
        const char *file;
        QStringList lines;
    };
    const QList<Case> cases{
        {1, "PURCHASE WARD", "rptSubsidiaryLedger.rpt", {kLine1, kFree1, kLine2}},
        {2,
         "PURCHASE WARD",
         "rptSubsidiaryLedger_2.rpt",
         {kFree1, "ACME PHARMA|INV-1||RR-1|02/29/2024|0.00"}},
        {3,
         "PURCHASE WARD",
         "rptSubsidiaryLedger_3.rpt",
         {kLine2, "BETA TRADING|INV-2||RR-2|02/01/2024|15.00"}},
        {4, "PURCHASE WARD", "rptSubsidiaryLedger_4.rpt", {}},
        {5, "PURCHASE WARD", "PurchaseSummaryMonthly.rpt", {}},
    };
    for (const Case &c : cases) {
        auto *w = open<frmPurchaseLedger>("frmPurchaseLedger");
        w->setReportType(c.type);
        if (c.type == 1) {
            EXPECT_EQ(shown(*w->cboLocation).contains(QStringLiteral("PURCHASE WAREHOUSE")), false);
            EXPECT_EQ(w->cboLocation->Tag, QStringLiteral("PL1"));
            EXPECT_EQ(w->dtpReportDate->displayFormat(), QStringLiteral("MM/yyyy"));
            picture(w, "frmPurchaseLedger");
        }
        w->dtpReportDate->setDate(QDate(2024, 2, 10));
        const QPointer<QWidget> window(w);
        expectReport(w->cmdOptions[0], QLatin1String(c.file), c.lines);
        // Closed: unloaded and gone.
        EXPECT_FALSE(window);
    }
}

// Without rounds: the filters stay out of the window, OK checks nothing, and the ledger of
// one or every purchase type covers every location.
TEST_F(LedgerWindowsTest, ConsolidatedLedgerWithoutRounds)
{
    auto *w = open<frmDateRange>("frmDateRange");
    w->chkAll->setVisible(true);
    EXPECT_FALSE(w->frmlocation->isVisible());
    EXPECT_FALSE(w->frmSupplier->isVisible());
    EXPECT_FALSE(w->frmRounds->isVisible());
    EXPECT_FALSE(w->chkSum->isVisible());
    EXPECT_EQ(w->dpEnd->maximumDate(), w->dpEnd->date());
    picture(w, "frmDateRange");
    w->dpStart->setDate(QDate(2024, 2, 1));
    w->dpEnd->setDate(QDate(2024, 2, 29));
    w->cboTransType->setCurrentIndex(
        w->cboTransType->findText(QStringLiteral("INITIAL"), Qt::MatchStartsWith));
    EXPECT_EQ(w->cboTransType->Tag, QStringLiteral("92"));
    const QStringList boxes =
        expectReport(w->cmdOK, QStringLiteral("rptSubsidiaryLedger_New_RRSort.rpt"),
                     {kLine2, QStringLiteral("BETA TRADING|INV-2||RR-2|02/01/2024|15.00")});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

// With rounds: the checks of OK in order, each leaving the window open, the supplier found
// by its code on Enter, and the rounds ledger of one round and supplier over every location
// with its invoices.
TEST_F(LedgerWindowsTest, ConsolidatedLedgerWithRounds)
{
    setSwitch("241", true);
    auto *w = open<frmDateRange>("frmDateRange");
    w->chkAll->setVisible(true);
    EXPECT_TRUE(w->frmlocation->isVisible());
    EXPECT_TRUE(w->frmSupplier->isVisible());
    EXPECT_TRUE(w->frmRounds->isVisible());
    EXPECT_FALSE(w->chkSum->isVisible());
    EXPECT_FALSE(w->chkLocInclude->isVisible());
    EXPECT_EQ(w->cboLocation->Tag, QStringLiteral("PL1"));
    w->dpStart->setDate(QDate(2024, 2, 1));
    w->dpEnd->setDate(QDate(2024, 2, 29));
    w->cboRounds->setEditText(QString());
    w->cboTransType->setEditText(QString());

    const auto refusal = [w]() {
        RecordedMessages answers;
        w->cmdOK->click();
        EXPECT_TRUE(w->isVisible());
        return answers.shown().isEmpty() ? QString() : answers.shown().constFirst().text;
    };
    EXPECT_EQ(refusal(), QStringLiteral("Please select Purchase Type or Click All Purchase Type."));
    w->chkAll->click();
    EXPECT_FALSE(w->cboTransType->isEnabled());
    EXPECT_EQ(refusal(), QStringLiteral("Please select Rounds or Click All Rounds."));
    w->cboRounds->setCurrentIndex(w->cboRounds->findText(QStringLiteral("MORNING ROUND")));
    EXPECT_EQ(w->cboRounds->Tag, QStringLiteral("7"));
    w->chkAllLocation->click();
    EXPECT_EQ(w->cboLocation->currentText(), QString());
    w->chkAllLocation->click();
    EXPECT_EQ(refusal(), QStringLiteral("Please select location or Click All Locations.."));
    w->chkAllLocation->click();
    EXPECT_EQ(refusal(), QStringLiteral("Please select Supplier or Click All Supplier."));
    picture(w, "frmDateRange_Rounds");

    w->txtSupplierCode->setFocus();
    QTest::keyClicks(w->txtSupplierCode, QStringLiteral("acme"));
    EXPECT_EQ(w->txtSupplierCode->text(), QStringLiteral("ACME"));
    const QPointer<QWidget> window(w);
    CurrentReport.reset();
    QTest::keyClick(w->txtSupplierCode, Qt::Key_Return);
    deleteClosedWindows();
    // Enter looks the supplier up; the report waits for OK.
    ASSERT_TRUE(window);
    EXPECT_FALSE(CurrentReport);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->txtSupplierCode->text(), QStringLiteral("PS1"));
    EXPECT_EQ(w->txtSupplierName->text(), QStringLiteral("ACME PHARMA"));
    expectReport(w->cmdOK, QStringLiteral("rptSubsidiaryLedger_New_RRSort.rpt"),
                 {kLine1, kFree1, QStringLiteral("ACME PHARMA|INV-1||RR-1|02/29/2024|20.00")});
    EXPECT_TRUE(QFileInfo(CurrentReport->filePath()).dir().dirName() == QLatin1String("Rounds"));
}

// The "GHWZ" hospital: "Summary" needs no purchase type and prints every supplier's total;
// "All Purchase Type" offers the ledger per location; both ask about the Excel copy, and No
// writes nothing.
TEST_F(LedgerWindowsTest, ConsolidatedLedgerSummaryAndPerLocation)
{
    hospital().ClientName = QStringLiteral("GHWZ");
    setSwitch("241", true);
    auto *w = open<frmDateRange>("frmDateRange");
    w->chkAll->setVisible(true);
    EXPECT_TRUE(w->chkSum->isVisible());
    w->dpStart->setDate(QDate(2024, 2, 1));
    w->dpEnd->setDate(QDate(2024, 2, 29));
    w->cboTransType->setEditText(QString());
    w->chkSum->click();
    EXPECT_FALSE(w->cboTransType->isEnabled());
    EXPECT_FALSE(w->chkAll->isEnabled());
    w->chkAllRounds->click();
    w->chkAllLocation->click();
    w->chkAllSupplier->click();
    EXPECT_FALSE(w->txtSupplierCode->isEnabled());
    picture(w, "frmDateRange_GHWZ");
    const QStringList boxes =
        expectReport(w->cmdOK, QStringLiteral("rptSubsidiaryLedger_New_RRSort_Sum.rpt"), {});
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Do you wish to export the report?")});

    w = open<frmDateRange>("frmDateRange");
    w->chkAll->setVisible(true);
    w->dpStart->setDate(QDate(2024, 2, 1));
    w->dpEnd->setDate(QDate(2024, 2, 29));
    w->chkAll->click();
    EXPECT_TRUE(w->chkLocInclude->isVisible());
    EXPECT_FALSE(w->chkSum->isEnabled());
    w->chkLocInclude->click();
    w->chkAllRounds->click();
    w->chkAllSupplier->click();
    expectReport(w->cmdOK, QStringLiteral("rptSubsidiaryLedger_New_RRSort_Per_Location.rpt"),
                 {kLine1, kFree1, kLine2});
}

// The inquiry lists the default location's items at once, narrows them by the start of a
// code or name (a typed apostrophe or wildcard being plain text), re-reads on Enter and on a
// change of location, and clears the cells when nothing matches.
TEST_F(LedgerWindowsTest, InquiryListsTheLocationsMatchingItems)
{
    run("INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, Packing) VALUES "
        "('PT3', 'O''NEIL DROPS', '5 ML', 1), ('PT4', 'ALPHA_X', 'CAP', 1)");
    run("INSERT INTO tbInvent (LocationID, ItemID, OnHand, AverageCost, SellingPriceOut) "
        "VALUES ('PL1', 'PT1', 75, 2, 3.5), ('PL1', 'PT2', 4, 5, 8), ('PL1', 'PT3', 1, 1, 2), "
        "('PL1', 'PT4', 2, 1, 1), ('PW1', 'PT1', 500, 2, 3.5)");
    auto *w = static_cast<frmInvQuery *>(WindowRegistry::instance(QStringLiteral("frmInvQuery")));
    w->show();
    const auto names = [w] {
        QStringList out;
        for (int r = 1; r < w->grdDetails->Rows(); ++r)
            out << w->grdDetails->TextMatrix(r, 1);
        return out;
    };
    EXPECT_EQ(w->cboLocation->Tag, QStringLiteral("PL1"));
    EXPECT_EQ(w->grdDetails->Cols(), 8);
    EXPECT_EQ(w->grdDetails->TextMatrix(0, 0), QStringLiteral("Item Code"));
    EXPECT_EQ(names(), (QStringList{"ALPHA TABLET", "ALPHA_X", "BETA SYRUP", "O'NEIL DROPS"}));
    picture(w, "frmInvQuery");
    const QList<std::pair<const char *, QStringList>> searches{
        {"alpha", {"ALPHA TABLET", "ALPHA_X"}},
        {"ALPHA_", {"ALPHA_X"}},
        {"PT2", {"BETA SYRUP"}},
        {"O'N", {"O'NEIL DROPS"}},
        {"%A", {}},
    };
    for (const auto &[text, expected] : searches) {
        w->txtSearch->setText(QLatin1String(text));
        QTest::keyClick(w->txtSearch, Qt::Key_Return);
        if (expected.isEmpty())
            EXPECT_EQ(names().join(QString()), QString()) << text;
        else
            EXPECT_EQ(names(), expected) << text;
    }
    w->txtSearch->setText(QStringLiteral("ALPHA T"));
    w->cboLocation->setEditText(QStringLiteral("PURCHASE WAREHOUSE"));
    EXPECT_EQ(w->cboLocation->Tag, QStringLiteral("PW1"));
    EXPECT_EQ(w->grdDetails->TextMatrix(1, 4), QStringLiteral("500"));
    w->close();
}

// Thousands of a location's items, names alike but for letter case, missing names, codes that
// begin with letters: the inquiry lists the same rows in the same order as the plain statement
// that folds and sorts every item of the location.
TEST_F(LedgerWindowsTest, InquiryListsThePlainStatementsRows)
{
    run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
        "INSERT INTO tbInvMaster (ItemID, ItemName, ItemDesc, UnitOfMeasureID, Packing) "
        "SELECT CASE WHEN i % 22 = 0 THEN 'a' || CAST(i AS TEXT) WHEN i % 11 = 0 THEN 'A' || "
        "CAST(i AS TEXT) ELSE CAST(i + 100 AS TEXT) END, CASE WHEN i % 97 = 0 THEN NULL ELSE "
        "TRIM(SUBSTR('ALPHA   alpha   ALPHA_X BETA    O''NEIL  Alpha   ZETA    ', "
        "1 + 8 * (i % 7), 8)) || ' ' || CAST(i % 30 AS TEXT) END, 'DESC ' || CAST(i AS TEXT), "
        "i % 5, 1 FROM n");
    run("INSERT INTO tbInvent (LocationID, ItemID, OnHand, AverageCost, SellingPriceOut) "
        "SELECT 'PL1', ItemID, LENGTH(ItemDesc), 2, 3 FROM tbInvMaster WHERE ItemDesc LIKE "
        "'DESC %' UNION ALL SELECT 'PW1', ItemID, 1, 1, 1 FROM tbInvMaster WHERE ItemDesc LIKE "
        "'DESC %3'");
    const auto plain = [this](const QString &location, const QString &text) {
        return conn().query(
            QStringLiteral(
                "SELECT A.ItemID, M.ItemName, M.ItemDesc, U.UnitOfMeasure, A.OnHand, "
                "A.AverageCost, A.SellingPriceOut, A.ExpiryDate FROM tbInvent A JOIN tbInvMaster "
                "M ON M.ItemID = A.ItemID LEFT JOIN tbInvUnitOfMeasure U ON U.UnitOfMeasureID = "
                "M.UnitOfMeasureID WHERE A.LocationID = :location AND (UPPER(M.ItemName) LIKE "
                ":pattern ESCAPE '\\' OR UPPER(A.ItemID) LIKE :pattern ESCAPE '\\') ORDER BY "
                "M.ItemName, A.ItemID LIMIT 1000"),
            {{QStringLiteral("location"), location},
             {QStringLiteral("pattern"),
              sqllike::literal(text).toUpper() + QLatin1Char('%')}});
    };
    const char *searches[] = {"",   "A",  "a",   "AL", "alpha 1", "ALPHA_", "O'N", "A1", "a2",
                              "1",  "12", "%",   "_",  " A",      "ZETA 2", "Q",   "B"};
    for (const char *location : {"PL1", "PW1"}) {
        for (const char *search : searches) {
            ProcedureCall call(conn(), {{ProcedureCall::key(QStringLiteral("@LocationID")),
                                         QLatin1String(location)},
                                        {ProcedureCall::key(QStringLiteral("@SearchText")),
                                         QLatin1String(search)}});
            const Recordset got = ProcedureRegistry::call(QStringLiteral("sp_Inv_InvQuery"), call);
            EXPECT_EQ(rowTexts(got),
                      rowTexts(plain(QLatin1String(location), QLatin1String(search))))
                << location << " '" << search << "'";
        }
    }
    ProcedureCall all(conn(), {{ProcedureCall::key(QStringLiteral("@LocationID")),
                                QStringLiteral("PL1")}});
    EXPECT_EQ(ProcedureRegistry::call(QStringLiteral("sp_Inv_InvQuery"), all).RecordCount(),
              1000);
}

// The inquiry finds an item by its name's beginning whether the typed text or the stored name
// holds an apostrophe.
TEST_F(LedgerWindowsTest, InquiryTakesApostrophesAside)
{
    using namespace apostrophenames;
    conn().execute(QStringLiteral("INSERT INTO tbInvMaster (ItemID, ItemName, Packing) VALUES "
                                  "('Q1', :with, 1), ('Q2', :without, 1)"),
                   {{QStringLiteral("with"), kWith}, {QStringLiteral("without"), kWithout}});
    run("INSERT INTO tbInvent (LocationID, ItemID, OnHand) VALUES ('PL1', 'Q1', 1), "
        "('PL1', 'Q2', 1)");
    for (const Case &c : kCases) {
        ProcedureCall call(
            conn(), {{ProcedureCall::key(QStringLiteral("@LocationID")), QStringLiteral("PL1")},
                     {ProcedureCall::key(QStringLiteral("@SearchText")), QLatin1String(c.typed)}});
        QStringList names;
        for (Recordset rs = ProcedureRegistry::call(QStringLiteral("sp_Inv_InvQuery"), call);
             !rs.isEOF(); rs.MoveNext())
            names << rs.text(QStringLiteral("Item Name"));
        EXPECT_EQ(names, expected(c)) << c.typed;
    }
}

// PostgreSQL compares citext by folding both sides anew: a search that tested and sorted every
// item of a central supply that way took up to a second. The items a text begins are found
// through indexes: no step of the plan reads or drops more than a few hundred rows, among
// thirty thousand items of the location.
TEST_F(LedgerWindowsTest, InquiryReadsOnlyTheItemsItFinds)
{
    if (!conn().isPostgres())
        GTEST_SKIP() << "SQLite compares without folding";
    run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
        "INSERT INTO tbInvMaster (ItemID, ItemName, Packing) SELECT 'B' || CAST(i AS TEXT), "
        "'BULK ITEM ' || CAST(i AS TEXT), 1 FROM n");
    run("INSERT INTO tbInvent (LocationID, ItemID, OnHand) SELECT 'PL1', ItemID, 1 FROM "
        "tbInvMaster WHERE ItemID LIKE 'B%'");
    run("ANALYZE");
    static const QRegularExpression counted(
        QStringLiteral("actual time=\\S+ rows=(\\d+)|Rows Removed by \\w+( \\w+)?: (\\d+)"));
    for (const char *text : {"bulk item 432", "b2999"}) {
        ProcedureCall call(conn(), {{ProcedureCall::key(QStringLiteral("@LocationID")),
                                     QStringLiteral("PL1")},
                                    {ProcedureCall::key(QStringLiteral("@SearchText")),
                                     QLatin1String(text)}});
        EXPECT_EQ(ProcedureRegistry::call(QStringLiteral("sp_Inv_InvQuery"), call).RecordCount(),
                  11)
            << text;
        // EXPLAIN takes no parameters on PostgreSQL: the values are written in.
        auto [sql, params] =
            purchasereports::inventoryInquiryStatement(conn(), QStringLiteral("PL1"),
                                                       QLatin1String(text));
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            sql.replace(QLatin1Char(':') + it.key(),
                        QLatin1Char('\'') +
                            it.value().toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
                            QLatin1Char('\''));
        QStringList plan;
        for (Recordset rs = conn().query(QStringLiteral("EXPLAIN ANALYZE ") + sql); !rs.isEOF();
             rs.MoveNext())
            plan << rs.value(0).toString();
        const QString planText = plan.join(QLatin1Char('\n'));
        qint64 most = 0;
        for (auto m = counted.globalMatch(planText); m.hasNext();) {
            const auto found = m.next();
            most = std::max(most, (found.captured(1) + found.captured(3)).toLongLong());
        }
        EXPECT_LT(most, 500) << planText.toStdString();
    }
}
