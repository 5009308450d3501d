#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/run_loop.h"
#include "platform/system/sandbox.h"
#include "platform/ui/backend_window.h"
#include "platform/ui/view_controller.h"
#include "widgets/shared/LauncherOptions.h"

namespace widgets {

// The window a launcher shows its controller in.
struct LauncherWindow {
    std::string title;
    ui::Size size;  // points
    ui::WindowStyle style;
};

// What a launcher program runs in: the language, the sandbox (--home or the XDG folders) and the
// main loop (virtual time when headless). Lives for the whole program.
class LauncherHost {
public:
    LauncherHost(const LauncherOptions& options, const std::string& programName);
    LauncherHost(const LauncherHost&) = delete;
    LauncherHost& operator=(const LauncherHost&) = delete;

    core::RunLoop& loop() { return loop_; }

    // Shows the controller: in a window until it is closed, or headless, where the script (if any)
    // runs against it. Then prints the view tree when asked. `shown` runs once the controller is
    // in the window. Returns the exit code.
    int run(const std::shared_ptr<ui::ViewController>& controller, const LauncherWindow& shape,
            const std::function<void()>& shown = {});

private:
    const LauncherOptions& options_;
    std::string programName_;
    std::optional<sys::SandboxScope> sandbox_;
    core::RunLoop loop_;
    core::MainLoopScope mainLoop_;
};

}  // namespace widgets
