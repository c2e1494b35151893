/*
 * Formats a broken-down local time and its offset from UTC as the value of a mail Date header. The
 * current-time variant gets both the time and the offset from localtime_r.
 */
#include "message/mail_source_date.h"

#include <cstdio>
#include <cstdlib>

namespace orv {
namespace {

constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::string DateHeaderValue(const std::tm& local, long offsetMinutes) {
    const long size = std::labs(offsetMinutes);
    char text[64];
    // The sign comes from the offset and the digits from its absolute value. For example, -330
    // minutes gives '-', 330 / 60 = 5 and 330 % 60 = 30, which is written "-0530".
    std::snprintf(text, sizeof text, "%s, %d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                  kWeekdays[local.tm_wday % 7], local.tm_mday, kMonths[local.tm_mon % 12],
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  offsetMinutes < 0 ? '-' : '+', size / 60, size % 60);
    return text;
}

std::string CurrentDateHeaderValue(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff holds seconds east of UTC, so 19800 becomes 330 minutes, written "+0530".
    return DateHeaderValue(local, local.tm_gmtoff / 60);
}

}  // namespace orv
