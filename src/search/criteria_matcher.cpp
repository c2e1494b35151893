#include "search/criteria_matcher.h"

#include <algorithm>

#include "core/charset_decoder.h"
#include "core/helpers.h"
#include "message/base64.h"
#include "message/mail_headers.h"
#include "message/mime_parts.h"
#include "message/quoted_printable.h"
#include "rules/body_text.h"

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

// Whether a single text part in such a charset rules itself out by its bytes, freed of the
// transfer encoding only: the charset conversion and the full match then need not run.
bool TextBodyRuledOut(const LiteralPrefilter& prefilter, const MailMessage& headers,
                      std::string_view source) {
    const ContentTypeParts type = SplitContentType(headers.ContentType);
    if (type.type != "text" || !PrefilterReadsCharset(ParameterValue(type.params, "charset")))
        return false;
    const auto start = static_cast<std::size_t>(std::max(headers.HeaderLength, 0));
    const std::string_view body = source.substr(std::min(start, source.size()));
    const std::string encoding = LCase(headers.ContentTransferEncoding);
    if (encoding == "quoted-printable") return !prefilter.MayMatch(QPDecode(body));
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
    const MailMessage headers = GetMailHeaders(std::string(HeaderBlock(source)));
    if (!Holds(subject_, headers.Subject) || !Holds(to_, headers.To) || !Holds(from_, headers.From))
        return false;
    return !message_ || BodyMatches(headers, source);
}

bool CriteriaMatcher::BodyMatches(const MailMessage& headers, std::string_view source) const {
    if (TextBodyRuledOut(message_->prefilter, headers, source)) return false;
    return message_->Matches(rules::DecodedBodyText(headers, std::string(source)));
}

}  // namespace orv::search
