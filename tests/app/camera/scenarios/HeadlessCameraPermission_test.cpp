// The built program, run headless: the camera is asked for when the capture first starts, and the
// script gives the answer. A refused camera shows no picture, takes no photo and says why; the
// answer holds at the next start until the script grants the camera again or forgets the answer.
// What the script does not answer is granted for its run only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/shared/Localization.h"
#include "tests/app/camera/fixtures/HeadlessRun.h"
#include "tests/app/camera/fixtures/ScreenHarness.h"
#include "tests/app/camera/fixtures/ScreenPicture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using camera::testing::HeadlessRun;
using camera::testing::previewColour;
using camera::testing::runHeadless;
using camera::testing::treeHasText;

constexpr const char* kSettings = R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 1})";
// Two seconds for the capture to start, then a look at the screen.
constexpr const char* kLook = "wait 2\nscreenshot {shot}\n";
// The same, with a press of the shutter and time for a photo to be saved.
constexpr const char* kShootAndLook = "wait 2\ntap-view uiButtonRec\nwait 2\nscreenshot {shot}\n";
// The alert in front is put away (the run fails when there is none), then the shutter is pressed.
constexpr const char* kDismissAndShoot = "wait 2\nalert 0\ntap-view uiButtonRec\nwait 2\n";

class HeadlessCameraPermissionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(test_support::tarvoProgram())) << "build TarvoCameraHD first";
        fs::create_directories(home_.path() / "Library" / "Preferences");
        std::ofstream(home_.path() / "Library" / "Preferences" / "TarvoCameraHD.json") << kSettings;
        app::setLanguage("en", camera::testing::kResources);
    }

    // Runs `answers` (permission lines), then `then`.
    HeadlessRun start(const std::string& answers, const std::string& then) { return runHeadless(home_.path(), answers + then); }

    std::size_t photosSaved() const {
        std::size_t n = 0;
        if (!fs::exists(home_.path() / "Pictures")) return 0;
        for (const auto& e : fs::directory_iterator(home_.path() / "Pictures")) n += e.path().extension() == ".JPG";
        return n;
    }

    std::optional<std::string> storedAnswer(const std::string& permission) const {
        std::ifstream in(home_.path() / "Library" / "Preferences" / "TarvoCameraHD.permissions.json");
        const auto j = nlohmann::json::parse(in, nullptr, false);
        if (!j.is_object() || !j.contains(permission)) return std::nullopt;
        return j.at(permission).get<std::string>();
    }
    std::optional<std::string> storedCameraAnswer() const { return storedAnswer("camera"); }

    TempDir home_{"tarvo-camera-permission"};
};

TEST_F(HeadlessCameraPermissionTest, ARefusedCameraShowsNothingSavesNothingAndStaysRefused) {
    const std::string refusal = app::localized("Camera_Non_Msg");
    {
        SCOPED_TRACE("first start: the script refuses the camera and the microphone");
        const HeadlessRun s = start("permission camera deny\npermission microphone deny\n", kLook);
        ASSERT_EQ(s.exitCode, 0);
        EXPECT_TRUE(treeHasText(s.tree, refusal));
        EXPECT_GE(previewColour(s.tree, s.shot), 0.0);
        EXPECT_LT(previewColour(s.tree, s.shot), 2.0) << "no picture behind the covers";
        EXPECT_EQ(storedCameraAnswer(), std::optional<std::string>("denied"));
    }
    {
        SCOPED_TRACE("second start: nothing is asked, the refusal holds");
        const HeadlessRun s = start("", kLook);
        ASSERT_EQ(s.exitCode, 0);
        EXPECT_TRUE(treeHasText(s.tree, refusal));
        EXPECT_LT(previewColour(s.tree, s.shot), 2.0);
    }
    {
        SCOPED_TRACE("third start: past the alert, the shutter saves nothing");
        ASSERT_EQ(start("", kDismissAndShoot).exitCode, 0);
        EXPECT_EQ(photosSaved(), 0u);
        EXPECT_EQ(storedCameraAnswer(), std::optional<std::string>("denied"));
    }
}

TEST_F(HeadlessCameraPermissionTest, ARefusedCameraComesBackWhenGrantedOrForgotten) {
    struct Case {
        const char* change;
        std::optional<std::string> kept;
    };
    // A forgotten answer is asked again, and nobody answers it: granted for that run only.
    for (const Case& c : {Case{"permission camera grant\n", "granted"}, Case{"permission camera reset\n", std::nullopt}}) {
        const char* change = c.change;
        SCOPED_TRACE(change);
        fs::remove_all(home_.path() / "Pictures");
        ASSERT_EQ(start("permission camera deny\n", kDismissAndShoot).exitCode, 0);
        ASSERT_EQ(photosSaved(), 0u);
        const HeadlessRun s = start(change, kShootAndLook);
        ASSERT_EQ(s.exitCode, 0);
        EXPECT_FALSE(treeHasText(s.tree, app::localized("Camera_Non_Msg")));
        EXPECT_EQ(photosSaved(), 1u);
        EXPECT_GT(previewColour(s.tree, s.shot), 10.0) << "the live picture";
        EXPECT_EQ(storedCameraAnswer(), c.kept);
    }
}

TEST_F(HeadlessCameraPermissionTest, OnlyAMovieSessionAsksForTheMicrophone) {
    const std::string micOff = app::localized("Mic_Non_Msg");
    {
        SCOPED_TRACE("photo mode: the picture comes, the microphone is not asked for");
        const HeadlessRun s = start("permission microphone deny\n", kLook);
        ASSERT_EQ(s.exitCode, 0);
        EXPECT_GT(previewColour(s.tree, s.shot), 10.0) << "the live picture";
        EXPECT_EQ(storedCameraAnswer(), std::nullopt) << "granted for the run only";
        EXPECT_EQ(storedAnswer("microphone"), std::nullopt);
        EXPECT_FALSE(treeHasText(s.tree, micOff));
    }
    std::ofstream(home_.path() / "Library" / "Preferences" / "TarvoCameraHD.json")
        << R"({"KEY_Tutorial1": false, "KEY_CameraPosi": 0})";
    {
        SCOPED_TRACE("video mode: asked and refused, the picture shows all the same");
        const HeadlessRun s = start("permission microphone deny\n", kLook);
        ASSERT_EQ(s.exitCode, 0);
        EXPECT_GT(previewColour(s.tree, s.shot), 10.0) << "the live picture";
        EXPECT_EQ(storedAnswer("microphone"), std::optional<std::string>("denied"));
    }
    {
        SCOPED_TRACE("the next start in video mode says that the microphone is off");
        const HeadlessRun s = start("", kLook);
        ASSERT_EQ(s.exitCode, 0);
        EXPECT_TRUE(treeHasText(s.tree, micOff));
    }
}

}  // namespace
