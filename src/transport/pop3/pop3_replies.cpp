/*
 * Parses POP3 server replies into plain values: status checks, the STAT counts, LIST and UIDL
 * lines with their size and id checks, the CAPA list, and the in-place undoing of byte-stuffing.
 * Every number goes through LeadingNumber, which stops before it can overflow. Listings are split
 * on LF, with a CR before the LF dropped. None of the functions keeps state.
 */
#include "transport/pop3/pop3_replies.h"

#include <cstring>

#include "core/helpers.h"

namespace orv::pop3 {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The lines of a listing without their line ends.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    while (!text.empty()) {
        const std::size_t lineFeed = text.find('\n');
        std::string_view line = text.substr(0, lineFeed);
        // Lines ending in CRLF or in a bare LF lose their end alike. A final piece without LF is
        // still visited, and a trailing LF adds no empty line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        visit(line);
        if (lineFeed == std::string_view::npos) return;
        text.remove_prefix(lineFeed + 1);
    }
}

std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    // Only blanks and tabs are trimmed: "  12 abc \t" gives "12 abc", and a text of blanks gives
    // "".
    return text.substr(first, last - first + 1);
}

}  // namespace

bool IsPositive(std::string_view reply) {
    return StartsWithNoCase(reply, "+OK");
}

bool IsError(std::string_view reply) {
    return StartsWithNoCase(reply, "-ERR");
}

std::int64_t LeadingNumber(std::string_view text) {
    std::int64_t value = 0;
    // Once the value exceeds kLargest, times ten plus a digit could pass INT64_MAX. So further
    // digits are ignored: the number stops growing instead of wrapping.
    constexpr std::int64_t kLargest = (INT64_MAX - 9) / 10;
    for (const char c : text) {
        if (!IsDigit(c) || value > kLargest) break;
        value = value * 10 + (c - '0');
    }
    return value;
}

MailboxStat ParseStat(std::string_view reply) {
    MailboxStat stat;
    // "+OK" and a blank take four characters, and shorter replies give zeros. "+OK 3 3120" leaves
    // "3 3120": count 3, totalSize 3120.
    if (reply.size() < 5) return stat;
    std::string_view rest = reply.substr(4);
    const std::size_t blank = rest.find(' ');
    // Without a blank, substr(0, npos) takes the whole rest as the count, and totalSize stays 0.
    stat.count = static_cast<long>(LeadingNumber(rest.substr(0, blank)));
    if (blank != std::string_view::npos) stat.totalSize = LeadingNumber(rest.substr(blank + 1));
    return stat;
}

std::optional<ListingLine> ParseListingLine(std::string_view line) {
    line = TrimBlanks(line);
    const std::size_t blank = line.find(' ');
    // The line must start with a digit and have a blank after a non-empty first word: "12 4711"
    // gives number 12 and field "4711".
    if (blank == std::string_view::npos || blank == 0 || !IsDigit(line.front())) return {};
    const std::int64_t number = LeadingNumber(line);
    const std::string_view field = TrimBlanks(line.substr(blank + 1));
    // Message number 0, or a field of only blanks after the number, yields nothing.
    if (number < 1 || field.empty()) return {};
    return ListingLine{static_cast<long>(number), std::string(field)};
}

ListedSize ParseListedSize(std::string_view field) {
    constexpr std::size_t kMostDigits = 13;
    constexpr std::int64_t kLargest = 1'000'000'000'000;
    // At most 13 characters, all digits, so LeadingNumber never reaches its overflow stop. The
    // bound below then rejects 13-digit values above 10^12. "-5" fails the digit test.
    if (field.empty() || field.size() > kMostDigits) return {};
    for (const char c : field) {
        if (!IsDigit(c)) return {};
    }
    const std::int64_t bytes = LeadingNumber(field);
    if (bytes > kLargest) return {};
    return {true, bytes};
}

bool IsValidUid(std::string_view uid) {
    constexpr std::size_t kLongestUid = 70;
    if (uid.empty() || uid.size() > kLongestUid) return false;
    for (const char c : uid) {
        // '!' to '~' is printable ASCII without the blank; control bytes and bytes above 127 fail.
        if (c < '!' || c > '~') return false;
    }
    return true;
}

Capabilities ParseCapabilities(std::string_view list) {
    Capabilities capabilities;
    ForEachLine(list, [&](std::string_view line) {
        // The capability name is the first word of the trimmed line, compared without case. "SASL
        // XOAUTH2 OAUTHBEARER" sets saslMechanisms to "XOAUTH2 OAUTHBEARER", and a later SASL line
        // replaces an earlier one.
        const std::string_view name = TrimBlanks(line).substr(0, TrimBlanks(line).find(' '));
        if (EqualsNoCase(name, "PIPELINING")) capabilities.pipelining = true;
        if (EqualsNoCase(name, "STLS")) capabilities.stls = true;
        if (EqualsNoCase(name, "UIDL")) capabilities.uidl = true;
        if (EqualsNoCase(name, "SASL")) {
            capabilities.saslMechanisms = TrimBlanks(TrimBlanks(line).substr(name.size()));
        }
    });
    return capabilities;
}

void UnstuffDots(std::string& block) {
    // Moves the bytes left over each removed period; a block without stuffed lines is not
    // touched at all.
    std::size_t write = 0;
    std::size_t read = 0;
    const std::size_t size = block.size();
    while (read < size) {
        // read is at the start of a line here, so only a period in the first column is dropped.
        // "..a\nb\n" becomes ".a\nb\n", 5 bytes of the 6.
        if (block[read] == '.') ++read;
        const char* lineFeed =
            static_cast<const char*>(std::memchr(block.data() + read, '\n', size - read));
        // A last line without LF runs to the end of the block.
        const std::size_t lineEnd = lineFeed ? lineFeed - block.data() + 1 : size;
        if (write != read) std::memmove(block.data() + write, block.data() + read, lineEnd - read);
        write += lineEnd - read;
        read = lineEnd;
    }
    block.resize(write);
}

}  // namespace orv::pop3
