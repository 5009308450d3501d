/*
 * Connects each LocationManager to the shared LocationHub through a ManagerState that the hub
 * holds only weakly, so destroying the manager ends its reports. Every report is posted to the
 * loop and checks the state again when it runs. offer() applies the running state, the permission
 * and the distance filter before the delegate sees a fix. Starting, stopping and changing the
 * accuracy or the filter call back into the hub, so the heartbeat and the live provider follow
 * what the managers currently ask for.
 */
#include "platform/sensors/location_manager.h"

#include "platform/sensors/location_hub.h"

namespace sensors {

namespace detail {

void ManagerState::postAuthorizationChange() {
    // A weak pointer lets a report posted before the manager was destroyed find nothing and do
    // nothing.
    std::weak_ptr<ManagerState> weak = weak_from_this();
    hub->loop.post([weak] {
        auto self = weak.lock();
        if (self && self->delegate.didChangeAuthorization) self->delegate.didChangeAuthorization();
    });
}

void ManagerState::postFailure(LocationError error) {
    std::weak_ptr<ManagerState> weak = weak_from_this();
    hub->loop.post([weak, error = std::move(error)] {
        auto self = weak.lock();
        if (self && self->updating && self->delegate.didFailWithError) self->delegate.didFailWithError(error);
    });
}

void ManagerState::postOffer(Location fix) {
    std::weak_ptr<ManagerState> weak = weak_from_this();
    hub->loop.post([weak, fix] {
        if (auto self = weak.lock()) self->offer(fix);
    });
}

void ManagerState::offer(const Location& fix) {
    // Permission and running state are checked at delivery: a stop or a withdrawal between the
    // post and now wins.
    if (!updating || !isAuthorized(hub->status)) return;
    // Example: with a filter of 10 m and a last used fix 4 m away, the fix is dropped; a filter of
    // 0 or kDistanceFilterNone (-1) lets every fix through.
    if (distanceFilter > 0.0 && lastUsed &&
        distanceMetres(lastUsed->latitude, lastUsed->longitude, fix.latitude, fix.longitude) < distanceFilter) {
        return;
    }
    // A delegate without didUpdateLocations counts the fix as used; one that returns false leaves
    // lastUsed as it was.
    const bool used = !delegate.didUpdateLocations || delegate.didUpdateLocations({fix});
    if (!used) return;
    const bool first = !lastUsed;
    lastUsed = fix;
    // The live provider filters by distance only once there is a fix to measure from.
    if (first) hub->updateProvider();
}

}  // namespace detail

LocationManager::LocationManager(const LocationSystem& system)
    : state_(std::make_shared<detail::ManagerState>(system.hub())) {
    state_->hub->add(state_);
    state_->postAuthorizationChange();
}

// Updating is cleared before the state is released, so updateSources no longer counts this
// manager; the local hub copy keeps the hub alive for that last call after state_ is reset.
LocationManager::~LocationManager() {
    state_->updating = false;
    state_->delegate = {};
    auto hub = state_->hub;
    state_.reset();
    hub->updateSources();
}

void LocationManager::setDelegate(LocationDelegate delegate) { state_->delegate = std::move(delegate); }

AuthorizationStatus LocationManager::authorizationStatus() const { return state_->hub->status; }

void LocationManager::requestWhenInUseAuthorization() { state_->hub->requestWhenInUse(); }

void LocationManager::startUpdatingLocation() {
    if (state_->updating) return;
    state_->updating = true;
    // A restart measures the distance filter afresh, so the first fix after it is delivered
    // whatever its distance.
    state_->lastUsed.reset();
    auto& hub = *state_->hub;
    const auto status = hub.status;
    if (status == AuthorizationStatus::Denied || status == AuthorizationStatus::Restricted) {
        state_->postFailure({LocationErrorCode::Denied, "location use is not allowed"});
        return;
    }
    // A known position is offered at once rather than at the next heartbeat.
    if (hub.position && isAuthorized(status)) state_->postOffer(hub.fixNow(*hub.position, 0.0));
    hub.updateSources();
}

void LocationManager::stopUpdatingLocation() {
    if (!state_->updating) return;
    state_->updating = false;
    state_->hub->updateSources();
}

bool LocationManager::isUpdating() const { return state_->updating; }

void LocationManager::setDesiredAccuracy(double metres) {
    state_->desiredAccuracy = metres;
    state_->hub->updateProvider();
}

double LocationManager::desiredAccuracy() const { return state_->desiredAccuracy; }

void LocationManager::setDistanceFilter(double metres) {
    state_->distanceFilter = metres;
    state_->hub->updateProvider();
}

double LocationManager::distanceFilter() const { return state_->distanceFilter; }

}  // namespace sensors
