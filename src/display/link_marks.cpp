/*
 * Finds words in display text that look like mail or web addresses, gives the runs covering them
 * the link look, and decides what a click on a link text does. FindLinkMarks works on the joined
 * text of the runs. MarkLinks then cuts each run at the mark bounds, keeping the run's own look
 * outside the marks.
 */
#include "display/link_marks.h"

#include <algorithm>

#include "core/helpers.h"
#include "display/message_formatter.h"

namespace orv {
namespace {

constexpr std::string_view kLeadingMarks = "<[.;,!?:(\"";
constexpr std::string_view kTrailingMarks = ">].;,!?:)\"";

bool EndsToken(char c) {
    return c == ' ' || c == '\r' || c == '\n';
}

bool IsLink(std::string_view token) {
    const bool mail = token.find('@') != std::string_view::npos &&
                      token.find('.') != std::string_view::npos && token.size() > 5;
    const bool web = token.find("://") != std::string_view::npos && token.size() > 4;
    return mail || web || StartsWithNoCase(token, "WWW.");
}

}  // namespace

std::vector<LinkMark> FindLinkMarks(std::string_view text) {
    std::vector<LinkMark> marks;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && EndsToken(text[pos])) ++pos;
        std::size_t end = pos;
        while (end < text.size() && !EndsToken(text[end])) ++end;
        std::size_t start = pos;
        pos = end;
        const std::string_view word = text.substr(start, end - start);
        if (word.find('@') == std::string_view::npos &&
            word.find("://") == std::string_view::npos &&
            FindNoCase(word, "WWW.") == std::string_view::npos)
            continue;
        while (start < end && kLeadingMarks.find(text[start]) != std::string_view::npos) ++start;
        while (end > start && kTrailingMarks.find(text[end - 1]) != std::string_view::npos) --end;
        if (IsLink(text.substr(start, end - start))) marks.push_back({start, end - start});
    }
    return marks;
}

std::vector<DisplayRun> MarkLinks(const std::vector<DisplayRun>& runs, std::uint32_t linkColor) {
    const std::vector<LinkMark> marks = FindLinkMarks(RunsText(runs));
    if (marks.empty()) return runs;
    std::vector<DisplayRun> result;
    result.reserve(runs.size() + 2 * marks.size());
    std::size_t offset = 0;
    std::size_t markIndex = 0;
    for (const auto& run : runs) {
        const std::size_t runEnd = offset + run.text.size();
        std::size_t pos = offset;
        while (pos < runEnd) {
            // Marks come in text order, so the index only moves forward, past the marks that end
            // at or before pos.
            while (markIndex < marks.size() &&
                   marks[markIndex].start + marks[markIndex].length <= pos)
                ++markIndex;
            // The piece takes the run's look only: copying the run would copy its whole
            // text for every piece, and a long text holds many links.
            DisplayRun piece{{}, run.color, run.bold, run.italic, run.underline, run.link};
            std::size_t pieceEnd = runEnd;
            // Inside a mark, the piece ends at the mark's end or the run's end, whichever comes
            // first, so a link across two runs becomes two link pieces. Before a mark, the piece
            // stops at the mark's start.
            if (markIndex < marks.size() && marks[markIndex].start <= pos) {
                pieceEnd = std::min(runEnd, marks[markIndex].start + marks[markIndex].length);
                if (!run.link) {
                    piece.color = linkColor;
                    piece.underline = true;
                    piece.link = true;
                }
            } else if (markIndex < marks.size()) {
                pieceEnd = std::min(runEnd, marks[markIndex].start);
            }
            piece.text = run.text.substr(pos - offset, pieceEnd - pos);
            AppendRun(result, std::move(piece));
            pos = pieceEnd;
        }
        offset = runEnd;
    }
    return result;
}

bool IsMailLink(std::string_view link) {
    return StartsWithNoCase(link, "mailto:") ||
           (link.find('@') != std::string_view::npos && link.find("://") == std::string_view::npos);
}

LinkAction ClickedLink(std::string_view link) {
    if (link == kAlsoInHTMLNote) return {LinkKind::ShowHTML, std::string(link)};
    if (IsMailLink(link)) {
        // The mail check comes before the schemes, so a "mailto:" link is never opened as a web
        // address. Anything that matches no rule gives the default LinkKind::None.
        if (StartsWithNoCase(link, "mailto:")) link.remove_prefix(7);
        return {LinkKind::Mail, std::string(link)};
    }
    for (const std::string_view scheme : {"http://", "https://", "ftp://"}) {
        if (StartsWithNoCase(link, scheme)) return {LinkKind::Open, std::string(link)};
    }
    if (StartsWithNoCase(link, "www.")) return {LinkKind::Open, "http://" + std::string(link)};
    return {};
}

}  // namespace orv
