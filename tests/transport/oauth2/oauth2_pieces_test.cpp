// The pieces of the browser sign-in without a provider: PKCE values, the authorization address,
// the token answers, the bearer responses of OAUTHBEARER and XOAUTH2, and the one-request
// loopback listener over real sockets.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <set>
#include <string>
#include <thread>

#include "support/oauth2_server.h"
#include "transport/oauth2/loopback_redirect.h"
#include "transport/oauth2/pkce.h"
#include "transport/oauth2/token_requests.h"
#include "transport/sasl/bearer_sasl.h"

namespace orv::test {
namespace {

using oauth2::RedirectResult;
using Outcome = RedirectResult::Outcome;

// Each verifier must be 43 characters drawn only from the base64url alphabet, and its challenge
// must equal S256Challenge of it.
TEST(Pkce, VerifiersAreFreshAndTheChallengeIsTheirS256) {
    // The challenge of a verifier computed by Python's hashlib, Base64url without padding.
    EXPECT_EQ(oauth2::S256Challenge("dBjftJeZ4CVP-mJ92IZ1rp0dkVbm9z2XIgQyZIDKu80"),
              "_TZvP8-xa8nniXzQoZ7x3XOBwLdjGJdNUytzBlK0xlo");
    // The set reaches 50 only when no two of the 50 verifiers match.
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const oauth2::Pkce pkce = oauth2::MakePkce();
        EXPECT_EQ(pkce.verifier.size(), 43u);
        EXPECT_EQ(pkce.verifier.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuv"
                                                  "wxyz0123456789-_"),
                  std::string::npos);
        EXPECT_EQ(pkce.challenge, oauth2::S256Challenge(pkce.verifier));
        seen.insert(pkce.verifier);
    }
    EXPECT_EQ(seen.size(), 50u);
}

TEST(AuthorizationAddress, CarriesEveryValueEncoded) {
    // The fields in order are the authorization address, the token address, the client id, the
    // client secret and the scope; the authorization address already has a query, so the added
    // values follow an "&".
    const oauth2::Endpoints endpoints = {"https://id.example/auth?tenant=x", "https://id.example/t",
                                         "client 1", "", "https://mail.example/ offline_access"};
    const std::string address = oauth2::AuthorizationAddress(endpoints, "http://127.0.0.1:5000/",
                                                             "st&ate", "chal", "a+b@example.org");
    // Space becomes %20 and ':', '/', '&', '+' and '@' are percent-encoded, the fixed values come
    // in this order, and the empty client secret does not appear.
    EXPECT_EQ(address,
              "https://id.example/auth?tenant=x&response_type=code&client_id=client%201"
              "&redirect_uri=http%3A%2F%2F127.0.0.1%3A5000%2F"
              "&scope=https%3A%2F%2Fmail.example%2F%20offline_access&state=st%26ate"
              "&code_challenge=chal&code_challenge_method=S256&login_hint=a%2Bb%40example.org");
}

TEST(TokenAnswer, ReadsTokensRefusalsAndBrokenAnswers) {
    using Kind = oauth2::TokenAnswer::Kind;
    struct Case {
        std::string body;
        Kind kind;
        std::string access;
        std::string refresh;
        std::int64_t expires;
        bool signInAgain;
    };
    // expires_in is taken as a number or a numeric string; an answer with no access token, a
    // non-object or a non-string token is Broken, and among the refusals only invalid_grant asks
    // for a new sign-in.
    const Case cases[] = {
        {R"({"access_token":"A","refresh_token":"R","expires_in":3599,"token_type":"Bearer"})",
         Kind::Tokens, "A", "R", 3599, false},
        {R"({"access_token":"A","expires_in":"60"})", Kind::Tokens, "A", "", 60, false},
        {R"({"error":"invalid_grant","error_description":"revoked"})", Kind::Refused, "", "", 0,
         true},
        {R"({"error":"invalid_client"})", Kind::Refused, "", "", 0, false},
        {R"({"token_type":"Bearer"})", Kind::Broken, "", "", 0, false},
        {"<html>Bad gateway</html>", Kind::Broken, "", "", 0, false},
        {R"(["access_token"])", Kind::Broken, "", "", 0, false},
        {R"({"access_token":7})", Kind::Broken, "", "", 0, false},
    };
    for (const Case& c : cases) {
        const oauth2::TokenAnswer answer = oauth2::ReadTokenAnswer(c.body);
        EXPECT_EQ(answer.kind, c.kind) << c.body;
        EXPECT_EQ(answer.accessToken, c.access) << c.body;
        EXPECT_EQ(answer.refreshToken, c.refresh) << c.body;
        EXPECT_EQ(answer.expiresInSeconds, c.expires) << c.body;
        EXPECT_EQ(oauth2::NeedsNewSignIn(answer), c.signInAgain) << c.body;
    }
}

TEST(TokenRequests, TokensTravelOnlyOverHttpsOrToThisMachine) {
    for (const char* safe : {"https://login.example/token", "http://127.0.0.1:8080/token",
                             "http://localhost/token", "http://[::1]:99/"}) {
        EXPECT_TRUE(oauth2::SafeEndpoint(safe)) << safe;
    }
    for (const char* unsafe : {"http://login.example/token", "http://127.0.0.1.evil.example/",
                               "http://localhost.evil.example/", "ftp://x/", ""}) {
        EXPECT_FALSE(oauth2::SafeEndpoint(unsafe)) << unsafe;
    }
    const oauth2::Endpoints withSecret = {"", "", "id", "shh", ""};
    // client_secret is in the form because it is non-empty; the refresh form below, with an empty
    // secret, leaves it out.
    const auto form = oauth2::CodeExchangeForm(withSecret, "c", "http://127.0.0.1:1/", "v");
    const std::vector<http::NameValue> expected = {{"grant_type", "authorization_code"},
                                                   {"code", "c"},
                                                   {"redirect_uri", "http://127.0.0.1:1/"},
                                                   {"client_id", "id"},
                                                   {"client_secret", "shh"},
                                                   {"code_verifier", "v"}};
    EXPECT_EQ(form, expected);
    const std::vector<http::NameValue> refresh = {
        {"grant_type", "refresh_token"}, {"refresh_token", "r"}, {"client_id", "id"}};
    EXPECT_EQ(oauth2::RefreshForm({"", "", "id", "", ""}, "r"), refresh);
}

TEST(BearerSasl, ResponsesAndTheChoiceOfMechanism) {
    using sasl::BearerMechanism;
    // Names match without regard to case, OAUTHBEARER wins when both are offered, and XOAUTH does
    // not count as XOAUTH2.
    EXPECT_EQ(sasl::ChooseBearerMechanism("PLAIN XOAUTH2 oauthbearer"),
              BearerMechanism::OAuthBearer);
    EXPECT_EQ(sasl::ChooseBearerMechanism("LOGIN XOAUTH2"), BearerMechanism::XOAuth2);
    EXPECT_EQ(sasl::ChooseBearerMechanism("LOGIN PLAIN XOAUTH"), BearerMechanism::None);
    EXPECT_EQ(sasl::ChooseBearerMechanism(""), BearerMechanism::None);
    // The example of RFC 7628 section 4.1; "," and "=" in a user name are escaped.
    EXPECT_EQ(
        sasl::BearerResponse(BearerMechanism::OAuthBearer, "user@example.com", "server.example.com",
                             143, "vF9dft4qmTc2Nvb3RlckBhbHRhdmlzdGEuY29tCg=="),
        "n,a=user@example.com,\x01host=server.example.com\x01port=143\x01"
        "auth=Bearer vF9dft4qmTc2Nvb3RlckBhbHRhdmlzdGEuY29tCg==\x01\x01");
    // The first 14 characters cover the header with the escaped name: "," becomes "=2C" and "="
    // becomes "=3D".
    EXPECT_EQ(
        sasl::BearerResponse(BearerMechanism::OAuthBearer, "a,b=c", "h", 1, "t").substr(0, 14),
        "n,a=a=2Cb=3Dc,");
    EXPECT_EQ(sasl::BearerResponse(BearerMechanism::XOAuth2, "someuser@example.com", "h", 1,
                                   "ya29.vF9dft4qmTc2Nvb3RlckBhdHRhdmlzdGEuY29tCg"),
              "user=someuser@example.com\x01"
              "auth=Bearer ya29.vF9dft4qmTc2Nvb3RlckBhdHRhdmlzdGEuY29tCg\x01\x01");
    // For an error challenge OAUTHBEARER sends a fixed non-empty answer and XOAUTH2 an empty one.
    EXPECT_EQ(sasl::EncodedResponse(sasl::ErrorChallengeAnswer(BearerMechanism::OAuthBearer)),
              "AQ==");
    EXPECT_EQ(sasl::EncodedResponse(sasl::ErrorChallengeAnswer(BearerMechanism::XOAuth2)), "");
}

TEST(RedirectRequest, TheStateMustMatchAndTheCodeBeThere) {
    struct Case {
        std::string line;
        Outcome outcome;
        std::string code;
    };
    // The code is percent-decoded with '+' read as a space; the state must equal "S1" exactly, so
    // a prefix, a missing state or code, an error value, a non-GET request or no query at all is
    // refused.
    const Case cases[] = {
        {"GET /?code=abc%2Fd&state=S1 HTTP/1.1", Outcome::Code, "abc/d"},
        {"GET /?state=S1&code=x+y&scope=mail HTTP/1.1", Outcome::Code, "x y"},
        {"GET /?code=abc&state=S2 HTTP/1.1", Outcome::Refused, ""},
        {"GET /?code=abc&state=S HTTP/1.1", Outcome::Refused, ""},
        {"GET /?code=abc HTTP/1.1", Outcome::Refused, ""},
        {"GET /?error=access_denied&state=S1 HTTP/1.1", Outcome::Refused, ""},
        {"GET /?state=S1 HTTP/1.1", Outcome::Refused, ""},
        {"POST /?code=abc&state=S1 HTTP/1.1", Outcome::Refused, ""},
        {"GET / HTTP/1.1", Outcome::Refused, ""},
    };
    for (const Case& c : cases) {
        const RedirectResult result = oauth2::ReadRedirectRequest(c.line, "S1");
        EXPECT_EQ(result.outcome, c.outcome) << c.line;
        EXPECT_EQ(result.code, c.code) << c.line;
    }
    // A refusal keeps the provider's error value in why.
    EXPECT_EQ(oauth2::ReadRedirectRequest("GET /?error=access_denied&state=S1 HTTP/1.1", "S1").why,
              "access_denied");
}

// A connection to the loopback port: -1 when nothing listens there any more.
int Connect(std::uint16_t port) {
    // Used both as the browser's connection and, by returning -1, as a check that the listener's
    // port has closed.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends the request and reads the answer to its end.
std::string Request(std::uint16_t port, const std::string& request) {
    const int fd = Connect(port);
    if (fd < 0) return "";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char chunk[1024];
    // Reads until the listener closes its side, so the page is complete only when the listener
    // closes after answering.
    for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) answer.append(chunk, n);
    ::close(fd);
    return answer;
}

RedirectResult Await(oauth2::LoopbackRedirect& loopback, const std::string& request,
                     bool idleConnectionFirst, std::string* page = nullptr) {
    const std::uint16_t port = loopback.port();
    // The browser runs on its own thread because waitForRedirect blocks; port is captured by
    // value, and the idle connection comes first so the listener must get past a client that never
    // sends.
    std::thread browser([&, port] {
        // Browsers open spare connections that never send anything.
        const int idle = idleConnectionFirst ? Connect(port) : -1;
        const std::string answer = Request(port, request);
        if (page) *page = answer;
        if (idle >= 0) ::close(idle);
    });
    channel::CancelToken cancel;
    const RedirectResult result = loopback.waitForRedirect("S1", {&cancel, {}, 30});
    // Joined before returning, so *page is written before the caller reads it.
    browser.join();
    return result;
}

TEST(LoopbackRedirect, TakesOneRequestThenThePortCloses) {
    oauth2::LoopbackRedirect loopback;
    EXPECT_EQ(loopback.redirectUri(), "http://127.0.0.1:" + std::to_string(loopback.port()) + "/");
    std::string page;
    const RedirectResult result =
        Await(loopback, "GET /?code=C0DE&state=S1 HTTP/1.1\r\nHost: x\r\n\r\n", true, &page);
    EXPECT_EQ(result.outcome, Outcome::Code);
    EXPECT_EQ(result.code, "C0DE");
    EXPECT_TRUE(page.starts_with("HTTP/1.1 200 OK\r\n")) << page;
    EXPECT_NE(page.find("The sign-in is complete"), std::string::npos);
    // After its one request the listener has closed the port, so a new connect fails.
    EXPECT_EQ(Connect(loopback.port()), -1);
}

TEST(LoopbackRedirect, AWrongStateIsRefusedAndClosesThePortToo) {
    oauth2::LoopbackRedirect loopback;
    std::string page;
    // A state holding markup must be refused, and the page must not echo it back.
    const RedirectResult result =
        Await(loopback, "GET /?code=C0DE&state=<script>x</script> HTTP/1.1\r\n\r\n", false, &page);
    EXPECT_EQ(result.outcome, Outcome::Refused);
    EXPECT_EQ(result.code, "");
    EXPECT_EQ(page.find("<script>"), std::string::npos) << page;
    EXPECT_EQ(Connect(loopback.port()), -1);
}

TEST(LoopbackRedirect, EndsOnCancelAndOnItsTimeLimit) {
    oauth2::LoopbackRedirect loopback;
    channel::CancelToken cancel;
    int polls = 0;
    // The callback requests cancellation on its third call, so the wait ends as Canceled with no
    // request sent.
    const RedirectResult canceled = loopback.waitForRedirect("S1", {&cancel,
                                                                    [&] {
                                                                        if (++polls == 3)
                                                                            cancel.request();
                                                                    },
                                                                    30});
    EXPECT_EQ(canceled.outcome, Outcome::Canceled);
    EXPECT_EQ(Connect(loopback.port()), -1);

    oauth2::LoopbackRedirect second;
    // No cancel token and a last field of 0 end the wait as TimedOut.
    EXPECT_EQ(second.waitForRedirect("S1", {nullptr, {}, 0}).outcome, Outcome::TimedOut);
}

}  // namespace
}  // namespace orv::test
