/*
 * Sends the two token requests of the authorization code grant as form posts to the provider's
 * token endpoint and reads the JSON answer into a TokenAnswer. ExchangeCode and RefreshAccessToken
 * only build their forms and hand them to PostForm. PostForm refuses endpoints that SafeEndpoint
 * rejects, bounds the answer's size, the redirects and the time, and turns a failed response into
 * an answer that carries only an error text.
 */
#include "transport/oauth2/token_client.h"

#include <utility>

#include "transport/http/http_client.h"

namespace orv::oauth2 {

namespace {

// A token answer is a few kilobytes at most.
constexpr std::size_t kMostAnswerBytes = 64 * 1024;
constexpr long kTokenTimeLimitMs = 60000;

TokenAnswer PostForm(const Endpoints& endpoints, std::vector<http::NameValue> form,
                     const channel::CancelToken* cancel) {
    // Checked before anything is sent, so the client id, secret, code or refresh token never
    // leaves over plain http to another machine; the answer keeps kind Broken.
    if (!SafeEndpoint(endpoints.tokenEndpoint)) {
        TokenAnswer refused;
        refused.error = "the token endpoint " + endpoints.tokenEndpoint + " is not secured (https)";
        return refused;
    }
    http::HttpRequest request;
    request.url = endpoints.tokenEndpoint;
    request.method = http::Method::Post;
    request.form = std::move(form);
    request.headers = {"Accept: application/json"};
    request.maxBodyBytes = kMostAnswerBytes;
    // A token request is never redirected: the form would follow to wherever it points.
    request.maxRedirects = 0;
    // 60000 ms: the whole exchange may take at most one minute.
    request.totalTimeoutMs = kTokenTimeLimitMs;
    request.cancel = cancel;
    const http::HttpResponse response = http::FetchHttp(request);
    // When the response is not ok, the body is not read: the answer keeps kind Broken with the
    // HTTP client's error text, so NeedsNewSignIn is false for it.
    if (!response.ok()) {
        TokenAnswer failed;
        failed.error = response.error;
        return failed;
    }
    return ReadTokenAnswer(response.body);
}

}  // namespace

TokenAnswer ExchangeCode(const Endpoints& endpoints, const std::string& code,
                         const std::string& redirectUri, const std::string& verifier,
                         const channel::CancelToken* cancel) {
    return PostForm(endpoints, CodeExchangeForm(endpoints, code, redirectUri, verifier), cancel);
}

TokenAnswer RefreshAccessToken(const Endpoints& endpoints, const std::string& refreshToken,
                               const channel::CancelToken* cancel) {
    return PostForm(endpoints, RefreshForm(endpoints, refreshToken), cancel);
}

}  // namespace orv::oauth2
