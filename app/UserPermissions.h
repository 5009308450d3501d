#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/system/permission.h"
#include "platform/system/permission_store.h"

namespace capture {
class CameraSystem;
}
namespace photos {
class Library;
}
namespace sensors {
class LocationSystem;
}
namespace core {
class RunLoop;
}

namespace app {

// The user's say on the camera, the microphone, the photo library and the location. Answers are
// kept in the home's permission store, so a second start does not ask again; an answer the store
// cannot keep still holds for this run, and `report` says so once. A first request is put to
// `prompt` (the window's alert); without a prompt (headless) the script's answer is given and
// kept, and a request the script gave no answer for is granted for this run only. Every service
// asks when it is first used. A question still open when its permission gets an answer some other
// way (the settings page, the script) is taken away and given that answer.
class UserPermissions {
public:
    // Takes a question away unanswered.
    using Withdraw = std::function<void()>;
    // Puts the question to the user; returns what takes it away (may be empty).
    using Prompt = std::function<Withdraw(sys::Permission, std::function<void(bool granted)> answer)>;
    // A line for the person running the program (standard error).
    using Report = std::function<void(const std::string& message)>;

    struct Services {
        capture::CameraSystem& cameras;
        photos::Library* library;  // null when the library could not be opened
        sensors::LocationSystem& location;
    };

    // Puts the stored answers into the services and routes their questions through here.
    UserPermissions(core::RunLoop& loop, sys::PermissionStore& store, Services services, Prompt prompt,
                    Report report);
    // The services' questions stop coming here; an answer still open reaches nobody.
    ~UserPermissions();
    UserPermissions(const UserPermissions&) = delete;
    UserPermissions& operator=(const UserPermissions&) = delete;

    // The script's say: the answer when asked (now, when the question is open) and, once asked, a
    // change made in the system settings.
    void scriptAnswer(sys::Permission permission, bool grant);
    // The answer the services hold now: nothing for not asked yet.
    std::optional<bool> answer(sys::Permission permission) const { return serviceAnswer(permission); }
    // A change made in the system settings: it holds at once and is kept, asked before or not.
    void setAnswer(sys::Permission permission, bool grant);
    // The answer is forgotten: the next request asks again.
    void forget(sys::Permission permission);

private:
    // The service's status: nothing for not asked yet.
    void applyStatus(sys::Permission permission, std::optional<bool> granted);
    std::optional<bool> serviceAnswer(sys::Permission permission) const;
    void ask(sys::Permission permission, std::function<void(bool)> answer);
    bool isAsking(sys::Permission permission) const;
    // Every open question of the permission is taken away and given this answer.
    void settle(sys::Permission permission, bool granted);

    core::RunLoop& loop_;
    sys::PermissionStore& store_;
    Services services_;
    Prompt prompt_;
    Report report_;
    std::map<sys::Permission, bool> scripted_;
    struct OpenQuestion {
        sys::Permission permission;
        std::function<void(bool)> answer;
        Withdraw withdraw;
    };
    // The questions put to the prompt and not answered yet, by number.
    std::map<std::uint64_t, OpenQuestion> open_;
    std::uint64_t lastQuestion_ = 0;
    // Tasks posted to the loop and open prompts look at it before they touch this object.
    std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace app
