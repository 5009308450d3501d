#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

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

}  // namespace
