// The token endpoint reached through the program's HTTP client: the exchange of the
// authorization code after the browser sign-in, and the refresh of an access token.
#pragma once

#include <string>

#include "transport/channel/cancel_token.h"
#include "transport/oauth2/oauth2_endpoints.h"
#include "transport/oauth2/token_requests.h"

namespace orv::oauth2 {

TokenAnswer ExchangeCode(const Endpoints& endpoints, const std::string& code,
                         const std::string& redirectUri, const std::string& verifier,
                         const channel::CancelToken* cancel);

TokenAnswer RefreshAccessToken(const Endpoints& endpoints, const std::string& refreshToken,
                               const channel::CancelToken* cancel);

}  // namespace orv::oauth2
