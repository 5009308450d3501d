/*
 * Sets up what a launcher runs in and runs its one window. The constructor picks the language,
 * installs its string table and enters the --home sandbox. run attaches a controller to a headless
 * or on-screen window, plays an optional script, prints the view tree and waits for the window to
 * close. loop_ is declared before mainLoop_, so the loop exists before the scope takes it.
 */
#include "widgets/shared/LauncherHost.h"

#include <cstdio>

#include "app/ScriptRunner.h"
#include "app/shared/Localization.h"
#include "app/shared/ResourceFiles.h"
#include "platform/system/resource_dir.h"
#include "platform/ui/backend_headless.h"
#include "platform/ui/tree_dump.h"
#include "platform/ui/window.h"
#include "platform/ui/window_fit.h"

namespace widgets {
namespace {

// Headless runs get a ManualClock instead of the RealClock, matching the virtual time promised for
// them.
std::shared_ptr<core::Clock> makeClock(bool headless) {
    if (headless) return std::make_shared<core::ManualClock>();
    return std::make_shared<core::RealClock>();
}

}  // namespace

// options_ keeps a reference to the caller's options, so they must outlive the host.
LauncherHost::LauncherHost(const LauncherOptions& options, const std::string& programName)
    : options_(options), programName_(programName), loop_(makeClock(options.headless)), mainLoop_(loop_) {
    const std::string lang = options.lang.empty() ? app::languageFromEnvironment() : options.lang;
    // A missing string table is only reported; the host still runs.
    if (!app::installResources(lang)) {
        std::fprintf(stderr, "%s: no string table for '%s' in %s\n", programName_.c_str(), lang.c_str(),
                     sys::resourceDir().c_str());
    }
    if (options.home) sandbox_.emplace(sys::Sandbox::underHome(*options.home));
}

int LauncherHost::run(const std::shared_ptr<ui::ViewController>& controller, const LauncherWindow& shape,
                      const std::function<void()>& shown) {
    ui::Window window(shape.size, options_.scale);
    // A launcher is a small window among others: no status bar of its own.
    window.setStatusBarHeight(0);
    std::unique_ptr<ui::Backend> backend;
    if (options_.headless) {
        backend = std::make_unique<ui::HeadlessBackend>(window, loop_);
    } else {
        std::string error;
        backend = ui::WindowBackend::open(window, loop_, {}, shape.title, error, shape.style);
        // Without a display the run ends with code 1 before the controller is attached, so shown
        // never runs.
        if (!backend) {
            std::fprintf(stderr, "%s: %s (use --headless without a display)\n", programName_.c_str(), error.c_str());
            return 1;
        }
        // The window may come up at a lower scale than asked; that is noted but not fatal.
        if (window.scale() < options_.scale) {
            std::fprintf(stderr, "%s: %s\n", programName_.c_str(), ui::reducedScaleNote(options_.scale, window.scale()).c_str());
        }
    }
    window.setRootViewController(controller);
    if (shown) shown();
    // Lets work queued while attaching the controller and by shown run before any script or tree
    // dump.
    loop_.runPending();

    int exitCode = 0;
    bool quit = false;
    if (options_.script) {
        app::Script script;
        app::ScriptResult result = app::loadScript(options_.script->string(), script);
        // The script runs only if it loaded; a load failure's code and message are reported the
        // same way as a run failure.
        if (result.exitCode == 0) result = app::ScriptRunner(*backend, {}).run(script);
        if (result.exitCode != 0) std::fprintf(stderr, "%s: %s\n", programName_.c_str(), result.message.c_str());
        exitCode = result.exitCode;
        // Any failing script ends the run even without asking to quit, so a windowed run does not
        // wait for the user after an error.
        quit = result.quit || result.exitCode != 0;
    }
    if (options_.printTree) std::printf("%s\n", ui::dumpTree(window).dump(2).c_str());
    // Headless runs never enter the loop; they return right after the script and the tree.
    if (!quit && !options_.headless) backend->runUntilQuit();
    // The controller is detached before the window is destroyed at the end of this scope.
    window.setRootViewController(nullptr);
    return exitCode;
}

}  // namespace widgets
