/*
 * Plays the server in memory. serverSends appends to received_, the get and wait methods cut lines
 * or dot-ended blocks from its front, and every client line goes to sentLines and then to the
 * onLineSent hook. A wait that finds nothing calls awaitServer, which gives onSilence one chance
 * to add bytes. If no bytes come on an open, uncanceled connection, the server counts as closed,
 * so no wait loops forever.
 */
#include "support/memory_channel.h"

#include "core/helpers.h"

namespace orv::test {

MemoryChannel::MemoryChannel(channel::CancelToken& cancel) : cancel_(cancel) {}

void MemoryChannel::serverSends(const std::string& bytes) {
    received_ += bytes;
}

void MemoryChannel::serverCloses() {
    // A close after the client's own close, or a second one, leaves endText untouched.
    if (!connected_) return;
    connected_ = false;
    endText_ = "The server " + host_ + " closed the connection";
}

std::string MemoryChannel::connect(const std::string& host, std::uint16_t port, Security security) {
    // close runs before connectFailure is checked, so a failing connect still drops the old
    // connection and records host, port and security.
    close();
    host_ = host;
    dialledPort = port;
    dialledSecurity = security;
    if (!connectFailure.empty()) return connectFailure;
    received_.clear();
    connected_ = true;
    secure_ = security == Security::Tls;
    onConnected();
    return "";
}

std::string MemoryChannel::startTls() {
    if (!connected_) return "Secure connection to " + host_ + " failed: not connected";
    // Bytes buffered before the handshake are dropped, so onStartTls starts from an empty buffer;
    // a failed handshake closes, which also clears secure_.
    received_.clear();
    const std::string outcome = onStartTls();
    if (outcome.empty()) {
        secure_ = true;
    } else {
        close();
    }
    return outcome;
}

void MemoryChannel::close() {
    connected_ = false;
    secure_ = false;
    endText_.clear();
}

void MemoryChannel::sendLine(const std::string& line, channel::LogAs) {
    if (!connected_) return;
    sentLines.push_back(line);
    onLineSent(line);
}

void MemoryChannel::sendText(const std::string& bytes, const std::string&) {
    std::size_t from = 0;
    // Splits at CR LF, and a last piece without CR LF is still sent as a line: "A\r\nB" gives "A"
    // then "B", while "A\r\n" gives only "A" because from reaches 3, the size. Sending stops once
    // onLineSent closes the connection.
    while (from < bytes.size() && connected_) {
        std::size_t end = bytes.find("\r\n", from);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(from, end - from);
        sentLines.push_back(line);
        onLineSent(line);
        from = end + 2;
    }
}

std::optional<std::string> MemoryChannel::takeDotBlock() {
    std::size_t end = std::string::npos;
    // A block ends at a line holding only a dot, either at the very start (an empty block) or
    // after a LF; the block keeps its last LF and ".\r\n" is erased. Example: "x\r\n.\r\nrest"
    // finds "\n.\r\n" at 2, so end is 3, the block is "x\r\n" and "rest" stays.
    if (received_.compare(0, 3, ".\r\n") == 0) {
        end = 0;
    } else if (const std::size_t found = received_.find("\n.\r\n"); found != std::string::npos) {
        end = found + 1;
    }
    if (end == std::string::npos) return std::nullopt;
    std::string block = received_.substr(0, end);
    received_.erase(0, end + 3);
    return block;
}

channel::DotBlock MemoryChannel::optWaitDotBlock(std::size_t limit,
                                                 const channel::BlockProgress& progress) {
    using Outcome = channel::DotBlock::Outcome;
    for (;;) {
        if (std::optional<std::string> block = takeDotBlock()) {
            return {Outcome::Complete, std::move(*block)};
        }
        if (progress) progress(received_.size());
        // Checked only after no complete block was found, so a block whose terminator is already
        // buffered succeeds even beyond limit.
        if (received_.size() > limit) {
            close();
            return {Outcome::TooLong, {}};
        }
        if (!connected_) return {Outcome::Ended, {}};
        if (cancel_.requested()) return {Outcome::Canceled, {}};
        awaitServer();
    }
}

// A line ends at LF; a CR directly before the LF belongs to the line end, any other CR to the
// line, as on the socket.
std::string MemoryChannel::getLine() {
    // Without a LF nothing is taken, and a partial line stays buffered. Example: "ab\r\r\ncd"
    // finds LF at 4, drops the CR at 3 and returns "ab\r", leaving "cd".
    const std::size_t lineFeed = received_.find('\n');
    if (lineFeed == std::string::npos) return kNoLine;
    std::size_t end = lineFeed;
    if (end > 0 && received_[end - 1] == '\r') --end;
    std::string line = received_.substr(0, end);
    received_.erase(0, lineFeed + 1);
    return line;
}

std::string MemoryChannel::waitLine() {
    for (;;) {
        std::string line = getLine();
        // A line already buffered is returned even when cancel is requested.
        if (line != kNoLine || !connected_ || cancel_.requested()) return line;
        awaitServer();
    }
}

std::string MemoryChannel::optWaitLine() {
    for (;;) {
        std::string line = getLine();
        if (line == kNoLine && !connected_) return kNoLine;
        if (cancel_.requested()) return kNoLine;
        if (line != kNoLine) return line;
        awaitServer();
    }
}

std::string MemoryChannel::takeReceived() {
    // Waits at most once, and only on an empty buffer. A silent server closes the connection and
    // yields an empty result.
    if (received_.empty() && connected_ && !cancel_.requested()) awaitServer();
    std::string all = std::move(received_);
    received_.clear();
    return all;
}

void MemoryChannel::awaitServer() {
    const std::size_t before = received_.size();
    onSilence();
    // serverCloses here sets endText_ as for a real close.
    if (received_.size() == before && connected_ && !cancel_.requested()) serverCloses();
}

}  // namespace orv::test
