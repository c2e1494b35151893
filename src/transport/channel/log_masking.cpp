#include "transport/channel/log_masking.h"

#include "core/helpers.h"

namespace orv::channel {

std::string MaskSecretsForLog(const std::string& line) {
    if (StartsWithNoCase(line, "PASS ")) return line.substr(0, 5) + kMaskedSecret;
    if (StartsWithNoCase(line, "AUTH ")) {
        // The mechanism name stays readable; an initial response after it is a secret.
        const std::size_t argument = line.find(' ', 5);
        if (argument != std::string::npos) return line.substr(0, argument + 1) + kMaskedSecret;
    }
    return line;
}

}  // namespace orv::channel
