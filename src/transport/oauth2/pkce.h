// Proof Key for Code Exchange (RFC 7636): the secret verifier the program keeps while the
// browser signs in, and the S256 challenge that travels in the authorization address, so a
// code caught on its way to the loopback port is worthless to anyone else.
#pragma once

#include <string>

namespace orv::oauth2 {

struct Pkce {
    std::string verifier;   // 43 characters of the URL-safe Base64 alphabet, from a CSPRNG
    std::string challenge;  // Base64url of SHA-256 of the verifier, without padding
};

Pkce MakePkce();

// The S256 challenge of a verifier.
std::string S256Challenge(const std::string& verifier);

// 32 random bytes from a CSPRNG as Base64url without padding: verifiers and state values.
std::string RandomToken();

}  // namespace orv::oauth2
