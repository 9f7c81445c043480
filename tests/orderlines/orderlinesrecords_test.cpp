/*
 * Checks the order-line list and the figures behind the requisition picker, with plain cases that
 * seed no database. The collection tests add lines through a small builder and read them back by
 * position, key and iteration. The arithmetic tests run tables of numbers through the share and
 * pack functions, then through a picker window whose grid cells are filled by hand.
 * InitializeDetails comes before the cells of each case, since the window keeps what an earlier
 * case wrote.
 */
#include "orderlines/fororder.h"
#include "orderlines/frmgraphcons.h"
#include "orderlines/frmlistriv.h"
#include "platform/base/apperror.h"
#include "platform/controls/gridentry.h"

#include <gtest/gtest.h>

namespace
{

ForOrderLine line(const QString &item, double unitCost = 0)
{
    ForOrderLine l;
    l.ItemID = item;
    l.UnitCost = unitCost;
    return l;
}

QStringList items(const clsForOrderCollection &c)
{
    QStringList out;
    for (const auto &l : c)
        out << l->ItemID;
    return out;
}

} // namespace

TEST(ForOrderCollectionTest, KeepsOrderRemovesByPositionAndRefusesOutOfRange)
{
    // Positions count from 1, so 0 and Count() + 1 are both out of range and throw, and on an
    // empty list 1 is refused too.
    clsForOrderCollection c;
    EXPECT_EQ(c.Count(), 0);
    EXPECT_THROW(c.Item(1), AppError);
    c.Add(line(QStringLiteral("A")));
    c.Add(line(QStringLiteral("B")));
    c.Add(line(QStringLiteral("B")));
    EXPECT_EQ(items(c), (QStringList{"A", "B", "B"}));
    // Takes "A" and moves both "B" lines up; counting from 0 would have left "A", "B".
    c.Remove(1);
    EXPECT_EQ(items(c), (QStringList{"B", "B"}));
    EXPECT_EQ(c.Item(2)->ItemID, QStringLiteral("B"));
    EXPECT_THROW(c.Item(3), AppError);
    EXPECT_THROW(c.Remove(0), AppError);
    EXPECT_EQ(c.Count(), 2);
}

TEST(ForOrderCollectionTest, KeysAreUniqueAndFoundWithoutCase)
{
    clsForOrderCollection c;
    c.Add(line(QStringLiteral("A")), QStringLiteral("k1"));
    // "K1" collides with "k1" because keys compare without case, and the count of 1 below shows
    // that the refused line did not stay in the list.
    EXPECT_THROW(c.Add(line(QStringLiteral("B")), QStringLiteral("K1")), AppError);
    EXPECT_EQ(c.Count(), 1);
    EXPECT_EQ(c.Item(QStringLiteral("K1"))->ItemID, QStringLiteral("A"));
    c.Remove(QStringLiteral("k1"));
    EXPECT_EQ(c.Count(), 0);
    EXPECT_THROW(c.Item(QStringLiteral("k1")), AppError);
}

TEST(ForOrderCollectionTest, AddFillsEveryFieldAndWritesTheUnitCostInGeneralForm)
{
    const struct {
        double cost;
        const char *text;
    } costs[] = {{0, "0"}, {12.5, "12.5"}, {1234.5, "1234.5"}, {0.1 + 0.2, "0.3"}};
    // The cost is kept as text. 0.1 + 0.2 is 0.30000000000000004 as a double, so "0.3" shows
    // rounding to fewer digits, and 1234.5 gets no thousands separator.
    for (const auto &c : costs) {
        clsForOrderCollection list;
        EXPECT_EQ(list.Add(line(QStringLiteral("X"), c.cost))->UnitCost, QLatin1String(c.text))
            << c.cost;
    }

    // Some fields change name on the way in: ForOrder becomes ForOrderQuantity, POQuantity becomes
    // POQty. The numbers differ from one another so that a swapped pair shows, and 70000 would not
    // survive a 16-bit sequence number.
    ForOrderLine in;
    in.ItemName = QStringLiteral("NAME");
    in.AccountCode = QStringLiteral("G7");
    in.ItemID = QStringLiteral("7");
    in.Packing = 12;
    in.ForOrder = 5;
    in.Percent = 40;
    in.POQuantity = 2;
    in.PONumber = QStringLiteral("0");
    in.dblRIVRecordNumber = 123456789;
    in.strOrigItemID = QStringLiteral("7A");
    in.SequenceNumber = 70000;
    clsForOrderCollection list;
    const auto out = list.Add(in);
    EXPECT_EQ(out->ItemName, QStringLiteral("NAME"));
    EXPECT_EQ(out->AccountCode, QStringLiteral("G7"));
    EXPECT_EQ(out->Packing, 12);
    EXPECT_EQ(out->ForOrderQuantity, 5);
    EXPECT_EQ(out->Percent, 40);
    EXPECT_EQ(out->POQty, 2);
    EXPECT_EQ(out->RIVRecordNumber, 123456789);
    EXPECT_EQ(out->OrigItemID, QStringLiteral("7A"));
    EXPECT_EQ(out->SequenceNumber, 70000);

    const ForOrder blank;
    EXPECT_TRUE(blank.ItemID.isEmpty());
    EXPECT_EQ(blank.ForOrderQuantity, 0);
    EXPECT_FALSE(blank.StartDate.isValid());
}

// Quantity and share are each other's inverse against the line's requested quantity, up to
// whole packs; a packing of 0 never divides.
TEST(PickerArithmeticTest, ShareQuantityAndPackingFigures)
{
    using namespace RIVArithmetic;
    // The share is packs times packing over the requested pieces: 3 packs of 12 against 36 give
    // 100. Nothing requested gives 0, and a packing of 0 counts as 1, so 2 packs against 4 give
    // 50.
    const struct {
        double packs, packing, requested, percent;
    } shares[] = {{5, 1, 10, 50}, {1, 10, 10, 100}, {3, 12, 36, 100},
                  {0, 1, 10, 0},  {5, 1, 0, 0},     {2, 0, 4, 50}};
    for (const auto &s : shares) {
        EXPECT_DOUBLE_EQ(percentOf(s.packs, s.packing, s.requested), s.percent)
            << s.packs << " x " << s.packing << " of " << s.requested;
        if (s.percent > 0)
            EXPECT_DOUBLE_EQ(packsForPercent(s.percent, s.requested, s.packing), s.packs);
    }

    // Part packs round towards the larger number: 50 pieces in packs of 12 are 4.17, so 5, while
    // -5 in packs of 2 is -2.5 and becomes -2.
    const struct {
        double packing, pieces, packs;
    } packings[] = {{12, 50, 5}, {25, 50, 2}, {10, 36, 4}, {1, 36, 36}, {0, 7, 7}, {2, -5, -2}};
    for (const auto &p : packings)
        EXPECT_DOUBLE_EQ(packsFor(p.packing, p.pieces), p.packs) << p.pieces << " / " << p.packing;

    // Half of a requested 10 pieces is 5 packs of 1, not the 1 a share of the group total gave.
    EXPECT_DOUBLE_EQ(packsForPercent(50, 10, 1), 5);
}

// A line's share is of its own requested quantity, loose or in a generic group, and the
// quantity a share gives is the one that shows that share again: both directions over loose
// and grouped lines. A grouped line with nothing requested shares the group's total; a loose
// one has no share.
TEST(PickerArithmeticTest, ShareAndQuantityOfLooseAndGroupedLines)
{
    frmListRIV w;
    w.InitializeDetails();
    GridEntry &g = *w.flexMSHDetails;
    const struct {
        bool grouped;
        const char *requested;
        double packing, packs, percent;
    } lines[] = {
        {false, "10", 1, 5, 50}, {false, "10", 10, 1, 100}, {false, "36", 12, 3, 100},
        {false, "40", 5, 2, 25}, {true, "60", 10, 3, 50},   {true, "40", 5, 2, 25},
        {true, "8", 1, 6, 75},   {true, "36", 12, 3, 100},  {true, "0", 5, 2, 10},
        {true, "", 10, 5, 50},   {false, "0", 5, 5, 0},
    };
    for (const auto &l : lines) {
        SCOPED_TRACE(std::string(l.grouped ? "grouped" : "loose") + " of " + l.requested);
        w.InitializeDetails();
        g.setRows(3);
        int row = 1;
        if (l.grouped) {
            // Row 1 is the group's header, marked "*", and row 2 its member through the same
            // GenericID. The total of 100 tells the two bases apart: 3 packs of 10 are 50 % of the
            // member's own 60 but would be 30 % of the total. With nothing requested, 2 packs of 5
            // give 10 % of the 100.
            g.setTextMatrix(1, PickCol::Generic, QStringLiteral("*"));
            g.setTextMatrix(1, PickCol::GenericID, QStringLiteral("G1"));
            g.setTextMatrix(1, PickCol::QtyTotal, QStringLiteral("100"));
            g.setTextMatrix(2, PickCol::GenericID, QStringLiteral("G1"));
            row = 2;
        }
        g.setTextMatrix(row, PickCol::Requested, QLatin1String(l.requested));
        g.setTextMatrix(row, PickCol::Packing, QString::number(l.packing));
        EXPECT_DOUBLE_EQ(w.GetPercent(row, l.packs, l.packing), l.percent);
        if (l.percent > 0)
            EXPECT_DOUBLE_EQ(w.GetQuantity(row, l.percent, l.packing), l.packs);
    }
}

TEST(OrderFiguresTest, PacksPiecesForOrderAndCostAgree)
{
    // The need is the monthly figure times the months, less stock: 100 x 3 - 50 = 250 pieces, or
    // 25 packs of 10. The minimum basis takes stock of -20 as 0, while the average basis adds a
    // shortage: 10 x 2 + 5 = 25.
    const struct {
        const char *name;
        double average, minimum, months, onHand;
        int packing;
        bool useMinimum;
        double packs, pieces, forOrder;
    } cases[] = {
        {"average basis", 100, 0, 3, 50, 10, false, 25, 250, 250},
        {"average basis, stock above need", 10, 0, 2, 50, 10, false, -3, -30, -30},
        {"minimum basis, negative stock counts 0", 0, 40, 2, -20, 10, true, 8, 80, 80},
        {"average basis, negative stock raises need", 10, 0, 2, -5, 10, false, 3, 25, 30},
        {"packing 0 counts 1", 10, 0, 1.5, 0, 0, false, 15, 15, 15},
    };
    for (const auto &c : cases) {
        const OrderFigures f = computeOrderFigures(c.average, c.minimum, c.months, c.onHand,
                                                   c.packing, c.useMinimum, 2.5);
        EXPECT_DOUBLE_EQ(f.packs, c.packs) << c.name;
        EXPECT_DOUBLE_EQ(f.pieces, c.pieces) << c.name;
        // Whole packs are turned back into pieces, so a need of 25 in packs of 10 becomes 3 packs
        // and 30 pieces.
        EXPECT_DOUBLE_EQ(f.forOrderPieces, c.forOrder) << c.name;
        EXPECT_DOUBLE_EQ(f.totalCost, 2.5 * c.packs) << c.name;
    }
}

// The picker's loaders make no generic group, but its arithmetic keeps one consistent: the
// group's header line holds the total and the share its members order.
TEST(PickerArithmeticTest, GenericGroupsShareTheirTotalAndCheckedLinesNeedAQuantity)
{
    frmListRIV w;
    w.InitializeDetails();
    GridEntry &g = *w.flexMSHDetails;
    g.setRows(5);
    const auto set = [&](int row, int col, const char *text) {
        g.setTextMatrix(row, col, QLatin1String(text));
    };
    set(1, PickCol::Generic, "*");
    set(1, PickCol::GenericID, "G1");
    set(1, PickCol::QtyTotal, "100");
    for (const int row : {2, 3})
        set(row, PickCol::GenericID, "G1");
    set(2, PickCol::ForOrder, "3");
    set(2, PickCol::Packing, "10");
    set(3, PickCol::ForOrder, "2");
    set(3, PickCol::Packing, "5");
    set(4, PickCol::GenericID, "G2");
    set(4, PickCol::ForOrder, "9");
    set(4, PickCol::Packing, "1");

    EXPECT_EQ(w.GetTotal(0), 1);
    EXPECT_EQ(w.GetTotal(3), 100);
    EXPECT_EQ(w.GetGenericRow(3), 1);
    EXPECT_EQ(w.GetGenericID(3), QStringLiteral("G1"));
    // Members are summed in pieces: 3 x 10 + 2 x 5 = 40. Row 4 carries G2 and stays out.
    EXPECT_EQ(w.GetTotalQty(2), 40);
    // Called on a member, it writes to the group's header in row 1: 40 of 100 pieces is 40.00.
    w.DeductTotal(2);
    EXPECT_EQ(g.TextMatrix(1, PickCol::Percent), QStringLiteral("40.00"));
    // A group without a total has no share rather than a division by 0.
    set(1, PickCol::QtyTotal, "0");
    w.DeductTotal(2);
    EXPECT_EQ(g.TextMatrix(1, PickCol::Percent), QStringLiteral("0.00"));

    // A line blocks the entry when it has a code, is marked and has a quantity of 0 or none.
    // Without the code or the mark it is passed over, and -2 is accepted.
    const struct {
        const char *code, *mark, *forOrder;
        bool ok;
    } entries[] = {{"1", "*", "0", false}, {"1", "*", "", false},  {"1", "", "0", true},
                   {"", "*", "0", true},   {"1", "*", "-2", true}, {"1", "*", "4", true}};
    for (const auto &e : entries) {
        w.InitializeDetails();
        set(1, PickCol::Code, e.code);
        set(1, PickCol::CheckMark, e.mark);
        set(1, PickCol::ForOrder, e.forOrder);
        EXPECT_EQ(w.EntryOK(), e.ok) << e.code << "|" << e.mark << "|" << e.forOrder;
    }
}
