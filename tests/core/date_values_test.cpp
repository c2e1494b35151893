/*
 * Checks the date values. A date is a day count held as a floating-point number, with the time of
 * day as the fraction. The tests convert it to civil fields, to the 12-digit text of RDate, and to
 * and from time_t. ZoneForTest pins TZ so the wall-clock texts can be checked across
 * daylight-saving changes.
 */
#include "core/date_values.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace orv {
namespace {

TEST(DateValues, CountDaysFrom1899December30) {
    EXPECT_DOUBLE_EQ(MakeDateValue(1899, 12, 30), 0);
    // Day 0 is 1899-12-30, so 1900-01-01 is day 2, and noon adds 0.5: 2004-01-01 12:00 gives
    // 37987.5.
    EXPECT_DOUBLE_EQ(MakeDateValue(1900, 1, 1), 2);
    EXPECT_DOUBLE_EQ(MakeDateValue(2004, 1, 1, 12), 37987.5);
    CivilTime c = ToCivil(MakeDateValue(2026, 12, 13, 23, 59, 59));
    EXPECT_EQ((std::vector<int>{c.year, c.month, c.day, c.hour, c.minute, c.second}),
              (std::vector<int>{2026, 12, 13, 23, 59, 59}));
}

TEST(DateValues, RDateTexts) {
    // The text is yyyymmddhhmm. FromRDate gives 0 for a text that is too short or has a non-digit.
    EXPECT_EQ(RDate(MakeDateValue(2004, 2, 29, 7, 5)), "200402290705");
    EXPECT_DOUBLE_EQ(FromRDate("200402290705"), MakeDateValue(2004, 2, 29, 7, 5));
    EXPECT_DOUBLE_EQ(FromRDate("2004"), 0);
    EXPECT_DOUBLE_EQ(FromRDate("20040229070x"), 0);
}

TEST(DateValues, LocalTimeRoundTrip) {
    std::time_t t = 1700000000;
    EXPECT_EQ(ToTimeT(FromTimeT(t)), t);
}

// Sets a zone for one test and puts the earlier one back.
class ZoneForTest {
  public:
    // Saves the current TZ, if any, and calls tzset so the C library applies the new zone at once.
    explicit ZoneForTest(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // Restores the saved zone, or removes TZ when none was saved, and applies it again with tzset.
    ~ZoneForTest() {
        if (old_.empty())
            unsetenv("TZ");
        else
            setenv("TZ", old_.c_str(), 1);
        tzset();
    }

  private:
    std::string old_;
};

TEST(DateValues, TextsShowTheStoredWallClockTimeAcrossDaylightSaving) {
    ZoneForTest zone("Europe/Berlin");
    struct Case {
        DateValue value;
        const char* date;
        const char* time;
    };
    // Berlin skips 02:00 to 03:00 on 2026-03-29 and repeats 02:00 to 03:00 on 2026-10-25. The
    // texts must still show the stored fields unchanged, so the zone's rules never shift them.
    const Case cases[] = {
        {MakeDateValue(2026, 3, 29, 1, 59, 59), "03/29/26", "01:59:59"},
        {MakeDateValue(2026, 3, 29, 2, 30), "03/29/26", "02:30:00"},  // in the spring gap
        {MakeDateValue(2026, 3, 29, 3, 0), "03/29/26", "03:00:00"},
        {MakeDateValue(2026, 10, 25, 2, 30), "10/25/26", "02:30:00"},  // hour shown twice
        {MakeDateValue(2024, 2, 29, 23, 59, 59), "02/29/24", "23:59:59"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortDate(c.value), c.date);
        EXPECT_EQ(LongTime(c.value), c.time);
    }
    EXPECT_EQ(ShortTime(MakeDateValue(2026, 3, 29, 2, 30)), "02:30");
}

}  // namespace
}  // namespace orv
