#include "transport/channel/tcp_connector.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orv::channel {

TcpConnector::TcpConnector(const std::string& host, std::uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (rc != 0) {
        failure_ = gai_strerror(rc);
        state_ = State::Failed;
        return;
    }
    for (addrinfo* ai = found; ai != nullptr; ai = ai->ai_next) {
        Address address{};
        std::memcpy(&address.storage, ai->ai_addr, ai->ai_addrlen);
        address.length = ai->ai_addrlen;
        address.family = ai->ai_family;
        addresses_.push_back(address);
    }
    freeaddrinfo(found);
}

TcpConnector::~TcpConnector() {
    closePending();
}

void TcpConnector::closePending() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Starts the connect of the next address; an address that fails at once is skipped.
void TcpConnector::startNextAddress() {
    while (fd_ < 0 && next_ < addresses_.size()) {
        const Address& address = addresses_[next_++];
        fd_ = ::socket(address.family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0) {
            failure_ = std::strerror(errno);
            continue;
        }
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address.storage), address.length) ==
            0) {
            state_ = State::Connected;
            return;
        }
        if (errno == EINPROGRESS) return;
        failure_ = std::strerror(errno);
        closePending();
    }
    if (fd_ < 0) state_ = State::Failed;
}

TcpConnector::State TcpConnector::step(int waitMs) {
    if (state_ != State::InProgress) return state_;
    if (fd_ < 0) {
        startNextAddress();
        if (state_ != State::InProgress) return state_;
    }
    pollfd pending{fd_, POLLOUT, 0};
    if (::poll(&pending, 1, waitMs) <= 0) return state_;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error == 0) {
        state_ = State::Connected;
        return state_;
    }
    failure_ = std::strerror(error);
    closePending();
    if (next_ >= addresses_.size()) state_ = State::Failed;
    return state_;
}

int TcpConnector::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

}  // namespace orv::channel
