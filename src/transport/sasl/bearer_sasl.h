// Signing in with an OAuth2 access token (a bearer token) through SASL: OAUTHBEARER (RFC 7628)
// and the older XOAUTH2 that some large providers still ask for. Pure functions building the
// client's responses; the POP3 and SMTP sessions hold the exchange.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::sasl {

enum class BearerMechanism { None, OAuthBearer, XOAuth2 };

// OAUTHBEARER when the server's list of mechanisms (names separated by blanks, any case) names
// it, else XOAUTH2 when it names that, else none.
BearerMechanism ChooseBearerMechanism(std::string_view mechanisms);

// The mechanism's name as the AUTH command writes it.
std::string MechanismName(BearerMechanism mechanism);

// The client's response before Base64: for OAUTHBEARER the GS2 header with the user as
// authorisation identity ("," and "=" in it escaped as "=2C" and "=3D"), the server's host and
// port and "auth=Bearer " + token; for XOAUTH2 "user=" + user and the same auth value.
std::string BearerResponse(BearerMechanism mechanism, const std::string& user,
                           const std::string& host, std::uint16_t port, const std::string& token);

// What the client answers when the server sends a challenge instead of a result, which both
// mechanisms do to report a refused token: OAUTHBEARER wants the single byte 0x01 (RFC 7628
// section 3.2.3), XOAUTH2 an empty response. Before Base64.
std::string ErrorChallengeAnswer(BearerMechanism mechanism);

// A response as it goes over the wire: Base64 on one line.
std::string EncodedResponse(const std::string& bytes);
// The text of a server's challenge (its Base64 decoded), as an error text quotes it.
std::string ChallengeText(std::string_view encoded);

}  // namespace orv::sasl
