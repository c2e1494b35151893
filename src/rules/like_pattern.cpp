/*
 * Turns one rule entry into a matcher. The constructor strips a "NOT " prefix, then either
 * compiles an RE2 expression or builds wildcard tokens from a lower-cased, sigma-folded wide
 * string. Matches tests regular expressions against MatchText::asWritten and wildcards against
 * MatchText::lowered. Text and pattern go through the same lowering and folding, so wildcard
 * matching ignores case. A refused expression leaves its reason in problem_.
 */
#include "rules/like_pattern.h"

#include <re2/re2.h>

#include <algorithm>
#include <optional>

#include "core/helpers.h"
#include "core/text_codec.h"

namespace orv::rules {

namespace {

constexpr std::string_view kNotPrefix = "NOT ";
constexpr wchar_t kFinalSigma = 0x03C2;
constexpr wchar_t kSigma = 0x03C3;

bool IsNegated(const std::string& entry) {
    // The size check keeps an entry of just "NOT " from being negated; it then stays a wildcard
    // for that text. The prefix is matched in any case.
    return entry.size() > kNotPrefix.size() && StartsWithNoCase(entry, kNotPrefix);
}

// "/expression/" or "/expression/i": the expression and whether case is ignored.
std::optional<std::pair<std::string, bool>> RegexBody(const std::string& entry) {
    // "/abc/" gives ("abc", false) and "/abc/i" gives ("abc", true). "/" and "/i" give nothing, so
    // they are read as wildcards.
    if (entry.size() < 2 || entry.front() != '/') return std::nullopt;
    if (entry.back() == '/') return std::make_pair(entry.substr(1, entry.size() - 2), false);
    if (entry.size() >= 3 && entry.ends_with("/i"))
        return std::make_pair(entry.substr(1, entry.size() - 3), true);
    return std::nullopt;
}

// Lower case as wide characters, with the final sigma folded onto sigma: lower case alone keeps
// "ς" and "σ" apart although both are the lower case of "Σ".
std::wstring FoldedWide(std::string_view lowered) {
    std::wstring wide = Utf8ToWide(lowered);
    // Folding both pattern and text the same way lets a pattern with σ match a text with ς, and
    // the reverse.
    std::replace(wide.begin(), wide.end(), kFinalSigma, kSigma);
    return wide;
}

}  // namespace

std::string MakeLikeString(const std::string& text) {
    // Examples: "abc" becomes "*abc*", "[abc]" becomes "abc", "[abc" becomes "abc*", and "a[b"
    // becomes "*a[[]b*". The anchor brackets are removed before the escaping, so they are never
    // escaped. An empty text becomes "*", which matches every text.
    std::string like = text;
    if (like.starts_with('['))
        like.erase(0, 1);
    else if (!like.starts_with('*'))
        like = '*' + like;
    if (like.ends_with(']'))
        like.pop_back();
    else if (!like.ends_with('*'))
        like += '*';
    return ReplaceChars(like, "[", "[[]");
}

std::wstring Utf8ToWide(std::string_view text) {
    // Compilation fails where wchar_t is 16 bits, so a code point never has to be split over two
    // characters.
    static_assert(sizeof(wchar_t) == sizeof(char32_t), "a wide character holds a code point");
    const std::u32string codePoints = Utf8ToCodePoints(text);
    return std::wstring(codePoints.begin(), codePoints.end());
}

MatchText::MatchText(std::string_view utf8)
    : asWritten(ReplaceMalformedUtf8(utf8)), lowered(FoldedWide(LowerCaseUtf8(utf8))) {}

bool Pattern::Token::Accepts(wchar_t c) const {
    switch (kind) {
        case Kind::OneChar:
            return true;
        case Kind::OneDigit:
            return c >= L'0' && c <= L'9';
        case Kind::Literal:
            return c == literal;
        case Kind::AnyRun:
            // An AnyRun accepts no single character; wildcardMatches handles runs itself.
            break;
    }
    return false;
}

Pattern::Pattern(const std::string& entry) : entry_(entry) {
    negate_ = IsNegated(entry);
    // Negation comes first, so "NOT /x/" is a negated regular expression.
    const std::string body = negate_ ? entry.substr(kNotPrefix.size()) : entry;
    if (auto regex = RegexBody(body)) {
        compileRegex(regex->first, regex->second);
    } else {
        compileWildcard(body);
    }
}

void Pattern::compileWildcard(const std::string& body) {
    // The pattern is lowered after MakeLikeString, so every "[" in it is already in the "[[]" form
    // that the loop below expects.
    const std::wstring like = FoldedWide(LowerCaseUtf8(MakeLikeString(body)));
    for (std::size_t i = 0; i < like.size(); ++i) {
        const wchar_t c = like[i];
        if (c == L'*') {
            tokens_.push_back({Token::Kind::AnyRun});
        } else if (c == L'?') {
            tokens_.push_back({Token::Kind::OneChar});
        } else if (c == L'#') {
            tokens_.push_back({Token::Kind::OneDigit});
        } else if (like.compare(i, 3, L"[[]") == 0) {
            tokens_.push_back({Token::Kind::Literal, L'['});
            i += 2;
        } else {
            tokens_.push_back({Token::Kind::Literal, c});
        }
    }
}

void Pattern::compileRegex(const std::string& body, bool ignoreCase) {
    isRegex_ = true;
    RE2::Options options;
    options.set_case_sensitive(!ignoreCase);
    // A refused expression writes no log; its error goes only into problem_. regex_ then stays
    // null, and Matches checks problem_ before it would use regex_.
    options.set_log_errors(false);
    auto regex = std::make_shared<const RE2>(body, options);
    if (regex->ok()) {
        regex_ = std::move(regex);
    } else {
        problem_ = "the regular expression /" + body + "/ is refused (" + regex->error() + ")";
    }
}

// A whole-text match; on a mismatch the text resumes one character further behind the most
// recent "*", which is enough because every other token takes exactly one character.
bool Pattern::wildcardMatches(std::wstring_view text) const {
    // Example: the tokens "*", "a", "b" against "aab". The star records text 0, and "a" matches.
    // Then "a" fails against "b", so the match restarts at token 1 with text 1. Now "a" and "b"
    // match, and all tokens are used, so the result is true.
    std::size_t t = 0;
    std::size_t p = 0;
    std::optional<std::size_t> starToken;
    std::size_t starText = 0;
    while (t < text.size()) {
        if (p < tokens_.size() && tokens_[p].kind == Token::Kind::AnyRun) {
            starToken = p++;
            starText = t;
        } else if (p < tokens_.size() && tokens_[p].Accepts(text[t])) {
            ++p;
            ++t;
        } else if (starToken) {
            p = *starToken + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < tokens_.size() && tokens_[p].kind == Token::Kind::AnyRun) ++p;
    return p == tokens_.size();
}

bool Pattern::Matches(const MatchText& text) const {
    // A refused expression never matches, with or without NOT.
    if (!problem_.empty()) return false;
    bool match = false;
    if (isRegex_) {
        // PartialMatch finds the expression anywhere in the text unless it is anchored. Its case
        // follows the /i flag, unlike wildcards.
        match = RE2::PartialMatch(text.asWritten, *regex_);
    } else {
        match = wildcardMatches(text.lowered);
    }
    return negate_ ? !match : match;
}

}  // namespace orv::rules
