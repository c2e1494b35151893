/*
 * Converts between date values (days since 1899-12-30, with the fraction as the time of day),
 * calendar fields, time_t and text. Calendar arithmetic runs on a day count since 1970-01-01 in
 * DaysFromCivil and CivilFromDays, and kEpochOffsetDays shifts that count onto the date-value
 * scale. Text formats go through ToFormattableTm, which fills weekday and day of year itself so
 * strftime can run without mktime. Only ToTimeT hands the fields to mktime for the local zone.
 */
#include "core/date_values.h"

#include <cmath>
#include <cstdio>

namespace orv {

namespace {

constexpr long kSecondsPerDay = 86400;
// Days from 1970-01-01 back to 1899-12-30.
constexpr long kEpochOffsetDays = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date.
long DaysFromCivil(long y, unsigned m, unsigned d) {
    // Years are counted from March, so February's leap day is the last day of a year; January and
    // February belong to the previous year.
    y -= m <= 2;
    // Eras are 400-year blocks of 146097 days; subtracting 399 first makes the division round down
    // for negative years.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The constant makes 1970-01-01 come out as 0: that date gives era 4 and doe 135080, and 4 *
    // 146097 + 135080 = 719468.
    return era * 146097 + static_cast<long>(doe) - 719468;
}

void CivilFromDays(long z, int& y, int& m, int& d) {
    // Reverses DaysFromCivil: the same shift to March-based years, then the month and day are
    // recovered from the day of the year.
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<long>(yoe) + era * 400 + (m <= 2));
}

std::tm ToTm(DateValue value) {
    CivilTime c = ToCivil(value);
    std::tm t{};
    t.tm_year = c.year - 1900;
    t.tm_mon = c.month - 1;
    t.tm_mday = c.day;
    t.tm_hour = c.hour;
    t.tm_min = c.minute;
    t.tm_sec = c.second;
    t.tm_isdst = -1;
    return t;
}

// The weekday and day of the year come from the calendar, not from mktime(): mktime re-reads the
// zone file on every call, and it would move a wall-clock time that falls into a daylight-saving
// gap, so the text would no longer show the stored time.
std::tm ToFormattableTm(DateValue value) {
    std::tm t = ToTm(value);
    const long days = DaysFromCivil(t.tm_year + 1900L, static_cast<unsigned>(t.tm_mon + 1),
                                    static_cast<unsigned>(t.tm_mday));
    // The second modulo keeps days before 1970 in 0..6: day 0 gives 4 (Thursday), day -1 gives 3
    // (Wednesday).
    t.tm_wday = static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
    t.tm_yday = static_cast<int>(days - DaysFromCivil(t.tm_year + 1900L, 1, 1));
    return t;
}

std::string Formatted(DateValue value, const char* format) {
    const std::tm t = ToFormattableTm(value);
    char buffer[128];
    // strftime returns 0 when the text does not fit in 128 bytes, so the result is then empty.
    std::size_t n = std::strftime(buffer, sizeof buffer, format, &t);
    return std::string(buffer, n);
}

}  // namespace

DateValue MakeDateValue(int year, int month, int day, int hour, int minute, int second) {
    long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                kEpochOffsetDays;
    // Example: 1970-01-01 12:00 gives 0 + 25569 days plus 43200 / 86400, so 25569.5.
    return static_cast<double>(days) +
           static_cast<double>(hour * 3600L + minute * 60L + second) / kSecondsPerDay;
}

CivilTime ToCivil(DateValue value) {
    // floor, not truncation, so a value before 1899-12-30 such as -0.25 becomes day -1 at 18:00.
    long days = static_cast<long>(std::floor(value));
    long seconds = std::lround((value - static_cast<double>(days)) * kSecondsPerDay);
    // Rounding a fraction just below 1 can give 86400 seconds; that carries into the next day at
    // 00:00:00.
    if (seconds >= kSecondsPerDay) {
        ++days;
        seconds -= kSecondsPerDay;
    }
    CivilTime c{};
    CivilFromDays(days - kEpochOffsetDays, c.year, c.month, c.day);
    c.hour = static_cast<int>(seconds / 3600);
    c.minute = static_cast<int>(seconds / 60 % 60);
    c.second = static_cast<int>(seconds % 60);
    return c;
}

DateValue FromTimeT(std::time_t t) {
    std::tm local{};
    // localtime_r fills the caller's struct, so no shared static buffer is involved.
    localtime_r(&t, &local);
    return MakeDateValue(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                         local.tm_min, local.tm_sec);
}

DateValue Now() {
    return FromTimeT(std::time(nullptr));
}

std::time_t ToTimeT(DateValue value) {
    std::tm t = ToTm(value);
    // The tm_isdst of -1 set by ToTm lets mktime decide whether daylight-saving time applies.
    return std::mktime(&t);
}

std::string RDate(DateValue value) {
    CivilTime c = ToCivil(value);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d", c.year, c.month, c.day, c.hour,
                  c.minute);
    // Seconds are dropped, so FromRDate(RDate(v)) gives the start of v's minute.
    return text;
}

DateValue FromRDate(const std::string& rdate) {
    // Only the first 12 characters are checked and read; anything after them is ignored.
    if (rdate.size() < 12) return 0;
    for (int i = 0; i < 12; ++i)
        if (rdate[i] < '0' || rdate[i] > '9') return 0;
    auto field = [&](int from, int length) { return std::stoi(rdate.substr(from, length)); };
    return MakeDateValue(field(0, 4), field(4, 2), field(6, 2), field(8, 2), field(10, 2));
}

std::string ShortDate(DateValue value) {
    return Formatted(value, "%x");
}

std::string ShortTime(DateValue value) {
    return Formatted(value, "%H:%M");
}

std::string LongTime(DateValue value) {
    return Formatted(value, "%X");
}

}  // namespace orv
