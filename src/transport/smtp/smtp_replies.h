// Reading SMTP replies (RFC 5321): a reply is one or more lines, "250-..." lines continuing it
// until a line whose fourth character is not "-"; its first digit says whether the server
// agreed. The EHLO reply also lists the server's extensions, among them the authentication
// mechanisms and STARTTLS.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orv::smtp {

// Gathers the lines of one reply as they arrive.
class ReplyLines {
  public:
    // Adds a received line; true when it completes the reply. Empty lines are skipped.
    bool add(const std::string& line);

    // The reply's lines joined without separator, as the error texts quote it.
    const std::string& text() const { return text_; }
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    std::string text_;
    std::vector<std::string> lines_;
};

// The server agreed: the reply's first character is "2".
bool IsPositive(std::string_view reply);
// The reply begins with the three-digit code ("354" for DATA, "334" for AUTH steps).
bool HasCode(std::string_view reply, std::string_view code);

// The mechanism list of an EHLO reply: for every line of at least 10 characters whose
// characters 5 to 8 are "AUTH" (any case), " " + its text from character 10 on + " ". Both
// "250-AUTH LOGIN PLAIN" and the older "250-AUTH=LOGIN" are understood that way.
std::string AuthMechanisms(const std::vector<std::string>& ehloLines);

enum class AuthMechanism { None, Login, Plain };
// LOGIN when the list names it, else PLAIN when it names that, else none.
AuthMechanism ChooseAuthMechanism(const std::string& mechanisms);

// Whether an EHLO reply offers STARTTLS (RFC 3207).
bool OffersStartTls(const std::vector<std::string>& ehloLines);

}  // namespace orv::smtp
