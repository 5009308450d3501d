#pragma once

#include <gio/gio.h>

#include <string>

#include "platform/sensors/dbus_bus.h"

namespace sensors::detail {

// A new connection of our own to the bus (never the process-wide shared one, so closing it
// touches nobody else); null with `error` set when the bus cannot be reached. A bus that accepts
// the connection but does not answer is waited for until `cancellable` is cancelled.
GDBusConnection* openBus(const BusAddress& bus, GCancellable* cancellable, GError** error);

// Stops watching the service's name, sends what is still queued (a last release) and drops the
// connection; both are zero afterwards.
void closeBus(GDBusConnection*& connection, guint& watch);

// A method call that waits at most `timeoutMs` (G_MAXINT: as long as it takes) and until
// `cancellable` is cancelled; null with `why` set (and `denied` when the service refused the
// caller) when it does not succeed. Run it on a D-Bus thread, never on the loop.
GVariant* callSync(GDBusConnection* connection, const char* service, const char* path, const char* interface,
                   const char* method, GVariant* args, const GVariantType* replyType, int timeoutMs,
                   GCancellable* cancellable, std::string& why, bool* denied = nullptr);

// The value of a{sv} entry `key` as a double; `fallback` when missing or of another type.
double doubleEntry(GVariant* dict, const char* key, double fallback);

}  // namespace sensors::detail
