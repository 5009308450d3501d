// The built program in headless runs: a device turned by the script turns the controls, and the
// mode chooser switches photo to video 0.1 s after the choice with the change cover up meanwhile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/run_program.h"
#include "tests/support/view_tree.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProgram = test_support::tarvoProgram();

// Each test gets a fresh home directory from TempDir, and the constructor writes the settings file
// before any run, so every program start in a test reads these values unless an earlier run in the
// same test has rewritten them.
class HeadlessOrientationTest : public ::testing::Test {
protected:
    HeadlessOrientationTest() {
        fs::create_directories(home_ / "Library/Preferences");
        // Photo mode, and the first-run tutorial already seen.
        std::ofstream(home_ / "Library/Preferences/TarvoCameraHD.json") << R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 1})";
    }

    // Runs the script with --print-tree; the tree's output goes to tree.json.
    int run(const std::string& script) {
        // The script file is overwritten on each call, so a second run in one test replaces the
        // first script but keeps the same home and whatever settings the first run saved.
        std::ofstream(home_ / "run.script") << script;
        const std::string out = (home_ / "tree.json").string();
        std::vector<std::string> args = {kProgram.string(), "--headless", "--lang", "en", "--home", home_.string(),
                                         "--script", (home_ / "run.script").string(), "--print-tree"};
        // The exit code is returned for the caller to check; because --print-tree is always
        // passed, tree.json holds the view tree of the latest run only.
        return test_support::runProgramTo(args, out);
    }

    // This parses the file left by the most recent run(), so it must be called after run() and
    // before the next one.
    nlohmann::json tree() const { return nlohmann::json::parse(std::ifstream(home_ / "tree.json")); }

    static const nlohmann::json* find(const nlohmann::json& v, const std::string& id) {
        return test_support::findView(v, id);
    }

    // This reads the mode the program itself saved back into the settings file; the -1 default for
    // a missing key makes both the photo (1) and video (0) checks fail rather than pass by
    // accident.
    long cameraPosi() const {
        const auto settings = nlohmann::json::parse(std::ifstream(home_ / "Library/Preferences/TarvoCameraHD.json"));
        return settings.value("KEY_CameraPosi", -1L);
    }

    TempDir homeDir_{"tarvo-orient"};
    const fs::path home_ = homeDir_.path();
};

TEST_F(HeadlessOrientationTest, LandscapeLeftTurnsTheControlsAQuarter) {
    ASSERT_TRUE(fs::exists(kProgram));
    // Only the view tree is checked afterwards; the screenshot path is used just to confirm that a
    // file gets written.
    ASSERT_EQ(run("wait 1\norientation 3\nwait 0.5\nscreenshot " + (home_ / "turned.png").string() + "\nquit\n"), 0);
    const auto t = tree();
    for (const char* id : {"uiButtonRec", "uiButtonAeLock", "uiNewImageBaseView"}) {
        const auto* v = find(t["root"], id);
        ASSERT_NE(v, nullptr) << id;
        ASSERT_TRUE(v->contains("rotation")) << id;
        // 1.571 is π/2 to three places, a quarter turn; the 1e-3 tolerance absorbs that rounding.
        EXPECT_NEAR((*v)["rotation"].get<double>(), 1.571, 1e-3) << id;
    }
    // Nothing else turns.
    for (const char* id : {"uiButtonPosiChange", "uiButtonSetting", "uiSliderZoom"}) {
        const auto* v = find(t["root"], id);
        ASSERT_NE(v, nullptr) << id;
        EXPECT_FALSE(v->contains("rotation")) << id;
    }
    EXPECT_TRUE(fs::exists(home_ / "turned.png"));
}

TEST_F(HeadlessOrientationTest, FaceUpAfterLandscapeKeepsTheTurnAndPortraitUndoesIt) {
    ASSERT_EQ(run("wait 1\norientation 4\nwait 0.5\norientation 5\nwait 0.5\nquit\n"), 0);
    const auto landscape = tree();
    const auto* rec = find(landscape["root"], "uiButtonRec");
    ASSERT_NE(rec, nullptr);
    // 4.712 is 3π/2; value() falls back to 0.0 when the key is absent, so a missing rotation fails
    // the check instead of throwing.
    EXPECT_NEAR(rec->value("rotation", 0.0), 4.712, 1e-3);

    ASSERT_EQ(run("wait 1\norientation 2\nwait 0.5\norientation 1\nwait 0.5\nquit\n"), 0);
    const auto portrait = tree();
    rec = find(portrait["root"], "uiButtonRec");
    ASSERT_NE(rec, nullptr);
    // Portrait removes the rotation key entirely rather than setting it to zero.
    EXPECT_FALSE(rec->contains("rotation"));
}

TEST_F(HeadlessOrientationTest, VideoChoiceSwitchesAfterATenthWithTheCoverUp) {
    const std::string choose = "wait 1\ntap-view uiButtonPosiChange\nwait 0.1\ntap-view posiVideo\n";
    // 0.05 s after the choice: the chooser is gone, the cover is up, the mode is still photo.
    ASSERT_EQ(run(choose + "wait 0.05\nquit\n"), 0);
    auto t = tree();
    // The chooser counts as gone when findView finds no view with that id anywhere under the root.
    EXPECT_EQ(find(t["root"], "positionChangeView"), nullptr);
    const auto* cover = find(t["root"], "uiMovieChangeView");
    ASSERT_NE(cover, nullptr);
    EXPECT_DOUBLE_EQ((*cover)["alpha"].get<double>(), 1.0);
    // The first run has saved no change yet, so the second run below also starts in photo mode.
    EXPECT_EQ(cameraPosi(), 1);

    // 0.1 s after the choice: video.
    ASSERT_EQ(run(choose + "wait 0.1\nquit\n"), 0);
    // The same choice followed by a 0.1 s wait is long enough for the switch to be saved as 0.
    EXPECT_EQ(cameraPosi(), 0);
}

TEST_F(HeadlessOrientationTest, TheCurrentModeIsDimmedAndDoesNothing) {
    ASSERT_EQ(run("wait 1\ntap-view uiButtonPosiChange\nwait 0.1\ntap-view posiPhoto\nwait 0.5\nquit\n"), 0);
    const auto t = tree();
    const auto* chooser = find(t["root"], "positionChangeView");
    ASSERT_NE(chooser, nullptr) << "still open";
    const auto& f = (*chooser)["frame"];
    EXPECT_DOUBLE_EQ(f[1].get<double>(), 50.0);
    EXPECT_DOUBLE_EQ(f[3].get<double>(), 728.0);
    const auto* photo = find(t["root"], "posiPhoto");
    ASSERT_NE(photo, nullptr);
    // An alpha of 0.5 is the dimmed look of the current mode; the mode check below shows the tap
    // changed nothing.
    EXPECT_DOUBLE_EQ((*photo)["alpha"].get<double>(), 0.5);
    EXPECT_EQ(cameraPosi(), 1);
}

}  // namespace
