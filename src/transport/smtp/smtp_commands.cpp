#include "transport/smtp/smtp_commands.h"

#include <limits>
#include <string_view>

#include "core/helpers.h"
#include "message/base64.h"
#include "message/mail_addresses.h"

namespace orv::smtp {

namespace {

// Base64 without line breaks: AUTH lines carry the whole value on one line.
std::string Base64OneLine(const std::string& data) {
    return Base64Encode(data, std::numeric_limits<int>::max());
}

// The name of a header line ("Bcc" of "Bcc: x"), blanks around it removed; "" when the line
// has no colon.
std::string_view HeaderName(std::string_view line) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return {};
    std::string_view name = line.substr(0, colon);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    return name;
}

// Headers that must not leave the machine: the queue mark and the blind copies.
bool IsPrivateHeader(std::string_view line) {
    const std::string_view name = HeaderName(line);
    return EqualsNoCase(name, "X-Unsent") || EqualsNoCase(name, "BCC");
}

// A folded header continues on lines that begin with white space.
bool IsContinuation(std::string_view line) {
    return !line.empty() && (line.front() == '\t' || line.front() == ' ');
}

}  // namespace

std::string EhloCommand(const std::string& localHostName) {
    return "EHLO " + localHostName;
}

std::string HeloCommand(const std::string& localHostName) {
    return "HELO " + localHostName;
}

std::string MailFromCommand(const std::string& sender) {
    return "MAIL FROM: <" + sender + ">";
}

std::string RcptToCommand(const std::string& address) {
    return "RCPT TO: <" + address + ">";
}

std::string AuthLoginAnswer(const std::string& text) {
    return Base64OneLine(text);
}

std::string AuthCommand(const std::string& mechanism) {
    return "AUTH " + mechanism;
}

std::string AuthPlainCommand(const std::string& user, const std::string& password) {
    return "AUTH PLAIN " + Base64OneLine(std::string(1, '\0') + user + '\0' + password);
}

std::string EnvelopeSender(const Account& account, const std::string& from) {
    if (!account.senderAddress.empty()) return account.senderAddress;
    if (!account.mailAddress.empty()) return account.mailAddress;
    const std::vector<std::string> addresses = GetMailAdresses(from, true);
    return addresses.empty() ? std::string() : addresses.front();
}

std::string CleanHeader(const std::string& source) {
    std::string cleaned;
    cleaned.reserve(source.size() + 2);
    std::size_t pos = 0;
    bool dropping = false;
    while (pos < source.size()) {
        std::size_t end = source.find("\r\n", pos);
        if (end == std::string::npos) end = source.size();
        const std::string_view line(source.data() + pos, end - pos);
        if (line.empty()) {
            // The header ends here: the empty line and the body go out as they are.
            cleaned.append(source, pos);
            break;
        }
        dropping = (dropping && IsContinuation(line)) || IsPrivateHeader(line);
        if (!dropping) cleaned.append(line).append("\r\n");
        pos = end + 2;
    }
    if (cleaned.size() < 2 || cleaned.compare(cleaned.size() - 2, 2, "\r\n") != 0) {
        cleaned += "\r\n";
    }
    return cleaned;
}

std::string WireText(const std::string& cleaned) {
    std::string wire;
    wire.reserve(cleaned.size() + cleaned.size() / 64 + 2);
    bool lineStart = true;
    for (std::size_t i = 0; i < cleaned.size(); ++i) {
        const char c = cleaned[i];
        if (c == '\r' || c == '\n') {
            wire += "\r\n";
            if (c == '\r' && i + 1 < cleaned.size() && cleaned[i + 1] == '\n') ++i;
            lineStart = true;
            continue;
        }
        if (lineStart && c == '.') wire += '.';
        wire += c;
        lineStart = false;
    }
    return wire;
}

}  // namespace orv::smtp
