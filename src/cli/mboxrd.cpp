/*
 * Builds the mboxrd text for one message. MboxrdEntry writes the "From " separator with a MboxDate
 * timestamp, then copies the source line by line, turning CR LF into LF and adding a ">" to each
 * line NeedsQuoting flags, and ends with one empty line.
 */
#include "cli/mboxrd.h"

#include <cstdio>

namespace orv::cli {

namespace {

// Skips any run of ">" first, so ">From " also gets one more ">". At the end of the text compare
// sees an empty substring and returns nonzero, so a short line is never quoted.
bool NeedsQuoting(const std::string& text, std::size_t lineStart) {
    std::size_t i = lineStart;
    while (i < text.size() && text[i] == '>') ++i;
    return text.compare(i, 5, "From ") == 0;
}

}  // namespace

std::string MboxDate(DateValue value) {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const CivilTime t = ToCivil(value);
    // Day 0 of the date values (1899-12-30) was a Saturday.
    const long days = static_cast<long>(value);
    // days % 7 is negative before day 0, so +7 lifts it and +6 moves Saturday to index 6: day 0
    // gives 13 % 7 = 6 (Sat), day 1 gives 0 (Sun).
    const int weekday = static_cast<int>(((days % 7) + 7 + 6) % 7);
    char text[40];
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %04d", kDays[weekday],
                  kMonths[(t.month + 11) % 12], t.day, t.hour, t.minute, t.second, t.year);
    return text;
}

std::string MboxrdEntry(const std::string& source, const std::string& sender, DateValue received) {
    std::string entry = "From " + (sender.empty() ? std::string("MAILER-DAEMON") : sender) + " " +
                        MboxDate(received) + "\n";
    entry.reserve(entry.size() + source.size() + 2);
    std::size_t lineStart = 0;
    while (lineStart < source.size()) {
        std::size_t end = source.find('\n', lineStart);
        const bool lastLine = end == std::string::npos;
        if (lastLine) end = source.size();
        std::size_t contentEnd = end;
        // A CR is dropped only before an LF; a CR ending the final, unterminated line is kept.
        if (contentEnd > lineStart && source[contentEnd - 1] == '\r' && !lastLine) --contentEnd;
        if (NeedsQuoting(source, lineStart)) entry += '>';
        entry.append(source, lineStart, contentEnd - lineStart);
        entry += '\n';
        // A source ending in LF stops here without an extra line; the single empty line is added
        // after the loop.
        lineStart = end + 1;
    }
    entry += '\n';
    return entry;
}

}  // namespace orv::cli
