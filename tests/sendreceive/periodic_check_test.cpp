#include "sendreceive/periodic_check.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"
#include "support/temp_home.h"

namespace orv::sendreceive {
namespace {

// The minute timer counts the interval down, then asks for a run on every tick until a run
// re-arms it.
TEST(PeriodicCheckTest, TicksCountTheIntervalDownThenAskForARun) {
    test::TempHome home;
    struct Case {
        const char* checkForNewMail;
        const char* interval;
        const char* hideWindow;
        std::vector<PeriodicAction> ticks;
    };
    using A = PeriodicAction;
    const Case cases[] = {
        {"1", "2", "0", {A::None, A::None, A::StartRun, A::StartRun}},
        {"1", "0", "1", {A::StartHiddenRun, A::StartHiddenRun}},
        {"0", "1", "0", {A::None, A::None, A::None}},
        {"", "", "", {A::None, A::None}},
    };
    for (const Case& c : cases) {
        WriteSetting(setting::kCheckForNewMail.name, c.checkForNewMail);
        WriteSetting(setting::kCFNMInterval.name, c.interval);
        WriteSetting(setting::kCFNMHideWindow.name, c.hideWindow);
        PeriodicCheck periodic;
        periodic.Rearm();
        std::vector<PeriodicAction> ticks;
        for (std::size_t i = 0; i < c.ticks.size(); ++i) ticks.push_back(periodic.MinuteTick());
        EXPECT_EQ(ticks, c.ticks) << c.checkForNewMail << " " << c.interval;
    }
}

// Without stored values the check is off; switched on, the interval defaults to 10 minutes.
TEST(PeriodicCheckTest, TheIntervalDefaultsToTenMinutes) {
    test::TempHome home;
    WriteSetting(setting::kCheckForNewMail.name, "1");
    PeriodicCheck periodic;
    periodic.Rearm();
    EXPECT_EQ(periodic.minutesLeft(), 10);
}

}  // namespace
}  // namespace orv::sendreceive
