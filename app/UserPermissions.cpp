/*
 * Sits between the camera system, the photo library and the location system and whoever answers
 * their permission questions. The constructor puts each stored answer into its service and routes
 * every service's ask callback to `ask`; the destructor removes those callbacks. `ask` posts to
 * the run loop, then puts the question to the prompt as a numbered open question, gives the
 * scripted answer, or grants for this run without keeping it. Answers from the prompt, `setAnswer`
 * and `scriptAnswer` all end in `settle`, which closes every open question of that permission.
 * `alive_` lets posted tasks and prompt callbacks see that the object is gone.
 */
#include "app/UserPermissions.h"

#include <algorithm>
#include <vector>

#include "platform/capture/camera_system.h"
#include "platform/core/run_loop.h"
#include "platform/photos/library.h"
#include "platform/sensors/location_system.h"

namespace app {

namespace {

// Microphone maps to audio; every other permission maps to video. Here it is only called for the
// camera and the microphone.
capture::MediaType mediaType(sys::Permission permission) {
    return permission == sys::Permission::Microphone ? capture::MediaType::Audio : capture::MediaType::Video;
}

}  // namespace

UserPermissions::UserPermissions(core::RunLoop& loop, sys::PermissionStore& store, Services services, Prompt prompt,
                                 Report report)
    : loop_(loop), store_(store), services_(services), prompt_(std::move(prompt)), report_(std::move(report)) {
    // A store that could not be read is reported once, here, when a report sink exists.
    if (!store_.damagedFileMovedTo().empty() && report_) {
        report_("the permission answers in " + store_.filePath().string() + " could not be read; the file was moved to " +
                store_.damagedFileMovedTo().string() + " and each permission is asked again");
    }
    if (report_) {
        // The handler keeps its own copy of `report_`; the destructor clears it.
        store_.setUnkeptHandler([report = report_](const store::UserDefaults& suite) {
            report("the permission answers cannot be kept in " + suite.filePath().string() +
                   ": the answers given hold only until the application ends");
        });
    }
    // Stored answers become service statuses before any ask is installed, so an answer kept from
    // an earlier start is never asked again.
    for (sys::Permission p : sys::kAllPermissions) applyStatus(p, store_.answer(p));
    for (sys::Permission p : {sys::Permission::Camera, sys::Permission::Microphone}) {
        // Capturing `this` relies on the destructor clearing these ask callbacks.
        services_.cameras.setAsk(mediaType(p), [this, p](std::function<void(bool)> answer) { ask(p, std::move(answer)); });
    }
    // With no library, photo requests never reach this object and the photo status is never set.
    if (services_.library) {
        services_.library->setAuthorizationAsk(
            [this](std::function<void(bool)> answer) { ask(sys::Permission::Photos, std::move(answer)); });
    }
    services_.location.setAsk(
        [this](std::function<void(bool)> answer) { ask(sys::Permission::Location, std::move(answer)); });
}

UserPermissions::~UserPermissions() {
    store_.setUnkeptHandler(nullptr);
    for (sys::Permission p : {sys::Permission::Camera, sys::Permission::Microphone}) services_.cameras.setAsk(mediaType(p), nullptr);
    if (services_.library) services_.library->setAuthorizationAsk(nullptr);
    services_.location.setAsk(nullptr);
}

void UserPermissions::ask(sys::Permission permission, std::function<void(bool)> answer) {
    // The photo library asks from its own queue: the question always goes through the loop.
    std::weak_ptr<int> alive = alive_;
    // If the object was destroyed before this task runs, the task returns and the service's
    // `answer` is never called.
    loop_.post([this, alive, permission, answer = std::move(answer)] {
        if (alive.expired()) return;
        if (prompt_) {
            const std::uint64_t id = ++lastQuestion_;
            // The question is recorded before the prompt is called, so an answer given inside
            // `prompt_` still finds it open. The withdraw is attached afterwards only if the
            // question is still open.
            open_[id] = {permission, answer, nullptr};
            Withdraw withdraw = prompt_(permission, [this, alive, id, permission](bool granted) {
                // A question answered some other way meanwhile keeps that answer.
                if (alive.expired() || !open_.contains(id)) return;
                // A prompt answer is kept in the store, and `settle` answers this question and
                // every other open one of the same permission.
                store_.remember(permission, granted);
                settle(permission, granted);
            });
            if (const auto it = open_.find(id); it != open_.end()) it->second.withdraw = std::move(withdraw);
            return;
        }
        // Headless: a scripted answer is kept in the store just as if the person had given it.
        const auto it = scripted_.find(permission);
        if (it != scripted_.end()) {
            store_.remember(permission, it->second);
            answer(it->second);
            return;
        }
        // Nobody answered: the run goes on, but nothing is kept, so a later start asks the person.
        answer(true);
    });
}

// The answer is saved for later asks. It takes effect now only when the service already holds an
// answer or a question is open. For example, a camera denial given before any request leaves the
// status not determined, and the later headless ask answers false and keeps it.
void UserPermissions::scriptAnswer(sys::Permission permission, bool grant) {
    scripted_[permission] = grant;
    if (serviceAnswer(permission) || isAsking(permission)) setAnswer(permission, grant);
}

void UserPermissions::setAnswer(sys::Permission permission, bool grant) {
    // Status first, then the store, then the open questions, so callbacks run by `settle` already
    // see the new status.
    applyStatus(permission, grant);
    store_.remember(permission, grant);
    settle(permission, grant);
}

bool UserPermissions::isAsking(sys::Permission permission) const {
    return std::any_of(open_.begin(), open_.end(), [permission](const auto& q) { return q.second.permission == permission; });
}

void UserPermissions::settle(sys::Permission permission, bool granted) {
    // Taken out first: an answer may lead to another question.
    std::vector<OpenQuestion> settled;
    // Matching questions are moved out while walking the map; `erase` returns the next iterator.
    for (auto it = open_.begin(); it != open_.end();) {
        if (it->second.permission != permission) {
            ++it;
            continue;
        }
        settled.push_back(std::move(it->second));
        it = open_.erase(it);
    }
    for (OpenQuestion& q : settled) {
        // Each question is withdrawn from the prompt before its answer is given.
        if (q.withdraw) q.withdraw();
        q.answer(granted);
    }
}

void UserPermissions::forget(sys::Permission permission) {
    store_.forget(permission);
    // The store entry is dropped and the status goes back to not determined, so the next use of
    // the service asks again.
    applyStatus(permission, std::nullopt);
}

std::optional<bool> UserPermissions::serviceAnswer(sys::Permission permission) const {
    switch (permission) {
        case sys::Permission::Camera:
        case sys::Permission::Microphone: {
            const auto status = services_.cameras.authorizationStatus(mediaType(permission));
            // Not determined maps to nothing; any other camera status counts as granted only when
            // it is Authorized.
            if (status == capture::Authorization::NotDetermined) return std::nullopt;
            return status == capture::Authorization::Authorized;
        }
        case sys::Permission::Photos: {
            if (!services_.library) return std::nullopt;
            const auto status = services_.library->authorizationStatus();
            if (status == photos::AuthorizationStatus::NotDetermined) return std::nullopt;
            // `allowsAccess` decides which photo statuses count as granted.
            return photos::allowsAccess(status);
        }
        case sys::Permission::Location: {
            const auto status = services_.location.authorizationStatus();
            if (status == sensors::AuthorizationStatus::NotDetermined) return std::nullopt;
            return sensors::isAuthorized(status);
        }
    }
    return std::nullopt;
}

void UserPermissions::applyStatus(sys::Permission permission, std::optional<bool> granted) {
    switch (permission) {
        case sys::Permission::Camera:
        case sys::Permission::Microphone:
            // Nothing maps to NotDetermined, true to Authorized (for location,
            // AuthorizedWhenInUse) and false to Denied. The same mapping is used for all four
            // permissions below.
            services_.cameras.setAuthorizationStatus(
                mediaType(permission), !granted  ? capture::Authorization::NotDetermined
                                       : *granted ? capture::Authorization::Authorized
                                                  : capture::Authorization::Denied);
            break;
        case sys::Permission::Photos:
            if (services_.library) {
                services_.library->setAuthorizationStatus(!granted  ? photos::AuthorizationStatus::NotDetermined
                                                          : *granted ? photos::AuthorizationStatus::Authorized
                                                                     : photos::AuthorizationStatus::Denied);
            }
            break;
        case sys::Permission::Location:
            services_.location.setAuthorizationStatus(!granted  ? sensors::AuthorizationStatus::NotDetermined
                                                      : *granted ? sensors::AuthorizationStatus::AuthorizedWhenInUse
                                                                 : sensors::AuthorizationStatus::Denied);
            break;
    }
}

}  // namespace app
