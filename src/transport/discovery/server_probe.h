// Trying whether a mail server answers at a host and port with the security asked for: its
// greeting, and for STARTTLS its agreement and a completed handshake. A probe signs in to
// nothing and sends no mail: it greets, asks for TLS where needed, and says goodbye.
#pragma once

#include <string>
#include <vector>

#include "core/accounts/provider_table.h"
#include "transport/channel/cancel_token.h"

namespace orv::discovery {

enum class MailProtocol { Pop3, Smtp };

struct ProbeOutcome {
    bool ok = false;
    std::string text;  // why not, for the step's report
};

// extraTrustFile: certificates trusted besides the system's store ("" for none).
ProbeOutcome ProbeServer(MailProtocol protocol, const ServerEntry& server,
                         const std::string& extraTrustFile, channel::CancelToken& cancel);

// The servers worth trying for a domain, in order: pop.DOMAIN and mail.DOMAIN for POP3,
// smtp.DOMAIN and mail.DOMAIN for SMTP, with TLS first, then STARTTLS, then (only when
// allowPlain) without security.
std::vector<ServerEntry> ProbeCandidates(MailProtocol protocol, const std::string& domain,
                                         bool allowPlain);

}  // namespace orv::discovery
