/*
 * Stores each permission's answer as "granted" or "denied" under the permission's name in a
 * UserDefaults suite; any other value, or none, reads as not asked.
 */
#include "platform/system/permission_store.h"

namespace sys {

namespace {
constexpr const char* kGranted = "granted";
constexpr const char* kDenied = "denied";
}  // namespace

PermissionStore::PermissionStore(const std::filesystem::path& preferencesDir)
    : defaults_(preferencesDir, kSuiteName), movedAside_(defaults_.setAsideIfDamaged()) {}

std::optional<bool> PermissionStore::answer(Permission permission) const {
    const auto text = defaults_.stringForKey(permissionName(permission));
    if (text == kGranted) return true;
    if (text == kDenied) return false;
    return std::nullopt;
}

bool PermissionStore::remember(Permission permission, bool granted) {
    return defaults_.setString(permissionName(permission), granted ? kGranted : kDenied);
}

bool PermissionStore::forget(Permission permission) { return defaults_.removeObject(permissionName(permission)); }

bool PermissionStore::forgetAll() {
    bool ok = true;
    // forget runs first, so every permission is tried even after a failure.
    for (Permission p : kAllPermissions) ok = forget(p) && ok;
    return ok;
}

}  // namespace sys
