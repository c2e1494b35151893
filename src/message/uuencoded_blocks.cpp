#include "message/uuencoded_blocks.h"

#include "core/helpers.h"

namespace orv {
namespace {

// Start of the next line that begins with "begin 6" at or after from, in the lower-cased body.
std::size_t NextBeginLine(const std::string& lower, std::size_t from) {
    if (from == 0 && lower.compare(0, 7, "begin 6") == 0) return 0;
    const std::size_t at = lower.find("\r\nbegin 6", from == 0 ? 0 : from - 2);
    return at == std::string::npos ? at : at + 2;
}

// End of the block that starts at begin: behind its "end" line and that line's break.
std::size_t BlockEnd(const std::string& lower, std::size_t begin) {
    std::size_t at = lower.find("\r\nend", begin);
    while (at != std::string::npos) {
        const std::size_t behind = at + 5;
        if (behind == lower.size()) return behind;
        if (lower.compare(behind, 2, "\r\n") == 0) return behind + 2;
        at = lower.find("\r\nend", behind);
    }
    return lower.size();
}

}  // namespace

bool HasUUBlocks(const std::string& body) {
    const std::string lower = LCase(body);
    if (lower.compare(0, 7, "begin 6") == 0) return true;
    const std::size_t begin = lower.find("\r\nbegin 6");
    return begin != std::string::npos && lower.find("\r\nend\r\n", begin) != std::string::npos;
}

UUSplit SplitUUBlocks(const std::string& body) {
    const std::string lower = LCase(body);
    UUSplit split;
    std::size_t begin = NextBeginLine(lower, 0);
    split.text = body.substr(0, begin);
    while (begin != std::string::npos) {
        const std::size_t end = BlockEnd(lower, begin);
        split.blocks.push_back(body.substr(begin, end - begin));
        begin = end >= lower.size() ? std::string::npos : NextBeginLine(lower, end);
    }
    return split;
}

std::string UUBlockCaption(const std::string& block) {
    const std::size_t lineEnd = block.find("\r\n");
    const std::string line = block.substr(0, lineEnd);
    const std::string name = line.size() > 9 ? Trim(line.substr(9)) : std::string();
    return "File \"&" + name + "\"";
}

}  // namespace orv
