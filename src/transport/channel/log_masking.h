// What the activity log shows of a line sent to a server: passwords and authentication data
// are replaced by "****", so the log can be read or mailed without giving a secret away.
#pragma once

#include <string>

namespace orv::channel {

inline const std::string kMaskedSecret = "****";

// "PASS secret" -> "PASS ****", "AUTH PLAIN data" -> "AUTH PLAIN ****"; other lines unchanged.
std::string MaskSecretsForLog(const std::string& line);

}  // namespace orv::channel
