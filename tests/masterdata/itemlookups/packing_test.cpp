#include "masterdata/itemlookups/packingchange.h"

#include <gtest/gtest.h>

// The packs after a change of packing keep the pieces (to the nearest whole pack, a half to the
// even neighbour) and the cost of a piece; what cannot be a line is refused.
TEST(PackingChangeTest, KeepsPiecesAndPieceCost)
{
    struct Case {
        double oldPacking, newPacking, quantity, unitCost;
        std::optional<PackingChange> expected;
    };
    const Case cases[] = {
        {10, 20, 5, 100, PackingChange{2, 200}}, // 2.5 packs: the even neighbour
        {10, 20, 7, 100, PackingChange{4, 200}}, // 3.5 packs: the even neighbour
        {10, 5, 5, 100, PackingChange{10, 50}},  {10, 10, 5, 100, PackingChange{5, 100}},
        {12, 5, 1, 60, PackingChange{2, 25}}, // 2.4 packs at 60 / 2.4
        {10, 0, 5, 100, std::nullopt},           {10, -5, 5, 100, std::nullopt},
        {1, 0.0001, 5, 100, std::nullopt},      // 50,000 packs do not fit a quantity
        {0, 10, 5, 100, PackingChange{5, 100}}, // nothing to convert from
    };
    for (const Case &c : cases) {
        const auto got = changePacking(c.oldPacking, c.newPacking, c.quantity, c.unitCost);
        ASSERT_EQ(got.has_value(), c.expected.has_value())
            << c.oldPacking << " -> " << c.newPacking;
        if (got) {
            EXPECT_EQ(got->quantity, c.expected->quantity)
                << c.oldPacking << " -> " << c.newPacking;
            EXPECT_DOUBLE_EQ(got->unitCost, c.expected->unitCost);
        }
    }
}
