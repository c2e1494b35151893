#include "message/stardate.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(Stardate, CountsTenthsOfThousandthsOfAYear) {
    EXPECT_EQ(StardateAt(MakeDateValue(2004, 1, 1)), "-318995.1");
    EXPECT_EQ(StardateAt(MakeDateValue(2000, 1, 1)), "-322997.8");
    // One tenth is 3153.6 seconds; 7884 seconds are 2.5 tenths, rounded to the even 2.
    EXPECT_EQ(StardateAt(MakeDateValue(2000, 1, 1, 2, 11, 24)), "-322997.6");
    EXPECT_EQ(StardateAt(MakeDateValue(2323, 6, 1)), "629.6");
    EXPECT_FALSE(CurrentStardate().empty());
}

}  // namespace
}  // namespace orv
