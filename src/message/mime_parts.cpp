#include "message/mime_parts.h"

#include <utility>

#include "core/helpers.h"

namespace orv {

ContentTypeParts SplitContentType(const std::string& contentType) {
    ContentTypeParts parts;
    const std::size_t semicolon = contentType.find(';');
    std::string type = Trim(contentType.substr(0, semicolon));
    if (semicolon != std::string::npos) parts.params = Trim(contentType.substr(semicolon + 1));
    if (type.find('/') == std::string::npos)
        type = EqualsNoCase(type, "html") ? "text/html" : "text/plain";
    const std::size_t slash = type.find('/');
    parts.type = LCase(Trim(type.substr(0, slash)));
    parts.subtype = LCase(Trim(type.substr(slash + 1)));
    return parts;
}

std::string BoundaryOf(const std::string& params) {
    const std::string lower = LCase(params);
    std::size_t at = lower.find("boundary");
    while (at != std::string::npos) {
        std::size_t pos = at + 8;
        while (pos < params.size() && params[pos] == ' ') ++pos;
        if (pos < params.size() && params[pos] == '=') {
            ++pos;
            while (pos < params.size() && params[pos] == ' ') ++pos;
            if (pos < params.size() && params[pos] == '"') {
                const std::size_t close = params.find('"', pos + 1);
                return params.substr(
                    pos + 1, close == std::string::npos ? std::string::npos : close - pos - 1);
            }
            const std::size_t end = params.find_first_of(" ;\t", pos);
            return params.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        }
        at = lower.find("boundary", at + 8);
    }
    return {};
}

namespace {

// Finds a pattern in a text in linear time (Knuth-Morris-Pratt): a boundary comes from the
// message and may be long and repetitive, where a plain search would take quadratic time.
class PatternFinder {
  public:
    explicit PatternFinder(std::string pattern) : pattern_(std::move(pattern)) {
        fallback_.assign(pattern_.size() + 1, 0);
        std::size_t matched = 0;
        for (std::size_t i = 1; i < pattern_.size(); ++i) {
            while (matched > 0 && pattern_[i] != pattern_[matched]) matched = fallback_[matched];
            if (pattern_[i] == pattern_[matched]) ++matched;
            fallback_[i + 1] = matched;
        }
    }

    const std::string& pattern() const { return pattern_; }

    // The first occurrence at or after from, or npos.
    std::size_t find(std::string_view text, std::size_t from) const {
        std::size_t matched = 0;
        for (std::size_t i = from; i < text.size(); ++i) {
            while (matched > 0 && text[i] != pattern_[matched]) matched = fallback_[matched];
            if (text[i] == pattern_[matched]) ++matched;
            if (matched == pattern_.size()) return i + 1 - matched;
        }
        return std::string_view::npos;
    }

  private:
    std::string pattern_;
    std::vector<std::size_t> fallback_;
};

}  // namespace

std::vector<std::string_view> SplitParts(std::string_view body, const std::string& boundary) {
    std::vector<std::string_view> parts;
    if (boundary.empty()) return parts;
    const PatternFinder delimiter("\r\n--" + boundary);
    const std::string_view opening = std::string_view(delimiter.pattern()).substr(2);
    std::size_t partStart = std::string_view::npos;
    std::size_t at = 0;
    std::size_t behind = opening.size();
    if (!body.starts_with(opening)) {
        at = delimiter.find(body, 0);
        behind = at + delimiter.pattern().size();
    }
    while (at != std::string_view::npos) {
        const std::string_view follow = body.substr(behind, 2);
        const bool closing = follow == "--";
        if (closing || follow == "\r\n") {
            // A delimiter whose CR LF is the line end of the one before closes an empty part.
            if (partStart != std::string_view::npos)
                parts.push_back(body.substr(partStart, at > partStart ? at - partStart : 0));
            if (closing) break;
            partStart = behind + 2;
        }
        at = delimiter.find(body, behind);
        behind = at + delimiter.pattern().size();
    }
    return parts;
}

}  // namespace orv
