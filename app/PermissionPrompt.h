#pragma once

#include <functional>

#include "platform/system/permission.h"

namespace ui {
class AlertPresenter;
}

namespace app {

// Asks the user in the window: an alert with "Don't Allow" (button 0) and "Allow" (button 1).
// Returns what takes the alert away unanswered; call it while `alerts` lives.
std::function<void()> showPermissionPrompt(ui::AlertPresenter& alerts, sys::Permission permission,
                                           std::function<void(bool granted)> answer);

}  // namespace app
