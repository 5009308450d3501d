/*
 * Checks that each analytics event maps to one exact, distinct text name, that the helper
 * functions pick the event from their caller's arguments, and that AppServices appends each logged
 * event to the sandbox's event log as one JSON line. The fixture gives each test a manual clock
 * and a run loop, so the logged times are predictable, and it resets AppServices when the test
 * ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/shared/AnalyticsEvents.h"
#include "app/shared/AppServices.h"
#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "tests/app/shared/settings_fixture.h"

namespace {

TEST(AnalyticsEvents, NamesAreExact) {
    struct Case {
        AnalyticsEvent event;
        const char* name;
    };
    const Case cases[] = {
        {AnalyticsEvent::AppDispStart, "User_AppDisp_Start"},
        {AnalyticsEvent::AppDispSleep, "User_AppDisp_Sleep"},
        {AnalyticsEvent::LockWidgetGuide, "User_LockWidgetGuide"},
        {AnalyticsEvent::VolumePhotoYes, "User_VolumePhoto_YES"},
        {AnalyticsEvent::VolumePhotoNo, "User_VolumePhoto_NO"},
        {AnalyticsEvent::VolumeVideoYes, "User_VolumeVideo_YES"},
        {AnalyticsEvent::VolumeVideoNo, "User_VolumeVideo_NO"},
        {AnalyticsEvent::PreviewDisp, "User_Preview_Disp"},
        {AnalyticsEvent::LensChangeAuto, "User_LensChange_Auto"},
        {AnalyticsEvent::LensChangeFixed, "User_LensChange_Fixed"},
        {AnalyticsEvent::ReviewNeedsYes, "User_reviewNeesYes"},
        {AnalyticsEvent::ReviewNeedsNo, "User_reviewNeedsNo"},
    };
    // Names that collide collapse in the set, so its size drops below the 12 cases if two events
    // share one name.
    std::set<std::string_view> distinct;
    for (const Case& c : cases) {
        EXPECT_EQ(analyticsEventName(c.event), c.name);
        distinct.insert(analyticsEventName(c.event));
    }
    EXPECT_EQ(distinct.size(), std::size(cases));
}

TEST(AnalyticsEvents, CallersArgumentsPickTheEvent) {
    EXPECT_EQ(appDispEvent(1), AnalyticsEvent::AppDispStart);
    EXPECT_EQ(appDispEvent(2), AnalyticsEvent::AppDispSleep);
    // Only 1 and 2 choose an event; 0, 3 and -1 each give nullopt, so the caller logs nothing for
    // them.
    for (long other : {0L, 3L, -1L}) EXPECT_EQ(appDispEvent(other), std::nullopt) << other;
    EXPECT_EQ(volumePhotoEvent(true), AnalyticsEvent::VolumePhotoYes);
    EXPECT_EQ(volumePhotoEvent(false), AnalyticsEvent::VolumePhotoNo);
    EXPECT_EQ(volumeVideoEvent(true), AnalyticsEvent::VolumeVideoYes);
    EXPECT_EQ(volumeVideoEvent(false), AnalyticsEvent::VolumeVideoNo);
}

class AppServicesTest : public SettingsFixture {
protected:
    // Runs after each test so that a core configured by one test does not carry into the next.
    ~AppServicesTest() override { AppServices::reset(); }
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
};

TEST_F(AppServicesTest, EventsGoToTheSandboxsEventLogOneLineEach) {
    AppServices::logEvent("User_AppDisp_Start");  // before the core is configured: dropped
    AppServices::configure(loop);
    AppServices::logEvent(analyticsEventName(AnalyticsEvent::AppDispStart));
    clock->advanceSeconds(2.0);
    AppServices::logEvent(analyticsEventName(volumePhotoEvent(false)));
    const auto file = root() / "Library/Analytics/events.jsonl";
    ASSERT_EQ(AppServices::analytics()->filePath(), file);
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    // Two lines, not three: the call made before configure wrote nothing.
    ASSERT_EQ(lines.size(), 2u);
    // The first event was logged 2 s before the clock's current wall time, so its expected time is
    // wallNow minus 2 s, formatted with services::isoTime.
    EXPECT_EQ(lines[0], (nlohmann::json{{"name", "User_AppDisp_Start"},
                                        {"time", services::isoTime(clock->wallNow() - std::chrono::seconds(2))}}));
    EXPECT_EQ(lines[1]["name"], "User_VolumePhoto_NO");
    // configure also sets up the remote configuration, not only the event log.
    ASSERT_TRUE(AppServices::remoteConfig());
}

}  // namespace
