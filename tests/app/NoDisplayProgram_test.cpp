// The programs started for a window where no display can be opened (an ssh session, a console, a
// DISPLAY naming no server): they say so, name --headless and end, holding nothing; the window
// system's off-screen drivers are taken only when asked for by name.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/env_scope.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct NoDisplayOutcome {
    int exitCode = -1;  // -1 while it ran on past the deadline
    std::string errors;
};

// Runs the program with its error output kept; one still running past the deadline is ended.
NoDisplayOutcome runWithDeadline(const std::vector<std::string>& args, const fs::path& errors) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    NoDisplayOutcome outcome;
    {
        test_support::ServerProcess program;
        program.start(args, &actions);
        outcome.exitCode = program.waitFor(std::chrono::seconds(30));
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream in(errors);
    outcome.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return outcome;
}

// An X display number no server on this machine listens on.
std::string displayWithoutServer() {
    for (int n = 4207;; ++n) {
        const std::string number = std::to_string(n);
        if (!fs::exists("/tmp/.X11-unix/X" + number) && !fs::exists("/tmp/.X" + number + "-lock")) return ":" + number;
    }
}

std::string builtProgram(const char* name) { return (fs::path(TARVO_BINARY_DIR) / name).string(); }

TEST(NoDisplay, TheStartSaysSoNamesHeadlessAndHoldsNothing) {
    struct Case {
        const char* what;
        std::optional<std::string> display;
        std::optional<std::string> wayland;
        bool runtimeFolder = true;
    };
    const std::string absent = displayWithoutServer();
    const Case cases[] = {
        {"no DISPLAY nor WAYLAND_DISPLAY", std::nullopt, std::nullopt},
        // A console or su session: only the one line that says why.
        {"no display and no runtime folder", std::nullopt, std::nullopt, false},
        {"a DISPLAY naming no server", absent, std::nullopt},
        {"a WAYLAND_DISPLAY naming no server", std::nullopt, "tarvo-no-such-wayland"},
    };
    TempDir dir;
    const EnvScope noDriver{"SDL_VIDEODRIVER", std::nullopt};
    const EnvScope silent{"SDL_AUDIODRIVER", "dummy"};
    for (const Case& c : cases) {
        const EnvScope display{"DISPLAY", c.display};
        const EnvScope wayland{"WAYLAND_DISPLAY", c.wayland};
        const EnvScope runtime{"XDG_RUNTIME_DIR", c.runtimeFolder ? std::optional<std::string>(dir.path().string()) : std::nullopt};
        for (const char* name : {"TarvoCameraHD", "TarvoCamHDW", "LockglanceExtension"}) {
            SCOPED_TRACE(std::string(name) + " with " + c.what);
            const fs::path home = dir.path() / (std::string(name) + "-home");
            const NoDisplayOutcome outcome = runWithDeadline({builtProgram(name), "--home", home.string()}, dir.path() / "errors.txt");
            EXPECT_EQ(outcome.exitCode, 1) << outcome.errors;
            EXPECT_NE(outcome.errors.find("display"), std::string::npos) << outcome.errors;
            EXPECT_NE(outcome.errors.find("--headless"), std::string::npos) << outcome.errors;
            if (!c.runtimeFolder) {
                EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 1) << outcome.errors;
            }
            // Neither made nor held: a later start with a display is the one that runs.
            EXPECT_FALSE(fs::exists(home / "Library" / "Preferences" / "instance")) << outcome.errors;
        }
    }
}

// A driver drawing off-screen that SDL_VIDEODRIVER names is taken: such a run goes as before.
TEST(NoDisplay, AnOffScreenDriverAskedForByNameRuns) {
    TempDir dir;
    const EnvScope noDisplay{"DISPLAY", std::nullopt};
    const EnvScope noWayland{"WAYLAND_DISPLAY", std::nullopt};
    const EnvScope silent{"SDL_AUDIODRIVER", "dummy"};
    const fs::path script = dir.path() / "quit.script";
    std::ofstream(script) << "quit\n";
    for (const char* driver : {"offscreen", "dummy"}) {
        SCOPED_TRACE(driver);
        const EnvScope asked{"SDL_VIDEODRIVER", driver};
        const NoDisplayOutcome outcome =
            runWithDeadline({builtProgram("TarvoCameraHD"), "--home", (dir.path() / "home").string(), "--script", script.string()},
                   dir.path() / "errors.txt");
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    }
}

}  // namespace
