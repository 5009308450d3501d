#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/shared/LaunchMode.h"
#include "tests/app/shared/settings_fixture.h"
#include "tests/support/lock_holder.h"

namespace {

using LaunchModeTest = SettingsFixture;

TEST_F(LaunchModeTest, SuiteFileIsTheAppGroupsInThePreferencesFolder) {
    EXPECT_EQ(appGroupDefaults()->filePath(), sys::currentSandbox().preferences / "group.tarvocamerahd.json");
}

TEST_F(LaunchModeTest, ReadReturnsTheStoredValueAndLeavesTheKeyEmpty) {
    struct Case {
        const char* label;
        std::optional<store::Value> stored;
        std::optional<std::string> read;
        bool isMode;
    };
    const Case cases[] = {
        {"video", store::Value("video"), "video", true},
        {"photo", store::Value("photo"), "photo", true},
        {"other case", store::Value("Video"), "Video", false},
        {"empty text", store::Value(""), "", false},
        {"number", store::Value(1), std::nullopt, false},
        {"boolean", store::Value(true), std::nullopt, false},
        {"object", store::Value::object({{"mode", "video"}}), std::nullopt, false},
        {"nothing", std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto suite = appGroupDefaults();
        if (c.stored) {
            ASSERT_TRUE(suite->setObject(kLaunchModeKey, *c.stored));
        }
        suite->setString("other", "kept");
        const auto read = takeLaunchMode(*suite);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(read && isWidgetLaunchMode(*read), c.isMode);
        // Left empty in the file, not just in this object: a fresh reader finds nothing.
        EXPECT_FALSE(appGroupDefaults()->objectForKey(kLaunchModeKey));
        EXPECT_EQ(takeLaunchMode(*appGroupDefaults()), std::nullopt);
        EXPECT_EQ(appGroupDefaults()->stringForKey("other"), "kept");
    }
}

TEST_F(LaunchModeTest, WhatTheWidgetWritesTheApplicationReadsOnce) {
    ASSERT_TRUE(writeLaunchMode(*appGroupDefaults(), "video"));
    std::ifstream file(appGroupDefaults()->filePath());
    EXPECT_EQ(nlohmann::json::parse(file)["mode"], "video") << "one JSON object, key to value";
    EXPECT_EQ(takeLaunchMode(*appGroupDefaults()), "video");
    EXPECT_EQ(takeLaunchMode(*appGroupDefaults()), std::nullopt);
}

// Another process keeps the shared suite's lock: the application's first read of the mode waits
// for it and says so once; every later activation reads at once, without going for the lock again.
TEST_F(LaunchModeTest, ALockHeldElsewhereIsWaitedForOnceAndToldOnce) {
    const auto suite = appGroupDefaults();
    ASSERT_TRUE(writeLaunchMode(*suite, "video"));
    LockHolder holder(suite->lockFilePath());
    ASSERT_TRUE(holder.holding());
    std::vector<std::filesystem::path> told;
    suite->setLockHeldHandler([&told](const store::UserDefaults& held) { told.push_back(held.lockFilePath()); });
    const std::size_t triesBefore = suite->lockTries();
    for (int activation = 0; activation < 4; ++activation) {
        SCOPED_TRACE(activation);
        EXPECT_EQ(takeLaunchMode(*appGroupDefaults()), std::nullopt) << "a mode that cannot be removed is not acted on";
    }
    EXPECT_EQ(suite->lockTries() - triesBefore, 1u);
    EXPECT_EQ(told, std::vector<std::filesystem::path>{sys::currentSandbox().preferences / "group.tarvocamerahd.json.lock"});
    EXPECT_EQ(suite->stringForKey(kLaunchModeKey), "video") << "left for a run that can take it";
}

TEST(LaunchModeText, OnlyTheTwoExactTextsAreModes) {
    for (const char* yes : {"photo", "video"}) EXPECT_TRUE(isWidgetLaunchMode(yes)) << yes;
    for (const char* no : {"", "Photo", "VIDEO", "video ", " photo", "movie"}) EXPECT_FALSE(isWidgetLaunchMode(no)) << no;
}

// A widget writing while the application reads: the read and the removal are one step under the
// file lock, so a value written in between is never removed unseen. A reader that removed after an
// unlocked read would drop values written in that gap and this writer would wait for them forever.
TEST_F(LaunchModeTest, AWriteDuringTheReadIsNeverLost) {
    constexpr int kRounds = 60;
    std::atomic<int> seen{-1};
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        // An object of its own, like another process's.
        auto suite = std::make_shared<store::UserDefaults>(sys::currentSandbox().preferences, AppGroupSuiteName);
        while (!stop.load()) {
            if (auto v = takeLaunchMode(*suite)) {
                const int n = std::stoi(v->substr(1));
                EXPECT_EQ(n, seen.load() + 1) << "values come once each, in order";
                seen.store(n);
            }
        }
    });
    auto writer = appGroupDefaults();
    for (int i = 0; i < kRounds; ++i) {
        ASSERT_TRUE(writer->setString(kLaunchModeKey, "w" + std::to_string(i)));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (seen.load() < i && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        if (seen.load() < i) {
            stop.store(true);
            reader.join();
            FAIL() << "value w" << i << " was removed without being read";
        }
    }
    stop.store(true);
    reader.join();
    EXPECT_EQ(seen.load(), kRounds - 1);
}

}  // namespace
