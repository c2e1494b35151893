// The stardate offered as a text snippet: tenths of a thousandth of a 365-day year.
#pragma once

#include <string>

#include "core/date_values.h"

namespace orv {

// The stardate of a local date and time ("-318995.1" at 2004-01-01 00:00:00).
std::string StardateAt(DateValue localTime);
// The stardate of the current local date and time.
std::string CurrentStardate();

}  // namespace orv
