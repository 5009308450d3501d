/*
 * Tests the lock widget's Provider with an injected clock. timelineAt collects what getTimeline
 * hands to its callback. The cases check that the entries start at the clock's single reading,
 * step by an hour of elapsed time, keep sub-second parts and the AtEnd reload policy, and print as
 * the expected wall-clock times across zones and daylight-saving changes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/time_zone.h"
#include "widgets/lock/Provider.h"

namespace {

// Converts whole Unix seconds to a sys::Date; tests add milliseconds on top where they need a
// fraction of a second.
sys::Date at(std::int64_t unixSeconds) { return sys::Date(std::chrono::seconds(unixSeconds)); }

Timeline timelineAt(sys::Date now) {
    Timeline out;
    // out is read straight after getTimeline returns, so the completion must run before the call
    // returns; a deferred call would leave an empty timeline.
    Provider([now] { return now; }).getTimeline({}, {}, [&out](Timeline t) { out = std::move(t); });
    return out;
}

// Five entries from one "now", an hour of elapsed time apart, shown on the local wall clock; the
// zone's daylight-saving changes repeat or skip an hour of wall time, never an entry.
TEST(ProviderTimeline, FiveEntriesAnHourApartFromNowThenReloadAtTheEnd) {
    struct Case {
        const char* label;
        const char* zone;
        std::int64_t now;
        int extraMilliseconds;
        std::vector<std::string> wallClock;
    };
    const Case cases[] = {
        {"an ordinary afternoon", "America/New_York", 1781542800, 0,  // 2026-06-15 13:00 EDT
         {"2026-06-15T13:00:00-04:00", "2026-06-15T14:00:00-04:00", "2026-06-15T15:00:00-04:00",
          "2026-06-15T16:00:00-04:00", "2026-06-15T17:00:00-04:00"}},
        {"over midnight and the month's end", "Asia/Tokyo", 1785509100, 0,  // 2026-07-31 23:45 JST
         {"2026-07-31T23:45:00+09:00", "2026-08-01T00:45:00+09:00", "2026-08-01T01:45:00+09:00",
          "2026-08-01T02:45:00+09:00", "2026-08-01T03:45:00+09:00"}},
        {"clocks go back: 01:30 comes twice", "America/New_York", 1793507400, 0,  // 2026-11-01 00:30 EDT
         {"2026-11-01T00:30:00-04:00", "2026-11-01T01:30:00-04:00", "2026-11-01T01:30:00-05:00",
          "2026-11-01T02:30:00-05:00", "2026-11-01T03:30:00-05:00"}},
        {"clocks go forward: 02:30 never comes", "Europe/Berlin", 1774743300, 0,  // 2026-03-29 01:15 CET
         {"2026-03-29T01:15:00+01:00", "2026-03-29T03:15:00+02:00", "2026-03-29T04:15:00+02:00",
          "2026-03-29T05:15:00+02:00", "2026-03-29T06:15:00+02:00"}},
        {"a fraction of a second is kept", "UTC", 1781542800, 250,
         {"2026-06-15T17:00:00+00:00", "2026-06-15T18:00:00+00:00", "2026-06-15T19:00:00+00:00",
          "2026-06-15T20:00:00+00:00", "2026-06-15T21:00:00+00:00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The zone is set before the timeline is made, so the wall-clock text below is in that
        // zone; it is restored at the end of each iteration.
        TimeZoneScope zone(c.zone);
        const sys::Date now = at(c.now) + std::chrono::milliseconds(c.extraMilliseconds);
        const Timeline timeline = timelineAt(now);
        ASSERT_EQ(timeline.entries.size(), 5u);
        EXPECT_EQ(timeline.policy, TimelineReloadPolicy::AtEnd);
        EXPECT_EQ(timeline.entries.front().date, now) << "the first entry is the request time";
        std::vector<std::string> wall;
        for (std::size_t i = 0; i < timeline.entries.size(); ++i) {
            wall.push_back(sys::Calendar::current().isoText(timeline.entries[i].date));
            // Differences are taken between the dates themselves, not the wall text: in the New
            // York fall-back case 01:30 appears twice, yet the gap stays one hour.
            if (i > 0) {
                EXPECT_EQ(timeline.entries[i].date - timeline.entries[i - 1].date, std::chrono::hours(1)) << i;
            }
        }
        EXPECT_EQ(wall, c.wallClock);
    }
}

// "now" is read once: a clock that moves between reads does not spread the entries.
TEST(ProviderTimeline, NowIsTakenOnce) {
    int reads = 0;
    Timeline timeline;
    // Each read moves the clock 1000 s further on, so a count of one read and a 4-hour span
    // together prove the entries come from a single reading.
    Provider([&reads] { return at(1781542800 + 1000 * reads++); }).getTimeline({}, {}, [&](Timeline t) { timeline = t; });
    EXPECT_EQ(reads, 1);
    ASSERT_EQ(timeline.entries.size(), 5u);
    EXPECT_EQ(timeline.entries[4].date - timeline.entries[0].date, std::chrono::hours(4));
}

TEST(ProviderEntries, PlaceholderAndSnapshotCarryTheCurrentDate) {
    const sys::Date now = at(1781542800);
    const Provider provider([now] { return now; });
    EXPECT_EQ(provider.placeholder({}).date, now);
    std::optional<SimpleEntry> snapshot;
    // A preview context with isPreview set; the snapshot should still carry the clock's time and
    // an empty configuration.
    provider.getSnapshot(ConfigurationIntent{}, {.isPreview = true}, [&](SimpleEntry e) { snapshot = e; });
    ASSERT_TRUE(snapshot) << "handed over at once";
    EXPECT_EQ(snapshot->date, now);
    EXPECT_EQ(snapshot->configuration, ConfigurationIntent{});
}

}  // namespace
