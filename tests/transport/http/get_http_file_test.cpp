// GetHTTPFile over the HTTP client against the test's HTTP server on 127.0.0.1.
#include "transport/http/get_http_file.h"

#include <gtest/gtest.h>

#include "core/helpers.h"
#include "core/paths.h"
#include "core/program_version.h"
#include "core/settings/setting_catalogue.h"
#include "support/http_test_server.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"

namespace orv::test {
namespace {

using http::GetHTTPFile;

// Each test gets its own home, desktop and plain HTTP server, so settings written by one test do
// not reach another.
class GetHttpFileTest : public ::testing::Test {
  protected:
    TempHome home;
    ScriptedDesktop desk;
    HttpTestServer server{home.file("http")};
};

TEST_F(GetHttpFileTest, TheRequestNamesHostAndProgram) {
    std::string content;
    // The "echo" path answers with the request as sent. The Host header carries only the address,
    // not the port, and the User-Agent is the uppercased executable name, a slash, the version and
    // the given text in parentheses.
    EXPECT_EQ(GetHTTPFile(server.hostPort(), "echo", content, "Linux 6.1; (bob@home.test)"), "200");
    EXPECT_EQ(content.rfind("GET /echo HTTP/1.1\r\n", 0), 0u) << content;
    EXPECT_NE(content.find("\r\nHost: 127.0.0.1\r\n"), std::string::npos) << content;
    const std::string agent = "User-Agent: " + UCase(ExecutableName()) + "/" +
                              ProgramVersionText() + " (Linux 6.1; (bob@home.test))\r\n";
    EXPECT_NE(content.find(agent), std::string::npos) << content;

    // Called without the text, the agent still carries a system description starting "(Linux ".
    GetHTTPFile(server.hostPort(), "echo", content);
    EXPECT_NE(content.find(" (Linux "), std::string::npos) << content;
}

// A body with only bare line feeds comes back with CRLF, while a body that already holds a CRLF is
// left as it is, bare '\n' included.
TEST_F(GetHttpFileTest, BodiesWithBareLineFeedsGetCrLf) {
    std::string content;
    EXPECT_EQ(GetHTTPFile(server.hostPort(), "lf", content), "200");
    EXPECT_EQ(content, "one\r\ntwo\r\n");
    server.putFile("mixed.txt", "a\r\nb\nc");
    GetHTTPFile(server.hostPort(), "mixed.txt", content);
    EXPECT_EQ(content, "a\r\nb\nc");
}

TEST_F(GetHttpFileTest, ARedirectIsFollowedToTheNewHostAndFile) {
    HttpTestServer other(home.file("other"));
    other.putFile("versions.txt", "moved\r\n");
    std::string content;
    EXPECT_EQ(GetHTTPFile(server.hostPort(), "goto?" + other.url("/versions.txt"), content), "200");
    EXPECT_EQ(content, "moved\r\n");
}

// A 404 still returns the body and gives its status as text. Six hops is past the redirect limit,
// so the status and the content both come back empty and "old" is not kept.
TEST_F(GetHttpFileTest, StatusAndFailure) {
    std::string content = "old";
    EXPECT_EQ(GetHTTPFile(server.hostPort(), "missing.txt", content), "404");
    EXPECT_EQ(content, "not found");
    EXPECT_EQ(GetHTTPFile(server.hostPort(), "hop/6", content), "");
    EXPECT_EQ(content, "");
}

TEST_F(GetHttpFileTest, TheProxyOfTheSettingsGetsTheWholeAddress) {
    // With the proxy switched on, the request line carries the whole URL, while the Host header
    // names the target host.
    WriteSetting(setting::kUseProxyServer, true);
    WriteSetting(setting::kProxyServer, server.hostPort());
    std::string content;
    EXPECT_EQ(GetHTTPFile("updates.invalid", "versions.txt", content), "200");
    EXPECT_EQ(server.requests(),
              std::vector<std::string>{"GET http://updates.invalid/versions.txt HTTP/1.1"});
    EXPECT_NE(content.find("\r\nHost: updates.invalid\r\n"), std::string::npos) << content;
}

TEST_F(GetHttpFileTest, TheProxySettingTakesPort8080WhenItNamesNone) {
    const struct {
        bool use;
        std::string server;
        std::string proxy;
    } cases[] = {{true, "proxy.test", "proxy.test:8080"},
                 {true, " proxy.test:3128 ", "proxy.test:3128"},
                 {false, "proxy.test", ""},
                 {true, "", ""}};
    for (const auto& row : cases) {
        WriteSetting(setting::kUseProxyServer, row.use);
        WriteSetting(setting::kProxyServer, row.server);
        EXPECT_EQ(http::ProxyFromSettings(), row.proxy) << row.server;
    }
}

}  // namespace
}  // namespace orv::test
