// orvmail-cli: the command-line companion of ORVAN Mail for scripting mail and for checking a
// data folder from outside the program.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_main.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return orv::cli::RunCli(args, std::cout, std::cerr);
}
