// The zoom slider, the ramp buttons held with a finger, and the pinch, on the manual clock.
#include <cmath>
#include <limits>

#include "tests/app/camera/fixtures/CameraScreenFixture.h"

namespace camera::testing {
namespace {

// 0.7 powers of two per second.
const double kOneSecondOfRamp = std::exp2(0.7);

// Works on a manual clock, so ramp results are exact functions of the time run.
class ZoomTest : public CameraScreenFixture {
protected:
    // A later launch in the fixed lens style, so the device factor is the slider's factor.
    void launchFixed(const std::string& profileName = "notched-phone") {
        // false picks the fixed lens style, in which the device's zoom factor and the slider's
        // value are the same number.
        launchInLensStyle(profileName, false);
        ASSERT_TRUE(vc->capture.captureDevice);
        ASSERT_FALSE(vc->lens.b_LensAutoFlg);
    }

    double device() const { return vc->capture.captureDevice->videoZoomFactor(); }
    double slider() const { return vc->controls.uiSliderZoom->value(); }

    // Drives the factor through the slider's action and requires the device to match, so every
    // case starts from a known value.
    void setZoom(double factor) {
        vc->controls.uiSliderZoom->setValue(factor);
        vc->actSliderZoom();
        ASSERT_NEAR(device(), factor, 1e-9);
    }

    // The button's centre in window coordinates (no target view), which is where the window's
    // touches are aimed.
    ui::Point centreOf(const std::shared_ptr<ui::View>& v) const {
        return v->convertPointTo(v->bounds().center(), nullptr);
    }
};

// The three ways a held ramp button can be let go; each must stop the ramp.
enum class Release { Inside, Outside, Cancelled };

TEST_F(ZoomTest, HeldButtonRampsTheDeviceAndTheSliderFollows) {
    launchFixed();
    const double max = vc->capture.f_ZoomMax;
    ASSERT_GT(max, 4.0);
    // expected is from × 2^(0.7 × hold), kept within 1 and max. Examples: from 2.0 held 0.5 s
    // gives 2 × 2^0.35 ≈ 2.55; minus from 4.0 for 1 s gives 4 / 2^0.7 ≈ 2.46.
    struct Case {
        const char* name;
        bool plus;
        double from;
        double hold;
        Release release;
        double expected;
    };
    const Case cases[] = {
        {"plus for a second", true, 1.0, 1.0, Release::Inside, kOneSecondOfRamp},
        {"plus until it stops at the limit", true, 1.0, 10.0, Release::Inside, max},
        {"minus at 1.0 changes nothing", false, 1.0, 0.5, Release::Inside, 1.0},
        {"minus for a second", false, 4.0, 1.0, Release::Inside, 4.0 / kOneSecondOfRamp},
        {"minus down to 1.0", false, 4.0, 5.0, Release::Inside, 1.0},
        {"finger slid off the button", true, 2.0, 0.5, Release::Outside, 2.0 * std::exp2(0.35)},
        {"touch cancelled", true, 2.0, 0.5, Release::Cancelled, 2.0 * std::exp2(0.35)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setZoom(c.from);
        const auto& button = c.plus ? vc->controls.uiButtonZoomPlus : vc->controls.uiButtonZoomMinus;
        const ui::Point at = centreOf(button);
        // The touch down starts both the device ramp and the timer that copies the device factor
        // into the slider.
        window->touchBegan(0, at);
        EXPECT_TRUE(vc->zoom.zoomTimer.isValid());
        loop.runFor(c.hold);
        switch (c.release) {
            case Release::Inside: window->touchEnded(0, at); break;
            case Release::Outside:
                window->touchMoved(0, {at.x, at.y - 300});
                window->touchEnded(0, {at.x, at.y - 300});
                break;
            case Release::Cancelled: window->touchesCancelled(); break;
        }
        EXPECT_NEAR(device(), c.expected, 1e-6);
        // The slider keeps the last tick's value, at most one 0.01 s tick behind.
        EXPECT_NEAR(slider(), c.expected, c.expected * 0.006);
        // After the release the follow timer is gone, and a further second must leave the device
        // where it stopped, with no ramp still running.
        EXPECT_FALSE(vc->zoom.zoomTimer.isValid());
        loop.runFor(1.0);
        EXPECT_NEAR(device(), c.expected, 1e-6);
        EXPECT_FALSE(vc->capture.captureDevice->isRampingVideoZoom());
    }
}

// The minus press replaces the plus press's timer: half a second up and half a second down gives
// 2^0.35 / 2^0.35, back to 1.0.
TEST_F(ZoomTest, ASecondPressReplacesTheFollowTimer) {
    launchFixed();
    vc->actBtnZoomPlus();
    loop.runFor(0.5);
    vc->actBtnZoomMinus();
    loop.runFor(0.5);
    vc->actBtnZoomStop();
    EXPECT_NEAR(device(), 1.0, 1e-6);
    EXPECT_FALSE(vc->zoom.zoomTimer.isValid());
}

// Cancelling holds the factor reached so far, 2^0.7 after one second. A second cancel with nothing
// ramping changes nothing.
TEST_F(ZoomTest, ResignStopsAHeldRamp) {
    launchFixed();
    vc->actBtnZoomPlus();
    loop.runFor(1.0);
    vc->subZoomRampCancel();
    EXPECT_FALSE(vc->zoom.zoomTimer.isValid());
    const double stopped = device();
    EXPECT_NEAR(stopped, kOneSecondOfRamp, 1e-6);
    loop.runFor(2.0);
    EXPECT_EQ(device(), stopped);
    // Nothing held: nothing to stop, and the zoom stays.
    vc->subZoomRampCancel();
    EXPECT_EQ(device(), stopped);
}

// The result is the start value × scale, kept within 1 and max. So 2.0 × 0.75 gives 1.5, zero and
// negative scales give 1, infinite and huge scales give max, and NaN leaves the start value.
TEST_F(ZoomTest, PinchScalesFromTheValueAtItsStartWithinTheLimits) {
    launchFixed();
    const double max = vc->capture.f_ZoomMax;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double start;
        double scale;
        double expected;
    };
    const Case cases[] = {
        {2.0, 1.5, 3.0},  {2.0, 0.75, 1.5}, {2.0, 0.25, 1.0}, {2.0, 0.0, 1.0},  {2.0, -2.0, 1.0},
        {2.0, nan, 2.0},  {2.0, inf, max},  {2.0, 1e300, max}, {2.0, 100.0, max}, {1.0, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " x " << c.scale);
        setZoom(c.start);
        ui::PinchGestureRecognizer pinch;
        pinch.touchBegan(1, {100, 300}, 0);
        pinch.touchBegan(2, {150, 300}, 0);
        pinch.touchMoved(2, {160, 300}, 0);
        ASSERT_EQ(pinch.state(), ui::GestureState::Began);
        // Scale 1 at Began, so the start value is taken from the slider before any change.
        pinch.setScale(1.0);
        vc->pinchZoom(pinch);
        pinch.touchMoved(2, {170, 300}, 0);
        ASSERT_EQ(pinch.state(), ui::GestureState::Changed);
        pinch.setScale(c.scale);
        vc->pinchZoom(pinch);
        EXPECT_NEAR(slider(), c.expected, 1e-6);
        EXPECT_NEAR(device(), c.expected, 1e-6);
        EXPECT_GE(device(), 1.0);
        EXPECT_LE(device(), max);
    }
}

TEST_F(ZoomTest, EachPinchStartsFromTheSlider) {
    launchFixed();
    const ui::Point middle = centreOf(vc->preview.uiMovieView);
    window->pinch(middle, 2.0);
    EXPECT_NEAR(device(), 2.0, 1e-6);
    window->pinch(middle, 1.5);
    EXPECT_NEAR(device(), 3.0, 1e-6);
    EXPECT_NEAR(slider(), 3.0, 1e-6);
    window->pinch(middle, 0.1);
    EXPECT_NEAR(device(), 1.0, 1e-6);
}

// With the lock refused the device stays at 1 while the slider shows 3. The plus press's follow
// timer then copies the unmoved device value back into the slider.
TEST_F(ZoomTest, RefusedLockMovesTheSliderButNotTheDevice) {
    launchFixed();
    cameras->faults().refuseLock = true;
    vc->controls.uiSliderZoom->setValue(3.0);
    vc->actSliderZoom();
    EXPECT_NEAR(slider(), 3.0, 1e-9);
    EXPECT_NEAR(device(), 1.0, 1e-9);
    // A held button still follows the device, which does not move.
    vc->actBtnZoomPlus();
    EXPECT_TRUE(vc->zoom.zoomTimer.isValid());
    loop.runFor(0.5);
    EXPECT_NEAR(slider(), 1.0, 1e-9);
    vc->actBtnZoomStop();
    EXPECT_FALSE(vc->zoom.zoomTimer.isValid());
}

// With the slider's maximum raised to 50, a value of 40 still leaves the device at f_ZoomMax.
TEST_F(ZoomTest, SliderValueNeverTakesTheDeviceBeyondTheLimit) {
    launchFixed();
    // A limit below the slider's maximum (as after a format with a smaller zoom range).
    vc->controls.uiSliderZoom->setMaximumValue(50.0);
    vc->controls.uiSliderZoom->setValue(40.0);
    vc->actSliderZoom();
    EXPECT_NEAR(device(), vc->capture.f_ZoomMax, 1e-9);
}

TEST_F(ZoomTest, ForegroundResetReturnsToOne) {
    launchFixed();
    setZoom(3.0);
    vc->subZoomResetForeground();
    EXPECT_NEAR(device(), 1.0, 1e-9);
    EXPECT_NEAR(slider(), 1.0, 1e-9);
}

}  // namespace
}  // namespace camera::testing
