#pragma once

#include <chrono>
#include <future>
#include <thread>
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

// Runs `loop`'s pending tasks, as a running application's main loop would, until `done` says so
// (a program started beside it has answered, say); false when 10 s of real time pass first.
template <class Done>
bool runLoopUntil(core::RunLoop& loop, Done done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        loop.runPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace test_support
