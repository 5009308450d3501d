/*
 * Loads a script file and runs its lines, one at a time, against the backend's window and run
 * loop. `run` lets pending loop work finish, then for each line calls `execute` and lets the
 * loop's pending work run again. It stops at the first failing line, with the file and line number
 * in the message. It also stops, with exit code 0 and quit set, after a Quit command or once the
 * loop asks to quit. `execute` hands the command variant to `std::visit` with one lambda per
 * command type: touches go to the window, device changes go to `ScriptHooks`, and a command whose
 * hook is empty fails. Views are found by identifier with `visibleView`, then hit-tested to make
 * sure nothing covers them.
 */
#include "app/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "platform/ui/backend.h"
#include "platform/ui/renderer.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

namespace app {
namespace {

// Each lambda becomes a base, and the using-declaration gathers all their call operators into one
// overload set, so a single object can visit every alternative of `ScriptCommand`.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Deduction guide so that `Overloaded{lambda, lambda, ...}` deduces `F...` from the lambdas' own
// types.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The first view with this identifier that is on screen, searching front to back.
std::shared_ptr<ui::View> visibleView(ui::View& root, const std::string& id) {
    // Later subviews are tried first, so the frontmost match wins. The root is tested only after
    // all its children, so a matching child is preferred to a matching parent.
    const auto& subs = root.subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        // A hidden or almost transparent (alpha below 0.01) subview is skipped together with its
        // whole subtree, so nothing inside it can be returned.
        if ((*it)->isHidden() || (*it)->alpha() < 0.01) continue;
        if (auto found = visibleView(**it, id)) return found;
    }
    if (root.identifier() == id && root.isVisibleOnScreen()) return root.self();
    return nullptr;
}

// Drag moves per second of stroke: a 0.5 s drag becomes ceil(0.5 × 60) = 30 moves.
constexpr double kMovesPerSecond = 60;
// Seconds a PressAlert line waits for an alert to appear; used only when the clock is not manual.
constexpr double kAlertPatience = 5.0;

// The error a hook command returns when the application left that hook empty.
std::string missingHook(const char* what) {
    return std::string(what) + " is not available: nothing in the application handles it yet";
}

}  // namespace

ScriptResult loadScript(const std::string& path, Script& out) {
    // A folder or a pipe would fail or block the read: only a regular file is a script.
    std::error_code ec;
    // A path that does not exist passes this test and then fails to open below, giving the "cannot
    // read" message instead.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
        return {1, "the script " + path + " is not a regular file", false};
    }
    std::ifstream in(path);
    if (!in) {
        return {1, "cannot read the script " + path, false};
    }
    // The extra parentheses keep this from being parsed as a function declaration; the whole file
    // is read into one string.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    out = parseScript(text);
    out.file = path;
    if (!out.ok()) {
        // The parser's error already starts with "line N:", so this gives "PATH: line N: ...".
        return {1, path + ": " + out.error, false};
    }
    return {};
}

ScriptResult ScriptRunner::run(const Script& script) {
    core::RunLoop& loop = backend_.loop();
    // Work already posted to the loop runs before the first command, so that command sees the
    // window in its current state.
    loop.runPending();
    for (const ScriptLine& line : script.lines) {
        bool quit = false;
        if (std::string error = execute(line.command, quit); !error.empty()) {
            const std::string file = script.file.empty() ? "" : script.file + ": ";
            return {1, file + "line " + std::to_string(line.number) + ": " + error, false};
        }
        // What the command set in motion runs before the quit check and before the next line.
        loop.runPending();
        if (quit || loop.quitRequested()) {
            return {0, {}, true};
        }
    }
    // Every line ran: exit code 0, no message, no quit.
    return {};
}

std::string ScriptRunner::execute(const ScriptCommand& command, bool& quit) {
    ui::Window& window = backend_.window();
    core::RunLoop& loop = backend_.loop();

    // The centre of a visible, untouched-over view in window points, or an error.
    auto target = [&](const std::string& id, ui::Point& at) -> std::string {
        auto view = visibleView(window.rootView(), id);
        if (!view) return "no view '" + id + "' on screen";
        const ui::Rect b = view->bounds();
        // The centre of the view's bounds, converted into window points for the window's touch
        // calls.
        at = view->convertPointTo(b.center(), nullptr);
        auto hit = window.hitTest(at);
        // The hit may be the view itself, inside it, or one of its ancestors. Any other view at
        // that point is on top of it; a null hit is not treated as a cover.
        if (hit && !hit->isDescendantOf(*view) && !view->isDescendantOf(*hit)) {
            return "view '" + id + "' is covered by " + (hit->identifier().empty() ? hit->className() : hit->identifier());
        }
        return {};
    };

    return std::visit(
        Overloaded{
            [&](const script::Wait& c) -> std::string {
                loop.runFor(c.seconds);
                return {};
            },
            [&](const script::Tap& c) -> std::string {
                window.tap({c.x, c.y});
                return {};
            },
            [&](const script::TapView& c) -> std::string {
                ui::Point at;
                if (auto e = target(c.id, at); !e.empty()) return e;
                window.tap(at);
                return {};
            },
            [&](const script::Hold& c) -> std::string {
                ui::Point at;
                if (auto e = target(c.id, at); !e.empty()) return e;
                // Touch 0 stays down at the same point while the loop runs for the hold's
                // duration.
                window.touchBegan(0, at);
                loop.runFor(c.seconds);
                window.touchEnded(0, at);
                return {};
            },
            [&](const script::Pinch& c) -> std::string {
                const ui::Rect s = window.screenBounds();
                window.pinch(s.center(), c.scale);
                return {};
            },
            [&](const script::Drag& c) -> std::string {
                // Moves at the display's pace, so sliders and pans see a finger, not a jump.
                const int steps = std::max(1, static_cast<int>(std::ceil(c.seconds * kMovesPerSecond)));
                // Each move's instant is measured from this start, so time spent dispatching
                // earlier moves is absorbed instead of adding up. For a 1 s drag with 2 steps, the
                // moves fall at 0.5 s and 1.0 s. A 0 s drag gives max(1, 0) = 1 step: one move
                // straight to the end.
                const core::Nanos start = loop.clock().now();
                window.touchBegan(0, {c.x1, c.y1});
                for (int i = 1; i <= steps; ++i) {
                    // `f` runs from 1/steps to 1, so the last move lands exactly on (x2, y2).
                    const double f = static_cast<double>(i) / steps;
                    // Each move at its own instant, so the whole stroke takes exactly its time.
                    const core::Nanos at = start + core::secondsToNanos(c.seconds * f);
                    loop.runFor(core::nanosToSeconds(at - loop.clock().now()));
                    window.touchMoved(0, {c.x1 + (c.x2 - c.x1) * f, c.y1 + (c.y2 - c.y1) * f});
                }
                window.touchEnded(0, {c.x2, c.y2});
                return {};
            },
            [&](const script::Volume& c) -> std::string {
                if (!hooks_.volume) return missingHook("volume");
                hooks_.volume(c.up);
                return {};
            },
            [&](const script::Orientation& c) -> std::string {
                if (!hooks_.orientation) return missingHook("orientation");
                hooks_.orientation(c.value);
                return {};
            },
            [&](const script::Attitude& c) -> std::string {
                if (!hooks_.attitude) return missingHook("attitude");
                hooks_.attitude(c.roll, c.pitch, c.yaw);
                return {};
            },
            [&](const script::Location& c) -> std::string {
                if (!hooks_.location) return missingHook("location");
                hooks_.location(c.latitude, c.longitude, c.altitude);
                return {};
            },
            [&](const script::LocationOff&) -> std::string {
                if (!hooks_.locationOff) return missingHook("location off");
                hooks_.locationOff();
                return {};
            },
            [&](const script::App& c) -> std::string {
                if (!hooks_.appState) return missingHook("app");
                hooks_.appState(c.state);
                return {};
            },
            [&](const script::Permission& c) -> std::string {
                // A reset ignores `grant`, and it needs its own hook.
                if (c.reset) {
                    if (!hooks_.permissionReset) return missingHook("permission reset");
                    hooks_.permissionReset(c.service);
                    return {};
                }
                if (!hooks_.permission) return missingHook("permission");
                hooks_.permission(c.service, c.grant);
                return {};
            },
            [&](const script::PressAlert& c) -> std::string {
                auto& alerts = window.alerts();
                const ui::Alert* front = alerts.front();
                // In a window time is real: an alert raised by work still running (a loaded
                // machine, a camera opening) gets a moment to come before the line fails.
                if (!loop.clock().isManual()) {
                    // With a manual clock there is no waiting: the alert must already be up.
                    // Otherwise the loop is polled every 0.05 s for up to 5 s.
                    const core::Nanos giveUp = loop.clock().now() + core::secondsToNanos(kAlertPatience);
                    while (front == nullptr && loop.clock().now() < giveUp) {
                        loop.runFor(0.05);
                        front = alerts.front();
                    }
                }
                if (front == nullptr) return "no alert is shown";
                // Buttons are counted from 0: an alert with 2 actions accepts buttons 0 and 1.
                if (c.button >= front->actions.size()) {
                    return "the alert has " + std::to_string(front->actions.size()) + " buttons, no button " +
                           std::to_string(c.button);
                }
                alerts.press(c.button);
                return {};
            },
            [&](const script::Screenshot& c) -> std::string {
                media::Image shot = backend_.snapshot();
                if (shot.empty()) return "cannot take a screenshot";
                if (!ui::writePng(shot, c.file)) return "cannot write " + c.file;
                return {};
            },
            [&](const script::Quit&) -> std::string {
                // `run` still lets the loop's pending work run before it ends on this flag.
                quit = true;
                return {};
            },
        },
        command);
}

}  // namespace app
