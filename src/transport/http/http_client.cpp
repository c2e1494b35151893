/*
 * Runs one HTTP request through libcurl's multi interface, so the wait can be cut short and window
 * events keep running. FetchHttp builds an easy handle and applies the security, limit and request
 * options, then RunTransfer drives it in short polls. The callbacks KeepBody and KeepHeader fill a
 * Transfer that lives on FetchHttp's stack. Conclude reads the status and the final address and
 * turns libcurl's result into the response's error text. Global libcurl setup runs before any
 * handle is made.
 */
#include "transport/http/http_client.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "core/desktop.h"
#include "core/helpers.h"

namespace orv::http {

namespace {

// How long one wait for the socket lasts before window events and the cancel token get a turn.
constexpr int kPollMs = 20;
// A server that sends no byte for this long has stopped answering.
constexpr long kIdleSeconds = 60;

// Deleters, so that each libcurl handle is freed on every return path of FetchHttp.
struct EasyFree {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiFree {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyFree>;
using Multi = std::unique_ptr<CURLM, MultiFree>;
using List = std::unique_ptr<curl_slist, ListFree>;

void InitializeCurlOnce() {
    static std::once_flag once;
    // call_once makes the global setup happen once, even when fetches start from several threads.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsHttps(std::string_view url) {
    return StartsWithNoCase(url, "https://");
}

// Without blanks, tabs and line ends on either side: header lines arrive with their CR LF.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// One fetch's state, reached from libcurl's callbacks.
struct Transfer {
    // A reference: a Transfer must not outlive the request it was built from.
    const HttpRequest& request;
    HttpResponse response;
    bool bodyTooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

std::size_t KeepBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Example: with the 1 MiB default, 1,040,000 bytes already kept and a 16,384-byte chunk
    // arriving make 1,056,384, which is over 1,048,576, so the fetch stops. bodyTooLarge lets
    // ErrorText report the size instead of libcurl's write error.
    if (transfer.response.body.size() + bytes > transfer.request.maxBodyBytes) {
        transfer.bodyTooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    transfer.response.body.append(data, bytes);
    return bytes;
}

// Keeps the header lines of the last response: a status line starts a new response (a
// redirect's or an interim one's headers are dropped).
std::size_t KeepHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& headers = static_cast<Transfer*>(user)->response.headers;
    const std::size_t bytes = size * count;
    const std::string_view line = Trimmed(std::string_view(data, bytes));
    const auto colon = line.find(':');
    // The status line is checked before the colon test. The blank line that ends the headers trims
    // to empty and is ignored.
    if (StartsWithNoCase(line, "HTTP/")) {
        headers.clear();
    } else if (colon != std::string_view::npos) {
        headers.emplace_back(std::string(Trimmed(line.substr(0, colon))),
                             std::string(Trimmed(line.substr(colon + 1))));
    }
    return bytes;
}

std::string FormBody(CURL* easy, const std::vector<NameValue>& form) {
    std::string body;
    for (const auto& [name, value] : form) {
        // Names and values are percent-encoded by libcurl and the pairs joined by "&": {"a
        // b","x&y"} becomes "a%20b=x%26y".
        char* encodedName = curl_easy_escape(easy, name.data(), static_cast<int>(name.size()));
        char* encodedValue = curl_easy_escape(easy, value.data(), static_cast<int>(value.size()));
        if (!body.empty()) body += '&';
        body += std::string(encodedName) + "=" + encodedValue;
        curl_free(encodedName);
        curl_free(encodedValue);
    }
    return body;
}

void SetSecurity(CURL* easy, const HttpRequest& request) {
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Once on https, a redirect may only lead to https.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR,
                     IsHttps(request.url) ? "https" : "http,https");
    // Peer and host checks are set explicitly; caFile replaces the trusted store only when one is
    // given.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, request.caFile.c_str());
    // An empty proxy also keeps the environment's proxy variables out: the program contacts
    // only what its settings name.
    const std::string proxy = request.proxy.empty() ? "" : "http://" + request.proxy;
    curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
}

void SetLimits(CURL* easy, const HttpRequest& request) {
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects));
    // libcurl may refuse early when a Content-Length is over the cap (CURLE_FILESIZE_EXCEEDED);
    // bodies without one are caught by KeepBody.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(request.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
    // Less than 1 byte per second for kIdleSeconds ends the transfer.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, kIdleSeconds);
    // Keeps libcurl from using signals for its timeouts.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
}

void SetRequest(CURL* easy, Transfer& transfer, curl_slist* headers) {
    const HttpRequest& request = transfer.request;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    if (request.method == Method::Post) {
        // COPYPOSTFIELDS copies the body, so the temporary from FormBody may end with this
        // statement.
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, FormBody(easy, request.form).c_str());
    }
    // headers stays owned by FetchHttp and must live until the transfer ends.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, KeepBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, KeepHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
}

// Drives the transfer, letting window events run between waits; false when the run was
// cancelled before it ended.
bool RunTransfer(CURLM* multi, const channel::CancelToken* cancel, CURLcode& result) {
    int running = 1;
    while (running > 0) {
        // Checked before each step, so a cancel is seen within about one kPollMs wait plus the
        // yield.
        if (cancel != nullptr && cancel->requested()) return false;
        curl_multi_perform(multi, &running);
        if (running == 0) break;
        // Waits at most kPollMs for socket activity, then the yield lets window events run.
        curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
        desktop().yield();
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        // result stays CURLE_OK when no done message arrives.
        if (message->msg == CURLMSG_DONE) result = message->data.result;
    }
    return true;
}

std::string ErrorText(const Transfer& transfer, CURLcode result) {
    const HttpRequest& request = transfer.request;
    // bodyTooLarge is checked first because KeepBody's refusal surfaces as a write error.
    if (transfer.bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        return BodyTooLargeText(request.maxBodyBytes);
    }
    if (result == CURLE_TOO_MANY_REDIRECTS) return TooManyRedirectsText(request.maxRedirects);
    // When the request starts on https only https redirects are allowed, so a redirect to http
    // fails as an unsupported protocol.
    if (result == CURLE_UNSUPPORTED_PROTOCOL && IsHttps(request.url)) return kInsecureRedirectText;
    // Uses libcurl's detailed message when it wrote one, otherwise the generic text for the code.
    return transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer : curl_easy_strerror(result);
}

void Conclude(CURL* easy, Transfer& transfer, CURLcode result) {
    HttpResponse& response = transfer.response;
    // The status and the final address are read even on failure, so an error response can still
    // carry the last status.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    char* finalUrl = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &finalUrl);
    if (finalUrl != nullptr) response.finalUrl = finalUrl;
    if (result != CURLE_OK) {
        response.error = ErrorText(transfer, result);
    } else if (IsHttps(transfer.request.url) && !IsHttps(response.finalUrl)) {
        response.error = kInsecureRedirectText;
    }
}

HttpResponse Failed(const std::string& error) {
    HttpResponse response;
    response.error = error;
    return response;
}

}  // namespace

std::string HttpResponse::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (EqualsNoCase(key, name)) return value;
    }
    return "";
}

std::string BodyTooLargeText(std::size_t maxBodyBytes) {
    return "The answer is larger than " + std::to_string(maxBodyBytes) + " bytes";
}

std::string TooManyRedirectsText(int maxRedirects) {
    return "More than " + std::to_string(maxRedirects) + " redirects";
}

HttpResponse FetchHttp(const HttpRequest& request) {
    InitializeCurlOnce();
    Transfer transfer{request, {}};
    const Easy easy(curl_easy_init());
    const Multi multi(curl_multi_init());
    if (!easy || !multi) return Failed("The HTTP client could not start");
    List headers;
    for (const std::string& line : request.headers) {
        // curl_slist_append returns the list's head, which is the same pointer once the list
        // exists. Release before reset keeps that head from being freed; on failure the old list
        // is still owned and is freed.
        curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
        if (grown == nullptr) return Failed("Out of memory");
        headers.release();
        headers.reset(grown);
    }
    SetSecurity(easy.get(), request);
    SetLimits(easy.get(), request);
    SetRequest(easy.get(), transfer, headers.get());
    curl_multi_add_handle(multi.get(), easy.get());
    CURLcode result = CURLE_OK;
    // On cancel the handle is still removed from the multi before both are freed.
    const bool finished = RunTransfer(multi.get(), request.cancel, result);
    curl_multi_remove_handle(multi.get(), easy.get());
    if (!finished) return Failed(channel::kUserCanceled);
    Conclude(easy.get(), transfer, result);
    return std::move(transfer.response);
}

}  // namespace orv::http
