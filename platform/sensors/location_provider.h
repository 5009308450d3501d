#pragma once

#include <functional>

#include "platform/sensors/location_types.h"

namespace sensors {

// What the location system wants from a live provider: the best accuracy and the smallest
// distance filter any updating manager asked for (kLocationAccuracyBest, kDistanceFilterNone); a
// manager that has not used a fix since it started asks for every fix.
struct ProviderRequest {
    double desiredAccuracy = kLocationAccuracyBest;
    double distanceFilter = kDistanceFilterNone;
    friend bool operator==(const ProviderRequest&, const ProviderRequest&) = default;
};

// Where a provider's fixes and failures go; both may be called from any thread.
struct ProviderSink {
    std::function<void(const Location& fix)> fix;
    std::function<void(const LocationError& error)> failure;
};

// A real source of fixes (a location service of the machine). The location system starts it only
// while a manager is updating with permission, and stops it otherwise. Control it from the loop.
class LocationProvider {
public:
    virtual ~LocationProvider() = default;
    // Starts, or applies a changed request while running.
    virtual void start(const ProviderRequest& request, ProviderSink sink) = 0;
    // Never waits on the service. Reports already under way may still reach the sink; the location
    // system drops those that come after a stop.
    virtual void stop() = 0;
};

}  // namespace sensors
