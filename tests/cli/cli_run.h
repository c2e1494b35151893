// Runs orvmail-cli in the test process and keeps its exit code and both output streams.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_main.h"

namespace orv::test {

struct CliRun {
    int code;
    std::string out;
    std::string err;
};

inline CliRun Cli(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = cli::RunCli(args, out, err);
    return {code, out.str(), err.str()};
}

}  // namespace orv::test
