// The operating-system lines of the error log.
#pragma once

#include <string>

namespace orv {

struct SystemInfo {
    std::string platform;     // empty on Linux: none of the identifiers the log knows
    std::string version;      // kernel major.minor
    std::string build;        // kernel patch number
    std::string servicePack;  // the distribution's name
};

SystemInfo ReadSystemInfo();

}  // namespace orv
