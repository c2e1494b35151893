// The line-oriented connection a session (POP3, SMTP, HTTP fetch) talks over. The session gets
// it as an object, so the program runs it over a socket (SocketChannel) and tests can give it
// a conversation held in memory. Every wait is cooperative: between polls it lets the
// desktop's window events run (Desktop::yield) and watches the run's cancel token and its
// time limits.
//
// Calling order of a session: connect, then sendLine and optWaitLine (or the bulk reader
// takeReceived) in turn, startTls after the server agreed to STARTTLS/STLS, and close at the
// end. The activity log gets one line per event; secrets are masked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/accounts/connection_security.h"

namespace orv::channel {

// The time after which a connect fails, a wait without a byte received asks whether to go on
// waiting, and a write the server takes no byte of ends the connection.
constexpr std::int64_t kAnswerTimeLimitMs = 60000;

// How the activity log shows a sent line: as it is (passwords of PASS and AUTH masked) or
// wholly masked, for the continuation lines of an authentication.
enum class LogAs { Text, Secret };

// The body of a multi-line reply, or why it did not come whole.
struct DotBlock {
    enum class Outcome {
        Complete,  // text holds the body
        Canceled,  // the user or the run cancelled the wait
        Ended,     // the server ended the connection first (endText says how)
        TooLong,   // more than the limit arrived without the end line; the connection is closed
    };
    Outcome outcome = Outcome::Ended;
    std::string text;
};

// Told how many bytes of a block have arrived so far, while the block is awaited.
using BlockProgress = std::function<void(std::size_t bytesSoFar)>;

class LineChannel {
  public:
    virtual ~LineChannel() = default;

    // Opens the connection: "" on success, else the text for the user ("Error connecting host
    // " + host, "Can't establish connection to " + host after 60 seconds, "User canceled
    // operation", or why the secure handshake failed). An open connection is closed first.
    virtual std::string connect(const std::string& host, std::uint16_t port,
                                Security security = Security::Plain) = 0;
    // Switches the open connection to TLS after the server agreed to STARTTLS: whatever the
    // server sent before the handshake is discarded. "" on success, else the text; a failed
    // handshake closes the connection.
    virtual std::string startTls() = 0;
    virtual void close() = 0;
    // Certificates (PEM file) this channel's TLS trusts besides the system's store: the
    // account's own authority, e.g. of a local or demo server; "" for the system's store alone.
    // A session sets it before it connects.
    virtual void setExtraTrustedCertificates(const std::string& pemFile) = 0;

    // Sends the line followed by CR LF, every byte of it, unless the connection ends or the
    // run is cancelled first. A server that takes no byte for kAnswerTimeLimitMs has stopped
    // reading: the connection is closed and endText says so.
    virtual void sendLine(const std::string& line, LogAs logAs = LogAs::Text) = 0;
    // Sends bytes as they are (no line end is added), every byte unless the connection ends or
    // the run is cancelled first: several pipelined commands, or a whole message text, in
    // large writes. The activity log gets logText instead of the bytes.
    virtual void sendText(const std::string& bytes, const std::string& logText) = 0;
    // Waits for the body of a multi-line reply whose status line was read already: the text
    // up to the end line "." CR LF, line ends and dot-stuffing kept. The 60-second question
    // and the cancel token end the wait as in optWaitLine. More than `limit` bytes without the
    // end line end it with TooLong and close the connection (what follows could no longer be
    // told apart from replies). progress is told the bytes received while the block grows.
    virtual DotBlock optWaitDotBlock(std::size_t limit, const BlockProgress& progress) = 0;
    // The next complete line without its line end, or the no-line marker (kNoLine).
    virtual std::string getLine() = 0;
    // Waits for a line; the no-line marker when the connection ended or the run was cancelled.
    virtual std::string waitLine() = 0;
    // Waits for a line, asking after every 60 seconds in which no byte arrived whether to go on
    // waiting. The no-line marker when the user cancels (the cancel token is then requested),
    // when the run was cancelled, or when the connection ended (endText says how: the server
    // closed it, it broke, a line grew beyond the longest accepted, the reply deadline passed).
    virtual std::string optWaitLine() = 0;

    // Sets the tick count (Desktop::tick) by which the reply now awaited must be complete,
    // however steadily its bytes arrive; 0 removes the deadline. A wait for a line or a block
    // that passes it closes the connection and returns as for an ended connection, and
    // endText says that the reply did not come in time. Channels whose waits cannot last (a
    // conversation held in memory) need no deadline and ignore it.
    virtual void setReplyDeadline(std::int64_t /*tick*/) {}

    // Bulk access for the sessions: everything received so far (reading what the connection
    // holds first); the buffer is empty afterwards.
    virtual std::string takeReceived() = 0;
    // The number of bytes in the receive buffer.
    virtual std::size_t receivedLength() const = 0;

    // True from the connect until close or until the server ends the connection.
    virtual bool connected() const = 0;
    // True while the connection runs over TLS.
    virtual bool secure() const = 0;
    // Why the server ended the connection ("" while it is open or after close).
    virtual std::string endText() const = 0;
    // The host of the current (or last) connection, as dialled.
    virtual std::string remoteHost() const = 0;
    // The local machine's host name, as the platform reports it (the SMTP greeting names it).
    virtual std::string localHostName() const = 0;
};

}  // namespace orv::channel
