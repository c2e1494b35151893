// The command lines of a POP3 session (RFC 1939, RFC 2449 CAPA, RFC 2595 STLS), without their
// line end. Message numbers follow the command with one blank ("RETR 7").
#pragma once

#include <string>

namespace orv::pop3 {

inline constexpr char kStat[] = "STAT";
inline constexpr char kList[] = "LIST";
inline constexpr char kUidl[] = "UIDL";
inline constexpr char kCapa[] = "CAPA";
inline constexpr char kStls[] = "STLS";
inline constexpr char kQuit[] = "QUIT";

// " " + the number in decimal: how commands and status texts write a message number.
std::string NumberText(long number);

std::string UserCommand(const std::string& user);
std::string PassCommand(const std::string& password);
// "AUTH " + the SASL mechanism (RFC 5034), its response to follow the server's continuation.
std::string AuthCommand(const std::string& mechanism);
std::string RetrCommand(long number);
std::string DeleCommand(long number);
// The header of the message only: no line of its body.
std::string TopCommand(long number);

}  // namespace orv::pop3
