#include "search/criteria_matcher.h"

#include <string>

#include "message/mail_headers.h"
#include "rules/body_text.h"

namespace orv::search {
namespace {

// A search criterion is a wildcard pattern only. Putting the "*" in front that an unanchored
// entry gets anyway keeps the rule engine from reading a leading "NOT " as a negation or
// "/.../" as a regular expression, without changing what the pattern matches.
std::optional<rules::Pattern> SearchPattern(const std::string& entry) {
    if (entry.empty()) return std::nullopt;
    const bool anchoredOrStarred = entry.starts_with('[') || entry.starts_with('*');
    return rules::Pattern(anchoredOrStarred ? entry : "*" + entry);
}

bool FieldMatches(const std::optional<rules::Pattern>& pattern, const std::string& text) {
    return !pattern || pattern->Matches(rules::MatchText(text));
}

std::string_view HeaderBlock(std::string_view source) {
    const std::size_t end = source.find("\r\n\r\n");
    return end == std::string_view::npos ? source : source.substr(0, end + 4);
}

}  // namespace

CriteriaMatcher::CriteriaMatcher(const Criteria& criteria)
    : from_(SearchPattern(criteria.from)),
      to_(SearchPattern(criteria.to)),
      subject_(SearchPattern(criteria.subject)),
      message_(SearchPattern(criteria.message)) {}

bool CriteriaMatcher::Matches(std::string_view source) const {
    const MailMessage headers = GetMailHeaders(std::string(HeaderBlock(source)));
    if (!FieldMatches(subject_, headers.Subject) || !FieldMatches(to_, headers.To) ||
        !FieldMatches(from_, headers.From))
        return false;
    if (!message_) return true;
    return FieldMatches(message_, rules::DecodedBodyText(headers, std::string(source)));
}

}  // namespace orv::search
