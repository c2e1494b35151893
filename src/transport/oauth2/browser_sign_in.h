// The whole browser sign-in of a native app: PKCE and a state value made here, the loopback
// port opened, the provider's authorization address handed to the desktop's browser, the code
// taken from the one redirect and exchanged for the tokens.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "transport/oauth2/loopback_redirect.h"
#include "transport/oauth2/oauth2_endpoints.h"

namespace orv::oauth2 {

struct SignInResult {
    bool ok = false;
    std::string error;  // what went wrong, for the user
    std::string refreshToken;
    std::string accessToken;
    std::int64_t expiresInSeconds = 0;
};

// openBrowser gets the address to open (the desktop's opener; the command line prints it too).
SignInResult SignInThroughBrowser(const Endpoints& endpoints, const std::string& loginHint,
                                  const std::function<void(const std::string&)>& openBrowser,
                                  const RedirectWait& wait);

}  // namespace orv::oauth2
