// The HTTP client against the test's own HTTP and HTTPS servers on 127.0.0.1.
#include "transport/http/http_client.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/http_test_server.h"
#include "support/scripted_desktop.h"
#include "support/temp_home.h"
#include "transport/loopback_server.h"
#include "transport/test_certificates.h"

namespace orv::test {
namespace {

using http::FetchHttp;
using http::HttpRequest;
using http::HttpResponse;
using http::Method;

// Only the URL is set, so there is no trust file, proxy, cancel token or form.
HttpRequest Request(const std::string& url) {
    HttpRequest request;
    request.url = url;
    return request;
}

// Requests the cancel of the run once the transfer has let window events run a few times.
class CancellingDesktop : public ScriptedDesktop {
  public:
    explicit CancellingDesktop(channel::CancelToken& cancel) : cancel_(cancel) {}
    // The cancel is requested exactly once, on the 25th yield; later yields only count.
    void yield() override {
        if (++yields == 25) cancel_.request();
    }

  private:
    channel::CancelToken& cancel_;
};

class HttpClientTest : public ::testing::Test {
  protected:
    HttpResponse get(const std::string& url) { return FetchHttp(Request(url)); }

    // An HTTPS server with a certificate for 127.0.0.1 signed by an authority made here.
    HttpTestServer& secureServer() {
        // Made on first use, so only tests that need HTTPS pay for the certificates. authorityFile
        // is empty until this has run once.
        if (!secure_) {
            const TestCertificates made = MakeTestCertificates(home.path(), "IP:127.0.0.1");
            authorityFile = made.authorityFile;
            WriteServerFiles(made, home.file("server.pem"), home.file("server.key"));
            secure_ = std::make_unique<HttpTestServer>(home.file("https"), home.file("server.pem"),
                                                       home.file("server.key"));
        }
        return *secure_;
    }

    TempHome home;
    ScriptedDesktop desk;
    HttpTestServer plain{home.file("http")};
    std::string authorityFile;

  private:
    std::unique_ptr<HttpTestServer> secure_;
};

// Header lookup ignores case. A body sent without Content-Length is still read in full.
TEST_F(HttpClientTest, BodiesWithAndWithoutLengthArriveWhole) {
    plain.putFile("hello.txt", "Hello\r\nworld\r\n");
    const HttpResponse sized = get(plain.url("/hello.txt"));
    ASSERT_TRUE(sized.ok()) << sized.error;
    EXPECT_EQ(sized.status, 200);
    EXPECT_EQ(sized.body, "Hello\r\nworld\r\n");
    EXPECT_EQ(sized.header("content-LENGTH"), "14");

    const HttpResponse unsized = get(plain.url("/nolength"));
    ASSERT_TRUE(unsized.ok()) << unsized.error;
    EXPECT_EQ(unsized.body, "line one\r\nline two\r\n");
    EXPECT_EQ(unsized.header("Content-Length"), "");
}

TEST_F(HttpClientTest, AMissingFileIsAStatusNotAnError) {
    const HttpResponse response = get(plain.url("/missing.txt"));
    // ok() is about the transfer, not the status, so a 404 counts as a success.
    EXPECT_TRUE(response.ok()) << response.error;
    EXPECT_EQ(response.status, 404);
}

// /hop/N redirects N times before "arrived". Five hops pass and six fail with the text for a limit
// of five, and finalUrl names the last address reached.
TEST_F(HttpClientTest, RedirectsAreFollowedUpToTheLimit) {
    const HttpResponse three = get(plain.url("/hop/3"));
    ASSERT_TRUE(three.ok()) << three.error;
    EXPECT_EQ(three.body, "arrived");
    EXPECT_EQ(three.finalUrl, plain.url("/hop/0"));

    const HttpResponse five = get(plain.url("/hop/5"));
    EXPECT_TRUE(five.ok()) << five.error;

    const HttpResponse six = get(plain.url("/hop/6"));
    EXPECT_EQ(six.error, http::TooManyRedirectsText(5));
    EXPECT_NE(six.body, "arrived");
}

TEST_F(HttpClientTest, HttpsIsVerifiedAndNeverRedirectedToHttp) {
    HttpTestServer& secure = secureServer();
    plain.putFile("hello.txt", "plain");
    secure.putFile("hello.txt", "secret");

    HttpRequest trustedRequest = Request(secure.url("/hello.txt"));
    trustedRequest.caFile = authorityFile;
    const HttpResponse trusted = FetchHttp(trustedRequest);
    ASSERT_TRUE(trusted.ok()) << trusted.error;
    EXPECT_EQ(trusted.body, "secret");

    // Without caFile the test authority is not trusted, so the fetch fails and no body is
    // returned.
    const HttpResponse untrusted = get(secure.url("/hello.txt"));
    EXPECT_FALSE(untrusted.ok());
    EXPECT_EQ(untrusted.body, "");

    HttpRequest downgrade = Request(secure.url("/goto?" + plain.url("/hello.txt")));
    downgrade.caFile = authorityFile;
    const HttpResponse downgraded = FetchHttp(downgrade);
    EXPECT_EQ(downgraded.error, http::kInsecureRedirectText);
    // The plain server never receiving a request shows the HTTPS-to-HTTP redirect was refused
    // before any connection to it.
    EXPECT_TRUE(plain.requests().empty());
}

TEST_F(HttpClientTest, OtherSchemesAreRefused) {
    home.WriteFile(home.file("local.txt"), "local");
    // The file scheme is refused, and nothing from the local file reaches the body.
    const HttpResponse response = get("file://" + home.file("local.txt"));
    EXPECT_FALSE(response.ok());
    EXPECT_EQ(response.body, "");
}

// The proxy gets the absolute URL in the request line and the target host in the Host header.
// updates.invalid is never resolved.
TEST_F(HttpClientTest, AProxyGetsTheWholeAddress) {
    HttpRequest request = Request("http://updates.invalid/versions.txt");
    request.proxy = plain.hostPort();
    const HttpResponse response = FetchHttp(request);
    ASSERT_TRUE(response.ok()) << response.error;
    ASSERT_EQ(plain.requests().size(), 1u);
    EXPECT_EQ(plain.requests()[0], "GET http://updates.invalid/versions.txt HTTP/1.1");
    EXPECT_NE(response.body.find("Host: updates.invalid"), std::string::npos);
}

TEST_F(HttpClientTest, PostSendsTheFormUrlEncodedWithTheExtraHeaders) {
    HttpRequest request = Request(plain.url("/echo"));
    request.method = Method::Post;
    request.form = {{"grant_type", "refresh_token"}, {"a b", "c&d=e/ü"}};
    request.headers = {"Accept: application/json"};
    const HttpResponse response = FetchHttp(request);
    ASSERT_TRUE(response.ok()) << response.error;
    // The echo body separates lines with bare '\n', so the check is made against that, not CRLF.
    EXPECT_EQ(response.body.rfind("POST /echo HTTP/1.1\n", 0), 0u) << response.body;
    EXPECT_NE(response.body.find("Accept: application/json"), std::string::npos);
    EXPECT_NE(response.body.find("Content-Type: application/x-www-form-urlencoded"),
              std::string::npos);
    // Pairs keep their order and are joined by '&'. A space becomes %20 and '&', '=' and '/' are
    // escaped, as is the UTF-8 ü (%C3%BC).
    EXPECT_TRUE(response.body.ends_with("grant_type=refresh_token&a%20b=c%26d%3De%2F%C3%BC"))
        << response.body;
}

TEST_F(HttpClientTest, TheBodyIsCutAtTheCap) {
    // Both with and without Content-Length, an oversized body ends in the cap error and keeps at
    // most the cap's bytes.
    for (const std::string path : {"/big", "/bignolength"}) {
        const HttpResponse response = get(plain.url(path));
        EXPECT_EQ(response.error, http::BodyTooLargeText(http::kDefaultMaxBodyBytes)) << path;
        EXPECT_LE(response.body.size(), http::kDefaultMaxBodyBytes) << path;
    }
}

TEST_F(HttpClientTest, TheRunsCancelEndsASlowAnswer) {
    channel::CancelToken cancel;
    CancellingDesktop cancelling(cancel);
    HttpRequest request = Request(plain.url("/slow"));
    request.cancel = &cancel;
    const HttpResponse response = FetchHttp(request);
    // The error comes from the token that the desktop's 25th yield set. At least 25 yields show
    // the wait kept letting window events run.
    EXPECT_EQ(response.error, channel::kUserCanceled);
    EXPECT_GE(cancelling.yields, 25);
}

TEST_F(HttpClientTest, ARefusedConnectionIsAnError) {
    const RefusingPort refusing;
    const HttpResponse response = get("http://127.0.0.1:" + std::to_string(refusing.port()) + "/");
    EXPECT_FALSE(response.ok());
    // With no answer there is no status, so status stays 0.
    EXPECT_EQ(response.status, 0);
}

}  // namespace
}  // namespace orv::test
