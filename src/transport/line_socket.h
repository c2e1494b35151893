// The line-oriented connection all sessions (POP3, SMTP, HTTP fetch) share. There is one
// connection at a time. Every wait is cooperative: between polls it lets the desktop's window
// events run (Desktop::yield) and watches the program-wide cancel flag and its time limits.
//
// Calling order of a session: ConnectSocket, then SendLine and OptWaitLine (or the bulk
// reader TakeReceived) in turn, StartTls after the server agreed to STARTTLS/STLS, and
// Disconnect at the end. The activity log gets one line per event; secrets are masked.
#pragma once

#include <cstdint>
#include <string>

#include "core/connection_security.h"

namespace orv {

inline const std::string kUserCanceled = "User canceled operation";
// The time after which a connect fails and a wait asks whether to go on waiting.
constexpr std::int64_t kAnswerTimeLimitMs = 60000;

// The cancel flag of the send/receive run: it ends every wait and connect at its next check.
bool CancelRequested();
void SetCancelRequested(bool cancel);

// The next complete line without its line end, or the no-line marker (kNoLine).
std::string GetLine();
// Waits for a line; the no-line marker when the connection ended or the run was cancelled.
std::string WaitLine();
// Waits for a line, asking after every 60 seconds without one whether to go on waiting.
// The no-line marker when the user cancels (the cancel flag is then set), when the run was
// cancelled, or when the server ended the connection (ConnectionEndText says how).
std::string OptWaitLine();

// How the activity log shows a sent line: as it is (passwords of PASS and AUTH masked) or
// wholly masked, for the continuation lines of an authentication.
enum class LogAs { Text, Secret };
// Sends the line followed by CR LF, every byte of it, unless the connection ends or the run
// is cancelled first.
void SendLine(const std::string& line, LogAs logAs = LogAs::Text);

// Opens the connection: "" on success, else the text for the user ("Error connecting host "
// + host, "Can't establish connection to " + host after 60 seconds, "User canceled
// operation", or why the secure handshake failed).
std::string ConnectSocket(const std::string& host, std::uint16_t port,
                          Security security = Security::Plain);
// Switches the open connection to TLS after the server agreed to STARTTLS: whatever the
// server sent before the handshake is discarded. "" on success, else the text; a failed
// handshake closes the connection.
std::string StartTls();
// Closes the connection.
void Disconnect();

// True from the connect until the disconnect or until the server ends the connection.
bool ReallyConnected();
// True while the connection runs over TLS.
bool ConnectionSecure();
// Why the server ended the connection ("" while it is open or after Disconnect).
std::string ConnectionEndText();
// The host of the current (or last) connection, as dialled.
std::string RemoteHost();
// The local machine's host name, as the platform reports it.
std::string LocalHostName();

// Bulk access for the sessions: everything received so far (reading what the socket holds
// first); the buffer is empty afterwards.
std::string TakeReceived();
// The number of bytes in the receive buffer.
std::size_t ReceivedLength();

}  // namespace orv
