/*
 * Checks ParseAutoconfig against published-configuration XML built from string pieces. Config
 * wraps server elements in a fixed clientConfig and emailProvider frame for example.org, and
 * Server renders one incomingServer or outgoingServer element. The tests pin which server is
 * chosen, how the placeholders in host and username are filled from the address, which servers are
 * dropped, and the exact wording of problems and notes.
 */
#include "transport/discovery/autoconfig_xml.h"

#include <gtest/gtest.h>

namespace orv::discovery {
namespace {

std::string Config(const std::string& servers) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<clientConfig version="1.1"><emailProvider id="example.org">
<domain>example.org</domain><displayName>Example Mail</displayName>)" +
           servers + "</emailProvider></clientConfig>";
}

// The defaults, %EMAILADDRESS% and password-cleartext, let a test give only type, host, port and
// socket type unless it is about login or sign-in.
std::string Server(const std::string& element, const std::string& type, const std::string& host,
                   const std::string& port, const std::string& socketType,
                   const std::string& user = "%EMAILADDRESS%",
                   const std::string& authentication = "password-cleartext") {
    return "<" + element + " type=\"" + type + "\"><hostname>" + host + "</hostname><port>" + port +
           "</port><socketType>" + socketType + "</socketType><username>" + user +
           "</username><authentication>" + authentication + "</authentication></" + element + ">";
}

// The imap entry is passed over as not POP3. With the third argument false, the plain pop3 entry
// on 110 is skipped and the SSL one on 995 is taken: POP.%EMAILDOMAIN% comes back lowercased as
// pop.example.org, and %EMAILLOCALPART% gives "ann".
TEST(ParseAutoconfig, TakesTheFirstUsablePop3AndSmtpServer) {
    const std::string xml = Config(
        Server("incomingServer", "imap", "imap.example.org", "993", "SSL") +
        Server("incomingServer", "pop3", "pop.%EMAILDOMAIN%", "110", "plain") +
        Server("incomingServer", "pop3", "POP.%EMAILDOMAIN%", "995", "SSL", "%EMAILLOCALPART%") +
        Server("outgoingServer", "smtp", "smtp.example.org", "587", "STARTTLS"));
    const AutoconfigResult result = ParseAutoconfig(xml, "ann@example.org", false);
    ASSERT_TRUE(result.ok) << result.problem;
    const FoundSettings& found = result.settings;
    EXPECT_EQ(found.step, FindStep::PublishedConfiguration);
    ASSERT_TRUE(found.pop3 && found.smtp);
    EXPECT_EQ(found.pop3->host, "pop.example.org");
    EXPECT_EQ(found.pop3->port, 995);
    EXPECT_EQ(found.pop3->security, Security::Tls);
    EXPECT_EQ(found.loginName, "ann");
    EXPECT_EQ(found.smtp->host, "smtp.example.org");
    EXPECT_EQ(found.smtp->security, Security::StartTls);
    // No notes because an SMTP server was found and the authentication is password-cleartext.
    EXPECT_TRUE(found.notes.empty());

    // With the flag true, the first pop3 entry, plain on 110, is usable, so it wins, and its
    // %EMAILADDRESS% username gives the full address.
    const AutoconfigResult plain = ParseAutoconfig(xml, "ann@example.org", true);
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(plain.settings.pop3->security, Security::Plain);
    EXPECT_EQ(plain.settings.loginName, "ann@example.org");
}

// Each entry is tried alone: a host carrying a shell command, a path, a port above 65535, a port
// with trailing letters, an unknown socketType. Each is dropped, so the problem is the one for no
// POP3 server at all, even with plain allowed.
TEST(ParseAutoconfig, ServersFromOutsideMustBeNamesWithPortNumbers) {
    const std::string bad[] = {
        Server("incomingServer", "pop3", "pop.example.org;touch /tmp/x", "995", "SSL"),
        Server("incomingServer", "pop3", "../../etc/passwd", "995", "SSL"),
        Server("incomingServer", "pop3", "pop.example.org", "99999", "SSL"),
        Server("incomingServer", "pop3", "pop.example.org", "995x", "SSL"),
        Server("incomingServer", "pop3", "pop.example.org", "995", "TLS-with-magic"),
    };
    for (const std::string& server : bad) {
        SCOPED_TRACE(server);
        const AutoconfigResult result = ParseAutoconfig(Config(server), "a@example.org", true);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.problem, "The published configuration offers no POP3 server.");
    }
}

// A truncated document is unreadable XML and an HTML page has no emailProvider. With plain not
// allowed, an IMAP-only document and a plain-POP3-only document get the same secured-POP3 text.
TEST(ParseAutoconfig, ProblemsAreSaidInWords) {
    struct Case {
        std::string xml;
        std::string problem;
    };
    const Case cases[] = {
        {"<clientConfig><emailProvider>", "The published configuration is no readable XML."},
        {"<html><body>Not here</body></html>",
         "The published configuration names no mail provider."},
        {Config(Server("incomingServer", "imap", "imap.example.org", "993", "SSL")),
         "The published configuration offers no secured POP3 server."},
        {Config(Server("incomingServer", "pop3", "pop.example.org", "110", "plain")),
         "The published configuration offers no secured POP3 server."},
    };
    for (const Case& c : cases) {
        const AutoconfigResult result = ParseAutoconfig(c.xml, "a@example.org", false);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.problem, c.problem);
    }
}

// A usable POP3 server without an outgoingServer still succeeds. The missing SMTP server and the
// OAuth2 authentication each add one note, in that order.
TEST(ParseAutoconfig, NotesAMissingSmtpServerAndOAuth2OnlySignIn) {
    const AutoconfigResult result =
        ParseAutoconfig(Config(Server("incomingServer", "pop3", "pop.example.org", "995", "SSL",
                                      "%EMAILADDRESS%", "OAuth2")),
                        "a@example.org", false);
    ASSERT_TRUE(result.ok);
    EXPECT_FALSE(result.settings.smtp);
    EXPECT_EQ(
        result.settings.notes,
        (std::vector<std::string>{"The published configuration offers no usable SMTP server.",
                                  "The provider takes no password: sign in through the browser."}));
}

}  // namespace
}  // namespace orv::discovery
