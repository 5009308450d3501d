// The manual AE / WB / AF panel on the camera screen.
#include <cmath>
#include <limits>

#include "platform/capture/synthetic/camera_system.h"
#include "app/shared/ResourceFiles.h"
#include "tests/app/camera/fixtures/FocusChecks.h"
#include "tests/app/camera/fixtures/ScreenHarness.h"

namespace camera::testing {
namespace {

// Each test gets a fresh temporary home and a screen already shown. The fatal checks in SetUp stop
// the test before its body runs, so the helpers below can dereference the capture device and the
// manual panel without null checks.
class ManualPanelScenario : public ::testing::Test {
protected:
    void SetUp() override {
        // The controls' pictures by name.
        app::installResources("en");
        // Runs 3 s of the screen's time before anything is checked.
        h.showScreen(3.0);
        ASSERT_TRUE(device());
        ASSERT_TRUE(vc().manual.uiButtonManual);
    }
    ViewController& vc() { return *h.vc_; }
    ManualState& m() { return vc().manual; }
    // Returns a reference to the controller's own shared pointer, so each call sees the device the
    // controller holds at that moment.
    const std::shared_ptr<capture::Device>& device() { return vc().capture.captureDevice; }
    // Pictures are compared by image name against the skin's names, not by pixels.
    std::string picture(const std::shared_ptr<ui::Button>& b) { return b->backgroundImage().name(); }
    const SkinImages& skin() { return vc().controls.skin; }
    // Presses the manual button and runs 0.3 s for the panel to open. A failed ASSERT here only
    // leaves this helper; the failure is recorded and the calling test goes on.
    void open() {
        vc().actBtnManual();
        h.run(0.3);
        ASSERT_TRUE(m().uiManualBase);
    }
    // A move of a slider, as the user's drag sends it.
    void slide(const std::shared_ptr<ui::Slider>& s, double value, void (ViewController::*action)()) {
        s->setValue(value);
        (vc().*action)();
    }
    // Converts the device's current gains to a temperature, so checks read what the device holds,
    // not what the slider shows.
    float deviceKelvin() { return device()->temperatureAndTintValues(device()->deviceWhiteBalanceGains()).temperature; }

    // Built before SetUp runs, on a new temporary home for each test.
    ScreenHarness h{makeTempHome()};
};

// Opening releases an AE lock taken before, hides its button, starts the panel timer with section
// 0 selected and raises the zoom row 35 points. The row may be absent, hence the `if`. A second
// press on the manual button undoes all of it.
TEST_F(ManualPanelScenario, OpeningReleasesTheAeLockAndLiftsTheZoomRow) {
    vc().actBtnAeLock();
    ASSERT_TRUE(vc().exposure.b_AeLock);
    open();
    EXPECT_FALSE(vc().exposure.b_AeLock);
    EXPECT_TRUE(vc().controls.uiButtonAeLock->isHidden());
    EXPECT_EQ(picture(m().uiButtonManual), skin().skinImgIconManualOn);
    EXPECT_TRUE(m().manualTimer.isValid());
    EXPECT_EQ(m().i_ManualSelect, 0);
    EXPECT_TRUE(m().uiButtonManualLock->isHidden());
    EXPECT_EQ(m().uiButtonManualAe->alpha(), 1.0);
    if (auto& zoom = vc().controls.uiZoomBack) {
        EXPECT_EQ(zoom->frame(), vc().controls.cFrameZoomBack.offsetBy(0, -35));
    }

    vc().actBtnManual();
    h.run(0.3);
    // Both the controller's pointer and the view with that identifier must be gone after closing.
    EXPECT_FALSE(m().uiManualBase);
    EXPECT_FALSE(vc().view()->findByIdentifier("uiManualBase"));
    EXPECT_FALSE(vc().controls.uiButtonAeLock->isHidden());
    EXPECT_FALSE(m().manualTimer.isValid());
    if (auto& zoom = vc().controls.uiZoomBack) {
        EXPECT_EQ(zoom->frame(), vc().controls.cFrameZoomBack);
    }
}

TEST_F(ManualPanelScenario, TheLensRowRisesWithThePanelAndComesBack) {
    auto& lens = vc().lens;
    ASSERT_TRUE(lens.uiLensChangeView);
    // The frames of the change view, followed by those of any of the four lens buttons and labels
    // that exist, always in the same order, so two calls can be compared index by index.
    auto frames = [&] {
        std::vector<core::Rect> f{lens.uiLensChangeView->frame()};
        for (std::size_t k = 0; k < 4; ++k) {
            if (lens.uiButtonLens[k]) f.push_back(lens.uiButtonLens[k]->frame());
            if (lens.uiLabelLens[k]) f.push_back(lens.uiLabelLens[k]->frame());
        }
        return f;
    };
    const std::vector<core::Rect> home = frames();
    // Requires at least one button or label besides the change view.
    ASSERT_GT(home.size(), 1u);
    auto expectLifted = [&](double dy, const char* when) {
        SCOPED_TRACE(when);
        const std::vector<core::Rect> now = frames();
        ASSERT_EQ(now.size(), home.size());
        for (std::size_t i = 0; i < home.size(); ++i) EXPECT_EQ(now[i], home[i].offsetBy(0, dy)) << i;
    };
    open();
    expectLifted(-35, "open");
    // A redraw of the row while the panel is open (a zoom change) keeps it above the lifted bar.
    if (lens.b_LensAutoFlg) {
        vc().subLensAutoDrawButtonLens();
    } else {
        vc().subDrawButtonLensHiden();
    }
    expectLifted(-35, "redrawn while open");
    vc().actBtnManual();
    h.run(0.3);
    expectLifted(0, "closed");
}

// In each section the first slider move sets that section's flag and locks the device at the
// slider's value. For example, an AE slide to -1.5 gives a locked exposure with a bias of exactly
// -1.5.
TEST_F(ManualPanelScenario, FirstMoveLocksEachSectionAndAppliesItsValue) {
    open();
    vc().actBtnManualAe();
    EXPECT_FALSE(m().uiSliderManualAe->isHidden());
    EXPECT_TRUE(m().uiSliderManualWb->isHidden());
    slide(m().uiSliderManualAe, -1.5, &ViewController::actSliderManualAe);
    EXPECT_TRUE(m().b_ManualAeFlg);
    EXPECT_EQ(device()->exposureMode(), capture::ExposureMode::Locked);
    EXPECT_EQ(device()->exposureTargetBias(), -1.5f);
    EXPECT_EQ(picture(m().uiButtonManualLock), skin().skinImgIconManualLockOn);
    EXPECT_EQ(m().uiSliderManualAe->thumbImage().name(), skin().skinImgIconManualPosiUp);

    vc().actBtnManualWb();
    EXPECT_EQ(picture(m().uiButtonManualLock), skin().skinImgIconManualLockOff);  // WB is not locked yet
    slide(m().uiSliderManualWb, 3000, &ViewController::actSliderManualWb);
    EXPECT_TRUE(m().b_ManualWbFlg);
    EXPECT_EQ(device()->whiteBalanceMode(), capture::WhiteBalanceMode::Locked);
    // The 3 K tolerance covers turning a temperature into gains and back.
    EXPECT_NEAR(deviceKelvin(), 3000, 3);

    vc().actBtnManualAf();
    slide(m().uiSliderManualAf, 0.8, &ViewController::actSliderManualAf);
    EXPECT_TRUE(m().b_ManualAfFlg);
    EXPECT_EQ(device()->focusMode(), capture::FocusMode::Locked);
    EXPECT_NEAR(device()->lensPosition(), 0.8f, 1e-6);

    // Switching section keeps every lock; the lock button shows the selected one.
    vc().actBtnManualAe();
    // Selecting another section leaves all three flags set.
    EXPECT_TRUE(m().b_ManualAeFlg && m().b_ManualWbFlg && m().b_ManualAfFlg);
    EXPECT_EQ(picture(m().uiButtonManualLock), skin().skinImgIconManualLockOn);
    // After 0.5 s of automatic updates, the locked WB slider still shows 3000 and the lens has not
    // moved.
    h.run(0.5);
    EXPECT_EQ(m().uiSliderManualWb->value(), 3000);  // a locked section does not follow
    EXPECT_NEAR(device()->lensPosition(), 0.8f, 1e-6);
}

// The lock button used without a slide freezes the automatic value. After 0.2 s the WB slider
// tracks the device to within 1 K, and locking keeps that temperature.
TEST_F(ManualPanelScenario, LockButtonFreezesTheAutomaticValueAndReleases) {
    open();
    h.run(0.2);
    const double automaticKelvin = m().uiSliderManualWb->value();
    EXPECT_NEAR(automaticKelvin, deviceKelvin(), 1);
    vc().actBtnManualWb();
    vc().actBtnManualLock();
    EXPECT_TRUE(m().b_ManualWbFlg);
    EXPECT_EQ(device()->whiteBalanceMode(), capture::WhiteBalanceMode::Locked);
    EXPECT_NEAR(deviceKelvin(), automaticKelvin, 1);

    vc().actBtnManualAe();
    vc().actBtnManualLock();
    slide(m().uiSliderManualAe, 2, &ViewController::actSliderManualAe);
    EXPECT_EQ(device()->exposureTargetBias(), 2.0f);
    vc().actBtnManualLock();  // releasing AE: slider and bias back to 0
    EXPECT_FALSE(m().b_ManualAeFlg);
    EXPECT_EQ(m().uiSliderManualAe->value(), 0.0);
    EXPECT_EQ(device()->exposureTargetBias(), 0.0f);
    EXPECT_EQ(device()->exposureMode(), capture::ExposureMode::ContinuousAutoExposure);

    vc().actBtnManualWb();
    vc().actBtnManualLock();
    EXPECT_FALSE(m().b_ManualWbFlg);
    EXPECT_EQ(device()->whiteBalanceMode(), capture::WhiteBalanceMode::ContinuousAutoWhiteBalance);
}

// Both edges of the 2000..8000 slider reach the device to within 0.1 %, which is 2 K at 2000 and 8
// K at 8000.
TEST_F(ManualPanelScenario, TemperatureEdgesAndMarks) {
    open();
    vc().actBtnManualWb();
    for (float kelvin : {2000.0f, 8000.0f}) {
        slide(m().uiSliderManualWb, kelvin, &ViewController::actSliderManualWb);
        EXPECT_NEAR(deviceKelvin(), kelvin, kelvin * 1e-3) << kelvin;
    }
    // The automatic reading leaves the slider where it is at or beyond the edges.
    vc().actBtnManualLock();
    ASSERT_FALSE(m().b_ManualWbFlg);
    // 4321 is set by hand so a reading that is skipped is easy to see. Within (2000, 8000) the
    // slider follows the scene; at or beyond an edge it stays at 4321.
    m().uiSliderManualWb->setValue(4321);
    const float scene = deviceKelvin();
    h.run(0.1);
    if (scene > 2000 && scene < 8000) {
        EXPECT_NEAR(m().uiSliderManualWb->value(), scene, 1);
    } else {
        EXPECT_EQ(m().uiSliderManualWb->value(), 4321);
    }
    const core::Rect mark = m().uiManualCenterWb->frame();
    const core::Rect slider = m().uiSliderManualWb->frame();
    // The mark sits on a track inset 10 points from each side. For example, a value of 5000 gives
    // t = 0.5, so the mark's midX is minX + 10 + (width − 20) / 2.
    const double t = (m().uiSliderManualWb->value() - 2000) / 6000;
    EXPECT_NEAR(mark.midX(), slider.minX() + 10 + (slider.width() - 20) * t, 1e-6);
}

// Earlier gains with a zero blue gain or a NaN red gain must not carry over into a slide. Every
// gain on the device stays finite and within [1, max], and the temperature still lands within 6 K
// of 6000.
TEST_F(ManualPanelScenario, UnusableGainsNeverReachTheDevice) {
    open();
    vc().actBtnManualWb();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    for (capture::WhiteBalanceGains last : {capture::WhiteBalanceGains{1, 1, 0}, capture::WhiteBalanceGains{nan, 1, 1}}) {
        m().c_WbGains = last;
        slide(m().uiSliderManualWb, 6000, &ViewController::actSliderManualWb);
        const auto g = device()->deviceWhiteBalanceGains();
        for (float v : {g.redGain, g.greenGain, g.blueGain}) {
            EXPECT_TRUE(std::isfinite(v));
            EXPECT_GE(v, 1.0f);
            EXPECT_LE(v, device()->maxWhiteBalanceGain());
        }
        EXPECT_NEAR(deviceKelvin(), 6000, 6);
    }
    // Finally expects subManualWbLock(false) to return false.
    EXPECT_FALSE(vc().subManualWbLock(false));
}

// Closing the panel puts exposure and white balance back on continuous automatic with a bias of 0.
// A focus lock made by a tap before closing stays on.
TEST_F(ManualPanelScenario, ClosingReleasesAllButKeepsATapLock) {
    open();
    vc().actBtnManualAe();
    slide(m().uiSliderManualAe, 1, &ViewController::actSliderManualAe);
    vc().actBtnManualWb();
    slide(m().uiSliderManualWb, 7000, &ViewController::actSliderManualWb);
    const core::Rect f = vc().preview.videoPreviewLayer->frame();
    vc().subFocusModeLocked(f.center(), false);
    h.run(1.0);
    ASSERT_FALSE(vc().focus.b_AutoFocusModeFlg);
    vc().subManualClose();
    h.run(0.3);
    EXPECT_EQ(device()->exposureMode(), capture::ExposureMode::ContinuousAutoExposure);
    EXPECT_EQ(device()->exposureTargetBias(), 0.0f);
    EXPECT_EQ(device()->whiteBalanceMode(), capture::WhiteBalanceMode::ContinuousAutoWhiteBalance);
    EXPECT_NE(device()->focusMode(), capture::FocusMode::ContinuousAutoFocus);
    EXPECT_FALSE(vc().focus.b_AutoFocusModeFlg);
    EXPECT_EQ(picture(m().uiButtonManual), skin().skinImgIconManualOff);
}

TEST_F(ManualPanelScenario, ATapWithThePanelsLensLockedFocusesThereAndThePanelKeepsItsLock) {
    open();
    vc().actBtnManualAf();
    slide(m().uiSliderManualAf, 0.1, &ViewController::actSliderManualAf);
    ASSERT_EQ(device()->focusMode(), capture::FocusMode::Locked);
    const core::Rect f = vc().preview.videoPreviewLayer->frame();
    // The tap point is a quarter of the way across and 70 % of the way down the preview. It is
    // converted to window coordinates by passing a null target view.
    const core::Point p{f.minX() + f.width() * 0.25, f.minY() + f.height() * 0.7};
    h.window_->tap(vc().preview.uiMovieView->convertPointTo(p, nullptr));
    h.run(0.01);
    // The tap locks the focus at its point, as it does without the panel.
    EXPECT_FALSE(vc().focus.b_AutoFocusModeFlg);
    EXPECT_EQ(device()->focusMode(), capture::FocusMode::AutoFocus);
    EXPECT_TRUE(focusesAt(vc(), p));
    EXPECT_EQ(vc().focus.uiFocusView->center(), p);
    EXPECT_EQ(vc().focus.uiFocusMark->backgroundImage().name(), "MoxeltaFocusLock02.png");
    h.run(1.0);
    // One second after the tap, nothing is observing the device's adjusting-focus state any more.
    EXPECT_EQ(device()->adjustingFocus().observerCount(), 0u);
    EXPECT_NE(device()->focusMode(), capture::FocusMode::ContinuousAutoFocus);
    // The panel's section stays locked until its own button releases it.
    EXPECT_TRUE(m().b_ManualAfFlg);
    EXPECT_EQ(picture(m().uiButtonManualLock), skin().skinImgIconManualLockOn);
    // A return to automatic focus the user did not ask for leaves the held lens alone.
    vc().subReturnCameraDisplay();
    h.run(1.0);
    EXPECT_NE(device()->focusMode(), capture::FocusMode::ContinuousAutoFocus);
    EXPECT_TRUE(focusesAt(vc(), p));
    vc().actBtnManualLock();
    EXPECT_FALSE(m().b_ManualAfFlg);
    EXPECT_EQ(device()->focusMode(), capture::FocusMode::ContinuousAutoFocus);
}

// With the fault set, the device refuses the lock. The section then shows unlocked: its flag is
// off, the lock picture is off and the thumb is the plain one.
TEST_F(ManualPanelScenario, ARefusedDeviceLockShowsTheSectionUnlocked) {
    open();
    vc().actBtnManualAe();
    dynamic_cast<capture::SyntheticCameraSystem&>(*h.cameras_).faults().refuseLock = true;
    vc().actBtnManualLock();
    EXPECT_FALSE(m().b_ManualAeFlg);
    EXPECT_EQ(picture(m().uiButtonManualLock), skin().skinImgIconManualLockOff);
    EXPECT_EQ(m().uiSliderManualAe->thumbImage().name(), skin().skinImgIconManualPosi);
}

}  // namespace
}  // namespace camera::testing
