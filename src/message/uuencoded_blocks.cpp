#include "message/uuencoded_blocks.h"

#include "core/charset_decoder.h"
#include "core/helpers.h"

namespace orv {
namespace {

constexpr auto npos = std::string_view::npos;
constexpr std::string_view kBegin = "begin 6";

// Position of the first CR LF at or after from that is followed by word (compared without
// case), or npos. Only line breaks are compared, so the body is not copied or lower-cased.
std::size_t FindLineBreakBefore(std::string_view body, std::string_view word, std::size_t from) {
    for (std::size_t at = body.find("\r\n", from); at != npos; at = body.find("\r\n", at + 1)) {
        if (StartsWithNoCase(body.substr(at + 2), word)) return at;
    }
    return npos;
}

// Start of the next line that begins with "begin 6" at or after from.
std::size_t NextBeginLine(std::string_view body, std::size_t from) {
    if (from == 0 && StartsWithNoCase(body, kBegin)) return 0;
    const std::size_t at = FindLineBreakBefore(body, kBegin, from == 0 ? 0 : from - 2);
    return at == npos ? at : at + 2;
}

// End of the block that starts at begin: behind its "end" line and that line's break.
std::size_t BlockEnd(std::string_view body, std::size_t begin) {
    std::size_t at = FindLineBreakBefore(body, "end", begin);
    while (at != npos) {
        const std::size_t behind = at + 5;
        if (behind == body.size()) return behind;
        if (body.substr(behind, 2) == "\r\n") return behind + 2;
        at = FindLineBreakBefore(body, "end", behind);
    }
    return body.size();
}

}  // namespace

bool HasUUBlocks(std::string_view body) {
    if (StartsWithNoCase(body, kBegin)) return true;
    const std::size_t begin = FindLineBreakBefore(body, kBegin, 0);
    return begin != npos && FindLineBreakBefore(body, "end\r\n", begin) != npos;
}

UUSplit SplitUUBlocks(std::string_view body) {
    UUSplit split;
    std::size_t begin = NextBeginLine(body, 0);
    split.text = body.substr(0, begin);
    while (begin != npos) {
        const std::size_t end = BlockEnd(body, begin);
        split.blocks.push_back(body.substr(begin, end - begin));
        begin = end >= body.size() ? npos : NextBeginLine(body, end);
    }
    return split;
}

std::string UUBlockCaption(std::string_view block) {
    const std::string_view line = block.substr(0, block.find("\r\n"));
    const std::string name = line.size() > 9 ? Trim(line.substr(9)) : std::string();
    return "File \"&" + DecodeToUtf8(name, "") + "\"";
}

}  // namespace orv
