#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace widgets {

// What a launcher program was asked for. Each program accepts only the options it names.
struct LauncherOptions {
    std::optional<std::filesystem::path> home;    // --home DIR: the sandbox root, absolute, as the application's
    bool headless = false;                        // --headless: no window, virtual time
    std::optional<std::filesystem::path> script;  // --script FILE: the application's script commands
    double scale = 1;                             // --scale N: window pixels per point
    std::string lang;                             // --lang en|ja; from the environment when empty
    bool printTree = false;                       // --print-tree
    bool timeline = false;                        // --timeline: print the timeline as JSON
    std::optional<std::filesystem::path> render;  // --render FILE: draw the picture as PNG
    bool help = false;                            // --help
};

struct LauncherOptionsResult {
    LauncherOptions options;
    std::string error;  // empty when the arguments were understood
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name, taking only the options in `accepted` (e.g.
// "--home"). Values come as the next argument or after '='.
LauncherOptionsResult parseLauncherOptions(std::span<const std::string_view> args,
                                           std::span<const std::string_view> accepted);

}  // namespace widgets
