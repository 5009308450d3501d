#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/user_defaults.h"

// The launch hand-off from the notification-centre widget: the wanted capture mode, "photo" or
// "video", under "mode" in the app group's shared user defaults.
inline constexpr const char* AppGroupSuiteName = "group.tarvocamerahd";
inline constexpr const char* kLaunchModeKey = "mode";
inline constexpr const char* kLaunchModePhoto = "photo";
inline constexpr const char* kLaunchModeVideo = "video";

// The application's URL scheme. Its one address, "tarvocamerahd://", only brings the application
// up; the mode travels through the shared defaults.
inline constexpr const char* AppUrlScheme = "tarvocamerahd";
inline constexpr const char* kAppUrl = "tarvocamerahd://";

// The shared suite in the current sandbox's preferences folder: one object for the process (made
// again only for another sandbox), so what it learns of a lock another process keeps holds for
// every later read and write. Such a lock is waited for once; the suite is read-only after that.
std::shared_ptr<store::UserDefaults> appGroupDefaults();

// Reads the launch mode and removes it in one step under the suite's file lock, so a mode the
// widget writes meanwhile is either returned now or left for the next read, never lost. A stored
// value that is not a text is removed and counts as no mode.
std::optional<std::string> takeLaunchMode(store::UserDefaults& suite);

// Exactly "photo" or "video".
bool isWidgetLaunchMode(std::string_view mode);

// What the widget does before it opens the application; false when the value did not reach the file.
bool writeLaunchMode(store::UserDefaults& suite, std::string_view mode);
