// Reading INI text with the private-profile rules: section and key names without case, the
// first of two equal sections or keys wins, ";" starts a comment, values lose their blanks
// and one pair of enclosing quotes and are cut to 499 bytes.
#pragma once

#include <map>
#include <string>

namespace orv {

// One section's keys and their values, names in lower case.
using IniSection = std::map<std::string, std::string>;
// The sections of a text by name in lower case; a repeated section adds its new keys to the
// first.
using IniSections = std::map<std::string, IniSection>;

// The sections of the text; values are kept as the file holds them (no charset conversion).
IniSections ParseIniText(const std::string& text);

}  // namespace orv
