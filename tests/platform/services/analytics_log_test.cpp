/*
 * Tests AnalyticsLog, which appends one JSON object per event, holding a name and a UTC time, as a
 * line of a file. The static eventLine and isoTime are checked on their own; the fixture's lines()
 * then reads back what a log wrote under a fresh TempDir. A ManualClock fixes the time each event
 * gets, several log objects sharing one RealClock write from parallel threads, and a path under a
 * regular file shows that a failed write comes back as false.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/clock.h"
#include "platform/services/analytics_log.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class AnalyticsLogTest : public ::testing::Test {
protected:
    std::vector<std::string> lines() const {
        // When the file was never created the stream opens nothing and the result is an empty
        // vector.
        std::ifstream in(dir / "Library/Analytics/events.jsonl");
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    // folder is declared before dir, so dir is taken from a TempDir that already exists.
    const TempDir folder{"analytics"};
    const fs::path dir = folder.path();
};

TEST(AnalyticsLine, NameAndUtcTimeWithMilliseconds) {
    using namespace std::chrono;
    const auto t = system_clock::time_point(seconds(1714555800) + milliseconds(250));
    EXPECT_EQ(services::AnalyticsLog::eventLine("User_AppDisp_Start", t),
              "{\"name\":\"User_AppDisp_Start\",\"time\":\"2024-05-01T09:30:00.250Z\"}\n");
    // One millisecond before the epoch must show as the previous second plus 999 ms, not as a
    // negative fraction.
    EXPECT_EQ(services::isoTime(system_clock::time_point(milliseconds(-1))), "1969-12-31T23:59:59.999Z");
    // A name is data: quotes and newlines cannot break the one-object-a-line form.
    const std::string odd = services::AnalyticsLog::eventLine("a\"b\nc", t);
    // The only newline is the final one, so the escaped name stays on its line, and parsing gives
    // back the exact name.
    EXPECT_EQ(odd.find('\n'), odd.size() - 1);
    EXPECT_EQ(nlohmann::json::parse(odd)["name"], "a\"b\nc");
}

TEST_F(AnalyticsLogTest, AppendsOneLinePerEventAtTheClocksTime) {
    auto clock = std::make_shared<core::ManualClock>();
    services::AnalyticsLog log(dir / "Library/Analytics/events.jsonl", clock);
    ASSERT_TRUE(log.logEvent("User_AppDisp_Start"));
    clock->advanceSeconds(1.5);
    ASSERT_TRUE(log.logEvent("User_VolumePhoto_NO"));
    const auto got = lines();
    ASSERT_EQ(got.size(), 2u);
    const auto first = nlohmann::json::parse(got[0]);
    const auto second = nlohmann::json::parse(got[1]);
    EXPECT_EQ(first["name"], "User_AppDisp_Start");
    EXPECT_EQ(second["name"], "User_VolumePhoto_NO");
    // After the 1.5 s advance, the first event carries wallNow() minus 1500 ms and the second
    // carries wallNow(), so each line took the clock's time when it was logged.
    EXPECT_EQ(first["time"], services::isoTime(clock->wallNow() - std::chrono::milliseconds(1500)));
    EXPECT_EQ(second["time"], services::isoTime(clock->wallNow()));
    // Only "name" and "time", no other keys.
    EXPECT_EQ(first.size(), 2u);
}

TEST_F(AnalyticsLogTest, WritersInParallelNeverInterleaveLines) {
    auto clock = std::make_shared<core::RealClock>();
    constexpr int kWriters = 4;
    constexpr int kEach = 200;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            // A log object per writer, as separate processes would have.
            services::AnalyticsLog log(dir / "Library/Analytics/events.jsonl", clock);
            // The extra 100 characters make each line long, so a write split or mixed with
            // another's would show up as an unparsable line.
            const std::string name = "Writer_" + std::to_string(w) + std::string(100, 'x');
            for (int i = 0; i < kEach; ++i) ASSERT_TRUE(log.logEvent(name));
        });
    }
    for (auto& t : writers) t.join();
    std::map<std::string, int> counts;
    for (const auto& line : lines()) {
        // Parsing without exceptions returns a discarded value for a broken line, which the
        // assertion then reports along with the line.
        const auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        ++counts[j["name"].get<std::string>()];
    }
    // 4 writers times 200 events: exactly 4 names, each counted 200 times, so no line was lost or
    // merged.
    ASSERT_EQ(counts.size(), static_cast<std::size_t>(kWriters));
    for (const auto& [name, n] : counts) EXPECT_EQ(n, kEach) << name;
}

TEST_F(AnalyticsLogTest, UnwritablePlaceIsReportedNotThrown) {
    fs::create_directories(dir);
    // A regular file stands where a directory is needed, so dir/file/events.jsonl can never be
    // created.
    std::ofstream(dir / "file") << "x";
    services::AnalyticsLog log(dir / "file" / "events.jsonl", std::make_shared<core::ManualClock>());
    // The failure comes back as false rather than as an exception.
    EXPECT_FALSE(log.logEvent("User_AppDisp_Start"));
}

}  // namespace
