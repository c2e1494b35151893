// How a connection to a mail server is secured, as an account stores it ("0", "1", "2").
#pragma once

namespace orv {

// Plain, plain upgraded by STARTTLS (STLS for POP3), or TLS from the start.
enum class Security { Plain = 0, StartTls = 1, Tls = 2 };

}  // namespace orv
