#include "cli/cli_keyring.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace orv::cli {

namespace {

constexpr int kBusTimeoutMs = 1000;
constexpr char kSecretService[] = "org.freedesktop.secrets";
constexpr char kBusName[] = "org.freedesktop.DBus";
constexpr char kBusPath[] = "/org/freedesktop/DBus";
// QtKeychain marks a secret it was given as text this way.
constexpr char kTextType[] = "plaintext";

// The item schema of QtKeychain's Secret Service back end: the entry is the "user", the
// service name the "server".
SecretSchema QtKeychainSchema() {
    SecretSchema schema{};
    schema.name = "org.qt.keychain";
    schema.flags = SECRET_SCHEMA_NONE;
    schema.attributes[0] = {"user", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[1] = {"server", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[2] = {"type", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return schema;
}

const SecretSchema kQtKeychainSchema = QtKeychainSchema();

struct PendingConnection {
    GDBusConnection* connection = nullptr;
    bool done = false;
};

void OnConnected(GObject*, GAsyncResult* result, gpointer data) {
    auto* pending = static_cast<PendingConnection*>(data);
    pending->connection = g_dbus_connection_new_for_address_finish(result, nullptr);
    pending->done = true;
}

gboolean OnConnectTimeout(gpointer cancellable) {
    g_cancellable_cancel(static_cast<GCancellable*>(cancellable));
    return G_SOURCE_REMOVE;
}

// A private connection to the bus, given up after a moment: an address that leads nowhere
// fails at once, but a peer that never answers must not hold the command either. Private, so
// the answer follows the address of now and not a connection made earlier.
GDBusConnection* ConnectBus(const char* address) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GCancellable* cancellable = g_cancellable_new();
    PendingConnection pending;
    g_dbus_connection_new_for_address(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable, OnConnected, &pending);
    GSource* timer = g_timeout_source_new(kBusTimeoutMs);
    g_source_set_callback(timer, OnConnectTimeout, cancellable, nullptr);
    g_source_attach(timer, context);
    while (!pending.done) g_main_context_iteration(context, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
    g_object_unref(cancellable);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return pending.connection;
}

// The reply of a method of the bus itself; nullptr when the bus did not answer in time or
// answered in another form than the one expected.
GVariant* AskBus(GDBusConnection* bus, const char* method, GVariant* parameters,
                 const char* replyType) {
    return g_dbus_connection_call_sync(bus, kBusName, kBusPath, kBusName, method, parameters,
                                       G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NO_AUTO_START,
                                       kBusTimeoutMs, nullptr, nullptr);
}

bool NameOwned(GDBusConnection* bus, const char* name) {
    GVariant* reply = AskBus(bus, "NameHasOwner", g_variant_new("(s)", name), "(b)");
    if (reply == nullptr) return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned != FALSE;
}

bool NameActivatable(GDBusConnection* bus, const char* name) {
    GVariant* reply = AskBus(bus, "ListActivatableNames", nullptr, "(as)");
    if (reply == nullptr) return false;
    GVariant* names = g_variant_get_child_value(reply, 0);
    gsize count = 0;
    const gchar** list = g_variant_get_strv(names, &count);
    const bool found = std::any_of(
        list, list + count, [&](const gchar* each) { return std::string_view(each) == name; });
    g_free(static_cast<gpointer>(list));
    g_variant_unref(names);
    g_variant_unref(reply);
    return found;
}

bool SecretServiceOn(const char* address) {
    GDBusConnection* bus = ConnectBus(address);
    if (bus == nullptr) return false;
    const bool available = NameOwned(bus, kSecretService) || NameActivatable(bus, kSecretService);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return available;
}

}  // namespace

CliKeyring::CliKeyring(std::string service) : service_(std::move(service)) {}

bool CliKeyring::Available() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address == nullptr || *address == '\0') return false;
    if (checkedAddress_ && *checkedAddress_ == address) return available_;
    checkedAddress_ = address;
    available_ = SecretServiceOn(address);
    return available_;
}

std::optional<std::string> CliKeyring::Read(const std::string& entry) {
    gchar* secret = secret_password_lookup_sync(&kQtKeychainSchema, nullptr, nullptr, "user",
                                                entry.c_str(), "server", service_.c_str(), nullptr);
    if (secret == nullptr) return std::nullopt;
    std::string text(secret);
    secret_password_free(secret);
    return text;
}

bool CliKeyring::Write(const std::string& entry, const std::string& secret) {
    // The label is the service name, as QtKeychain gives it, so the desktop's keyring manager
    // shows the program's entries together whichever side wrote them.
    return secret_password_store_sync(&kQtKeychainSchema, SECRET_COLLECTION_DEFAULT,
                                      service_.c_str(), secret.c_str(), nullptr, nullptr, "user",
                                      entry.c_str(), "server", service_.c_str(), "type", kTextType,
                                      nullptr) != FALSE;
}

void CliKeyring::Remove(const std::string& entry) {
    secret_password_clear_sync(&kQtKeychainSchema, nullptr, nullptr, "user", entry.c_str(),
                               "server", service_.c_str(), nullptr);
}

}  // namespace orv::cli
