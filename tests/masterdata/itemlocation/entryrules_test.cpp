/*
 * Checks the rules that turn a cost and a mark-up into a price text, choose the cost the mark-up
 * applies to, and round stock levels to whole figures. Each test walks through a list of inputs
 * and expected answers and prints the failing entry. The price rules also depend on the shared
 * hospital record and on switch 125, so these are set before each call.
 */
#include "core/hospital.h"
#include "masterdata/itemlocation/entryrules.h"
#include "support/corefixtures.h"

#include <QLocale>

namespace
{

class EntryRulesTest : public CoreDataTest
{
};

} // namespace

// The price a mark-up gives, for the hospital variants, VAT, switch 125 and whole prices.
TEST_F(EntryRulesTest, MarkupPricesFollowTheVariants)
{
    struct Case {
        const char *what;
        const char *client;
        bool switch125;
        double vatRate;
        double cost, markup, rounding;
        bool vat;
        const char *classType;
        bool wholePrices;
        const char *expected;
    };
    // Worked out: 80 with 25% is 100, and 12% VAT on it makes 112. 25.5% gives 100.4, whole 100;
    // 25.7% gives 100.56, whole 101. 33.1 with 20% is 39.72, which switch 125 or ZTQRX takes up to
    // 40. ZQPWV with class N gives 96 although the mark-up passed is 90%. At setting 0, 12.3456
    // with 20% is 14.81472, kept as 14.8147.
    const QList<Case> cases{
        {"plain", "", false, 0, 80, 25, 0.05, false, "", false, "100"},
        {"whole, below a half", "", false, 0, 80, 25.5, 0.05, false, "", true, "100"},
        {"whole, a half and more", "", false, 0, 80, 25.7, 0.05, false, "", true, "101"},
        {"not whole keeps the cents", "", false, 0, 80, 25.7, 0.05, false, "", false, "100.56"},
        {"VAT", "", false, 12, 80, 25, 0.05, true, "", false, "112"},
        {"switch 125 rounds up", "", true, 0, 33.1, 20, 0.05, false, "", false, "40"},
        {"without switch 125", "", false, 0, 33.1, 20, 0.05, false, "", false, "39.72"},
        {"ZTQRX rounds up", "ZTQRX", false, 0, 33.1, 20, 0.05, false, "", false, "40"},
        {"XJQF drugs", "XJQF", false, 0, 80, 25, 0.05, false, "D", false, "109"},
        {"ZQPWV others", "ZQPWV", false, 0, 80, 90, 0.05, false, "N", false, "96"},
        {"XJQF four decimals at setting 0", "XJQF", false, 0, 12.3456, 20, 0, false, "N", false,
         "14.8147"},
    };
    for (const Case &c : cases) {
        hospital().ClientName = QLatin1String(c.client);
        hospital().VATRate = c.vatRate;
        // Set for off as well as on, so no entry runs under the switch of the one before it.
        setSwitch("125", c.switch125);
        EXPECT_EQ(markupPriceText(c.cost, c.markup, c.rounding, c.vat, QLatin1String(c.classType),
                                  c.wholePrices),
                  QLatin1String(c.expected))
            << c.what;
    }
}

// The cost a mark-up applies to: list cost per piece, per pack, the location's list cost, or
// the average cost, which must not be 0 for the patient mark-ups.
TEST_F(EntryRulesTest, CostBasis)
{
    struct Case {
        const char *what;
        CostBasis basis;
        // No value means that there is no cost to mark up; the special mark-up has a figure in
        // every case.
        std::optional<double> patient;
        double special;
    };
    // Per piece is 120 / 12 = 10; a packing that is no number leaves 120 undivided. With an
    // average cost of 0 the patient cost is missing even where the location uses the list cost,
    // while the special cost falls back to 120.
    const QList<Case> cases{
        {"list cost per piece", {true, false, false, "120", "80", "12"}, 10, 10},
        {"list cost per pack", {true, true, false, "120", "80", "12"}, 120, 120},
        {"average cost", {false, false, false, "120", "80", "12"}, 80, 80},
        {"location uses the list cost", {false, false, true, "120", "80", "12"}, 120, 80},
        {"no average cost", {false, false, false, "120", "0", "12"}, std::nullopt, 120},
        {"no average cost at a list-cost location",
         {false, false, true, "120", "0", "12"},
         std::nullopt,
         120},
        {"packing not a number", {true, false, false, "120", "80", "X"}, 120, 120},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(markupCost(c.basis), c.patient) << c.what;
        EXPECT_DOUBLE_EQ(specialMarkupCost(c.basis), c.special) << c.what;
    }
}

// Halves go to the larger number, so 2.5 gives 3 but -2.5 gives -2. A level below zero becomes
// "0", and blanks around a figure are dropped.
TEST_F(EntryRulesTest, WholeNumbersAndStockLevels)
{
    for (auto [value, expected] :
         {std::pair{12.5, 13}, {12.49, 12}, {10.0, 10}, {2.5, 3}, {-2.5, -2}, {40000.5, 40001}})
        EXPECT_EQ(RoundToWhole(value), expected) << value;
    for (auto [text, expected] :
         {std::pair{"12", "12"}, {"2.4", "2"}, {"2.5", "3"}, {"-3", "0"}, {"", ""}, {" 7 ", "7"}})
        EXPECT_EQ(wholeStockLevel(QLatin1String(text)), QLatin1String(expected)) << text;
    // Text that is no number gives no value at all, unlike the empty text above, which is accepted
    // and stays empty.
    for (const char *text : {"12A", "A", "1..2"})
        EXPECT_FALSE(wholeStockLevel(QLatin1String(text))) << text;

    // Under German the level is read as the box and the save read it: typed with the comma, or
    // as the program writes a figure for editing; never a figure read as 0.
    const QLocale old;
    // The default locale belongs to the whole process, so it is put back at the end for the tests
    // that follow.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (auto [text, expected] :
         {std::pair{"7,5", "8"}, {"7.5", "8"}, {"2,4", "2"}, {"12", "12"}, {"-3", "0"}})
        EXPECT_EQ(wholeStockLevel(QLatin1String(text)), QLatin1String(expected)) << text;
    EXPECT_FALSE(wholeStockLevel(QStringLiteral("12A")));
    QLocale::setDefault(old);
}
