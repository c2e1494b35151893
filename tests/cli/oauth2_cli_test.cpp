// orvmail-cli accounts add --oauth2, fetch and send for an account that signs in through the
// browser: a local authorization server, Dovecot with its oauth2 password database and the
// SMTP server with OAUTHBEARER or XOAUTH2, all on 127.0.0.1; the browser is a recording one
// that follows the address the program opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "cli_run.h"
#include "core/accounts/accounts.h"
#include "core/browser_opener.h"
#include "core/paths.h"
#include "store/folder_files.h"
#include "store/folder_reader.h"
#include "support/dovecot_server.h"
#include "support/oauth2_server.h"
#include "support/smtp_server.h"
#include "support/temp_home.h"
#include "transport/oauth2/access_tokens.h"

namespace orv::test {
namespace {

// Runs an OAuth2 account end to end on 127.0.0.1. The fixture starts an authorization server,
// Dovecot checking tokens through that server's introspection address and an SMTP server offering
// one mechanism. It also writes a provider table that points sign-in at the local server. Adding
// the account opens the authorization address in a recording browser, which answers it. Later
// fetch and send runs must reuse, refresh or give up the stored tokens without opening the browser
// again, and a refused run must leave mail on the server and in the Outbox.
const std::string kMessage = "From: b@example.org\r\nSubject: via OAuth2\r\n\r\nHello\r\n";

// The user's provider table: the local authorization server as provider "local".
std::string ProviderFile(const OAuth2Server& auth) {
    // Only the domain example.org maps to provider "local". The clientId here is what the
    // authorization address must carry.
    return R"({"format": 1, "providers": [{"id": "local", "name": "Local Mail",
        "domains": ["example.org"], "pop3": null,
        "smtp": {"host": "smtp.example.org", "port": 587, "security": "starttls"},
        "signIn": ["oauth2"], "oauth2": {"authorizationEndpoint": ")" +
           auth.url("/authorize") + R"(", "tokenEndpoint": ")" + auth.url("/token") +
           R"(", "scopes": ["pop", "smtp"], "clientId": "orvan-test-client"}}]})";
}

std::vector<std::string> FolderSources(const std::string& folder) {
    std::vector<std::string> sources;
    for (const ListedMessage& m : ReadFolder(folder).messages)
        sources.push_back(ReadMessageSource(folder, m.number, m.record));
    return sources;
}

// Matches whole lines only, so "POST /token refresh_token" is not found inside a longer request
// line.
bool Holds(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class OAuth2CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!DovecotServer::Available() || !SmtpServer::Available())
            GTEST_SKIP() << "Dovecot or aiosmtpd is not installed";
        // Access tokens live in a process-wide store. It is reset so that a token from an earlier
        // test cannot spare a refresh or a sign-in in this one.
        oauth2::AccessTokens() = oauth2::AccessTokenStore();
        InstallBrowserOpener([this](const std::string& address) { browser.open(address); });
    }
    // The installed opener captures this fixture, so it is removed before the fixture is
    // destroyed.
    void TearDown() override { InstallBrowserOpener({}); }

    // The servers, the SMTP server offering only the mechanism given.
    void StartServers(std::int64_t tokenLifetime, const std::string& smtpMechanism) {
        OAuth2ServerOptions authOptions;
        // The lifetime the authorization server gives its access tokens. 30 seconds forces a
        // refresh before each run, 3600 does not.
        authOptions.expiresInSeconds = tokenLifetime;
        auth = std::make_unique<OAuth2Server>(home.file("oauth2"), authOptions);
        DovecotOptions dovecotOptions;
        dovecotOptions.tls = false;
        dovecotOptions.users = {{"alice", "no password works"}};
        // Dovecot accepts a login by asking the authorization server about the token at this
        // address.
        dovecotOptions.oauth2Introspect = auth->url("/introspect");
        dovecot = std::make_unique<DovecotServer>(dovecotOptions);
        SmtpServerOptions smtpOptions;
        // ann is the recipient whose mailbox messages("ann") reads.
        smtpOptions.users = {{"alice", "no password works"}, {"ann", "x"}};
        smtpOptions.authRequired = true;
        // Only the mechanism given is offered, so a successful send shows that the client used it.
        smtpOptions.authMechanisms = smtpMechanism;
        smtpOptions.oauth2Introspect = auth->url("/introspect");
        smtp = std::make_unique<SmtpServer>(home.file("smtp"), smtpOptions);
        // The provider table must be in place before the account is added, since sign-in reads its
        // endpoints and client id.
        TempHome::WriteFile(ConfigFolder() + "/mail-providers.json", ProviderFile(*auth));
    }

    // The account is added with --oauth2 and no password, so signing in goes through the browser.
    CliRun AddAccount() {
        const CliRun run =
            Cli({"accounts", "add", "--oauth2", "--name", "Work", "--address", "alice@example.org",
                 "--pop3", "127.0.0.1:" + std::to_string(dovecot->pop3Port()), "--user", "alice",
                 "--smtp", "127.0.0.1:" + std::to_string(smtp->port())});
        browser.finish();
        return run;
    }

    void QueueMail() {
        TempHome::WriteFile(home.file("body.txt"), "Hello Ann\n");
        // k0000 is the key of the first account added, the same key ReadAccount reads below.
        const CliRun queued =
            Cli({"compose", "--account", "k0000", "--to", "ann@example.org", "--subject", "Hi",
                 "--body-file", home.file("body.txt"), "--queue"});
        ASSERT_EQ(queued.code, 0) << queued.err;
    }

    // home is declared before the servers, so it is built first and destroyed after them.
    TempHome home;
    RecordingBrowser browser;
    std::unique_ptr<OAuth2Server> auth;
    std::unique_ptr<DovecotServer> dovecot;
    std::unique_ptr<SmtpServer> smtp;
};

TEST_F(OAuth2CliTest, SignInThroughTheBrowserThenFetchAndSend) {
    StartServers(3600, "OAUTHBEARER");
    const CliRun added = AddAccount();
    ASSERT_EQ(added.code, 0) << added.err;
    ASSERT_EQ(browser.opened().size(), 1u);
    const std::string& address = browser.opened()[0];
    // The program must ask for an authorization code, using PKCE with S256, this client id and the
    // account's address as login hint.
    EXPECT_TRUE(address.starts_with(auth->url("/authorize?response_type=code&"))) << address;
    EXPECT_EQ(QueryValueOf(address, "code_challenge_method"), "S256");
    EXPECT_EQ(QueryValueOf(address, "client_id"), "orvan-test-client");
    EXPECT_EQ(QueryValueOf(address, "login_hint"), "alice@example.org");
    // The answer must come back to a listener on the loopback address.
    EXPECT_TRUE(QueryValueOf(address, "redirect_uri").starts_with("http://127.0.0.1:"));
    // The address is also printed, so it can be opened by hand.
    EXPECT_NE(added.out.find(address + "\n"), std::string::npos) << added.out;
    // The code from the browser's answer was exchanged for tokens.
    EXPECT_TRUE(Holds(auth->requests(), "POST /token authorization_code"));

    const Account account = ReadAccount("k0000", AccountReader::Run);
    EXPECT_EQ(account.signIn, AccountSignIn::OAuth2);
    EXPECT_EQ(account.oauth2Provider, "local");
    ASSERT_FALSE(account.oauth2RefreshToken.empty());
    // An OAuth2 account stores no POP3 password.
    EXPECT_EQ(account.pop3Pass, "");
    // The refresh token must not appear as plain text in any regular file under the configuration
    // folder.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ConfigFolder())) {
        if (!entry.is_regular_file()) continue;
        EXPECT_EQ(TempHome::ReadFile(entry.path()).find(account.oauth2RefreshToken),
                  std::string::npos)
            << entry.path();
    }

    dovecot->fill("alice", {kMessage});
    const CliRun fetched = Cli({"fetch"});
    EXPECT_EQ(fetched.code, 0) << fetched.err;
    EXPECT_EQ(FolderSources("Inbox"), std::vector<std::string>{kMessage});
    // Dovecot's log shows that the login used OAUTHBEARER.
    EXPECT_NE(dovecot->log().find("method=OAUTHBEARER"), std::string::npos);

    QueueMail();
    const CliRun sent = Cli({"send"});
    EXPECT_EQ(sent.code, 0) << sent.err;
    ASSERT_EQ(smtp->messages("ann").size(), 1u);
    EXPECT_EQ(FolderSources("Sent").size(), 1u);
    // The token of the sign-in served both sessions: no refresh was needed.
    EXPECT_FALSE(Holds(auth->requests(), "POST /token refresh_token"));
}

// Access tokens that live 30 seconds are renewed before every run (a minute ahead), with the
// stored refresh token and without the user.
TEST_F(OAuth2CliTest, AnExpiringAccessTokenIsRefreshedWithoutTheUser) {
    // With a 30-second lifetime and renewal a minute ahead, the token counts as expired at once,
    // and XOAUTH2 is the only SMTP mechanism offered.
    StartServers(30, "XOAUTH2");
    ASSERT_EQ(AddAccount().code, 0);
    dovecot->fill("alice", {kMessage});
    const CliRun fetched = Cli({"fetch"});
    EXPECT_EQ(fetched.code, 0) << fetched.err;
    EXPECT_EQ(FolderSources("Inbox").size(), 1u);
    EXPECT_TRUE(Holds(auth->requests(), "POST /token refresh_token"));

    QueueMail();
    const CliRun sent = Cli({"send"});
    EXPECT_EQ(sent.code, 0) << sent.err;
    EXPECT_EQ(smtp->messages("ann").size(), 1u);
    // Both renewals happened without the user: the browser was opened only for the sign-in.
    EXPECT_EQ(browser.opened().size(), 1u);
}

// The provider may end an access token before its time: the refused run loses nothing, and
// the next run renews the token with the refresh token.
TEST_F(OAuth2CliTest, AnAccessTokenTheProviderEndedEarlyIsRenewedByTheNextRun) {
    StartServers(3600, "OAUTHBEARER");
    ASSERT_EQ(AddAccount().code, 0);
    dovecot->fill("alice", {kMessage});
    // The server now refuses tokens that the program still believes valid for an hour.
    auth->expireAccessTokens();

    const CliRun refused = Cli({"fetch"});
    EXPECT_NE(refused.code, 0);
    EXPECT_NE(refused.out.find("The browser sign-in was refused"), std::string::npos)
        << refused.out;
    EXPECT_TRUE(FolderSources("Inbox").empty());
    // The refused fetch deleted nothing, so the message is still on the server.
    EXPECT_EQ(dovecot->mailbox("alice").size(), 1u);

    // The refused run made the next run renew the token instead of trusting its lifetime.
    const CliRun fetched = Cli({"fetch"});
    EXPECT_EQ(fetched.code, 0) << fetched.out << fetched.err;
    EXPECT_EQ(FolderSources("Inbox"), std::vector<std::string>{kMessage});
    EXPECT_TRUE(Holds(auth->requests(), "POST /token refresh_token"));
}

TEST_F(OAuth2CliTest, ARevokedRefreshTokenAsksToSignInAgainAndLosesNothing) {
    StartServers(30, "OAUTHBEARER");
    ASSERT_EQ(AddAccount().code, 0);
    dovecot->fill("alice", {kMessage});
    QueueMail();
    // The access token lives 30 seconds, so the next run needs the refresh token that was just
    // revoked.
    auth->revokeRefreshTokens();

    const CliRun fetched = Cli({"fetch"});
    EXPECT_NE(fetched.code, 0);
    EXPECT_NE(fetched.out.find("Sign in again"), std::string::npos) << fetched.out << fetched.err;
    EXPECT_TRUE(FolderSources("Inbox").empty());
    EXPECT_EQ(dovecot->mailbox("alice").size(), 1u);

    const CliRun sent = Cli({"send"});
    EXPECT_NE(sent.code, 0);
    EXPECT_TRUE(smtp->messages("ann").empty());
    // The queued mail stays in the Outbox and no copy reaches Sent.
    EXPECT_EQ(FolderSources("Outbox").size(), 1u);
    EXPECT_TRUE(FolderSources("Sent").empty());
    // No run opens the browser by itself: signing in again is left to the user.
    EXPECT_EQ(browser.opened().size(), 1u);
}

TEST_F(OAuth2CliTest, AnAnswerWithAnotherStateIsRefused) {
    StartServers(3600, "OAUTHBEARER");
    // The browser answers with a state the program did not send.
    browser.setStateOverride("forged");
    const CliRun added = AddAccount();
    EXPECT_NE(added.code, 0);
    EXPECT_NE(added.err.find("state"), std::string::npos) << added.err;
    // No account is saved, and the code is never exchanged for tokens.
    EXPECT_TRUE(AccountKeys().empty());
    EXPECT_FALSE(Holds(auth->requests(), "POST /token authorization_code"));
}

}  // namespace
}  // namespace orv::test
