/*
 * Provides the GDBus helpers that the sensor backends share. They open a private bus connection,
 * close it along with its name watch, make a blocking method call that turns a GError into text
 * and an access-denied flag, and read a double out of an a{sv} dictionary.
 */
#include "platform/sensors/dbus_connection.h"

namespace sensors::detail {

GDBusConnection* openBus(const BusAddress& bus, GCancellable* cancellable, GError** error) {
    gchar* address = nullptr;
    // An empty address means the system bus, whose address is looked up first. The flags make
    // GDBus authenticate and register as a message-bus client.
    if (bus.address.empty()) {
        address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, cancellable, error);
        if (!address) return nullptr;
    }
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address ? address : bus.address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable, error);
    // g_free accepts null, so this also covers the explicit-address case.
    g_free(address);
    // States explicitly that losing this connection does not end the process.
    if (connection) g_dbus_connection_set_exit_on_close(connection, FALSE);
    return connection;
}

void closeBus(GDBusConnection*& connection, guint& watch) {
    if (watch != 0) g_bus_unwatch_name(watch);
    watch = 0;
    if (connection) {
        // Flushing first sends what is still queued, such as a final Stop, before the reference is
        // dropped.
        g_dbus_connection_flush_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
    }
    connection = nullptr;
}

GVariant* callSync(GDBusConnection* connection, const char* service, const char* path, const char* interface,
                   const char* method, GVariant* args, const GVariantType* replyType, int timeoutMs,
                   GCancellable* cancellable, std::string& why, bool* denied) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(connection, service, path, interface, method, args, replyType,
                                                  G_DBUS_CALL_FLAGS_NONE, timeoutMs, cancellable, &error);
    if (!reply) {
        why = error ? error->message : method;
        // The remote error name must equal the bus's standard AccessDenied name to set `denied`.
        // Any other failure, a timeout included, clears it.
        gchar* remote = error ? g_dbus_error_get_remote_error(error) : nullptr;
        if (denied) *denied = remote && std::string(remote) == "org.freedesktop.DBus.Error.AccessDenied";
        g_free(remote);
        g_clear_error(&error);
    }
    return reply;
}

double doubleEntry(GVariant* dict, const char* key, double fallback) {
    double value = fallback;
    // Returns the fallback for a null dictionary, a missing key, or a value that is not a double.
    if (dict && g_variant_lookup(dict, key, "d", &value)) return value;
    return fallback;
}

}  // namespace sensors::detail
