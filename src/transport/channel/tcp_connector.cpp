/*
 * Carries out the connector. The constructor hands the lookup to a detached thread that fills a
 * shared Lookup. Each call of step first collects that answer, then starts or polls one
 * non-blocking connect at a time. addresses_ and next_ are the cursor through the resolver's
 * answer, and fd_ is the one pending socket, closed before the next address starts. Each failing
 * address overwrites failure_, so the text left after Failed belongs to the last address tried or
 * to the resolver.
 */
#include "transport/channel/tcp_connector.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace orv::channel {

// What the resolving thread hands over: the addresses found, or why there are none.
struct TcpConnector::Lookup {
    std::mutex mutex;
    std::condition_variable answered;
    bool done = false;
    std::vector<Address> addresses;
    std::string failure;
};

namespace {

void Resolve(const TcpConnector::Resolver& resolver, const std::string& host,
             const std::string& service, TcpConnector::Lookup& lookup) {
    // AF_UNSPEC asks for IPv4 and IPv6 alike; SOCK_STREAM keeps the answer to TCP entries instead
    // of one entry per socket type.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = resolver(host.c_str(), service.c_str(), &hints, &found);
    std::vector<TcpConnector::Address> addresses;
    // On a resolver error the list stays empty even when found was set, so the connector goes on
    // to Failed with the resolver's message.
    for (addrinfo* ai = rc == 0 ? found : nullptr; ai != nullptr; ai = ai->ai_next) {
        TcpConnector::Address address{};
        std::memcpy(&address.storage, ai->ai_addr, ai->ai_addrlen);
        address.length = ai->ai_addrlen;
        address.family = ai->ai_family;
        addresses.push_back(address);
    }
    if (found != nullptr) freeaddrinfo(found);
    // The lock is taken only after the slow call and the copying are over, so a step waiting on
    // the condition is never held up by the resolver itself.
    const std::lock_guard<std::mutex> lock(lookup.mutex);
    lookup.addresses = std::move(addresses);
    if (rc != 0) lookup.failure = gai_strerror(rc);
    lookup.done = true;
    lookup.answered.notify_all();
}

}  // namespace

TcpConnector::TcpConnector(const std::string& host, std::uint16_t port, Resolver resolver)
    : lookup_(std::make_shared<Lookup>()) {
    // The thread holds its own copies of the host and the resolver and a share of Lookup, so it
    // can outlive the connector; its answer then lands in a Lookup nobody reads.
    std::thread([lookup = lookup_, resolver = std::move(resolver), host,
                 service = std::to_string(port)] {
        Resolve(resolver, host, service, *lookup);
    }).detach();
}

// True once the resolver answered (its addresses are then the connector's); waits up to
// waitMs for it.
bool TcpConnector::lookupFinished(int waitMs) {
    // A null lookup_ means the answer was already taken on an earlier call.
    if (!lookup_) return true;
    std::unique_lock<std::mutex> lock(lookup_->mutex);
    // With the predicate, a wait after the answer came returns at once, and a spurious wakeup does
    // not end the wait early.
    if (!lookup_->answered.wait_for(lock, std::chrono::milliseconds(waitMs),
                                    [this] { return lookup_->done; })) {
        return false;
    }
    addresses_ = std::move(lookup_->addresses);
    failure_ = lookup_->failure;
    lock.unlock();
    // Dropping the share ends the tie to the thread; later steps pass straight through here.
    lookup_.reset();
    return true;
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
    // An address whose socket or connect fails at once costs no step: the loop goes straight on to
    // the next one.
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
        // EINPROGRESS is the usual answer of a non-blocking connect; its outcome is learnt in step
        // by polling for POLLOUT.
        if (errno == EINPROGRESS) return;
        failure_ = std::strerror(errno);
        closePending();
    }
    // Reached without a pending socket only when the list ran out, which includes an empty list
    // after a failed lookup.
    if (fd_ < 0) state_ = State::Failed;
}

TcpConnector::State TcpConnector::step(int waitMs) {
    if (state_ != State::InProgress) return state_;
    if (!lookupFinished(waitMs)) return state_;
    if (fd_ < 0) {
        startNextAddress();
        if (state_ != State::InProgress) return state_;
    }
    pollfd pending{fd_, POLLOUT, 0};
    // A timeout or a poll error leaves the state InProgress, so the caller simply calls step
    // again.
    if (::poll(&pending, 1, waitMs) <= 0) return state_;
    int error = 0;
    socklen_t length = sizeof error;
    // Writability alone does not tell success from refusal; SO_ERROR holds the connect's own
    // result.
    if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error == 0) {
        state_ = State::Connected;
        return state_;
    }
    failure_ = std::strerror(error);
    closePending();
    // With addresses left, the state stays InProgress and fd_ is -1, so the next step starts the
    // next address. For example, with two addresses and the first refused, step answers
    // InProgress; if the second is refused too, it answers Failed.
    if (next_ >= addresses_.size()) state_ = State::Failed;
    return state_;
}

int TcpConnector::release() {
    const int fd = fd_;
    // Clearing fd_ keeps the destructor from closing the socket that the caller now owns.
    fd_ = -1;
    return fd;
}

}  // namespace orv::channel
