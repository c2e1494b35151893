/*
 * Builds the authorization address and the two token request forms of the code grant with PKCE,
 * and reads the token endpoint's JSON answer. FormEncode percent-encodes every byte outside the
 * unreserved set and serves the address builder. The forms come back as name/value pairs without
 * encoding. ReadTokenAnswer sorts an answer into tokens, refusal or broken, and NeedsNewSignIn
 * picks out the one refusal that calls for the browser again. The functions keep no state and
 * depend only on their arguments.
 */
#include "transport/oauth2/token_requests.h"

#include <nlohmann/json.hpp>

namespace orv::oauth2 {

namespace {

using Kind = TokenAnswer::Kind;

// Tested on the unsigned byte, so every byte of a UTF-8 sequence (128 and above) falls outside
// this set and is encoded.
bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

std::string Pair(const std::string& name, const std::string& value) {
    return name + "=" + FormEncode(value);
}

// The client secret goes in the form (RFC 6749 section 2.3.1) only for providers that issue one.
void AddClient(std::vector<http::NameValue>& form, const Endpoints& endpoints) {
    form.emplace_back("client_id", endpoints.clientId);
    // An empty secret leaves the parameter out entirely rather than sending "client_secret=".
    if (!endpoints.clientSecret.empty()) form.emplace_back("client_secret", endpoints.clientSecret);
}

std::string TextOf(const nlohmann::json& json, const char* name) {
    const auto found = json.find(name);
    // A missing name, or a value that is a number, null, array or object, gives "".
    return found != json.end() && found->is_string() ? found->get<std::string>() : "";
}

// expires_in is a number, though some providers send it as a text.
std::int64_t SecondsOf(const nlohmann::json& json) {
    const auto found = json.find("expires_in");
    if (found == json.end()) return 0;
    // Only whole numbers count: a floating value such as 3600.5, or a boolean, gives 0 like a
    // missing one.
    if (found->is_number_integer()) return found->get<std::int64_t>();
    if (found->is_string()) {
        try {
            // std::stoll reads the leading number: "3600" and "3600s" both give 3600. A text with
            // no leading number, or one beyond int64, throws and gives 0.
            return std::stoll(found->get<std::string>());
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

}  // namespace

std::string FormEncode(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (Unreserved(byte)) {
            encoded += c;
        } else {
            encoded += '%';
            // Upper nibble, then lower: a blank (0x20) becomes "%20" rather than "+", and "é" in
            // UTF-8 (0xC3 0xA9) becomes "%C3%A9".
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

std::string AuthorizationAddress(const Endpoints& endpoints, const std::string& redirectUri,
                                 const std::string& state, const std::string& challenge,
                                 const std::string& loginHint) {
    const char joiner = endpoints.authorizationEndpoint.find('?') == std::string::npos ? '?' : '&';
    std::string address = endpoints.authorizationEndpoint + joiner + "response_type=code&" +
                          Pair("client_id", endpoints.clientId) + "&" +
                          Pair("redirect_uri", redirectUri) + "&" + Pair("scope", endpoints.scope) +
                          "&" + Pair("state", state) + "&" + Pair("code_challenge", challenge) +
                          "&code_challenge_method=S256";
    if (!loginHint.empty()) address += "&" + Pair("login_hint", loginHint);
    return address;
}

std::vector<http::NameValue> CodeExchangeForm(const Endpoints& endpoints, const std::string& code,
                                              const std::string& redirectUri,
                                              const std::string& verifier) {
    // The code and redirect_uri must be those of the authorization address. The verifier is added
    // after the client values and is the one whose S256 challenge went out with that address.
    std::vector<http::NameValue> form = {
        {"grant_type", "authorization_code"}, {"code", code}, {"redirect_uri", redirectUri}};
    AddClient(form, endpoints);
    form.emplace_back("code_verifier", verifier);
    return form;
}

std::vector<http::NameValue> RefreshForm(const Endpoints& endpoints,
                                         const std::string& refreshToken) {
    // The refresh form sends no scope, so the provider keeps the scope of the original grant.
    std::vector<http::NameValue> form = {{"grant_type", "refresh_token"},
                                         {"refresh_token", refreshToken}};
    AddClient(form, endpoints);
    return form;
}

bool SafeEndpoint(const std::string& url) {
    if (url.starts_with("https://")) return true;
    for (const char* local : {"http://127.0.0.1", "http://[::1]", "http://localhost"}) {
        const std::string prefix = local;
        if (url.starts_with(prefix) && (url.size() == prefix.size() || url[prefix.size()] == ':' ||
                                        url[prefix.size()] == '/')) {
            return true;
        }
    }
    return false;
}

TokenAnswer ReadTokenAnswer(const std::string& body) {
    TokenAnswer answer;
    // With allow_exceptions false, text that is not JSON yields a discarded value instead of
    // throwing.
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        answer.error = "the token endpoint's answer is no JSON object";
        return answer;
    }
    answer.error = TextOf(json, "error");
    answer.errorDescription = TextOf(json, "error_description");
    // An error code wins over any tokens in the same answer: the kind is Refused and the token
    // fields stay empty.
    if (!answer.error.empty()) {
        answer.kind = Kind::Refused;
        return answer;
    }
    answer.accessToken = TextOf(json, "access_token");
    answer.refreshToken = TextOf(json, "refresh_token");
    answer.expiresInSeconds = SecondsOf(json);
    // Without an access token the kind stays Broken; the refresh token and expiry read above are
    // still filled in.
    if (answer.accessToken.empty()) {
        answer.error = "the token endpoint's answer holds no access token";
        return answer;
    }
    answer.kind = Kind::Tokens;
    return answer;
}

bool NeedsNewSignIn(const TokenAnswer& answer) {
    // Only the exact code "invalid_grant" counts. "invalid_client", other codes and every Broken
    // answer give false.
    return answer.kind == Kind::Refused && answer.error == "invalid_grant";
}

}  // namespace orv::oauth2
