// The SDL window shows the same picture as a headless run of the same script. Runs the program
// in a real window under an X server of the test's own; skipped where Xvfb is missing.
// A fresh home opens on the first-run page, which holds still, unlike the live preview.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/shared/Localization.h"
#include "platform/ui/renderer.h"
#include "tests/app/camera/fixtures/ScreenPicture.h"
#include "tests/support/private_x_server.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using test_support::runProgram;
using test_support::runProgramTo;

// A window on an X server of the test's own, big enough for the phone-sized window. Xvfb picks its
// display number itself, so tests that start servers at the same time never take the same one.
std::vector<std::string> windowCommand(const test_support::PrivateXServer& x) {
    // The display stack (D-Bus, X11 and GL drivers loaded by SDL) keeps allocations of its own to
    // the end; under the leak checker only headless runs, which are all our code, are checked.
    return {"env", "DISPLAY=" + x.display(), "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1",
            test_support::tarvoProgram().string()};
}

constexpr const char* kScreen = "800x1000x24";

TEST(WindowBackendTest, WindowPictureEqualsHeadlessPicture) {
    const test_support::PrivateXServer x(kScreen);
    if (x.display().empty()) GTEST_SKIP() << "Xvfb is not installed";
    const fs::path app = test_support::tarvoProgram();
    ASSERT_TRUE(fs::exists(app)) << "build TarvoCameraHD first";
    const fs::path dir = fs::temp_directory_path() / ("tarvo_window_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "run.script";
    {
        std::ofstream(script) << "wait 1.0\nscreenshot " << (dir / "window.png").string() << "\nquit\n";
    }
    // Each run gets a fresh home: the first run marks the first-run page as seen. On a phone
    // without a notch the first-run page hides the status bar, whose clock differs between a
    // window (real time) and a headless run (virtual time).
    const std::vector<std::string> common = {"--script", script.string(), "--scale", "1", "--lang", "en",
                                             "--device", "plain-phone"};
    std::vector<std::string> windowed = windowCommand(x);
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
    fs::remove_all(dir);
}

TEST(WindowBackendTest, TheWindowAsksOnceAndRemembersUntilReset) {
    const test_support::PrivateXServer x(kScreen);
    if (x.display().empty()) GTEST_SKIP() << "Xvfb is not installed";
    const fs::path dir = fs::temp_directory_path() / ("tarvo_window_ask_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "run.script";
    auto runWindow = [&](const std::string& text, bool reset) {
        std::ofstream(script) << text;
        std::vector<std::string> args = windowCommand(x);
        args.insert(args.end(), {"--script", script.string(), "--lang", "en", "--home", (dir / "home").string()});
        if (reset) args.push_back("--reset-permissions");
        return runProgram(args);
    };
    // First start: the camera, the microphone and the photo library are asked for; allow all but
    // the microphone.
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
    fs::remove_all(dir);
}

TEST(WindowBackendTest, ARefusedCameraShowsNothingSavesNothingAndStaysRefused) {
    const test_support::PrivateXServer x(kScreen);
    if (x.display().empty()) GTEST_SKIP() << "Xvfb is not installed";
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
        std::vector<std::string> args = windowCommand(x);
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

}  // namespace
