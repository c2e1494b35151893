#include "search/criteria_matcher.h"

#include <algorithm>
#include <string>

#include "core/charset_decoder.h"
#include "core/helpers.h"
#include "message/base64.h"
#include "message/header_reader.h"
#include "message/mail_headers.h"
#include "message/mime_parts.h"
#include "rules/body_text.h"
#include "search/quoted_printable_prefilter.h"

namespace orv::search {
namespace {

// A search criterion is a wildcard pattern only. Putting the "*" in front that an unanchored
// entry gets anyway keeps the rule engine from reading a leading "NOT " as a negation or
// "/.../" as a regular expression, without changing what the pattern matches.
std::string WildcardEntry(const std::string& entry) {
    const bool anchoredOrStarred = entry.starts_with('[') || entry.starts_with('*');
    return anchoredOrStarred ? entry : "*" + entry;
}

std::string_view HeaderBlock(std::string_view source) {
    const std::size_t end = source.find("\r\n\r\n");
    return end == std::string_view::npos ? source : source.substr(0, end + 4);
}

// Charsets in which every ASCII character is written as itself and no other character
// lower-cases to ASCII but the lookalikes the prefilter knows ("" is undeclared: UTF-8 when
// valid, else Windows-1252).
bool PrefilterReadsCharset(const std::string& charset) {
    const std::string name = NormalizeCharsetName(charset);
    return name.empty() || name == "UTF-8" || name == "WINDOWS-1252";
}

// The header fields a test on the body's bytes needs and where the body starts, read as
// GetMailHeaders reads them (the last line of a name counts) without the rest of its work.
struct BodyFraming {
    std::string contentType, transferEncoding;
    std::size_t headerLength = 0;
};

BodyFraming ReadBodyFraming(std::string_view headerBlock) {
    constexpr std::string_view kContentType = "CONTENT-TYPE:";
    constexpr std::string_view kTransferEncoding = "CONTENT-TRANSFER-ENCODING:";
    BodyFraming framing;
    HeaderLineReader reader(headerBlock);
    std::string raw;
    while (reader.nextUnfolded(raw)) {
        // Decoding keeps ASCII outside encoded words as it is, so other lines cannot become
        // one of the two.
        if (!StartsWithNoCase(raw, "CONTENT-") && raw.find("=?") == std::string::npos) continue;
        const std::string line = DecodeEncodedWords(raw);
        const std::string_view text = line;
        if (StartsWithNoCase(text, kContentType))
            framing.contentType = Trim(text.substr(kContentType.size()));
        else if (StartsWithNoCase(text, kTransferEncoding))
            framing.transferEncoding = Trim(text.substr(kTransferEncoding.size()));
    }
    framing.headerLength = reader.consumed();
    return framing;
}

// Whether a single text part in such a charset rules itself out by its bytes, freed of the
// transfer encoding only or not even of that: the charset conversion and the full match then
// need not run.
bool TextBodyRuledOut(const LiteralPrefilter& prefilter, const BodyFraming& framing,
                      std::string_view source) {
    const ContentTypeParts type = SplitContentType(framing.contentType);
    if (type.type != "text" || !PrefilterReadsCharset(ParameterValue(type.params, "charset")))
        return false;
    const std::string_view body = source.substr(std::min(framing.headerLength, source.size()));
    const std::string encoding = LCase(framing.transferEncoding);
    if (encoding == "quoted-printable") return !QuotedPrintableMayMatch(prefilter, body);
    if (encoding == "base64") return !prefilter.MayMatch(Base64Decode(body));
    return !prefilter.MayMatch(body);
}

}  // namespace

CriteriaMatcher::Criterion::Criterion(const std::string& entry)
    : pattern(WildcardEntry(entry)), prefilter(rules::MakeLikeString(WildcardEntry(entry))) {}

bool CriteriaMatcher::Criterion::Matches(const std::string& utf8) const {
    return prefilter.MayMatch(utf8) && pattern.Matches(rules::MatchText(utf8));
}

std::optional<CriteriaMatcher::Criterion> CriteriaMatcher::Compile(const std::string& entry) {
    if (entry.empty()) return std::nullopt;
    return Criterion(entry);
}

bool CriteriaMatcher::Holds(const std::optional<Criterion>& criterion, const std::string& text) {
    return !criterion || criterion->Matches(text);
}

CriteriaMatcher::CriteriaMatcher(const Criteria& criteria)
    : from_(Compile(criteria.from)),
      to_(Compile(criteria.to)),
      subject_(Compile(criteria.subject)),
      message_(Compile(criteria.message)) {}

bool CriteriaMatcher::Matches(std::string_view source) const {
    const std::string_view headerBlock = HeaderBlock(source);
    if (from_ || to_ || subject_) {
        const MailMessage headers = GetMailHeaders(std::string(headerBlock));
        if (!Holds(subject_, headers.Subject) || !Holds(to_, headers.To) ||
            !Holds(from_, headers.From))
            return false;
    }
    return !message_ || BodyMatches(headerBlock, source);
}

bool CriteriaMatcher::BodyMatches(std::string_view headerBlock, std::string_view source) const {
    if (TextBodyRuledOut(message_->prefilter, ReadBodyFraming(headerBlock), source)) return false;
    const MailMessage headers = GetMailHeaders(std::string(headerBlock));
    return message_->Matches(rules::DecodedBodyText(headers, std::string(source)));
}

}  // namespace orv::search
