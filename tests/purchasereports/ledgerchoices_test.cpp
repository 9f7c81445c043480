/*
 * Fills plain choice structs by hand, passes them to the functions that turn a dialog's choices
 * into a SelectionRun, and compares the report file, caption and parameter values that come back.
 * No window is opened and no report is printed, so a failure points at the mapping itself. The
 * values are compared as whole lists or leading slices, which makes their order part of what is
 * checked. Two of the tests change one choice step by step, so their statements depend on the ones
 * before them.
 */
#include "purchasereports/ledgerchoices.h"

#include <gtest/gtest.h>

#include <functional>

#include <ostream>

// GoogleTest finds this overload through the global namespace of QString and uses it when an
// expectation fails. The quotes make leading blanks and empty texts visible in the message.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace
{

// February of a leap year, a location, a supplier and a round, nothing ticked.
SupplierLedgerChoice supplierChoice(int type, bool rounds)
{
    SupplierLedgerChoice c;
    c.reportType = type;
    c.rounds = rounds;
    c.start = QDate(2024, 2, 1);
    c.end = QDate(2024, 2, 29);
    c.locationTag = QStringLiteral("PL1");
    c.supplierCode = QStringLiteral("PS1");
    // The round is held as text here, while the expected lists carry it as the number 7.
    c.roundTag = QStringLiteral("7");
    return c;
}

} // namespace

// The ledger and the consignment report per supplier: four values and the invoice subreport
// without rounds, six (flag and whole round) or five with them; "0" for a ticked "all" only
// under rounds; the consignment's own "All locations" only without them.
TEST(SupplierLedgerRun, ValuesBySwitchAndBoxes)
{
    // One row of the table: the starting type and switch, a change applied to the common choice,
    // and what must come out. An empty `tick` leaves the choice as supplierChoice built it.
    struct Case {
        const char *name;
        int type;
        bool rounds;
        std::function<void(SupplierLedgerChoice &)> tick;
        QVariantList values;
        bool invoices;
    };
    // Dates are expected as text with the month first, so 29 February 2024 becomes "02/29/2024".
    const QString s = QStringLiteral("02/01/2024");
    const QString e = QStringLiteral("02/29/2024");
    // Values run start, end, location, supplier. With rounds the ledger adds a flag, "1" for all
    // rounds or "0" otherwise, and then the round number; the consignment report adds the number
    // alone. The number is 0 when all rounds are ticked or none is chosen.
    const QList<Case> cases{
        {"ledger", 1, false, {}, {s, e, "PL1", "PS1"}, true},
        {"ledger, all boxes left from rounds",
         1,
         false,
         [](SupplierLedgerChoice &c) {
             // Ticks that stay set while rounds are off must have no effect: the location and
             // supplier remain "PL1" and "PS1".
             c.allLocations = true;
             c.allSuppliers = true;
             c.allRounds = true;
         },
         {s, e, "PL1", "PS1"},
         true},
        {"ledger, one round", 1, true, {}, {s, e, "PL1", "PS1", "0", 7}, false},
        {"ledger, all rounds",
         1,
         true,
         [](SupplierLedgerChoice &c) { c.allRounds = true; },
         {s, e, "PL1", "PS1", "1", 0},
         false},
        {"ledger, no round chosen",
         1,
         true,
         [](SupplierLedgerChoice &c) { c.roundTag.clear(); },
         {s, e, "PL1", "PS1", "0", 0},
         false},
        {"ledger, every location and supplier",
         1,
         true,
         [](SupplierLedgerChoice &c) {
             c.allLocations = true;
             c.allSuppliers = true;
         },
         {s, e, "0", "0", "0", 7},
         false},
        {"consignment", 3, false, {}, {s, e, "PL1", "PS1"}, false},
        {"consignment, all locations",
         3,
         false,
         [](SupplierLedgerChoice &c) { c.option = true; },
         {s, e, "", "PS1"},
         false},
        {"consignment, rounds ignore the option",
         3,
         true,
         [](SupplierLedgerChoice &c) {
             // Both location boxes are ticked to show which one counts: the expected "0" comes
             // from `allLocations`, where `option` would have given an empty text.
             c.option = true;
             c.allLocations = true;
         },
         {s, e, "0", "PS1", 7},
         false},
    };
    for (const Case &c : cases) {
        SupplierLedgerChoice choice = supplierChoice(c.type, c.rounds);
        // Calling an empty std::function throws, so rows without a change skip the call.
        if (c.tick)
            c.tick(choice);
        const SelectionRun run = supplierLedgerRun(choice);
        EXPECT_EQ(run.opener, SelectionRun::Ordered) << c.name;
        EXPECT_EQ(run.values, c.values) << c.name;
        EXPECT_EQ(run.subreport, c.invoices ? QStringLiteral("InvoiceSummary") : QString())
            << c.name;
        // The invoice subreport takes the same values as the main report, in the same order.
        EXPECT_EQ(run.subreportValues, c.invoices ? c.values : QVariantList()) << c.name;
        EXPECT_TRUE(run.groupTree) << c.name;
        EXPECT_EQ(run.file, c.type == 1 ? QStringLiteral("rptSubsidiaryLedger_Per_Supplier.rpt")
                                        : QStringLiteral("Consignment_BySupplier.rpt"))
            << c.name;
        EXPECT_EQ(run.caption, c.type == 1 ? QStringLiteral("Purchase Subsidiary Ledger")
                                           : QStringLiteral("Consignment Report by Supplier"))
            << c.name;
    }
    // The receiving list goes through its own service.
    EXPECT_EQ(supplierLedgerRun(supplierChoice(2, false)).opener, SelectionRun::NoReport);
}

// The item's ledger and master list: the code without blanks, "%" for every location only in
// the master list.
TEST(ItemLedgerRun, ValuesByType)
{
    ItemLedgerChoice c;
    c.itemCode = QStringLiteral("  PT1 ");
    c.start = QDate(2000, 2, 29);
    c.end = QDate(2000, 3, 31);
    c.locationTag = QStringLiteral("PL1");
    // Ticked from the start, yet the type 1 ledger below still expects "PL1"; the tick first
    // matters once the type becomes 2.
    c.allLocations = true;
    c.reportType = 1;
    SelectionRun run = itemLedgerRun(c);
    EXPECT_EQ(run.file, QStringLiteral("rptSubsidiaryLedger_All_items.rpt"));
    EXPECT_EQ(run.values, (QVariantList{"PT1", "02/29/2000", "03/31/2000", "PL1"}));
    EXPECT_EQ(run.caption, QStringLiteral("Purchase Subsidiary Ledger"));
    c.reportType = 2;
    run = itemLedgerRun(c);
    EXPECT_EQ(run.file, QStringLiteral("MasterInvListPerItem.rpt"));
    EXPECT_EQ(run.values, (QVariantList{"PT1", "02/29/2000", "03/31/2000", "%"}));
    EXPECT_EQ(run.caption, QStringLiteral("Master Zevororoz List Per Item"));
    c.allLocations = false;
    EXPECT_EQ(itemLedgerRun(c).values.last(), QVariant(QStringLiteral("PL1")));
    // `run` still holds the result made with every location, so both forms of the master list are
    // checked here.
    for (const SelectionRun &r : {itemLedgerRun(c), run})
        EXPECT_TRUE(r.groupTree && r.subreport.isEmpty());
    c.reportType = 3;
    EXPECT_EQ(itemLedgerRun(c).opener, SelectionRun::NoReport);
}

// The by-location dialog's checks stop at the first missing row, in their order; its values
// take "%" for a ticked "all" whatever the row holds, the purchase type from the right of the
// entry, and the end of the period's last day.
TEST(ByLocationRun, ChecksInOrderAndValues)
{
    // Each missing entry is filled in only after its message has been seen, so the next call must
    // get one check further.
    ByLocationChoice c;
    c.start = QDate(2024, 2, 1);
    c.end = QDate(2024, 2, 29);
    EXPECT_EQ(byLocationCheck(c), QStringLiteral("Please select Location"));
    c.allLocations = true;
    EXPECT_EQ(byLocationCheck(c), QStringLiteral("No purchase type selected"));
    // Imitates a list entry with its number pushed far to the right by 100 blanks; the run must
    // extract "1" from it.
    c.typeText =
        QStringLiteral("REGULAR PURCHASE") + QString(100, QLatin1Char(' ')) + QStringLiteral("1");
    EXPECT_EQ(byLocationCheck(c), QStringLiteral("Please specify Supplier"));
    c.supplierCode = QStringLiteral("PS1");
    EXPECT_EQ(byLocationCheck(c), QStringLiteral("Please specify Terms"));
    c.termsText = QStringLiteral("30 DAYS");
    c.termsId = QStringLiteral("3");
    EXPECT_EQ(byLocationCheck(c), QString());

    // The location is filled in while `allLocations` is still ticked, so the "%" below proves that
    // the tick wins over the row.
    c.locationText = QStringLiteral("PURCHASE WARD");
    c.locationTag = QStringLiteral("PL1");
    SelectionRun run = byLocationRun(c);
    EXPECT_EQ(run.file, QStringLiteral("PurchaseSubsidiary_ByLocation.rpt"));
    // Only the end carries a time: without it, a comparison with the bare date would stop at
    // midnight and miss the last day's later entries.
    EXPECT_EQ(run.values,
              (QVariantList{"%", "1", "PS1", "3", "02/01/2024", "02/29/2024 23:59:59.99"}));
    EXPECT_EQ(run.caption, QStringLiteral("Purchase Subsidiary Ledger"));
    EXPECT_TRUE(run.groupTree);

    c.allLocations = false;
    // A typed entry without a number at the right is taken whole, less its outer blanks.
    c.typeText = QStringLiteral("  TYPED ");
    run = byLocationRun(c);
    EXPECT_EQ(run.values.mid(0, 2), (QVariantList{"PL1", "TYPED"}));
    c.allTypes = true;
    c.allSuppliers = true;
    c.allTerms = true;
    EXPECT_EQ(byLocationRun(c).values.mid(0, 4), (QVariantList{"PL1", "%", "%", "%"}));
    // With their boxes ticked, the emptied type, supplier and terms no longer stop the check.
    c.typeText.clear();
    c.supplierCode.clear();
    c.termsText.clear();
    EXPECT_EQ(byLocationCheck(c), QString());
}

// The date dialog's three reports: plain dates, the hospital after them in the receiving
// lists, and nothing for another kind.
TEST(PeriodListRun, ReportsByKind)
{
    // The start lies after the end on purpose: both dates must come out as given, neither swapped
    // nor refused.
    const QDate s(2024, 3, 31);
    const QDate e(2024, 2, 1);
    struct Case {
        int kind;
        const char *file;
        const char *caption;
        QVariantList values;
    };
    const QList<Case> cases{
        {1,
         "ListOfReceivingReport_Donation.rpt",
         "List of Donation Receiving Report",
         {"03/31/2024", "02/01/2024", "HOSPITAL", "ADDRESS"}},
        {2,
         "ListOfReceivingReport.rpt",
         "List of Receiving Report",
         {"03/31/2024", "02/01/2024", "HOSPITAL", "ADDRESS"}},
        {3, "MasterListReport.rpt", "Consignment Masterlist", {"03/31/2024", "02/01/2024"}},
    };
    for (const Case &c : cases) {
        const SelectionRun run =
            periodListRun(c.kind, s, e, QStringLiteral("HOSPITAL"), QStringLiteral("ADDRESS"));
        EXPECT_EQ(run.opener, SelectionRun::Ordered) << c.kind;
        EXPECT_EQ(run.file, QLatin1String(c.file));
        EXPECT_EQ(run.caption, QLatin1String(c.caption));
        EXPECT_EQ(run.values, c.values) << c.kind;
        EXPECT_FALSE(run.groupTree);
    }
    // The kinds just below and just above the valid range of 1 to 3.
    for (int kind : {0, 4})
        EXPECT_EQ(periodListRun(kind, s, e, {}, {}).opener, SelectionRun::NoReport);
}
