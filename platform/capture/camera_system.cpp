#include "platform/capture/camera_system.h"

#include <algorithm>

namespace capture {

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

void CameraSystem::requestAccess(MediaType type, std::function<void(bool)> completion) {
    if (authorizationStatus(type) == Authorization::NotDetermined) {
        const auto it = answer_.find(type);
        const bool grant = it == answer_.end() || it->second;
        status_[type] = grant ? Authorization::Authorized : Authorization::Denied;
    }
    const bool granted = authorizationStatus(type) == Authorization::Authorized;
    if (completion) loop_.post([completion = std::move(completion), granted] { completion(granted); });
}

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
