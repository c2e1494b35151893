#include "message/mail_date.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <string_view>

#include "core/helpers.h"

namespace orv {
namespace {

constexpr long kMinutesPerDay = 1440;
// Calendar parts are clamped to this size so that no arithmetic can overflow; anything
// near it lies far outside the dates accepted in the end.
constexpr long long kPartLimit = 10000000;

struct ParsedNumber {
    long long value = 0;
    int digits = 0;
    bool sign = false;
};

// The leading digits (with an optional sign) of text as a number, 0 when there are none.
ParsedNumber LeadingNumber(std::string_view text) {
    ParsedNumber number;
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        number.sign = true;
        ++i;
    }
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        number.value = std::min(number.value * 10 + (text[i] - '0'), kPartLimit);
        ++number.digits;
    }
    if (negative) number.value = -number.value;
    return number;
}

long long NumberOf(std::string_view text) {
    return LeadingNumber(text).value;
}

// Takes the word before the first space off the front of text. Without a space nothing
// can be taken: the word is empty and the text stays as it is.
std::string_view TakeWord(std::string_view& text) {
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos) return {};
    const std::string_view word = text.substr(0, space);
    text.remove_prefix(space + 1);
    return word;
}

int MonthNumber(std::string_view word) {
    static constexpr std::array<std::string_view, 12> kMonths{
        "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (EqualsNoCase(word, kMonths[i])) return static_cast<int>(i) + 1;
    }
    return 0;
}

// Years written with one or two digits: 00-29 are 2000-2029, 30-99 are 1930-1999.
long long ExpandYear(std::string_view word) {
    const ParsedNumber year = LeadingNumber(word);
    if (year.sign || year.digits == 0 || year.digits > 2) return year.value;
    return year.value < 30 ? 2000 + year.value : 1900 + year.value;
}

// The date of the parts, with out-of-range parts rolling over into the next larger unit.
DateValue BuildDate(long long year, long long month, long long day, long long hour,
                    long long minute, long long second) {
    year += (month - 1 >= 0 ? (month - 1) / 12 : (month - 12) / 12);
    month = ((month - 1) % 12 + 12) % 12 + 1;
    year = std::clamp(year, -kPartLimit, kPartLimit);
    const DateValue firstOfMonth =
        MakeDateValue(static_cast<int>(year), static_cast<int>(month), 1);
    const double seconds = static_cast<double>(hour) * 3600 + static_cast<double>(minute) * 60 +
                           static_cast<double>(second);
    return firstOfMonth + static_cast<double>(day - 1) + seconds / 86400;
}

// The offset of a zone word in minutes: a listed zone name or a sign with four digits;
// anything else counts as UTC.
long ZoneOffsetMinutes(std::string_view word) {
    struct Zone {
        std::string_view name;
        std::string_view offset;
    };
    static constexpr std::array<Zone, 12> kZones{{{"CEST", "+0200"},
                                                  {"CET", "+0100"},
                                                  {"GMT", "+0000"},
                                                  {"UT", "+0000"},
                                                  {"EDT", "-0400"},
                                                  {"EST", "-0500"},
                                                  {"CDT", "-0500"},
                                                  {"CST", "-0600"},
                                                  {"MDT", "-0600"},
                                                  {"MST", "-0700"},
                                                  {"PDT", "-0700"},
                                                  {"PST", "-0800"}}};
    for (const auto& zone : kZones) {
        if (EqualsNoCase(word, zone.name)) {
            word = zone.offset;
            break;
        }
    }
    if (word.size() != 5 || (word[0] != '+' && word[0] != '-')) return 0;
    for (std::size_t i = 1; i < 5; ++i) {
        if (word[i] < '0' || word[i] > '9') return 0;
    }
    const long minutes =
        ((word[1] - '0') * 10 + (word[2] - '0')) * 60 + (word[3] - '0') * 10 + (word[4] - '0');
    return word[0] == '-' ? -minutes : minutes;
}

}  // namespace

DateValue GetDateByHeader(const std::string& dateString, bool trans2LocalTime) {
    std::string trimmed = Trim(dateString);
    if (trimmed.empty()) return Now();
    if (trimmed.find(',') != std::string::npos) {
        std::string_view withoutWeekday = trimmed;
        TakeWord(withoutWeekday);
        trimmed = Trim(withoutWeekday);
    }
    std::string_view text = trimmed;
    const long long day = NumberOf(TakeWord(text));
    const int month = MonthNumber(TakeWord(text));
    const long long year = ExpandYear(TakeWord(text));

    const std::size_t timeEnd = text.find(' ');
    const std::string_view time = text.substr(0, timeEnd);
    const std::string_view zone =
        timeEnd == std::string_view::npos ? std::string_view() : text.substr(timeEnd);
    // The positions are fixed: hh:mm:ss.
    const long long hour = NumberOf(time.substr(0, 2));
    const long long minute = NumberOf(time.substr(std::min<std::size_t>(3, time.size()), 2));
    const long long second =
        time.size() >= 6 ? NumberOf(time.substr(std::min<std::size_t>(6, time.size()), 2)) : 0;

    DateValue result = BuildDate(year, month, day, hour, minute, second);
    if (trans2LocalTime) {
        const std::string zoneText = Trim(zone);
        const std::string_view zoneWord = std::string_view(zoneText).substr(0, zoneText.find(' '));
        result += static_cast<double>(TimeZone() - ZoneOffsetMinutes(zoneWord)) / kMinutesPerDay;
    }
    // Dates before 2000, and those past the last representable year, come from texts that
    // could not be read.
    if (result < MakeDateValue(2000, 1, 1) || result >= MakeDateValue(10000, 1, 1)) return Now();
    return result;
}

std::int16_t TimeZone() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<std::int16_t>(local.tm_gmtoff / 60);
}

}  // namespace orv
