// The whole of orvmail-cli behind its main(): global options, the data folder, the command.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace orv::cli {

// Runs the command line (without the program name) and returns the exit code.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace orv::cli
