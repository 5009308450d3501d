// A launcher given --home reaches the application of that home, never the desktop's URL handler
// (which is tied to the default home).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/system/private_folder.h"
#include "platform/system/sandbox.h"
#include "platform/system/single_instance.h"
#include "tests/support/env_scope.h"
#include "tests/support/loop_beside.h"
#include "tests/support/private_bus.h"
#include "tests/support/private_x_server.h"
#include "tests/support/run_program.h"
#include "tests/support/stuck_instance.h"
#include "tests/support/temp_dir.h"
#include "widgets/shared/HomeApplication.h"
#include "widgets/shared/LauncherOptions.h"

namespace {

namespace fs = std::filesystem;
using sys::Handoff;

std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A program that only notes its arguments, one run a line, in `log`.
fs::path argumentRecorder(const fs::path& folder, const std::string& name, const fs::path& log) {
    fs::create_directories(folder);
    const fs::path program = folder / name;
    std::ofstream(program) << "#!/bin/sh\necho \"$@\" >> '" << log.string() << "'\n";
    ::chmod(program.c_str(), 0755);
    return program;
}

// A launcher's home given relative is taken from the current folder once, at the start, as the
// application's is: the application it starts and the one it reaches may have other current folders.
TEST(LauncherHome, ARelativeHomeIsTakenFromTheCurrentFolder) {
    constexpr std::string_view accepted[] = {"--home"};
    for (const std::string_view given : {"photos", "./photos", "/tmp/h"}) {
        const std::string_view args[] = {"--home", given};
        const widgets::LauncherOptionsResult parsed = widgets::parseLauncherOptions(args, accepted);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_EQ(parsed.options.home, fs::current_path() / given);
    }
}

class HomeApplicationTest : public ::testing::Test {
protected:
    // Runs the test's main loop, as the running application's, while `reach` waits for its answer.
    bool whileTheLoopRuns(const std::function<bool()>& reach) { return test_support::runBesideLoop(loop_, reach); }

    // The runs of the program started on the home, sorted, once `count` of them are noted (the
    // recorder runs in the background).
    std::vector<std::string> startedRuns(std::size_t count) {
        auto lines = [this] {
            std::string text = readAll(log_);
            std::vector<std::string> runs;
            for (std::istringstream in(text); std::getline(in, text);) runs.push_back(text);
            return runs;
        };
        for (int i = 0; i < 500 && lines().size() < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> runs = lines();
        std::sort(runs.begin(), runs.end());
        return runs;
    }

    // The running application of the home, in the test: its hand-offs go to `received`.
    sys::InstanceClaim claim(std::vector<Handoff>& received) {
        const sys::Sandbox box = sys::Sandbox::underHome(home_);
        return sys::claimInstance(sys::instanceFolder(box), sys::instanceSocketPath(box), {}, loop_,
                                  [&received](const Handoff& h) { received.push_back(h); });
    }

    TempDir dir_;
    fs::path home_ = dir_.path() / "home";
    fs::path log_ = dir_.path() / "started.log";
    fs::path program_ = argumentRecorder(dir_.path() / "bin", "TarvoCameraHD", log_);
    core::RunLoop loop_{std::make_shared<core::ManualClock>()};
    widgets::HomeApplication application_{home_, program_.string()};
};

TEST_F(HomeApplicationTest, TheRunningApplicationOfTheHomeIsHandedTheUrlOrAnOrdinaryStart) {
    std::error_code ec;
    ASSERT_TRUE(sys::makePrivateFolder(sys::Sandbox::underHome(home_).tmp, ec)) << ec.message();
    std::vector<Handoff> received;
    sys::InstanceClaim running = claim(received);
    ASSERT_TRUE(running.server) << running.error;
    EXPECT_TRUE(whileTheLoopRuns([this] { return application_.handOver("tarvocamerahd://"); }));
    EXPECT_TRUE(whileTheLoopRuns([this] { return application_.bringUp(); }));
    EXPECT_EQ(received, (std::vector<Handoff>{{Handoff::Kind::Url, "tarvocamerahd://"}, {}}));
    EXPECT_FALSE(fs::exists(log_)) << "nothing started beside it";
}

TEST_F(HomeApplicationTest, WithNoneRunningTheApplicationIsStartedOnTheHome) {
    EXPECT_TRUE(application_.handOver("tarvocamerahd://"));
    EXPECT_TRUE(application_.bringUp());
    EXPECT_FALSE(application_.handOver("tarvocamerahd:// x")) << "an address that cannot travel safely";
    EXPECT_EQ(startedRuns(2), (std::vector<std::string>{"--home " + home_.string(), "--home " + home_.string() + " tarvocamerahd://"}));
}

// Whoever listens in a socket folder that others could have put things in is not handed the URL,
// and no second application is started beside the one that holds the home: the launcher says why.
TEST_F(HomeApplicationTest, ASocketFolderOpenToOthersIsNotTalkedTo) {
    const fs::path tmp = sys::Sandbox::underHome(home_).tmp;
    std::error_code ec;
    ASSERT_TRUE(sys::makePrivateFolder(tmp, ec)) << ec.message();
    std::vector<Handoff> received;
    sys::InstanceClaim other = claim(received);
    ASSERT_TRUE(other.server) << other.error;
    ::chmod(tmp.c_str(), 0777);
    EXPECT_FALSE(whileTheLoopRuns([this] { return application_.handOver("tarvocamerahd://"); }));
    EXPECT_TRUE(received.empty());
    EXPECT_FALSE(fs::exists(log_)) << "nothing started beside it";
}

// The application of a home whose temporary folder is refused runs in the folder that stands in for
// it: the launcher reaches it there.
TEST_F(HomeApplicationTest, TheRunningApplicationIsReachedInTheStandInForARefusedFolder) {
    sys::Sandbox box = sys::Sandbox::underHome(home_);
    fs::create_directories(box.tmp);
    ::chmod(box.tmp.c_str(), 0777);
    ASSERT_TRUE(box.createFolders());
    std::vector<Handoff> received;
    sys::InstanceClaim running = sys::claimInstance(sys::instanceFolder(box), sys::instanceSocketPath(box), {}, loop_,
                                                    [&received](const Handoff& h) { received.push_back(h); });
    ASSERT_TRUE(running.server) << running.error;
    EXPECT_TRUE(whileTheLoopRuns([this] { return application_.handOver("tarvocamerahd://"); }));
    EXPECT_EQ(received, (std::vector<Handoff>{{Handoff::Kind::Url, "tarvocamerahd://"}}));
    EXPECT_FALSE(fs::exists(log_)) << "nothing started beside it";
}

// The strip launcher and the application of one home, each in a window on an X server of the
// test's own: a tap on the video button switches the running application to video mode, and no
// second application (nor the desktop's handler) is started.
TEST(TodayWindow, WithAHomeTheTapReachesThatHomesRunningApplication) {
    const test_support::PrivateXServer x("800x1000x24");
    if (x.display().empty()) GTEST_SKIP() << "Xvfb is not installed";
    TempDir dir;
    const fs::path home = dir.path() / "home";
    const fs::path prefs = home / "Library" / "Preferences";
    fs::create_directories(prefs);
    std::ofstream(prefs / "TarvoCameraHD.permissions.json")
        << R"({"camera": "granted", "microphone": "granted", "photos": "granted"})";
    std::ofstream(prefs / "TarvoCameraHD.json") << R"({"KEY_Tutorial1": false})";
    const fs::path xdgLog = dir.path() / "xdg-open.log";
    argumentRecorder(dir.path() / "bin", "xdg-open", xdgLog);
    const fs::path appScript = dir.path() / "app.script";
    std::ofstream(appScript) << "wait 60\nquit\n";
    const fs::path tapScript = dir.path() / "tap.script";
    std::ofstream(tapScript) << "tap-view videobtn\nquit\n";

    EnvScope display{"DISPLAY", x.display()};
    EnvScope noWayland{"WAYLAND_DISPLAY", std::nullopt};
    // The desktop's session bus: without one, libdbus would start one for each program shown.
    const test_support::PrivateBus bus;
    EnvScope sessionBus{"DBUS_SESSION_BUS_ADDRESS", bus.address()};
    EnvScope path{"PATH", (dir.path() / "bin").string() + ":" + (::getenv("PATH") ? ::getenv("PATH") : "/usr/bin:/bin")};
    // The display stack keeps allocations of its own to the end.
    EnvScope leaks{"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"};
    test_support::ServerProcess application;
    const fs::path trace = dir.path() / "start.trace";
    application.start({"env", "TARVO_START_TRACE=" + trace.string(), test_support::tarvoProgram().string(), "--home",
                       home.string(), "--lang", "en", "--script", appScript.string()},
                      nullptr);
    auto mode = [&prefs] {
        const nlohmann::json settings = nlohmann::json::parse(readAll(prefs / "TarvoCameraHD.json"), nullptr, false);
        return settings.is_object() && settings.contains("KEY_CameraPosi") ? settings["KEY_CameraPosi"] : nlohmann::json();
    };
    // Up in photo mode, its screen shown: its first appearance, which reads a waiting launch mode
    // too, is over.
    for (int i = 0; i < 600 && mode() != 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(mode(), 1) << "the application did not come up";
    ASSERT_TRUE(fs::exists(sys::instanceSocketPath(sys::Sandbox::underHome(home))));
    // Its camera has started: on a busy machine the first frames hold the main loop for seconds,
    // longer than a hand-off is waited for, and a tap then is rightly refused.
    auto cameraStarted = [&trace] { return readAll(trace).find("shutter ready\t") != std::string::npos; };
    for (int i = 0; i < 600 && !cameraStarted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(cameraStarted()) << "the camera did not start";

    const fs::path launcher = fs::path(TARVO_BINARY_DIR) / "TarvoCamHDW";
    ASSERT_EQ(test_support::runProgram({launcher.string(), "--home", home.string(), "--script", tapScript.string()}), 0);
    for (int i = 0; i < 400 && mode() != 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(mode(), 0) << "video mode";
    EXPECT_EQ(nlohmann::json::parse(readAll(prefs / "group.tarvocamerahd.json")), nlohmann::json::object())
        << "the launch mode was taken";

    const std::string tree = test_support::runProgramCapture({"xwininfo", "-root", "-tree"}).out;
    std::size_t windows = 0;
    for (std::size_t at = tree.find("\"TarvoCameraHD\":"); at != std::string::npos;
         at = tree.find("\"TarvoCameraHD\":", at + 1)) {
        ++windows;
    }
    EXPECT_EQ(windows, 1u) << tree;
    EXPECT_FALSE(fs::exists(xdgLog)) << readAll(xdgLog);
}

// The application of the home stopped (Ctrl-Z), its socket's queue full: the strip's tap waits a
// few seconds for a place, then the strip says so and goes on.
TEST(TodayWindow, ATapBesideAStoppedApplicationSaysItsQueueIsFull) {
    const test_support::PrivateXServer x("800x1000x24");
    if (x.display().empty()) GTEST_SKIP() << "Xvfb is not installed";
    TempDir dir;
    const fs::path home = dir.path() / "home";
    const sys::Sandbox box = sys::Sandbox::underHome(home);
    std::error_code ec;
    ASSERT_TRUE(sys::makePrivateFolder(box.tmp, ec)) << ec.message();
    const fs::path tapScript = dir.path() / "tap.script";
    std::ofstream(tapScript) << "tap-view videobtn\nquit\n";
    EnvScope display{"DISPLAY", x.display()};
    EnvScope noWayland{"WAYLAND_DISPLAY", std::nullopt};
    const test_support::PrivateBus bus;
    EnvScope sessionBus{"DBUS_SESSION_BUS_ADDRESS", bus.address()};
    EnvScope leaks{"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"};
    test_support::StuckInstance stuck(box);
    ASSERT_TRUE(stuck.listening());
    ASSERT_GT(stuck.fillQueue(), 0u);
    const fs::path launcher = fs::path(TARVO_BINARY_DIR) / "TarvoCamHDW";
    // Far past the 3 s wait for a place.
    const test_support::BoundedRun tap =
        test_support::runBeside(stuck, {launcher.string(), "--home", home.string(), "--script", tapScript.string()},
                                std::chrono::seconds(30));
    EXPECT_TRUE(tap.ended);
    EXPECT_EQ(tap.run.exitCode, 0) << tap.run.out;
    EXPECT_NE(tap.run.out.find("does not answer: its queue of connections is full"), std::string::npos) << tap.run.out;
}

}  // namespace
