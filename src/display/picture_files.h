// Inline pictures of shown messages as files for the web view. Each picture is written once
// per program run: showing a message again finds the files written for it before. A picture
// is known by the SHA-256 digest of its part's bytes (header lines and encoded body) and its
// extension, and its file is taken again while it is still in the data folder with the size
// it was written with. The files are temporary files that the clean-up at shutdown removes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orv {

struct PictureFile {
    std::string path;
    bool written = false;  // written now; false when the file of an earlier showing is taken
};

// The file for the picture part. decode gives the picture's bytes and is called only when
// the file has to be written. Throws ProgramError when it cannot be written.
PictureFile InlinePictureFile(std::string_view part, std::string_view extension,
                              const std::function<std::string()>& decode);

}  // namespace orv
