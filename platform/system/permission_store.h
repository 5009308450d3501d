#pragma once

#include <filesystem>
#include <optional>
#include <utility>

#include "platform/store/user_defaults.h"
#include "platform/system/permission.h"

namespace sys {

// The user's answers to the permission questions, kept in the home's preferences so that a second
// start does not ask again. Written at once, atomically, like the settings; a file that does not
// parse is moved aside when the store is made, and every permission reads as not asked.
class PermissionStore {
public:
    static constexpr const char* kSuiteName = "TarvoCameraHD.permissions";

    explicit PermissionStore(const std::filesystem::path& preferencesDir);

    // Nothing when the user was not asked yet (or the answer was forgotten).
    std::optional<bool> answer(Permission permission) const;
    // Each returns whether the change reached the file.
    bool remember(Permission permission, bool granted);
    bool forget(Permission permission);
    bool forgetAll();

    const std::filesystem::path& filePath() const { return defaults_.filePath(); }
    // Told once when an answer first does not reach the file; such answers hold in this store.
    void setUnkeptHandler(store::UserDefaults::UnkeptHandler handler) { defaults_.setUnkeptHandler(std::move(handler)); }
    // Where a damaged file was moved when the store was made; empty when there was none.
    const std::filesystem::path& damagedFileMovedTo() const { return movedAside_; }

private:
    store::UserDefaults defaults_;
    std::filesystem::path movedAside_;
};

}  // namespace sys
