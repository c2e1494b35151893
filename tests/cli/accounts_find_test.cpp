// orvmail-cli accounts add --find with the provider table in the config folder: the steps are
// written out and the account takes the servers found. Only the table answers here, so no
// lookup leaves the machine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <iostream>
#include <sstream>

#include "cli_run.h"
#include "core/accounts/accounts.h"
#include "core/accounts/provider_table.h"
#include "support/hostile_pop3.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

using testing::HasSubstr;

// Points std::cin at a string stream for one run, so that --password-stdin reads this input
// instead of the terminal. The old buffer is put back before returning, and clear() drops the
// end-of-file state the read leaves, so a later run that reads std::cin does not fail at once.
CliRun CliWithInput(const std::vector<std::string>& args, const std::string& input) {
    std::istringstream in(input);
    std::streambuf* const previous = std::cin.rdbuf(in.rdbuf());
    CliRun run = Cli(args);
    std::cin.rdbuf(previous);
    std::cin.clear();
    return run;
}

const char kProviders[] = R"({"format": 1, "providers": [
  {"id": "find", "name": "Find Mail", "domains": ["find.example"],
   "pop3": {"host": "pop.find.example", "port": 995, "security": "tls"},
   "smtp": {"host": "smtp.find.example", "port": 587, "security": "starttls"},
   "login": "local-part", "pop3SwitchOn": "Settings > POP3 > On.",
   "signIn": ["app-password"], "appPasswordHint": "Make one at https://find.example/app."},
  {"id": "nopop", "name": "No Pop", "domains": ["nopop.example"], "pop3": null,
   "smtp": {"host": "smtp.nopop.example", "port": 465, "security": "tls"},
   "signIn": ["password"], "note": "No Pop offers no POP3."}]})";

class AccountsFindTest : public ::testing::Test {
  protected:
    // Runs before each test, once the member home exists, so every test starts from one fresh
    // table and an empty account list.
    void SetUp() override { TempHome::WriteFile(home.file(kUserProviderTableFile), kProviders); }

    // The arguments every --find run shares; the tests append --yes, --password-stdin or a
    // clashing option to them.
    static std::vector<std::string> FindArgs(const std::string& address) {
        return {"accounts", "add", "--name", "Found", "--address", address, "--find"};
    }

    TempHome home;
};

TEST_F(AccountsFindTest, TheAccountTakesTheServersFoundOnceConfirmed) {
    std::vector<std::string> args = FindArgs("ann@find.example");
    args.insert(args.end(), {"--yes", "--password-stdin"});
    // The password is read without its newline: the stored pop3Pass is "app-pw".
    const CliRun run = CliWithInput(args, "app-pw\n");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("Provider table: Find Mail.\n"
                                   "Found through the provider table:\n"
                                   "  POP3 pop.find.example:995 tls\n"
                                   "  SMTP smtp.find.example:587 starttls\n"
                                   "  User ann\n"
                                   "  Switch POP3 on for the account first. Settings > POP3 > On.\n"
                                   "  Find Mail needs an app password, not the account password. "
                                   "Make one at https://find.example/app.\n"));
    ASSERT_EQ(AccountKeys().size(), 1u);
    const Account account = ReadAccount(AccountKeys()[0], AccountReader::Run);
    EXPECT_EQ(account.pop3Server, "pop.find.example");
    EXPECT_EQ(account.pop3Port, 995);
    EXPECT_EQ(account.pop3Security, Security::Tls);
    EXPECT_EQ(account.pop3User, "ann");
    EXPECT_EQ(account.pop3Pass, "app-pw");
    EXPECT_EQ(account.smtpServer, "smtp.find.example");
    EXPECT_EQ(account.smtpSecurity, Security::StartTls);
    EXPECT_TRUE(account.smtpAuth);
    EXPECT_EQ(account.smtpUsername, "ann");
}

TEST_F(AccountsFindTest, NothingIsStoredWhenNothingFitsOrTheArgumentsClash) {
    struct Case {
        std::vector<std::string> extra;
        std::string address;
        int code;
        std::string err;
    };
    // Each case must fail before anything is stored. A provider with no POP3 exits 1 with the
    // table's note, and --pop3 together with --find is a usage clash that exits 2.
    std::vector<Case> cases = {
        {{"--yes"}, "bob@nopop.example", 1, "No Pop offers no POP3."},
        {{"--yes", "--pop3", "pop.find.example"}, "ann@find.example", 2, "leave out --pop3"},
    };
    // Leaving out --yes is checked only when the test's standard input is not a terminal; the run
    // must then exit 2 and ask for --yes.
    if (!::isatty(STDIN_FILENO))
        cases.push_back({{}, "ann@find.example", 2, "confirm the settings found with --yes"});
    for (const Case& c : cases) {
        std::vector<std::string> args = FindArgs(c.address);
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        args.push_back("--password-stdin");
        const CliRun run = CliWithInput(args, "pw\n");
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_THAT(run.err, HasSubstr(c.err));
    }
    // None of the failing cases leaves an account behind.
    EXPECT_TRUE(AccountKeys().empty());
}

TEST_F(AccountsFindTest, AFetchRefusedForAReasonTheReplyNamesSaysWhatToDo) {
    // A local POP3 server that refuses the password with the given reply text.
    HostilePop3Server server(home.file("pop3"), {},
                             {"--refuse-pass",
                              "[SYS/PERM] Your account is not enabled for POP "
                              "access."});
    // This account is added with an explicit server instead of --find, but its address is on the
    // find.example domain. The hint expected below is the table's pop3SwitchOn text for that
    // domain.
    const CliRun added = CliWithInput(
        {"accounts", "add", "--name", "Find", "--address", "bob@find.example", "--pop3",
         "127.0.0.1:" + std::to_string(server.port()), "--user", "bob", "--password-stdin"},
        "pw\n");
    ASSERT_EQ(added.code, 0) << added.err;
    const CliRun fetch = Cli({"fetch"});
    EXPECT_NE(fetch.code, 0);
    // One failure message has to carry both the server's quoted reply and the provider's POP3
    // hint.
    EXPECT_THAT(fetch.out + fetch.err,
                HasSubstr("Your account is not enabled for POP access.\"). Retype it in the "
                          "account settings. Find Mail has POP3 switched off for this account: "
                          "switch it on in the web settings first. Settings > POP3 > On."));
}

}  // namespace
}  // namespace orv::test
