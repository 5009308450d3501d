/*
 * Lets a held quit wait on the run loop, in short slices, until the movie is saved, the time runs
 * out or a second quit arrives.
 */
#include "app/QuitFinish.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/run_loop.h"
#include "platform/system/application.h"

namespace app {
namespace {

// Short enough that the end follows the save at once.
constexpr double kSlice = 0.05;

}  // namespace

bool finishBeforeQuit(core::RunLoop& loop, sys::Application& application, double seconds,
                      const std::function<void(const std::string&)>& say) {
    // With nothing held, the quit goes ahead at once and the application is not sent to the
    // background.
    if (!application.isQuitHeld()) return true;
    application.enterBackground();
    loop.resume();
    const core::Nanos deadline = loop.clock().now() + core::secondsToNanos(seconds);
    while (application.isQuitHeld() && !loop.quitRequested()) {
        const core::Nanos now = loop.clock().now();
        if (now >= deadline) break;
        // Each slice is at most 0.05 s and is cut to the time left: with 0.02 s left, the loop
        // runs 0.02 s, so the deadline is not overshot.
        loop.runFor(std::min(kSlice, core::nanosToSeconds(deadline - now)));
    }
    if (!application.isQuitHeld()) return true;
    if (say) {
        char bound[32];
        // %g drops trailing zeros, so 10.0 reads as "10".
        std::snprintf(bound, sizeof bound, "%g", seconds);
        say(loop.quitRequested() ? std::string("quit again before the movie was saved; it is offered at the next start")
                                 : "the movie was not saved within " + std::string(bound) +
                                       " s of the quit; it is offered at the next start");
    }
    return false;
}

}  // namespace app
