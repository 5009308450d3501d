#pragma once

#include <string>

namespace sensors {

// Which D-Bus bus a backend talks to: the system bus (what a user runs), or a bus at an address
// (a private bus in tests).
struct BusAddress {
    std::string address;  // empty: the system bus
    static BusAddress system() { return {}; }
    static BusAddress at(std::string address) { return {std::move(address)}; }
};

// Whether `name` has an owner on the bus, or can be started by it, within `timeoutMs`.
// `why` says what went wrong when it does not.
bool serviceAnswers(const BusAddress& bus, const std::string& name, int timeoutMs, std::string& why);

}  // namespace sensors
