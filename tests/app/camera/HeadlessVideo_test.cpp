// The built program in a headless run: video mode from the settings file, two taps on the shutter
// 3 s apart, and what is left in the library and in Documents.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "app/shared/Localization.h"
#include "tests/app/camera/fixtures/HeadlessRun.h"
#include "tests/app/camera/fixtures/ScreenPicture.h"
#include "tests/app/camera/fixtures/VideoScreenFixture.h"
#include "tests/support/run_program.h"

namespace camera::videotest {
namespace {

const std::filesystem::path kProgram = test_support::tarvoProgram();

class HeadlessVideoTest : public ::testing::Test {
protected:
    HeadlessVideoTest() : home_(makeTempHome()) {}
    ~HeadlessVideoTest() override {
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
    }

    // Video mode and the first-run tutorial already seen.
    void writeSettings(const std::string& json) {
        std::filesystem::create_directories(home_ / "Library/Preferences");
        std::ofstream(home_ / "Library/Preferences/TarvoCameraHD.json") << json;
    }

    int runScript(const std::string& lines) {
        const std::filesystem::path script = home_ / "record.txt";
        std::ofstream(script) << lines;
        return test_support::runProgramCapture(
                   {kProgram.string(), "--headless", "--home", home_.string(), "--script", script.string()})
            .exitCode;
    }

    std::filesystem::path home_;
};

const char* kRecordThreeSeconds =
    "wait 2\n"
    "tap-view uiButtonRec\n"
    "wait 3\n"
    "tap-view uiButtonRec\n"
    "wait 3\n"
    "quit\n";

TEST_F(HeadlessVideoTest, ThreeSecondRecordingLandsInTheLibrary) {
    ASSERT_TRUE(std::filesystem::exists(kProgram));
    writeSettings(R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 0})");
    ASSERT_EQ(runScript(kRecordThreeSeconds), 0);
    const std::filesystem::path movie = home_ / "Pictures/IMG_0001.MOV";
    ASSERT_TRUE(std::filesystem::exists(movie));
    const std::string probed = probe(movie);
    EXPECT_NE(probed.find("codec_name=h264"), std::string::npos) << probed;
    EXPECT_NE(probed.find("codec_name=aac"), std::string::npos) << probed;
    const auto duration = probeDuration(probed);
    ASSERT_TRUE(duration) << probed;
    EXPECT_NEAR(*duration, 3.0, 0.3);
    EXPECT_EQ(probed.find("ISO6709"), std::string::npos) << probed;
    // A headless run's wall clock is the manual clock's, as its photos' dates are: the tap came
    // 2 s into it.
    EXPECT_EQ(movieCreateDates(movie), twoTrackCreateDates(core::ManualClock::defaultWallStart() + std::chrono::seconds(2)));
    EXPECT_FALSE(std::filesystem::exists(home_ / "Documents/output_TarvoCam.mov"));
}

TEST_F(HeadlessVideoTest, MovieGpsTaggingWritesTheLocation) {
    writeSettings(R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 0, "KEY_VideoGpsUse": true})");
    // Location permission is asked for when the application becomes active with a GPS setting on.
    ASSERT_EQ(runScript(std::string("location 35.6895 139.6917 40\napp resign\napp active\n") + kRecordThreeSeconds), 0);
    const std::string probed = probe(home_ / "Pictures/IMG_0001.MOV");
    EXPECT_NE(probed.find("+35.6895+139.6917"), std::string::npos) << probed;
}

TEST_F(HeadlessVideoTest, FailingLibraryKeepsTheMovieInDocuments) {
    writeSettings(R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 0})");
    // An index that cannot be opened: the program runs without a photo library.
    std::filesystem::create_directories(home_ / "Library/Photos/index.sqlite");
    ASSERT_EQ(runScript(kRecordThreeSeconds), 0);
    const std::filesystem::path kept = home_ / "Documents/output_TarvoCam.mov";
    ASSERT_TRUE(std::filesystem::exists(kept));
    const std::string probed = probe(kept);
    EXPECT_NE(probed.find("codec_name=h264"), std::string::npos) << probed;
    EXPECT_FALSE(std::filesystem::exists(home_ / "Pictures/IMG_0001.MOV"));
}

// A quit stops the recording as leaving does and waits for its movie to reach the library, so the
// next start has nothing to offer.
TEST_F(HeadlessVideoTest, AQuitWhileRecordingSavesTheMovieFirst) {
    writeSettings(R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 0})");
    ASSERT_EQ(runScript("wait 2\ntap-view uiButtonRec\nwait 2\nquit\n"), 0);
    const std::filesystem::path movie = home_ / "Pictures/IMG_0001.MOV";
    ASSERT_TRUE(std::filesystem::exists(movie));
    const std::string probed = probe(movie);
    EXPECT_NE(probed.find("codec_name=h264"), std::string::npos) << probed;
    const auto duration = probeDuration(probed);
    ASSERT_TRUE(duration) << probed;
    EXPECT_NEAR(*duration, 2.0, 0.3);
    EXPECT_FALSE(std::filesystem::exists(home_ / "Documents/output_TarvoCam.mov"));

    const testing::HeadlessRun next = testing::runHeadless(home_, "wait 1\n");
    ASSERT_EQ(next.exitCode, 0);
    ASSERT_TRUE(next.tree.is_object());
    ASSERT_TRUE(app::setLanguage("en", std::filesystem::path(TARVO_BINARY_DIR) / "resources"));
    EXPECT_FALSE(testing::treeHasText(next.tree, app::localized("VideoRecovery_Msg")));
}

}  // namespace
}  // namespace camera::videotest
