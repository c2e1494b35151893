// Whole-file writes that never leave a half-written file: the text goes to a temporary file
// beside the target, is flushed to disk, renamed over the target, and the folder is flushed.
#pragma once

#include <string>

namespace orv {

// Throws ProgramError (naming the path) when the file cannot be written; the old file then stays
// as it was.
void WriteFileAtomically(const std::string& path, const std::string& bytes, unsigned mode = 0600);
// Reads the whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);
// Creates the file, readable and writable by the user alone, when it does not exist; an existing
// file stays as it is. For files then opened through a stream, which would create them readable
// by everyone. Failures are left to that open.
void CreatePrivateFile(const std::string& path);

}  // namespace orv
