/*
 * Checks that sys::QuitSignals turns SIGTERM, SIGINT and SIGHUP into a call of its callback, once
 * per signal and without ending the process. It also checks that the signal action in place before
 * it is put back when it is destroyed.
 */
#include "platform/system/quit_signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

// The callback may run later than raise returns, so this polls every 5 ms for up to 30 s. It
// returns whether the count was reached.
bool waitFor(const std::atomic<int>& count, int wanted) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (count.load() < wanted && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return count.load() >= wanted;
}

// A logout, Ctrl-C and a closed terminal each ask once and kill nothing; the actions the program
// had before come back afterwards.
TEST(QuitSignalsTest, EachQuitSignalAsksOnceAndTheEarlierActionsComeBack) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        struct sigaction before = {};
        // SIG_IGN stands as the earlier action, so that the restored action can be recognised
        // afterwards.
        before.sa_handler = SIG_IGN;
        sigemptyset(&before.sa_mask);
        struct sigaction saved = {};
        ASSERT_EQ(::sigaction(sig, &before, &saved), 0);
        {
            std::atomic<int> asked{0};
            const sys::QuitSignals signals([&asked] { ++asked; });
            ASSERT_EQ(::raise(sig), 0);
            EXPECT_TRUE(waitFor(asked, 1));
            // A second raise checks that the handler stays installed after its first use.
            ASSERT_EQ(::raise(sig), 0);
            EXPECT_TRUE(waitFor(asked, 2));
            EXPECT_EQ(asked.load(), 2);
        }
        struct sigaction after = {};
        // Putting back the saved action also reads the current one, which must be the SIG_IGN set
        // before QuitSignals existed.
        ASSERT_EQ(::sigaction(sig, &saved, &after), 0);
        EXPECT_EQ(after.sa_handler, SIG_IGN);
    }
}

}  // namespace
