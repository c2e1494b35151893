/*
 * Text helpers that work on the bytes of UTF-8 text. Case folding changes only ASCII letters, so
 * the lowered and original texts have the same positions; ReplaceChars relies on this when it
 * searches a lowered copy and copies from the original. The file also holds the tolerant number
 * parse of settings, byte-count formatting, trimming and the choice of a free name.
 */
#include "core/helpers.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace orv {

namespace {

// Text is UTF-8: only ASCII letters change case, so a lowered text keeps the length and the
// positions of the original (callers search the lowered text and cut the original there),
// and no byte of a multi-byte character is touched.
unsigned char LowerByte(unsigned char c) {
    // 32 is the distance between 'A' and 'a' in ASCII.
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

unsigned char UpperByte(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

}  // namespace

std::string FormatFixed(double value, int decimals) {
    char buffer[64];
    // The precision comes from the argument, so 1.5 with 2 decimals gives "1.50".
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

std::string CalcByte(double value) {
    double kb = value / 1024;
    if (kb < 1) return FormatFixed(value, 2) + " Byte";
    double mb = kb / 1024;
    if (mb < 1) return FormatFixed(kb, 2) + " KB";
    double gb = mb / 1024;
    if (gb < 1) return FormatFixed(mb, 2) + " MB";
    return FormatFixed(gb, 2) + " GB";
}

std::string ReplaceChars(const std::string& orgString, const std::string& toReplace,
                         const std::string& toInsert) {
    // An empty needle would match at every position without advancing, so the text is returned
    // unchanged.
    if (toReplace.empty()) return orgString;
    const std::string haystack = LCase(orgString);
    const std::string needle = LCase(toReplace);
    std::string result;
    result.reserve(orgString.size());
    std::size_t from = 0;
    for (std::size_t hit; (hit = haystack.find(needle, from)) != std::string::npos;) {
        result.append(orgString, from, hit - from);
        result += toInsert;
        // The search goes on in the original behind the match, and the inserted text is never
        // searched. For example, replacing "a" by "aa" in "Ab" gives "aab".
        from = hit + needle.size();
    }
    result.append(orgString, from, std::string::npos);
    return result;
}

double Val(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // from_chars does not accept a leading '+', so it is skipped here together with leading blanks
    // and tabs.
    if (i < text.size() && text[i] == '+') ++i;
    // Text whose number does not start with a digit, '-' or '.' gives 0, as "abc" and "" do.
    if (i == text.size() ||
        !(std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '-' || text[i] == '.'))
        return 0;
    double value = 0;
    // from_chars ignores the locale: settings always write "." as the decimal point.
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    (void)end;
    // Parsing stops at the first character that cannot continue the number, so "12abc" gives 12. A
    // failed parse such as "." or "-" gives 0.
    return ec == std::errc() ? value : 0;
}

long ValLong(std::string_view text) {
    // The cast drops the fraction: "-3.9" gives -3.
    return static_cast<long>(Val(text));
}

std::string LCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(LowerByte(static_cast<unsigned char>(c)));
    return out;
}

std::string UCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(UpperByte(static_cast<unsigned char>(c)));
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerByte(static_cast<unsigned char>(a[i])) !=
            LowerByte(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string FirstFreeName(const std::string& name,
                          const std::function<bool(const std::string&)>& taken) {
    std::string candidate = name;
    // Numbering starts at 2 because the plain name counts as the first. The loop runs for as long
    // as taken answers true.
    for (int n = 2; taken(candidate); ++n) candidate = name + " (" + std::to_string(n) + ")";
    return candidate;
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from) {
    // An empty needle matches at from itself, as std::string::find does, provided from is not past
    // the end.
    if (needle.empty()) return from <= text.size() ? from : std::string::npos;
    // The bound keeps the compared window inside the text; a from past the end finds nothing.
    for (std::size_t i = from; i + needle.size() <= text.size(); ++i)
        if (EqualsNoCase(text.substr(i, needle.size()), needle)) return i;
    return std::string::npos;
}

std::string Trim(std::string_view text) {
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    std::size_t end = text.find_last_not_of(" \t");
    // end cannot be before begin here, since a non-blank byte was found.
    return std::string(text.substr(begin, end - begin + 1));
}

}  // namespace orv
