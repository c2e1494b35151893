// orvmail-cli compose and rules test on a temporary data folder.
#include <gtest/gtest.h>

#include "cli_run.h"
#include "core/accounts/accounts.h"
#include "core/settings/registry.h"
#include "message/mail_headers.h"
#include "rules/rule_set.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

class ComposeRulesTest : public ::testing::Test {
  protected:
    // Every test needs the account k0001 that --account names, and its address must show up in
    // From.
    void SetUp() override {
        Account account;
        account.key = "k0001";
        account.mailAddress = "jane@example.org";
        account.userFullName = "Jane Doe";
        WriteAccount(account);
    }

    std::string WriteFile(const std::string& name, const std::string& bytes) {
        TempHome::WriteFile(files.file(name), bytes);
        return files.file(name);
    }

    // Collects the sources of all messages listed in the Outbox, to tell whether a compose run
    // stored anything.
    static std::vector<std::string> Outbox() {
        std::vector<std::string> sources;
        for (const ListedMessage& m : ReadFolder("Outbox").messages)
            sources.push_back(ReadMessageSource("Outbox", m.number, m.record));
        return sources;
    }

    TempHome files;
    TempHome home;
};

TEST_F(ComposeRulesTest, ComposePrintsASourceThatReadsBack) {
    const std::string body = WriteFile("body.txt",
                                       "Gr\xC3\xBC\xC3\x9F"
                                       "e aus K\xC3\xB6ln\r\n");
    const std::string attached = WriteFile("notes.txt", "remember the milk\n");
    // Without --queue, compose only prints the message source on standard output.
    const CliRun run = Cli({"compose", "--account", "k0001", "--to", "bob@example.com", "--cc",
                            "carol@example.com", "--subject", "Caf\xC3\xA9 plans", "--body-file",
                            body, "--attach", attached});
    ASSERT_EQ(run.code, 0) << run.err;
    // Reading the printed source back gives the UTF-8 subject decoded and the recipients as given.
    const MailMessage headers = GetMailHeaders(run.out);
    EXPECT_EQ(headers.Subject, "Caf\xC3\xA9 plans");
    EXPECT_EQ(headers.To, "bob@example.com");
    EXPECT_EQ(headers.CC, "carol@example.com");
    // X-Unsent carries "1;" and the account key, the same value a queued message gets.
    EXPECT_EQ(headers.XUnsent, "1;k0001");
    EXPECT_NE(headers.From.find("jane@example.org"), std::string::npos);
    // The attachment makes the message multipart/mixed, and its file name appears in the source.
    EXPECT_NE(run.out.find("multipart/mixed"), std::string::npos);
    EXPECT_NE(run.out.find("notes.txt"), std::string::npos);
    // Printing stores nothing.
    EXPECT_TRUE(Outbox().empty());
}

TEST_F(ComposeRulesTest, HtmlGetsAPlainAlternative) {
    const std::string html =
        WriteFile("page.html", "<html><body><p>Hello <b>there</b></p></body></html>");
    // An HTML body goes out as multipart/alternative: a plain text part sits beside the markup,
    // and the markup stays as written.
    const CliRun run = Cli({"compose", "--account", "k0001", "--to", "bob@example.com", "--subject",
                            "Page", "--html", html});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("multipart/alternative"), std::string::npos);
    EXPECT_NE(run.out.find("text/plain"), std::string::npos);
    EXPECT_NE(run.out.find("<b>there</b>"), std::string::npos);
}

TEST_F(ComposeRulesTest, QueueStoresTheMessageInTheOutbox) {
    // --queue stores the message in the Outbox, still marked unsent for k0001.
    const CliRun run = Cli({"compose", "--account", "k0001", "--to", "bob@example.com", "--subject",
                            "Queued", "--queue"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> queued = Outbox();
    ASSERT_EQ(queued.size(), 1u);
    const MailMessage headers = GetMailHeaders(queued[0]);
    EXPECT_EQ(headers.Subject, "Queued");
    EXPECT_EQ(headers.XUnsent, "1;k0001");
}

TEST_F(ComposeRulesTest, AddressesOfDomainsWithoutADotAreAccepted) {
    // Single-label domains such as localhost pass the address checks, also inside the form with a
    // display name.
    const CliRun run = Cli({"compose", "--account", "k0001", "--to", "user@localhost", "--cc",
                            "\"Ann\" <ann@intranet>", "--subject", "Local", "--queue"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<std::string> queued = Outbox();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(GetMailHeaders(queued[0]).To, "user@localhost");
}

TEST_F(ComposeRulesTest, ComposeRefusesWhatItWouldHaveToGuess) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // Each case fails, prints nothing on standard output and names what was wrong. The cases are:
    // a missing recipient or subject; an address without a local part, '@' or domain; a bad --bcc;
    // an unknown or missing account; an unreadable body file; an option without its value; and an
    // unknown option.
    const Case cases[] = {
        {{"--account", "k0001", "--subject", "s"}, "recipient"},
        {{"--account", "k0001", "--to", "bob@example.com"}, "subject"},
        {{"--account", "k0001", "--to", "bob", "--subject", "s"}, "\"bob\""},
        {{"--account", "k0001", "--to", "@localhost", "--subject", "s"}, "\"@localhost\""},
        {{"--account", "k0001", "--to", "bob@", "--subject", "s"}, "\"bob@\""},
        {{"--account", "k0001", "--to", "a@b.org", "--bcc", "nobody", "--subject", "s"}, "--bcc"},
        {{"--account", "k0007", "--to", "a@b.org", "--subject", "s"}, "k0007"},
        {{"--to", "a@b.org", "--subject", "s"}, "--account"},
        {{"--account", "k0001", "--to", "a@b.org", "--subject", "s", "--body-file",
          files.file("missing.txt")},
         "missing.txt"},
        {{"--account", "k0001", "--to", "a@b.org", "--subject"}, "--subject"},
        {{"--account", "k0001", "--to", "a@b.org", "--subject", "s", "--urgent"}, "--urgent"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"compose"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = Cli(args);
        EXPECT_NE(run.code, 0) << c.error;
        EXPECT_TRUE(run.out.empty()) << c.error;
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    }
    // None of the refused runs queued a message.
    EXPECT_TRUE(Outbox().empty());
}

TEST_F(ComposeRulesTest, RulesTestExplainsTheMatchingRule) {
    // Rule k0000 is named "Reports", with condition 1 enabled on the text "report" and order 1
    // enabled.
    const std::string path = rules::RuleListKeyPath() + "\\k0000";
    SetKeyValue(path, "", "Reports");
    SetKeyValue(path, "Cond1Enabled", "1");
    SetKeyValue(path, "Cond1Entry", "report");
    SetKeyValue(path, "Order1Enabled", "1");
    SetKeyValue(rules::RuleListKeyPath(), "0", "Reports");
    SetKeyValue(rules::RuleListKeyPath(), "", "1");
    const std::string report = WriteFile(
        "a.eml",
        "From: ann@example.org\r\nTo: jane@example.org\r\nSubject: Weekly report\r\n\r\nx\r\n");
    const std::string other = WriteFile(
        "b.eml", "From: ann@example.org\r\nTo: jane@example.org\r\nSubject: Lunch\r\n\r\nx\r\n");
    ASSERT_EQ(Cli({"import", "Inbox", report, other}).code, 0);

    // The subject of message 2 holds "report", so the rule matches. The output names the rule with
    // its key and gives Trash as the destination.
    CliRun run = Cli({"rules", "test", "Inbox", "2"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("Rule \"Reports\" (k0000) matched"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Destination: Trash\n"), std::string::npos) << run.out;

    run = Cli({"rules", "test", "Inbox", "3"});
    ASSERT_EQ(run.code, 0) << run.err;
    // Message 3 matches no rule and stays in the folder it was tested in.
    EXPECT_EQ(run.out, "No rule matched.\nDestination: Inbox\n");

    // A missing message number and the unknown subcommand check are both refused.
    EXPECT_NE(Cli({"rules", "test", "Inbox"}).code, 0);
    EXPECT_NE(Cli({"rules", "check", "Inbox", "2"}).code, 0);
}

}  // namespace
}  // namespace orv::test
