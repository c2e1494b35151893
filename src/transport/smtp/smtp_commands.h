// The lines an SMTP client sends, and the message text as it goes out: pure functions, so
// the session holds only the sequence.
#pragma once

#include <string>
#include <vector>

#include "core/accounts/accounts.h"

namespace orv::smtp {

inline const std::string kStartTlsCommand = "STARTTLS";
inline const std::string kAuthLoginCommand = "AUTH LOGIN";
inline const std::string kDataCommand = "DATA";
inline const std::string kRsetCommand = "RSET";
inline const std::string kQuitCommand = "QUIT";
// The line that ends a message text.
inline const std::string kEndOfText = ".";

std::string EhloCommand(const std::string& localHostName);
std::string HeloCommand(const std::string& localHostName);
std::string MailFromCommand(const std::string& sender);
std::string RcptToCommand(const std::string& address);

// One answer of AUTH LOGIN: the text in Base64 on one line.
std::string AuthLoginAnswer(const std::string& text);
// "AUTH " + a SASL mechanism without an initial response.
std::string AuthCommand(const std::string& mechanism);
// "AUTH PLAIN " + Base64 of NUL user NUL password (RFC 4616, no authorisation identity).
std::string AuthPlainCommand(const std::string& user, const std::string& password);

// The envelope sender: the account's SenderAddress, else its MailAddress, else the first
// address of the message's From.
std::string EnvelopeSender(const Account& account, const std::string& from);

// The stored source without the program's queue mark (X-Unsent) and without the BCC header,
// each with its continuation lines; everything else, the body included, unchanged. Every line
// ends with CR LF, the last one too.
std::string CleanHeader(const std::string& source);

// The cleaned text as it goes over the wire, made in one pass: a line that begins with "."
// gets another "." in front (RFC 5321 transparency), and a CR or LF that is not part of a
// CR LF pair becomes CR LF, so no server can read a line end where another sees none.
std::string WireText(const std::string& cleaned);

}  // namespace orv::smtp
