// Dates of Date header texts and the computer's time zone.
#pragma once

#include <cstdint>
#include <string>

#include "core/date_values.h"

namespace orv {

// The date of a Date header text ("Mon, 12 Jan 2004 10:20:30 +0100"). With trans2LocalTime
// the time is moved from the zone in the text to the computer's zone. Empty texts, dates
// before 2000 and texts that cannot be read give the current date and time.
DateValue GetDateByHeader(const std::string& dateString, bool trans2LocalTime);

// The computer's current offset from UTC in minutes, east positive.
std::int16_t TimeZone();

}  // namespace orv
