// The AE lock with its bias bar, and the torch, on the camera screen.
#include "platform/capture/synthetic/camera_system.h"
#include "app/shared/ResourceFiles.h"
#include "tests/app/camera/fixtures/ScreenHarness.h"

namespace camera::testing {
namespace {

// The harness member h is built before SetUp, and SetUp shows its screen, so every test starts
// with a running camera.
class ExposureScenario : public ::testing::Test {
protected:
    void SetUp() override {
        // The controls' pictures by name.
        app::installResources("en");
        // The screen is shown after the resources so its buttons carry named pictures. The ASSERT
        // stops the test if no capture device came up.
        h.showScreen(3.0);
        ASSERT_TRUE(device());
    }
    ViewController& vc() { return *h.vc_; }
    const std::shared_ptr<capture::Device>& device() { return vc().capture.captureDevice; }
    // A reference dynamic_cast throws std::bad_cast when the harness holds a camera system other
    // than the synthetic one.
    capture::SyntheticFaults& faults() {
        return dynamic_cast<capture::SyntheticCameraSystem&>(*h.cameras_).faults();
    }
    // Compares image names, so the checks match skin entries rather than pixels.
    std::string picture(const std::shared_ptr<ui::Button>& b) { return b->backgroundImage().name(); }
    // Switches between the back and front cameras and runs 3 s so the new device is in place.
    void switchCamera() {
        vc().actBtnChange();
        h.run(3.0);
    }

    ScreenHarness h{makeTempHome()};
};

TEST_F(ExposureScenario, LockShowsTheBarAndTheBiasMovesTheDevice) {
    auto& c = vc().controls;
    vc().actBtnAeLock();
    EXPECT_TRUE(vc().exposure.b_AeLock);
    EXPECT_EQ(device()->exposureMode(), capture::ExposureMode::Locked);
    EXPECT_EQ(device()->whiteBalanceMode(), capture::WhiteBalanceMode::Locked);
    EXPECT_FALSE(c.uiExposureBase->isHidden());
    EXPECT_EQ(picture(c.uiButtonAeLock), c.skin.skinImgIconAeLockOn);
    EXPECT_EQ(c.uiSliderExposureBias->value(), 0.0);

    // The bias goes through the slider and its action, the same path a drag takes.
    c.uiSliderExposureBias->setValue(-2);
    vc().actSliderExposureBias();
    EXPECT_EQ(device()->exposureTargetBias(), -2.0f);

    vc().actBtnAeLock();
    EXPECT_FALSE(vc().exposure.b_AeLock);
    EXPECT_TRUE(c.uiExposureBase->isHidden());
    EXPECT_EQ(c.uiSliderExposureBias->value(), 0.0);
    EXPECT_EQ(device()->exposureTargetBias(), 0.0f);
    EXPECT_EQ(device()->exposureMode(), capture::ExposureMode::ContinuousAutoExposure);
    EXPECT_EQ(device()->whiteBalanceMode(), capture::WhiteBalanceMode::ContinuousAutoWhiteBalance);
    EXPECT_EQ(picture(c.uiButtonAeLock), c.skin.skinImgIconAeLockOff);
}

TEST_F(ExposureScenario, BiasIsAppliedInsideTheDevicesRangeOnly) {
    const float lo = device()->minExposureTargetBias(), hi = device()->maxExposureTargetBias();
    struct Case {
        float bias;
        float expected;
    };
    // Values at or inside the device's range are applied as given. Anything outside it, and NaN,
    // leaves 0: lo - 0.5 gives 0, not lo.
    const Case cases[] = {{1.5f, 1.5f}, {-2, -2}, {lo, lo}, {hi, hi}, {lo - 0.5f, 0}, {hi + 0.5f, 0}, {NAN, 0}};
    for (const Case& c : cases) {
        // Resetting to 0 first makes a rejected value show as 0 rather than the previous case's
        // bias.
        vc().subExposureTargetBias(0);
        vc().subExposureTargetBias(c.bias);
        EXPECT_EQ(device()->exposureTargetBias(), c.expected) << c.bias;
    }
}

TEST_F(ExposureScenario, ARefusedLockLeavesTheButtonOff) {
    // With locks refused, the lock button stays off, and the torch request that follows is
    // expected to stay off too.
    faults().refuseLock = true;
    vc().actBtnAeLock();
    EXPECT_FALSE(vc().exposure.b_AeLock);
    EXPECT_TRUE(vc().controls.uiExposureBase->isHidden());
    EXPECT_EQ(picture(vc().controls.uiButtonAeLock), vc().controls.skin.skinImgIconAeLockOff);
    vc().actBtnFlash();
    EXPECT_FALSE(vc().exposure.b_FlashMode);
    EXPECT_EQ(picture(vc().controls.uiButtonFlash), vc().controls.skin.skinImgIconFlashOff);
}

TEST_F(ExposureScenario, BarRisesAboveLensButtons) {
    const core::Rect home = vc().controls.cFrameExposureBase;
    // With automatic lens off and device type 0 the bar stays at its home frame. With automatic
    // lens on it moves 35 up.
    vc().lens.b_LensAutoFlg = false;
    vc().lens.i_LensDeviceType = 0;
    vc().actBtnAeLock();
    EXPECT_EQ(vc().controls.uiExposureBase->frame(), home);
    // This press unlocks, so the next press locks again under the new lens setting.
    vc().actBtnAeLock();
    vc().lens.b_LensAutoFlg = true;
    vc().actBtnAeLock();
    EXPECT_EQ(vc().controls.uiExposureBase->frame(), home.offsetBy(0, -35));
}

TEST_F(ExposureScenario, ACameraSwitchEndsTheLock) {
    vc().actBtnAeLock();
    switchCamera();
    EXPECT_FALSE(vc().exposure.b_AeLock);
    EXPECT_TRUE(vc().controls.uiExposureBase->isHidden());
}

TEST_F(ExposureScenario, TorchGoesOutAtACameraSwitchAndStaysOut) {
    auto& c = vc().controls;
    vc().actBtnFlash();
    // The back device is kept so its torch can still be checked after it is replaced.
    std::shared_ptr<capture::Device> back = device();
    EXPECT_EQ(back->torchMode(), capture::TorchMode::On);
    EXPECT_EQ(picture(c.uiButtonFlash), c.skin.skinImgIconFlashOn);

    switchCamera();
    EXPECT_EQ(back->torchMode(), capture::TorchMode::Off);
    // The front device has no torch, so the button hides and the flash flag clears.
    EXPECT_FALSE(device()->hasTorch());
    EXPECT_TRUE(c.uiButtonFlash->isHidden());
    EXPECT_FALSE(vc().exposure.b_FlashMode);

    // Coming back to the back camera leaves the torch dark and the button showing off.
    switchCamera();
    EXPECT_EQ(device()->position(), capture::Position::Back);
    EXPECT_EQ(device()->torchMode(), capture::TorchMode::Off);
    EXPECT_FALSE(c.uiButtonFlash->isHidden());
    EXPECT_EQ(picture(c.uiButtonFlash), c.skin.skinImgIconFlashOff);
}

TEST_F(ExposureScenario, ATorchThatBecomesUnavailableShowsOff) {
    auto& c = vc().controls;
    auto lamp = std::dynamic_pointer_cast<capture::SyntheticDevice>(device());
    ASSERT_TRUE(lamp);
    // One observer means the screen is already watching the torch's availability.
    EXPECT_EQ(lamp->torchAvailable().observerCount(), 1u);
    vc().actBtnFlash();
    ASSERT_EQ(lamp->torchMode(), capture::TorchMode::On);
    // Availability drops while the torch is lit. After 0.1 s of loop, the flag and the button must
    // both read off.
    lamp->setTorchAvailable(false);
    h.run(0.1);
    EXPECT_FALSE(vc().exposure.b_FlashMode);
    EXPECT_EQ(picture(c.uiButtonFlash), c.skin.skinImgIconFlashOff);
    // Asked again while it is unavailable, the torch stays dark and so does the button.
    vc().actBtnFlash();
    EXPECT_EQ(lamp->torchMode(), capture::TorchMode::Off);
    EXPECT_EQ(picture(c.uiButtonFlash), c.skin.skinImgIconFlashOff);
    // Once available again, a press lights the torch.
    lamp->setTorchAvailable(true);
    h.run(0.1);
    vc().actBtnFlash();
    EXPECT_EQ(lamp->torchMode(), capture::TorchMode::On);

    // The watch belongs to the device: it goes with it at a camera switch.
    switchCamera();
    // The old device is left with no observer after the switch.
    EXPECT_EQ(lamp->torchAvailable().observerCount(), 0u);
    switchCamera();
    // The back device that is current again gets exactly one observer, not one more per switch.
    EXPECT_EQ(device()->torchAvailable().observerCount(), 1u);
}

}  // namespace
}  // namespace camera::testing
