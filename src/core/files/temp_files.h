// Temporary files and folders in the data folder, named "~" + a prefix + six unique characters
// (+ a suffix), so the clean-up at shutdown ("~ov*") finds them. Each is made new by the call,
// never an existing file or a link put in its place, and only the user may read it (files
// 0600, folders 0700).
#pragma once

#include <string>
#include <string_view>

namespace orv {

// Makes a new temporary file "~" + prefix + unique part + suffix holding the bytes and returns
// its path. A file that cannot be written whole is removed again. Throws ProgramError.
std::string CreateTempFile(const std::string& prefix, const std::string& suffix,
                           std::string_view bytes = {});

// Makes a new empty temporary folder "~" + prefix + unique part and returns its path with a
// trailing "/". Throws ProgramError.
std::string CreateTempFolder(const std::string& prefix);

// Makes a new empty file "~" + the first two characters of appKz + a unique part + ".tmp" and
// returns the same name with `ext` in place of "tmp". The made file stays as the name's
// reservation; the returned file itself is not made. "" when no file could be made.
std::string TempFileName(const std::string& appKz, const std::string& ext);

}  // namespace orv
