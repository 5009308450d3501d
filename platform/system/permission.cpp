/*
 * Maps permissions to their stored names and back. Concurrent requests share one open question
 * through a shared state, and the answer callback reaches that state only through a weak pointer.
 */
#include "platform/system/permission.h"

namespace sys {

const char* permissionName(Permission permission) {
    switch (permission) {
        case Permission::Camera: return "camera";
        case Permission::Microphone: return "microphone";
        case Permission::Photos: return "photos";
        case Permission::Location: return "location";
    }
    // Reached only for a value outside the enum; it falls back to the camera's name.
    return "camera";
}

std::optional<Permission> permissionNamed(std::string_view name) {
    for (Permission p : kAllPermissions) {
        if (name == permissionName(p)) return p;
    }
    return std::nullopt;
}

void PendingQuestion::ask(const PermissionAsk& ask, std::function<void(bool granted)> waiter) {
    {
        std::lock_guard lock(state_->mutex);
        state_->waiters.push_back(std::move(waiter));
        // Only the request that found the list empty goes on to ask; later ones just wait.
        if (state_->waiters.size() > 1) return;
    }
    std::weak_ptr<State> weak = state_;
    ask([weak](bool granted) {
        auto state = weak.lock();
        if (!state) return;
        std::vector<std::function<void(bool)>> waiters;
        {
            std::lock_guard lock(state->mutex);
            waiters.swap(state->waiters);
        }
        for (auto& w : waiters) w(granted);
    });
}

bool PendingQuestion::isOpen() const {
    std::lock_guard lock(state_->mutex);
    return !state_->waiters.empty();
}

}  // namespace sys
