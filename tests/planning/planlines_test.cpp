/*
 * Pins the grid column of month 3 to 6.
 */
#include "planning/planlines.h"

#include <gtest/gtest.h>

TEST(PlanLinesTest, Placeholder)
{
    EXPECT_EQ(PlanGrid::monthColumn(3), 6);
}
