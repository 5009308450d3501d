#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/system/private_folder.h"
#include "platform/system/single_instance.h"
#include "tests/support/env_scope.h"
#include "tests/support/loop_beside.h"
#include "tests/support/read_all.h"
#include "tests/support/run_program.h"
#include "tests/support/stuck_instance.h"
#include "tests/support/temp_dir.h"
#include "tests/support/user_environment.h"

namespace {

using sys::Handoff;

// The test is the running application of a home; the program is started a second time. It must
// hand over and end before it opens a window; should it not, its window has no display and its
// script ends it.
class SecondStartTest : public ::testing::Test {
protected:
    SecondStartTest() {
        std::error_code ec;
        EXPECT_TRUE(sys::makePrivateFolder(sys::Sandbox::underHome(home_).tmp, ec)) << ec.message();
        std::ofstream(quitScript_) << "quit\n";
        const sys::Sandbox box = sys::Sandbox::underHome(home_);
        claim_ = sys::claimInstance(sys::instanceFolder(box), sys::instanceSocketPath(box), {}, loop_,
                                    [this](const Handoff& h) { received_.push_back(h); });
    }

    // The second start runs while the test's main loop does, as the running application's would;
    // its exit code and what it said.
    test_support::RunResult startSaying(std::vector<std::string> args) {
        args.insert(args.begin(), {test_support::tarvoProgram().string(), "--home", home_.string(), "--script",
                                   quitScript_.string()});
        return test_support::runBesideLoop(
            loop_, [args] { return test_support::runProgramCapture(args, test_support::ErrorOutput::Captured); });
    }
    int start(std::vector<std::string> args) { return startSaying(std::move(args)).exitCode; }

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

// What a kill left of the temporary photo's write and what the running application is writing look
// alike: a headless run leaves them on a home that is held, and takes them once it is free.
TEST_F(SecondStartTest, AHeadlessRunCleansOnlyAHomeNobodyHolds) {
    ASSERT_TRUE(claim_.server) << claim_.error;
    const std::filesystem::path documents = sys::Sandbox::underHome(home_).documents;
    std::filesystem::create_directories(documents);
    const std::filesystem::path writes[] = {documents / ".temp_Photo2.jpg.Ab12Cd", documents / "temp_Photo2.jpg.tmp-x9Y8z7"};
    for (const auto& file : writes) std::ofstream(file) << "a photo being written";
    EXPECT_EQ(start({"--headless"}), 0);
    for (const auto& file : writes) EXPECT_TRUE(std::filesystem::exists(file)) << file;
    claim_.server.reset();
    EXPECT_EQ(start({"--headless"}), 0);
    for (const auto& file : writes) EXPECT_FALSE(std::filesystem::exists(file)) << file;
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

// An address longer than the hand-off's line cannot be passed on: the start says so, not that the
// running application failed, and still brings it to the front.
TEST_F(SecondStartTest, AnAddressTooLongToPassOnStillBringsTheRunningOneUp) {
    ASSERT_TRUE(claim_.server) << claim_.error;
    const test_support::RunResult run = startSaying({"tarvocamerahd://" + std::string(5000, 'x')});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("the address is too long to pass on (5016 bytes"), std::string::npos) << run.out;
    EXPECT_EQ(received_, std::vector<Handoff>{Handoff{}});
}

// The running application stopped (Ctrl-Z): a second start waits a few seconds for its answer, or
// for a place in its socket's full queue, then says so and ends with 1, never running beside it.
TEST(SecondStartBesideAStoppedApplication, SaysSoWithinTheWaitAndEndsWithOne) {
    struct Case {
        const char* label;
        bool fullQueue;
        const char* said;
    };
    const Case cases[] = {
        {"its connection queued", false, "does not answer on"},
        {"its queue full", true, "does not answer: its queue of connections is full"},
    };
    EnvScope noDisplay{"DISPLAY", std::nullopt};
    EnvScope noWayland{"WAYLAND_DISPLAY", std::nullopt};
    EnvScope noScreen{"SDL_VIDEODRIVER", "dummy"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const auto home = dir.path() / "home";
        const sys::Sandbox box = sys::Sandbox::underHome(home);
        std::error_code ec;
        ASSERT_TRUE(sys::makePrivateFolder(box.tmp, ec)) << ec.message();
        const auto script = dir.path() / "quit.script";
        std::ofstream(script) << "quit\n";
        test_support::StuckInstance stuck(box);
        ASSERT_TRUE(stuck.listening());
        if (c.fullQueue) {
            ASSERT_GT(stuck.fillQueue(), 0u);
        }
        // Far past the waits (3 s for a place, 6 s for the answer).
        const test_support::BoundedRun start = test_support::runBeside(
            stuck, {test_support::tarvoProgram().string(), "--home", home.string(), "--script", script.string()},
            std::chrono::seconds(30));
        EXPECT_TRUE(start.ended);
        EXPECT_EQ(start.run.exitCode, 1) << start.run.out;
        EXPECT_NE(start.run.out.find(c.said), std::string::npos) << start.run.out;
    }
}

// A home held by an application that does not answer: a second start says so and ends with an
// error, instead of running beside it (and clearing its temporary files).
TEST(SecondStartOnAHeldHome, EndsWithAnErrorAndLeavesTheHomeAlone) {
    TempDir dir;
    const auto home = dir.path() / "home";
    const sys::Sandbox box = sys::Sandbox::underHome(home);
    std::error_code ec;
    ASSERT_TRUE(sys::makePrivateFolder(box.tmp, ec)) << ec.message();
    std::filesystem::create_directories(box.documents);
    std::ofstream(box.documents / "temp_Photo2.jpg.tmp-a1b2c3") << "a write under way";
    ASSERT_TRUE(sys::makePrivateFolder(sys::instanceFolder(box), ec)) << ec.message();
    const int holder = ::open((sys::instanceFolder(box) / "lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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

// How the socket's folder is spoiled, and what the start says about it.
struct UntrustedFolder {
    const char* label;
    std::function<void(const std::filesystem::path& folder)> spoil;
    const char* said;
    bool defaultHome = false;  // the folder of a start without --home, else of one with it
};

// Another user's program listens in the temporary folder first, then the folder is spoiled: the
// start must not hand its quick action over there, but say why and run, as the application of its
// home, in a folder of its own (its script ends it).
void expectARunOfItsOwn(const UntrustedFolder& c) {
    namespace fs = std::filesystem;
    SCOPED_TRACE(c.label);
    TempDir dir;
    const fs::path home = dir.path() / "home";
    const fs::path script = dir.path() / "quit.script";
    std::ofstream(script) << "quit\n";
    const UserEnvironment user(home, dir.path());
    std::vector<std::string> args{test_support::tarvoProgram().string(), "--script", script.string(), "--quick-action", "ITEM_2"};
    if (!c.defaultHome) args.insert(args.begin() + 1, {"--home", home.string()});
    const fs::path socket = sys::instanceSocketPath(c.defaultHome ? sys::Sandbox::fromEnvironment().value() : sys::Sandbox::underHome(home));
    if (c.defaultHome) {
        ASSERT_EQ(socket.parent_path(), dir.path() / ("TarvoCameraHD-" + std::to_string(::getuid())));
    }
    std::error_code ec;
    ASSERT_TRUE(sys::makePrivateFolder(socket.parent_path(), ec)) << ec.message();
    core::RunLoop loop(std::make_shared<core::ManualClock>());
    std::vector<Handoff> received;
    sys::InstanceClaim other = sys::claimInstance(dir.path() / "another home's", socket, {}, loop,
                                                  [&received](const Handoff& h) { received.push_back(h); });
    ASSERT_TRUE(other.server) << other.error;
    c.spoil(socket.parent_path());
    const test_support::RunResult run = test_support::runBesideLoop(
        loop, [&args] { return test_support::runProgramCapture(args, test_support::ErrorOutput::Captured); });
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("not using the temporary folder: " + socket.parent_path().string() + " " + c.said),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(received.empty()) << "handed to the other program";
}

// Starts beside a refused temporary folder meet in the one that stands in for it: a later start
// hands its quick action to the running one there.
TEST(AStartBesideAnUntrustedSocketFolder, LaterStartsReachTheRunningOneInItsStandIn) {
    namespace fs = std::filesystem;
    TempDir dir;
    const fs::path home = dir.path() / "home";
    const fs::path script = dir.path() / "quit.script";
    std::ofstream(script) << "quit\n";
    const UserEnvironment user(dir.path() / "user", dir.path());
    sys::Sandbox box = sys::Sandbox::underHome(home);
    fs::create_directories(box.tmp);
    ::chmod(box.tmp.c_str(), 0777);
    ASSERT_TRUE(box.createFolders());
    ASSERT_EQ(box.tmp.parent_path(), home / "Library" / "Caches");
    core::RunLoop loop(std::make_shared<core::ManualClock>());
    std::vector<Handoff> received;
    sys::InstanceClaim running = sys::claimInstance(sys::instanceFolder(box), sys::instanceSocketPath(box), {}, loop,
                                                    [&received](const Handoff& h) { received.push_back(h); });
    ASSERT_TRUE(running.server) << running.error;
    const std::vector<std::string> args{test_support::tarvoProgram().string(), "--home", home.string(), "--script",
                                        script.string(), "--quick-action", "ITEM_2"};
    EXPECT_EQ(test_support::runBesideLoop(loop, [&args] { return test_support::runProgramCapture(args, true).exitCode; }), 0);
    EXPECT_EQ(received, (std::vector<Handoff>{{Handoff::Kind::QuickAction, "ITEM_2"}}));
}

TEST(AStartBesideAnUntrustedSocketFolder, OneOpenToOthersOrALinkIsNotUsed) {
    namespace fs = std::filesystem;
    const UntrustedFolder cases[] = {
        {"open to others", [](const fs::path& f) { ::chmod(f.c_str(), 0777); }, "is open to others (mode 0777"},
        {"writable by the group", [](const fs::path& f) { ::chmod(f.c_str(), 0770); }, "is open to others (mode 0770"},
        {"a link in its place",
         [](const fs::path& f) {
             fs::rename(f, f.string() + ".real");
             fs::create_directory_symlink(f.string() + ".real", f);
         },
         "is a symbolic link"},
    };
    for (const UntrustedFolder& c : cases) expectARunOfItsOwn(c);
}

TEST(AStartBesideAnUntrustedSocketFolder, AnotherUsersIsNotUsed) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
    auto giveAway = [](const std::filesystem::path& f) { ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0); };
    expectARunOfItsOwn({"with --home", giveAway, "belongs to another user (uid 65534)"});
    expectARunOfItsOwn({"without XDG_RUNTIME_DIR, in the temporary folder", giveAway, "belongs to another user (uid 65534)", true});
}

// How a start's environment places its temporary folder: TMPDIR, and the runtime folder when set.
struct StartEnvironment {
    const char* temporary;
    const char* runtime;  // a folder below the test's, or none
};

// One home holds one application, whatever the start's environment: a start whose temporary folder
// is not the running application's (another TMPDIR, or a runtime folder where the running one had
// none, or the other way round) hands its quick action over instead of running beside it.
TEST(AStartInAnotherEnvironment, HandsOverToTheRunningApplicationOfItsHome) {
    namespace fs = std::filesystem;
    struct Case {
        const char* label;
        StartEnvironment running;
        StartEnvironment later;
    };
    const Case cases[] = {
        {"another TMPDIR", {"a", nullptr}, {"b", nullptr}},
        {"a desktop start, then a terminal's without the runtime folder", {"a", "run"}, {"a", nullptr}},
        {"a terminal's start without the runtime folder, then a desktop one", {"a", nullptr}, {"a", "run"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        for (const char* folder : {"a", "b", "run"}) fs::create_directory(dir.path() / folder);
        const fs::path home = dir.path() / "user";
        const fs::path script = dir.path() / "quit.script";
        std::ofstream(script) << "quit\n";
        auto environment = [&dir, &home](const StartEnvironment& e) {
            return std::make_unique<std::pair<UserEnvironment, EnvScope>>(
                std::piecewise_construct, std::forward_as_tuple(home, dir.path() / e.temporary),
                std::forward_as_tuple("XDG_RUNTIME_DIR",
                                      e.runtime ? std::optional<std::string>((dir.path() / e.runtime).string()) : std::nullopt));
        };
        sys::Sandbox box;
        {
            const auto running = environment(c.running);
            box = sys::Sandbox::fromEnvironment().value();
        }
        ASSERT_TRUE(box.createFolders());
        core::RunLoop loop(std::make_shared<core::ManualClock>());
        std::vector<Handoff> received;
        sys::InstanceClaim running = sys::claimInstance(sys::instanceFolder(box), sys::instanceSocketPath(box), {}, loop,
                                                        [&received](const Handoff& h) { received.push_back(h); });
        ASSERT_TRUE(running.server) << running.error;
        const auto later = environment(c.later);
        ASSERT_NE(sys::instanceSocketPath(sys::Sandbox::fromEnvironment().value()), sys::instanceSocketPath(box));
        const std::vector<std::string> args{test_support::tarvoProgram().string(), "--script", script.string(),
                                            "--quick-action", "ITEM_2"};
        const test_support::RunResult run = test_support::runBesideLoop(
            loop, [&args] { return test_support::runProgramCapture(args, test_support::ErrorOutput::Captured); });
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_EQ(received, (std::vector<Handoff>{{Handoff::Kind::QuickAction, "ITEM_2"}})) << run.out;
    }
}

// A home whose socket path is too long for a socket's address: a second start and a launcher
// reach its running application all the same, and nothing of theirs goes to the user's folder of
// the system's temporary folder, which another user may have made before them (open to all).
TEST(AHomeWithALongPath, IsReachedBySecondStartsAndLaunchersAndNeedsNoSharedFolder) {
    namespace fs = std::filesystem;
    for (const bool planted : {false, true}) {
        SCOPED_TRACE(planted ? "a folder open to all there" : "nothing there");
        TempDir dir;
        const UserEnvironment user(dir.path() / "user", dir.path());
        const fs::path shared = dir.path() / ("TarvoCameraHD-" + std::to_string(::getuid()));
        if (planted) {
            fs::create_directory(shared);
            ::chmod(shared.c_str(), 0777);
        }
        const fs::path home = dir.path() / std::string(100, 'h') / "home";
        const sys::Sandbox box = sys::Sandbox::underHome(home);
        ASSERT_GE(sys::instanceSocketPath(box).string().size(), sizeof(sockaddr_un::sun_path));
        std::error_code ec;
        ASSERT_TRUE(sys::makePrivateFolder(box.tmp, ec)) << ec.message();
        core::RunLoop loop(std::make_shared<core::ManualClock>());
        std::vector<Handoff> received;
        sys::InstanceClaim running = sys::claimInstance(sys::instanceFolder(box), sys::instanceSocketPath(box), {}, loop,
                                                        [&received](const Handoff& h) { received.push_back(h); });
        ASSERT_TRUE(running.server) << running.error;
        const fs::path quit = dir.path() / "quit.script";
        std::ofstream(quit) << "quit\n";
        const fs::path click = dir.path() / "click.script";
        std::ofstream(click) << "tap-view LockglanceEntryView\nquit\n";
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{test_support::tarvoProgram().string(), "--home", home.string(), "--script", quit.string(),
                                       "--quick-action", "ITEM_2"},
              std::vector<std::string>{(fs::path(TARVO_BINARY_DIR) / "LockglanceExtension").string(), "--headless", "--home",
                                       home.string(), "--script", click.string()}}) {
            const test_support::RunResult run = test_support::runBesideLoop(
                loop, [&args] { return test_support::runProgramCapture(args, test_support::ErrorOutput::Captured); });
            EXPECT_EQ(run.exitCode, 0) << args[0] << "\n" << run.out;
            EXPECT_EQ(run.out, "") << args[0];
        }
        EXPECT_EQ(received, (std::vector<Handoff>{{Handoff::Kind::QuickAction, "ITEM_2"}, {}}));
        if (planted) {
            EXPECT_TRUE(fs::is_empty(shared));
        } else {
            EXPECT_FALSE(fs::exists(shared));
        }
    }
}

// The application started in a window with a home relative to its current folder is the one of
// that home for every later start: one given the home relative from there, from inside it or
// absolute, and both launchers given it relative, reach it instead of failing beside it.
TEST(AHomeGivenRelative, IsReachedByLaterStartsAndLaunchersHoweverItIsGiven) {
    namespace fs = std::filesystem;
    TempDir dir;
    const fs::path home = dir.path() / "photos";
    const fs::path prefs = home / "Library" / "Preferences";
    fs::create_directories(prefs);
    std::ofstream(prefs / "TarvoCameraHD.permissions.json") << R"({"camera": "granted", "microphone": "granted", "photos": "granted"})";
    std::ofstream(prefs / "TarvoCameraHD.json") << R"({"KEY_Tutorial1": false})";
    const fs::path wait = dir.path() / "wait.script";
    std::ofstream(wait) << "wait 120\nquit\n";
    const fs::path quit = dir.path() / "quit.script";
    std::ofstream(quit) << "quit\n";
    const fs::path tap = dir.path() / "tap.script";
    std::ofstream(tap) << "tap-view videobtn\nquit\n";
    const fs::path click = dir.path() / "click.script";
    std::ofstream(click) << "tap-view LockglanceEntryView\nquit\n";
    const fs::path trace = dir.path() / "start.trace";
    EnvScope noDisplay{"DISPLAY", std::nullopt};
    EnvScope noWayland{"WAYLAND_DISPLAY", std::nullopt};
    EnvScope noScreen{"SDL_VIDEODRIVER", "dummy"};
    // Each program starts in `folder`, as from a terminal there.
    auto from = [](const fs::path& folder, std::vector<std::string> args) {
        args.insert(args.begin(), {"env", "-C", folder.string()});
        return args;
    };
    test_support::ServerProcess running;
    running.start(from(dir.path(), {"env", "TARVO_START_TRACE=" + trace.string(), test_support::tarvoProgram().string(),
                                    "--home", "photos", "--lang", "en", "--script", wait.string()}),
                  nullptr);
    // Its camera has started: before, a busy machine's first frames may hold its main loop for
    // longer than a hand-off is waited for.
    auto cameraStarted = [&trace] { return test_support::readAll(trace).find("shutter ready\t") != std::string::npos; };
    for (int i = 0; i < 600 && !cameraStarted(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(cameraStarted()) << "the application did not come up";
    auto mode = [&prefs] {
        const nlohmann::json settings = nlohmann::json::parse(test_support::readAll(prefs / "TarvoCameraHD.json"), nullptr, false);
        return settings.is_object() && settings.contains("KEY_CameraPosi") ? settings["KEY_CameraPosi"] : nlohmann::json();
    };
    ASSERT_EQ(mode(), 1) << "photo mode";

    struct Step {
        const char* label;
        std::vector<std::string> args;
        std::optional<int> mode;  // what it switches the running application to
    };
    const fs::path bin(TARVO_BINARY_DIR);
    const std::string tarvo = test_support::tarvoProgram().string();
    const Step steps[] = {
        {"a second start, relative", from(dir.path(), {tarvo, "--home", "photos", "--script", quit.string(), "--quick-action", "ITEM_2"}), 0},
        {"a second start, absolute", from(dir.path(), {tarvo, "--home", home.string(), "--script", quit.string(), "--quick-action", "ITEM_3"}), 1},
        {"the strip launcher, relative", from(dir.path(), {(bin / "TarvoCamHDW").string(), "--home", "photos", "--script", tap.string()}), 0},
        {"a second start from inside the home", from(home, {tarvo, "--home", ".", "--script", quit.string(), "--quick-action", "ITEM_3"}), 1},
        {"the round launcher, relative",
         from(dir.path(), {(bin / "LockglanceExtension").string(), "--headless", "--home", "photos", "--script", click.string()}),
         std::nullopt},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        const test_support::RunResult run = test_support::runProgramCapture(step.args, test_support::ErrorOutput::Captured);
        EXPECT_EQ(run.exitCode, 0) << run.out;
        EXPECT_EQ(run.out, "");
        if (!step.mode) continue;
        for (int i = 0; i < 400 && mode() != *step.mode; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(mode(), *step.mode);
    }
    EXPECT_EQ(running.waitFor(std::chrono::milliseconds(0)), -1) << "the application runs on";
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
