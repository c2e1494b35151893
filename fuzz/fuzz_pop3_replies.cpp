// Whatever a POP3 server sends: the receive buffer cut into lines and into the body of a
// multi-line reply, and every reply parser on the same bytes. Taking lines and blocks accounts
// for every byte; undoing the byte-stuffing never grows a block; a listing yields no field for
// a number above the session's message count.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "transport/channel/receive_buffer.h"
#include "transport/pop3/pop3_replies.h"

namespace {

// The most messages a session handles; larger numbers in a listing are skipped.
constexpr long kMessageCount = 32000;

// Lines taken one by one (the input in two arrivals) leave exactly the bytes after the last LF.
void CheckLines(std::string_view bytes) {
    orv::channel::ReceiveBuffer buffer;
    const std::size_t half = bytes.size() / 2;
    buffer.append(bytes.substr(0, half));
    std::size_t taken = 0;
    const auto takeAll = [&] {
        while (auto line = buffer.takeLine()) {
            if (line->find('\n') != std::string::npos) std::abort();
            taken += line->size();
            if (taken < bytes.size() && bytes[taken] == '\r') ++taken;  // the CR before the LF
            if (taken >= bytes.size() || bytes[taken] != '\n') std::abort();
            ++taken;
        }
    };
    takeAll();
    buffer.append(bytes.substr(half));
    takeAll();
    if (taken + buffer.size() != bytes.size()) std::abort();
}

// Blocks taken one by one end where an end line stands; each is followed by ".\r\n".
void CheckBlocks(std::string_view bytes) {
    orv::channel::ReceiveBuffer buffer;
    buffer.append(bytes);
    std::size_t taken = 0;
    while (auto block = buffer.takeDotBlock()) {
        if (bytes.compare(taken, block->size(), *block) != 0) std::abort();
        taken += block->size();
        if (bytes.compare(taken, 3, ".\r\n") != 0) std::abort();
        taken += 3;
        const std::size_t before = block->size();
        orv::pop3::UnstuffDots(*block);
        if (block->size() > before) std::abort();
    }
    if (taken + buffer.size() != bytes.size()) std::abort();
}

void CheckParsers(std::string_view bytes) {
    orv::pop3::IsPositive(bytes);
    orv::pop3::IsError(bytes);
    const orv::pop3::MailboxStat stat = orv::pop3::ParseStat(bytes);
    if (stat.count < 0 || stat.totalSize < 0) std::abort();
    if (orv::pop3::LeadingNumber(bytes) < 0) std::abort();
    if (orv::pop3::ListingFields(bytes, kMessageCount).size() >
        static_cast<std::size_t>(kMessageCount) + 1)
        std::abort();
    orv::pop3::UidOfReply(bytes);
    orv::pop3::ParseCapabilities(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckLines(bytes);
    CheckBlocks(bytes);
    CheckParsers(bytes);
    return 0;
}
