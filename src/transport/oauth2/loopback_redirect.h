// The native app's redirect receiver (RFC 8252 section 7.3): a listener on 127.0.0.1 on a free
// port, given to the provider as "http://127.0.0.1:PORT/". It takes exactly one request, the
// browser's redirect after the sign-in, answers it with a short page and closes the port, so
// nothing else can reach the program through it afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "transport/channel/cancel_token.h"

namespace orv::oauth2 {

struct RedirectResult {
    enum class Outcome { Code, Refused, Canceled, TimedOut };
    Outcome outcome = Outcome::Refused;
    std::string code;  // the authorization code, for Outcome::Code
    std::string why;   // what was wrong, for Outcome::Refused
};

// How long to wait and what to do meanwhile: `yield` lets window events run between polls.
struct RedirectWait {
    channel::CancelToken* cancel = nullptr;
    std::function<void()> yield;
    int timeLimitSeconds = 600;
};

class LoopbackRedirect {
  public:
    // Listens on 127.0.0.1, port chosen by the system; throws std::runtime_error without one.
    LoopbackRedirect();
    ~LoopbackRedirect();
    LoopbackRedirect(const LoopbackRedirect&) = delete;
    LoopbackRedirect& operator=(const LoopbackRedirect&) = delete;

    std::uint16_t port() const { return port_; }
    // "http://127.0.0.1:" + port + "/"
    std::string redirectUri() const;

    // Waits for the one request, answers it and closes the port. The request must carry
    // `expectedState` as its state value: any other answer is refused (RFC 6749 section
    // 10.12), and so is a provider's error answer.
    RedirectResult waitForRedirect(const std::string& expectedState, const RedirectWait& wait);

  private:
    void closeListener();

    int listener_ = -1;
    std::uint16_t port_ = 0;
};

// The query values of a request line ("GET /?code=x&state=y HTTP/1.1") checked against the
// state: pure, so the rules are tested without sockets.
RedirectResult ReadRedirectRequest(const std::string& requestLine,
                                   const std::string& expectedState);

}  // namespace orv::oauth2
