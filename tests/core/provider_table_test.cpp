/*
 * Checks the provider table: parsing of the shipped JSON file, refusal of faulty entries with an
 * error that names the entry, merging a user's own file over the shipped one, and the rules a host
 * name must follow. Small tables are built as text by the helpers below and either passed to
 * ParseProviderTable or written to disk for LoadProviderTable.
 */
#include "core/accounts/provider_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "support/temp_home.h"

namespace orv {
namespace {

std::string ShippedTableText() {
    return test::TempHome::ReadFile(ORV_SHIPPED_PROVIDER_TABLE);
}

// A table of one provider whose entry is the given JSON object text.
std::string OneProvider(const std::string& entry) {
    // Format 1 is the version the parser accepts; format 2 is among the refused cases.
    return R"({"format": 1, "providers": [)" + entry + "]}";
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // Only the first occurrence is replaced; an absent from makes std::string::replace throw
    // std::out_of_range, so a test built on a wrong pattern fails loudly.
    return text.replace(text.find(from), from.size(), to);
}

std::string Entry(const std::string& id, const std::string& domain, const std::string& extra) {
    // A valid entry with POP3 on 995 over TLS, SMTP on 587 with STARTTLS and password sign-in;
    // extra goes in before the closing brace, so it must start with a comma.
    return R"({"id": ")" + id + R"(", "name": "N", "domains": [")" + domain + R"("],
        "pop3": {"host": "pop.)" +
           domain + R"(", "port": 995, "security": "tls"},
        "smtp": {"host": "smtp.)" +
           domain + R"(", "port": 587, "security": "starttls"},
        "signIn": ["password"])" +
           extra + "}";
}

TEST(ProviderTable, TheShippedTableParsesWithNamesForHostsAndNumbersForPorts) {
    const ProviderTable table = ParseProviderTable(ShippedTableText());
    EXPECT_GE(table.Entries().size(), 15u);
    std::set<std::string> domains;
    for (const ProviderEntry& entry : table.Entries()) {
        SCOPED_TRACE(entry.id);
        // SMTP is required in every entry; POP3 is optional and is checked only when present.
        std::vector<ServerEntry> servers{entry.smtp};
        if (entry.pop3)
            servers.push_back(*entry.pop3);
        else
            EXPECT_FALSE(entry.note.empty()) << "a provider without POP3 says so";
        for (const ServerEntry& server : servers) {
            EXPECT_TRUE(IsHostName(server.host)) << server.host;
            EXPECT_GT(server.port, 0);
            // No server of the shipped table may use Security::Plain.
            EXPECT_NE(server.security, Security::Plain);
        }
        for (const std::string& domain : entry.domains)
            EXPECT_TRUE(domains.insert(domain).second) << domain << " listed twice";
        if (entry.Offers(SignInMethod::AppPassword)) {
            EXPECT_FALSE(entry.appPasswordHint.empty());
        }
        if (entry.oauth2) {
            EXPECT_EQ(entry.oauth2->clientSecret, "") << "no secret ships";
        }
    }
    // Lookup by address takes the part after @ and ignores its case.
    const ProviderEntry* gmail = table.FindByAddress("Someone@GoogleMail.com");
    ASSERT_NE(gmail, nullptr);
    EXPECT_EQ(gmail->id, "gmail");
    EXPECT_FALSE(gmail->pop3SwitchOn.empty());
    EXPECT_TRUE(gmail->Offers(SignInMethod::OAuth2));
    EXPECT_EQ(table.FindByAddress("ann@example.org"), nullptr);
    EXPECT_EQ(table.FindByAddress("no-domain@"), nullptr);
}

TEST(ProviderTable, FaultsAreRefusedNamingTheEntry) {
    const std::string oauth = R"("signIn": ["oauth2"], "oauth2": {
        "authorizationEndpoint": "AUTH", "tokenEndpoint": "https://t.example/token"})";
    // One fault each: not JSON, an unknown format, an entry with pop3 null and no smtp or signIn,
    // an unknown login, a host with a semicolon and spaces, a port as a string, a port above
    // 65535, an unknown security word, an unknown sign-in method, oauth2 sign-in without its
    // settings, and an authorization endpoint over http.
    const std::string faulty[] = {
        "not json",
        R"({"format": 2, "providers": []})",
        OneProvider(R"({"id": "x", "name": "X", "domains": ["x.example"], "pop3": null})"),
        OneProvider(Entry("x", "x.example", R"(, "login": "nickname")")),
        OneProvider(R"({"id": "x", "name": "X", "domains": ["x.example"], "signIn": ["password"],
            "pop3": {"host": "pop.x.example; rm -rf /", "port": 995, "security": "tls"},
            "smtp": {"host": "smtp.x.example", "port": 465, "security": "tls"}})"),
        OneProvider(R"({"id": "x", "name": "X", "domains": ["x.example"], "signIn": ["password"],
            "pop3": {"host": "pop.x.example", "port": "995", "security": "tls"},
            "smtp": {"host": "smtp.x.example", "port": 465, "security": "tls"}})"),
        OneProvider(R"({"id": "x", "name": "X", "domains": ["x.example"], "signIn": ["password"],
            "pop3": {"host": "pop.x.example", "port": 70000, "security": "tls"},
            "smtp": {"host": "smtp.x.example", "port": 465, "security": "tls"}})"),
        OneProvider(R"({"id": "x", "name": "X", "domains": ["x.example"], "signIn": ["password"],
            "pop3": {"host": "pop.x.example", "port": 995, "security": "ssl"},
            "smtp": {"host": "smtp.x.example", "port": 465, "security": "tls"}})"),
        OneProvider(Replaced(Entry("x", "x.example", ""), R"(["password"])", R"(["magic"])")),
        OneProvider(Replaced(Entry("x", "x.example", ""), R"(["password"])", R"(["oauth2"])")),
        OneProvider(
            Replaced(Replaced(Entry("x", "x.example", ""), R"("signIn": ["password"])", oauth),
                     "AUTH", "http://a.example/auth")),
    };
    for (const std::string& text : faulty) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ParseProviderTable(text), ProviderTableError);
    }
    // EXPECT_THROW cannot look at the message, so the error is caught by hand; the double dot in
    // the domain must be refused with the entry's quoted id in the text.
    try {
        ParseProviderTable(OneProvider(Entry("broken", "x..example", "")));
        FAIL();
    } catch (const ProviderTableError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("\"broken\""));
    }
}

TEST(ProviderTable, TheUsersFileReplacesAndAddsProviders) {
    test::TempHome home;
    const std::string shipped = home.file("shipped.json");
    test::TempHome::WriteFile(shipped, R"({"format": 1, "providers": [)" +
                                           Entry("a", "a.example", "") + "," +
                                           Replaced(Entry("b", "b.example", ""), R"(["b.example"])",
                                                    R"(["b.example", "c.example"])") +
                                           "]}");
    // The user's file lies in the temporary home under its fixed name; its a moves to another
    // domain and its c takes c.example over from b.
    test::TempHome::WriteFile(home.file(kUserProviderTableFile),
                              R"({"format": 1, "providers": [)" + Entry("a", "own-a.example", "") +
                                  "," + Entry("c", "c.example", R"(, "login": "local-part")") +
                                  "]}");
    const LoadedProviderTable loaded = LoadProviderTable(shipped);
    EXPECT_TRUE(loaded.problems.empty());
    // The replaced entry's old domain is gone entirely, not kept beside the new one.
    EXPECT_EQ(loaded.table.FindByDomain("a.example"), nullptr);
    ASSERT_NE(loaded.table.FindByDomain("own-a.example"), nullptr);
    EXPECT_EQ(loaded.table.FindByDomain("own-a.example")->id, "a");
    EXPECT_EQ(loaded.table.FindByDomain("b.example")->id, "b");
    // Where both tables list a domain, the user's entry wins.
    EXPECT_EQ(loaded.table.FindByDomain("c.example")->id, "c");
    EXPECT_EQ(loaded.table.FindByDomain("c.example")->login, LoginName::LocalPart);
}

TEST(ProviderTable, AFaultyUsersFileIsLeftOutAndReported) {
    test::TempHome home;
    // Truncated JSON: the user's file is left out and the shipped table still loads.
    test::TempHome::WriteFile(home.file(kUserProviderTableFile), "{\"format\": 1");
    const LoadedProviderTable loaded = LoadProviderTable(ORV_SHIPPED_PROVIDER_TABLE);
    EXPECT_NE(loaded.table.FindByDomain("gmail.com"), nullptr);
    ASSERT_EQ(loaded.problems.size(), 1u);
    EXPECT_THAT(loaded.problems[0], testing::HasSubstr(kUserProviderTableFile));
    // A shipped file that does not exist is reported as a problem rather than thrown.
    EXPECT_FALSE(LoadProviderTable(home.file("missing.json")).problems.empty());
}

TEST(ProviderTable, HostNames) {
    for (const char* good : {"pop.gmail.com", "a-b.example", "x1.example.org", "posteo.de"})
        EXPECT_TRUE(IsHostName(good)) << good;
    // A name needs a dot: localhost fails, as do dotted numbers, empty labels, labels starting or
    // ending with a hyphen, a trailing dot, and any space, underscore, port or path.
    for (const char* bad :
         {"", "localhost", "-a.example", "a-.example", "a..example", ".a.example", "a.example.",
          "1.2.3.4", "a b.example", "a_b.example", "1.2.3.4:995", "a.example/x"})
        EXPECT_FALSE(IsHostName(bad)) << bad;
}

}  // namespace
}  // namespace orv
