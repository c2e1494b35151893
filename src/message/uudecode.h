// Decoding of uuencoded files embedded in plain text.
#pragma once

#include <cstdint>
#include <string>

namespace orv {

class UUTools {
  public:
    // Decodes every begin/end block of the text file and returns how many files it wrote.
    // destDir ending with "/" is the folder for the names in the "begin" lines (only their
    // last path component is used; blocks named "", "." or ".." are skipped; a name already
    // taken in the folder gets a number, "x (2).txt", "x (3).txt", ..., so no file there is
    // overwritten); otherwise it is the complete output path, replaced when it exists. An
    // empty destDir means the input file's folder. Paths are as on disk (UTF-8); names from
    // "begin" lines are Windows-1252.
    std::int16_t UUDecodeFile(const std::string& inputFilename, const std::string& destDir);
};

}  // namespace orv
