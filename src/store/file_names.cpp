/*
 * Removes from names, or checks them for, the characters of two fixed sets that names used as file
 * names may not hold.
 */
#include "store/file_names.h"

#include <string_view>

#include "core/helpers.h"

namespace orv {

namespace {
constexpr std::string_view kNoFileNameChars = "\\/:*?\"<>|";
constexpr std::string_view kNoFolderNameChars = "\\/:*?\"<>|-.";
}  // namespace

std::string DeleteNoFNChars(const std::string& oldFileName) {
    std::string result;
    result.reserve(oldFileName.size());
    for (char c : oldFileName)
        if (kNoFileNameChars.find(c) == std::string_view::npos) result += c;
    return result;
}

bool IsInvalidFolderName(const std::string& name) {
    // The blank test uses the trimmed name, while the character test looks at the name as given.
    return Trim(name).empty() || name.find_first_of(kNoFolderNameChars) != std::string::npos;
}

}  // namespace orv
