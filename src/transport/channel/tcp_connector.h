// Opens a TCP connection without blocking: the host's addresses (IPv4 and IPv6) are looked up
// on a thread of their own and tried in the resolver's order, each with a non-blocking connect
// that the caller polls step by step, so the waiting loop can let window events run and watch
// its time limit and cancel flag even while a slow resolver has not answered yet.
#pragma once

#include <netdb.h>
#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv::channel {

class TcpConnector {
  public:
    enum class State { InProgress, Connected, Failed };
    // The resolver's call, getaddrinfo(3) unless a test gives another.
    using Resolver = std::function<int(const char* host, const char* service, const addrinfo* hints,
                                       addrinfo** found)>;

    // Starts looking up the host; an answer that names no address leaves the connector Failed.
    TcpConnector(const std::string& host, std::uint16_t port, Resolver resolver = ::getaddrinfo);
    // Never waits for the lookup: a resolver still busy finishes on its own and is forgotten.
    ~TcpConnector();
    TcpConnector(const TcpConnector&) = delete;
    TcpConnector& operator=(const TcpConnector&) = delete;

    // Advances the attempt, waiting at most waitMs for the lookup or the pending address.
    State step(int waitMs);
    State state() const { return state_; }
    // The connected socket; the connector no longer owns it.
    int release();
    // Why the last address failed (resolver or system message).
    const std::string& failure() const { return failure_; }

    struct Address {
        sockaddr_storage storage;
        socklen_t length;
        int family;
    };
    struct Lookup;

  private:
    bool lookupFinished(int waitMs);
    void startNextAddress();
    void closePending();

    std::shared_ptr<Lookup> lookup_;  // shared with the resolving thread until it answered
    std::vector<Address> addresses_;
    std::size_t next_ = 0;
    int fd_ = -1;
    State state_ = State::InProgress;
    std::string failure_;
};

}  // namespace orv::channel
