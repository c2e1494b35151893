// Date values count days from 1899-12-30; the fraction is the time of day. RDate texts are
// twelve digits YYYYMMDDhhmm.
#pragma once

#include <ctime>
#include <string>

namespace orv {

using DateValue = double;

DateValue MakeDateValue(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// Splits a date value into its calendar fields (local wall-clock, no time zone applied).
struct CivilTime {
    int year, month, day, hour, minute, second;
};
CivilTime ToCivil(DateValue value);
// The current local time as a date value.
DateValue Now();
DateValue FromTimeT(std::time_t t);    // local time
std::time_t ToTimeT(DateValue value);  // interpreted as local time

// "YYYYMMDDhhmm".
std::string RDate(DateValue value);
// The date value of an RDate text; 0 when it is not one.
DateValue FromRDate(const std::string& rdate);

// The user's short date and short time formats.
std::string ShortDate(DateValue value);
std::string ShortTime(DateValue value);
// The user's long time format (with seconds).
std::string LongTime(DateValue value);

}  // namespace orv
