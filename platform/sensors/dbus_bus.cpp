/*
 * Answers whether a D-Bus name is reachable by asking the bus daemon over a fresh private
 * connection. It first asks whether the name has an owner, and only if that question got an
 * answer, whether the bus can start the name. The connection is opened and closed within
 * serviceAnswers. `why` carries the first error, or a not-on-the-bus message.
 */
#include "platform/sensors/dbus_bus.h"

#include <gio/gio.h>

#include "platform/sensors/dbus_connection.h"

namespace sensors {

namespace {

constexpr const char* kBus = "org.freedesktop.DBus";
constexpr const char* kBusPath = "/org/freedesktop/DBus";

bool hasOwner(GDBusConnection* connection, const std::string& name, int timeoutMs, GCancellable* cancellable,
              std::string& why) {
    GVariant* reply = detail::callSync(connection, kBus, kBusPath, kBus, "NameHasOwner",
                                       g_variant_new("(s)", name.c_str()), G_VARIANT_TYPE("(b)"), timeoutMs,
                                       cancellable, why);
    // A failed call has already set `why`, so the caller can tell a failure from "not owned" by
    // whether `why` is empty.
    if (!reply) return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

// A service the bus starts on the first call to it.
bool isActivatable(GDBusConnection* connection, const std::string& name, int timeoutMs, GCancellable* cancellable,
                   std::string& why) {
    GVariant* reply = detail::callSync(connection, kBus, kBusPath, kBus, "ListActivatableNames", nullptr,
                                       G_VARIANT_TYPE("(as)"), timeoutMs, cancellable, why);
    if (!reply) return false;
    bool found = false;
    GVariantIter* names = nullptr;
    g_variant_get(reply, "(as)", &names);
    const gchar* n = nullptr;
    while (!found && g_variant_iter_next(names, "&s", &n)) found = name == n;
    g_variant_iter_free(names);
    g_variant_unref(reply);
    return found;
}

}  // namespace

bool serviceAnswers(const BusAddress& bus, const std::string& name, int timeoutMs, GCancellable* cancellable,
                    std::string& why) {
    GError* error = nullptr;
    GDBusConnection* connection = detail::openBus(bus, cancellable, &error);
    if (!connection) {
        why = error ? error->message : "no bus";
        g_clear_error(&error);
        return false;
    }
    why.clear();
    // The second question is asked only when the first returned false without an error, so a bus
    // that has already failed is not asked again.
    const bool found = hasOwner(connection, name, timeoutMs, cancellable, why) ||
                       (why.empty() && isActivatable(connection, name, timeoutMs, cancellable, why));
    // Ensures `why` is non-empty on every false return.
    if (!found && why.empty()) why = name + " is not on the bus";
    // The connection is private, so it is closed before the last reference is dropped. Errors
    // while closing are ignored.
    g_dbus_connection_close_sync(connection, cancellable, nullptr);
    g_object_unref(connection);
    return found;
}

}  // namespace sensors
