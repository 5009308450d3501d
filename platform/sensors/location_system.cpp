/*
 * Implements LocationHub, the state that every LocationManager of one LocationSystem shares, and
 * the LocationSystem calls that drive it. Sources (fixed, scripted or none) set the hub's
 * position, which offerToAll posts to every manager; updateHeartbeat repeats that offer every
 * kUpdateIntervalSeconds. updateProvider starts, restarts or stops the live provider from the
 * managers' combined requests. Permission changes go through changeStatus, which tells the
 * managers and then re-evaluates both sources. The providerRun counter ties each provider sink to
 * one run, so reports arriving after a stop or a provider swap are dropped.
 */
#include "platform/sensors/location_system.h"

#include <algorithm>
#include <chrono>

#include "platform/sensors/location_hub.h"

namespace sensors {

namespace detail {

void LocationHub::add(const std::shared_ptr<ManagerState>& manager) {
    // Expired entries are pruned only here, when a manager is added; liveManagers skips them in
    // between.
    std::erase_if(managers, [](const std::weak_ptr<ManagerState>& m) { return m.expired(); });
    managers.push_back(manager);
}

std::vector<std::shared_ptr<ManagerState>> LocationHub::liveManagers() {
    std::vector<std::shared_ptr<ManagerState>> live;
    for (const auto& weak : managers) {
        if (auto m = weak.lock()) live.push_back(std::move(m));
    }
    return live;
}

void LocationHub::requestWhenInUse() {
    if (status != AuthorizationStatus::NotDetermined) return;
    if (ask) {
        std::weak_ptr<LocationHub> weak = weak_from_this();
        // The answer comes back later; it is applied only if the hub still exists and nothing else
        // decided the status meanwhile.
        question.ask(ask, [weak](bool granted) {
            auto hub = weak.lock();
            if (!hub || hub->status != AuthorizationStatus::NotDetermined) return;
            hub->changeStatus(granted ? AuthorizationStatus::AuthorizedWhenInUse : AuthorizationStatus::Denied);
        });
        return;
    }
    changeStatus(answer ? AuthorizationStatus::AuthorizedWhenInUse : AuthorizationStatus::Denied);
}

void LocationHub::changeStatus(AuthorizationStatus s) {
    if (s == status) return;
    status = s;
    // Managers are told before the sources change, and a newly granted permission brings an
    // immediate offer of the known position.
    for (const auto& m : liveManagers()) m->postAuthorizationChange();
    updateSources();
    if (isAuthorized(s)) offerToAll(0.0);
}

Location LocationHub::fixNow(const Position& p, double ageSeconds) const {
    // Example: an age of 2.5 s becomes 2.5 s of system_clock ticks taken off the loop clock's wall
    // time.
    const auto age = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(ageSeconds));
    return Location{p.latitude, p.longitude, p.altitude, p.horizontalAccuracy, loop.clock().wallNow() - age};
}

void LocationHub::offerToAll(double ageSeconds) {
    if (!position) return;
    const Location fix = fixNow(*position, ageSeconds);
    for (const auto& m : liveManagers()) m->postOffer(fix);
}

void LocationHub::moveTo(const Position& p, double ageSeconds) {
    position = p;
    offerToAll(ageSeconds);
    updateHeartbeat();
}

// Pending scripted steps are cancelled too, so a route cannot bring a position back after the fix
// was lost.
void LocationHub::loseFix() {
    scriptSteps.clear();
    position.reset();
    updateHeartbeat();
    for (const auto& m : liveManagers()) {
        if (m->updating && isAuthorized(status)) {
            m->postFailure({LocationErrorCode::LocationUnknown, "no location fix available"});
        }
    }
}

void LocationHub::updateHeartbeat() {
    const auto live = liveManagers();
    // The heartbeat needs a position, permission and at least one updating manager; otherwise any
    // running heartbeat is cancelled.
    const bool wanted = position && isAuthorized(status) &&
                        std::any_of(live.begin(), live.end(), [](const auto& m) { return m->updating; });
    if (!wanted) {
        heartbeat.invalidate();
        return;
    }
    // A running heartbeat is left alone, so each change does not reset its period.
    if (heartbeat.isValid()) return;
    std::weak_ptr<LocationHub> weak = weak_from_this();
    heartbeat = loop.scheduleRepeating(LocationSystem::kUpdateIntervalSeconds, [weak] {
        if (auto hub = weak.lock()) hub->offerToAll(0.0);
    });
}

void LocationHub::updateProvider() {
    if (!provider) return;
    ProviderRequest request;
    bool wanted = false;
    if (isAuthorized(status)) {
        for (const auto& m : liveManagers()) {
            if (!m->updating) continue;
            // Negative values mean "best" and "every fix": they win over any number.
            auto tighter = [&](double mine, double& theirs) {
                // Example: managers asking 10 and 50 give 10; adding one asking -1 gives -1, and a
                // later 20 cannot replace it because theirs is then negative. The first updating
                // manager sets the value outright.
                if (!wanted || mine < 0.0 || (theirs >= 0.0 && mine < theirs)) theirs = mine;
            };
            tighter(m->desiredAccuracy, request.desiredAccuracy);
            // Until a manager has used a fix it wants every one: a threshold of the provider's own
            // would measure from a fix nobody used, and a machine standing still would get no other.
            tighter(m->lastUsed ? m->distanceFilter : kDistanceFilterNone, request.distanceFilter);
            wanted = true;
        }
    }
    if (!wanted) {
        if (providerRunning) {
            providerRunning = false;
            // Bumping the run before stop() makes current() reject the old sink's reports.
            ++providerRun;
            provider->stop();
        }
        return;
    }
    // An unchanged request while running does not restart the provider; a changed one calls start
    // again, which applies it.
    if (providerRunning && request == providerRequest) return;
    providerRunning = true;
    providerRequest = request;
    provider->start(request, providerSink());
}

ProviderSink LocationHub::providerSink() {
    std::weak_ptr<LocationHub> weak = weak_from_this();
    const unsigned run = providerRun;
    // The check happens at delivery on the loop, not when the provider calls, since the sink may
    // be called from any thread and a stop may come in between.
    auto current = [weak, run]() -> std::shared_ptr<LocationHub> {
        auto hub = weak.lock();
        return hub && hub->providerRunning && hub->providerRun == run ? hub : nullptr;
    };
    ProviderSink sink;
    sink.fix = [weak, current](const Location& fix) {
        if (auto hub = weak.lock()) {
            hub->loop.post([current, fix] {
                if (auto h = current()) {
                    // Fixes go straight to offer on this loop turn, each with its own timestamp;
                    // failures are reposted through postFailure, which checks updating when it
                    // runs.
                    for (const auto& m : h->liveManagers()) m->offer(fix);
                }
            });
        }
    };
    sink.failure = [weak, current](const LocationError& error) {
        if (auto hub = weak.lock()) {
            hub->loop.post([current, error] {
                if (auto h = current()) {
                    for (const auto& m : h->liveManagers()) m->postFailure(error);
                }
            });
        }
    };
    return sink;
}

}  // namespace detail

LocationSystem::LocationSystem(core::RunLoop& loop) : hub_(std::make_shared<detail::LocationHub>(loop)) {}

LocationSystem::~LocationSystem() {
    // The provider is stopped before it is destroyed, and timers and scripted steps are cancelled,
    // since managers may keep the hub alive after the system is gone.
    if (hub_->provider && hub_->providerRunning) hub_->provider->stop();
    hub_->provider.reset();
    hub_->scriptSteps.clear();
    hub_->heartbeat.invalidate();
}

core::RunLoop& LocationSystem::loop() const { return hub_->loop; }

AuthorizationStatus LocationSystem::authorizationStatus() const { return hub_->status; }

void LocationSystem::setRequestAnswer(bool grant) { hub_->answer = grant; }

bool LocationSystem::requestAnswer() const { return hub_->answer; }

void LocationSystem::setAsk(sys::PermissionAsk ask) { hub_->ask = std::move(ask); }

void LocationSystem::setAuthorizationStatus(AuthorizationStatus status) { hub_->changeStatus(status); }

void LocationSystem::setPermission(bool grant) {
    hub_->answer = grant;
    if (hub_->status == AuthorizationStatus::NotDetermined) return;
    hub_->changeStatus(grant ? AuthorizationStatus::AuthorizedWhenInUse : AuthorizationStatus::Denied);
}

void LocationSystem::setFixedPosition(const Position& position) {
    hub_->scriptSteps.clear();
    hub_->moveTo(position, 0.0);
}

void LocationSystem::setScriptedPositions(std::vector<TimedPosition> steps) {
    hub_->scriptSteps.clear();
    // The old position is cleared, so the heartbeat stops until the first step arrives.
    hub_->position.reset();
    hub_->updateHeartbeat();
    std::weak_ptr<detail::LocationHub> weak = hub_;
    for (const auto& step : steps) {
        // Negative times are clamped to zero, so such a step runs as soon as the loop gets to it.
        hub_->scriptSteps.push_back(hub_->loop.postAfter(std::max(0.0, step.atSeconds), [weak, step] {
            if (auto hub = weak.lock()) hub->moveTo(step.position, step.ageSeconds);
        }));
    }
}

void LocationSystem::setProvider(std::unique_ptr<LocationProvider> provider) {
    if (hub_->provider && hub_->providerRunning) hub_->provider->stop();
    hub_->providerRunning = false;
    // The run is bumped even when nothing was running, so sinks handed to the old provider stay
    // dead under the new one.
    ++hub_->providerRun;
    hub_->provider = std::move(provider);
    hub_->updateProvider();
}

bool LocationSystem::hasProvider() const { return hub_->provider != nullptr; }

void LocationSystem::setNoSource() { hub_->loseFix(); }

std::optional<Position> LocationSystem::currentPosition() const { return hub_->position; }

}  // namespace sensors
