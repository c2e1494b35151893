#include "core/date_values.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

TEST(DateValues, CountDaysFrom1899December30) {
    EXPECT_DOUBLE_EQ(MakeDateValue(1899, 12, 30), 0);
    EXPECT_DOUBLE_EQ(MakeDateValue(1900, 1, 1), 2);
    EXPECT_DOUBLE_EQ(MakeDateValue(2004, 1, 1, 12), 37987.5);
    CivilTime c = ToCivil(MakeDateValue(2026, 12, 13, 23, 59, 59));
    EXPECT_EQ((std::vector<int>{c.year, c.month, c.day, c.hour, c.minute, c.second}),
              (std::vector<int>{2026, 12, 13, 23, 59, 59}));
}

TEST(DateValues, RDateTexts) {
    EXPECT_EQ(RDate(MakeDateValue(2004, 2, 29, 7, 5)), "200402290705");
    EXPECT_DOUBLE_EQ(FromRDate("200402290705"), MakeDateValue(2004, 2, 29, 7, 5));
    EXPECT_DOUBLE_EQ(FromRDate("2004"), 0);
    EXPECT_DOUBLE_EQ(FromRDate("20040229070x"), 0);
}

TEST(DateValues, LocalTimeRoundTrip) {
    std::time_t t = 1700000000;
    EXPECT_EQ(ToTimeT(FromTimeT(t)), t);
}

}  // namespace
}  // namespace orv
