// orvmail-cli: the command-line companion of ORVAN Mail for scripting mail and for checking a
// data folder from outside the program.
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_keyring.h"
#include "cli/cli_main.h"
#include "core/secrets/keyring_store.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Account passwords the program keeps in the desktop's keyring are read from there, and
    // new ones are kept there, whenever a keyring answers in this session.
    orv::cli::CliKeyring keyring;
    orv::InstallKeyring(&keyring);
    const int result = orv::cli::RunCli(args, std::cout, std::cerr);
    orv::InstallKeyring(nullptr);
    return result;
}
