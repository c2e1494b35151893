#include "message/recipient_list.h"

#include <algorithm>

#include "core/helpers.h"
#include "message/header_encode.h"
#include "message/mail_addresses.h"

namespace orv {
namespace {

constexpr auto npos = std::string_view::npos;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The value of the first line of the header block named name that has one, unfolded and as
// written (encoded words not decoded).
std::string RawHeaderValue(std::string_view mail, const std::string& name) {
    const std::string tag = name + ":";
    std::size_t pos = 0;
    while (true) {
        const std::size_t end = mail.find("\r\n", pos);
        if (end == npos || end == pos) return {};
        std::string line(mail.substr(pos, end - pos));
        pos = end + 2;
        while (pos < mail.size() && IsBlank(mail[pos])) {
            const std::size_t next = std::min(mail.find("\r\n", pos), mail.size());
            line += " " + Trim(mail.substr(pos, next - pos));
            pos = std::min(next + 2, mail.size());
        }
        if (!StartsWithNoCase(line, tag)) continue;
        std::string value = Trim(line.substr(tag.size()));
        if (!value.empty()) return value;
    }
}

// Just behind the encoded word "=?charset?letter?text?=" that starts at the position, or npos
// when none starts there.
std::size_t EncodedWordEnd(std::string_view text, std::size_t at) {
    if (text.compare(at, 2, "=?") != 0) return npos;
    const std::size_t charsetEnd = text.find('?', at + 2);
    if (charsetEnd == npos || charsetEnd + 2 >= text.size() || text[charsetEnd + 2] != '?')
        return npos;
    const std::size_t end = text.find("?=", charsetEnd + 3);
    if (end == npos) return npos;
    const std::string_view word = text.substr(at, end - at);
    if (std::any_of(word.begin(), word.end(), IsBlank)) return npos;
    return end + 2;
}

// The entries of an address list as written: split at "," and ";" outside quoted strings,
// comments, angle brackets and encoded words.
std::vector<std::string> SplitRawList(std::string_view list) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    int comment = 0;
    bool quoted = false;
    bool angle = false;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const char c = list[i];
        if (quoted || comment > 0) {
            if (c == '\\')
                ++i;
            else if (quoted && c == '"')
                quoted = false;
            else if (!quoted && c == '(')
                ++comment;
            else if (!quoted && c == ')')
                --comment;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '(') {
            comment = 1;
        } else if (c == '<') {
            angle = true;
        } else if (c == '>') {
            angle = false;
        } else if (const std::size_t end = EncodedWordEnd(list, i); end != npos && !angle) {
            i = end - 1;
        } else if ((c == ',' || c == ';') && !angle) {
            entries.push_back(Trim(list.substr(start, i - start)));
            start = i + 1;
        }
    }
    entries.push_back(Trim(list.substr(start)));
    return entries;
}

// The address of one entry: the text in its last angle brackets; without them the entry read
// as an address list (an address, "address (name)", or an address-book name).
std::vector<std::string> EntryAddresses(const std::string& entry) {
    const std::size_t open = entry.rfind('<');
    if (open == std::string::npos) return GetMailAdresses(entry, true);
    const std::size_t close = entry.find('>', open);
    const std::string address =
        Trim(entry.substr(open + 1, close == std::string::npos ? close : close - open - 1));
    if (address.empty()) return {};
    return {address};
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string WithoutEnclosingQuotes(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// The text of a quoted string without its escaping backslashes.
std::string Unescaped(const std::string& text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        plain += text[i];
    }
    return plain;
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
    const std::string typed = Trim(entry.substr(0, open));
    const std::string name = WithoutEnclosingQuotes(typed);
    if (IsAscii(name)) return entry;
    return PhraseEncode(name.size() == typed.size() ? name : Unescaped(name)) + " " +
           entry.substr(open);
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
    const std::string shownName = IsAscii(name) ? QuotedName(name) : PhraseEncode(name);
    return shownName + " <" + address + ">";
}

std::vector<std::string> EnvelopeAddresses(const std::string& mail) {
    std::vector<std::string> addresses;
    for (const char* header : {"To", "CC", "BCC"}) {
        for (const std::string& entry : SplitRawList(RawHeaderValue(mail, header))) {
            if (entry.empty()) continue;
            for (std::string& address : EntryAddresses(entry))
                addresses.push_back(std::move(address));
        }
    }
    return addresses;
}

}  // namespace orv
