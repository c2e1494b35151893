#include "sendreceive/periodic_check.h"

#include "core/helpers.h"
#include "core/settings/setting_names.h"
#include "core/settings/settings.h"

namespace orv::sendreceive {

void PeriodicCheck::Rearm() {
    enabled_ = Val(Setting(setting::kCheckForNewMail, "0")) > 0;
    minutesLeft_ = enabled_ ? ValLong(Setting(setting::kCFNMInterval, "10")) : 0;
}

// `CFNMOnlyIfActive` holds runs back only while a dial-up connection is expected; this
// platform has no dial-up (`UseDUN` counts as 0), so it never does.
PeriodicAction PeriodicCheck::MinuteTick() {
    if (!enabled_) return PeriodicAction::None;
    if (minutesLeft_ > 0) {
        --minutesLeft_;
        return PeriodicAction::None;
    }
    return Setting(setting::kCFNMHideWindow, "0") == "1" ? PeriodicAction::StartHiddenRun
                                                         : PeriodicAction::StartRun;
}

}  // namespace orv::sendreceive
