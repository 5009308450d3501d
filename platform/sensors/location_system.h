#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/run_loop.h"
#include "platform/sensors/location_provider.h"
#include "platform/sensors/location_types.h"
#include "platform/system/permission.h"

namespace sensors {

namespace detail {
struct LocationHub;
}

// One step of a scripted route: at `atSeconds` after the script was set the device is at
// `position`; the fix it reports was taken `ageSeconds` before that (a cached fix is old).
struct TimedPosition {
    double atSeconds = 0.0;
    Position position;
    double ageSeconds = 0.0;
};

// The platform's location service: the permission the user gave and where the fixes come from.
// Location managers (location_manager.h) are made against it; every report to them arrives on the
// loop. Sources: none (the default), a fixed position, or a scripted route. While a position is
// known and a manager is updating, the position is reported at once and then every
// kUpdateIntervalSeconds with a fresh timestamp.
// Use from the loop's thread only.
class LocationSystem {
public:
    static constexpr double kUpdateIntervalSeconds = 1.0;

    explicit LocationSystem(core::RunLoop& loop);
    ~LocationSystem();
    LocationSystem(const LocationSystem&) = delete;
    LocationSystem& operator=(const LocationSystem&) = delete;

    core::RunLoop& loop() const;

    AuthorizationStatus authorizationStatus() const;
    // The answer the user gives when the application first asks (default: grant).
    void setRequestAnswer(bool grant);
    bool requestAnswer() const;
    // Who puts the question to the user; without one the answer above is given at once.
    void setAsk(sys::PermissionAsk ask);
    // The user changes the permission in the system settings; every manager is told.
    void setAuthorizationStatus(AuthorizationStatus status);
    // The user's say: the answer when asked and, once the question was answered, a change made
    // in the system settings (grant: when in use; deny: denied).
    void setPermission(bool grant);

    void setFixedPosition(const Position& position);
    // Times are counted from now; the position stays at the last step afterwards.
    void setScriptedPositions(std::vector<TimedPosition> steps);
    // No fix can be had: updating managers get a LocationUnknown failure.
    void setNoSource();
    // A live provider (the machine's location service) besides the fixed or scripted source: its
    // fixes go to the updating managers as they come, with their own timestamps.
    void setProvider(std::unique_ptr<LocationProvider> provider);
    bool hasProvider() const;
    std::optional<Position> currentPosition() const;

    const std::shared_ptr<detail::LocationHub>& hub() const { return hub_; }

private:
    std::shared_ptr<detail::LocationHub> hub_;
};

}  // namespace sensors
