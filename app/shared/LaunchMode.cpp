#include "app/shared/LaunchMode.h"

#include "platform/system/sandbox.h"

std::shared_ptr<store::UserDefaults> appGroupDefaults() {
    return std::make_shared<store::UserDefaults>(sys::currentSandbox().preferences, AppGroupSuiteName);
}

std::optional<std::string> takeLaunchMode(store::UserDefaults& suite) {
    const std::optional<store::Value> value = suite.takeObject(kLaunchModeKey);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

bool isWidgetLaunchMode(std::string_view mode) { return mode == kLaunchModePhoto || mode == kLaunchModeVideo; }

bool writeLaunchMode(store::UserDefaults& suite, std::string_view mode) {
    return suite.setString(kLaunchModeKey, std::string(mode));
}
