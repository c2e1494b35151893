/*
 * Turns the program's command line into tokens, joins arguments back into one text to hand to a
 * running copy, and dispatches one command text to a CommandHandler. ExecCommand classifies the
 * text with ClassifyCommand. It then strips the seven-character "mailto:" or "backup:" prefix and,
 * for a mail link, splits the rest with ParseMailto. A second start with no arguments hands over
 * "#top#", which ClassifyCommand maps to Nothing, so ExecCommand calls no handler for it.
 */
#include "core/command_line.h"

#include <filesystem>

#include "core/helpers.h"
#include "core/percent_decode.h"

namespace orv {

std::vector<std::string> TokenizeCommandLine(const std::string& commandLine) {
    std::vector<std::string> tokens;
    std::size_t pos = 0;
    while (pos < commandLine.size()) {
        if (commandLine[pos] == ' ') {
            ++pos;
            continue;
        }
        if (commandLine[pos] == '"') {
            std::size_t close = commandLine.find('"', pos + 1);
            // An unclosed quote takes the rest of the line: for "a b the token is a b.
            if (close == std::string::npos) close = commandLine.size();
            tokens.push_back(commandLine.substr(pos + 1, close - pos - 1));
            // pos lands just past the closing quote; when the quote was unclosed it lands past the
            // end and the loop stops.
            pos = close + 1;
        } else {
            std::size_t blank = commandLine.find(' ', pos);
            if (blank == std::string::npos) blank = commandLine.size();
            tokens.push_back(commandLine.substr(pos, blank - pos));
            pos = blank;
        }
    }
    return tokens;
}

std::string JoinArguments(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) {
        if (!line.empty()) line += ' ';
        // An empty argument becomes "" so it still yields a token when split again, and an
        // argument with a blank is quoted so TokenizeCommandLine keeps it whole.
        line += arg.find(' ') == std::string::npos && !arg.empty() ? arg : "\"" + arg + "\"";
    }
    return line;
}

MailtoFields ParseMailto(const std::string& link) {
    MailtoFields fields;
    std::size_t question = link.find('?');
    // With no '?', npos makes substr take the whole link as the address.
    fields.to = link.substr(0, question);
    if (question == std::string::npos) return fields;
    std::string query = link.substr(question + 1);
    std::size_t start = 0;
    // The <= lets the last piece after the final '&' be parsed; a trailing '&' yields one empty
    // piece, whose empty name matches no field.
    while (start <= query.size()) {
        std::size_t amp = query.find('&', start);
        if (amp == std::string::npos) amp = query.size();
        std::string piece = query.substr(start, amp - start);
        std::size_t equals = piece.find('=');
        // The name is lowercased before decoding, so Subject and SUBJECT both match; a repeated
        // name overwrites the earlier value.
        std::string name = PercentDecode(LCase(piece.substr(0, equals)), DoublePercent::OnePercent);
        std::string value = equals == std::string::npos ? std::string()
                                                        : PercentDecode(piece.substr(equals + 1),
                                                                        DoublePercent::OnePercent);
        if (name == "subject")
            fields.subject = value;
        else if (name == "cc")
            fields.cc = value;
        else if (name == "bcc")
            fields.bcc = value;
        else if (name == "body")
            fields.body = value;
        start = amp + 1;
    }
    return fields;
}

namespace {

bool IsExistingFile(const std::string& path) {
    std::error_code ec;
    // Only absolute paths of regular files count; the error_code overload turns filesystem
    // failures into false instead of an exception.
    return !path.empty() && path[0] == '/' && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

CommandKind ClassifyCommand(const std::string& cmd) {
    // Order matters: a mailto link containing "/getmail" is still a Mailto, and a path containing
    // "/minimize" is a Minimize, not an OpenFile.
    if (StartsWithNoCase(cmd, "mailto:")) return CommandKind::Mailto;
    if (FindNoCase(cmd, "/getmail") != std::string::npos) return CommandKind::GetMail;
    if (FindNoCase(cmd, "/minimize") != std::string::npos) return CommandKind::Minimize;
    if (StartsWithNoCase(cmd, "backup:")) return CommandKind::Backup;
    if (IsExistingFile(cmd)) return CommandKind::OpenFile;
    return CommandKind::Nothing;
}

void ExecCommand(const std::string& cmd, bool atStartUp, CommandHandler& handler) {
    switch (ClassifyCommand(cmd)) {
        case CommandKind::Mailto:
            // 7 is the length of both "mailto:" and "backup:", so the prefix is dropped:
            // "mailto:a@b?subject=x" passes "a@b?subject=x" to ParseMailto.
            handler.NewMessage(ParseMailto(cmd.substr(7)), atStartUp);
            break;
        case CommandKind::GetMail:
            handler.StartSendReceive();
            break;
        case CommandKind::Minimize:
            handler.MinimizeWindow();
            break;
        case CommandKind::Backup:
            handler.BackupAll(cmd.substr(7));
            break;
        case CommandKind::OpenFile:
            handler.OpenMessageFile(cmd);
            break;
        case CommandKind::Nothing:
            break;
    }
}

std::string HandOverText(const std::vector<std::string>& args) {
    std::string line = JoinArguments(args);
    return line.empty() ? kBringToTop : line;
}

bool WantsActivityLog(const std::vector<std::string>& tokens) {
    for (const std::string& token : tokens)
        if (EqualsNoCase(token, "/log")) return true;
    return false;
}

}  // namespace orv
