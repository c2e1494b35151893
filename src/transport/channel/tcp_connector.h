// Opens a TCP connection without blocking: the host's addresses (IPv4 and IPv6) are tried in
// the resolver's order, each with a non-blocking connect that the caller polls step by step,
// so the waiting loop can let window events run and watch its time limit and cancel flag.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orv::channel {

class TcpConnector {
  public:
    enum class State { InProgress, Connected, Failed };

    // Resolves the host; a host that cannot be resolved leaves the connector Failed.
    TcpConnector(const std::string& host, std::uint16_t port);
    ~TcpConnector();
    TcpConnector(const TcpConnector&) = delete;
    TcpConnector& operator=(const TcpConnector&) = delete;

    // Advances the attempt, waiting at most waitMs for the pending address to answer.
    State step(int waitMs);
    State state() const { return state_; }
    // The connected socket; the connector no longer owns it.
    int release();
    // Why the last address failed (resolver or system message).
    const std::string& failure() const { return failure_; }

  private:
    struct Address {
        sockaddr_storage storage;
        socklen_t length;
        int family;
    };

    void startNextAddress();
    void closePending();

    std::vector<Address> addresses_;
    std::size_t next_ = 0;
    int fd_ = -1;
    State state_ = State::InProgress;
    std::string failure_;
};

}  // namespace orv::channel
