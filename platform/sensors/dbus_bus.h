#pragma once

#include <string>

typedef struct _GCancellable GCancellable;

namespace sensors {

// Which D-Bus bus a backend talks to: the system bus (what a user runs), or a bus at an address
// (a private bus in tests).
struct BusAddress {
    std::string address;  // empty: the system bus
    static BusAddress system() { return {}; }
    static BusAddress at(std::string address) { return {std::move(address)}; }
};

// Whether `name` has an owner on the bus, or can be started by it. Each question to the bus waits
// at most `timeoutMs` (G_MAXINT: as long as the bus takes) and until `cancellable` (may be null)
// is cancelled. `why` says what went wrong when it does not.
bool serviceAnswers(const BusAddress& bus, const std::string& name, int timeoutMs, GCancellable* cancellable,
                    std::string& why);

}  // namespace sensors
