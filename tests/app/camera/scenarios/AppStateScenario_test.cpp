// The application leaving and coming back with work under way: a recording, a countdown, the
// torch, saves in flight, quick actions handed over through the delegate and the widget's mode.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/shared/AppDelegate.h"
#include "platform/capture/device.h"
#include "platform/capture/movie_file_output.h"
#include "platform/capture/session.h"
#include "platform/photos/library.h"
#include "tests/app/camera/fixtures/ScreenHarness.h"

namespace camera {
namespace {

using testing::makeTempHome;
using testing::ScreenHarness;

class AppStateScenarioTest : public ::testing::Test, public ScreenHarness {
protected:
    AppStateScenarioTest() : ScreenHarness(makeTempHome(), true, {.libraryStatus = photos::AuthorizationStatus::Authorized}) {
        // The delegate is installed before any test body runs, so every resign, activate and
        // shortcut call in the tests passes through it.
        application_.setDelegate(std::make_shared<AppDelegate>(application_));
    }

    // The position is stored in settings before the screen is shown, so the screen opens in that
    // mode.
    void start(CameraPosi posi) {
        SettingFile::setSettingCameraPosi(posi);
        showScreen(2.0);
    }
    // False both when no session exists and when one exists but is stopped, so it can be asked at
    // any point of a test.
    bool running() const { return vc_->capture._captureSession && vc_->capture._captureSession->isRunning(); }
    std::size_t assets(photos::MediaType type) const { return library_->assetCount(type); }
};

TEST_F(AppStateScenarioTest, ResignDuringARecordingSavesItAndBecomingActiveBringsThePreviewBack) {
    start(CameraPosiVideo);
    ASSERT_TRUE(running());
    // The flag is set directly and subFlashSet applies it to the device, giving the resign a lit
    // torch to turn off.
    vc_->exposure.b_FlashMode = true;
    vc_->subFlashSet();
    vc_->actBtnRec();
    run(2.0);
    ASSERT_TRUE(vc_->capture.movieFileOutput->isRecording());

    // Resigning mid-recording must clear the recording and sleep flags, put out the torch and stop
    // the session in one step.
    application_.resignActive();
    EXPECT_FALSE(vc_->video.b_RecFlg);
    EXPECT_FALSE(vc_->video.b_SleepStart);
    EXPECT_FALSE(vc_->exposure.b_FlashMode);
    EXPECT_EQ(vc_->capture.captureDevice->torchMode(), capture::TorchMode::Off);
    EXPECT_FALSE(running());
    // The save finishes on the loop, so 5 s are run before the library is counted.
    run(5.0);
    EXPECT_EQ(assets(photos::MediaType::Video), 1u) << "the movie went through the normal stop path";

    // Becoming active must start the session again without the screen being rebuilt.
    application_.becomeActive();
    run(2.0);
    EXPECT_TRUE(running());
}

TEST_F(AppStateScenarioTest, ResignClosesTheManualPanelAndTheForegroundEndsTheAeLock) {
    start(CameraPosiPhoto);
    vc_->actBtnManual();
    run(0.3);
    ASSERT_TRUE(vc_->manual.uiManualBase);
    // Resigning alone, without going to the background, must remove the manual panel and stop its
    // timer.
    application_.resignActive();
    EXPECT_FALSE(vc_->manual.uiManualBase);
    EXPECT_FALSE(vc_->manual.manualTimer.isValid());
    application_.becomeActive();
    run(2.0);

    // The lock comes first, so the device is already Locked when the -1.5 bias reaches it.
    vc_->actBtnAeLock();
    vc_->controls.uiSliderExposureBias->setValue(-1.5);
    vc_->actSliderExposureBias();
    const auto& device = vc_->capture.captureDevice;
    ASSERT_EQ(device->exposureMode(), capture::ExposureMode::Locked);
    ASSERT_EQ(device->exposureTargetBias(), -1.5f);
    application_.resignActive();
    // Resign and background both leave the lock in place. Only enterForeground undoes it,
    // resetting the bar, slider, device mode and bias together.
    application_.enterBackground();
    EXPECT_TRUE(vc_->exposure.b_AeLock) << "kept while away";
    application_.enterForeground();
    EXPECT_FALSE(vc_->exposure.b_AeLock);
    EXPECT_TRUE(vc_->controls.uiExposureBase->isHidden());
    EXPECT_EQ(vc_->controls.uiSliderExposureBias->value(), 0.0);
    EXPECT_EQ(device->exposureMode(), capture::ExposureMode::ContinuousAutoExposure);
    EXPECT_EQ(device->exposureTargetBias(), 0.0f);
    application_.becomeActive();
    run(2.0);
    EXPECT_TRUE(running());
    // After activation, focus is expected back in automatic mode as well.
    EXPECT_TRUE(vc_->focus.b_AutoFocusModeFlg);
}

TEST_F(AppStateScenarioTest, QuickActionsAreAppliedOnceOnBecomingActive) {
    struct Case {
        const char* type;
        CameraPosi posi;
        CameraDev dev;
    };
    start(CameraPosiVideo);
    // The cases run in order on one screen, so each starts from the state the previous case and
    // its side change left behind.
    for (const Case c : {Case{"ITEM_1", CameraPosiPhoto, CameraDevFront}, Case{"ITEM_2", CameraPosiVideo, CameraDevBack},
                         Case{"ITEM_3", CameraPosiPhoto, CameraDevBack}}) {
        SCOPED_TRACE(c.type);
        // The shortcut arrives while in the background and is expected to take effect only after
        // foreground and activation.
        application_.enterBackground();
        application_.handleShortcutItem(c.type);
        application_.enterForeground();
        application_.becomeActive();
        run(2.0);
        EXPECT_EQ(vc_->setup.i_NowCameraPosi, c.posi);
        EXPECT_EQ(vc_->setup.i_CameraDev, c.dev);
        // The device's own position is checked as well, so the camera was actually switched and
        // not only the setting.
        EXPECT_EQ(vc_->capture.captureDevice->position(), c.dev == CameraDevBack ? capture::Position::Back : capture::Position::Front);
        EXPECT_EQ(SettingFile::get3DMenuProc(), MenuProcNone) << "cleared once applied";

        // The person turns to the other side; a later activation keeps their choice.
        const int other = c.dev == CameraDevBack ? CameraDevFront : CameraDevBack;
        vc_->setup.i_CameraDev = other;
        vc_->subInputDeviceChange();
        run(1.0);
        application_.resignActive();
        application_.becomeActive();
        run(2.0);
        EXPECT_EQ(vc_->setup.i_CameraDev, other);
    }
}

TEST_F(AppStateScenarioTest, QuickActionAtLaunchIsAppliedAtFirstAppearanceAndCleared) {
    SettingFile::setSettingCameraPosi(CameraPosiPhoto);
    makeScreen();
    ASSERT_TRUE(vc_);
    // What the program does with a quick action it was started with: load the screen, hand the
    // action to the delegate, show the screen.
    vc_->loadViewIfNeeded();
    application_.handleShortcutItem("ITEM_2");
    // Setting the root view controller makes the screen appear after the shortcut is already with
    // the delegate. The 3 s run lets the session start.
    window_->setRootViewController(vc_);
    run(3.0);
    EXPECT_EQ(vc_->setup.i_NowCameraPosi, CameraPosiVideo);
    EXPECT_EQ(vc_->setup.i_CameraDev, CameraDevBack);
    EXPECT_EQ(SettingFile::get3DMenuProc(), MenuProcNone);
    EXPECT_TRUE(running());
}

// Saves still on their way keep their count across the activation, and their temporary file is not
// offered for recovery meanwhile.
TEST_F(AppStateScenarioTest, BecomingActiveKeepsSavesInFlight) {
    start(CameraPosiPhoto);
    application_.resignActive();
    // One photo save is marked pending, with its temporary file on disk, while the application is
    // inactive.
    vc_->shutter.i_PhotoRecCnt = 1;
    vc_->shutter.b_ShutterNextNGFlg = true;
    writeFile(tempPhoto(), "being written");
    application_.becomeActive();
    EXPECT_EQ(vc_->shutter.i_PhotoRecCnt, 1);
    EXPECT_EQ(frontAlert(), nullptr);
    // Cleared by hand, so no pending save or temporary file outlasts the test.
    vc_->shutter.i_PhotoRecCnt = 0;
    vc_->shutter.b_ShutterNextNGFlg = false;
    std::filesystem::remove(tempPhoto());
}

// "More than 10 s away" is counted on the loop's monotonic clock.
TEST_F(AppStateScenarioTest, SelfTimerResetRightAroundTenSeconds) {
    start(CameraPosiPhoto);
    // 9.9 s and 10.1 s lie on either side of the 10 s mark. Each pair is the time away and whether
    // the timer should fall back to off.
    for (auto [away, reset] : {std::pair{9.9, false}, std::pair{10.1, true}}) {
        SCOPED_TRACE(away);
        vc_->selftimerSelect(*std::make_shared<ui::View>(), SelfTimer3S);
        application_.enterBackground();
        run(away);
        application_.enterForeground();
        EXPECT_EQ(vc_->selfTimer.i_SelfTimerIdx == SelfTimerOff, reset);
        // Each round ends active, so the next round begins with the screen in the foreground.
        application_.becomeActive();
        run(1.0);
    }
}

TEST_F(AppStateScenarioTest, ResignDuringACountdownCancelsIt) {
    start(CameraPosiPhoto);
    vc_->selftimerSelect(*std::make_shared<ui::View>(), SelfTimer10S);
    // A 10 s countdown is started and left 3 s in, well before it fires.
    vc_->actBtnRecPhoto();
    run(3.0);
    application_.resignActive();
    // Resigning must zero the count, stop its timer and remove the countdown overlay.
    EXPECT_EQ(vc_->selfTimer.i_SelfTimerCntDown, 0);
    EXPECT_FALSE(vc_->selfTimer.selfTimerTimer.isValid());
    EXPECT_EQ(vc_->selfTimer.uiSelfTimerCntDownBase, nullptr);
    application_.becomeActive();
    // Running past the moment the countdown would have ended shows that no photo is taken later.
    run(10.0);
    EXPECT_EQ(assets(photos::MediaType::Image), 0u);
}

}  // namespace
}  // namespace camera
