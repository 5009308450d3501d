#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/view_tree.h"

namespace {

std::string todayProgram() { return (std::filesystem::path(TARVO_BINARY_DIR) / "TarvoCamHDW").string(); }

// A headless run taps through the application's script commands and shows the URL it would open.
TEST(TodayProgram, AScriptedTapLeavesTheModeBelowTheHomeAndShowsTheUrl) {
    TempDir dir;
    const auto script = dir.path() / "taps.script";
    std::ofstream(script) << "tap-view photobtn\ntap-view videobtn\n";
    const test_support::RunResult run = test_support::runProgramCapture(
        {todayProgram(), "--headless", "--home", (dir.path() / "home").string(), "--script", script.string()});
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "opened tarvocamerahd://\nopened tarvocamerahd://\n");
    std::ifstream group(dir.path() / "home" / "Library" / "Preferences" / "group.tarvocamerahd.json");
    EXPECT_EQ(nlohmann::json::parse(group), (nlohmann::json{{"mode", "video"}}));
}

// A launch-mode file that does not parse is kept aside at the tap, which says where, once, and
// leaves its mode in a new file.
TEST(TodayProgram, ADamagedLaunchModeFileIsKeptAsideAndNamed) {
    TempDir dir;
    const auto preferences = dir.path() / "home" / "Library" / "Preferences";
    std::filesystem::create_directories(preferences);
    std::ofstream(preferences / "group.tarvocamerahd.json") << "{\"mode\": \"vid";
    const auto script = dir.path() / "taps.script";
    std::ofstream(script) << "tap-view photobtn\ntap-view videobtn\n";
    const test_support::RunResult run = test_support::runProgramCapture(
        {todayProgram(), "--headless", "--home", (dir.path() / "home").string(), "--script", script.string()},
        test_support::ErrorOutput::Captured);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(preferences)) {
        if (entry.path().filename().string().rfind("group.tarvocamerahd.json.corrupt-", 0) == 0) kept.push_back(entry.path());
    }
    ASSERT_EQ(kept.size(), 1u) << run.out;
    const std::string said = "TarvoCamHDW: the launch mode in " + (preferences / "group.tarvocamerahd.json").string() +
                             " could not be read; the file was kept as " + kept[0].string() + "\n";
    EXPECT_EQ(run.out, said + "opened tarvocamerahd://\nopened tarvocamerahd://\n");
    std::ifstream group(preferences / "group.tarvocamerahd.json");
    EXPECT_EQ(nlohmann::json::parse(group), (nlohmann::json{{"mode", "video"}}));
}

// The strip shows its two buttons and nothing over them: above the buttons it is its background
// alone (measured by ImageMagick).
TEST(TodayProgram, NoClockIsDrawnOverTheStrip) {
    TempDir dir;
    const auto shot = dir.path() / "strip.png";
    const auto script = dir.path() / "look.script";
    std::ofstream(script) << "screenshot " << shot.string() << "\n";
    ASSERT_EQ(test_support::runProgramCapture({todayProgram(), "--headless", "--home", (dir.path() / "home").string(),
                                               "--script", script.string(), "--scale", "2", "--lang", "en"})
                  .exitCode,
              0);
    // The buttons begin 6 points down; the band above them spans the whole width.
    const test_support::RunResult spread = test_support::runProgramCapture(
        {"convert", shot.string(), "-crop", "640x10+0+0", "-format", "%[fx:standard_deviation]", "info:"});
    ASSERT_EQ(spread.exitCode, 0);
    EXPECT_EQ(std::stod(spread.out), 0.0) << "something is drawn above the buttons";
}

TEST(TodayProgram, AScriptLineItCannotRunEndsWithExitCodeOne) {
    TempDir dir;
    const auto script = dir.path() / "bad.script";
    std::ofstream(script) << "tap-view uiButtonRec\n";
    EXPECT_EQ(test_support::runProgramCapture({todayProgram(), "--headless", "--home", dir.path().string(), "--script",
                                               script.string()},
                                              true)
                  .exitCode,
              1);
    EXPECT_EQ(test_support::runProgramCapture({todayProgram(), "--timeline"}, true).exitCode, 2);
}

// A launcher window has no status bar: its tree lists none, and above the photo button's title
// the button shows nothing but its own colour (a clock drawn over the strip would show there).
TEST(TodayProgram, NoStatusBarIsDrawnOverTheButtons) {
    for (const char* lang : {"en", "ja"}) {
        SCOPED_TRACE(lang);
        TempDir dir;
        const auto shot = dir.path() / "strip.png";
        const auto script = dir.path() / "shot.script";
        std::ofstream(script) << "screenshot " << shot.string() << "\n";
        const test_support::RunResult run =
            test_support::runProgramCapture({todayProgram(), "--headless", "--lang", lang, "--home",
                                             (dir.path() / "home").string(), "--script", script.string(), "--print-tree"});
        ASSERT_EQ(run.exitCode, 0);
        const auto tree = nlohmann::json::parse(run.out);
        EXPECT_FALSE(tree.contains("statusBar"));
        const auto* photo = test_support::findView(tree["root"], "photobtn");
        ASSERT_NE(photo, nullptr);
        const auto f = (*photo)["frame"].get<std::vector<double>>();
        // From inside the rounded corners down to a little above the title's line.
        const int x = static_cast<int>(f[0]) + 12;
        const int y = static_cast<int>(f[1]) + 2;
        const int w = static_cast<int>(f[2]) - 24;
        const int h = static_cast<int>(f[3] / 2) - 12 - 2;
        ASSERT_GT(h, 3);
        const test_support::RunResult colours = test_support::runProgramCapture(
            {"convert", shot.string(), "-crop",
             std::to_string(w) + "x" + std::to_string(h) + "+" + std::to_string(x) + "+" + std::to_string(y), "+repage",
             "-format", "%k", "info:"});
        ASSERT_EQ(colours.exitCode, 0);
        EXPECT_EQ(colours.out, "1");
    }
}

}  // namespace
