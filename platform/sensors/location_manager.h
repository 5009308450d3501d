#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/sensors/location_system.h"
#include "platform/sensors/location_types.h"

namespace sensors {

namespace detail {
struct ManagerState;
}

// What a location manager reports, always on the loop. Empty members are skipped.
struct LocationDelegate {
    // Returns whether the last location was used. One that was not (too old, say) is not what the
    // distance filter measures from, so the next fix is delivered even at the same place.
    std::function<bool(const std::vector<Location>& locations)> didUpdateLocations;
    std::function<void(const LocationError& error)> didFailWithError;
    // The permission changed; also reported once shortly after the manager is made.
    std::function<void()> didChangeAuthorization;
};

// One client's view of the location service. Reports stop when the manager is destroyed, even
// those already posted.
class LocationManager {
public:
    explicit LocationManager(const LocationSystem& system);
    ~LocationManager();
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    void setDelegate(LocationDelegate delegate);

    AuthorizationStatus authorizationStatus() const;
    // Asks the user once; the answer comes back through didChangeAuthorization. Does nothing when
    // the permission is already decided.
    void requestWhenInUseAuthorization();

    // Fixes are delivered only while updating and allowed. Starting while refused reports a
    // Denied failure.
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const;

    // Synthetic sources report their own accuracy; the value is kept for providers that honour it.
    void setDesiredAccuracy(double metres);
    double desiredAccuracy() const;
    // A fix closer than this to the last one used is not delivered (kDistanceFilterNone: every
    // fix is). Until a fix is used after a start, every fix is delivered.
    void setDistanceFilter(double metres);
    double distanceFilter() const;

private:
    std::shared_ptr<detail::ManagerState> state_;
};

}  // namespace sensors
