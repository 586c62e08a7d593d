/*
 * Checks rounding of halves to the even neighbour, and that conversions and arithmetic past the
 * -32768 to 32767 or 2147483647 limits throw OverflowError.
 */
#include "ui/Numeric.h"

#include <gtest/gtest.h>

using namespace ui;

TEST(Numeric, RoundsHalvesToEven)
{
    // 2.5 goes down to 2 but 51.5 goes up to 52, each to the even neighbour.
    const std::pair<double, long long> cases[] = {{0.5, 0},  {1.5, 2},   {2.5, 2},   {-0.5, 0}, {-1.5, -2},
                                                  {50.5, 50}, {51.5, 52}, {2.4999, 2}, {2.5001, 3}};
    for (auto [in, out] : cases)
        EXPECT_EQ(roundHalfEven(in), out) << in;
}

TEST(Numeric, ConversionsAndArithmeticLeavingTheRangeThrow)
{
    EXPECT_EQ(toInteger(32767.4), 32767);
    // 32767.6 rounds to 32768, one past the top.
    EXPECT_THROW(toInteger(32767.6), OverflowError);
    EXPECT_EQ(toInteger(-32768.0), -32768);
    EXPECT_THROW(addInteger(32767, 1), OverflowError);
    EXPECT_THROW(subInteger(-32768, 1), OverflowError);
    EXPECT_EQ(addLong(2147483646, 1), 2147483647);
    EXPECT_THROW(addLong(2147483647, 1), OverflowError);
    // 100000 × 100000 = 10^10, far past 2147483647.
    EXPECT_THROW(mulLong(100000, 100000), OverflowError);
    EXPECT_THROW(toLong(1e300), OverflowError);
}
