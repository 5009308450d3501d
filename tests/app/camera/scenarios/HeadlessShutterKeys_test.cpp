// The built program, run headless: the volume key, the self-timer, the resolution menu and a quick
// action given on the command line, seen from the files the run leaves.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/media/jpeg.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// run overwrites the settings and the script on every call, so a test may run the program twice in
// the same home; any extra arguments go after the script.
class HeadlessShutterKeysTest : public ::testing::Test {
protected:
    int run(const std::string& settings, const std::string& script, std::vector<std::string> extra = {}) {
        fs::create_directories(home_.path() / "Library/Preferences");
        std::ofstream(home_.path() / "Library/Preferences/TarvoCameraHD.json") << settings;
        std::ofstream(home_.path() / "run.script") << script;
        std::vector<std::string> args{test_support::tarvoProgram().string(), "--headless", "--lang", "en", "--home",
                                      home_.path().string(), "--script", (home_.path() / "run.script").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return test_support::runProgram(args);
    }
    // Only files whose extension matches exactly are kept, ".JPG" and not ".jpg". The error_code
    // overload makes a missing Pictures folder give an empty list instead of throwing.
    std::vector<fs::path> files(const std::string& extension) const {
        std::vector<fs::path> found;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(home_.path() / "Pictures", ec)) {
            if (e.path().extension() == extension) found.push_back(e.path());
        }
        return found;
    }
    nlohmann::json settings() const {
        return nlohmann::json::parse(std::ifstream(home_.path() / "Library/Preferences/TarvoCameraHD.json"));
    }

    TempDir home_{"tarvo-headless-keys"};
};

// KEY_CameraPosi 1 starts in photo mode and 0 in video mode, as the files each test expects show
// (.JPG, .MOV).
constexpr const char* kPhotoMode = R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 1})";
constexpr const char* kVideoMode = R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 0})";

TEST_F(HeadlessShutterKeysTest, VolumeKeyTakesOnePhoto) {
    // The three seconds let the camera start before the key is pressed; KEY_VolumeShutterCnt
    // counts the photos the key took.
    ASSERT_EQ(run(kPhotoMode, "wait 3\nvolume up\nwait 3\nquit\n"), 0);
    EXPECT_EQ(files(".JPG").size(), 1u);
    EXPECT_EQ(settings().value("KEY_VolumeShutterCnt", 0), 1);
}

TEST_F(HeadlessShutterKeysTest, VolumeKeyStartsAndStopsAMovie) {
    ASSERT_EQ(run(kVideoMode, "wait 3\nvolume up\nwait 3\nvolume down\nwait 5\nquit\n"), 0);
    EXPECT_EQ(files(".MOV").size(), 1u);
}

TEST_F(HeadlessShutterKeysTest, SelfTimerShootsThreeSecondsLaterAndAResignInBetweenTakesNone) {
    // Opens the self-timer menu and picks the 3-second row.
    const std::string choose3s = "wait 3\ntap-view uiButtonSelfTimer\nwait 0.5\ntap-view selfTimerRow2\nwait 0.5\n";
    // The screenshot comes 2.8 s after the press, just before the timer runs out; the further 3 s
    // let the photo be taken and written.
    ASSERT_EQ(run(kPhotoMode, choose3s + "hold uiButtonRec 0.1\nwait 2.8\nscreenshot " +
                                  (home_.path() / "before.png").string() + "\nwait 3\nquit\n"),
              0);
    EXPECT_EQ(files(".JPG").size(), 1u);
    // Clears the first run's photo so the second run's count starts from zero.
    fs::remove_all(home_.path() / "Pictures");
    // The app resigns 1.5 s into the 3-second countdown; no photo may come, even after it is
    // active again.
    ASSERT_EQ(run(kPhotoMode, choose3s + "hold uiButtonRec 0.1\nwait 1.5\napp resign\nwait 3\napp active\nwait 3\nquit\n"), 0);
    EXPECT_EQ(files(".JPG").size(), 0u);
}

TEST_F(HeadlessShutterKeysTest, ResolutionChoiceChangesTheNextPhoto) {
    ASSERT_EQ(run(kPhotoMode, "wait 3\ntap-view uiButtonResolution\nwait 0.5\ntap-view resolutionRow1\nwait 2\n"
                              "hold uiButtonRec 0.1\nwait 3\nquit\n"),
              0);
    const auto photos = files(".JPG");
    ASSERT_EQ(photos.size(), 1u);
    EXPECT_EQ(settings().value("KEY_SettingResolutionPhotoBack", -1), 0);
    // Decoded at 1/8 scale, so a photo whose long side is 4032 pixels reads as 504.
    const media::Image photo = media::decodeJpegFile(photos.front(), 8);
    EXPECT_EQ(std::max(photo.width(), photo.height()), 4032 / 8);
}

TEST_F(HeadlessShutterKeysTest, QuickActionItem2StartsOnTheBackCameraInVideoMode) {
    // The settings say photo mode; the quick action on the command line must leave the back camera
    // in video mode stored.
    ASSERT_EQ(run(kPhotoMode, "wait 3\nquit\n", {"--quick-action", "ITEM_2"}), 0);
    EXPECT_EQ(settings().value("KEY_CameraPosi", -1), 0);
}

}  // namespace
