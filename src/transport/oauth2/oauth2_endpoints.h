// What the program needs to know of a provider to sign in through the browser: its
// authorization and token endpoints, the scopes of POP3 and SMTP, and the client id the
// provider gave this program (a value of the provider table that the user or a distributor
// sets; some providers also hand native apps a client secret, which is no secret there).
#pragma once

#include <string>

namespace orv::oauth2 {

struct Endpoints {
    std::string authorizationEndpoint;
    std::string tokenEndpoint;
    std::string clientId;
    std::string clientSecret;  // "" for providers that need none
    std::string scope;         // scopes separated by blanks
};

}  // namespace orv::oauth2
