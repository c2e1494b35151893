/*
 * Receives the browser's redirect on a loopback listener and turns it into a RedirectResult.
 * waitForRedirect polls the listener and up to kMostConnections accepted connections, and buffers
 * each connection's bytes until a whole header has arrived. It then hands only the request line to
 * ReadRedirectRequest. The first complete header decides the outcome and gets a fixed page back.
 * After that every socket, the listener included, is closed, so one LoopbackRedirect serves one
 * wait. Cancellation and the deadline are checked once per pass.
 */
#include "transport/oauth2/loopback_redirect.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <stdexcept>
#include <vector>

#include "core/percent_decode.h"

namespace orv::oauth2 {

namespace {

using Outcome = RedirectResult::Outcome;

// A request line and its headers; the redirect is a few hundred bytes.
constexpr std::size_t kRequestLimit = 16 * 1024;
// Connections held at once: browsers open spare connections that never send a request.
constexpr std::size_t kMostConnections = 8;
// Bounds how long a cancel or the deadline waits to be noticed, along with any time the yield
// callback takes.
constexpr int kPollMs = 50;

// The page closes the connection and must not be cached.
const char kPageTemplate[] =
    "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
    "Cache-Control: no-store\r\n\r\n<!DOCTYPE html><html><head><title>ORVAN Mail</title>"
    "</head><body><p>";

// Callers pass only the two fixed sentences in waitForRedirect.
std::string Page(const std::string& text) {
    return kPageTemplate + text + "</p></body></html>";
}

// Form decoding of a query value: "+" is a blank, "%XX" the byte it names.
std::string QueryValue(std::string value) {
    // Done before percent decoding, so "%2B" still yields a literal '+' and not a blank.
    for (char& c : value) {
        if (c == '+') c = ' ';
    }
    return PercentDecode(value, DoublePercent::NotSpecial);
}

std::map<std::string, std::string> QueryOf(const std::string& target) {
    std::map<std::string, std::string> values;
    // Without a query the map is empty, and the state check then compares an empty value.
    const std::size_t question = target.find('?');
    if (question == std::string::npos) return values;
    std::size_t at = question + 1;
    // The <= lets the piece after the last '&' be read. For "/?code=x&state=y" (16 chars), the
    // pieces are "code=x" (2..8) and "state=y" (9..16), and then at is 17, which ends the loop.
    while (at <= target.size()) {
        std::size_t end = target.find('&', at);
        if (end == std::string::npos) end = target.size();
        const std::string pair = target.substr(at, end - at);
        const std::size_t equals = pair.find('=');
        if (equals != std::string::npos) {
            // Pieces without '=' are skipped. With a repeated name, emplace keeps the first value,
            // so "state=a&state=b" gives "a".
            values.emplace(QueryValue(pair.substr(0, equals)), QueryValue(pair.substr(equals + 1)));
        }
        at = end + 1;
    }
    return values;
}

// The same length and bytes, compared without stopping early.
bool SameSecret(const std::string& a, const std::string& b) {
    // Only a length mismatch returns early. The loop ORs every XOR, so it visits all bytes
    // whatever the first difference.
    if (a.size() != b.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

void SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a closed browser connection an error return instead of a SIGPIPE.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        // Gives up on an error or a zero return; the page is best effort and the result does not
        // depend on it.
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

// The fd is closed by waitForRedirect, either on drop or in closeAll.
struct Connection {
    int fd;
    std::string received;
};

// Reads what arrived; false when the connection ended or sent too much without a request.
bool ReadMore(Connection& connection) {
    char chunk[4096];
    const ssize_t n = ::recv(connection.fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    connection.received.append(chunk, static_cast<std::size_t>(n));
    // Bytes past kRequestLimit (16384) without a complete header drop the connection.
    return connection.received.size() <= kRequestLimit;
}

bool HasWholeHeader(const Connection& connection) {
    // Bare LF line ends are accepted as well.
    return connection.received.find("\r\n\r\n") != std::string::npos ||
           connection.received.find("\n\n") != std::string::npos;
}

}  // namespace

RedirectResult ReadRedirectRequest(const std::string& requestLine,
                                   const std::string& expectedState) {
    const std::size_t blank = requestLine.find(' ');
    // With no blank, the whole line is compared and anything but "GET" is refused.
    if (requestLine.substr(0, blank) != "GET") return {Outcome::Refused, "", "not a GET request"};
    const std::size_t targetEnd = requestLine.find(' ', blank + 1);
    // The target lies between the first and second blanks. With no second blank, the length wraps
    // to a huge count and substr takes the rest of the line.
    const auto values = QueryOf(requestLine.substr(blank + 1, targetEnd - blank - 1));
    const auto value = [&values](const std::string& name) {
        const auto found = values.find(name);
        return found == values.end() ? std::string() : found->second;
    };
    // The state is checked first, so even a provider error is refused as foreign unless its state
    // matches.
    if (!SameSecret(value("state"), expectedState)) {
        return {Outcome::Refused, "", "the answer does not belong to this sign-in (state)"};
    }
    if (!value("error").empty()) {
        const std::string description = value("error_description");
        return {Outcome::Refused, "",
                value("error") + (description.empty() ? "" : ": " + description)};
    }
    if (value("code").empty()) return {Outcome::Refused, "", "the answer holds no code"};
    return {Outcome::Code, value("code"), ""};
}

LoopbackRedirect::LoopbackRedirect() {
    // Non-blocking, so accept never stalls the poll loop.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener_ < 0) throw std::runtime_error("No socket for the sign-in answer");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    if (::bind(listener_, generic, length) != 0 || ::listen(listener_, 8) != 0 ||
        ::getsockname(listener_, generic, &length) != 0) {
        // The destructor does not run when the constructor throws, so the socket is closed here.
        closeListener();
        throw std::runtime_error("No loopback port for the sign-in answer");
    }
    port_ = ntohs(address.sin_port);
}

LoopbackRedirect::~LoopbackRedirect() {
    closeListener();
}

void LoopbackRedirect::closeListener() {
    if (listener_ >= 0) ::close(listener_);
    listener_ = -1;
}

std::string LoopbackRedirect::redirectUri() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

RedirectResult LoopbackRedirect::waitForRedirect(const std::string& expectedState,
                                                 const RedirectWait& wait) {
    // The deadline is set once, timeLimitSeconds (600 by default) after the wait starts.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(wait.timeLimitSeconds);
    std::vector<Connection> connections;
    // Also closes the listener, which leaves listener_ at -1; a second waitForRedirect would then
    // return Canceled from the last line at once.
    const auto closeAll = [&] {
        for (const Connection& connection : connections) ::close(connection.fd);
        closeListener();
    };
    while (listener_ >= 0) {
        if (wait.cancel && wait.cancel->requested()) {
            closeAll();
            return {Outcome::Canceled, "", ""};
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            closeAll();
            return {Outcome::TimedOut, "", ""};
        }
        // Rebuilt each pass: polled[0] is the listener, and polled[i + 1] belongs to
        // connections[i].
        std::vector<pollfd> polled = {{listener_, POLLIN, 0}};
        for (const Connection& connection : connections) {
            polled.push_back({connection.fd, POLLIN, 0});
        }
        if (::poll(polled.data(), polled.size(), kPollMs) > 0) {
            // Walks backwards so that erasing connections[i] leaves the lower indexes still
            // matching polled.
            for (std::size_t i = connections.size(); i-- > 0;) {
                // revents also reports hang-ups and errors; ReadMore then fails and the connection
                // is dropped.
                if (polled[i + 1].revents == 0) continue;
                Connection& connection = connections[i];
                if (!ReadMore(connection)) {
                    ::close(connection.fd);
                    connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
                } else if (HasWholeHeader(connection)) {
                    // Only the text before the first CR or LF is checked.
                    const std::string& request = connection.received;
                    const RedirectResult result = ReadRedirectRequest(
                        request.substr(0, request.find_first_of("\r\n")), expectedState);
                    // The page never repeats what the request said: it is outside input.
                    SendAll(connection.fd,
                            Page(result.outcome == Outcome::Code
                                     ? "The sign-in is complete. You may close this window."
                                     : "The sign-in failed. ORVAN Mail tells why."));
                    // Any other connections are closed without an answer.
                    closeAll();
                    return result;
                }
            }
            // Accepted after the reads, so the new socket joins the poll on the next pass. While 8
            // are held, further clients wait in the listen backlog.
            if ((polled[0].revents & POLLIN) != 0 && connections.size() < kMostConnections) {
                const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (fd >= 0) connections.push_back({fd, {}});
            }
        }
        // Runs every pass, including when poll timed out.
        if (wait.yield) wait.yield();
    }
    // Reached only when the listener was already closed before the loop began.
    return {Outcome::Canceled, "", ""};
}

}  // namespace orv::oauth2
