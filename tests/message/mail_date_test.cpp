/*
 * Checks the zone offset and header-date helpers under a pinned process zone. FixedZone sets TZ
 * and calls tzset so local-time conversions see the new offset, and its destructor puts the old
 * value back or removes TZ. TimeZone results are compared in minutes, and GetDateByHeader results
 * as date values with half a second of slack. Any input that cannot yield a date from 2000 on is
 * expected to return the current time.
 */
#include "message/mail_date.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>

namespace orv {
namespace {

// Runs a test with the computer's zone set to a fixed offset, the previous zone restored after.
class FixedZone {
  public:
    explicit FixedZone(const char* tz) {
        // Copies the old value before setenv, since the string getenv points to may not survive
        // the change.
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~FixedZone() {
        if (previous_) {
            setenv("TZ", previous_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

  private:
    std::optional<std::string> previous_;
};

bool IsNow(DateValue value) {
    // Date values count days, so the difference times 86400 is seconds; within 5 seconds counts as
    // now, which leaves room for a slow run.
    return std::fabs(value - Now()) * 86400 < 5;
}

TEST(TimeZone, IsTheCurrentOffsetEastPositive) {
    {
        // POSIX TZ offsets are west-positive, so "-2" is two hours east and TimeZone gives 120
        // minutes.
        FixedZone zone("<+02>-2");
        EXPECT_EQ(TimeZone(), 120);
    }
    {
        FixedZone zone("<-0530>5:30");
        EXPECT_EQ(TimeZone(), -330);
    }
}

TEST(GetDateByHeader, ReadsTheFixedPositionsAndMovesToLocalTime) {
    struct Case {
        const char* tz;
        std::string text;
        bool local;
        DateValue expected;
    };
    // With local set, the zone in the text is undone and the test zone applied: 10:20:30 +0100 is
    // 09:20:30 UTC, then 11:20:30 at +02. EST gives 15:20, and an unknown zone or none counts as
    // UTC. In "9:35:47" the minute is read from "5:" and the second from "7".
    const Case cases[] = {
        {"UTC0", "Mon, 12 Jan 2004 10:20:30 +0100", false, MakeDateValue(2004, 1, 12, 10, 20, 30)},
        {"<+02>-2", "Mon, 12 Jan 2004 10:20:30 +0100", true,
         MakeDateValue(2004, 1, 12, 11, 20, 30)},
        {"UTC0", "12 Jan 2004 10:20 EST", true, MakeDateValue(2004, 1, 12, 15, 20)},
        {"UTC0", "12 jan 2004 10:20:30 cest (comment)", true,
         MakeDateValue(2004, 1, 12, 8, 20, 30)},
        {"UTC0", "12 Jan 2004 10:20:30 XYZ", true, MakeDateValue(2004, 1, 12, 10, 20, 30)},
        {"<+01>-1", "12 Jan 2004 10:20:30", true, MakeDateValue(2004, 1, 12, 11, 20, 30)},
        {"UTC0", "  Tue,   3 Feb 2004 01:02:03 -0000 ", true, MakeDateValue(2004, 2, 3, 1, 2, 3)},
        // A one-digit hour shifts minute and second out of place.
        {"UTC0", "12 Jan 2004 9:35:47", false, MakeDateValue(2004, 1, 12, 9, 5, 7)},
        {"UTC0", "12 Jan 04 10:20:30", false, MakeDateValue(2004, 1, 12, 10, 20, 30)},
        {"UTC0", "1 Jan 29 12:00", false, MakeDateValue(2029, 1, 1, 12, 0)},
        // Parts out of range roll over.
        {"UTC0", "32 Jan 2004 24:00:00", false, MakeDateValue(2004, 2, 2)},
        {"UTC0", "0 Mar 2004 00:00:00", false, MakeDateValue(2004, 2, 29)},
        {"UTC0", "12 Foo 2004 10:20:30", false, MakeDateValue(2003, 12, 12, 10, 20, 30)},
        // The year-2000 floor applies after the move to local time.
        {"UTC0", "31 Dec 1999 23:59:59 -0100", true, MakeDateValue(2000, 1, 1, 0, 59, 59)},
    };
    for (const auto& c : cases) {
        FixedZone zone(c.tz);
        // 0.5 / 86400 is half a second expressed in days.
        EXPECT_NEAR(GetDateByHeader(c.text, c.local), c.expected, 0.5 / 86400) << c.text;
    }
}

TEST(GetDateByHeader, UnreadableAndOldDatesGiveTheCurrentTime) {
    // Each text fails in its own way: empty or blank, a 1999 date, a two-digit year of 30, no
    // time, no date at all, or numbers too large to convert.
    const char* texts[] = {"",
                           "   ",
                           "Fri, 31 Dec 1999 23:59:59 +0000",
                           "1 Jan 30 12:00",
                           "12 Jan 2004",
                           "garbage",
                           "1 Jan 99999999999999999999 10:00:00",
                           "99999999 Dec 9999 99:99:99"};
    for (const char* text : texts) {
        EXPECT_TRUE(IsNow(GetDateByHeader(text, false))) << text;
        EXPECT_TRUE(IsNow(GetDateByHeader(text, true))) << text;
    }
}

}  // namespace
}  // namespace orv
