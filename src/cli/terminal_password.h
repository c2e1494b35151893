// Reading a password from the controlling terminal, with echo off, whatever stdin is.
#pragma once

#include <optional>
#include <string>

namespace orv::cli {

// Shows the prompt on the terminal and reads one line without echoing it. Nothing when the
// process has no controlling terminal (a pipe, a cron job).
std::optional<std::string> ReadPasswordFromTerminal(const std::string& prompt);

}  // namespace orv::cli
