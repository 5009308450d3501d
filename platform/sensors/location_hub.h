#pragma once

// Shared state behind LocationSystem and its managers; not for use outside this module.

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/run_loop.h"
#include "platform/sensors/location_manager.h"
#include "platform/sensors/location_provider.h"
#include "platform/sensors/location_types.h"
#include "platform/system/permission.h"

namespace sensors::detail {

struct ManagerState;

struct LocationHub : std::enable_shared_from_this<LocationHub> {
    explicit LocationHub(core::RunLoop& l) : loop(l) {}

    core::RunLoop& loop;
    AuthorizationStatus status = AuthorizationStatus::NotDetermined;
    bool answer = true;
    sys::PermissionAsk ask;
    sys::PendingQuestion question;
    std::optional<Position> position;
    std::vector<core::DelayedTask> scriptSteps;
    core::Timer heartbeat;
    std::vector<std::weak_ptr<ManagerState>> managers;
    std::unique_ptr<LocationProvider> provider;
    bool providerRunning = false;
    ProviderRequest providerRequest;
    // Counts the provider's stops: a report posted before a stop is dropped after it.
    unsigned providerRun = 0;

    void add(const std::shared_ptr<ManagerState>& manager);
    void requestWhenInUse();
    void changeStatus(AuthorizationStatus s);
    void moveTo(const Position& p, double ageSeconds);
    void loseFix();
    // Runs the repeating report only while there is a position and someone to report it to.
    void updateHeartbeat();
    // Runs the live provider only while someone is updating with permission, with the most
    // demanding of their requests.
    void updateProvider();
    void updateSources() {
        updateHeartbeat();
        updateProvider();
    }
    ProviderSink providerSink();
    // The current position as a fix taken now (minus an age), for every updating manager.
    void offerToAll(double ageSeconds);
    Location fixNow(const Position& p, double ageSeconds) const;
    std::vector<std::shared_ptr<ManagerState>> liveManagers();
};

struct ManagerState : std::enable_shared_from_this<ManagerState> {
    explicit ManagerState(std::shared_ptr<LocationHub> h) : hub(std::move(h)) {}

    std::shared_ptr<LocationHub> hub;
    LocationDelegate delegate;
    bool updating = false;
    double desiredAccuracy = kLocationAccuracyBest;
    double distanceFilter = kDistanceFilterNone;
    // The last fix the delegate used: what the distance filter measures from.
    std::optional<Location> lastUsed;

    // Each posts its report to the loop; a report whose manager is gone is dropped.
    void postAuthorizationChange();
    void postFailure(LocationError error);
    void postOffer(Location fix);
    // Applies the permission and the distance filter, then tells the delegate.
    void offer(const Location& fix);
};

}  // namespace sensors::detail
