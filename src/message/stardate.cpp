#include "message/stardate.h"

#include <cmath>

namespace orv {
namespace {

// Tenths of a stardate between stardate 0 and 2000-01-01 00:00:00.
constexpr long long kTenthsAt2000 = 3229978;
// Seconds of a thousandth of a 365-day year.
constexpr double kSecondsPerUnit = 31536;

}  // namespace

std::string StardateAt(DateValue localTime) {
    const double seconds = std::floor((localTime - MakeDateValue(2000, 1, 1)) * 86400 + 0.5);
    const auto tenths =
        static_cast<long long>(std::nearbyint(seconds / kSecondsPerUnit * 10)) - kTenthsAt2000;
    const std::string digits = std::to_string(tenths);
    return digits.substr(0, digits.size() - 1) + "." + digits.back();
}

std::string CurrentStardate() {
    return StardateAt(Now());
}

}  // namespace orv
