/*
 * Tests an application object driven by a manual-clock run loop and a notification center. The
 * fixture logs delegate callbacks and posted notifications into one shared log, so tests can check
 * how the two interleave. Background tasks expire on the loop once the allowed seconds passed to
 * the constructor have elapsed. Quit holds keep a count that must survive moves and may outlive
 * the application.
 */
#include "platform/system/application.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Appends one tag per callback to the fixture's log and accepts every launch and every URL.
class RecordingDelegate : public sys::ApplicationDelegate {
public:
    explicit RecordingDelegate(std::vector<std::string>& log) : log_(log) {}
    bool didFinishLaunchingWithOptions() override {
        log_.push_back("delegate:launch");
        return true;
    }
    void applicationWillResignActive() override { log_.push_back("delegate:resign"); }
    void applicationDidEnterBackground() override { log_.push_back("delegate:background"); }
    void applicationWillEnterForeground() override { log_.push_back("delegate:foreground"); }
    void applicationDidBecomeActive() override { log_.push_back("delegate:active"); }
    bool openURL(const std::string& url) override {
        log_.push_back("delegate:url " + url);
        return true;
    }

private:
    std::vector<std::string>& log_;
};

class ApplicationTest : public ::testing::Test {
protected:
    // The observers push each notification's name into the same log the delegate writes to. Their
    // tokens are stored for the life of the fixture.
    ApplicationTest() {
        for (const char* name : {sys::kWillResignActive, sys::kDidEnterBackground, sys::kWillEnterForeground,
                                 sys::kDidBecomeActive}) {
            tokens.push_back(center.addObserver(name, [this](const core::Notification& n) { log.push_back(n.name); }));
        }
        app.setDelegate(std::make_shared<RecordingDelegate>(log));
    }

    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    core::NotificationCenter center;
    // 30.0 is the number of seconds a background task may stay open before it expires.
    sys::Application app{loop, center, 30.0};
    std::vector<std::string> log;
    std::vector<core::ObserverToken> tokens;
};

TEST_F(ApplicationTest, LaunchThenLeaveAndComeBack) {
    EXPECT_TRUE(app.launch());
    EXPECT_EQ(app.state(), sys::ApplicationState::Active);
    app.enterBackground();
    EXPECT_EQ(app.state(), sys::ApplicationState::Background);
    app.becomeActive();
    EXPECT_EQ(app.state(), sys::ApplicationState::Active);
    // Each delegate callback comes before its notification. Leaving passes through resign then
    // background, and coming back passes through foreground then active.
    const std::vector<std::string> expected = {
        "delegate:launch",     "delegate:active",     sys::kDidBecomeActive,
        "delegate:resign",     sys::kWillResignActive, "delegate:background",
        sys::kDidEnterBackground, "delegate:foreground", sys::kWillEnterForeground,
        "delegate:active",     sys::kDidBecomeActive};
    EXPECT_EQ(log, expected);
}

// Moves into a state the application is already in post nothing, so only the first resign appears.
TEST_F(ApplicationTest, RepeatedTransitionsPostNothing) {
    app.launch();
    log.clear();
    app.becomeActive();
    app.enterForeground();
    app.resignActive();
    app.resignActive();
    EXPECT_EQ(log, (std::vector<std::string>{"delegate:resign", sys::kWillResignActive}));
}

TEST_F(ApplicationTest, UrlGoesToTheDelegate) {
    EXPECT_TRUE(app.handleOpenURL("tarvocamerahd://"));
    EXPECT_EQ(log.back(), "delegate:url tarvocamerahd://");
}

TEST_F(ApplicationTest, BackgroundTaskExpiresAfterTheAllowedTime) {
    int expirations = 0;
    const auto id = app.beginBackgroundTask([&] { ++expirations; });
    ASSERT_NE(id, sys::kInvalidBackgroundTask);
    // 29.9 then 0.2 seconds make 30.1, which crosses the 30.0 limit.
    loop.runFor(29.9);
    EXPECT_EQ(expirations, 0);
    EXPECT_TRUE(app.isBackgroundTaskOpen(id));
    loop.runFor(0.2);
    EXPECT_EQ(expirations, 1);
    EXPECT_FALSE(app.isBackgroundTaskOpen(id));
    EXPECT_EQ(app.staleEndCount(), 0u);
}

TEST_F(ApplicationTest, EndedTaskNeverExpiresAndSecondEndIsCountedStale) {
    int expirations = 0;
    const auto id = app.beginBackgroundTask([&] { ++expirations; });
    app.endBackgroundTask(id);
    loop.runFor(60);
    EXPECT_EQ(expirations, 0);
    // A second end of the same task counts as stale instead of failing.
    app.endBackgroundTask(id);
    EXPECT_EQ(app.staleEndCount(), 1u);
}

TEST_F(ApplicationTest, RefusedTasks) {
    app.setRefusesBackgroundTasks(true);
    EXPECT_EQ(app.beginBackgroundTask({}), sys::kInvalidBackgroundTask);
    EXPECT_EQ(app.openBackgroundTaskCount(), 0u);
}

// The short-lived application allows 1.0 second. Its expiry must be cancelled when it is
// destroyed, even though the loop runs for 5 seconds.
TEST_F(ApplicationTest, DestroyedApplicationCancelsItsExpiries) {
    int expirations = 0;
    {
        sys::Application shortLived(loop, center, 1.0);
        shortLived.beginBackgroundTask([&] { ++expirations; });
    }
    loop.runFor(5);
    EXPECT_EQ(expirations, 0);
}

TEST_F(ApplicationTest, AQuitIsHeldWhileAnyHoldLivesAndAHoldMayOutliveItsApplication) {
    EXPECT_FALSE(app.isQuitHeld());
    sys::QuitHold first = app.holdQuit();
    {
        const sys::QuitHold second = app.holdQuit();
        // Releasing one hold leaves the quit held while the other lives.
        first.release();
        EXPECT_TRUE(app.isQuitHeld());
    }
    EXPECT_FALSE(app.isQuitHeld());
    sys::QuitHold moved = app.holdQuit();
    sys::QuitHold taken = std::move(moved);
    // Releasing a moved-from hold must not drop the hold the moved-to one carries.
    moved.release();
    EXPECT_TRUE(app.isQuitHeld());
    // Assigning an empty hold releases the one it replaces.
    taken = sys::QuitHold();
    EXPECT_FALSE(app.isQuitHeld());

    auto shortLived = std::make_unique<sys::Application>(loop, center);
    sys::QuitHold kept = shortLived->holdQuit();
    // The hold outlives its application and must still release without touching it.
    shortLived.reset();
    kept.release();
}

}  // namespace
