/*
 * Turns a published clientConfig document into FoundSettings. The root must be clientConfig with
 * an emailProvider child, whose incomingServer and outgoingServer elements are scanned in document
 * order. Each server's hostname and username get the address placeholders filled in. A server
 * counts as usable only when its host, port and socketType all parse. A usable POP3 server is
 * required; a missing SMTP server or an OAuth2-only server adds a note instead of failing.
 */
#include "transport/discovery/autoconfig_xml.h"

#include <charconv>
#include <pugixml.hpp>

#include "core/helpers.h"

namespace orv::discovery {

namespace {

struct AddressParts {
    std::string address, localPart, domain;
};

AddressParts SplitAddress(const std::string& address) {
    // Without an '@', at is npos and the local part is the whole address.
    const std::size_t at = address.rfind('@');
    return {address, address.substr(0, at), AddressDomain(address)};
}

// The text with the file's placeholders for the address filled in.
std::string FillIn(std::string text, const AddressParts& parts) {
    const std::pair<const char*, const std::string*> placeholders[] = {
        {"%EMAILADDRESS%", &parts.address},
        {"%EMAILLOCALPART%", &parts.localPart},
        {"%EMAILDOMAIN%", &parts.domain}};
    // Placeholders are handled in the table's order, each pass working on the text the previous
    // one left.
    for (const auto& [placeholder, value] : placeholders)
        text = ReplaceChars(text, placeholder, *value);
    return text;
}

std::optional<Security> ParseSocketType(const std::string& text, bool allowPlain) {
    if (EqualsNoCase(text, "SSL")) return Security::Tls;
    if (EqualsNoCase(text, "STARTTLS")) return Security::StartTls;
    // "plain" without allowPlain counts as unusable, like an unknown word, so FirstServer goes on
    // to the next server of the type.
    if (EqualsNoCase(text, "plain") && allowPlain) return Security::Plain;
    return std::nullopt;
}

std::optional<std::uint16_t> ParsePort(const std::string& text) {
    unsigned number = 0;
    // from_chars takes no sign or space, and end must reach the end of the text. So "995" passes,
    // while "995a", "-1", "0" and "70000" fail; an overflow sets an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number < 1 || number > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(number);
}

std::string ChildText(const pugi::xml_node& node, const char* name) {
    // A missing child gives an empty text, which then fails the check for its field.
    return Trim(node.child(name).text().as_string());
}

bool OnlyOAuth2(const pugi::xml_node& server) {
    bool oauth2 = false;
    bool other = false;
    for (const pugi::xml_node& method : server.children("authentication"))
        (EqualsNoCase(Trim(method.text().as_string()), "OAuth2") ? oauth2 : other) = true;
    return oauth2 && !other;
}

struct ReadServer {
    ServerEntry server;
    std::string userName;
    bool onlyOAuth2 = false;
};

std::optional<ReadServer> ReadServerNode(const pugi::xml_node& node, const AddressParts& parts,
                                         bool allowPlain) {
    // Lowercased after filling in, so a placeholder value in capitals is lowercased as well.
    const std::string host = LCase(FillIn(ChildText(node, "hostname"), parts));
    const auto port = ParsePort(ChildText(node, "port"));
    const auto security = ParseSocketType(ChildText(node, "socketType"), allowPlain);
    if (!IsHostName(host) || !port || !security) return std::nullopt;
    return ReadServer{ServerEntry{host, *port, *security},
                      FillIn(ChildText(node, "username"), parts), OnlyOAuth2(node)};
}

// The first usable server of the type among the nodes of that element name.
std::optional<ReadServer> FirstServer(const pugi::xml_node& provider, const char* element,
                                      const char* type, const AddressParts& parts,
                                      bool allowPlain) {
    for (const pugi::xml_node& node : provider.children(element)) {
        // The type is compared without regard to case; a missing attribute reads as empty and
        // matches no type.
        if (!EqualsNoCase(node.attribute("type").as_string(), type)) continue;
        if (auto server = ReadServerNode(node, parts, allowPlain)) return server;
    }
    return std::nullopt;
}

}  // namespace

AutoconfigResult ParseAutoconfig(const std::string& xml, const std::string& address,
                                 bool allowPlain) {
    AutoconfigResult result;
    pugi::xml_document document;
    // load_buffer's result converts to false on a parse error.
    if (!document.load_buffer(xml.data(), xml.size())) {
        result.problem = "The published configuration is no readable XML.";
        return result;
    }
    const pugi::xml_node provider = document.child("clientConfig").child("emailProvider");
    if (!provider) {
        result.problem = "The published configuration names no mail provider.";
        return result;
    }
    const AddressParts parts = SplitAddress(address);
    // POP3 is searched first because without it there is nothing to offer; SMTP then only adds to
    // the result.
    const auto pop3 = FirstServer(provider, "incomingServer", "pop3", parts, allowPlain);
    if (!pop3) {
        result.problem = allowPlain ? "The published configuration offers no POP3 server."
                                    : "The published configuration offers no secured POP3 server.";
        return result;
    }
    const auto smtp = FirstServer(provider, "outgoingServer", "smtp", parts, allowPlain);
    FoundSettings& found = result.settings;
    found.step = FindStep::PublishedConfiguration;
    found.pop3 = pop3->server;
    // An empty or missing username falls back to the whole address.
    found.loginName = pop3->userName.empty() ? address : pop3->userName;
    if (smtp) found.smtp = smtp->server;
    if (!smtp) found.notes.push_back("The published configuration offers no usable SMTP server.");
    if (pop3->onlyOAuth2 || (smtp && smtp->onlyOAuth2))
        found.notes.push_back("The provider takes no password: sign in through the browser.");
    result.ok = true;
    return result;
}

}  // namespace orv::discovery
