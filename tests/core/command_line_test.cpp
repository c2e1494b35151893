/*
 * Checks how the program reads its command line. TokenizeCommandLine splits the line into tokens,
 * ClassifyCommand decides what each token asks for, and ParseMailto takes a mailto link apart.
 * ExecCommand passes each command to a CommandHandler, and HandOverText joins tokens into a line
 * that tokenizes back to the same list.
 */
#include "core/command_line.h"

#include <gtest/gtest.h>

#include "support/temp_home.h"

namespace orv {
namespace {

TEST(CommandLine, Tokens) {
    struct Case {
        std::string line;
        std::vector<std::string> tokens;
    };
    // A quote counts only at the start of a token: it groups text up to the closing quote or the
    // end of the line. A quote inside a token stays as an ordinary letter.
    const Case cases[] = {
        {"", {}},
        {"/log", {"/log"}},
        {"  /log   /getmail ", {"/log", "/getmail"}},
        {"\"/home/a b/x.eml\" /minimize", {"/home/a b/x.eml", "/minimize"}},
        {"\"unterminated token", {"unterminated token"}},
        {"a\"b c", {"a\"b", "c"}},
    };
    for (const Case& c : cases) EXPECT_EQ(TokenizeCommandLine(c.line), c.tokens) << c.line;
}

TEST(CommandLine, MailtoLinks) {
    struct Case {
        std::string link;
        MailtoFields fields;
    };
    // Field names match in any case even when percent-encoded, and a later field replaces an
    // earlier one. "+" stays a plus, "%%" becomes one percent sign, the address before "?" is not
    // decoded, and a name without "=" gives an empty value.
    const Case cases[] = {
        {"a@b.example?subject=Hi%20there&body=a+b", {"a@b.example", "Hi there", "", "", "a+b"}},
        {"x%41@b.example", {"x%41@b.example", "", "", "", ""}},
        {"a@b?SUBJECT=one&Sub%6aect=two&cc=c%40d&bcc=e&body", {"a@b", "two", "c@d", "e", ""}},
        {"a@b?body=100%%&other=1", {"a@b", "", "", "", "100%"}},
    };
    for (const Case& c : cases) {
        MailtoFields f = ParseMailto(c.link);
        EXPECT_EQ(f.to, c.fields.to) << c.link;
        EXPECT_EQ(f.subject, c.fields.subject) << c.link;
        EXPECT_EQ(f.cc, c.fields.cc) << c.link;
        EXPECT_EQ(f.bcc, c.fields.bcc) << c.link;
        EXPECT_EQ(f.body, c.fields.body) << c.link;
    }
}

TEST(CommandLine, CommandKinds) {
    test::TempHome home;
    const std::string file = home.file("message.eml");
    test::TempHome::WriteFile(file, "Subject: x\r\n\r\n");
    struct Case {
        std::string cmd;
        CommandKind kind;
    };
    // Mailto, backup and the slash switches match in any case, and a switch is found even after
    // other letters, as in x/minimize. A path counts only when it names an existing file, so a
    // folder, a bare file name and a missing file give Nothing, as do "/LOG" and #top#.
    const Case cases[] = {
        {"MAILTO:a@b", CommandKind::Mailto},   {"/GetMail", CommandKind::GetMail},
        {"x/minimize", CommandKind::Minimize}, {"backup:/tmp/b", CommandKind::Backup},
        {file, CommandKind::OpenFile},         {home.path(), CommandKind::Nothing},
        {"message.eml", CommandKind::Nothing}, {"/LOG", CommandKind::Nothing},
        {"#top#", CommandKind::Nothing},       {home.file("missing.eml"), CommandKind::Nothing},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifyCommand(c.cmd), c.kind) << c.cmd;
}

TEST(CommandLine, HandOverTextAndLogSwitch) {
    // With no tokens the hand-over text is the #top# marker. A token with a space is quoted, so
    // tokenizing it gives the path back unchanged.
    EXPECT_EQ(HandOverText({}), "#top#");
    EXPECT_EQ(HandOverText({"/getmail", "/tmp/a b.eml"}), "/getmail \"/tmp/a b.eml\"");
    EXPECT_EQ(TokenizeCommandLine(HandOverText({"/tmp/a b.eml"})),
              std::vector<std::string>{"/tmp/a b.eml"});
    // The log switch is found in any case but must be a whole token, so /logfile does not count.
    EXPECT_TRUE(WantsActivityLog({"x", "/LOG"}));
    EXPECT_FALSE(WantsActivityLog({"/logfile"}));
}

// Records each handler call as a short text so the dispatch order can be compared. NewMessage adds
// ":start" when called at start-up.
struct RecordingHandler : CommandHandler {
    std::vector<std::string> calls;
    void NewMessage(const MailtoFields& f, bool atStartUp) override {
        calls.push_back("new:" + f.to + ":" + f.subject + (atStartUp ? ":start" : ""));
    }
    void StartSendReceive() override { calls.push_back("getmail"); }
    void MinimizeWindow() override { calls.push_back("minimize"); }
    void BackupAll(const std::string& d) override { calls.push_back("backup:" + d); }
    void OpenMessageFile(const std::string& p) override { calls.push_back("open:" + p); }
};

TEST(CommandLine, ExecCommandDispatches) {
    RecordingHandler handler;
    for (const char* cmd :
         {"mailto:a@b?subject=Hi", "/getmail", "/minimize", "Backup:/srv/b", "#top#"})
        ExecCommand(cmd, true, handler);
    // #top# produces no call, so five commands give four entries, and atStartUp=true reaches
    // NewMessage as ":start".
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"new:a@b:Hi:start", "getmail", "minimize",
                                                       "backup:/srv/b"}));
}

}  // namespace
}  // namespace orv
