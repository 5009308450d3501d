#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace sys {

// What the application asks the user before it may use it.
enum class Permission { Camera, Microphone, Photos, Location };

inline constexpr std::array<Permission, 4> kAllPermissions = {Permission::Camera, Permission::Microphone,
                                                              Permission::Photos, Permission::Location};

// "camera", "microphone", "photos", "location": the names in the script and the stored file.
const char* permissionName(Permission permission);
std::optional<Permission> permissionNamed(std::string_view name);

// Puts the question to the user; `answer` is called once with their choice. The asker may be called
// from any thread and answers on the main loop.
using PermissionAsk = std::function<void(std::function<void(bool granted)> answer)>;

// One question open at a time: requests made while it is open wait for the same answer instead of
// asking again. An answer that comes after the owner is gone reaches nobody. Safe from any thread.
class PendingQuestion {
public:
    // Calls `ask` for the first waiter only (outside the lock); every waiter gets the answer.
    void ask(const PermissionAsk& ask, std::function<void(bool granted)> waiter);
    bool isOpen() const;

private:
    struct State {
        mutable std::mutex mutex;
        std::vector<std::function<void(bool)>> waiters;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace sys
