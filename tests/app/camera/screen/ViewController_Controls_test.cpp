// The controls' build, the free-storage warning, the recording lock and the camera switch.
#include "app/camera/rules/ControlLayout.h"
#include "tests/app/camera/fixtures/CameraScreenFixture.h"

namespace camera {
namespace {

using testing::CameraScreenFixture;

class CameraControlsTest : public CameraScreenFixture {};

TEST_F(CameraControlsTest, EveryControlIsNamedAndPlacedByTheLayout) {
    for (const char* profileName : {"notched-phone", "plain-phone", "pad"}) {
        SCOPED_TRACE(profileName);
        build(profileName);
        show();
        const bool pad = profile.idiom == sys::Idiom::Pad;
        // Expected frames come from controlLayout for the profile's screen size and screen kind:
        // pad, or for a phone, what the safe area check reports.
        const ControlLayout layout = controlLayout(
            profile.screenSize, screenKindFor(pad, !pad && vc->setup.Safe_Area->safeAreaiPhoneXCheck()));
        // Each laid-out name must match a view found by that identifier, with its frame matching
        // to 1e-9.
        for (const auto& [name, frame] : layout.frames) {
            SCOPED_TRACE(name);
            const auto v = vc->view()->findByIdentifier(name);
            ASSERT_TRUE(v);
            if (name == "uiMovieView") continue;  // moved for the format once the camera runs
            EXPECT_NEAR(v->frame().origin.x, frame.origin.x, 1e-9);
            EXPECT_NEAR(v->frame().origin.y, frame.origin.y, 1e-9);
            EXPECT_NEAR(v->frame().size.width, frame.size.width, 1e-9);
            EXPECT_NEAR(v->frame().size.height, frame.size.height, 1e-9);
        }
        // The operation view is 140 high on the pad profile and 80 on phones.
        EXPECT_EQ(vc->controls.i_OperationView_height, pad ? 140 : 80);
        // Let the first-run tutorial's presentation end before the screen goes.
        loop.runFor(1.0);
        window.reset();
        vc.reset();
    }
}

TEST_F(CameraControlsTest, ShutterPictureAndActionsFollowTheMode) {
    launch();
    const auto& rec = vc->controls.uiButtonRec;
    // Photo mode shows the photo shutter image with the record-time label hidden; video mode swaps
    // both.
    EXPECT_EQ(rec->backgroundImage().name(), ui::imageNamed("MoxeltaPhotoOff02.png").name());
    EXPECT_TRUE(vc->controls.uiLabelRecTime->isHidden());
    vc->subCameraPosiChange(true);
    EXPECT_EQ(rec->backgroundImage().name(), ui::imageNamed("TarvoVideoOff01.png").name());
    EXPECT_FALSE(vc->controls.uiLabelRecTime->isHidden());
}

TEST_F(CameraControlsTest, FreeStorageWarningOnlyInVideoModeBelowFourTenths) {
    launch();
    const auto& label = vc->controls.uiLabelFreeDisk;
    // 0.39 is below the 0.4 threshold, yet the label stays hidden while in photo mode.
    freeDisk = 0.39;
    loop.runFor(0.1);
    EXPECT_TRUE(label->isHidden());  // photo mode
    vc->subCameraPosiChange(true);
    loop.runFor(0.1);
    EXPECT_FALSE(label->isHidden());
    // At exactly 0.4 the label hides, so the warning needs strictly less than 0.4.
    freeDisk = 0.4;
    loop.runFor(0.1);
    EXPECT_TRUE(label->isHidden());
    // A NaN free-space value also hides the warning.
    freeDisk = std::nan("");
    loop.runFor(0.1);
    EXPECT_TRUE(label->isHidden());
    freeDisk = 0.1;
    loop.runFor(0.1);
    EXPECT_FALSE(label->isHidden());
    // Leaving video mode hides it at once, without waiting for another 0.1 s of loop time.
    vc->subCameraPosiChange(false);
    EXPECT_TRUE(label->isHidden());
}

TEST_F(CameraControlsTest, RecordingLocksTheSettingControls) {
    launch();
    // Recording disables the change, setting and resolution buttons and the resolution label;
    // subRecDisp(false) enables them all again.
    vc->subRecDisp(true);
    for (const auto& b : {vc->controls.uiButtonChange, vc->controls.uiButtonSetting, vc->controls.uiButtonResolution}) {
        EXPECT_FALSE(b->isEnabled()) << b->identifier();
    }
    EXPECT_FALSE(vc->controls.uiLabelResolution1->isEnabled());
    vc->subRecDisp(false);
    for (const auto& b : {vc->controls.uiButtonChange, vc->controls.uiButtonSetting, vc->controls.uiButtonResolution}) {
        EXPECT_TRUE(b->isEnabled()) << b->identifier();
    }
    EXPECT_TRUE(vc->controls.uiLabelResolution1->isEnabled());
}

TEST_F(CameraControlsTest, CameraSwitchCoversAndReconfiguresATenthLater) {
    launch();
    std::weak_ptr<capture::DeviceInput> before = vc->capture.videoInput;
    vc->controls.uiButtonChange->sendActions(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(vc->setup.i_CameraDev, CameraDevFront);
    EXPECT_TRUE(coverShown(vc->preview.uiMovieChangeView));
    // At 0.09 s the input is still the old one; by 0.11 s it is a front input, so the
    // reconfiguration runs between the two.
    loop.runFor(0.09);
    EXPECT_EQ(vc->capture.videoInput, before.lock());
    loop.runFor(0.02);
    ASSERT_NE(vc->capture.videoInput, before.lock());
    EXPECT_EQ(vc->capture.captureDevice->position(), capture::Position::Front);
    settle();
    EXPECT_FALSE(coverShown(vc->preview.uiMovieChangeView));
    // A second switch returns the choice to the back camera.
    vc->actBtnChange();
    EXPECT_EQ(vc->setup.i_CameraDev, CameraDevBack);
}

TEST_F(CameraControlsTest, SecondTapWithinATenthCancelsTheSwitch) {
    launch();
    std::weak_ptr<capture::DeviceInput> before = vc->capture.videoInput;
    vc->actBtnChange();
    loop.runFor(0.05);
    // The second tap at 0.05 s, inside the delay, returns the choice to back before any
    // reconfiguration has run.
    vc->actBtnChange();
    EXPECT_EQ(vc->setup.i_CameraDev, CameraDevBack);
    settle();
    // No reconfiguration ran, the session kept running and the cover went.
    EXPECT_EQ(vc->capture.videoInput, before.lock());
    EXPECT_TRUE(vc->capture._captureSession->isRunning());
    EXPECT_FALSE(coverShown(vc->preview.uiMovieChangeView));
    // A third tap switches again.
    vc->actBtnChange();
    settle();
    EXPECT_EQ(vc->capture.captureDevice->position(), capture::Position::Front);
}

}  // namespace
}  // namespace camera
