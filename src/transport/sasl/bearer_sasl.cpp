/*
 * Builds the client side of a bearer-token SASL sign-in. It picks OAUTHBEARER over XOAUTH2 from a
 * server's mechanism list, joins the response fields with 0x01 bytes, and Base64-encodes responses
 * on one line. The SMTP session calls ChooseBearerMechanism, then MechanismName for its AUTH line,
 * then BearerResponse, and sends ErrorChallengeAnswer when a challenge follows.
 */
#include "transport/sasl/bearer_sasl.h"

#include <limits>

#include "core/helpers.h"
#include "message/base64.h"

namespace orv::sasl {

namespace {

// Both mechanisms separate their key=value fields with this byte, and two of them end the
// response.
constexpr char kSeparator = '\x01';

// Matches whole words only: in "PLAIN  XOAUTH2" the doubled blank yields an empty word that
// matches nothing, then "XOAUTH2" from index 7 to the end matches.
bool Names(std::string_view mechanisms, std::string_view name) {
    std::size_t at = 0;
    while (at < mechanisms.size()) {
        const std::size_t blank = mechanisms.find(' ', at);
        const std::size_t end = blank == std::string_view::npos ? mechanisms.size() : blank;
        if (EqualsNoCase(mechanisms.substr(at, end - at), name)) return true;
        // When no blank was found, end is the size, so at passes it and the loop stops.
        at = end + 1;
    }
    return false;
}

// RFC 5801 saslname: "," and "=" would end the field early.
std::string Gs2Name(const std::string& user) {
    std::string escaped;
    for (const char c : user) {
        if (c == ',') {
            escaped += "=2C";
        } else if (c == '=') {
            escaped += "=3D";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

}  // namespace

BearerMechanism ChooseBearerMechanism(std::string_view mechanisms) {
    if (Names(mechanisms, "OAUTHBEARER")) return BearerMechanism::OAuthBearer;
    if (Names(mechanisms, "XOAUTH2")) return BearerMechanism::XOAuth2;
    return BearerMechanism::None;
}

std::string MechanismName(BearerMechanism mechanism) {
    switch (mechanism) {
        case BearerMechanism::OAuthBearer:
            return "OAUTHBEARER";
        case BearerMechanism::XOAuth2:
            return "XOAUTH2";
        case BearerMechanism::None:
            break;
    }
    return "";
}

std::string BearerResponse(BearerMechanism mechanism, const std::string& user,
                           const std::string& host, std::uint16_t port, const std::string& token) {
    // The first separator closes the auth field and the second closes the whole response.
    const std::string auth = "auth=Bearer " + token + kSeparator + kSeparator;
    if (mechanism == BearerMechanism::XOAuth2) return "user=" + user + kSeparator + auth;
    // A user "a,b" gives the header "n,a=a=2Cb,"; "n" states that no channel binding is used.
    return "n,a=" + Gs2Name(user) + "," + kSeparator + "host=" + host + kSeparator +
           "port=" + std::to_string(port) + kSeparator + auth;
}

std::string ErrorChallengeAnswer(BearerMechanism mechanism) {
    return mechanism == BearerMechanism::OAuthBearer ? std::string(1, kSeparator) : "";
}

std::string EncodedResponse(const std::string& bytes) {
    // The largest int as line length keeps the whole value on one line.
    return Base64Encode(bytes, std::numeric_limits<int>::max());
}

std::string ChallengeText(std::string_view encoded) {
    // Capped so that a long challenge quoted in an error text stays short; a shorter text comes
    // back whole.
    constexpr std::size_t kShownLength = 200;
    return Base64Decode(encoded).substr(0, kShownLength);
}

}  // namespace orv::sasl
