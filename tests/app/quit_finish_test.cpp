#include "app/QuitFinish.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/notification_center.h"
#include "platform/core/run_loop.h"
#include "platform/system/application.h"

namespace {

class QuitFinishTest : public ::testing::Test {
protected:
    QuitFinishTest() { application.launch(); }

    bool finish() {
        return app::finishBeforeQuit(loop, application, app::kQuitSaveWaitSeconds,
                                     [this](const std::string& line) { said.push_back(line); });
    }

    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    core::NotificationCenter center;
    sys::Application application{loop, center};
    std::vector<std::string> said;
};

TEST_F(QuitFinishTest, WithNothingHeldTheRunEndsAsItIs) {
    loop.quit();
    EXPECT_TRUE(finish());
    EXPECT_EQ(application.state(), sys::ApplicationState::Active);
    EXPECT_EQ(clock->now(), 0);
    EXPECT_TRUE(said.empty());
}

// The quit came while the loop ran (the window closed, a signal): the application leaves, and the
// loop runs on until the work is done, and no longer.
TEST_F(QuitFinishTest, HeldWorkIsLeftAndWaitedForUntilItIsDone) {
    std::optional<sys::QuitHold> hold = application.holdQuit();
    // Leaving is what stops a recording; its save then ends the hold.
    bool leftFirst = false;
    const core::ObserverToken left = center.addObserver(
        sys::kDidEnterBackground, [&](const core::Notification&) { leftFirst = hold.has_value(); });
    core::DelayedTask done = loop.postAfter(2.0, [&] { hold.reset(); });
    loop.quit();
    EXPECT_TRUE(finish());
    EXPECT_TRUE(leftFirst);
    EXPECT_EQ(application.state(), sys::ApplicationState::Background);
    EXPECT_GE(clock->nowSeconds(), 2.0);
    EXPECT_LT(clock->nowSeconds(), 2.5);
    EXPECT_TRUE(said.empty());
}

TEST_F(QuitFinishTest, PastTheBoundItEndsAndSaysTheMovieIsOfferedAtTheNextStart) {
    const sys::QuitHold hold = application.holdQuit();
    EXPECT_FALSE(finish());
    EXPECT_NEAR(clock->nowSeconds(), app::kQuitSaveWaitSeconds, 0.06);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "the movie was not saved within 10 s of the quit; it is offered at the next start");
}

// A second close or Ctrl-C: the person does not want to wait.
TEST_F(QuitFinishTest, AFurtherQuitEndsTheWait) {
    const sys::QuitHold hold = application.holdQuit();
    core::DelayedTask again = loop.postAfter(1.0, [&] { loop.quit(); });
    EXPECT_FALSE(finish());
    EXPECT_LT(clock->nowSeconds(), 1.5);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "quit again before the movie was saved; it is offered at the next start");
}

}  // namespace
