/*
 * Edits the <body> start tag of an HTML document as plain text. SplitAtBody cuts the document into
 * the part before the tag, the tag up to its ">", and the rest. Each edit changes only the tag and
 * joins the three parts again. Attributes are found case-insensitively, and their values may be
 * quoted or bare. The setters return a document without "<body" unchanged, and WithBodyColor also
 * copies a <bgsound> tag that opens the rest into the head.
 */
#include "ui/compose/body_tag.h"

#include <algorithm>

#include "core/helpers.h"

namespace orv::ui {

namespace {

constexpr char kBackground[] = "background=";
constexpr char kBgColor[] = "bgcolor=";

// Where an attribute value in the tag ends (behind its closing quote when quoted).
std::size_t ValueEnd(const std::string& tag, std::size_t valueStart) {
    // A quoted value ends just past its closing quote. If the quote is missing, it ends at the ">"
    // or at the end of the tag.
    if (valueStart < tag.size() && tag[valueStart] == '"') {
        const std::size_t end = tag.find_first_of("\">", valueStart + 1);
        if (end == std::string::npos) return tag.size();
        return tag[end] == '"' ? end + 1 : end;
    }
    // A bare value runs to the next blank or ">": in "bgcolor=red>" it ends at the ">".
    const std::size_t end = tag.find_first_of(" >", valueStart);
    return end == std::string::npos ? tag.size() : end;
}

// The path as an attribute value reads it back: "&" and the double quote written as
// character references.
std::string AttributeValue(const std::string& path) {
    // "&" is replaced first so the "&" of "&quot;" is not escaped again: a"b&c becomes
    // a&quot;b&amp;c.
    return ReplaceChars(ReplaceChars(path, "&", "&amp;"), "\"", "&quot;");
}

std::string WithoutClosingBracket(const std::string& tag) {
    // Dropping the ">" lets a new attribute be appended before a fresh ">".
    return !tag.empty() && tag.back() == '>' ? tag.substr(0, tag.size() - 1) : tag;
}

}  // namespace

BodySplit SplitAtBody(const std::string& document) {
    const std::size_t bodyStart = FindNoCase(document, "<body");
    // Without a body tag everything counts as head, and the empty tag tells the callers there is
    // nothing to edit.
    if (bodyStart == std::string::npos) return {document, "", ""};
    const std::size_t close = document.find('>', bodyStart);
    // An unclosed tag runs to the end of the document, leaving the rest empty.
    const std::size_t restStart = close == std::string::npos ? document.size() : close + 1;
    return {document.substr(0, bodyStart), document.substr(bodyStart, restStart - bodyStart),
            document.substr(restStart)};
}

std::string WithBackgroundPicture(const std::string& document, const std::string& path) {
    BodySplit split = SplitAtBody(document);
    if (split.tag.empty()) return document;
    const std::string quoted = "\"" + AttributeValue(path) + "\"";
    const std::size_t at = FindNoCase(split.tag, kBackground);
    if (at == std::string::npos) {
        // For example, "<body>" with path x.jpg becomes <body background="x.jpg">.
        split.tag = WithoutClosingBracket(split.tag) + " " + kBackground + quoted + ">";
    } else {
        // sizeof counts the terminating NUL, hence the -1; valueStart is the first character after
        // "=".
        const std::size_t valueStart = at + sizeof kBackground - 1;
        split.tag = split.tag.substr(0, valueStart) + quoted +
                    split.tag.substr(ValueEnd(split.tag, valueStart));
    }
    return split.joined();
}

std::string WithoutBackgroundPicture(const std::string& document) {
    BodySplit split = SplitAtBody(document);
    const std::size_t at = FindNoCase(split.tag, kBackground);
    if (at != std::string::npos) {
        const std::size_t end = ValueEnd(split.tag, at + sizeof kBackground - 1);
        // The attribute name and its value go, while the blank before the name stays.
        split.tag = split.tag.substr(0, at) + split.tag.substr(end);
    }
    return split.tag.empty() ? document : split.joined();
}

std::string BodyColor(const std::string& document) {
    const std::string tag = SplitAtBody(document).tag;
    const std::size_t at = FindNoCase(tag, kBgColor);
    // A tag without bgcolor, or no body tag at all, gives white.
    if (at == std::string::npos) return "#ffffff";
    const std::size_t start = at + sizeof kBgColor - 1;
    const std::size_t end = tag.find_first_of(" >", start);
    // Quotes are removed: bgcolor="#00ff00" gives #00ff00.
    std::string value = tag.substr(start, end == std::string::npos ? end : end - start);
    value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
    return value;
}

std::string WithBodyColor(const std::string& document, const std::string& htmlColor) {
    BodySplit split = SplitAtBody(document);
    if (split.tag.empty()) return document;
    // A bgsound tag right after the body tag is copied into the head, just before "</head>".
    // Nothing is inserted when the head has no "</head>".
    if (StartsWithNoCase(split.rest, "<bgsound")) {
        const std::size_t close = split.rest.find('>');
        const std::string sound =
            split.rest.substr(0, close == std::string::npos ? close : close + 1);
        const std::size_t headEnd = FindNoCase(split.head, "</head>");
        if (headEnd != std::string::npos) split.head.insert(headEnd, sound);
    }
    // An empty colour leaves the tag as it is, so only the sound copy applies.
    if (htmlColor.empty()) return split.joined();
    const std::size_t at = FindNoCase(split.tag, kBgColor);
    if (at == std::string::npos) {
        // The colour is written unquoted, so "<body>" with #000000 becomes "<body
        // bgcolor=#000000>".
        split.tag = WithoutClosingBracket(split.tag) + " " + kBgColor + htmlColor + ">";
    } else {
        // The whole old value goes, whatever its length: a colour name or a short "#rgb"
        // must not take part of the next attribute or the tag's ">" with it.
        const std::size_t start = at + sizeof kBgColor - 1;
        split.tag.replace(start, ValueEnd(split.tag, start) - start, htmlColor);
    }
    return split.joined();
}

}  // namespace orv::ui
