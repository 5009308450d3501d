#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/system/single_instance.h"
#include "tests/support/env_scope.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using sys::Handoff;

// The test is the running application of a home; the program is started a second time. It must
// hand over and end before it opens a window; should it not, its window has no display and its
// script ends it.
class SecondStartTest : public ::testing::Test {
protected:
    SecondStartTest() {
        std::filesystem::create_directories(sys::Sandbox::underHome(home_).tmp);
        std::ofstream(quitScript_) << "quit\n";
        claim_ = sys::claimInstance(sys::instanceSocketPath(sys::Sandbox::underHome(home_)), {}, loop_,
                                    [this](const Handoff& h) { received_.push_back(h); });
    }

    int start(std::vector<std::string> args) {
        args.insert(args.begin(), {test_support::tarvoProgram().string(), "--home", home_.string(), "--script",
                                   quitScript_.string()});
        return test_support::runProgramCapture(args, true).exitCode;
    }

    TempDir dir_;
    std::filesystem::path home_ = dir_.path() / "home";
    std::filesystem::path quitScript_ = dir_.path() / "quit.script";
    EnvScope noDisplay_{"DISPLAY", std::nullopt};
    EnvScope noWayland_{"WAYLAND_DISPLAY", std::nullopt};
    EnvScope noScreen_{"SDL_VIDEODRIVER", "dummy"};
    core::RunLoop loop_{std::make_shared<core::ManualClock>()};
    std::vector<Handoff> received_;
    sys::InstanceClaim claim_;
};

TEST_F(SecondStartTest, HandsItsUrlOrQuickActionToTheRunningOneAndEndsWithZero) {
    ASSERT_TRUE(claim_.server) << claim_.error;
    EXPECT_EQ(start({"tarvocamerahd://"}), 0);
    EXPECT_EQ(start({"--quick-action", "ITEM_2"}), 0);
    EXPECT_EQ(start({}), 0);
    EXPECT_EQ(start({"tarvocamerahd:// with a blank"}), 0) << "an unsafe address only brings it up";
    loop_.runPending();
    EXPECT_EQ(received_, (std::vector<Handoff>{{Handoff::Kind::Url, "tarvocamerahd://"},
                                               {Handoff::Kind::QuickAction, "ITEM_2"},
                                               {},
                                               {}}));
}

TEST_F(SecondStartTest, HeadlessRunsStayOnTheirOwn) {
    ASSERT_TRUE(claim_.server);
    EXPECT_EQ(start({"--headless", "--quick-action", "ITEM_2"}), 0);
    loop_.runPending();
    EXPECT_TRUE(received_.empty());
}

// The launcher leaves "video"; the application opened by the URL starts in video mode and
// leaves the key empty.
TEST(WidgetThenApplication, TheUrlStartAppliesAndClearsTheLaunchMode) {
    TempDir dir;
    const auto home = dir.path() / "home";
    const auto script = dir.path() / "video.script";
    std::ofstream(script) << "tap-view videobtn\n";
    const auto widget = std::filesystem::path(TARVO_BINARY_DIR) / "TarvoCamHDW";
    ASSERT_EQ(test_support::runProgramCapture({widget.string(), "--headless", "--home", home.string(), "--script", script.string()}).out,
              "opened tarvocamerahd://\n");
    ASSERT_EQ(test_support::runProgram({test_support::tarvoProgram().string(), "--headless", "--home", home.string(), "tarvocamerahd://"}), 0);
    const auto prefs = home / "Library" / "Preferences";
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(prefs / "group.tarvocamerahd.json")), nlohmann::json::object());
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(prefs / "TarvoCameraHD.json"))["KEY_CameraPosi"], 0) << "video";
}

}  // namespace
