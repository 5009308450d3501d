#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace app {

// What the user asked for on the command line.
struct CommandLine {
    std::optional<std::filesystem::path> home;  // sandbox root, absolute; XDG folders when absent
    std::string device;                         // device profile name; the default when empty
    std::string camera = "synthetic";           // "synthetic" or "v4l2:/dev/videoN"
    bool headless = false;
    std::optional<std::filesystem::path> script;
    double scale = 1;                           // window pixels per point
    std::string lang;                           // "en" or "ja"; from the environment when empty
    bool printTree = false;
    std::optional<std::string> quickAction;     // "ITEM_1", "ITEM_2" or "ITEM_3"
    bool resetPermissions = false;              // forget every permission answer before starting
    std::optional<std::string> url;             // the URL the application was opened with
    bool help = false;
    bool version = false;
};

struct CommandLineResult {
    CommandLine options;
    std::string error;  // empty when the arguments were understood
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Options take their value as the next argument or
// after '=' ("--scale 2", "--scale=2"); one argument that is not an option is the URL.
CommandLineResult parseCommandLine(std::span<const std::string_view> args);

// The --help text: every option and every script command.
std::string usageText();
std::string versionText();

inline constexpr int kExitUsage = 2;

}  // namespace app
