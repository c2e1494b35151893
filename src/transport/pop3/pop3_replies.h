// Parsers of POP3 server replies: status lines, the STAT counts, the lines of a LIST or UIDL
// listing, the CAPA list, and the undoing of the byte-stuffing of multi-line replies.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

// The second field of each line of a LIST or UIDL listing ("12 4711", "12 QhdPYR:00WBw1Ph7x7"),
// indexed by the message number of the line; numbers without a line hold "". Lines that are
// not a number, a blank and a field are skipped, as are numbers above maxNumber.
std::vector<std::string> ListingFields(std::string_view listing, long maxNumber);

// The unique id in the reply to "UIDL n": the text after its last blank, or the whole reply
// when it has none.
std::string UidOfReply(std::string_view reply);

// What a server announced in its CAPA list.
struct Capabilities {
    bool pipelining = false;
    bool stls = false;
    bool uidl = false;
};
Capabilities ParseCapabilities(std::string_view list);

// Undoes the byte-stuffing of a multi-line reply in place: every line that begins with a
// period loses that period; all other bytes stay as they are.
void UnstuffDots(std::string& block);

}  // namespace orv::pop3
