// The built program, run headless: an alert's Settings button opens the application's page of the
// system settings, where each permission's answer is shown and switched; closing the page is
// coming back to the application, which then uses what was allowed without a restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/camera/screen/CameraSeams.h"
#include "app/shared/Localization.h"
#include "tests/app/camera/fixtures/HeadlessRun.h"
#include "tests/app/camera/fixtures/ScreenHarness.h"
#include "tests/app/camera/fixtures/ScreenPicture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/view_tree.h"

namespace {

namespace fs = std::filesystem;
using camera::testing::HeadlessRun;
using camera::testing::previewColour;
using camera::testing::runHeadless;
using camera::testing::treeHasText;
using test_support::findView;

// Two seconds for the capture to start and its alert to come, then its Settings button.
constexpr const char* kToTheSettings = "wait 2\ntap-view alertAction1\nwait 0.5\n";

// SetUp writes settings for photo mode with the tutorial off. The permission answers are kept in a
// separate file that each test writes before it runs and reads back afterwards.
class HeadlessSystemSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(test_support::tarvoProgram())) << "build TarvoCameraHD first";
        fs::create_directories(prefs());
        std::ofstream(prefs() / "TarvoCameraHD.json") << R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 1})";
    }

    fs::path prefs() const { return home_.path() / "Library" / "Preferences"; }
    void storeAnswers(const std::string& json) const { std::ofstream(prefs() / "TarvoCameraHD.permissions.json") << json; }
    nlohmann::json storedAnswers() const {
        std::ifstream in(prefs() / "TarvoCameraHD.permissions.json");
        // Parsed with exceptions off, so a missing or malformed file gives a discarded value here
        // instead of throwing.
        return nlohmann::json::parse(in, nullptr, false);
    }

    // The HeadlessRun it returns carries the exit code, the printed view tree and the screenshot
    // file.
    HeadlessRun run(const std::string& script, const std::string& lang = "en", const std::vector<std::string>& arguments = {}) {
        return runHeadless(home_.path(), script, lang, arguments);
    }

    TempDir home_{"tarvo-system-settings"};
};

TEST_F(HeadlessSystemSettingsTest, AnAlertsSettingsButtonShowsEachPermissionWithItsAnswer) {
    struct Row {
        const char* id;
        const char* answer;
        bool on;
    };
    struct Case {
        const char* name;
        const char* lang;
        // A permission left out of this JSON is one the person has not been asked about yet.
        const char* answers;  // what the permission file holds before the start
        const char* camera;   // the page's texts in the language
        const char* done;
        // One row each for camera, microphone, photos and location.
        Row rows[4];
    };
    const Case cases[] = {
        {"the refused camera's alert, in English", "en", R"({"camera": "denied", "microphone": "granted"})", "Camera", "Done",
         {{"settingsCamera", "Not Allowed", false},
          {"settingsMicrophone", "Allowed", true},
          {"settingsPhotos", "Not Asked", false},
          {"settingsLocation", "Not Asked", false}}},
        {"the refused photo library's alert, in Japanese", "ja", R"({"photos": "denied", "microphone": "granted"})", "カメラ",
         "完了",
         {{"settingsCamera", "許可", true},
          {"settingsMicrophone", "許可", true},
          {"settingsPhotos", "許可しない", false},
          {"settingsLocation", "未確認", false}}},
    };
    // Both cases share one home; storeAnswers replaces the permission file before each run.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeAnswers(c.answers);
        const HeadlessRun r = run(std::string(kToTheSettings) + "quit\n", c.lang);
        ASSERT_EQ(r.exitCode, 0);
        // The page is looked up by its view id, so this works in any language; on failure the
        // whole tree is printed.
        const nlohmann::json* page = findView(r.tree.at("root"), "systemSettings");
        ASSERT_NE(page, nullptr) << r.tree.dump();
        EXPECT_TRUE(treeHasText(*page, c.camera));
        const nlohmann::json* done = findView(r.tree.at("root"), "settingsDone");
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->value("text", ""), c.done);
        for (const Row& row : c.rows) {
            SCOPED_TRACE(row.id);
            const nlohmann::json* cell = findView(*page, row.id);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->value("detail", ""), row.answer);
            const nlohmann::json* toggle = findView(*cell, std::string(row.id) + "Switch");
            ASSERT_NE(toggle, nullptr);
            // The default is the opposite of the expected state, so a switch with no "on" key
            // fails the check.
            EXPECT_EQ(toggle->value("on", !row.on), row.on);
        }
    }
}

TEST_F(HeadlessSystemSettingsTest, AllowingTheCameraThereShowsItsPictureOnComingBack) {
    app::setLanguage("en", camera::testing::kResources);
    storeAnswers(R"({"camera": "denied", "microphone": "granted", "photos": "granted"})");
    // Each tap flips its switch: the camera goes from denied to allowed and the microphone from
    // granted to refused.
    const HeadlessRun r = run(std::string(kToTheSettings) +
                      "tap-view settingsCameraSwitch\ntap-view settingsMicrophoneSwitch\ntap-view settingsDone\n"
                      "wait 2\nscreenshot {shot}\nquit\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(findView(r.tree.at("root"), "systemSettings"), nullptr) << "the page is closed";
    // The camera-not-allowed message must be gone from every view, and the preview must show a
    // picture again.
    EXPECT_FALSE(treeHasText(r.tree, app::localized("Camera_Non_Msg")));
    EXPECT_GT(previewColour(r.tree, r.shot), 10.0) << "the live picture, uncovered";
    const nlohmann::json stored = storedAnswers();
    EXPECT_EQ(stored.value("camera", ""), "granted");
    // Switching off the microphone is stored as denied, not as never asked.
    EXPECT_EQ(stored.value("microphone", ""), "denied");
}

// The photo library allowed there: the next photo shows in the thumbnail, as after a new start.
TEST_F(HeadlessSystemSettingsTest, AllowingThePhotoLibraryThereStartsTheThumbnail) {
    // Only the photo library is refused. After it is allowed, a photo taken without a restart must
    // show up in the thumbnail view as an image.
    storeAnswers(R"({"camera": "granted", "microphone": "granted", "photos": "denied"})");
    const HeadlessRun r = run(std::string(kToTheSettings) +
                              "tap-view settingsPhotosSwitch\ntap-view settingsDone\nwait 2\ntap-view uiButtonRec\nwait 2\nquit\n");
    ASSERT_EQ(r.exitCode, 0);
    const nlohmann::json* thumbnail = findView(r.tree.at("root"), "uiNewImageView");
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_TRUE(thumbnail->contains("image")) << thumbnail->dump();
    EXPECT_EQ(storedAnswers().value("photos", ""), "granted");
}

// Started with the settings address (the desktop entry's action), the program opens on that page
// without an alert first, and Done comes back to the camera with what was switched there.
TEST_F(HeadlessSystemSettingsTest, StartedWithTheSettingsAddressItOpensOnThePage) {
    storeAnswers(R"({"camera": "denied", "microphone": "granted", "photos": "granted"})");
    // The address goes in as a program argument, the way the desktop entry's action passes it.
    const std::vector<std::string> address = {camera::kOpenSettingsURL};
    {
        // The inner block keeps this run's result apart from the second run's r below.
        const HeadlessRun r = run("wait 1\nquit\n", "en", address);
        ASSERT_EQ(r.exitCode, 0);
        const nlohmann::json* cell = findView(r.tree.at("root"), "settingsCamera");
        ASSERT_NE(cell, nullptr) << r.tree.dump();
        EXPECT_EQ(cell->value("detail", ""), "Not Allowed");
    }
    // The first run switched nothing, so the camera is still refused here. This run allows it and
    // closes the page, and the live picture must show.
    const HeadlessRun r = run("wait 1\ntap-view settingsCameraSwitch\ntap-view settingsDone\nwait 2\nscreenshot {shot}\nquit\n",
                              "en", address);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(findView(r.tree.at("root"), "systemSettings"), nullptr) << "the page is closed";
    EXPECT_GT(previewColour(r.tree, r.shot), 10.0) << "the live picture";
    EXPECT_EQ(storedAnswers().value("camera", ""), "granted");
}

}  // namespace
