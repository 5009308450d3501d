// The application leaving and regaining the foreground, launch modes and quick actions.
#include "tests/app/camera/fixtures/CameraScreenFixture.h"

namespace camera {
namespace {

using testing::CameraScreenFixture;

class CameraAppStateTest : public CameraScreenFixture {
protected:
    // Launches the application object before the screen, so the screen comes up with the
    // application already launched. ActivationAtLaunchDoesNothing uses the reverse order to check
    // that launch's activation leaves an already shown screen alone.
    void activeLaunch() {
        application.launch();
        launch();
    }
};

// Resigning marks the screen asleep, stops the session, shows the sleep cover and resets the 3D
// menu proc to none. Becoming active clears the flag and replaces the video input at once, while
// the running session and the lifted cover only follow after settle.
TEST_F(CameraAppStateTest, ResignCoversAndStopsThenBecomingActiveReconfigures) {
    activeLaunch();
    SettingFile::set3DMenuProc(MenuProcPhoto);
    application.resignActive();
    EXPECT_TRUE(vc->setup.b_SleepFlg);
    EXPECT_FALSE(vc->capture._captureSession->isRunning());
    EXPECT_TRUE(coverShown(vc->preview.uiSleepBlackView));
    EXPECT_EQ(SettingFile::get3DMenuProc(), MenuProcNone);
    // Held weakly so the test does not keep the old input alive. After reactivation, lock() gives
    // the old input or null, and a new input differs from either.
    std::weak_ptr<capture::DeviceInput> before = vc->capture.videoInput;
    application.becomeActive();
    EXPECT_FALSE(vc->setup.b_SleepFlg);
    EXPECT_NE(vc->capture.videoInput, before.lock());
    settle();
    EXPECT_TRUE(vc->capture._captureSession->isRunning());
    EXPECT_FALSE(coverShown(vc->preview.uiSleepBlackView));
}

// With i_Proc set to the settings screen, resigning does not stop the session, the input is not
// replaced on return, and the sleep flag stays clear.
TEST_F(CameraAppStateTest, SettingsInFrontLeavesTheSessionAlone) {
    activeLaunch();
    vc->setup.i_Proc = ScreenProcSetting;
    std::weak_ptr<capture::DeviceInput> before = vc->capture.videoInput;
    application.resignActive();
    EXPECT_TRUE(vc->capture._captureSession->isRunning());
    application.becomeActive();
    EXPECT_EQ(vc->capture.videoInput, before.lock());
    EXPECT_FALSE(vc->setup.b_SleepFlg);
}

// The screen is built and shown before application.launch, so the activation that launch brings
// must leave the input untouched.
TEST_F(CameraAppStateTest, ActivationAtLaunchDoesNothing) {
    build();
    show();
    std::weak_ptr<capture::DeviceInput> before = vc->capture.videoInput;
    application.launch();
    EXPECT_EQ(vc->capture.videoInput, before.lock());
}

TEST_F(CameraAppStateTest, WidgetPhotoModeWhileSuspendedInVideoOnTheFront) {
    activeLaunch();
    // Video mode and the front camera, reconfigured and settled, so the suspended state differs
    // from the widget's request in both mode and side.
    vc->subCameraPosiChange(true);
    vc->setup.i_CameraDev = CameraDevFront;
    vc->subInputDeviceChange();
    settle();
    application.resignActive();
    // Set while suspended so becomeActive reads it; photo here must bring photo mode and the back
    // camera.
    appGroupMode = "photo";
    int starts = 0;
    // Counts starts only from here, so the expected count of one shows that the mode change and
    // the camera switch share a single session start.
    auto token = center.addObserver(capture::kSessionDidStartRunning, [&](const core::Notification&) { ++starts; });
    application.becomeActive();
    settle();
    EXPECT_EQ(vc->setup.i_NowCameraPosi, CameraPosiPhoto);
    EXPECT_EQ(vc->setup.i_CameraDev, CameraDevBack);
    EXPECT_EQ(vc->capture.captureDevice->position(), capture::Position::Back);
    EXPECT_EQ(starts, 1);
}

// The microphone switched in the system settings while away: the movie session takes it, or leaves
// it out, from the return on, without a new start.
TEST_F(CameraAppStateTest, TheMicrophoneSwitchedWhileAwayIsTakenOnComingBack) {
    tutorialDone();
    build();
    // Audio is refused before launch, so the first movie session starts without a microphone
    // input.
    cameras->setAuthorizationStatus(capture::MediaType::Audio, capture::Authorization::Denied);
    application.launch();
    show();
    settle();
    vc->subCameraPosiChange(true);
    settle();
    ASSERT_EQ(vc->setup.i_NowCameraPosi, CameraPosiVideo);
    EXPECT_FALSE(vc->capture.audioInput) << "refused at the start";
    // Allowed first, then refused. Each pass goes resign, background, foreground, active in that
    // order, with the permission changed only while in the background.
    for (auto [answer, used] : {std::pair{capture::Authorization::Authorized, true},
                                std::pair{capture::Authorization::Denied, false}}) {
        SCOPED_TRACE(used ? "allowed while away" : "refused while away");
        application.resignActive();
        application.enterBackground();
        cameras->setAuthorizationStatus(capture::MediaType::Audio, answer);
        application.enterForeground();
        application.becomeActive();
        settle();
        EXPECT_EQ(static_cast<bool>(vc->capture.audioInput), used);
    }
}

// The camera refused while away (the settings page, a script): on coming back no frame is left to
// show, as at a start with the camera refused, whatever cover is lifted later; allowed again, the
// live picture comes back without a new start.
TEST_F(CameraAppStateTest, ACameraRefusedWhileAwayLeavesNoPictureBehind) {
    // The grid is switched on so pictureShown can find the grid view as well as a preview frame.
    SettingFile::setSettingGridDisp(true);
    activeLaunch();
    // What of the camera's picture the container holds: its frame, or the grid drawn over it.
    auto pictureShown = [this] {
        for (const auto& v : vc->preview.uiMovieView->subviews()) {
            if (v == vc->preview.uiGridView) return true;
            const auto* preview = dynamic_cast<const PreviewView*>(v.get());
            if (preview && preview->layer().latestFrame()) return true;
        }
        return false;
    };
    ASSERT_TRUE(pictureShown());
    // Refused first, then allowed, so the second pass checks recovery after a refusal.
    for (auto [answer, shown] : {std::pair{capture::Authorization::Denied, false},
                                 std::pair{capture::Authorization::Authorized, true}}) {
        SCOPED_TRACE(shown ? "allowed while away" : "refused while away");
        application.resignActive();
        application.enterBackground();
        cameras->setAuthorizationStatus(capture::MediaType::Video, answer);
        application.enterForeground();
        application.becomeActive();
        settle();
        EXPECT_EQ(pictureShown(), shown);
        // The preview layer and grid view are gone while the camera is refused and back once it is
        // allowed; the sleep cover stands exactly while refused.
        EXPECT_EQ(static_cast<bool>(vc->preview.videoPreviewLayer), shown);
        EXPECT_EQ(static_cast<bool>(vc->preview.uiGridView), shown);
        EXPECT_EQ(coverShown(vc->preview.uiSleepBlackView), !shown);
    }
}

TEST_F(CameraAppStateTest, SelfTimerResetsAfterMoreThanTenSecondsAway) {
    activeLaunch();
    // Eight seconds away keeps the timer, eleven resets it. Both the screen's index and the stored
    // setting are checked right after enterForeground, before becomeActive.
    for (auto [away, reset] : {std::pair{8.0, false}, std::pair{11.0, true}}) {
        SCOPED_TRACE(away);
        // Set to a nonzero index on each pass so each pass checks only its own time away.
        vc->selfTimer.i_SelfTimerIdx = 1;
        SettingFile::setSettingSelfTimer(1);
        application.enterBackground();
        loop.runFor(away);
        application.enterForeground();
        EXPECT_EQ(vc->selfTimer.i_SelfTimerIdx == 0, reset);
        EXPECT_EQ(SettingFile::getSettingSelfTimer() == 0, reset);
        // Active and settled again before the next pass, so each background starts from a running
        // screen.
        application.becomeActive();
        settle();
    }
}

TEST_F(CameraAppStateTest, QuickActionsOnlyWithForceTouch) {
    // Only the plain-phone profile gets shortcut items; for notched-phone setShortcutItems is
    // never called.
    for (auto [name, expected] : {std::pair{"plain-phone", true}, std::pair{"notched-phone", false}}) {
        SCOPED_TRACE(name);
        std::vector<ShortcutItem> items;
        bool set = false;
        auto loaded = sys::loadDeviceProfile(name, sys::resourceDir());
        ASSERT_TRUE(loaded);
        // A separate screen built from its own services, so the captured items and flag come only
        // from this screen's sub3DTouchInit.
        CameraServices services{.loop = loop, .center = center, .application = application, .deviceProfile = *loaded};
        services.setShortcutItems = [&](const std::vector<ShortcutItem>& i) {
            items = i;
            set = true;
        };
        auto screen = std::make_shared<ViewController>(std::move(services));
        screen->sub3DTouchInit();
        EXPECT_EQ(set, expected);
        if (expected) {
            // Three items in the order ITEM_3, ITEM_2, ITEM_1, with the icon checked on the last.
            ASSERT_EQ(items.size(), 3u);
            EXPECT_EQ(items[0].type, "ITEM_3");
            EXPECT_EQ(items[1].type, "ITEM_2");
            EXPECT_EQ(items[2].type, "ITEM_1");
            EXPECT_EQ(items[2].iconName, "Tarvo3DMenuS02");
        }
    }
}

}  // namespace
}  // namespace camera
