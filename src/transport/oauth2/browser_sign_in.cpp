/*
 * Runs the authorization-code sign-in with PKCE. It first checks the endpoints and then opens the
 * loopback listener. The browser is sent to the authorization address carrying the state and the
 * PKCE challenge. The code from the redirect is exchanged, together with the verifier, for the
 * tokens. Every failure becomes a SignInResult with ok false and a text for the user, and
 * runtime_errors thrown inside are caught in SignInThroughBrowser.
 */
#include "transport/oauth2/browser_sign_in.h"

#include <stdexcept>

#include "transport/oauth2/pkce.h"
#include "transport/oauth2/token_client.h"
#include "transport/oauth2/token_requests.h"

namespace orv::oauth2 {

namespace {

SignInResult Failed(const std::string& error) {
    SignInResult result;
    result.error = error;
    return result;
}

// Called only for outcomes other than Code; Refused falls through to the reason the redirect check
// gave.
std::string RedirectFailure(const RedirectResult& redirect) {
    switch (redirect.outcome) {
        case RedirectResult::Outcome::Canceled:
            return "The sign-in was canceled.";
        case RedirectResult::Outcome::TimedOut:
            return "The browser did not come back from the sign-in in time.";
        case RedirectResult::Outcome::Refused:
        case RedirectResult::Outcome::Code:
            break;
    }
    return "The sign-in was refused: " + redirect.why + ".";
}

std::string TokenFailure(const TokenAnswer& answer) {
    // For example, error "invalid_client" with description "bad secret" gives "(invalid_client:
    // bad secret)".
    const std::string detail = answer.errorDescription.empty()
                                   ? answer.error
                                   : answer.error + ": " + answer.errorDescription;
    return "The provider did not hand out the tokens (" + detail + ").";
}

SignInResult SignInOverLoopback(const Endpoints& endpoints, const std::string& loginHint,
                                const std::function<void(const std::string&)>& openBrowser,
                                const RedirectWait& wait);

}  // namespace

SignInResult SignInThroughBrowser(const Endpoints& endpoints, const std::string& loginHint,
                                  const std::function<void(const std::string&)>& openBrowser,
                                  const RedirectWait& wait) {
    // These checks run before any port is opened or the browser is started.
    if (endpoints.clientId.empty()) {
        return Failed("No client id is set for this provider's browser sign-in.");
    }
    if (!SafeEndpoint(endpoints.authorizationEndpoint) || !SafeEndpoint(endpoints.tokenEndpoint)) {
        return Failed("The provider's sign-in addresses are not secured (https).");
    }
    try {
        return SignInOverLoopback(endpoints, loginHint, openBrowser, wait);
    } catch (const std::runtime_error& error) {
        return Failed(std::string(error.what()) + ".");
    }
}

namespace {

SignInResult SignInOverLoopback(const Endpoints& endpoints, const std::string& loginHint,
                                const std::function<void(const std::string&)>& openBrowser,
                                const RedirectWait& wait) {
    // Only the challenge goes into the browser address; the verifier stays here until the code
    // exchange.
    const Pkce pkce = MakePkce();
    const std::string state = RandomToken();
    LoopbackRedirect loopback;
    openBrowser(
        AuthorizationAddress(endpoints, loopback.redirectUri(), state, pkce.challenge, loginHint));
    // The state is compared with the redirect's state value there. The listener is closed when
    // loopback goes out of scope.
    const RedirectResult redirect = loopback.waitForRedirect(state, wait);
    if (redirect.outcome != RedirectResult::Outcome::Code) return Failed(RedirectFailure(redirect));
    const TokenAnswer answer =
        ExchangeCode(endpoints, redirect.code, loopback.redirectUri(), pkce.verifier, wait.cancel);
    if (answer.kind != TokenAnswer::Kind::Tokens) return Failed(TokenFailure(answer));
    // A sign-in without a refresh token is refused even though an access token came back.
    if (answer.refreshToken.empty()) {
        return Failed("The provider handed out no refresh token, so the sign-in would not last.");
    }
    SignInResult result;
    result.ok = true;
    result.refreshToken = answer.refreshToken;
    result.accessToken = answer.accessToken;
    result.expiresInSeconds = answer.expiresInSeconds;
    return result;
}

}  // namespace

}  // namespace orv::oauth2
