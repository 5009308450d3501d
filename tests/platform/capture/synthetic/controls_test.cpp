/*
 * Checks the controls of the back wide-angle camera in the "triple" catalogue, and how they show
 * in the picture the scene renderer draws. The fixture locks the device and makes a 640 x 480
 * bi-planar 4:2:0 format active; draw() then renders the device's current scene state into a 640 x
 * 480 image. Each test sets a control and then reads back either the values the device reports or
 * pixels of a newly drawn picture. Focus requests are given time to settle by running the
 * fixture's loop.
 */
#include <cmath>
#include <vector>

#include "platform/capture/synthetic/device.h"
#include "platform/capture/synthetic/scene.h"
#include "tests/platform/capture/capture_test_support.h"

namespace capture {
namespace {

using testing::CaptureFixture;

struct SyntheticControlsTest : CaptureFixture {
    // Members are initialised in declaration order, so the system is loaded before wide is looked
    // up in it. dynamic_pointer_cast yields null if the device is not a SyntheticDevice, which
    // SetUp catches.
    std::unique_ptr<SyntheticCameraSystem> system = load("triple");
    std::shared_ptr<SyntheticDevice> wide = std::dynamic_pointer_cast<SyntheticDevice>(
        system->defaultDevice(DeviceType::BuiltInWideAngleCamera, Position::Back));

    void SetUp() override {
        ASSERT_TRUE(wide);
        // The lock is held for the rest of each test; no test releases it.
        ASSERT_TRUE(wide->lockForConfiguration());
        // If several 640 x 480 4:2:0 formats are listed, the last of them in list order ends up
        // active.
        for (const auto& f : wide->formats())
            if (f.width == 640 && f.height == 480 && f.isBiPlanar420()) {
                ASSERT_TRUE(wide->setActiveFormat(f));
            }
    }

    media::Image draw() const {
        media::Image img = media::Image::create(640, 480);
        // The scene state is read afresh on every call, so the image reflects settings made just
        // before it.
        SceneRenderer().render(img, wide->sceneState(), 1, false);
        return img;
    }
    // Pixels are 4 bytes, in B, G, R order; only the exact colour R 255, G 210, B 0 counts, so a
    // blended pixel does not.
    static bool isMarkColour(const media::Image& img, int x, int y) {
        const std::uint8_t* p = img.row(y) + x * 4;  // B, G, R
        return p[0] == 0 && p[1] == 210 && p[2] == 255;
    }
};

TEST_F(SyntheticControlsTest, EverySingleShotRequestAdjustsThenSettles) {
    std::vector<bool> seen;
    // The observer receives the old and new values; only the new one is kept, so each request must
    // show exactly a rise to true and a fall to false within one second of loop time.
    auto token = wide->adjustingFocus().observe([&](bool, bool now) { seen.push_back(now); });
    for (core::Point p : {core::Point{0.2, 0.3}, core::Point{0.8, 0.7}, core::Point{0.5, 0.5}}) {
        seen.clear();
        ASSERT_TRUE(wide->setFocusPointOfInterest(p));
        ASSERT_TRUE(wide->setFocusMode(FocusMode::AutoFocus));
        loop.runFor(1.0);
        EXPECT_EQ(seen, (std::vector<bool>{true, false})) << p.x;
        EXPECT_EQ(wide->focusPointOfInterest(), p);
    }
}

TEST_F(SyntheticControlsTest, FocusMarkStandsAtThePointOfInterest) {
    // The point (0.25, 0.75) lands on pixel (160, 360) of 640 x 480. Twelve pixels left of it lies
    // on an arm, the point itself shows the scene, and the same offset from the image centre (320,
    // 240) shows no mark.
    ASSERT_TRUE(wide->setFocusPointOfInterest({0.25, 0.75}));
    const media::Image img = draw();
    // Left of the point by more than the gap: an arm of the mark.
    EXPECT_TRUE(isMarkColour(img, 160 - 12, 360));
    EXPECT_FALSE(isMarkColour(img, 160, 360));  // the point itself shows the scene
    EXPECT_FALSE(isMarkColour(img, 320 - 12, 240));
}

// Under automatic exposure the torch changes nothing. Once locked, the torch adds log2(1.5), about
// 0.585 stops, and going back to continuous exposure returns the offset to 0.
TEST_F(SyntheticControlsTest, LockedExposureReportsTheTorchAsAnOffset) {
    EXPECT_EQ(wide->exposureTargetOffset(), 0.0f);
    ASSERT_TRUE(wide->setTorchMode(TorchMode::On));
    EXPECT_EQ(wide->exposureTargetOffset(), 0.0f);  // the automatic exposure follows the light
    ASSERT_TRUE(wide->setTorchMode(TorchMode::Off));
    ASSERT_TRUE(wide->setExposureMode(ExposureMode::Locked));
    ASSERT_TRUE(wide->setTorchMode(TorchMode::On));
    EXPECT_NEAR(wide->exposureTargetOffset(), std::log2(1.5f), 1e-6);
    ASSERT_TRUE(wide->setExposureMode(ExposureMode::ContinuousAutoExposure));
    EXPECT_EQ(wide->exposureTargetOffset(), 0.0f);
}

// This device's range reaches past two stops each way. Each case first resets the bias to 0, so a
// refused value must leave 0; values just outside the ends, NaN and infinity are all refused.
TEST_F(SyntheticControlsTest, BiasInsideTheDeviceRangeOnly) {
    const float lo = wide->minExposureTargetBias(), hi = wide->maxExposureTargetBias();
    ASSERT_LT(lo, -2.0f);
    ASSERT_GT(hi, 2.0f);
    struct Case {
        float bias;
        bool accepted;
    };
    const Case cases[] = {{0, true},      {-2, true},       {2, true},       {lo, true},          {hi, true},
                          {lo - 0.01f, false}, {hi + 0.01f, false}, {NAN, false}, {INFINITY, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(wide->setExposureTargetBias(0));
        EXPECT_EQ(wide->setExposureTargetBias(c.bias), c.accepted) << c.bias;
        EXPECT_EQ(wide->exposureTargetBias(), c.accepted ? c.bias : 0.0f) << c.bias;
    }
}

TEST_F(SyntheticControlsTest, PictureFollowsBiasTemperatureAndLens) {
    // Averages one channel (0 blue, 1 green, 2 red) over every fourth pixel in both directions:
    // for 640 x 480 that is 160 x 120 = 19,200 samples.
    auto meanOf = [](const media::Image& img, int channel) {
        double sum = 0;
        for (int y = 0; y < img.height(); y += 4)
            for (int x = 0; x < img.width(); x += 4) sum += img.row(y)[x * 4 + channel];
        return sum / ((img.height() / 4) * (img.width() / 4));
    };
    const double plain = meanOf(draw(), 1);
    ASSERT_TRUE(wide->setExposureTargetBias(-2));
    // Two stops down is a quarter of the light, checked loosely as under 40 % of the plain green
    // mean.
    EXPECT_LT(meanOf(draw(), 1), plain * 0.4);
    ASSERT_TRUE(wide->setExposureTargetBias(0));

    // A custom exposure twice as long as the metered one at the same ISO is a stop brighter, and
    // the device reports that stop as its offset.
    const FrameDuration metered = wide->exposureDuration();
    // Doubling the value on the same timescale doubles the duration, so log2(2) = 1 stop; at the
    // metered time, a quarter of the ISO gives log2(1/4) = -2 stops.
    ASSERT_TRUE(wide->setExposureModeCustom({metered.value * 2, metered.timescale}, wide->ISO()));
    EXPECT_NEAR(wide->exposureTargetOffset(), 1.0f, 1e-5);
    EXPECT_GT(meanOf(draw(), 1), plain * 1.3);
    ASSERT_TRUE(wide->setExposureModeCustom(metered, wide->ISO() / 4));
    EXPECT_NEAR(wide->exposureTargetOffset(), -2.0f, 1e-5);
    EXPECT_LT(meanOf(draw(), 1), plain * 0.4);
    ASSERT_TRUE(wide->setExposureMode(ExposureMode::ContinuousAutoExposure));
    EXPECT_EQ(wide->exposureTargetOffset(), 0.0f);
    // Back under automatic exposure the picture must match the first one almost exactly.
    EXPECT_NEAR(meanOf(draw(), 1), plain, 1e-9);

    // A camera set for warm light makes a daylight scene blue; one set for cold light, orange.
    ASSERT_TRUE(wide->setWhiteBalanceModeLocked(wide->deviceWhiteBalanceGains(TemperatureAndTint{2000, 0})));
    const media::Image cold = draw();
    ASSERT_TRUE(wide->setWhiteBalanceModeLocked(wide->deviceWhiteBalanceGains(TemperatureAndTint{8000, 0})));
    const media::Image warm = draw();
    EXPECT_GT(meanOf(cold, 0) - meanOf(cold, 2), 20);
    EXPECT_GT(meanOf(warm, 2) - meanOf(warm, 0), 0);
    EXPECT_GT(meanOf(warm, 2) / meanOf(warm, 0), meanOf(cold, 2) / meanOf(cold, 0));

    // Out of focus, the chart's patches bleed: the picture changes with the lens.
    ASSERT_TRUE(wide->setFocusModeLocked(0.55f));
    const media::Image sharp = draw();
    ASSERT_TRUE(wide->setFocusModeLocked(0.0f));
    const media::Image blurred = draw();
    EXPECT_NE(meanOf(sharp, 1), meanOf(blurred, 1));
}

}  // namespace
}  // namespace capture
