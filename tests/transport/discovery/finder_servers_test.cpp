// The published configuration fetched from the test's own HTTPS server, and the usual server
// names tried against the test's own Dovecot and SMTP server, all on 127.0.0.1. The finder's
// addresses are turned into the test servers' addresses before they are fetched or dialled.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "support/dovecot_server.h"
#include "support/http_test_server.h"
#include "support/scripted_desktop.h"
#include "support/smtp_server.h"
#include "support/temp_home.h"
#include "transport/discovery/settings_finder.h"
#include "transport/test_certificates.h"

namespace orv::test {
namespace {

using discovery::FindResult;
using discovery::FindStep;
using discovery::MailProtocol;
using testing::HasSubstr;

// Holds one pop3 server (SSL on 995, %EMAILLOCALPART% login) and one smtp server (SSL on 465). The
// found-case checks expect pop.pub.example, login "ann" and SMTP port 465 from it.
const std::string kGoodConfig = R"(<?xml version="1.0"?>
<clientConfig version="1.1"><emailProvider id="pub.example">
<incomingServer type="pop3"><hostname>pop.pub.example</hostname><port>995</port>
<socketType>SSL</socketType><username>%EMAILLOCALPART%</username></incomingServer>
<outgoingServer type="smtp"><hostname>smtp.pub.example</hostname><port>465</port>
<socketType>SSL</socketType><username>%EMAILADDRESS%</username></outgoingServer>
</emailProvider></clientConfig>)";

class FinderServersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const TestCertificates made = MakeTestCertificates(home.path(), "IP:127.0.0.1");
        authority = made.authorityFile;
        certificate = home.file("server.pem");
        key = home.file("server.key");
        WriteServerFiles(made, certificate, key);
        services.table = &table;
        services.resolver = &resolver;
        services.extraTrustFile = authority;
        // With no candidates, the probing step has nothing to dial unless a test replaces this.
        services.candidates = [](MailProtocol, const std::string&, bool) {
            return std::vector<ServerEntry>{};
        };
    }

    // Fetches the test server's address in place of the finder's, trusting the test authority.
    void serveFrom(HttpTestServer& server, std::map<std::string, std::string> paths) {
        // server is captured by reference and must outlive any find made after serveFrom; paths is
        // copied. A URL not in the map is sent to "/missing" on the test server, so it gets a
        // not-found answer instead of a real lookup.
        services.fetch = [this, &server, paths](const std::string& url) {
            const auto found = paths.find(url);
            http::HttpRequest request;
            request.url = server.url(found == paths.end() ? "/missing" : found->second);
            request.caFile = authority;
            // Shares the fixture's token, so a cancel of the run also ends a fetch in progress.
            request.cancel = &cancel;
            return http::FetchHttp(request);
        };
    }

    // Each line the finder reports is collected in reported, for the substring checks and the
    // failure messages.
    FindResult find(const std::string& address) {
        return discovery::FindSettings(
            address, false, services, cancel,
            [this](const std::string& line) { reported.push_back(line); });
    }

    std::string reports() const {
        std::string text;
        for (const std::string& line : reported) text += line + "\n";
        return text;
    }

    TempHome home;
    ScriptedDesktop desk;
    std::string authority, certificate, key;
    ProviderTable table;
    // An empty table, so every SRV question goes unanswered and the search moves past that step.
    discovery::TableSrvResolver resolver{{}};
    discovery::FinderServices services;
    channel::CancelToken cancel;
    std::vector<std::string> reported;
};

TEST_F(FinderServersTest, PublishedConfigurationOverHttps) {
    HttpTestServer secure(home.file("https"), certificate, key);
    HttpTestServer plain(home.file("http"));
    secure.putFile("good.xml", kGoodConfig);
    secure.putFile("malformed.xml", "<clientConfig><emailProvider><incomingServer type=");
    plain.putFile("good.xml", kGoodConfig);
    const std::vector<std::string> urls = discovery::AutoconfigUrls("ann@pub.example");
    struct Case {
        std::string name;
        std::map<std::string, std::string> paths;
        bool found;
        std::string reported;
    };
    // urls[0] is the autoconfig host address and urls[1] the well-known address, in the order
    // AutoconfigUrls returns them. The malformed case shows that an unreadable first answer is
    // reported under its URL and the search goes on to the second. The redirect case goes from
    // HTTPS to the plain server and must end the search.
    const Case cases[] = {
        {"well-formed", {{urls[0], "/good.xml"}}, true, "found at " + urls[0]},
        {"malformed, then well-formed at the well-known address",
         {{urls[0], "/malformed.xml"}, {urls[1], "/good.xml"}},
         true,
         urls[0] + ": The published configuration is no readable XML."},
        {"redirected to http",
         {{urls[0], "/goto?" + plain.url("/good.xml")}},
         false,
         http::kInsecureRedirectText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared across the loop, so reports are cleared and fetch is replaced for
        // each case.
        reported.clear();
        serveFrom(secure, c.paths);
        const FindResult result = find("ann@pub.example");
        EXPECT_EQ(result.found, c.found) << reports();
        EXPECT_THAT(reports(), HasSubstr(c.reported));
        if (!c.found) continue;
        EXPECT_EQ(result.settings.step, FindStep::PublishedConfiguration);
        EXPECT_EQ(result.settings.pop3->host, "pop.pub.example");
        EXPECT_EQ(result.settings.loginName, "ann");
        EXPECT_EQ(result.settings.smtp->port, 465);
    }
    // The plain server receiving no request at all shows the downgrade was refused before any
    // connection to it.
    EXPECT_TRUE(plain.requests().empty()) << "the redirect to http was never followed";
}

TEST_F(FinderServersTest, TriesTheUsualServersWithTlsAndStartTls) {
    // Needs a local Dovecot and aiosmtpd; without them the test is skipped rather than failed.
    if (!DovecotServer::Available() || !SmtpServer::Available())
        GTEST_SKIP() << "Dovecot or python3-aiosmtpd is not installed";
    DovecotOptions pop3;
    pop3.certificateFile = certificate;
    pop3.keyFile = key;
    DovecotServer dovecot(pop3);
    SmtpServerOptions smtpOptions;
    smtpOptions.security = SmtpServerOptions::Security::StartTls;
    smtpOptions.certificateFile = certificate;
    smtpOptions.keyFile = key;
    smtpOptions.users = {{"alice", "secret"}};
    smtpOptions.authRequired = true;
    SmtpServer smtp(home.file("smtpd"), smtpOptions);
    struct Case {
        std::vector<ServerEntry> pop3, smtp;
        std::uint16_t pop3Port;
    };
    // The first case lists the plain POP3 port as Tls before the pop3s port, and the answer is the
    // pop3s port, so the first entry was not taken. The second case offers SMTP as Tls on a
    // STARTTLS-only server before StartTls, and the answer is StartTls.
    const Case cases[] = {
        {{{"127.0.0.1", dovecot.pop3Port(), Security::Tls},
          {"127.0.0.1", dovecot.pop3sPort(), Security::Tls}},
         {{"127.0.0.1", smtp.port(), Security::StartTls}},
         dovecot.pop3sPort()},
        {{{"127.0.0.1", dovecot.pop3Port(), Security::StartTls}},
         {{"127.0.0.1", smtp.port(), Security::Tls},
          {"127.0.0.1", smtp.port(), Security::StartTls}},
         dovecot.pop3Port()},
    };
    for (const Case& c : cases) {
        reported.clear();
        // c is captured by reference and is valid only inside this loop pass. The domain passed is
        // the part of the address after the '@'.
        services.candidates = [&c](MailProtocol protocol, const std::string& domain, bool) {
            EXPECT_EQ(domain, "probe.example");
            return protocol == MailProtocol::Pop3 ? c.pop3 : c.smtp;
        };
        const FindResult result = find("ann@probe.example");
        ASSERT_TRUE(result.found) << reports();
        EXPECT_EQ(result.settings.step, FindStep::TryingServers);
        EXPECT_EQ(result.settings.pop3->port, c.pop3Port) << reports();
        ASSERT_TRUE(result.settings.smtp) << reports();
        EXPECT_EQ(result.settings.smtp->security, Security::StartTls);
        EXPECT_THAT(reports(), HasSubstr("(STARTTLS): answers."));
    }
    // Checked after all cases: the SMTP log holds no AUTH or MAIL and the Dovecot log no "Login:".
    // Probing only checks that a server answers and secures the connection.
    for (const std::string& command : smtp.commands()) {
        EXPECT_THAT(command, testing::Not(HasSubstr("AUTH"))) << "a probe signs in to nothing";
        EXPECT_THAT(command, testing::Not(HasSubstr("MAIL"))) << "a probe sends nothing";
    }
    EXPECT_THAT(dovecot.log(), testing::Not(HasSubstr("Login:")));
}

TEST_F(FinderServersTest, AnUntrustedCertificateIsNoAnswer) {
    if (!DovecotServer::Available()) GTEST_SKIP() << "Dovecot is not installed";
    // This certificate is not signed by the test authority, so the only POP3 candidate fails
    // verification and nothing is found. The reports name the certificate as the cause.
    DovecotServer dovecot;  // a self-signed certificate
    services.candidates = [&](MailProtocol protocol, const std::string&, bool) {
        return protocol == MailProtocol::Pop3
                   ? std::vector<ServerEntry>{{"127.0.0.1", dovecot.pop3sPort(), Security::Tls}}
                   : std::vector<ServerEntry>{};
    };
    const FindResult result = find("ann@probe.example");
    EXPECT_FALSE(result.found) << reports();
    EXPECT_THAT(reports(), HasSubstr("certificate"));
}

}  // namespace
}  // namespace orv::test
