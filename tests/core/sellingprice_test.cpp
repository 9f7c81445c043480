/*
 * Checks selling prices from the exact decimal arithmetic up to the call the program makes. The
 * pure tests hand sellingPrice its rules directly, as client code, VAT per cent and whole-unit
 * switch, and need no database; others test the Decimal and Currency types and the banded schedule
 * on their own. The database tests then fill the hospital object and the switch table and expect
 * ComputeSellingPrice to take the same rules from there. Expected figures are worked out by hand,
 * so a change in the order of mark-up, rounding and VAT shows as a wrong cent.
 */
#include "core/clsinvswitches.h"
#include "core/hospital.h"
#include "core/sellingprice.h"
#include "support/loggedin.h"

#include <gtest/gtest.h>

namespace
{

// Lets a case name only the rules it is about; the VAT rate is in per cent, so 12 multiplies by
// 1.12.
SellingPriceRules rules(const char *client, double vat = 0, bool wholeUnits = false)
{
    return {QLatin1String(client), vat, wholeUnits};
}

} // namespace

TEST(SellingPriceTest, PricesFollowTheClientVariantsVatAndRounding)
{
    struct Case {
        const char *what;
        SellingPriceRules rules;
        double cost, markup, rounding;
        bool vat;
        const char *type;
        double expected;
    };
    // With the whole-unit switch 10.01 x 1.10 = 11.011 goes up to 12, but with VAT it is cut to
    // 11.01 first and 11.01 x 1.12 gives 12.33. The ZTQRX rows round up after VAT: 12.01 x 1.12 =
    // 13.45 gives 14, whereas rounding to 13 before VAT would end at 15. For ZQPWV 10.1042 x 1.2
    // is held to four decimals as 12.1250, and that exact half then goes to 12.12.
    const QList<Case> cases{
        {"mark-up only", rules(""), 100, 20, 0.05, false, "", 120},
        {"VAT on the rounded base", rules("", 12), 100, 20, 0.05, true, "", 134.4},
        {"switch 125 keeps a whole price", rules("", 0, true), 100, 20, 0.05, false, "", 120},
        {"switch 125 rounds up", rules("", 0, true), 10.01, 10, 0.05, false, "", 12},
        {"switch 125 leaves VAT prices alone", rules("", 12, true), 10.01, 10, 0.05, true, "",
         12.33},
        {"two decimals, setting 0.05", rules(""), 10.01, 10, 0.05, false, "", 11.01},
        {"two decimals, setting 0", rules(""), 10.01, 10, 0, false, "", 11.01},
        {"banded, setting 0 keeps four decimals", rules("XJQF"), 12.3456, 20, 0, false, "X",
         14.8147},
        {"banded, other setting cuts to two", rules("XJQF"), 12.3456, 20, 0.05, false, "X", 14.81},
        {"banded, half goes to even", rules("ZQPWV"), 10.1042, 20, 0.05, false, "X", 12.12},
        {"banded, half kept at setting 0", rules("ZQPWV"), 10.1042, 20, 0, false, "X", 12.125},
        {"banded ignores mark-up and VAT", rules("ZQPWV", 12), 40, 99, 0.05, true, "D", 56},
        {"banded, lower-case d is no drug", rules("ZQPWV"), 40, 0, 0.05, false, "d", 48},
        {"whole units for ZTQRX", rules("ZTQRX"), 10.01, 20, 0.05, false, "", 13},
        {"whole units for ZTQRX with VAT", rules("ZTQRX", 12), 10.01, 20, 0.05, true, "", 14},
        {"whole units for ZTQRX at setting 0", rules("ZTQRX"), 100, 20, 0, false, "", 120},
        {"hospital codes are exact", rules("xjqf"), 12.3456, 20, 0.05, false, "X", 14.81},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(
            sellingPrice(c.rules, c.cost, c.markup, c.rounding, c.vat, QLatin1String(c.type)),
            c.expected)
            << c.what;
}

// Prices are worked out from the figures as written: in binary 1.15 x 1.3 falls short of 1.495
// and the price lost a cent. An exact half cent goes to the even cent.
TEST(SellingPriceTest, HalfCentsAreExactAndGoToTheEvenCent)
{
    struct Case {
        const char *what;
        SellingPriceRules rules;
        double cost, markup;
        bool vat;
        double expected;
    };
    // The last row shows that the base is rounded before VAT: 1.15 x 1.3 = 1.495 becomes 1.50, and
    // 1.50 x 1.12 = 1.68. VAT on 1.495 itself would give 1.6744 and so 1.67.
    const QList<Case> cases{
        {"1.495 up to the even cent", rules(""), 1.15, 30, false, 1.50},
        {"79.755 up to the even cent", rules(""), 61.35, 30, false, 79.76},
        {"1.265 down to the even cent", rules(""), 1.15, 10, false, 1.26},
        {"2.675 up to the even cent", rules(""), 2.5, 7, false, 2.68},
        {"long average cost", rules(""), 2.14279069767442, 30, false, 2.79},
        {"VAT on the exact base", rules("", 12), 1.15, 30, true, 1.68},
    };
    // Compared with EXPECT_EQ, because EXPECT_DOUBLE_EQ would let a price pass that is a few
    // binary steps off.
    for (const Case &c : cases)
        EXPECT_EQ(sellingPrice(c.rules, c.cost, c.markup, 0.05, c.vat, QString()), c.expected)
            << c.what;
}

TEST(SellingPriceTest, DecimalArithmeticIsExact)
{
    using corenumbers::Decimal;
    // fromDouble takes the decimal figure as written, not its binary neighbour; that is why 0.1 +
    // 0.2 equals 0.3 exactly here.
    const auto d = [](double v) { return Decimal::fromDouble(v); };
    EXPECT_EQ((d(0.1) + d(0.2)).toDouble(), 0.3);
    EXPECT_EQ((d(1.15) * d(1.3)).rounded(2).toDouble(), 1.5);
    EXPECT_EQ(d(-1.265).rounded(2).toDouble(), -1.26);
    EXPECT_EQ(d(-1.275).rounded(2).toDouble(), -1.28);
    EXPECT_EQ(d(2.0000001).ceiling().toDouble(), 3);
    EXPECT_EQ(d(-2.5).ceiling().toDouble(), -2);
    // shifted(2) moves the point two places to the left, which turns a percentage into a factor.
    EXPECT_EQ(d(30).shifted(2).toDouble(), 0.3);
    EXPECT_EQ(d(1e-40).toDouble(), 0);
    // Long figures keep their digits through products and sums.
    EXPECT_EQ((d(2.14279069767442) * d(33.333333333333336) + d(1e14)).rounded(4).toDouble(),
              100000000000071.4264);
    EXPECT_EQ((d(123456789.123456) * d(987654321.987654)).rounded(0).toDouble(),
              121932631356499712.0);
    // 1e14 is still accepted above; 1e15 and infinity are refused with error 6.
    for (const double bad : {1e15, std::numeric_limits<double>::infinity()}) {
        try {
            Decimal::fromDouble(bad);
            ADD_FAILURE() << bad;
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), 6);
        }
    }
}

TEST(SellingPriceTest, BandedScheduleIsMarginalAndOnlyForDrugs)
{
    struct Case {
        double cost;
        const char *type;
        double expected;
    };
    // Each band's rate applies only to the part of the cost inside it: 40% up to 50, 30% up to
    // 100, 20% up to 1000, 10% up to 10000 and 5% beyond. So 80 gives 70 + 30 x 1.3 = 109, and 500
    // gives 135 + 400 x 1.2 = 615. The rows 0.005 and -3 come back unchanged. Types other than an
    // upper-case D take a flat 20%, also on a negative cost.
    const QList<Case> cases{
        {40, "D", 56},
        {80, "D", 109},
        {500, "D", 615},
        {5000, "D", 5615},
        {20000, "D", 21615},
        {50, "D", 70},
        {100, "D", 135},
        {1000, "D", 1215},
        {10000, "D", 11115},
        {0.01, "D", 0.014},
        {0.005, "D", 0.005},
        {-3, "D", -3},
        {10000.0001, "D", 11115.0001},
        {40, "d", 48},
        {40, "", 48},
        {12.3456, "X", 14.8147},
        {-10, "X", -12},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ComputeSellingPrice_ZQPWV(Currency::fromDouble(c.cost), QLatin1String(c.type)),
                  Currency::fromDouble(c.expected))
            << c.cost << " " << c.type;
}

TEST(SellingPriceTest, CurrencyKeepsFourDecimalsWithHalvesToEven)
{
    struct Case {
        double value;
        qint64 raw;
    };
    // raw is the amount in ten-thousandths. 0.03125 is 312.5 of them and goes to the even 312,
    // while 0.09375 is 937.5 and goes to 938. The last row is close under the largest qint64.
    const QList<Case> cases{{2.46912, 24691},
                            {0.03125, 312},
                            {0.09375, 938},
                            {-0.03125, -312},
                            {12.3456, 123456},
                            {-2.46916, -24692},
                            {0, 0},
                            {922337203685477.0, 9223372036854770000}};
    for (const Case &c : cases)
        EXPECT_EQ(Currency::fromDouble(c.value).raw(), c.raw) << c.value;

    // 1e15 would need 1e19 ten-thousandths, more than a qint64 holds. That, its negative and NaN
    // raise error 6 instead of wrapping.
    for (const double bad : {1e15, -1e15, std::numeric_limits<double>::quiet_NaN()}) {
        try {
            Currency::fromDouble(bad);
            ADD_FAILURE() << bad;
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), 6);
        }
    }
    const Currency max = Currency::fromRaw(std::numeric_limits<qint64>::max());
    EXPECT_THROW(max + Currency::fromRaw(1), AppError);
}

// GoogleTest wants one fixture class per suite name, so the tests that need a login cannot share
// the name SellingPriceTest with the plain ones.
class SellingPriceDbTest : public LoggedInTest
{
};

TEST_F(SellingPriceDbTest, ComputeSellingPriceUsesTheProgramsHospitalVatAndSwitch125)
{
    conn().execute(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = '125'"));
    conn().execute(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES ('125', 1)"));
    // The switches are loaded after the row is written, since the price reads the loaded copy.
    hospital().InvSwitches.load(conn());
    hospital().ClientName.clear();
    hospital().VATRate = 12;

    EXPECT_DOUBLE_EQ(ComputeSellingPrice(10.01, 1, 10, 0.05, false, QString()), 12);
    EXPECT_DOUBLE_EQ(ComputeSellingPrice(10.01, 1, 10, 0.05, true, QString()), 12.33);
    hospital().ClientName = QStringLiteral("XJQF");
    // The banded client ignores the mark-up of 10 and the VAT flag: 12.3456 x 1.2 = 14.81472, kept
    // to four decimals because the setting is 0.
    EXPECT_DOUBLE_EQ(ComputeSellingPrice(12.3456, 24, 10, 0, true, QString()), 14.8147);
}

TEST_F(SellingPriceDbTest, ClassificationTypeOfAnItem)
{
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvClassification (ItemClassificationID, ItemClassificationName, "
        "ClassificationType) VALUES ('ZZD', 'TEST DRUGS', 'D'), ('ZZN', 'TEST NULL', NULL)"));
    conn().execute(QStringLiteral(
        "INSERT INTO tbInvMaster (ItemID, ItemName, ItemClassificationID) VALUES "
        "('ZZ-1', 'DRUG', 'ZZD'), ('O''ZZ', 'QUOTED', 'ZZD'), ('ZZ-2', 'NO TYPE', 'ZZN'), "
        "('ZZ-3', 'NO CLASS', NULL), ('ZZ-4', 'UNKNOWN CLASS', 'ZZ?')"));
    struct Case {
        const char *item;
        const char *expected;
    };
    // A type comes back only when the item exists, has a known classification and that
    // classification has a type; a gap at any of these steps gives an empty text, not an error.
    const QList<Case> cases{{"ZZ-1", "D"}, {"O'ZZ", "D"}, {"ZZ-2", ""},
                            {"ZZ-3", ""},  {"ZZ-4", ""},  {"NO SUCH ITEM", ""}};
    for (const Case &c : cases)
        EXPECT_EQ(GetItemClassificationType(QString::fromUtf8(c.item), conn()),
                  QLatin1String(c.expected))
            << c.item;
}
