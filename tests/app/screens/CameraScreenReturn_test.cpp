// The camera screen with the real settings screen and tutorial in front of it, as the program
// runs them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/screens/ScreenFactories.h"
#include "app/screens/TutorialPageController.h"
#include "app/screens/optionController.h"
#include "app/screens/optionNaviController.h"
#include "tests/app/camera/fixtures/ScreenHarness.h"

namespace {

using camera::testing::HarnessOptions;
using camera::testing::ScreenHarness;

// Builds harness options that register the screen factories with the camera services, so the
// settings screen and the tutorial come up as real screens; a false tutorialSeen also reaches the
// harness, and the second test gets the tutorial first with it.
HarnessOptions withScreens(bool tutorialSeen = true) {
    HarnessOptions o;
    o.tutorialSeen = tutorialSeen;
    o.configureServices = [](camera::CameraServices& s) { screens::addScreenFactories(s); };
    return o;
}

// A tap on the middle of a view on screen; false when it is not there.
bool tapView(ScreenHarness& h, const std::string& id) {
    // Returns false instead of asserting, so the caller chooses ASSERT or EXPECT and can attach
    // the id; the middle of the bounds is converted to window points by passing nullptr as the
    // target.
    auto v = h.window_->rootView().findByIdentifier(id);
    if (!v || !v->isVisibleOnScreen()) return false;
    const ui::Rect b = v->bounds();
    h.window_->tap(v->convertPointTo({b.midX(), b.midY()}, nullptr));
    return true;
}

// Flips all seven switches once and returns, then checks both the store's file and the camera
// screen's state; the six plain switches are expected to end true, so they must start false.
TEST(CameraScreenReturnTest, SwitchesOfTheSettingsScreenReachTheCameraScreen) {
    ScreenHarness h(camera::testing::makeTempHome(), true, withScreens());
    h.showScreen();
    ASSERT_EQ(h.vc_->setup.i_NowCameraPosi, camera::CameraPosiPhoto);
    ASSERT_FALSE(h.vc_->preview.uiGridView);
    // The stabilisation switch's starting value is read first because the test does not fix it;
    // the checks below expect its inverse.
    const bool stabilisation = SettingFile::getSettingStabiliza();
    ASSERT_TRUE(tapView(h, "uiButtonSetting"));
    // One second of the manual clock lets the settings screen's presentation finish before its top
    // controller is checked.
    h.run(1);
    auto navi = std::dynamic_pointer_cast<screens::optionNaviController>(h.window_->topViewController());
    ASSERT_TRUE(navi);
    EXPECT_EQ(h.vc_->setup.i_Proc, camera::ScreenProcSetting);
    for (const char* id : {"swGpsUse", "swGridDisp", "swDateInsert", "swFrontInversion", "swBurst", "swVideoGpsUse",
                           "swStabiliza"})
        EXPECT_TRUE(tapView(h, id)) << id;
    ASSERT_TRUE(tapView(h, "actBtnBack"));
    // The back transition needs up to two seconds before the camera screen is on top again and its
    // state has changed back to ScreenProcCamera.
    h.run(2);
    EXPECT_EQ(h.window_->topViewController(), h.vc_);
    EXPECT_EQ(h.vc_->setup.i_Proc, camera::ScreenProcCamera);

    // The store's file holds every new value.
    store::UserDefaults reread(sys::currentSandbox().preferences, SettingFile::kStandardSuiteName);
    for (const char* key : {"KEY_GpsUse", "KEY_GridDisp", "KEY_DateInsert", "KEY_FrontInversion", "KEY_Burst",
                            "KEY_VideoGpsUse"})
        EXPECT_TRUE(reread.boolForKey(key)) << key;
    EXPECT_EQ(reread.boolForKey("KEY_SettingStabiliza"), !stabilisation);
    // The camera screen read them again: the grid over the preview, the stabilisation mode.
    EXPECT_TRUE(h.vc_->preview.uiGridView);
    EXPECT_EQ(h.vc_->capture.b_StabilizaMode, !stabilisation);
}

// The first harness lives in its own scope, so it is destroyed before the second one opens the
// same home and sees only what the first left in its files.
TEST(CameraScreenReturnTest, TutorialShownOnceOnAFreshHome) {
    const auto home = camera::testing::makeTempHome();
    {
        ScreenHarness h(home, false, withScreens(false));
        h.showScreen();
        auto tutorial = std::dynamic_pointer_cast<screens::TutorialPageController>(h.window_->topViewController());
        ASSERT_TRUE(tutorial);
        EXPECT_EQ(h.vc_->setup.i_Proc, camera::ScreenProcTutorial);
        // The stored flag is still false while the tutorial is on screen.
        EXPECT_FALSE(SettingFile::getTutorial1());
        // Each pass is a drag from x 300 to 40 with a little vertical drift; two of them go from
        // the first page to the third, the only page with a close button.
        for (int i = 0; i < 2; ++i) {
            h.window_->touchBegan(1, {300, 300});
            h.window_->touchMoved(1, {200, 300});
            h.window_->touchMoved(1, {40, 302});
            h.window_->touchEnded(1, {40, 302});
            h.run(1);
        }
        ASSERT_TRUE(tapView(h, "uiButtonClose"));
        h.run(2);
        EXPECT_EQ(h.window_->topViewController(), h.vc_);
        // After closing, the camera screen no longer holds the tutorial controller.
        EXPECT_FALSE(h.vc_->presentation.uiTutorialCont);
    }
    // Same home, so the settings written by the first run are read here and the camera screen is
    // on top straight away.
    ScreenHarness again(home, true, withScreens(false));
    again.showScreen();
    EXPECT_EQ(again.window_->topViewController(), again.vc_);
}

}  // namespace
