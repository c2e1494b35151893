// The random parts of an outgoing message: Message-ID, MIME boundaries and Content-IDs.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// A whole number from 10000 to 1,999,999,999 drawn from the system's random source, in
// upper-case hexadecimal without leading zeros.
std::string RandomIdNumber();

// The domain a Message-ID or Content-ID carries: the part of the address after its last "@",
// else the fallback (the account's SMTP server), else "none".
std::string IdDomain(const std::string& mailAddress, const std::string& fallback);

// "<" + rdate + "." + random number + "@" + domain + ">".
std::string MakeMessageID(const std::string& rdate, const std::string& domain);

// "ORVAN-Mail-Message-Boundary-" + random number + "-" + rdate, drawn again until it does
// not occur in the content it will enclose.
std::string MakeBoundary(const std::string& rdate, std::string_view content);

// "ORVAN-Mail-Content-ID-" + random number + "@" + domain.
std::string MakeContentID(const std::string& domain);

}  // namespace orv
