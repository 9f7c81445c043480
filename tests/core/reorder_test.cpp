/*
 * Checks the reorder arithmetic and the colGeneric list against figures worked out by hand. The
 * formula tests run tables of cases through one function and put the case in the failure text, so
 * a wrong figure does not stop the cases after it. The consumption test goes through the database:
 * its fixture writes stock-card rows, and the query has to pick two of them out of seven. The list
 * tests cover positions, keys and error numbers; the last one works on the list that
 * GenericItems() shares across the program and has to leave it empty again.
 */
#include "core/colgeneric.h"
#include "core/reorderformulas.h"
#include "support/loggedin.h"

#include <gtest/gtest.h>

TEST(ReorderFormulasTest, ForOrderByPieceInEachMode)
{
    struct Case {
        const char *what;
        double AMC, BOH, IT, LT, SSLMonths;
        int mode;
        bool isFloor, isCeiling;
        double manualFloor, manualCeiling;
        double expected;
    };
    // Mode 1 orders up to AMC x LT, mode 2 up to that plus AMC x SSLMonths, and stock on hand and
    // IT then come off. The first row is 10 x 2 - 5 - 3 = 12, the second 20 + 10 x 1 - 8 = 22. A
    // manual floor replaces AMC x LT, so mode 2 reaches 50 + 10 - 8 = 52; a manual ceiling
    // replaces the whole level, 100 - 8 = 92.
    const QList<Case> cases{
        {"mode 1 orders up to the floor", 10, 5, 3, 2, 1, 1, false, false, 0, 0, 12},
        {"mode 2 orders up to the ceiling", 10, 5, 3, 2, 1, 2, false, false, 0, 0, 22},
        {"negative on hand counts as 0", 10, -7, 3, 2, 1, 1, false, false, 0, 0, 17},
        {"negative on hand, mode 2", 10, -7, 3, 2, 1, 2, false, false, 0, 0, 27},
        {"manual floor", 10, 5, 3, 2, 1, 1, true, false, 50, 0, 42},
        {"ceiling builds on the manual floor", 10, 5, 3, 2, 1, 2, true, false, 50, 0, 52},
        {"manual ceiling", 10, 5, 3, 2, 1, 2, true, true, 50, 100, 92},
        {"stock above the level stays negative", 10, 40, 0, 2, 1, 1, false, false, 0, 0, -20},
        {"mode 0 orders nothing", 10, 5, 3, 2, 1, 0, false, false, 0, 0, 0},
        {"mode 3 orders nothing", 10, -7, 3, 2, 1, 3, true, true, 50, 100, 0},
    };
    // The 999 is the same in each call and appears in no expected figure, so a formula that began
    // to use that argument would show up here.
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ComputeForOrderByPiece(c.AMC, c.BOH, c.IT, 999, c.LT, c.SSLMonths, c.mode,
                                                c.isFloor, c.isCeiling, c.manualFloor,
                                                c.manualCeiling),
                         c.expected)
            << c.what;
}

TEST(ReorderFormulasTest, PiecesBecomeWholePacksRoundedUp)
{
    struct Case {
        double pieces;
        int packing;
        double packs;
    };
    // Rounding goes up towards positive infinity, also below zero: -20 / 6 = -3.33 becomes -3, not
    // -4. A packing of 0 counts as 1 and a negative one divides as it stands, 10 / -3 giving -3.
    // The 40000 rows use a packing that does not fit in 16 signed bits.
    const QList<Case> cases{{10, 3, 4},   {9, 3, 3},         {-5, 3, -1},      {-20, 6, -3},
                            {10, 0, 10},  {0.2, 1, 1},       {12, 4, 3},       {0, 6, 0},
                            {10, -3, -3}, {40000, 40000, 1}, {40001, 40000, 2}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(PiecesToPacks(c.pieces, c.packing), c.packs)
            << c.pieces << " in packs of " << c.packing;
}

TEST(ReorderFormulasTest, ReorderPointOrder)
{
    // 5 + 3 is above the 6 on hand, so the order is 20 + 5 - 6 = 19. In the next call 8 is not
    // above 8 and the result is 0, where the sum alone would give 17.
    EXPECT_DOUBLE_EQ(ComputeReorderPointOrder(5, 3, 20, 6), 19);
    EXPECT_DOUBLE_EQ(ComputeReorderPointOrder(5, 3, 20, 8), 0);   // LT + Buffer equal to BOH
    EXPECT_DOUBLE_EQ(ComputeReorderPointOrder(5, 3, 20, -4), 29); // negative BOH as it stands
}

TEST(ReorderFormulasTest, OrderFromConsumption)
{
    struct Case {
        const char *what;
        double average, minimum, months, onHand;
        int packing;
        bool wholePacks, useMinimum;
        double expected;
    };
    // The order is the monthly figure x months less the stock on hand. A negative stock adds to
    // the order on the average, 10 x 2 + 4 = 24, but counts as 0 on the minimum, giving 20. The
    // packing matters only with wholePacks set: 24 / 12 = 2, and a surplus stays negative, (10 -
    // 40) / 6 = -5.
    const QList<Case> cases{
        {"average, negative on hand subtracted", 10, 0, 2, -4, 1, false, false, 24},
        {"minimum stock, negative on hand is 0", 0, 10, 2, -4, 1, false, true, 20},
        {"minimum stock, positive on hand", 99, 10, 2, 6, 1, false, true, 14},
        {"pieces are not divided by the packing", 10, 0, 2, -4, 12, false, false, 24},
        {"whole packs", 10, 0, 2, -4, 12, true, false, 2},
        {"whole packs, packing 0 counts as 1", 10, 0, 2.5, 0, 0, true, false, 25},
        {"whole packs of a negative order", 10, 0, 1, 40, 6, true, false, -5},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ComputeOrderFromConsumption(c.average, c.minimum, c.months, c.onHand,
                                                     c.packing, c.wholePacks, c.useMinimum),
                         c.expected)
            << c.what;
}

namespace
{

// Stock-card rows of one item at one location, and the rows around them that must not count.
class AverageConsumptionTest : public LoggedInTest
{
protected:
    // The values are bound rather than written into the statement, so the apostrophe in a code
    // such as O'NEIL-1 needs no escaping.
    void card(const QString &item, const QString &location, const char *kind, const QDateTime &when,
              double quantity)
    {
        conn().execute(QStringLiteral("INSERT INTO tbInvStockCard (LocationID, ItemID, TransDate, "
                                      "SummaryCode, Quantity) VALUES (:loc, :item, :when, :kind, "
                                      ":qty)"),
                       {{QStringLiteral("loc"), location},
                        {QStringLiteral("item"), item},
                        {QStringLiteral("when"), when},
                        {QStringLiteral("kind"), QLatin1String(kind)},
                        {QStringLiteral("qty"), quantity}});
    }
};

} // namespace

TEST_F(AverageConsumptionTest, AveragesTheKindAskedForOfTheItemAtTheLocationOverThePeriod)
{
    const QString item = QStringLiteral("O'NEIL-1");
    const QString location = QStringLiteral("19");
    const auto at = [](int year, int month, int day, int hour = 9) {
        return QDateTime(QDate(year, month, day), QTime(hour, 0));
    };
    // The first two rows count. Each of the other five differs in one respect (date, kind,
    // location or item) and carries 1000, so one wrongly counted row adds about 167 to the
    // average.
    card(item, location, "WD", at(2024, 1, 10), 30);
    card(item, location, "WD", at(2024, 6, 30, 23), 45);
    card(item, location, "WD", at(2023, 12, 31, 23), 1000);
    card(item, location, "WD", at(2024, 7, 1, 0), 1000);
    card(item, location, "PH", at(2024, 3, 1), 1000);
    card(item, QStringLiteral("20"), "WD", at(2024, 3, 1), 1000);
    card(QStringLiteral("O'NEIL-2"), location, "WD", at(2024, 3, 1), 1000);

    const auto ask = [&](const QString &itemCode) {
        return GetAverageConsumptionPerMonth(itemCode, location, QDate(2024, 1, 1),
                                             QDate(2024, 6, 30), QStringLiteral("WD"));
    };
    // (30 + 45) / 6 = 12.5: the divisor is the six calendar months of the period, including those
    // without a row. The row of 30 June at 23:00 shows that the last day counts to its end.
    EXPECT_DOUBLE_EQ(ask(item), 75.0 / 6);
    EXPECT_DOUBLE_EQ(ask(QStringLiteral("NO-SUCH-ITEM")), 0);
}

namespace
{

// Without a key the line is added unkeyed, and several such lines can stand in the list together.
colGeneric::Line addLine(colGeneric &list, const QString &name, const QString &key = QString())
{
    return list.Add({.GenericName = name}, key);
}

QStringList names(const colGeneric &list)
{
    QStringList out;
    for (const colGeneric::Line &line : list)
        out << line->GenericName;
    return out;
}

} // namespace

TEST(ReorderSuggestionsTest, KeysPositionsAndRemoval)
{
    colGeneric list;
    addLine(list, QStringLiteral("A"));
    addLine(list, QStringLiteral("B"));
    const colGeneric::Line c = addLine(list, QStringLiteral("C"), QStringLiteral("c-key"));
    EXPECT_EQ(list.Count(), 3); // two unkeyed lines live side by side
    EXPECT_EQ(list.Item(3), c);
    EXPECT_EQ(list.Item(QStringLiteral("C-KEY")), c); // keys ignore case

    try {
        addLine(list, QStringLiteral("D"), QStringLiteral("C-KEY"));
        ADD_FAILURE() << "a duplicate key was accepted";
    } catch (const AppError &e) {
        EXPECT_EQ(e.number(), 457);
    }
    EXPECT_EQ(names(list), (QStringList{"A", "B", "C"}));

    // Removing a line moves the later ones down a position, while the key of C goes on finding it,
    // as the removal by key below shows.
    list.Remove(1);
    EXPECT_EQ(names(list), (QStringList{"B", "C"}));
    EXPECT_EQ(list.Item(2)->GenericName, QStringLiteral("C"));

    struct Bad {
        const char *what;
        std::function<void()> call;
        qint32 number;
    };
    // Two lines are left, so 3 is the first position past the end. Bad positions raise 9 and keys
    // that are not found raise 5.
    const QList<Bad> bad{
        {"position 0", [&] { list.Item(0); }, 9},
        {"position past Count", [&] { list.Item(3); }, 9},
        {"remove past Count", [&] { list.Remove(3); }, 9},
        {"unknown key", [&] { list.Item(QStringLiteral("nope")); }, 5},
        {"remove unknown key", [&] { list.Remove(QStringLiteral("nope")); }, 5},
        {"empty key", [&] { list.Item(QString()); }, 5},
    };
    for (const Bad &b : bad) {
        try {
            b.call();
            ADD_FAILURE() << b.what;
        } catch (const AppError &e) {
            EXPECT_EQ(e.number(), b.number) << b.what;
        }
    }
    // None of the refused calls may have changed the list.
    EXPECT_EQ(names(list), (QStringList{"B", "C"}));

    list.Remove(QStringLiteral("C-Key"));
    EXPECT_EQ(names(list), QStringList{"B"});
    addLine(list, QStringLiteral("C again"), QStringLiteral("c-key")); // the key is free again
    EXPECT_EQ(list.Count(), 2);
}

TEST(ReorderSuggestionsTest, ProgramListStartsEmptyAndStaysTheSame)
{
    colGeneric &items = GenericItems();
    EXPECT_EQ(items.Count(), 0);
    addLine(items, QStringLiteral("A"));
    EXPECT_EQ(&GenericItems(), &items);
    EXPECT_EQ(GenericItems().Count(), 1);
    // The list outlives the test, and the count of 0 expected at the start holds only if each user
    // empties it again.
    items.Remove(1);
}
