#pragma once

#include <chrono>
#include <future>
#include <utility>

#include "platform/core/run_loop.h"

namespace test_support {

// Runs `work` on a thread of its own while `loop` runs its pending tasks, as a running
// application's main loop would beside it; the work's result.
template <class Work>
auto runBesideLoop(core::RunLoop& loop, Work work) {
    auto done = std::async(std::launch::async, std::move(work));
    while (done.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) loop.runPending();
    return done.get();
}

}  // namespace test_support
