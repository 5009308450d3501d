/*
 * Keeps the access status for each media type and answers device lookups. A type with no stored
 * status counts as NotDetermined. `requestAccess` either sends the question through a registered
 * ask or settles it at once from the answer table. In both cases the completion is posted to the
 * loop and never runs inside the call.
 */
#include "platform/capture/camera_system.h"

#include <algorithm>

namespace capture {

// Returns the first match in `devices()` order; Unspecified matches any position.
std::shared_ptr<Device> CameraSystem::defaultDevice(DeviceType type, Position position) const {
    for (const auto& d : devices())
        if (d->deviceType() == type && (position == Position::Unspecified || d->position() == position)) return d;
    return nullptr;
}

Authorization CameraSystem::authorizationStatus(MediaType type) const {
    const auto it = status_.find(type);
    return it == status_.end() ? Authorization::NotDetermined : it->second;
}

void CameraSystem::setAuthorizationStatus(MediaType type, Authorization status) { status_[type] = status; }

void CameraSystem::setAnswerWhenAsked(MediaType type, bool grant) { answer_[type] = grant; }

void CameraSystem::setAsk(MediaType type, sys::PermissionAsk ask) { ask_[type] = std::move(ask); }

void CameraSystem::requestAccess(MediaType type, std::function<void(bool)> completion) {
    const auto ask = ask_.find(type);
    // A question is asked only while the status is undetermined and a non-empty ask is registered
    // for the type.
    if (authorizationStatus(type) == Authorization::NotDetermined && ask != ask_.end() && ask->second) {
        // The answer may come from any thread; the status changes on the main loop. An answer
        // that arrives after the status was set some other way leaves that status alone.
        std::weak_ptr<int> alive = alive_;
        questions_[type].ask(ask->second, [this, &loop = loop_, alive, type,
                                           completion = std::move(completion)](bool granted) {
            loop.post([this, alive, type, completion, granted] {
                if (alive.expired()) return;
                if (authorizationStatus(type) == Authorization::NotDetermined)
                    status_[type] = granted ? Authorization::Authorized : Authorization::Denied;
                if (completion) completion(authorizationStatus(type) == Authorization::Authorized);
            });
        });
        return;
    }
    if (authorizationStatus(type) == Authorization::NotDetermined) {
        const auto it = answer_.find(type);
        // With no answer configured the request is granted, so an unconfigured type becomes
        // Authorized on its first request.
        const bool grant = it == answer_.end() || it->second;
        status_[type] = grant ? Authorization::Authorized : Authorization::Denied;
    }
    // A status already decided is left as it is, and the completion simply gets its current value.
    const bool granted = authorizationStatus(type) == Authorization::Authorized;
    if (completion) loop_.post([completion = std::move(completion), granted] { completion(granted); });
}

// Keeps the devices that carry `mediaType`, whose type appears in `types`, and whose position
// matches unless Unspecified, in `devices()` order; an empty `types` list keeps none.
DiscoverySession::DiscoverySession(const CameraSystem& system, std::vector<DeviceType> types, MediaType mediaType,
                                   Position position) {
    for (const auto& d : system.devices()) {
        if (!d->hasMediaType(mediaType)) continue;
        if (std::find(types.begin(), types.end(), d->deviceType()) == types.end()) continue;
        if (position != Position::Unspecified && d->position() != position) continue;
        devices_.push_back(d);
    }
}

}  // namespace capture
