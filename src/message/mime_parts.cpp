/*
 * Parses Content-Type values and splits multipart bodies. SplitContentType separates type, subtype
 * and parameter text, and BoundaryOf and ParameterValue read single parameters from that text.
 * ParameterValue splits the parameters at semicolons outside quotes and collects the numbered RFC
 * 2231 segments of one name. It joins their bytes before decoding them once with the charset of
 * segment 0, and falls back to a plain attribute. SplitParts looks for CR LF "--" boundary with a
 * linear-time matcher and returns views into the body, so the body must outlive them.
 */
#include "message/mime_parts.h"

#include <charconv>
#include <map>
#include <utility>

#include "core/charset_decoder.h"
#include "core/helpers.h"
#include "core/percent_decode.h"

namespace orv {

// "HTML; charset=x" gives text, html and "charset=x"; an empty value gives text/plain.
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

// In 'boundary = "a b"' the quoted "a b" is returned whole, and in "boundary=abc; x" only "abc" is
// returned. An occurrence not followed by "=" is skipped, and the search goes on behind it.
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

// Continuations of one parameter beyond this number are not read.
constexpr std::size_t kMaxContinuation = 999;

struct Parameter {
    std::string attribute;  // lower case
    std::string value;      // quotes and their escapes removed
};

// A backslash keeps the next character, and the first unescaped quote ends the value; "\"a\\\"b\""
// gives a"b. Without a closing quote the rest of the value is taken.
std::string Unquoted(std::string_view value) {
    if (!value.starts_with('"')) return std::string(value);
    std::string text;
    for (std::size_t i = 1; i < value.size() && value[i] != '"'; ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) ++i;
        text += value[i];
    }
    return text;
}

// The "attribute=value" pieces of a header value, split at the semicolons outside quotes.
std::vector<Parameter> SplitParameters(std::string_view params) {
    std::vector<Parameter> parameters;
    // A piece without "=" is dropped.
    const auto take = [&](std::string_view piece) {
        const std::size_t equals = piece.find('=');
        if (equals == std::string_view::npos) return;
        parameters.push_back(
            {LCase(Trim(piece.substr(0, equals))), Unquoted(Trim(piece.substr(equals + 1)))});
    };
    bool quoted = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < params.size(); ++i) {
        // An escaped character inside quotes is skipped, so \" neither ends the quoted stretch nor
        // splits at a semicolon.
        if (params[i] == '\\' && quoted) {
            ++i;
        } else if (params[i] == '"') {
            quoted = !quoted;
        } else if (params[i] == ';' && !quoted) {
            take(params.substr(start, i - start));
            start = i + 1;
        }
    }
    take(params.substr(start));
    return parameters;
}

// One piece of a parameter's value in the extended or continued form.
struct Segment {
    bool extended = false;  // percent-encoded, the first one led by charset and language
    std::string value;
};

// The pieces of the parameter by their number: "name*" is piece 0 of one piece.
std::map<std::size_t, Segment> ExtendedSegments(const std::vector<Parameter>& parameters,
                                                const std::string& name) {
    std::map<std::size_t, Segment> segments;
    for (const auto& [attribute, value] : parameters) {
        // "title*" is piece 0 and extended, "title*1*" is piece 1 and extended, and "title*1" is
        // piece 1 and plain. A number that does not parse is skipped, and the first of two equal
        // numbers is kept.
        if (!attribute.starts_with(name + "*")) continue;
        std::string_view rest = std::string_view(attribute).substr(name.size() + 1);
        const bool extended = rest.empty() || rest.ends_with('*');
        if (rest.ends_with('*')) rest.remove_suffix(1);
        std::size_t number = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
        if (!rest.empty() && (error != std::errc() || end != rest.data() + rest.size())) continue;
        if (number > kMaxContinuation) continue;
        segments.try_emplace(number, Segment{extended, value});
    }
    return segments;
}

std::string JoinSegments(const std::map<std::size_t, Segment>& segments) {
    std::string charset;
    std::string bytes;
    std::size_t expected = 0;
    for (const auto& [number, segment] : segments) {
        // Joining stops at the first gap, so pieces 0, 1 and 3 give only 0 and 1.
        if (number != expected++) break;
        std::string_view value = segment.value;
        // Charset and language are read only from an extended piece 0. With fewer than two
        // apostrophes the whole value is kept and the charset stays empty.
        if (number == 0 && segment.extended) {
            const std::size_t charsetEnd = value.find('\'');
            const std::size_t languageEnd = charsetEnd == std::string_view::npos
                                                ? charsetEnd
                                                : value.find('\'', charsetEnd + 1);
            if (languageEnd != std::string_view::npos) {
                charset = value.substr(0, charsetEnd);
                value.remove_prefix(languageEnd + 1);
            }
        }
        // Only extended pieces are percent-decoded. The bytes are converted once after joining, so
        // a multi-byte character split across pieces still decodes.
        bytes +=
            segment.extended ? PercentDecode(value, DoublePercent::NotSpecial) : std::string(value);
    }
    return DecodeToUtf8(bytes, charset);
}

// Finds a pattern in a text in linear time (Knuth-Morris-Pratt): a boundary comes from the
// message and may be long and repetitive, where a plain search would take quadratic time.
class PatternFinder {
  public:
    // fallback_[k] is the length of the longest proper prefix of the first k pattern characters
    // that is also their suffix. For "abab" this is 0, 0, 0, 1, 2, which lets a mismatch resume
    // without going back in the text.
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
            // Returns where the match starts, not where it ends.
            if (matched == pattern_.size()) return i + 1 - matched;
        }
        return std::string_view::npos;
    }

  private:
    std::string pattern_;
    std::vector<std::size_t> fallback_;
};

}  // namespace

// An extended value that joins to an empty text falls back to the first plain attribute of the
// same name.
std::string ParameterValue(std::string_view params, std::string_view name) {
    const std::vector<Parameter> parameters = SplitParameters(params);
    const std::string lowerName = LCase(name);
    const auto segments = ExtendedSegments(parameters, lowerName);
    if (!segments.empty()) {
        std::string joined = JoinSegments(segments);
        if (!joined.empty()) return joined;
    }
    for (const auto& [attribute, value] : parameters) {
        if (attribute == lowerName) return value;
    }
    return {};
}

bool HasExtendedParameter(std::string_view params, std::string_view name) {
    const std::string prefix = LCase(name) + "*";
    for (const auto& parameter : SplitParameters(params)) {
        if (parameter.attribute.starts_with(prefix)) return true;
    }
    return false;
}

std::vector<std::string_view> SplitParts(std::string_view body, const std::string& boundary) {
    std::vector<std::string_view> parts;
    if (boundary.empty()) return parts;
    // The delimiter carries the line end before it, so "--" + boundary in the middle of a line is
    // not taken as a delimiter.
    const PatternFinder delimiter("\r\n--" + boundary);
    const std::string_view opening = std::string_view(delimiter.pattern()).substr(2);
    std::size_t partStart = std::string_view::npos;
    std::size_t at = 0;
    std::size_t behind = opening.size();
    // The opening delimiter may stand at offset 0 without the CR LF. Text before the first
    // delimiter is never returned as a part.
    if (!body.starts_with(opening)) {
        at = delimiter.find(body, 0);
        behind = at + delimiter.pattern().size();
    }
    while (at != std::string_view::npos) {
        // For "--b\r\nA\r\n--b--" the opening is followed by CR LF, so a part starts at 5. The
        // next delimiter starts at 6 and is followed by "--", so the only part is "A". A delimiter
        // followed by anything else is passed over.
        const std::string_view follow = body.substr(behind, 2);
        const bool closing = follow == "--";
        if (closing || follow == "\r\n") {
            // A delimiter whose CR LF is the line end of the one before closes an empty part.
            if (partStart != std::string_view::npos)
                parts.push_back(body.substr(partStart, at > partStart ? at - partStart : 0));
            if (closing) return parts;
            partStart = behind + 2;
        }
        at = delimiter.find(body, behind);
        behind = at + delimiter.pattern().size();
    }
    // With no closing delimiter, the last opened part runs to the end of the body.
    if (partStart != std::string_view::npos) parts.push_back(body.substr(partStart));
    return parts;
}

}  // namespace orv
