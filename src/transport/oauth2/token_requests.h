// The requests of the authorization code grant with PKCE (RFC 6749 sections 4.1 and 6,
// RFC 7636) and the reading of the token endpoint's JSON answers: pure functions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "transport/http/http_client.h"
#include "transport/oauth2/oauth2_endpoints.h"

namespace orv::oauth2 {

// application/x-www-form-urlencoded: every byte but the unreserved ones as "%XX".
std::string FormEncode(const std::string& text);

// The address the browser opens: the authorization endpoint with response_type=code, the
// client id, the loopback redirect, the scope, the state, the S256 challenge and, when given,
// the address as login hint.
std::string AuthorizationAddress(const Endpoints& endpoints, const std::string& redirectUri,
                                 const std::string& state, const std::string& challenge,
                                 const std::string& loginHint);

// The forms of the two token requests.
std::vector<http::NameValue> CodeExchangeForm(const Endpoints& endpoints, const std::string& code,
                                              const std::string& redirectUri,
                                              const std::string& verifier);
std::vector<http::NameValue> RefreshForm(const Endpoints& endpoints,
                                         const std::string& refreshToken);

// Whether tokens may travel to the endpoint: https, or http to the machine itself (127.0.0.1,
// ::1, localhost), never plain http over a network.
bool SafeEndpoint(const std::string& url);

// What the token endpoint answered.
struct TokenAnswer {
    enum class Kind {
        Tokens,   // accessToken (and perhaps a new refreshToken) arrived
        Refused,  // an error code: "invalid_grant" means the sign-in must be done again
        Broken,   // no JSON, or JSON without the values the answer must hold
    };
    Kind kind = Kind::Broken;
    std::string accessToken;
    std::string refreshToken;           // "" when the provider keeps the old one valid
    std::int64_t expiresInSeconds = 0;  // 0 when the answer did not say
    std::string error;                  // the error code, or what was wrong with the answer
    std::string errorDescription;
};

TokenAnswer ReadTokenAnswer(const std::string& body);

// Whether the refusal means the refresh token is no longer valid (RFC 6749 section 5.2).
bool NeedsNewSignIn(const TokenAnswer& answer);

}  // namespace orv::oauth2
