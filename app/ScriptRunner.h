#pragma once

#include <functional>
#include <string>

#include "app/Script.h"

namespace ui {
class Backend;
}

namespace app {

// How script commands reach subsystems the runner does not own. The application fills in each
// member once the subsystem exists; a command whose hook is empty ends the run with an error.
struct ScriptHooks {
    std::function<void(bool up)> volume;
    std::function<void(int orientation)> orientation;
    std::function<void(double roll, double pitch, double yaw)> attitude;
    std::function<void(double latitude, double longitude, double altitude)> location;
    std::function<void()> locationOff;
    std::function<void(script::AppState)> appState;
    std::function<void(script::Service, bool grant)> permission;
    std::function<void(script::Service)> permissionReset;
};

struct ScriptResult {
    int exitCode = 0;     // 0 done, 1 a command failed
    std::string message;  // why it failed, "FILE: line N: ..." ("line N: ..." for a script given as text)
    bool quit = false;    // the script asked to end the application (or the window was closed)
};

// Runs a parsed script against the backend's window and loop: taps and holds go through the
// window's touch dispatch, waits run the main loop (virtual time on a manual clock), screenshots
// are the backend's picture written as PNG.
class ScriptRunner {
public:
    ScriptRunner(ui::Backend& backend, ScriptHooks hooks) : backend_(backend), hooks_(std::move(hooks)) {}

    ScriptResult run(const Script& script);

private:
    // Empty when the command went well, else the reason.
    std::string execute(const ScriptCommand& command, bool& quit);

    ui::Backend& backend_;
    ScriptHooks hooks_;
};

// The file's script; exit code 1 and a message when it cannot be read or parsed.
ScriptResult loadScript(const std::string& path, Script& out);

}  // namespace app
