// Names for temporary files in the data folder, which shutdown removes ("~OV" + anything).
// Qt-free.
#pragma once

#include <string>

namespace orv {

// Creates a new empty file "~" + the first two characters of appKz + a unique part + ".tmp"
// in the data folder and returns the same name with `ext` in place of "tmp". The created file
// stays as the name's reservation; the returned file itself is not created. "" when no file
// could be created.
std::string TempFileName(const std::string& appKz, const std::string& ext);

}  // namespace orv
