// Reading the configuration file that mail providers publish for their domains
// (clientConfig version 1.1, served at autoconfig.DOMAIN and DOMAIN/.well-known): its first
// POP3 incoming server and first SMTP outgoing server that the user accepts.
#pragma once

#include <string>

#include "transport/discovery/found_settings.h"

namespace orv::discovery {

struct AutoconfigResult {
    bool ok = false;
    FoundSettings settings;  // when ok
    std::string problem;     // why not, one sentence
};

// The settings of the file for the address. A host that is no host name, a port that is no
// number from 1 to 65535 and an unknown socket type make a server unusable; a server without
// TLS or STARTTLS is taken only when allowPlain.
AutoconfigResult ParseAutoconfig(const std::string& xml, const std::string& address,
                                 bool allowPlain);

}  // namespace orv::discovery
