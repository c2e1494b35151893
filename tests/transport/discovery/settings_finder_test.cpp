// The order of the steps, with the outside world given as tables: no lookup leaves the test.
#include "transport/discovery/settings_finder.h"

#include <gtest/gtest.h>

#include "support/scripted_desktop.h"

namespace orv::discovery {
namespace {

// Two providers: "big", with two domains, local-part login, a POP switch-on text, app-password
// sign-in and a hint; and "imaponly", whose pop3 is null and which carries a note.
ProviderTable Table() {
    return ParseProviderTable(R"({"format": 1, "providers": [
      {"id": "big", "name": "Big Mail", "domains": ["big.example", "big-alias.example"],
       "pop3": {"host": "pop.big.example", "port": 995, "security": "tls"},
       "smtp": {"host": "smtp.big.example", "port": 587, "security": "starttls"},
       "login": "local-part", "pop3SwitchOn": "Settings > POP > On.",
       "signIn": ["app-password"], "appPasswordHint": "See https://help.big.example/app."},
      {"id": "imaponly", "name": "Imap Only", "domains": ["imaponly.example"], "pop3": null,
       "smtp": {"host": "smtp.imaponly.example", "port": 465, "security": "tls"},
       "signIn": ["password"], "note": "Imap Only offers no POP3."}]})");
}

class SettingsFinderTest : public ::testing::Test {
  protected:
    // Every fetch answers 404 and records its URL, and every probe records its domain and offers
    // nothing. This makes each step past the table visible without leaving the test.
    SettingsFinderTest() {
        services.table = &table;
        services.resolver = &resolver;
        services.fetch = [this](const std::string& url) {
            fetched.push_back(url);
            http::HttpResponse response;
            response.status = 404;
            return response;
        };
        services.candidates = [this](MailProtocol, const std::string& domain, bool) {
            probedDomains.push_back(domain);
            return std::vector<ServerEntry>{};
        };
    }

    FindResult find(const std::string& address) {
        return FindSettings(address, false, services, cancel,
                            [this](const std::string& line) { reported.push_back(line); });
    }

    test::ScriptedDesktop desk;
    ProviderTable table = Table();
    // srv.example answers _pop3 on 110 and _submissions on 465; one target has a trailing dot and
    // one has none. none.example has only a pop3s record with port 0 and target ".", which is not
    // usable.
    TableSrvResolver resolver{{
        {"_pop3._tcp.srv.example", {{0, 0, 110, "mail.srv.example."}}},
        {"_submissions._tcp.srv.example", {{5, 0, 465, "out.srv.example"}}},
        {"_pop3s._tcp.none.example", {{0, 0, 0, "."}}},
    }};
    FinderServices services;
    channel::CancelToken cancel;
    std::vector<std::string> fetched;
    std::vector<std::string> probedDomains;
    std::vector<std::string> reported;
};

// The domain matches regardless of case. The login keeps the local part as typed, "Ann.Lee",
// because the provider's login is local-part. The notes join fixed lead-ins to pop3SwitchOn and
// appPasswordHint. No fetch, SRV question or probe happens.
TEST_F(SettingsFinderTest, TheTableAnswersWithoutAnyLookup) {
    const FindResult result = find("Ann.Lee@Big-Alias.example");
    ASSERT_TRUE(result.found);
    const FoundSettings& found = result.settings;
    EXPECT_EQ(found.step, FindStep::ProviderTable);
    EXPECT_EQ(found.pop3->host, "pop.big.example");
    EXPECT_EQ(found.smtp->security, Security::StartTls);
    EXPECT_EQ(found.loginName, "Ann.Lee");
    ASSERT_TRUE(found.provider);
    EXPECT_EQ(found.provider->id, "big");
    EXPECT_EQ(found.notes, (std::vector<std::string>{
                               "Switch POP3 on for the account first. Settings > POP > On.",
                               "Big Mail needs an app password, not the account password. See "
                               "https://help.big.example/app."}));
    EXPECT_EQ(reported, (std::vector<std::string>{"Provider table: Big Mail."}));
    EXPECT_TRUE(fetched.empty());
    EXPECT_TRUE(resolver.questions().empty());
    EXPECT_TRUE(probedDomains.empty());
}

// A table entry with pop3 null ends the search with the provider's note, before any published
// configuration is fetched.
TEST_F(SettingsFinderTest, AProviderWithoutPop3EndsTheSearchWithItsNote) {
    const FindResult result = find("a@imaponly.example");
    EXPECT_FALSE(result.found);
    EXPECT_EQ(result.text, "Imap Only offers no POP3.");
    EXPECT_TRUE(fetched.empty());
}

// Both autoconfig URLs are fetched and answer 404. The SRV questions then go _pop3s, _pop3,
// _submissions, with no further question once _submissions answers. The 110 record yields StartTls
// and the 465 one Tls, the trailing dot is dropped from the host, and the login is the whole
// address because no table entry names one.
TEST_F(SettingsFinderTest, SrvRecordsFollowTheUnpublishedConfiguration) {
    const FindResult result = find("bob@srv.example");
    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.settings.step, FindStep::SrvRecords);
    EXPECT_EQ(result.settings.pop3->host, "mail.srv.example");
    EXPECT_EQ(result.settings.pop3->port, 110);
    EXPECT_EQ(result.settings.pop3->security, Security::StartTls);
    EXPECT_EQ(result.settings.smtp->host, "out.srv.example");
    EXPECT_EQ(result.settings.smtp->security, Security::Tls);
    EXPECT_EQ(result.settings.loginName, "bob@srv.example");
    EXPECT_EQ(fetched, AutoconfigUrls("bob@srv.example"));
    EXPECT_EQ(resolver.questions(),
              (std::vector<std::string>{"_pop3s._tcp.srv.example", "_pop3._tcp.srv.example",
                                        "_submissions._tcp.srv.example"}));
    EXPECT_TRUE(probedDomains.empty());
    EXPECT_EQ(reported.front(), "Provider table: the domain is not listed.");
    EXPECT_EQ(reported.back(),
              "SRV records: _submissions._tcp.srv.example: out.srv.example port 465 (TLS).");
}

TEST_F(SettingsFinderTest, WithNothingFoundTheUserIsToldToEnterTheServers) {
    const FindResult result = find("carl@none.example");
    EXPECT_FALSE(result.found);
    EXPECT_EQ(result.text, "No settings were found for none.example: enter the servers by hand.");
    // Only the probing step reaches none.example, because its single SRV record is unusable; with
    // no candidates the user is told to enter the servers.
    EXPECT_EQ(probedDomains, (std::vector<std::string>{"none.example"}));
    // An address without '@', or with an IP address as its domain, is refused before any step.
    EXPECT_EQ(find("no address").text, "\"no address\" is no mail address with a domain.");
    EXPECT_EQ(find("x@127.0.0.1").text, "\"x@127.0.0.1\" is no mail address with a domain.");
}

// In the query, '+', space and '@' are percent-encoded and the address keeps its case, while the
// host part of both URLs is lowercased.
TEST(SettingsFinder, PublishedConfigurationAddresses) {
    EXPECT_EQ(AutoconfigUrls("a+b c@Example.org"),
              (std::vector<std::string>{
                  "https://autoconfig.example.org/mail/config-v1.1.xml?emailaddress=a%2Bb%20c%40"
                  "Example.org",
                  "https://example.org/.well-known/autoconfig/mail/config-v1.1.xml"}));
}

// The third number is Security as int. For each port the pop. and mail. names alternate. 995 and
// 465 come first with 2, then 110 and 587 with 1. The SMTP list called with true also ends with
// the two 587 entries at 0.
TEST(SettingsFinder, TheUsualServerNamesSecuredFirst) {
    auto Described = [](const std::vector<ServerEntry>& servers) {
        std::vector<std::string> texts;
        for (const ServerEntry& s : servers)
            texts.push_back(s.host + ":" + std::to_string(s.port) + ":" +
                            std::to_string(static_cast<int>(s.security)));
        return texts;
    };
    EXPECT_EQ(Described(ProbeCandidates(MailProtocol::Pop3, "d.example", false)),
              (std::vector<std::string>{"pop.d.example:995:2", "mail.d.example:995:2",
                                        "pop.d.example:110:1", "mail.d.example:110:1"}));
    const auto smtp = Described(ProbeCandidates(MailProtocol::Smtp, "d.example", true));
    EXPECT_EQ(smtp, (std::vector<std::string>{"smtp.d.example:465:2", "mail.d.example:465:2",
                                              "smtp.d.example:587:1", "mail.d.example:587:1",
                                              "smtp.d.example:587:0", "mail.d.example:587:0"}));
}

}  // namespace
}  // namespace orv::discovery
