// The SDL window shows the same picture as a headless run of the same script. Runs the program
// in a real window under an X server of the test's own; skipped where Xvfb is missing.
// A fresh home opens on the first-run page, which holds still, unlike the live preview.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/camera/screen/CameraSeams.h"
#include "app/shared/Localization.h"
#include "platform/ui/renderer.h"
#include "tests/app/camera/fixtures/ScreenPicture.h"
#include "tests/support/env_scope.h"
#include "tests/support/private_bus.h"
#include "tests/support/private_x_server.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/view_tree.h"

namespace {

namespace fs = std::filesystem;

using test_support::runProgram;
using test_support::runProgramTo;

// A window on an X server of the test's own, big enough for the phone-sized window. Xvfb picks its
// display number itself, so tests that start servers at the same time never take the same one.
// The session bus is the test's own too, as a desktop has one: without, libdbus would start one.
std::vector<std::string> windowCommand(const test_support::PrivateXServer& x, const test_support::PrivateBus& bus) {
    // The display stack (D-Bus, X11 and GL drivers loaded by SDL) keeps allocations of its own to
    // the end; under the leak checker only headless runs, which are all our code, are checked.
    return {"env", "DISPLAY=" + x.display(), "DBUS_SESSION_BUS_ADDRESS=" + bus.address(),
            "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1", test_support::tarvoProgram().string()};
}

constexpr const char* kScreen = "800x1000x24";

TEST(WindowBackendTest, WindowPictureEqualsHeadlessPicture) {
    const test_support::PrivateXServer x(kScreen);
    if (x.display().empty()) GTEST_SKIP() << "Xvfb is not installed";
    const test_support::PrivateBus bus;
    const fs::path app = test_support::tarvoProgram();
    ASSERT_TRUE(fs::exists(app)) << "build TarvoCameraHD first";
    const TempDir folder("tarvo-window");
    const fs::path& dir = folder.path();
    const fs::path script = dir / "run.script";
    {
        std::ofstream(script) << "wait 1.0\nscreenshot " << (dir / "window.png").string() << "\nquit\n";
    }
    // Each run gets a fresh home: the first run marks the first-run page as seen. On a phone
    // without a notch the first-run page hides the status bar, whose clock differs between a
    // window (real time) and a headless run (virtual time).
    const std::vector<std::string> common = {"--script", script.string(), "--scale", "1", "--lang", "en",
                                             "--device", "plain-phone"};
    std::vector<std::string> windowed = windowCommand(x, bus);
    windowed.insert(windowed.end(), common.begin(), common.end());
    windowed.insert(windowed.end(), {"--home", (dir / "home-window").string()});
    // The permission questions were answered at an earlier start, so no prompt covers the page
    // (headless runs are answered by their script).
    fs::create_directories(dir / "home-window" / "Library" / "Preferences");
    std::ofstream(dir / "home-window" / "Library" / "Preferences" / "TarvoCameraHD.permissions.json")
        << R"({"camera": "granted", "microphone": "granted", "photos": "granted"})";
    ASSERT_EQ(runProgram(windowed), 0);

    {
        std::ofstream(script) << "wait 1.0\nscreenshot " << (dir / "headless.png").string() << "\nquit\n";
    }
    std::vector<std::string> headless = {app.string(), "--headless"};
    headless.insert(headless.end(), common.begin(), common.end());
    headless.insert(headless.end(), {"--home", (dir / "home-headless").string()});
    ASSERT_EQ(runProgram(headless), 0);

    media::Image a = ui::readPng((dir / "window.png").string());
    media::Image b = ui::readPng((dir / "headless.png").string());
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    int different = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width() * 4; ++x) {
            if (std::abs(int(a.row(y)[x]) - int(b.row(y)[x])) > 1) ++different;
        }
    }
    EXPECT_EQ(different, 0);
    // Not just two black pictures: the first-run page's title is on both.
    int bright = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.row(y)[x * 4 + 1] > 200) ++bright;
        }
    }
    EXPECT_GT(bright, 100);
}

TEST(WindowBackendTest, TheWindowAsksOnceAndRemembersUntilReset) {
    const test_support::PrivateXServer x(kScreen);
    if (x.display().empty()) GTEST_SKIP() << "Xvfb is not installed";
    const test_support::PrivateBus bus;
    const TempDir folder("tarvo-window-ask");
    const fs::path& dir = folder.path();
    const fs::path script = dir / "run.script";
    auto runWindow = [&](const std::string& text, bool reset) {
        std::ofstream(script) << text;
        std::vector<std::string> args = windowCommand(x, bus);
        args.insert(args.end(), {"--script", script.string(), "--lang", "en", "--home", (dir / "home").string()});
        if (reset) args.push_back("--reset-permissions");
        return runProgram(args);
    };
    // First start, in video mode: the camera, the microphone and the photo library are asked for;
    // allow all but the microphone.
    fs::create_directories(dir / "home" / "Library" / "Preferences");
    std::ofstream(dir / "home" / "Library" / "Preferences" / "TarvoCameraHD.json") << R"({"KEY_CameraPosi": 0})";
    const std::string answerAll = "wait 1.0\nalert 1\nwait 0.2\nalert 0\nwait 0.2\nalert 1\nwait 0.2\nquit\n";
    ASSERT_EQ(runWindow(answerAll, false), 0);
    std::ifstream stored(dir / "home" / "Library" / "Preferences" / "TarvoCameraHD.permissions.json");
    std::string text((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
    EXPECT_NE(text.find(R"("camera":"granted")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("microphone":"denied")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("photos":"granted")"), std::string::npos) << text;
    // Second start: nothing is asked; the one alert is the one about recording without sound.
    EXPECT_EQ(runWindow("wait 1.0\nalert 0\nwait 0.2\nalert 0\nquit\n", false), 1);
    // After --reset-permissions the questions come again.
    EXPECT_EQ(runWindow(answerAll, true), 0);
}

TEST(WindowBackendTest, ARefusedCameraShowsNothingSavesNothingAndStaysRefused) {
    const test_support::PrivateXServer x(kScreen);
    if (x.display().empty()) GTEST_SKIP() << "Xvfb is not installed";
    const test_support::PrivateBus bus;
    ASSERT_TRUE(app::setLanguage("en", fs::path(TARVO_BINARY_DIR) / "resources"));
    const TempDir dir("tarvo-window-refused");
    const fs::path home = dir.path() / "home";
    const fs::path prefs = home / "Library" / "Preferences";
    fs::create_directories(prefs);
    std::ofstream(prefs / "TarvoCameraHD.json") << R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 1})";
    std::ofstream(prefs / "TarvoCameraHD.permissions.json") << R"({"photos": "granted"})";
    const fs::path shot = dir.path() / "shot.png";
    const fs::path tree = dir.path() / "tree.json";
    struct Seen {
        int exitCode;
        nlohmann::json tree;
        media::Image shot;
    };
    auto runWindow = [&](const std::string& script) {
        fs::remove(shot);
        std::ofstream(dir.path() / "run.script") << script;
        std::vector<std::string> args = windowCommand(x, bus);
        args.insert(args.end(), {"--script", (dir.path() / "run.script").string(), "--scale", "1", "--lang", "en",
                                 "--home", home.string(), "--print-tree"});
        Seen seen{runProgramTo(args, tree), {}, {}};
        std::ifstream in(tree);
        seen.tree = nlohmann::json::parse(in, nullptr, false);
        if (fs::exists(shot)) seen.shot = ui::readPng(shot.string());
        return seen;
    };
    const std::string look = "wait 1.0\nscreenshot " + shot.string() + "\nquit\n";
    auto photos = [&] {
        std::size_t n = 0;
        if (fs::exists(home / "Pictures")) {
            for (const auto& e : fs::directory_iterator(home / "Pictures")) n += e.path().extension() == ".JPG";
        }
        return n;
    };
    // First start: the camera question is the one alert; "Don't Allow".
    {
        const Seen seen = runWindow("wait 1.0\nalert 0\n" + look);
        ASSERT_EQ(seen.exitCode, 0);
        EXPECT_TRUE(camera::testing::treeHasText(seen.tree, app::localized("Camera_Non_Msg")));
        EXPECT_GE(camera::testing::previewColour(seen.tree, seen.shot), 0.0);
        EXPECT_LT(camera::testing::previewColour(seen.tree, seen.shot), 2.0) << "no picture, not even behind the question";
    }
    // Second start: nothing is asked; the refusal holds.
    {
        const Seen seen = runWindow(look);
        ASSERT_EQ(seen.exitCode, 0);
        EXPECT_FALSE(camera::testing::treeHasText(seen.tree, app::localized("Permission_Camera_Msg")));
        EXPECT_TRUE(camera::testing::treeHasText(seen.tree, app::localized("Camera_Non_Msg")));
        EXPECT_LT(camera::testing::previewColour(seen.tree, seen.shot), 2.0);
    }
    // Third start: past that alert, the shutter saves nothing.
    EXPECT_EQ(runWindow("wait 1.0\nalert 0\ntap-view uiButtonRec\nwait 1.5\nquit\n").exitCode, 0);
    EXPECT_EQ(photos(), 0u);
}

// Started from a terminal that names no session bus, the program gets one from libdbus, which
// forks and runs dbus-launch for SDL. A stand-in dbus-launch notes how many threads the program had
// then: one, or the child could wait for ever on a lock another thread held at the fork.
TEST(WindowBackendTest, WithoutASessionBusTheProgramForksOnlyWhileItHasOneThread) {
    // libdbus runs the installed one first, and the stand-in only where there is none.
    if (fs::exists("/usr/bin/dbus-launch")) GTEST_SKIP() << "dbus-launch is installed";
    const test_support::PrivateXServer x(kScreen);
    if (x.display().empty()) GTEST_SKIP() << "Xvfb is not installed";
    const TempDir dir("tarvo-window-no-bus");
    const fs::path bin = dir.path() / "bin";
    const fs::path threads = dir.path() / "threads";
    fs::create_directories(bin);
    std::ofstream(bin / "dbus-launch") << "#!/bin/sh\nls /proc/$PPID/task | wc -l >> '" << threads.string()
                                       << "'\nexit 1\n";
    fs::permissions(bin / "dbus-launch", fs::perms::owner_all);
    std::ofstream(dir.path() / "quit.script") << "quit\n";
    const char* path = std::getenv("PATH");
    test_support::ServerProcess program;
    program.start({"env", "-u", "DBUS_SESSION_BUS_ADDRESS", "-u", "XDG_RUNTIME_DIR", "DISPLAY=" + x.display(),
                   "PATH=" + bin.string() + ":" + (path ? path : "/usr/bin:/bin"),
                   "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1", test_support::tarvoProgram().string(), "--home",
                   (dir.path() / "home").string(), "--script", (dir.path() / "quit.script").string()},
                  nullptr);
    EXPECT_EQ(program.waitFor(std::chrono::seconds(120)), 0) << "the program ends";
    std::ifstream noted(threads);
    std::vector<std::string> forks;
    for (std::string line; std::getline(noted, line);) forks.push_back(line);
    ASSERT_FALSE(forks.empty()) << "the stand-in dbus-launch was not run";
    for (const std::string& count : forks) EXPECT_EQ(count, "1") << "threads at a fork";
}

// ---- A desktop of the test's own: an X server with a window manager, driven with xdotool.

// A home whose questions were answered and whose tutorial was seen: the camera screen comes up in
// photo mode with nothing over it.
void prepareHome(const fs::path& home) {
    const fs::path prefs = home / "Library" / "Preferences";
    fs::create_directories(prefs);
    std::ofstream(prefs / "TarvoCameraHD.permissions.json")
        << R"({"camera": "granted", "microphone": "granted", "photos": "granted"})";
    std::ofstream(prefs / "TarvoCameraHD.json") << R"({"KEY_Tutorial1": false})";
}

// The capture mode the running application saved: 1 photo, 0 video, null before its screen appeared.
nlohmann::json savedMode(const fs::path& home) {
    std::ifstream in(home / "Library" / "Preferences" / "TarvoCameraHD.json");
    const nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    return settings.is_object() && settings.contains("KEY_CameraPosi") ? settings["KEY_CameraPosi"] : nlohmann::json();
}

// Where the application of `home` marks the steps of its start.
fs::path startTrace(const fs::path& home) { return home.parent_path() / "start.trace"; }

// The application of `home`, started in a window with `args`.
void startApplication(test_support::ServerProcess& application, const fs::path& home,
                      const std::vector<std::string>& args, const posix_spawn_file_actions_t* actions = nullptr) {
    const fs::path script = home.parent_path() / "app.script";
    std::ofstream(script) << "wait 120\nquit\n";
    std::vector<std::string> command = {"env", "TARVO_START_TRACE=" + startTrace(home).string(),
                                        test_support::tarvoProgram().string(), "--home", home.string(), "--lang", "en",
                                        "--script", script.string()};
    command.insert(command.end(), args.begin(), args.end());
    application.start(command, actions);
}

std::size_t photosIn(const fs::path& home) {
    std::size_t n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(home / "Pictures", ec)) n += e.path().extension() == ".JPG";
    return n;
}

// Up to `seconds` of real time, however long each look takes (a screenshot of the window does).
bool waitUntil(const std::function<bool()>& done, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

// The application of `home` can take a photo: the picture shows from the camera's first frame, the
// shutter works only from the third on, and on a busy machine the frames between take seconds.
bool shutterReady(const fs::path& home) {
    return waitUntil([&] {
        std::ifstream trace(startTrace(home));
        for (std::string line; std::getline(trace, line);)
            if (line.starts_with("shutter ready\t")) return true;
        return false;
    }, 30);
}

// The centre of view `id` in points, as a headless run of `program` on a prepared home lays it out.
core::Point viewCentre(const std::vector<std::string>& program, const std::string& id) {
    const TempDir dir("tarvo-layout");
    prepareHome(dir.path() / "home");
    std::ofstream(dir.path() / "quit.script") << "quit\n";
    std::vector<std::string> args = program;
    args.insert(args.end(), {"--headless", "--print-tree", "--lang", "en", "--home", (dir.path() / "home").string(),
                             "--script", (dir.path() / "quit.script").string()});
    const nlohmann::json tree = nlohmann::json::parse(test_support::runProgramCapture(args, true).out, nullptr, false);
    const nlohmann::json* view = tree.is_object() ? test_support::findView(tree["root"], id) : nullptr;
    if (view == nullptr) return {-1, -1};
    const auto& f = (*view)["frame"];
    return {f[0].get<double>() + f[2].get<double>() / 2, f[1].get<double>() + f[3].get<double>() / 2};
}

class Desktop {
public:
    explicit Desktop(const std::string& screen) : x_(screen, test_support::WindowManager::Openbox) {}
    bool up() const { return !x_.display().empty() && !bus_.address().empty(); }
    const test_support::PrivateXServer& x() const { return x_; }
    const std::string& sessionBus() const { return bus_.address(); }

    std::string run(std::vector<std::string> args) const {
        args.insert(args.begin(), {"env", "DISPLAY=" + x_.display()});
        return test_support::runProgramCapture(args, true).out;
    }
    // The window titled `title` once it is shown; empty when none comes.
    std::string window(const std::string& title) const {
        std::string id;
        waitUntil([&] {
            id = run({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"});
            return !id.empty();
        }, 30);
        return id.substr(0, id.find('\n'));
    }
    // The mean brightness of what `window` shows, 0 to 1: the camera's picture is far from black,
    // the cover over it while the camera starts is black.
    double brightness(const std::string& window) const {
        return std::atof(run({"import", "-window", window, "-format", "%[fx:mean]", "info:-"}).c_str());
    }
    void activate(const std::string& window) const { run({"xdotool", "windowactivate", "--sync", window}); }
    // One click of the left button at `p` (pixels inside `window`).
    void click(const std::string& window, core::Point p) const {
        run({"xdotool", "mousemove", "--window", window, std::to_string(std::lround(p.x)),
             std::to_string(std::lround(p.y)), "click", "1"});
    }
    // The inside of `window` on the screen and the frame around it (left, right, top, bottom).
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
        int frame[4] = {};
    };
    Placement placement(const std::string& window) const {
        Placement p;
        std::istringstream info(run({"xwininfo", "-id", window}));
        for (std::string line; std::getline(info, line);) {
            const auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            const std::string key = line.substr(line.find_first_not_of(' '), colon - line.find_first_not_of(' '));
            const int value = std::atoi(line.c_str() + colon + 1);
            if (key == "Absolute upper-left X") p.x = value;
            if (key == "Absolute upper-left Y") p.y = value;
            if (key == "Width") p.width = value;
            if (key == "Height") p.height = value;
        }
        // "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 24, 1"
        std::string extents = run({"xprop", "-id", window, "_NET_FRAME_EXTENTS"});
        std::replace(extents.begin(), extents.end(), ',', ' ');
        std::istringstream numbers(extents.substr(extents.find('=') + 1));
        for (int& side : p.frame) numbers >> side;
        return p;
    }

private:
    test_support::PrivateXServer x_;
    // The desktop's session bus: without one, libdbus would start one for each program shown.
    test_support::PrivateBus bus_;
};

// Programs the test starts meanwhile show their windows on `desktop` and find its session bus; the
// leak checker leaves the display stack's own allocations alone, as in windowCommand.
struct OnDesktop {
    explicit OnDesktop(const Desktop& desktop)
        : display{"DISPLAY", desktop.x().display()}, bus{"DBUS_SESSION_BUS_ADDRESS", desktop.sessionBus()} {}
    EnvScope display;
    EnvScope bus;
    EnvScope noWayland{"WAYLAND_DISPLAY", std::nullopt};
    EnvScope leaks{"ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1"};
};

// The application of `home`, started with `args`: its window once it shows the camera's picture;
// empty when it does not.
std::string showApplication(const Desktop& desktop, test_support::ServerProcess& application, const fs::path& home,
                            const std::vector<std::string>& args, const posix_spawn_file_actions_t* actions = nullptr) {
    startApplication(application, home, args, actions);
    const std::string window = desktop.window("TarvoCameraHD");
    if (window.empty() || !waitUntil([&] { return desktop.brightness(window) > 0.2; }, 30)) return {};
    return window;
}

// The click that brings a window to the front acts as well, in the application and in the strip
// launcher: with the strip in front one click on the shutter takes a photo, and with the
// application in front one click on the strip's video button switches it to video.
TEST(WindowBackendTest, TheClickThatBringsAWindowToTheFrontActs) {
    const Desktop desktop("800x1000x24");
    if (!desktop.up()) GTEST_SKIP() << "Xvfb, openbox or dbus-daemon is not installed";
    const std::string app = test_support::tarvoProgram().string();
    const std::string strip = (fs::path(TARVO_BINARY_DIR) / "TarvoCamHDW").string();
    const core::Point shutter = viewCentre({app, "--device", "plain-phone"}, "uiButtonRec");
    const core::Point video = viewCentre({strip}, "videobtn");
    ASSERT_GT(shutter.x, 0);
    ASSERT_GT(video.x, 0);

    const TempDir dir("tarvo-window-click");
    const fs::path home = dir.path() / "home";
    prepareHome(home);
    const OnDesktop onDesktop(desktop);
    test_support::ServerProcess application;
    const std::string appWindow = showApplication(desktop, application, home, {"--device", "plain-phone", "--scale", "1"});
    ASSERT_FALSE(appWindow.empty()) << "the camera's picture shows";
    test_support::ServerProcess launcher;
    launcher.start({strip, "--home", home.string(), "--lang", "en"}, nullptr);
    const std::string stripWindow = desktop.window("TarvoCamHDW");
    ASSERT_FALSE(stripWindow.empty());
    ASSERT_TRUE(shutterReady(home)) << "the camera delivered the frames a photo is taken from";

    desktop.activate(stripWindow);
    desktop.click(appWindow, shutter);
    EXPECT_TRUE(waitUntil([&] { return photosIn(home) == 1; }, 20)) << "one click on the shutter takes the photo";

    desktop.activate(appWindow);
    desktop.click(stripWindow, video);
    EXPECT_TRUE(waitUntil([&] { return savedMode(home) == 0; }, 20)) << "one click on the video button";
}

// The pad, 1366 points tall, asked at scale 2 on a 1024 x 768 screen: the window in its frame fits
// the screen and shows the whole device at the scale that fits, which is said once, and a click on
// the shutter lands there at that scale.
TEST(WindowBackendTest, AWindowLargerThanTheScreenIsShownWholeAtAScaleThatFits) {
    const Desktop desktop("1024x768x24");
    if (!desktop.up()) GTEST_SKIP() << "Xvfb, openbox or dbus-daemon is not installed";
    const std::string app = test_support::tarvoProgram().string();
    const core::Point shutter = viewCentre({app, "--device", "pad"}, "uiButtonRec");
    ASSERT_GT(shutter.x, 0);

    const TempDir dir("tarvo-window-fit");
    const fs::path home = dir.path() / "home";
    prepareHome(home);
    const fs::path errors = dir.path() / "stderr.txt";
    const OnDesktop onDesktop(desktop);
    test_support::ServerProcess application;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string window = showApplication(desktop, application, home, {"--device", "pad", "--scale", "2"}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_FALSE(window.empty()) << "the camera's picture shows";

    const Desktop::Placement p = desktop.placement(window);
    const auto [left, right, top, bottom] = p.frame;
    EXPECT_GT(top, 0) << "the window manager framed the window";
    EXPECT_GE(p.x - left, 0);
    EXPECT_GE(p.y - top, 0);
    EXPECT_LE(p.x + p.width + right, 1024);
    EXPECT_LE(p.y + p.height + bottom, 768);
    const double scale = p.width / 1024.0;
    EXPECT_LT(scale, 1);
    EXPECT_NEAR(p.height, 1366 * scale, 1) << "the whole device, not a cut-off part of it";

    ASSERT_TRUE(shutterReady(home)) << "the camera delivered the frames a photo is taken from";
    desktop.click(window, {shutter.x * scale, shutter.y * scale});
    EXPECT_TRUE(waitUntil([&] { return photosIn(home) == 1; }, 20)) << "the click lands on the shutter";

    std::ifstream in(errors);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t notes = 0;
    for (auto at = said.find("does not fit the screen"); at != std::string::npos;
         at = said.find("does not fit the screen", at + 1))
        ++notes;
    EXPECT_EQ(notes, 1u) << said;
}

// A second start with the settings address (the desktop entry's action) shows the permissions page
// in the running application's window, over the camera; a plain second start brings the camera back.
TEST(WindowBackendTest, ASecondStartWithTheSettingsAddressShowsThePermissionsPage) {
    const Desktop desktop("800x1000x24");
    if (!desktop.up()) GTEST_SKIP() << "Xvfb, openbox or dbus-daemon is not installed";
    const TempDir dir("tarvo-window-settings");
    const fs::path home = dir.path() / "home";
    prepareHome(home);
    const OnDesktop onDesktop(desktop);
    test_support::ServerProcess application;
    const std::string window = showApplication(desktop, application, home, {"--device", "plain-phone", "--scale", "1"});
    ASSERT_FALSE(window.empty()) << "the camera's picture shows";
    // The camera's picture is mid-grey on the whole; the page is a light list.
    auto picture = [&] { const double b = desktop.brightness(window); return b > 0.2 && b < 0.6; };
    auto page = [&] { return desktop.brightness(window) > 0.8; };

    const std::string program = test_support::tarvoProgram().string();
    ASSERT_EQ(runProgram({program, "--home", home.string(), camera::kOpenSettingsURL}), 0) << "handed over";
    EXPECT_TRUE(waitUntil(page, 20)) << "the page shows";
    ASSERT_EQ(runProgram({program, "--home", home.string()}), 0);
    EXPECT_TRUE(waitUntil(picture, 20)) << "the camera comes back";
}

// Recording in a window, the program is ended as the desktop ends it: the window manager's close
// (Alt+F4), a logout (SIGTERM) or the closing of the terminal that started it (SIGHUP). The
// recording stops and its movie is in the library before the program ends; nothing is left over.
TEST(WindowBackendTest, EndedWhileRecordingItSavesTheMovieFirst) {
    const Desktop desktop("800x1000x24");
    if (!desktop.up()) GTEST_SKIP() << "Xvfb, openbox or dbus-daemon is not installed";
    const core::Point shutter = viewCentre({test_support::tarvoProgram().string(), "--device", "plain-phone"}, "uiButtonRec");
    ASSERT_GT(shutter.x, 0);
    const OnDesktop onDesktop(desktop);
    struct Ending {
        const char* name;
        int signal;  // 0: the window manager's close
    };
    for (const Ending ending : {Ending{"Alt+F4", 0}, Ending{"SIGTERM", SIGTERM}, Ending{"SIGHUP", SIGHUP}}) {
        SCOPED_TRACE(ending.name);
        const TempDir dir("tarvo-window-quit-recording");
        const fs::path home = dir.path() / "home";
        prepareHome(home);
        std::ofstream(home / "Library" / "Preferences" / "TarvoCameraHD.json")
            << R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 0})";
        test_support::ServerProcess application;
        const std::string window = showApplication(desktop, application, home, {"--device", "plain-phone", "--scale", "1"});
        ASSERT_FALSE(window.empty()) << "the camera's picture shows";
        desktop.click(window, shutter);
        // The movie's first fragment (2 s) is on disk beside it, past the fragments' header.
        const fs::path recording = home / "Documents" / "output_TarvoCam.mov";
        ASSERT_TRUE(waitUntil([&] {
            std::error_code ec;
            const auto size = fs::file_size(recording.string() + ".fragments", ec);
            return !ec && size > 16 * 1024;
        }, 30)) << "the recording runs";

        if (ending.signal == 0) {
            desktop.activate(window);
            desktop.run({"xdotool", "key", "alt+F4"});
        } else {
            ASSERT_TRUE(application.signal(ending.signal));
        }
        EXPECT_EQ(application.waitFor(std::chrono::seconds(60)), 0) << "the program ends";
        const fs::path movie = home / "Pictures" / "IMG_0001.MOV";
        ASSERT_TRUE(fs::exists(movie)) << "the movie is in the library";
        const std::string probed =
            test_support::runProgramCapture({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name", "-of",
                                             "default=noprint_wrappers=1", movie.string()})
                .out;
        EXPECT_NE(probed.find("codec_name=h264"), std::string::npos) << probed;
        EXPECT_FALSE(fs::exists(recording)) << "nothing left to offer at the next start";
    }
}

}  // namespace
