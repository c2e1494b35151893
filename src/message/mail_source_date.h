// The Date header value of an outgoing message.
#pragma once

#include <ctime>
#include <string>

namespace orv {

// "Sun, 5 Jan 2025 09:07:03 +0530": the local time with its offset from UTC in minutes.
std::string DateHeaderValue(const std::tm& local, long offsetMinutes);

// The Date value of the current local time, with the zone from localtime_r.
std::string CurrentDateHeaderValue(std::time_t now);

}  // namespace orv
