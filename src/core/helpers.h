// Small text helpers shared by every part of the program.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orv {

// The one-character string of code 0 that line readers return when no line is there.
inline const std::string kNoLine(1, '\0');

// A byte count as text: "0.00 Byte", "1.50 KB", ... with the locale's decimal separator.
std::string CalcByte(double value);

// Replaces every occurrence of toReplace (compared without case) by toInsert, searching on
// behind the inserted text, so the inserted text is never replaced again.
std::string ReplaceChars(const std::string& orgString, const std::string& toReplace,
                         const std::string& toInsert);

// The tolerant number parse of settings: the leading number of the text, 0 when none.
double Val(std::string_view text);
// The whole number of a setting text (Val rounded towards zero).
long ValLong(std::string_view text);

// Lower and upper case of the ASCII letters of UTF-8 text; other characters stay as they are
// and every position stays where it was. Names that must match whatever their letters
// (folder names) fold with LowerCaseUtf8 instead.
std::string LCase(std::string_view text);
std::string UCase(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
// Position of needle in text compared without case, or npos.
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from = 0);

// Blanks (and tabs) removed at both ends.
std::string Trim(std::string_view text);

// The name itself, or the first of "name (2)", "name (3)", ... that is not taken: how a new
// folder avoids the name of one that exists.
std::string FirstFreeName(const std::string& name,
                          const std::function<bool(const std::string&)>& taken);

// A number formatted with the locale's decimal separator and the given decimals.
std::string FormatFixed(double value, int decimals);

}  // namespace orv
