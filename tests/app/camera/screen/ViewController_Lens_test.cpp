// The lens rows on every camera set: which buttons show, what each tap reconfigures, the
// presets of the automatic row and the labels that follow the device.
#include <array>
#include <string>

#include "app/camera/rules/CaptureModes.h"
#include "tests/app/camera/fixtures/CameraScreenFixture.h"

namespace camera::testing {
namespace {

// Lens row fixture. Buttons and labels are numbered 1 to 4 here and mapped to indices 0 to 3.
class LensTest : public CameraScreenFixture {
protected:
    void launchStyled(const std::string& profileName, bool lensAuto) {
        launchInLensStyle(profileName, lensAuto);
        // A capture device is required before any check, since device() dereferences it.
        ASSERT_TRUE(vc->capture.captureDevice);
    }

    bool buttonShown(int i) const {
        const auto& b = vc->lens.uiButtonLens[static_cast<std::size_t>(i - 1)];
        const auto& l = vc->lens.uiLabelLens[static_cast<std::size_t>(i - 1)];
        // A lens counts as shown only when its button and its label both exist and neither is
        // hidden.
        return b && !b->isHidden() && l && !l->isHidden();
    }
    std::string label(int i) const { return vc->lens.uiLabelLens[static_cast<std::size_t>(i - 1)]->text(); }
    double device() const { return vc->capture.captureDevice->videoZoomFactor(); }

    void tapLens(int i) {
        const auto& b = vc->lens.uiButtonLens[static_cast<std::size_t>(i - 1)];
        // Taps the button's centre converted to window coordinates, so the tap goes through the
        // window's hit testing.
        window->tap(b->convertPointTo(b->bounds().center(), nullptr));
    }
};

TEST_F(LensTest, FixedRowOffersTheLensesOfEachCameraSet) {
    struct Case {
        const char* profile;
        std::array<bool, 3> shown;
        std::array<capture::DeviceType, 3> opens;
    };
    using T = capture::DeviceType;
    // Per profile: which of the three fixed buttons show and which device type each opens. The
    // type of a hidden button is never checked, since its tap is skipped.
    const Case cases[] = {
        {"notched-phone", {true, true, true}, {T::BuiltInUltraWideCamera, T::BuiltInWideAngleCamera, T::BuiltInTelephotoCamera}},
        {"pad", {true, true, false}, {T::BuiltInUltraWideCamera, T::BuiltInWideAngleCamera, T::BuiltInWideAngleCamera}},
        {"plus-phone", {false, true, true}, {T::BuiltInWideAngleCamera, T::BuiltInWideAngleCamera, T::BuiltInTelephotoCamera}},
        {"plain-phone", {false, false, false}, {T::BuiltInWideAngleCamera, T::BuiltInWideAngleCamera, T::BuiltInWideAngleCamera}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        launchStyled(c.profile, false);
        EXPECT_EQ(SettingFile::getLensSelect(), LensSelectWide);
        EXPECT_EQ(vc->capture.captureDevice->deviceType(), T::BuiltInWideAngleCamera);
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(buttonShown(i), c.shown[static_cast<std::size_t>(i - 1)]) << i;
        // The fixed row never creates a fourth button.
        EXPECT_FALSE(vc->lens.uiButtonLens[3]);
        // The lens change view is hidden exactly when the centre button is.
        EXPECT_EQ(vc->lens.uiLensChangeView->isHidden(), !c.shown[1]);
        // Every lens shown: a tap covers the preview, reconfigures 0.1 s later onto that camera.
        for (int i : {1, 3, 2}) {
            if (!buttonShown(i)) continue;
            tapLens(i);
            EXPECT_EQ(SettingFile::getLensSelect(), i);
            EXPECT_TRUE(coverShown(vc->preview.uiMovieChangeView)) << i;
            settle(1.0);
            EXPECT_EQ(vc->capture.captureDevice->deviceType(), c.opens[static_cast<std::size_t>(i - 1)]) << i;
            EXPECT_FALSE(coverShown(vc->preview.uiMovieChangeView)) << i;
            // Labels are 0.5x, 1x, and the stored telephoto text followed by x.
            EXPECT_EQ(label(i), i == 1 ? "0.5x" : i == 2 ? "1x" : SettingFile::getLensTelephotoText() + "x");
            EXPECT_NEAR(vc->lens.uiButtonLens[static_cast<std::size_t>(i - 1)]->frame().width(), 36, 1e-9);
        }
        // The lens in use again: nothing happens.
        const auto deviceBefore = vc->capture.captureDevice;
        // Tapping the lens in use shows no cover and keeps the same device object.
        if (buttonShown(2)) {
            tapLens(2);
            EXPECT_FALSE(coverShown(vc->preview.uiMovieChangeView));
            settle(1.0);
            EXPECT_EQ(vc->capture.captureDevice, deviceBefore);
        }
        vc.reset();
        window.reset();
    }
}

TEST_F(LensTest, TelephotoButtonNamesItsRatioToTheWideLens) {
    launchStyled("notched-phone", false);
    tapLens(3);
    settle(1.0);
    // Wide 67 degrees over telephoto 24.4 is about 2.75.
    EXPECT_EQ(SettingFile::getLensTelephotoText(), "3");
    EXPECT_EQ(label(3), "3x");
}

TEST_F(LensTest, AutomaticRowOnEachCameraSet) {
    struct Case {
        const char* profile;
        int lensSelect;
        std::array<bool, 4> shown;
        double deviceAtOne;
    };
    // deviceAtOne is the device factor behind the 1.0x label. It is 2.0 on profiles whose first
    // button shows and 1.0 on the others.
    const Case cases[] = {
        {"notched-phone", LensSelectAutoTriple, {true, true, true, true}, 2.0},
        {"pad", LensSelectAutoDualWide, {true, true, true, true}, 2.0},
        {"plus-phone", LensSelectAutoDual, {false, true, true, true}, 1.0},
        {"plain-phone", LensSelectWide, {false, true, false, false}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        launchStyled(c.profile, true);
        EXPECT_TRUE(vc->lens.b_LensAutoFlg);
        EXPECT_EQ(SettingFile::getLensSelect(), c.lensSelect);
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(buttonShown(i), c.shown[static_cast<std::size_t>(i - 1)]) << i;
        EXPECT_NEAR(device(), c.deviceAtOne, 1e-9);
        EXPECT_EQ(label(2), "1.0x");
        vc.reset();
        window.reset();
    }
}

TEST_F(LensTest, TriplePresetsRampTheDeviceAndTheRowFollows) {
    launchStyled("notched-phone", true);
    struct Case {
        int button;
        double device;
        int active;
        const char* text;
        capture::DeviceType lens;
    };
    using T = capture::DeviceType;
    // Each device factor is twice the shown one: 1.0 reads 0.5x, 2.0 reads 1.0x, 4.0 reads 2.0x
    // and 6.0 reads 3.0x. The slider and the active constituent lens follow each.
    const Case cases[] = {
        {1, 1.0, 1, "0.5x", T::BuiltInUltraWideCamera},
        {4, 6.0, 4, "3.0x", T::BuiltInTelephotoCamera},
        {3, 4.0, 3, "2.0x", T::BuiltInWideAngleCamera},
        {2, 2.0, 2, "1.0x", T::BuiltInWideAngleCamera},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        tapLens(c.button);
        // Half a second for the zoom ramp to reach its target.
        loop.runFor(0.5);
        EXPECT_NEAR(device(), c.device, 1e-9);
        EXPECT_NEAR(vc->controls.uiSliderZoom->value(), c.device, 1e-6);
        EXPECT_EQ(label(c.active), c.text);
        EXPECT_NEAR(vc->lens.uiButtonLens[static_cast<std::size_t>(c.active - 1)]->frame().width(), 36, 1e-9);
        const auto& d = *vc->capture.captureDevice;
        EXPECT_EQ(d.constituentDevices()[d.activeConstituentIndex()], c.lens);
    }
}

TEST_F(LensTest, RowFollowsEveryZoomInput) {
    launchStyled("notched-phone", true);
    // The slider: device 2.19 shows 1.05, which reads 1.0x in single precision.
    vc->controls.uiSliderZoom->setValue(2.19);
    vc->actSliderZoom();
    EXPECT_EQ(label(2), "1.0x");
    // A pinch from device 2.0 to 4.4: the third button, 2.2x.
    vc->controls.uiSliderZoom->setValue(2.0);
    vc->actSliderZoom();
    EXPECT_EQ(label(2), "1.0x");
    window->pinch(vc->preview.uiMovieView->convertPointTo(vc->preview.uiMovieView->bounds().center(), nullptr), 2.2);
    EXPECT_EQ(label(3), "2.2x");
    // With the third button active, the centre label reads just 1.
    EXPECT_EQ(label(2), "1");
    // A held plus button: the row follows the ramp tick by tick, up to 10x shown.
    vc->actBtnZoomPlus();
    loop.runFor(10.0);
    vc->actBtnZoomStop();
    // After ten seconds held, the device is at f_ZoomMax and the fourth label reads 10x.
    EXPECT_NEAR(device(), vc->capture.f_ZoomMax, 1e-9);
    EXPECT_EQ(label(4), "10x");
}

TEST_F(LensTest, CentreButtonTogglesWithoutAVirtualDevice) {
    launchStyled("plain-phone", true);
    // Without a virtual device, the centre button alone toggles the device between 1.0 and 2.0,
    // and its label follows.
    tapLens(2);
    loop.runFor(0.5);
    EXPECT_NEAR(device(), 2.0, 1e-9);
    EXPECT_EQ(label(2), "2.0x");
    tapLens(2);
    loop.runFor(0.5);
    EXPECT_NEAR(device(), 1.0, 1e-9);
    EXPECT_EQ(label(2), "1.0x");
}

TEST_F(LensTest, RefusedPresetShowsTheDevicesRealFactor) {
    launchStyled("notched-phone", true);
    cameras->faults().refuseLock = true;
    // With the lock refused, the device stays at 2.0 and the centre label at 1.0x. The fourth
    // label keeps the plain 3, and the slider is back at 2.0.
    tapLens(4);
    loop.runFor(0.5);
    EXPECT_NEAR(device(), 2.0, 1e-9);
    EXPECT_EQ(label(2), "1.0x");
    EXPECT_EQ(label(4), "3");
    EXPECT_NEAR(vc->controls.uiSliderZoom->value(), 2.0, 1e-9);
}

TEST_F(LensTest, FrontCameraHasNoLensRow) {
    for (bool lensAuto : {false, true}) {
        SCOPED_TRACE(lensAuto);
        launchStyled("notched-phone", lensAuto);
        // On the front camera the lens view and every button are hidden in both styles.
        vc->actBtnChange();
        settle(1.0);
        ASSERT_EQ(vc->setup.i_CameraDev, CameraDevFront);
        EXPECT_TRUE(vc->lens.uiLensChangeView->isHidden());
        for (int i = 1; i <= (lensAuto ? 4 : 3); ++i) EXPECT_FALSE(buttonShown(i)) << i;
        vc.reset();
        window.reset();
    }
}

TEST_F(LensTest, StartOnThe15ProBelow17_4StoresTheFixedStyle) {
    // The 15 Pro on 17.3 runs in the fixed style and keeps it stored; another model keeps the
    // automatic style it had.
    for (const bool pro : {true, false}) {
        SCOPED_TRACE(pro ? "15 Pro on 17.3" : "other model");
        launchStyled(pro ? "notched-phone-pro" : "notched-phone", true);
        EXPECT_EQ(vc->lens.b_LensAutoFlg, !pro);
        EXPECT_EQ(buttonShown(1), true);
        // The pro profile gets no fourth button, as in the fixed row.
        EXPECT_EQ(vc->lens.uiButtonLens[3] != nullptr, !pro);
        vc.reset();
        window.reset();
        // Reopening the store reads what was persisted: the fixed style for the pro profile, the
        // automatic style for the other.
        reopenStore();
        EXPECT_EQ(SettingFile::getLensSelectAuto(), !pro);
    }
}

TEST_F(LensTest, BackgroundInTheFixedStyleKeepsTheWideLensWithoutStartingCapture) {
    application.launch();
    launchStyled("notched-phone", false);
    tapLens(3);
    settle(1.0);
    ASSERT_EQ(vc->capture.captureDevice->deviceType(), capture::DeviceType::BuiltInTelephotoCamera);
    application.resignActive();
    application.enterBackground();
    settle(1.0);
    // In the background the stored selection returns to the wide lens and the session stops, but
    // the telephoto device stays until becoming active reopens on the wide lens.
    EXPECT_EQ(SettingFile::getLensSelect(), LensSelectWide);
    EXPECT_FALSE(vc->capture._captureSession->isRunning());
    EXPECT_EQ(vc->capture.captureDevice->deviceType(), capture::DeviceType::BuiltInTelephotoCamera);
    application.becomeActive();
    settle(1.0);
    EXPECT_TRUE(vc->capture._captureSession->isRunning());
    EXPECT_EQ(vc->capture.captureDevice->deviceType(), capture::DeviceType::BuiltInWideAngleCamera);
}

}  // namespace
}  // namespace camera::testing
