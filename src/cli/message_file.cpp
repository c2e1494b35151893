/*
 * Reads a message file whole in binary mode, so no bytes are translated, and passes it to
 * WithCrLfLineEnds, which puts a CR before each bare LF: "a\nb\r\n" becomes "a\r\nb\r\n".
 */
#include "cli/message_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/cli_command.h"

namespace orv::cli {

std::string WithCrLfLineEnds(const std::string& text) {
    std::string result;
    result.reserve(text.size() + text.size() / 32);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The i == 0 test keeps text[i - 1] inside the string when the text starts with an LF.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) result += '\r';
        result += text[i];
    }
    return result;
}

std::string ReadMessageFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw CliError("cannot read \"" + path + "\": it is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw CliError("cannot read \"" + path + "\": " + std::strerror(errno));
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) throw CliError("cannot read \"" + path + "\": " + std::strerror(errno));
    return WithCrLfLineEnds(bytes.str());
}

}  // namespace orv::cli
