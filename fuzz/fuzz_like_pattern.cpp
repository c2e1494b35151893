// Wildcard patterns of the filter rules against texts, both of any bytes: the first line is the
// rule entry, the rest the text. Regular expressions are left to their own target. Where both
// are short, the answer is compared with a plain dynamic-programming match of the same pattern.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/helpers.h"
#include "rules/like_pattern.h"

namespace {

constexpr std::size_t kCompareUpTo = 1 << 20;  // pattern length times text length
// Entries are typed in the rule editor; longer ones would only measure the matcher's known
// pattern-times-text worst case.
constexpr std::size_t kLongestEntry = 1000;

bool IsRegexEntry(const std::string& body) {
    return body.size() >= 2 && body.front() == '/' &&
           (body.back() == '/' || (body.size() >= 3 && body.ends_with("/i")));
}

bool Accepts(const std::wstring& like, std::size_t& at, wchar_t c) {
    const wchar_t p = like[at];
    if (like.compare(at, 3, L"[[]") == 0) {
        at += 2;
        return c == L'[';
    }
    if (p == L'?') return true;
    if (p == L'#') return c >= L'0' && c <= L'9';
    return c == p;
}

// Whether the whole text matches the whole like string, position by position.
bool ReferenceMatch(const std::wstring& like, const std::wstring& text) {
    std::vector<bool> reach(text.size() + 1, false);  // text prefixes the pattern so far matches
    reach[0] = true;
    for (std::size_t at = 0; at < like.size(); ++at) {
        std::vector<bool> next(text.size() + 1, false);
        if (like[at] == L'*') {
            bool any = false;
            for (std::size_t t = 0; t <= text.size(); ++t) next[t] = any = any || reach[t];
        } else {
            std::size_t end = at;
            for (std::size_t t = 0; t < text.size(); ++t) {
                end = at;
                if (reach[t] && Accepts(like, end, text[t])) next[t + 1] = true;
            }
            if (like.compare(at, 3, L"[[]") == 0) at += 2;
        }
        reach.swap(next);
    }
    return reach[text.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = std::min(input.find('\n'), input.size());
    if (lineEnd > kLongestEntry) return 0;
    const std::string entry(input.substr(0, lineEnd));
    const std::string_view text = input.substr(std::min(lineEnd + 1, input.size()));

    const bool negated = entry.size() > 4 && orv::StartsWithNoCase(entry, "NOT ");
    const std::string body = negated ? entry.substr(4) : entry;
    if (IsRegexEntry(body)) return 0;

    const orv::rules::Pattern pattern(entry);
    if (!pattern.problem().empty()) std::abort();
    const orv::rules::MatchText matchText(text);
    const bool matches = pattern.Matches(matchText);
    if (body.size() * text.size() > kCompareUpTo) return 0;
    const std::wstring like = orv::rules::MatchText(orv::rules::MakeLikeString(body)).lowered;
    if (matches != (ReferenceMatch(like, matchText.lowered) != negated)) std::abort();
    return 0;
}
