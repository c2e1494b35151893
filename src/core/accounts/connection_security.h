// How a connection to a mail server is secured, as an account stores it ("0", "1", "2").
#pragma once

#include <optional>
#include <string_view>

namespace orv {

// Plain, plain upgraded by STARTTLS (STLS for POP3), or TLS from the start.
enum class Security { Plain = 0, StartTls = 1, Tls = 2 };

// The word the command line and the provider table use for it: "tls", "starttls" or "plain".
inline const char* SecurityKeyword(Security security) {
    switch (security) {
        case Security::StartTls:
            return "starttls";
        case Security::Tls:
            return "tls";
        case Security::Plain:
            break;
    }
    return "plain";
}

// The security a keyword names; none for any other text.
inline std::optional<Security> SecurityFromKeyword(std::string_view keyword) {
    for (Security security : {Security::Plain, Security::StartTls, Security::Tls})
        if (keyword == SecurityKeyword(security)) return security;
    return std::nullopt;
}

}  // namespace orv
