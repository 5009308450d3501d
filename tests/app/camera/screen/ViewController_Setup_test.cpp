// The camera screen's start-up order, the hand-back after other screens and the mode switch.
#include "tests/app/camera/fixtures/CameraScreenFixture.h"

namespace camera {
namespace {

using testing::CameraScreenFixture;

// Adds nothing to CameraScreenFixture; build, show, launch, settle, loop, events, window and vc
// all come from it.
class CameraSetupTest : public CameraScreenFixture {};

TEST_F(CameraSetupTest, ColdLaunchWithAnEmptyStore) {
    // Nothing is stored before build, so this is a first run: the start counter reads 1 and the
    // tutorial, not the camera, is in front.
    build();
    show();
    EXPECT_EQ(sessionQueueLabel, "session queue");
    EXPECT_FALSE(vc->setup.b_InitFlg);
    // The first-run tutorial is in front.
    EXPECT_EQ(vc->setup.i_Proc, ScreenProcTutorial);
    EXPECT_EQ(vc->setup.i_NowCameraPosi, CameraPosiPhoto);
    EXPECT_EQ(vc->setup.i_CameraDev, CameraDevBack);
    EXPECT_EQ(vc->selfTimer.i_SelfTimerIdx, 0);
    EXPECT_EQ(SettingFile::getSettingSelfTimer(), 0);
    EXPECT_EQ(SettingFile::getAppStartCnt(), 1);
    EXPECT_EQ(SettingFile::getSkinNo(), 0);
    // A skip count of 3 is the one the shutter tests count with, where every third delivered frame
    // is kept.
    EXPECT_EQ(vc->capture.i_captureSkipCnt, 3);
    EXPECT_TRUE(vc->setup.orientTimer.isValid());
    EXPECT_EQ(events, std::vector<std::string>{"User_AppDisp_Start"});
    // The controls exist, named by their members, and the preview is covered.
    ASSERT_TRUE(vc->view()->findByIdentifier("uiButtonRec"));
    EXPECT_TRUE(coverShown(vc->preview.uiMovieChangeView));

    // The first configuration waits 0.2 s.
    loop.runFor(0.19);
    // At 0.19 s no input exists yet; the extra 0.011 s takes the clock to 0.201 s, just past the
    // delay.
    EXPECT_FALSE(vc->capture.videoInput);
    loop.runFor(0.011);
    // ASSERT so the checks below never dereference a missing input.
    ASSERT_TRUE(vc->capture.videoInput);
    EXPECT_EQ(vc->capture.captureDevice->position(), capture::Position::Back);
    EXPECT_GT(vc->capture.i_VideoWidth, 0);
    EXPECT_TRUE(vc->preview.videoPreviewLayer);
}

TEST_F(CameraSetupTest, LaterLaunchLeavesTheCameraInFront) {
    // Stored data plus the first tutorial switched off make this a later launch, so the camera
    // screen itself ends up as the window's top controller.
    SettingFile::initDataSet1();
    SettingFile::setTutorial1(false);
    build();
    show();
    EXPECT_EQ(vc->setup.i_Proc, ScreenProcCamera);
    EXPECT_EQ(window->topViewController(), vc);
}

TEST_F(CameraSetupTest, WidgetLaunchStartsInItsModeAndWaitsLonger) {
    SettingFile::initDataSet1();
    SettingFile::setSettingCameraPosi(CameraPosiPhoto);
    build();
    // Set after build and before show, so it is read when the screen appears, and it wins over the
    // stored photo mode.
    appGroupMode = "video";
    show();
    EXPECT_EQ(vc->setup.i_NowCameraPosi, CameraPosiVideo);
    EXPECT_TRUE(vc->setup.b_ToDayCenterStartFlg);
    // No input at 1.4 s but one by 1.51 s: the widget start waits between those times, against 0.2
    // s for a normal start.
    loop.runFor(1.4);
    EXPECT_FALSE(vc->capture.videoInput);
    loop.runFor(0.11);
    EXPECT_TRUE(vc->capture.videoInput);
}

TEST_F(CameraSetupTest, SelfieQuickActionAtColdLaunchSwitchesToPhotoOnTheFront) {
    SettingFile::initDataSet1();
    SettingFile::setSettingCameraPosi(CameraPosiVideo);
    build();
    // The delegate stores the action before the screen loads; the load clears the stored value
    // only for a normal launch, so it is stored again between the load and the first appearance.
    vc->loadViewIfNeeded();
    SettingFile::set3DMenuProc(MenuProcSelfie);
    show();
    EXPECT_EQ(vc->setup.i_CameraDev, CameraDevFront);
    EXPECT_EQ(vc->setup.i_NowCameraPosi, CameraPosiPhoto);
    // The switch configured the session at once; the first delayed configuration does not run again.
    std::weak_ptr<capture::DeviceInput> configured = vc->capture.videoInput;
    ASSERT_NE(configured.lock(), nullptr);
    EXPECT_FALSE(vc->capture.pendingInputDeviceChange.isPending());
    // Two seconds outlasts both start delays, so a delayed configuration still pending would have
    // run by now.
    loop.runFor(2.0);
    EXPECT_EQ(vc->capture.videoInput, configured.lock());
    settle();
    ASSERT_TRUE(vc->capture.captureDevice);
    EXPECT_EQ(vc->capture.captureDevice->position(), capture::Position::Front);
}

// One row per screen in front when the camera screen reappears; reconfigures means a new video
// input is made, volumeDisarmed that the volume shutter is switched off.
struct HandBackCase {
    int proc;
    bool sleeping;
    bool reconfigures;
    bool volumeDisarmed;
};

TEST_F(CameraSetupTest, HandBackByScreenInFront) {
    // Only an awake return from settings or the camera roll rebuilds the session, and only a
    // return from the camera itself keeps the volume shutter armed.
    const HandBackCase cases[] = {
        {ScreenProcCamera, false, false, false},  {ScreenProcSetting, false, true, true},
        {ScreenProcCameraRoll, false, true, true}, {ScreenProcDummy, false, false, true},
        {ScreenProcTutorial, false, false, true},  {ScreenProcSetting, true, false, true},
        {ScreenProcCameraRoll, true, false, true},
    };
    launch();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "i_Proc " << c.proc << " sleeping " << c.sleeping);
        vc->setup.b_SleepFlg = c.sleeping;
        // Each round re-arms the volume shutter, inverts stabilisation against the stored setting
        // and sets a tutorial controller, so a disarm, a reread or a release each shows as a
        // change.
        vc->volumeShutter.b_VolumeChengeProcFlg = true;
        vc->capture.b_StabilizaMode = !SettingFile::getSettingStabiliza();
        vc->presentation.uiTutorialCont = std::make_shared<ui::ViewController>();
        std::weak_ptr<capture::DeviceInput> before = vc->capture.videoInput;
        vc->setup.i_Proc = c.proc;
        vc->viewWillAppear(false);
        EXPECT_EQ(vc->setup.i_Proc, ScreenProcCamera);
        EXPECT_EQ(vc->capture.videoInput != before.lock(), c.reconfigures);
        EXPECT_EQ(!vc->volumeShutter.b_VolumeChengeProcFlg, c.volumeDisarmed);
        // Unlike reconfiguration, the stabilisation reread after settings or the camera roll
        // happens whether sleeping or not.
        const bool rereadStabilisation = c.proc == ScreenProcSetting || c.proc == ScreenProcCameraRoll;
        EXPECT_EQ(vc->capture.b_StabilizaMode == SettingFile::getSettingStabiliza(), rereadStabilisation);
        EXPECT_EQ(vc->presentation.uiTutorialCont == nullptr, c.proc == ScreenProcTutorial);
        EXPECT_FALSE(vc->setup.b_PreviewDummyContFlg);
        // Settles the work each round leaves behind so it cannot land in the next case.
        settle();
    }
}

TEST_F(CameraSetupTest, ModeSwitchToTheModeInUseChangesNothing) {
    launch();
    ASSERT_EQ(vc->setup.i_NowCameraPosi, CameraPosiPhoto);
    std::weak_ptr<capture::DeviceInput> before = vc->capture.videoInput;
    const auto tableSize = vc->resolution.backTable.size();
    // Asking for photo while in photo changes nothing: same input, volume shutter still armed,
    // resolution table untouched.
    vc->subCameraPosiChange(false);
    EXPECT_EQ(vc->capture.videoInput, before.lock());
    EXPECT_TRUE(vc->volumeShutter.b_VolumeChengeProcFlg);
    EXPECT_EQ(vc->resolution.backTable.size(), tableSize);

    // Switching to video stores the mode, disarms the volume shutter, makes a new input, shows the
    // recording time and hides the self-timer button.
    vc->subCameraPosiChange(true);
    EXPECT_EQ(vc->setup.i_NowCameraPosi, CameraPosiVideo);
    EXPECT_EQ(SettingFile::getSettingCameraPosi(), CameraPosiVideo);
    EXPECT_FALSE(vc->volumeShutter.b_VolumeChengeProcFlg);
    EXPECT_NE(vc->capture.videoInput, before.lock());
    EXPECT_FALSE(vc->controls.uiLabelRecTime->isHidden());
    EXPECT_TRUE(vc->controls.uiButtonSelfTimer->isHidden());
    settle();
    before = vc->capture.videoInput;
    // Re-armed so a repeated switch to video can be seen leaving it alone.
    vc->volumeShutter.b_VolumeChengeProcFlg = true;
    vc->subCameraPosiChange(true);
    EXPECT_EQ(vc->capture.videoInput, before.lock());
    EXPECT_TRUE(vc->volumeShutter.b_VolumeChengeProcFlg);
}

TEST_F(CameraSetupTest, StatusBarByDeviceClass) {
    // The status bar is hidden for class 9 and shown for 11; changing i_Device after load changes
    // the answer, so it is read on each call.
    build("notched-phone");  // class 9
    vc->loadViewIfNeeded();
    EXPECT_TRUE(vc->prefersStatusBarHidden());
    vc->capture.i_Device = 11;
    EXPECT_FALSE(vc->prefersStatusBarHidden());
}

TEST_F(CameraSetupTest, ObservedPropertiesReachTheirBranchOnTheMainLoop) {
    launch();
    // Starting the focus observation raises the notification flag; stopping it lowers the flag and
    // ends the observation.
    vc->observeOutputVolume();
    ASSERT_TRUE(vc->setup.outputVolumeObservation.isActive());
    vc->observeAdjustingFocus();
    EXPECT_TRUE(vc->focus.b_AdjustingFocusNotificationFlg);
    vc->stopObservingAdjustingFocus();
    EXPECT_FALSE(vc->focus.b_AdjustingFocusNotificationFlg);
    EXPECT_FALSE(vc->setup.adjustingFocusObservation.isActive());
}

}  // namespace
}  // namespace camera
