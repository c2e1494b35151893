/*
 * Reads SMTP replies with plain string checks. ReplyLines is fed one received line at a time until
 * a reply completes, and the EHLO lines it gathers are passed to AuthMechanisms,
 * ChooseAuthMechanism and OffersStartTls.
 */
#include "transport/smtp/smtp_replies.h"

#include "core/helpers.h"

namespace orv::smtp {

namespace {

// The keyword of an extension line: its text from character 5 on ("250-STARTTLS").
std::string_view ExtensionText(std::string_view line) {
    return line.size() > 4 ? line.substr(4) : std::string_view();
}

}  // namespace

bool ReplyLines::add(const std::string& line) {
    if (!line.empty()) {
        text_ += line;
        lines_.push_back(line);
    }
    // "250-SIZE" continues the reply, while "250 OK" or a line of three characters or fewer ends
    // it, but only after some text was gathered, so empty lines never complete a reply.
    const bool continued = line.size() > 3 && line[3] == '-';
    return !continued && !text_.empty();
}

bool IsPositive(std::string_view reply) {
    return !reply.empty() && reply.front() == '2';
}

bool HasCode(std::string_view reply, std::string_view code) {
    return reply.substr(0, 3) == code;
}

std::string AuthMechanisms(const std::vector<std::string>& ehloLines) {
    std::string mechanisms;
    for (const std::string& line : ehloLines) {
        if (line.size() >= 10 && EqualsNoCase(line.substr(4, 4), "AUTH")) {
            // Character 9 is the blank or "=", so "250-AUTH LOGIN" adds " LOGIN ", and the padding
            // keeps the names of consecutive lines apart.
            mechanisms += " " + line.substr(9) + " ";
        }
    }
    return mechanisms;
}

AuthMechanism ChooseAuthMechanism(const std::string& mechanisms) {
    const std::string upper = UCase(mechanisms);
    if (upper.find("LOGIN") != std::string::npos) return AuthMechanism::Login;
    if (upper.find("PLAIN") != std::string::npos) return AuthMechanism::Plain;
    return AuthMechanism::None;
}

bool OffersStartTls(const std::vector<std::string>& ehloLines) {
    for (const std::string& line : ehloLines) {
        if (EqualsNoCase(Trim(ExtensionText(line)), "STARTTLS")) return true;
    }
    return false;
}

}  // namespace orv::smtp
