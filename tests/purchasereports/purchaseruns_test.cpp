/*
 * Checks how a choice of ledger report becomes a description of the report to open: its file, its
 * ordered values and its optional invoice subreport. The tests call plain functions with values in
 * memory, so they need no window, database or report file. The monthly ledger is driven by a type
 * number and any day of the month, the consolidated one by a structure of filters. That structure
 * first goes through a check that returns a refusal text, empty when OK may proceed, and the run
 * is then built from the same fields.
 */
#include "purchasereports/purchaseruns.h"

#include <gtest/gtest.h>

#include <functional>

#include <ostream>

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in the
// global namespace beside QString. Inside the unnamed namespace further down it would not be
// found, and a failed comparison would not print the text in readable form.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// The month of any picked day, leap years and December included, and the file, values and
// invoice subreport of each monthly ledger: dates as values for 1 to 3, texts for 4 to 6, the
// location last for the summary and the emergency purchases.
TEST(MonthlyLedgerRun, MonthAndValuesByReportType)
{
    struct Month {
        QDate picked, first, last;
    };
    // 2000 is a leap year because it divides by 400, while 2100 divides only by 100 and ends its
    // February on the 28th. The December case catches a last day worked out through the next month
    // without moving on to the next year.
    const QList<Month> months{
        {{2026, 1, 31}, {2026, 1, 1}, {2026, 1, 31}},
        {{2024, 2, 10}, {2024, 2, 1}, {2024, 2, 29}},
        {{2000, 2, 29}, {2000, 2, 1}, {2000, 2, 29}},
        {{2100, 2, 1}, {2100, 2, 1}, {2100, 2, 28}},
        {{2026, 12, 31}, {2026, 12, 1}, {2026, 12, 31}},
    };
    for (const Month &m : months) {
        const LedgerMonth got = ledgerMonth(m.picked);
        EXPECT_EQ(got.first, m.first) << m.picked.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(got.last, m.last) << m.picked.toString(Qt::ISODate).toStdString();
    }

    const QDate picked(2024, 2, 10);
    const QDate first(2024, 2, 1);
    const QDate last(2024, 2, 29);
    // The three lists hold the same report value and month but are not interchangeable, since type
    // and position both count in the comparison. The texts are month first, as 02/29/2024 shows.
    const QVariantList dates{"R1", first, last};
    const QVariantList texts{"R1", "02/01/2024", "02/29/2024"};
    const QVariantList locationLast{"02/01/2024", "02/29/2024", "R1"};
    struct Case {
        int type;
        const char *file;
        QVariantList values;
        bool invoices;
    };
    // Types 5 and 6 share the value order but not the subreport: only 6 carries invoices. Where
    // there is a subreport it receives the same list as the main report.
    const QList<Case> cases{
        {1, "rptSubsidiaryLedger.rpt", dates, false},
        {2, "rptSubsidiaryLedger_2.rpt", dates, true},
        {3, "rptSubsidiaryLedger_3.rpt", dates, true},
        {4, "rptSubsidiaryLedger_4.rpt", texts, false},
        {5, "PurchaseSummaryMonthly.rpt", locationLast, false},
        {6, "rptSubsidiaryLedger_Supplier_EP.rpt", locationLast, true},
    };
    for (const Case &c : cases) {
        const SelectionRun run = monthlyLedgerRun(c.type, QStringLiteral("R1"), picked);
        EXPECT_EQ(run.opener, SelectionRun::Ordered) << c.type;
        EXPECT_EQ(run.file, QLatin1String(c.file));
        EXPECT_EQ(run.values, c.values) << c.file;
        EXPECT_EQ(run.subreport, c.invoices ? QStringLiteral("InvoiceSummary") : QString());
        EXPECT_EQ(run.subreportValues, c.invoices ? c.values : QVariantList()) << c.file;
        EXPECT_EQ(run.caption, QStringLiteral("Purchase Subsidiary Ledger"));
        EXPECT_TRUE(run.groupTree);
    }
    // The numbers just outside the known range of 1 to 6 must open no report.
    for (int type : {0, 7})
        EXPECT_EQ(monthlyLedgerRun(type, QStringLiteral("R1"), picked).opener,
                  SelectionRun::NoReport);
}

namespace
{

// Every filter chosen, rounds on.
ConsolidatedLedgerChoice chosen()
{
    // The texts and the tags differ on purpose: the check looks at the texts, while the run takes
    // its values from the tags. The "all" flags and the summary box keep their defaults, so each
    // case switches on just what it tests.
    ConsolidatedLedgerChoice c;
    c.rounds = true;
    c.start = QDate(2024, 2, 1);
    c.end = QDate(2024, 2, 29);
    c.typeText = QStringLiteral("REGULAR          91");
    c.typeTag = QStringLiteral("91");
    c.roundText = QStringLiteral("MORNING");
    c.roundTag = QStringLiteral("7");
    c.locationText = QStringLiteral("WARD");
    c.locationTag = QStringLiteral("R1");
    c.supplierCode = QStringLiteral("S9");
    return c;
}

} // namespace

// The checks of OK in their order, each with its text; none without rounds. "Summary" needs no
// purchase type, though the type controls are disabled under it.
TEST(ConsolidatedLedgerCheck, RefusalsInOrder)
{
    using C = ConsolidatedLedgerChoice;
    const char *type = "Please select Purchase Type or Click All Purchase Type.";
    const char *rounds = "Please select Rounds or Click All Rounds.";
    // The two full stops at the end belong to the expected text, which is compared exactly.
    const char *location = "Please select location or Click All Locations..";
    const char *supplier = "Please select Supplier or Click All Supplier.";
    struct Case {
        std::function<void(C &)> change;
        const char *refusal;
    };
    // Several cases tick one "all" box and clear the next filter as well. The refusal must then
    // name that next filter, which proves both that the tick satisfied its own check and which
    // check follows.
    const QList<Case> cases{
        {[](C &) {}, ""},
        {[](C &c) { c = C(), c.rounds = true; }, type},
        {[](C &c) { c.typeText.clear(); }, type},
        {[](C &c) { c.typeText.clear(), c.allTypes = true, c.roundText.clear(); }, rounds},
        {[](C &c) { c.typeText.clear(), c.summary = true; }, ""},
        {[](C &c) { c.typeText.clear(), c.summary = true, c.roundText.clear(); }, rounds},
        {[](C &c) { c.roundText.clear(), c.allRounds = true, c.locationText.clear(); }, location},
        {[](C &c) { c.locationText.clear(), c.allLocations = true, c.supplierCode.clear(); },
         supplier},
        {[](C &c) { c.supplierCode.clear(), c.allSuppliers = true; }, ""},
        {[](C &c) { c = C(), c.rounds = false; }, ""},
    };
    for (int i = 0; i < cases.size(); ++i) {
        // A fresh copy for each case keeps one change from leaking into the next.
        C c = chosen();
        cases[i].change(c);
        EXPECT_EQ(consolidatedLedgerCheck(c), QLatin1String(cases[i].refusal)) << "case " << i;
    }
}

// The file, values and invoice subreport of every form of the consolidated ledger: "0" for
// every "all", the number at the start of the type's and round's keys, six subreport values
// with the location in both rounds branches.
TEST(ConsolidatedLedgerRun, FileAndValuesByChoice)
{
    using C = ConsolidatedLedgerChoice;
    const QString s = QStringLiteral("02/01/2024");
    const QString e = QStringLiteral("02/29/2024");
    const QString plain = QStringLiteral("rptSubsidiaryLedger_New_RRSort.rpt");
    const QString rounds = QStringLiteral("Rounds/") + plain;
    struct Case {
        std::function<void(C &)> change;
        QString file;
        QVariantList values;
        QVariantList invoices;
    };
    // The two lists order type and round differently: the main report gets round 7 before type 91,
    // the subreport 91 before 7 and without the third value. Without rounds both shrink to the
    // period and the type. A tag that does not start with a number, such as "REGULAR" or "NONE",
    // gives the same "0" as a ticked "all".
    const QList<Case> cases{
        {[](C &) {}, rounds, {s, e, "0", "7", "91", "R1", "S9"}, {s, e, "91", "7", "R1", "S9"}},
        {[](C &c) { c.allTypes = true; },
         rounds,
         {s, e, "0", "7", "0", "R1", "S9"},
         {s, e, "0", "7", "R1", "S9"}},
        {[](C &c) { c.allRounds = true, c.allLocations = true, c.allSuppliers = true; },
         rounds,
         {s, e, "1", "0", "91", "0", "0"},
         {s, e, "91", "0", "0", "0"}},
        {[](C &c) { c.allTypes = true, c.includeLocation = true; },
         "rptSubsidiaryLedger_New_RRSort_Per_Location.rpt",
         {s, e, "0", "R1"},
         {}},
        {[](C &c) { c.summary = true; }, "rptSubsidiaryLedger_New_RRSort_Sum.rpt", {s, e, "0"}, {}},
        // Left over from before "All Purchase Type" was ticked, the summary box does not count.
        {[](C &c) { c.summary = true, c.allTypes = true; },
         rounds,
         {s, e, "0", "7", "0", "R1", "S9"},
         {s, e, "0", "7", "R1", "S9"}},
        {[](C &c) { c.rounds = false; }, plain, {s, e, "91"}, {s, e, "91"}},
        {[](C &c) { c.rounds = false, c.allTypes = true; }, plain, {s, e, "0"}, {s, e, "0"}},
        {[](C &c) { c.rounds = false, c.typeTag = QStringLiteral("REGULAR"); },
         plain,
         {s, e, "0"},
         {s, e, "0"}},
        {[](C &c) { c.rounds = false, c.typeTag.clear(); }, plain, {s, e, "0"}, {s, e, "0"}},
        {[](C &c) { c.roundTag = QStringLiteral("NONE"); },
         rounds,
         {s, e, "0", "0", "91", "R1", "S9"},
         {s, e, "91", "0", "R1", "S9"}},
    };
    for (int i = 0; i < cases.size(); ++i) {
        C c = chosen();
        cases[i].change(c);
        const SelectionRun run = consolidatedLedgerRun(c);
        EXPECT_EQ(run.file, cases[i].file) << "case " << i;
        EXPECT_EQ(run.values, cases[i].values) << "case " << i;
        // An empty invoice list in a case also stands for a run without any subreport.
        EXPECT_EQ(run.subreport,
                  cases[i].invoices.isEmpty() ? QString() : QStringLiteral("InvoiceSummary"));
        EXPECT_EQ(run.subreportValues, cases[i].invoices) << "case " << i;
        EXPECT_EQ(run.caption, QStringLiteral("Purchase Subsidiary Ledger (ALL)"));
    }
}

// Leading blanks are skipped, a sign and decimals are kept, and reading stops at the first
// character that cannot continue the number, so "2.5x" gives "2.5". Digits after other text are
// not searched for: "X12" gives "0", as does an empty text.
TEST(LeadingNumber, ReadsTheStartOfTheText)
{
    const QList<std::pair<const char *, const char *>> cases{
        {"91", "91"},    {"  12", "12"}, {"7 MORNING", "7"}, {"-3", "-3"},
        {"2.5x", "2.5"}, {"", "0"},      {"ABC", "0"},       {"X12", "0"},
    };
    for (const auto &[text, number] : cases)
        EXPECT_EQ(leadingNumberText(QLatin1String(text)), QLatin1String(number)) << text;
}
