#include "display/html_encode.h"

#include <algorithm>

#include "core/helpers.h"

namespace orv {
namespace {

constexpr std::string_view kLeadingMarks = "<[.;,!?:(\"";
constexpr std::string_view kTrailingMarks = ">].;,!?:)\"";

std::size_t FindMarker(std::string_view text, std::size_t from) {
    const std::size_t at = text.find('@', from);
    const std::size_t scheme = text.find("://", from);
    const std::size_t www = FindNoCase(text, "WWW.", from);
    // A search that finds nothing returns npos, the largest value, so min yields the earliest of
    // the three markers, and npos only when none occurs.
    return std::min({at, scheme, www});
}

void AppendQuotesEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        if (c == '"') {
            out += "&quot;";
        } else {
            out += c;
        }
    }
}

}  // namespace

bool GetLinkPos(std::string_view text, std::size_t& linkStart, std::size_t& linkEnd,
                std::size_t& searchStart) {
    const std::size_t marker = FindMarker(text, searchStart);
    if (marker == std::string_view::npos) return false;
    // The text is searched as if it ended with CR LF, so a link always has an end.
    std::size_t end = text.find(' ', marker);
    const std::size_t lineEnd = text.find("\r\n", marker);
    if (lineEnd < end) end = lineEnd;
    if (end == std::string_view::npos) end = text.size();
    std::size_t start = 0;
    // Walks back from the marker to the blank or CR LF before the word; reaching the start of the
    // text leaves start at 0.
    for (std::size_t i = marker; i > 0; --i) {
        const char before = text[i - 1];
        if (before == ' ' || (before == '\n' && i >= 2 && text[i - 2] == '\r')) {
            start = i;
            break;
        }
    }
    while (start < end && (text[start] == ' ' || text[start] == '\r' || text[start] == '\n'))
        ++start;
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\r' || text[end - 1] == '\n'))
        --end;
    bool stripped = true;
    while (stripped && start < end) {
        stripped = false;
        if (kLeadingMarks.find(text[start]) != std::string_view::npos) {
            ++start;
            stripped = true;
        }
        if (end > start && kTrailingMarks.find(text[end - 1]) != std::string_view::npos) {
            --end;
            stripped = true;
        }
    }
    linkStart = start;
    linkEnd = end;
    // The max moves the search past the marker in every case, so each call makes progress even
    // when stripping shortened the link.
    searchStart = std::max(end + 1, marker + 1);
    return true;
}

std::string HTMLEncode(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        switch (c) {
            case '\t':
                escaped += ' ';
                break;
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            default:
                escaped += c;
        }
    }
    std::string html;
    html.reserve(escaped.size() + escaped.size() / 4);
    std::size_t done = 0;
    std::size_t searchStart = 0;
    std::size_t linkStart = 0;
    std::size_t linkEnd = 0;
    while (GetLinkPos(escaped, linkStart, linkEnd, searchStart)) {
        if (linkStart < done) continue;  // a marker inside the link just written
        const std::string_view link =
            std::string_view(escaped).substr(linkStart, linkEnd - linkStart);
        const bool mail =
            link.find('@') != std::string_view::npos && link.find("://") == std::string_view::npos;
        // The text between links also goes through AppendQuotesEscaped, so every double quote in
        // the output becomes "&quot;".
        AppendQuotesEscaped(html, std::string_view(escaped).substr(done, linkStart - done));
        html += "<a href=\"";
        if (mail) html += "mailto:";
        // Quotes inside a link would end the attribute early; they stay text.
        AppendQuotesEscaped(html, link);
        html += "\">";
        AppendQuotesEscaped(html, link);
        html += "</a>";
        done = linkEnd;
    }
    AppendQuotesEscaped(html, std::string_view(escaped).substr(done));
    // CR LF is replaced only after linking, because GetLinkPos uses CR LF as a word boundary.
    return ReplaceChars(html, "\r\n", "<br>");
}

}  // namespace orv
