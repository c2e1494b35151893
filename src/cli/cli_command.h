// What every command of orvmail-cli looks like: a name, its help text, and a function that
// runs it on its own arguments. A command reports trouble by throwing CliError.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace orv::cli {

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // a missing folder, a bad number, an unreadable file, ...
constexpr int kExitUsage = 2;    // arguments the command does not understand

class CliError : public std::runtime_error {
  public:
    explicit CliError(const std::string& message, int exitCode = kExitFailure)
        : std::runtime_error(message), exitCode_(exitCode) {}
    int exitCode() const { return exitCode_; }

  private:
    int exitCode_;
};

// A usage error: the arguments do not fit the command.
inline CliError UsageError(const std::string& message) {
    return CliError(message, kExitUsage);
}

struct CliIo {
    std::ostream& out;
    std::ostream& err;
};

using Args = std::vector<std::string>;

// The value after the option at args[i]; moves i onto it. A usage error when none follows.
inline const std::string& OptionValue(const Args& args, std::size_t& i) {
    if (i + 1 >= args.size()) throw UsageError(args[i] + " needs a value");
    return args[++i];
}

struct Command {
    std::string name;
    std::string summary;  // one line for the command list
    std::string help;     // the whole text of "--help"
    void (*run)(const Args& args, CliIo& io);
};

}  // namespace orv::cli
