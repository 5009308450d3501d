/*
 * Builds and shows a localized two-button permission alert and hands back a way to withdraw it.
 */
#include "app/PermissionPrompt.h"

#include "app/shared/Localization.h"
#include "platform/ui/alert.h"

namespace app {

namespace {

struct PromptKeys {
    const char* title;
    const char* message;
};

PromptKeys keysFor(sys::Permission permission) {
    switch (permission) {
        case sys::Permission::Camera: return {"Permission_Camera", "Permission_Camera_Msg"};
        case sys::Permission::Microphone: return {"Permission_Microphone", "Permission_Microphone_Msg"};
        case sys::Permission::Photos: return {"Permission_Photos", "Permission_Photos_Msg"};
        case sys::Permission::Location: return {"Permission_Location", "Permission_Location_Msg"};
    }
    // Reached only for a value outside the enumerators; it falls back to the camera texts.
    return {"Permission_Camera", "Permission_Camera_Msg"};
}

}  // namespace

std::function<void()> showPermissionPrompt(ui::AlertPresenter& alerts, sys::Permission permission,
                                           std::function<void(bool granted)> answer) {
    const PromptKeys keys = keysFor(permission);
    ui::Alert alert(localized(keys.title), localized(keys.message));
    // Each action holds its own copy of answer, so the callback outlives this call. Deny is added
    // first, which makes it button 0.
    alert.addAction({localized("Permission_Deny"), ui::AlertActionStyle::Cancel, [answer] { answer(false); }});
    alert.addAction({localized("Permission_Allow"), ui::AlertActionStyle::Default, [answer] { answer(true); }});
    const ui::AlertPresenter::AlertId id = alerts.show(std::move(alert));
    // alerts is captured by reference; the id names the alert to withdraw.
    return [&alerts, id] { alerts.withdraw(id); };
}

}  // namespace app
