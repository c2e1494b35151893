// Message files given on the command line. Mail travels and is stored with CR LF line ends;
// files written on this system often have bare LF, which is taken as CR LF.
#pragma once

#include <string>

namespace orv::cli {

// Every LF that does not follow a CR becomes CR LF; everything else stays as it is.
std::string WithCrLfLineEnds(const std::string& text);

// The file's bytes with CR LF line ends. Throws CliError when it cannot be read.
std::string ReadMessageFile(const std::string& path);

}  // namespace orv::cli
