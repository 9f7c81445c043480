/*
 * Pins the costing of a receiving line: what it totals, what one unit comes to, and how the
 * figures are shown as text. Most cases run on plain structs, with the purchase order's VAT flag
 * supplied by a lambda; the last test runs the real lookups against a schema-only database. The
 * expected values are display strings, so a change in rounding, grouping or number of decimals
 * fails these tests as surely as a change in the arithmetic.
 */
#include "platform/db/connection.h"
#include "receiving/lines.h"
#include "support/testdatabase.h"

#include <gtest/gtest.h>

#include <optional>

using Receiving::DoubleDisplayFormat;

namespace
{

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// One line with the answer its order lookup gives, the settings, and the four texts expected from
// the net and gross computations. `what` is printed on failure, since all cases share one loop.
struct CostCase {
    const char *what;
    LineCostInput line;
    // Reaches the net computation through the lookup; the gross one is not given it, so the two
    // can differ on VAT.
    bool orderLineWithVat;
    LineCostingSettings settings;
    const char *totalNet;
    // Null: the Net Amount box keeps what it showed.
    const char *netAmount;
    const char *totalGross;
    const char *grossAmount;
};

// Arguments follow the order AutoComputeNetAmount takes, up to the VAT rate. The order number and
// item are fixed because the lookup in the cost test checks that exactly these reach it.
LineCostInput line(double listCost, double quantity, double packing, double discount = 0,
                   double addDiscount = 0, double deal1 = 0, double deal2 = 0, double vat = 0,
                   bool vatInclusive = false)
{
    LineCostInput l;
    l.ListCost = listCost;
    l.Quantity = quantity;
    l.Packing = packing;
    l.Discount = discount;
    l.AddDiscount = addDiscount;
    l.Deal1 = deal1;
    l.Deal2 = deal2;
    l.VAT = vat;
    l.VatInclusive = vatInclusive;
    l.PONumber = s("PO-9");
    l.ItemID = s("A");
    return l;
}

LineCostingSettings settings(bool canConvert = false, bool switch217 = false)
{
    LineCostingSettings st;
    st.IsCanConvert = canConvert;
    st.disableSubtractDiscountToNetCost = switch217;
    return st;
}

TEST(LineCostingTest, PanelAndGrossFiguresOfEachRule)
{
    // In the worked example a deal of 10 + 1 makes a cycle of 11, so 22 units hold two free ones
    // and 20 are charged. 100 plus 12% VAT is 112, less 10% is 100.80; times 20 is 2,016, and the
    // additional discount of 5 comes off once, giving 2,011.00. The unit figure leaves that 5 out:
    // 2,016 / (22 x 10) = 9.1636..., or 100.80 when converting. Gross skips both discounts: 112 x
    // 20 = 2,240.00. With 23 units, 21 are charged: 1,050 / 23 = 45.652....
    const CostCase cases[] = {
        {"worked example", line(100, 22, 10, 10, 5, 10, 1, 12), true, settings(), "2,011.00",
         "9.16363636363636", "2,240.00", "10.1818181818182"},
        {"worked example, converting", line(100, 22, 10, 10, 5, 10, 1, 12), true, settings(true),
         "2,011.00", "100.80", "2,240.00", "112.00"},
        {"below one deal cycle", line(50, 10, 1, 0, 0, 10, 1), false, settings(), "500.00", "50.00",
         "500.00", "50.00"},
        {"at one deal cycle", line(50, 11, 1, 0, 0, 10, 1), false, settings(), "500.00",
         "45.4545454545455", "500.00", "45.4545454545455"},
        {"above one deal cycle", line(50, 23, 1, 0, 0, 10, 1), false, settings(), "1,050.00",
         "45.6521739130435", "1,050.00", "45.6521739130435"},
        {"deal without a cycle", line(50, 5, 1, 0, 0, -1, 1), false, settings(), "0.00", "0.00",
         "0.00", "0.00"},
        {"quantity 0 charges one unit", line(50, 0, 1, 0, 5), false, settings(), "45.00", nullptr,
         "0.00", "0.00"},
        {"quantity 0, converting", line(50, 0, 1, 0, 5), false, settings(true), "45.00", "50.00",
         "0.00", "0.00"},
        {"packing 0 counts as 1", line(20, 3, 0), false, settings(), "60.00", "20.00", "60.00",
         "20.00"},
        {"VAT inclusive adds no VAT", line(112, 2, 1, 0, 0, 0, 0, 12, true), true, settings(),
         "224.00", "112.00", "224.00", "112.00"},
        {"order line without VAT", line(100, 1, 1, 0, 0, 0, 0, 12), false, settings(), "100.00",
         "100.00", "112.00", "112.00"},
        {"switch 217 keeps the list cost", line(100, 2, 1, 10, 5), false, settings(false, true),
         "195.00", "100.00", "200.00", "100.00"},
        {"list cost 0", line(0, 5, 10), true, settings(), "0.00", "0.00", "0.00", "0.00"},
    };
    for (const CostCase &c : cases) {
        // Counted afresh for each case, so that the number of lookups can be checked along with
        // the figures.
        int lookups = 0;
        const POWithVATLookup lookup = [&](const QString &po, const QString &item) {
            ++lookups;
            EXPECT_EQ(po, s("PO-9")) << c.what;
            EXPECT_EQ(item, s("A")) << c.what;
            return c.orderLineWithVat;
        };
        const LineNetAmount net = ComputeNetAmount(c.line, lookup, c.settings);
        EXPECT_EQ(net.TotalNet, s(c.totalNet)) << c.what;
        // An empty optional differs from "0.00": it must come back for quantity 0 without
        // conversion, where the box is left alone.
        EXPECT_EQ(net.NetAmount,
                  c.netAmount ? std::optional<QString>(s(c.netAmount)) : std::nullopt)
            << c.what;
        // A VAT-inclusive price needs no answer from the order, so the lookup must not run at all;
        // otherwise it runs exactly once.
        EXPECT_EQ(lookups, c.line.VatInclusive ? 0 : 1) << c.what;
        const LineGrossAmount gross = computeGrossAmount(c.line, c.settings);
        EXPECT_EQ(gross.TotalGross, s(c.totalGross)) << c.what;
        EXPECT_EQ(gross.GrossAmount, s(c.grossAmount)) << c.what;
    }
}

// This variant takes the VAT rate directly, with no order lookup, and returns the unit amount as a
// number rather than text.
TEST(LineCostingTest, LinesOfSeveralOrdersCostAsThePanelDoes)
{
    const AutoNetAmount example = AutoComputeNetAmount(100, 22, 10, 10, 5, 10, 1, 12, settings());
    EXPECT_EQ(example.TotalNet, s("2,011.00"));
    EXPECT_DOUBLE_EQ(example.NetAmount, 9.16363636363636);
    // Packing 0 must act as 1 here too, or the unit amount would divide by zero: 40 / (4 x 1) =
    // 10.
    const AutoNetAmount noVat = AutoComputeNetAmount(10, 4, 0, 0, 0, 0, 0, 0, settings());
    EXPECT_EQ(noVat.TotalNet, s("40.00"));
    EXPECT_DOUBLE_EQ(noVat.NetAmount, 10);
    // Quantity 0 gives a unit amount of 0, where the panel's function returns no amount.
    EXPECT_DOUBLE_EQ(AutoComputeNetAmount(10, 0, 1, 0, 0, 0, 0, 0, settings()).NetAmount, 0);
}

TEST(LineCostingTest, DisplayPatterns)
{
    LineCostingSettings qltx;
    qltx.ClientName = s("QLTX");
    LineCostingSettings tqzvw;
    tqzvw.ClientName = s("TQZVW");
    LineCostingSettings fourDecimals;
    fourDecimals.IsRRDecimal = true;
    fourDecimals.RRDecimalPoint = 4;
    // Copied so that the decimal flag stays on: two decimals then still show a third with 15
    // digits, whereas four decimals are fixed and round 2.71828 to 2.7183.
    LineCostingSettings twoDecimals = fourDecimals;
    twoDecimals.RRDecimalPoint = 2;
    const struct {
        double amount;
        LineCostingSettings settings;
        const char *expected;
    } cases[] = {
        {1234.5, {}, "1,234.50"},
        {-1234.5, {}, "-1,234.50"},
        {0, {}, "0.00"},
        {1.0 / 3, {}, "0.333333333333333"},
        {1.0 / 3, qltx, "0.3333333333"},
        {1234.5, qltx, "1,234.50"},
        {1.0 / 3, tqzvw, "0.333333333333333"},
        {1234.5, fourDecimals, "1,234.5000"},
        {2.71828, fourDecimals, "2.7183"},
        {1234.5, twoDecimals, "1,234.50"},
        {1.0 / 3, twoDecimals, "0.333333333333333"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DoubleDisplayFormat(c.amount, c.settings), s(c.expected)) << c.expected;
}

TEST(LineCostingTest, GrandTotalLeavesOutRemovedLinesAndNonNumbers)
{
    // The row marked X is left out and "abc" adds nothing, while Y still counts: 1,000.50 + 99.50
    // = 1,100.00. The second argument is added and the third taken off, so 1,100 + 10 - 1,000 =
    // 110.00.
    const QList<TotalRow> rows = {
        {s("1,000.50"), s("")}, {s("200.00"), s("X")}, {s("abc"), s("")}, {s("99.50"), s("Y")}};
    EXPECT_EQ(DisplayTotal(rows, s("10"), s("1,000"), settings()), s("110.00"));
    EXPECT_EQ(DisplayTotal({}, s("25"), s("5"), settings()), s("20.00"));
    EXPECT_EQ(DisplayTotal({}, s(""), s(""), settings()), s("0.00"));
}

TEST(LineCostingTest, OrderLineLookups)
{
    TestDatabase db(TestDatabase::SchemaOnly);
    Connection &c = db.conn();
    c.execute(s("INSERT INTO tbInvPOHeader (PONumber, LocationID, OrderStatus) VALUES "
                "('PO-1', '01', 'P')"));
    // The lines take their RecordNumber from the header row. They cover a lower-case flag, nulls,
    // an explicit N and an item code with an apostrophe.
    c.execute(s("INSERT INTO tbInvPODetails (RecordNumber, PONumber, ItemID, WithVAT, "
                "AddDiscount) SELECT RecordNumber, 'PO-1', x.ItemID, x.WithVAT, x.AddDiscount "
                "FROM tbInvPOHeader, (SELECT 'A' AS ItemID, 'y' AS WithVAT, 2.5 AS AddDiscount "
                "UNION ALL SELECT 'B', NULL, NULL UNION ALL SELECT 'C', 'N', 1 "
                "UNION ALL SELECT 'O''X', 'Y', 3) x"));
    // The flag matches in either case, and a null reads as no VAT and no discount. An unknown
    // order, an empty order number and an unknown item give the same answer instead of failing. N
    // with a discount of 1 shows that the two lookups are independent.
    const struct {
        const char *po;
        const char *item;
        bool withVat;
        double addDiscount;
    } cases[] = {
        {"PO-1", "A", true, 2.5}, {"PO-1", "B", false, 0}, {"PO-1", "C", false, 1},
        {"PO-1", "O'X", true, 3}, {"PO-2", "A", false, 0}, {"", "A", false, 0},
        {"PO-1", "Z", false, 0},
    };
    for (const auto &k : cases) {
        EXPECT_EQ(IsPOWithVAT(c, s(k.po), s(k.item)), k.withVat) << k.po << ' ' << k.item;
        EXPECT_DOUBLE_EQ(POAddDiscount(c, s(k.po), s(k.item)), k.addDiscount)
            << k.po << ' ' << k.item;
    }
}

} // namespace
