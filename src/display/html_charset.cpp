#include "display/html_charset.h"

#include "core/helpers.h"

namespace orv {
namespace {

constexpr std::string_view kUtf8Declaration = "<meta charset=\"utf-8\">";

struct TagSpan {
    std::size_t begin = std::string_view::npos;  // at its "<"
    std::size_t end = std::string_view::npos;    // just behind its ">", or the end of the text
};

// The next tag that starts with the given name ("<meta", "<head") followed by a blank, "/"
// or ">", at or after the position.
TagSpan NextTag(std::string_view html, std::string_view name, std::size_t from) {
    for (std::size_t at = FindNoCase(html, name, from); at != std::string_view::npos;
         at = FindNoCase(html, name, at + 1)) {
        const std::size_t behind = at + name.size();
        if (behind < html.size() && html.find_first_of(" \t\r\n/>", behind) != behind) continue;
        const std::size_t close = html.find('>', behind);
        return {at, close == std::string_view::npos ? html.size() : close + 1};
    }
    return {};
}

bool IsCharsetCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == ':';
}

// The value of "charset=" inside a meta tag ("charset=x" or "content='...; charset=x'").
std::string CharsetInTag(std::string_view tag) {
    const std::size_t at = FindNoCase(tag, "charset");
    if (at == std::string_view::npos) return {};
    std::size_t pos = tag.find_first_not_of(" \t\r\n", at + 7);
    if (pos == std::string_view::npos || tag[pos] != '=') return {};
    pos = tag.find_first_not_of(" \t\r\n\"'", pos + 1);
    std::size_t end = pos;
    while (end < tag.size() && IsCharsetCharacter(tag[end])) ++end;
    return pos == std::string_view::npos ? std::string() : std::string(tag.substr(pos, end - pos));
}

// Where the declaration goes: behind the head tag, else behind the html tag or a leading
// document type, else at the start.
std::size_t DeclarationPosition(std::string_view html) {
    for (const std::string_view name : {"<head", "<html"}) {
        const TagSpan tag = NextTag(html, name, 0);
        if (tag.begin != std::string_view::npos) return tag.end;
    }
    const std::size_t start = html.find_first_not_of(" \t\r\n");
    if (start != std::string_view::npos && StartsWithNoCase(html.substr(start), "<!doctype")) {
        const std::size_t close = html.find('>', start);
        return close == std::string_view::npos ? html.size() : close + 1;
    }
    return 0;
}

}  // namespace

std::string DeclaredHTMLCharset(std::string_view html) {
    const std::size_t body = FindNoCase(html, "<body");
    const std::string_view head = html.substr(0, body);
    for (TagSpan tag = NextTag(head, "<meta", 0); tag.begin != std::string_view::npos;
         tag = NextTag(head, "<meta", tag.end)) {
        std::string charset = CharsetInTag(head.substr(tag.begin, tag.end - tag.begin));
        if (!charset.empty()) return charset;
    }
    return {};
}

std::string WithUtf8Declaration(std::string_view html) {
    std::string cleaned;
    cleaned.reserve(html.size() + kUtf8Declaration.size());
    std::size_t copied = 0;
    for (TagSpan tag = NextTag(html, "<meta", 0); tag.begin != std::string_view::npos;
         tag = NextTag(html, "<meta", tag.end)) {
        const std::string_view text = html.substr(tag.begin, tag.end - tag.begin);
        if (FindNoCase(text, "charset") == std::string_view::npos) continue;
        cleaned.append(html.substr(copied, tag.begin - copied));
        copied = tag.end;
    }
    cleaned.append(html.substr(copied));
    cleaned.insert(DeclarationPosition(cleaned), kUtf8Declaration);
    return cleaned;
}

}  // namespace orv
