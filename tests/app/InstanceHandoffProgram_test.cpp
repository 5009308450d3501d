#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/system/single_instance.h"
#include "tests/support/env_scope.h"
#include "tests/support/loop_beside.h"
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

    // The second start runs while the test's main loop does, as the running application's would.
    int start(std::vector<std::string> args) {
        args.insert(args.begin(), {test_support::tarvoProgram().string(), "--home", home_.string(), "--script",
                                   quitScript_.string()});
        return test_support::runBesideLoop(loop_, [args] { return test_support::runProgramCapture(args, true).exitCode; });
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
    EXPECT_EQ(received_, (std::vector<Handoff>{{Handoff::Kind::Url, "tarvocamerahd://"},
                                               {Handoff::Kind::QuickAction, "ITEM_2"},
                                               {},
                                               {}}));
}

TEST_F(SecondStartTest, HeadlessRunsStayOnTheirOwn) {
    ASSERT_TRUE(claim_.server);
    EXPECT_EQ(start({"--headless", "--quick-action", "ITEM_2"}), 0);
    EXPECT_TRUE(received_.empty());
}

// Local clients that connected and said nothing, more of them than the running application serves
// at once, keep no second start from handing over.
TEST_F(SecondStartTest, SilentClientsOfTheSocketDoNotTurnASecondStartAway) {
    ASSERT_TRUE(claim_.server) << claim_.error;
    std::vector<int> silent;
    for (int i = 0; i < 40; ++i) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, claim_.server->path().c_str());
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        silent.push_back(fd);
    }
    EXPECT_EQ(start({"--quick-action", "ITEM_2"}), 0);
    EXPECT_EQ(received_, (std::vector<Handoff>{{Handoff::Kind::QuickAction, "ITEM_2"}}));
    for (int fd : silent) ::close(fd);
}

// A home held by an application that does not answer: a second start says so and ends with an
// error, instead of running beside it (and clearing its temporary files).
TEST(SecondStartOnAHeldHome, EndsWithAnErrorAndLeavesTheHomeAlone) {
    TempDir dir;
    const auto home = dir.path() / "home";
    const sys::Sandbox box = sys::Sandbox::underHome(home);
    std::filesystem::create_directories(box.tmp);
    std::filesystem::create_directories(box.documents);
    std::ofstream(box.documents / "temp_Photo2.jpg.tmp-a1b2c3") << "a write under way";
    const int holder = ::open((sys::instanceSocketPath(box).string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const auto script = dir.path() / "quit.script";
    std::ofstream(script) << "quit\n";
    EnvScope noDisplay{"DISPLAY", std::nullopt};
    EnvScope noWayland{"WAYLAND_DISPLAY", std::nullopt};
    EnvScope noScreen{"SDL_VIDEODRIVER", "dummy"};
    EXPECT_EQ(test_support::runProgramCapture(
                  {test_support::tarvoProgram().string(), "--home", home.string(), "--script", script.string()}, true)
                  .exitCode,
              1);
    EXPECT_TRUE(std::filesystem::exists(box.documents / "temp_Photo2.jpg.tmp-a1b2c3"));
    ::close(holder);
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
