// Parsers of POP3 server replies: status lines, the STAT counts, the lines of a LIST or UIDL
// listing, the CAPA list, and the undoing of the byte-stuffing of multi-line replies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv::pop3 {

// A reply is positive when its first three characters, upper-cased, are "+OK".
bool IsPositive(std::string_view reply);
// A reply whose first four characters, upper-cased, are "-ERR".
bool IsError(std::string_view reply);

struct MailboxStat {
    long count = 0;
    std::int64_t totalSize = 0;
};
// "+OK 3 3120": the message count and the mailbox size; missing numbers count as 0.
MailboxStat ParseStat(std::string_view reply);

// The leading decimal digits of the text as a number (0 when it starts otherwise).
std::int64_t LeadingNumber(std::string_view text);

// One line of a LIST or UIDL listing ("12 4711", "12 QhdPYR:00WBw1Ph7x7"): the message
// number and the field after the first blank. Nothing for a line that is not a number, a
// blank and a field.
struct ListingLine {
    long number = 0;
    std::string field;
};
std::optional<ListingLine> ParseListingLine(std::string_view line);

// A message size as a LIST line gives it: a number of bytes, or a text that cannot be one (not
// a decimal number, negative, or beyond any message: more than a terabyte).
struct ListedSize {
    bool valid = false;
    std::int64_t bytes = 0;
};
ListedSize ParseListedSize(std::string_view field);

// A unique id as RFC 1939 allows it: 1 to 70 printable ASCII characters without blanks.
bool IsValidUid(std::string_view uid);

// What a server announced in its CAPA list.
struct Capabilities {
    bool pipelining = false;
    bool stls = false;
    bool uidl = false;
    std::string saslMechanisms;  // the names after "SASL" (RFC 5034), separated by blanks
};
Capabilities ParseCapabilities(std::string_view list);

// Undoes the byte-stuffing of a multi-line reply in place: every line that begins with a
// period loses that period; all other bytes stay as they are.
void UnstuffDots(std::string& block);

}  // namespace orv::pop3
