// The outcome of one non-blocking read or write on a connection, plain or secured.
#pragma once

#include <cstddef>
#include <string>

namespace orv::channel {

struct IoResult {
    enum class Kind {
        Data,        // `count` bytes were moved
        WouldBlock,  // nothing can move now; wait for the socket
        Closed,      // the peer ended the connection in order
        Failed,      // the connection broke; `error` says why
    };
    Kind kind = Kind::WouldBlock;
    std::size_t count = 0;
    std::string error;

    static IoResult Moved(std::size_t n) { return {Kind::Data, n, {}}; }
    static IoResult Blocked() { return {Kind::WouldBlock, 0, {}}; }
    static IoResult PeerClosed() { return {Kind::Closed, 0, {}}; }
    static IoResult Broken(std::string why) { return {Kind::Failed, 0, std::move(why)}; }
};

}  // namespace orv::channel
