/*
 * Implements the widget hand-off: a cached shared-defaults suite, and reading with removal,
 * checking and writing of the launch mode string.
 */
#include "app/shared/LaunchMode.h"

#include <mutex>

#include "platform/system/sandbox.h"

std::shared_ptr<store::UserDefaults> appGroupDefaults() {
    static std::mutex mutex;
    static std::shared_ptr<store::UserDefaults> suite;
    const std::lock_guard lock(mutex);
    const std::filesystem::path& folder = sys::currentSandbox().preferences;
    // The suite is made again when the sandbox's preferences folder is no longer the cached file's
    // folder.
    if (!suite || suite->filePath().parent_path() != folder) {
        suite = std::make_shared<store::UserDefaults>(folder, AppGroupSuiteName);
    }
    return suite;
}

std::optional<std::string> takeLaunchMode(store::UserDefaults& suite) {
    const std::optional<store::Value> value = suite.takeObject(kLaunchModeKey);
    // Gives nothing when the value is absent or is not a string.
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// The match is exact and case-sensitive, so "Photo" gives false.
bool isWidgetLaunchMode(std::string_view mode) { return mode == kLaunchModePhoto || mode == kLaunchModeVideo; }

bool writeLaunchMode(store::UserDefaults& suite, std::string_view mode) {
    return suite.setString(kLaunchModeKey, std::string(mode));
}
