#include "sendreceive/periodic_check.h"

#include "core/helpers.h"
#include "core/settings/setting_catalogue.h"
#include "core/settings/settings.h"

namespace orv::sendreceive {

void PeriodicCheck::Rearm() {
    enabled_ = ReadSetting(setting::kCheckForNewMail);
    minutesLeft_ = enabled_ ? ReadSetting(setting::kCFNMInterval) : 0;
}

// `CFNMOnlyIfActive` holds runs back only while a dial-up connection is expected; this
// platform has no dial-up (`UseDUN` counts as 0), so it never does.
PeriodicAction PeriodicCheck::MinuteTick() {
    if (!enabled_) return PeriodicAction::None;
    if (minutesLeft_ > 0) {
        --minutesLeft_;
        return PeriodicAction::None;
    }
    return ReadSetting(setting::kCFNMHideWindow) ? PeriodicAction::StartHiddenRun
                                                 : PeriodicAction::StartRun;
}

}  // namespace orv::sendreceive
