// Temporary files of message display (HTML pages, inline pictures): created new and unique in
// the data folder, named "~" + prefix + a unique part + "." + extension, so the clean-up at
// shutdown ("~ov*") finds them.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// Writes the bytes to a new temporary file and returns its path (UTF-8, as on disk). The
// extension is reduced to letters and digits (at most 10); "tmp" when nothing remains.
// Throws ProgramError when the file cannot be written.
std::string WriteTempFile(const std::string& prefix, std::string_view extension,
                          std::string_view bytes);

// The extension as WriteTempFile uses it.
std::string SafeTempExtension(std::string_view extension);

}  // namespace orv
