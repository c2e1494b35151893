// The program's command line: its tokens, and the commands a token (or a text handed over
// by a second start) can carry.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace orv {

// Splits a command line: a token that starts with a double quote runs to the next double
// quote (the quotes are dropped); any other token runs to the next blank.
std::vector<std::string> TokenizeCommandLine(const std::string& commandLine);
// Joins program arguments back into one command line (arguments with blanks are quoted).
std::string JoinArguments(const std::vector<std::string>& args);

struct MailtoFields {
    std::string to;  // the address part, not decoded
    std::string subject;
    std::string cc;
    std::string bcc;
    std::string body;
};
// The fields of a "mailto:" link (the text after "mailto:").
MailtoFields ParseMailto(const std::string& link);

// What the main window does for each kind of command.
class CommandHandler {
  public:
    virtual ~CommandHandler() = default;
    virtual void NewMessage(const MailtoFields& fields, bool atStartUp) = 0;
    virtual void StartSendReceive() = 0;
    virtual void MinimizeWindow() = 0;
    virtual void BackupAll(const std::string& directory) = 0;
    virtual void OpenMessageFile(const std::string& path) = 0;
};

enum class CommandKind { Mailto, GetMail, Minimize, Backup, OpenFile, Nothing };
CommandKind ClassifyCommand(const std::string& cmd);

// Recognises the command and calls the handler; anything else ("#top#", "/log", a
// directory) does nothing.
void ExecCommand(const std::string& cmd, bool atStartUp, CommandHandler& handler);

// The text a second start hands to the running copy: its command line, or "#top#".
inline const std::string kBringToTop = "#top#";
std::string HandOverText(const std::vector<std::string>& args);

// True when any token is "/log" in any case.
bool WantsActivityLog(const std::vector<std::string>& tokens);

}  // namespace orv
