#pragma once

#include <filesystem>
#include <optional>

#include "tests/support/env_scope.h"

// For a scope, programs start as a user without a display, whose home is `home`, whose XDG folders
// are the defaults below it, and whose temporary folder is `temporary` (no runtime folder).
class UserEnvironment {
public:
    UserEnvironment(const std::filesystem::path& home, const std::filesystem::path& temporary)
        : temporary_{"TMPDIR", temporary.string()}, home_{"HOME", home.string()} {}

private:
    EnvScope noDisplay_{"DISPLAY", std::nullopt};
    EnvScope noWayland_{"WAYLAND_DISPLAY", std::nullopt};
    EnvScope noScreen_{"SDL_VIDEODRIVER", "dummy"};
    EnvScope temporary_;
    EnvScope noRuntime_{"XDG_RUNTIME_DIR", std::nullopt};
    EnvScope home_;
    EnvScope noData_{"XDG_DATA_HOME", std::nullopt};
    EnvScope noConfig_{"XDG_CONFIG_HOME", std::nullopt};
    EnvScope noCache_{"XDG_CACHE_HOME", std::nullopt};
    EnvScope noPictures_{"XDG_PICTURES_DIR", std::nullopt};
};
