/*
 * Reads the provider table, a JSON document of mail providers with their domains, servers, sign-in
 * methods and reply texts, into ProviderEntry values. Each field is checked strictly, and the
 * first fault throws ProviderTableError with a "where: what" message. LoadProviderTable reads the
 * shipped table, then the user's own table from the config folder, whose entries replace shipped
 * ones by id and take over their domains. Problems from either file are collected as lines, not
 * thrown. Lookups by domain, address or id then scan the merged entries in order.
 */
#include "core/accounts/provider_table.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/atomic_file.h"
#include "core/helpers.h"
#include "core/paths.h"

namespace orv {

namespace {

using Json = nlohmann::json;

// The document's "format" must equal this number exactly, or the whole table is refused.
constexpr int kTableFormat = 1;

[[noreturn]] void Fault(const std::string& where, const std::string& what) {
    // Never returns. Parsers such as ParseSecurity and ParseSignIn end on a Fault call with no
    // return after it.
    throw ProviderTableError(where + ": " + what);
}

std::string TextField(const Json& object, const char* field, const std::string& where,
                      bool required) {
    const auto found = object.find(field);
    // A missing and a null field are treated alike; an optional one gives "".
    if (found == object.end() || found->is_null()) {
        if (required) Fault(where, std::string("\"") + field + "\" is missing");
        return {};
    }
    // A present value that is not a string is refused even when the field is optional.
    if (!found->is_string()) Fault(where, std::string("\"") + field + "\" is no text");
    return found->get<std::string>();
}

std::vector<std::string> TextList(const Json& object, const char* field, const std::string& where) {
    std::vector<std::string> texts;
    const auto found = object.find(field);
    // An absent list is empty, but a null one fails the is_array test below, unlike TextField.
    if (found == object.end()) return texts;
    if (!found->is_array()) Fault(where, std::string("\"") + field + "\" is no list");
    for (const Json& item : *found) {
        if (!item.is_string()) Fault(where, std::string("\"") + field + "\" holds a non-text");
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

Security ParseSecurity(const std::string& text, const std::string& where) {
    if (const auto security = SecurityFromKeyword(text)) return *security;
    Fault(where, "unknown security \"" + text + "\"");
}

ServerEntry ParseServer(const Json& object, const std::string& where) {
    if (!object.is_object()) Fault(where, "is no object");
    ServerEntry server;
    // Lowercased before the check, so "MAIL.Example.com" is stored as "mail.example.com".
    server.host = LCase(TextField(object, "host", where, true));
    if (!IsHostName(server.host)) Fault(where, "\"" + server.host + "\" is no host name");
    const auto port = object.find("port");
    // A missing port fails, and so does a non-integer such as "995" or 995.5.
    if (port == object.end() || !port->is_number_integer()) Fault(where, "port is no number");
    const long long number = port->get<long long>();
    // Checked as long long before narrowing, so 70000 is refused rather than wrapped.
    if (number < 1 || number > 65535) Fault(where, "port " + std::to_string(number));
    server.port = static_cast<std::uint16_t>(number);
    // Takes the keywords of SecurityFromKeyword exactly: "plain", "starttls" or "tls".
    server.security = ParseSecurity(TextField(object, "security", where, true), where);
    return server;
}

SignInMethod ParseSignIn(const std::string& text, const std::string& where) {
    if (text == "password") return SignInMethod::Password;
    if (text == "app-password") return SignInMethod::AppPassword;
    if (text == "oauth2") return SignInMethod::OAuth2;
    Fault(where, "unknown sign-in method \"" + text + "\"");
}

SignInFailure ParseFailure(const std::string& text, const std::string& where) {
    if (text == "pop3-off") return SignInFailure::Pop3NotSwitchedOn;
    if (text == "app-password") return SignInFailure::AppPasswordRequired;
    if (text == "oauth2") return SignInFailure::OAuth2Required;
    if (text == "web-check") return SignInFailure::WebCheckRequired;
    Fault(where, "unknown failure \"" + text + "\"");
}

// https, or http to this machine itself, where a native app's tokens never cross a network
// (a local sign-in bridge, or the test servers).
void RequireHttps(const std::string& url, const std::string& where) {
    const bool loopback =
        StartsWithNoCase(url, "http://127.0.0.1:") || StartsWithNoCase(url, "http://[::1]:");
    if (!StartsWithNoCase(url, "https://") && !loopback)
        Fault(where, "\"" + url + "\" is no https address");
}

OAuth2Entry ParseOAuth2(const Json& object, const std::string& where) {
    if (!object.is_object()) Fault(where, "is no object");
    OAuth2Entry oauth2;
    oauth2.authorizationEndpoint = TextField(object, "authorizationEndpoint", where, true);
    oauth2.tokenEndpoint = TextField(object, "tokenEndpoint", where, true);
    // Both endpoints are required and checked; scopes, clientId and clientSecret may be absent.
    RequireHttps(oauth2.authorizationEndpoint, where);
    RequireHttps(oauth2.tokenEndpoint, where);
    oauth2.scopes = TextList(object, "scopes", where);
    oauth2.clientId = TextField(object, "clientId", where, false);
    oauth2.clientSecret = TextField(object, "clientSecret", where, false);
    return oauth2;
}

std::vector<ReplyText> ParseReplyTexts(const Json& object, const std::string& where) {
    std::vector<ReplyText> texts;
    const auto found = object.find("replyTexts");
    if (found == object.end()) return texts;
    if (!found->is_array()) Fault(where, "\"replyTexts\" is no list");
    for (const Json& item : *found) {
        if (!item.is_object()) Fault(where, "a reply text is no object");
        ReplyText text{TextField(item, "contains", where, true),
                       ParseFailure(TextField(item, "failure", where, true), where)};
        // An empty "contains" text is refused.
        if (text.contains.empty()) Fault(where, "a reply text is empty");
        texts.push_back(std::move(text));
    }
    return texts;
}

void ParseSignInFields(const Json& object, ProviderEntry& entry, const std::string& where) {
    // At least one method is required; repeated methods are kept.
    for (const std::string& method : TextList(object, "signIn", where))
        entry.signIn.push_back(ParseSignIn(method, where));
    if (entry.signIn.empty()) Fault(where, "\"signIn\" names no method");
    const auto oauth2 = object.find("oauth2");
    // The oauth2 object may be absent or null, unless signIn lists "oauth2", which the check below
    // enforces.
    if (oauth2 != object.end() && !oauth2->is_null())
        entry.oauth2 = ParseOAuth2(*oauth2, where + " oauth2");
    if (entry.Offers(SignInMethod::OAuth2) && !entry.oauth2)
        Fault(where, "offers oauth2 without its endpoints");
    const std::string login = TextField(object, "login", where, false);
    // An absent or "" login and "address" leave entry.login as ProviderEntry sets it; "local-part"
    // sets LocalPart; any other text is refused.
    if (login == "local-part")
        entry.login = LoginName::LocalPart;
    else if (!login.empty() && login != "address")
        Fault(where, "unknown login \"" + login + "\"");
}

ProviderEntry ParseEntry(const Json& object, std::size_t index) {
    // Named by 1-based position until the id is known; later messages name the id.
    std::string where = "provider " + std::to_string(index + 1);
    if (!object.is_object()) Fault(where, "is no object");
    ProviderEntry entry;
    entry.id = TextField(object, "id", where, true);
    where = "provider \"" + entry.id + "\"";
    entry.name = TextField(object, "name", where, true);
    for (const std::string& domain : TextList(object, "domains", where)) {
        if (!IsHostName(domain)) Fault(where, "\"" + domain + "\" is no domain");
        entry.domains.push_back(LCase(domain));
    }
    if (entry.domains.empty()) Fault(where, "lists no domain");
    const auto pop3 = object.find("pop3");
    // "pop3" must be present but may be null. "smtp" must be present, and a null one fails as "is
    // no object".
    if (pop3 == object.end()) Fault(where, "\"pop3\" is missing (null for none)");
    if (!pop3->is_null()) entry.pop3 = ParseServer(*pop3, where + " pop3");
    const auto smtp = object.find("smtp");
    if (smtp == object.end()) Fault(where, "\"smtp\" is missing");
    entry.smtp = ParseServer(*smtp, where + " smtp");
    entry.pop3SwitchOn = TextField(object, "pop3SwitchOn", where, false);
    entry.appPasswordHint = TextField(object, "appPasswordHint", where, false);
    entry.note = TextField(object, "note", where, false);
    ParseSignInFields(object, entry, where);
    entry.replyTexts = ParseReplyTexts(object, where);
    return entry;
}

bool IsLabel(std::string_view label) {
    // A label has 1 to 63 ASCII letters, digits or hyphens, and does not start or end with a
    // hyphen.
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
        return false;
    return std::all_of(label.begin(), label.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-';
    });
}

std::vector<ProviderEntry> ParseEntries(const Json& document) {
    if (!document.is_object()) Fault("table", "is no object");
    const auto format = document.find("format");
    // Compares the JSON value with the number, so a "1" given as a string is refused.
    if (format == document.end() || *format != kTableFormat)
        Fault("table", "format is not " + std::to_string(kTableFormat));
    const auto providers = document.find("providers");
    if (providers == document.end() || !providers->is_array()) Fault("table", "no providers list");
    std::vector<ProviderEntry> entries;
    for (std::size_t i = 0; i < providers->size(); ++i)
        entries.push_back(ParseEntry((*providers)[i], i));
    return entries;
}

// The table in the file, or nullopt with a line in problems; a missing file is no problem
// when it is optional.
std::optional<ProviderTable> ReadTableFile(const std::string& path, bool optional,
                                           std::vector<std::string>& problems) {
    std::string text;
    // An empty path counts as a missing file.
    if (path.empty()) {
        if (!optional)
            problems.push_back("The provider table is missing from the program's files.");
        return std::nullopt;
    }
    if (!ReadWholeFile(path, text)) {
        if (!optional) problems.push_back("The provider table \"" + path + "\" cannot be read.");
        return std::nullopt;
    }
    try {
        // Only ProviderTableError is caught; invalid JSON arrives as that error because
        // ParseProviderTable parses without exceptions.
        return ParseProviderTable(text);
    } catch (const ProviderTableError& e) {
        problems.push_back(path + ": " + e.what());
        return std::nullopt;
    }
}

}  // namespace

bool ProviderEntry::Offers(SignInMethod method) const {
    return std::find(signIn.begin(), signIn.end(), method) != signIn.end();
}

const ProviderEntry* ProviderTable::FindByDomain(std::string_view domain) const {
    // Exact match against the lowercased domains, with no parent-domain fallback:
    // "mail.example.com" does not find an entry listing "example.com".
    const std::string wanted = LCase(domain);
    for (const ProviderEntry& entry : entries_)
        if (std::find(entry.domains.begin(), entry.domains.end(), wanted) != entry.domains.end())
            return &entry;
    return nullptr;
}

const ProviderEntry* ProviderTable::FindByAddress(std::string_view address) const {
    // Uses the text after the last "@"; with no domain there the result is nullptr.
    const std::string domain = AddressDomain(address);
    return domain.empty() ? nullptr : FindByDomain(domain);
}

const ProviderEntry* ProviderTable::FindById(std::string_view id) const {
    for (const ProviderEntry& entry : entries_)
        if (entry.id == id) return &entry;
    return nullptr;
}

void ProviderTable::Override(const ProviderTable& other) {
    // Replacements are applied one at a time. Each first strips its domains from every entry
    // already held, then drops entries with its id or with no domain left, then is appended.
    // Example: shipped A {a.com, b.com} and own B {b.com} leave A {a.com}, followed by B. A later
    // replacement in the same table can strip an earlier one too.
    for (const ProviderEntry& replacement : other.entries_) {
        for (ProviderEntry& entry : entries_)
            std::erase_if(entry.domains, [&](const std::string& domain) {
                return std::find(replacement.domains.begin(), replacement.domains.end(), domain) !=
                       replacement.domains.end();
            });
        std::erase_if(entries_, [&](const ProviderEntry& entry) {
            return entry.id == replacement.id || entry.domains.empty();
        });
        entries_.push_back(replacement);
    }
}

ProviderTable ParseProviderTable(const std::string& jsonText) {
    // Arguments: no callback, no exceptions (failure gives a discarded value), and comments in the
    // text ignored.
    Json document = Json::parse(jsonText, nullptr, false, true);
    if (document.is_discarded()) throw ProviderTableError("table: the text is no JSON");
    return ProviderTable(ParseEntries(document));
}

LoadedProviderTable LoadProviderTable() {
    return LoadProviderTable(FindProgramFile(kProviderTableFile));
}

LoadedProviderTable LoadProviderTable(const std::string& shippedFile) {
    LoadedProviderTable loaded;
    // Without the shipped table, the table stays default-constructed, and the user's table is
    // still applied over it.
    if (auto shipped = ReadTableFile(shippedFile, false, loaded.problems))
        loaded.table = std::move(*shipped);
    // ConfigFolder() and the file name are joined without a separator.
    if (auto own = ReadTableFile(ConfigFolder() + kUserProviderTableFile, true, loaded.problems))
        loaded.table.Override(*own);
    return loaded;
}

bool IsHostName(std::string_view text) {
    // At most 253 characters in all.
    if (text.empty() || text.size() > 253) return false;
    std::size_t labels = 0;
    std::size_t start = 0;
    std::string_view label;
    while (true) {
        const std::size_t dot = text.find('.', start);
        label = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
        if (!IsLabel(label)) return false;
        ++labels;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // A last label of digits alone makes an IP address, not a name.
    const bool digitsOnly =
        std::all_of(label.begin(), label.end(), [](char c) { return c >= '0' && c <= '9'; });
    return labels >= 2 && !digitsOnly;
}

std::string AddressDomain(std::string_view address) {
    const std::size_t at = address.rfind('@');
    // Empty when there is no "@", when "@" is first, or when nothing follows it: "a@" gives "".
    if (at == std::string_view::npos || at == 0 || at + 1 >= address.size()) return {};
    return LCase(address.substr(at + 1));
}

}  // namespace orv
