#include "message/recipient_list.h"

#include <algorithm>

#include "core/helpers.h"
#include "message/header_encode.h"

namespace orv {
namespace {

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string WithoutEnclosingQuotes(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// A quoted string keeps every ASCII name whole, including commas and parentheses.
std::string QuotedName(const std::string& name) {
    std::string quoted = "\"";
    for (const char c : name) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

std::string OneLineHeaderValue(std::string_view value) {
    std::string line(value);
    std::replace(line.begin(), line.end(), '\r', ' ');
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

bool LooksLikeMailAddress(const std::string& entry) {
    const std::size_t at = entry.find('@');
    return at != std::string::npos && entry.find('.', at + 1) != std::string::npos;
}

std::string EncodeRecipient(const std::string& entry) {
    const std::size_t open = entry.find('<');
    if (open == std::string::npos || open == 0) return entry;
    const std::string name = WithoutEnclosingQuotes(Trim(entry.substr(0, open)));
    if (IsAscii(name)) return entry;
    return HeaderEncode(name) + " " + entry.substr(open);
}

std::string FoldRecipients(const std::vector<std::string>& entries, bool encodeNames) {
    std::string list;
    for (const std::string& entry : entries) {
        if (!list.empty()) list += ",\r\n\t";
        list += encodeNames ? EncodeRecipient(entry) : entry;
    }
    return list;
}

std::string NamedAddress(const std::string& name, const std::string& address) {
    // Without a name the address stands alone: an empty quoted name would be shown as such.
    if (name.empty()) return address;
    const std::string shownName = IsAscii(name) ? QuotedName(name) : HeaderEncode(name);
    return shownName + " <" + address + ">";
}

}  // namespace orv
