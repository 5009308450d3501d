// The self-timer on the manual clock: the chooser, the countdown, the shot through the ordinary
// trigger, cancelling, and the screen's other controls while it counts.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/camera/views/SelfTimerSelectView.h"
#include "platform/photos/library.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "tests/app/camera/fixtures/ScreenHarness.h"

namespace camera {
namespace {

using testing::makeTempHome;
using testing::ScreenHarness;

// Each test starts from a fresh temporary home with the photo library authorized. The camera is
// stored in photo mode, and the screen is shown and left to settle for 2 s on the manual clock
// before the test body runs.
class SelfTimerTest : public ::testing::Test, public ScreenHarness {
protected:
    SelfTimerTest() : ScreenHarness(makeTempHome(), true, {.libraryStatus = photos::AuthorizationStatus::Authorized}) {
        // The mode is stored before showScreen so that the screen comes up in it.
        SettingFile::setSettingCameraPosi(CameraPosiPhoto);
        showScreen(2.0);
    }

    // Rows are named from 1, so row index 0 taps "selfTimerRow1". The tests use index 1 for 3 s, 2
    // for 10 s and 0 for no timer.
    void choose(int row) {
        vc_->actBtnSelfTimer();
        tapView("selfTimerRow" + std::to_string(row + 1));
    }
    std::string countDownText() {
        return vc_->selfTimer.uiLabelSelfTimerCntDown ? vc_->selfTimer.uiLabelSelfTimerCntDown->text() : std::string("<none>");
    }
    std::size_t photos() const { return library_->assetCount(photos::MediaType::Image); }
    // This is true only if all six listed controls are enabled. The shutter button is left out
    // because it stays enabled during a countdown.
    bool controlsEnabled() const {
        const auto& c = vc_->controls;
        return c.uiButtonChange->isEnabled() && c.uiButtonSetting->isEnabled() && c.uiButtonResolution->isEnabled() &&
               c.uiButtonSelfTimer->isEnabled() && c.uiButtonPosiChange->isEnabled() && c.uiLabelResolution1->isEnabled();
    }
};

TEST_F(SelfTimerTest, CountsDownEverySecondAndShootsAtZero) {
    // Both runs share one screen, so the 10 s pass starts after the 3 s shot has been saved.
    for (auto [row, seconds] : {std::pair{1, 3}, std::pair{2, 10}}) {
        SCOPED_TRACE(seconds);
        choose(row);
        EXPECT_EQ(vc_->selfTimer.i_SelfTimerIdx, row);
        EXPECT_EQ(SettingFile::getSettingSelfTimer(), row);
        const std::size_t before = photos();
        // A full press and release starts the countdown, and the label first shows the whole
        // number of seconds.
        vc_->actBtnRecPhoto();
        vc_->actBtnRecPhotoStop();
        EXPECT_EQ(countDownText(), std::to_string(seconds));
        EXPECT_FALSE(controlsEnabled());
        EXPECT_TRUE(vc_->controls.uiButtonRec->isEnabled()) << "the shutter can cancel";
        // For 3 s the label reads 3, then 2 and 1 after each further second, with no shot wanted
        // yet.
        for (int left = seconds - 1; left >= 1; --left) {
            run(1.0);
            EXPECT_EQ(countDownText(), std::to_string(left));
            EXPECT_FALSE(vc_->shutter.b_ShutterNextNGFlg);
        }
        // The last tick falls exactly `seconds` after the press: 0.99 s after the "1" it has not
        // fired, and 0.02 s more crosses it.
        run(0.99);
        EXPECT_FALSE(vc_->shutter.b_ShutterNextNGFlg);
        run(0.02);
        EXPECT_TRUE(vc_->shutter.b_ShutterNextNGFlg) << "the shot is wanted at zero";
        EXPECT_EQ(vc_->selfTimer.uiSelfTimerCntDownBase, nullptr);
        EXPECT_TRUE(controlsEnabled());
        // Three seconds are enough for the shot to be saved, and the timer's shot leaves no burst
        // timer running.
        run(3.0);
        EXPECT_EQ(photos(), before + 1);
        EXPECT_FALSE(vc_->shutter.burstTimer.isValid());
    }
}

TEST_F(SelfTimerTest, SecondPressCancelsWithoutAPhoto) {
    choose(1);
    vc_->actBtnRecPhoto();
    // The second press lands 1.5 s into the 3 s countdown. Running 12 s afterwards shows that no
    // late shot follows.
    run(1.5);
    vc_->actBtnRecPhoto();
    EXPECT_EQ(vc_->selfTimer.i_SelfTimerCntDown, 0);
    EXPECT_EQ(findView("uiSelfTimerCntDownBase"), nullptr);
    EXPECT_TRUE(controlsEnabled());
    run(12.0);
    EXPECT_EQ(photos(), 0u);
    EXPECT_EQ(vc_->selfTimer.i_SelfTimerIdx, 1) << "the choice stays";
}

TEST_F(SelfTimerTest, ResignCancelsWithoutAPhoto) {
    choose(2);
    vc_->actBtnRecPhoto();
    // Resigning 4 s into the 10 s countdown stops it, and becoming active again does not resume
    // it.
    run(4.0);
    application_.resignActive();
    EXPECT_EQ(vc_->selfTimer.i_SelfTimerCntDown, 0);
    run(12.0);
    application_.becomeActive();
    run(3.0);
    EXPECT_EQ(photos(), 0u);
    EXPECT_EQ(vc_->selfTimer.i_SelfTimerIdx, 2);
}

// At zero a shutter still busy with the last photo takes the shot as soon as that photo is done,
// instead of dropping it.
TEST_F(SelfTimerTest, FinalTickWhileAPhotoIsInFlightShootsWhenItIsDone) {
    choose(1);
    vc_->actBtnRecPhoto();
    run(2.5);
    // Forcing the shutter busy half a second before zero makes the final tick meet a shutter still
    // holding the last photo.
    vc_->shutter.b_ShutterNextNGFlg = true;
    run(1.0);
    EXPECT_EQ(vc_->selfTimer.i_SelfTimerCntDown, 0);
    EXPECT_FALSE(vc_->shutter.b_ShutterClickFlg);
    EXPECT_TRUE(vc_->selfTimer.selfTimerShotRetry.isValid());
    // No photo is taken while the shutter stays busy.
    run(2.0);
    EXPECT_EQ(photos(), 0u);
    // Once the flag clears, the retry takes the shot and its timer stops.
    vc_->shutter.b_ShutterNextNGFlg = false;
    run(3.0);
    EXPECT_EQ(photos(), 1u);
    EXPECT_FALSE(vc_->selfTimer.selfTimerShotRetry.isValid());
}

TEST_F(SelfTimerTest, ChooserMarksTheStoredChoiceAndClosesOnATapOutside) {
    choose(1);
    vc_->actBtnSelfTimer();
    const auto chooser = std::dynamic_pointer_cast<SelfTimerSelectView>(findView("selftimerSelectView"));
    ASSERT_TRUE(chooser);
    const auto list = chooser->ui_SelfScrollView;
    const core::Rect button = vc_->controls.uiButtonSelfTimer->frame();
    // The list's right edge lines up with the button's right edge, and it hangs just below the
    // button at 100 × 139. For a button at (200, 40, 44, 44) this gives (144, 84, 100, 139).
    EXPECT_EQ(list->frame(), (core::Rect{button.origin.x + button.size.width - 100, button.origin.y + button.size.height, 100, 139}));
    for (int i = 0; i < 3; ++i) {
        const auto row = findView("selfTimerRow" + std::to_string(i + 1));
        ASSERT_TRUE(row);
        // Rows are 44 high at 45 apart from y = 2, so they sit at y = 2, 47 and 92. The last row
        // ends at 136, inside the 139-high list.
        EXPECT_EQ(row->frame(), (core::Rect{3, 2 + 45.0 * i, 95, 44}));
        // Only the stored choice, row index 1, is drawn with a 2-wide border.
        EXPECT_EQ(row->borderWidth(), i == 1 ? 2 : 0);
    }
    // The tap at (5, 5) is outside the list, so it closes the chooser and keeps the choice.
    window_->tap({5, 5});
    run(0.5);
    EXPECT_EQ(findView("selftimerSelectView"), nullptr);
    EXPECT_EQ(vc_->selfTimer.i_SelfTimerIdx, 1);
}

TEST_F(SelfTimerTest, ChoiceChangesTheIcon) {
    const auto& skin = vc_->controls.skin;
    for (const std::string& name : {skin.skinImgIconSelfTimer03, skin.skinImgIconSelfTimer10, skin.skinImgIconSelfTimerNo}) {
        // Tiny named images are registered under each icon name so the button's background image
        // can be compared by name.
        ui::ImageLibrary::shared().add(name, ui::Image::solid(2, 2, 0, 0, 0).withName(name));
    }
    for (auto [row, icon] : {std::pair{1, skin.skinImgIconSelfTimer03}, std::pair{2, skin.skinImgIconSelfTimer10},
                             std::pair{0, skin.skinImgIconSelfTimerNo}}) {
        choose(row);
        EXPECT_EQ(vc_->controls.uiButtonSelfTimer->backgroundImage().name(), icon);
    }
}

}  // namespace
}  // namespace camera
