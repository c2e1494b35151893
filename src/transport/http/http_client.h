// The program's one HTTP client: a GET or a POST with a form body over HTTP or HTTPS, through
// libcurl. Every fetch verifies certificates, follows a bounded number of redirects and never
// from https to http, caps the body, has time limits, and watches the run's cancel token while
// letting window events run. Expected failures (no connection, a refused certificate, a body
// too large) come back as the response's error text, never as an exception.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "transport/channel/cancel_token.h"
#include "transport/channel/line_channel.h"

namespace orv::http {

enum class Method { Get, Post };

using NameValue = std::pair<std::string, std::string>;

inline constexpr std::size_t kDefaultMaxBodyBytes = 1024 * 1024;
inline constexpr int kDefaultMaxRedirects = 5;

struct HttpRequest {
    std::string url;  // http:// or https://; other schemes are refused
    Method method = Method::Get;
    std::vector<NameValue> form;       // a POST's body, sent url-encoded
    std::vector<std::string> headers;  // extra request lines, "Name: value"
    std::size_t maxBodyBytes = kDefaultMaxBodyBytes;
    int maxRedirects = kDefaultMaxRedirects;
    std::string proxy;  // "host:port" of an HTTP proxy; empty: none
    long connectTimeoutMs = channel::kAnswerTimeLimitMs;  // the socket layer's limit
    long totalTimeoutMs = 300000;
    std::string caFile;  // PEM authorities trusted instead of the system's store; empty: system
    const channel::CancelToken* cancel = nullptr;
};

struct HttpResponse {
    long status = 0;                 // of the last response; 0 when none arrived
    std::vector<NameValue> headers;  // of the last response, in order
    std::string body;
    std::string finalUrl;  // after the redirects followed
    std::string error;     // empty when the fetch succeeded

    bool ok() const { return error.empty(); }
    // The first header of that name (without regard to case); "" when there is none.
    std::string header(std::string_view name) const;
};

// What the error text says when the body would pass maxBodyBytes, when more redirects came than
// allowed and when a redirect from https to http was refused.
std::string BodyTooLargeText(std::size_t maxBodyBytes);
std::string TooManyRedirectsText(int maxRedirects);
inline const std::string kInsecureRedirectText = "Redirect from https to http refused";

// Runs the request to its end (a cancelled run ends it with channel::kUserCanceled).
HttpResponse FetchHttp(const HttpRequest& request);

}  // namespace orv::http
