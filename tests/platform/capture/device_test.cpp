/*
 * Tests the synthetic cameras from the "triple" catalogue. It covers the configuration-lock rules
 * and the range checks on formats, frame durations, zoom, exposure, white balance, torch and
 * focus. It also covers timed zoom ramps on the manual loop clock, lens hand-over in virtual
 * devices, and how the settings show in rendered frames. DeviceTest loads the catalogue and takes
 * the back wide-angle camera before each test body runs. A refused setter is expected to leave the
 * earlier value in place. Ramps and observer reports move only when the fixture's loop runs, so
 * the loop calls decide when effects appear.
 */
#include <cmath>

#include <cstring>

#include "platform/capture/synthetic/frame_code.h"
#include "platform/capture/white_balance.h"
#include "tests/platform/capture/capture_test_support.h"

namespace capture {
namespace {

using testing::CaptureFixture;

// Members initialise in order: the fixture's loop and main-loop scope exist before the catalogue
// loads. wide is taken from system, so system must stay declared above it.
struct DeviceTest : CaptureFixture {
    std::unique_ptr<SyntheticCameraSystem> system = load("triple");
    std::shared_ptr<Device> wide = system->defaultDevice(DeviceType::BuiltInWideAngleCamera, Position::Back);

    // Returns the first bi-planar 4:2:0 format with exactly this size and top frame rate. The rate
    // is compared with == on doubles, so it must equal the catalogue's value exactly. With no
    // match it records a non-fatal failure and returns a default-constructed Format so the test
    // goes on.
    Format formatOf(const Device& d, int w, int h, double topRate) {
        for (const auto& f : d.formats())
            if (f.width == w && f.height == h && f.maxFrameRate() == topRate && f.isBiPlanar420()) return f;
        ADD_FAILURE() << "no format " << w << "x" << h;
        return {};
    }
};

// With the lock refused, every setter returns false and each value stays at its default: zoom 1.0,
// torch off, bias 0.
TEST_F(DeviceTest, RefusedLockLeavesEverythingAsItWas) {
    system->faults().refuseLock = true;
    const Format before = wide->activeFormat();
    EXPECT_FALSE(wide->lockForConfiguration());
    EXPECT_FALSE(wide->setActiveFormat(formatOf(*wide, 4032, 3024, 30)));
    EXPECT_FALSE(wide->setVideoZoomFactor(2.0));
    EXPECT_FALSE(wide->setTorchMode(TorchMode::On));
    EXPECT_FALSE(wide->setExposureTargetBias(1.0f));
    EXPECT_EQ(wide->activeFormat(), before);
    EXPECT_EQ(wide->videoZoomFactor(), 1.0);
    EXPECT_EQ(wide->torchMode(), TorchMode::Off);
    EXPECT_EQ(wide->exposureTargetBias(), 0.0f);

    // Once the lock is granted, changes succeed until unlockForConfiguration.
    system->faults().refuseLock = false;
    ASSERT_TRUE(wide->lockForConfiguration());
    EXPECT_TRUE(wide->setTorchMode(TorchMode::On));
    wide->unlockForConfiguration();
    // Unlocked again: changes are refused until the next lock.
    EXPECT_FALSE(wide->setTorchMode(TorchMode::Off));
    EXPECT_EQ(wide->torchMode(), TorchMode::On);
}

TEST_F(DeviceTest, FrameDurationsOutsideTheFormatsRangesAreRefused) {
    ASSERT_TRUE(wide->lockForConfiguration());
    ASSERT_TRUE(wide->setActiveFormat(formatOf(*wide, 1920, 1080, 60)));
    // A new format starts at 30 frames.
    EXPECT_EQ(wide->activeVideoMinFrameDuration(), (FrameDuration{1, 30}));

    // Each case is a minimum frame duration of value/timescale seconds on the 1920x1080 format
    // whose top rate is 60. Durations from 1/60 s (16.7 ms) up to 1 s are accepted. 1/61 and 1/240
    // (4.2 ms) are faster than the format allows, 2/1 is two seconds, and a zero or negative part
    // makes the duration invalid.
    struct Case {
        FrameDuration d;
        bool accepted;
    };
    const std::vector<Case> cases{
        {{1, 60}, true}, {{1, 20}, true}, {{1, 1}, true}, {{1, 61}, false}, {{1, 240}, false},
        {{2, 1}, false}, {{0, 30}, false}, {{1, 0}, false}, {{-1, 30}, false},
    };
    for (const auto& c : cases) {
        const FrameDuration beforeMin = wide->activeVideoMinFrameDuration();
        EXPECT_EQ(wide->setActiveVideoMinFrameDuration(c.d), c.accepted) << c.d.value << "/" << c.d.timescale;
        // A refused duration must leave the previous minimum unchanged; accepted ones are checked
        // only through the return value.
        if (!c.accepted) {
            EXPECT_EQ(wide->activeVideoMinFrameDuration(), beforeMin);
        }
    }
    // The camera-screen settings for photos at 30: slowest 1/20, fastest 1/30.
    EXPECT_TRUE(wide->setActiveVideoMaxFrameDuration({1, 20}));
    EXPECT_TRUE(wide->setActiveVideoMinFrameDuration({1, 30}));
    EXPECT_EQ(wide->activeVideoMaxFrameDuration(), (FrameDuration{1, 20}));
    EXPECT_EQ(wide->activeVideoMinFrameDuration(), (FrameDuration{1, 30}));

    // 24-frame format on the pad-like catalogue: 30 is out of range.
    ASSERT_TRUE(wide->setActiveFormat(formatOf(*wide, 4032, 3024, 30)));
    // On the format whose top rate is 30, 1/60 s is too short, so the minimum stays at 1/30.
    EXPECT_FALSE(wide->setActiveVideoMinFrameDuration({1, 60}));
    EXPECT_EQ(wide->activeVideoMinFrameDuration(), (FrameDuration{1, 30}));
    wide->unlockForConfiguration();
}

TEST_F(DeviceTest, FormatsNotOfTheDeviceAreRefused) {
    ASSERT_TRUE(wide->lockForConfiguration());
    // The copy keeps every field of a listed format except its width and is still refused.
    // Matching a listed format in everything but one field is not enough.
    Format foreign = wide->formats().front();
    foreign.width = 123;
    EXPECT_FALSE(wide->setActiveFormat(foreign));
    EXPECT_NE(wide->activeFormat().width, 123);
}

TEST_F(DeviceTest, ZoomRampMovesInPowersOfTwoPerSecondOnTheLoopClock) {
    ASSERT_TRUE(wide->lockForConfiguration());
    // The factor follows start × 2^(rate × t) until it reaches the target. For example, 2.5 s at
    // rate 1 from 1 gives 2^2.5 = 4√2.
    ASSERT_TRUE(wide->rampToVideoZoomFactor(8.0, 1.0f));
    EXPECT_TRUE(wide->isRampingVideoZoom());
    struct Sample {
        double at;
        double factor;
    };
    // Rate 1: doubles every second, stops at the target after 3 s.
    for (const Sample s : {Sample{0.5, std::sqrt(2.0)}, {1.0, 2.0}, {2.0, 4.0}, {2.5, 4.0 * std::sqrt(2.0)}, {3.0, 8.0}, {5.0, 8.0}}) {
        // Sample times are readings of the loop clock, so each step runs the loop only up to the
        // next sample. This relies on the samples rising and on the ramp starting with the clock
        // at zero.
        loop.runFor(s.at - clock->nowSeconds());
        EXPECT_NEAR(wide->videoZoomFactor(), s.factor, 1e-6) << s.at;
    }
    EXPECT_FALSE(wide->isRampingVideoZoom());

    // Down at rate 2 from 8: a quarter each second, so 0.5 s to 4.
    ASSERT_TRUE(wide->rampToVideoZoomFactor(1.0, 2.0f));
    loop.runFor(0.5);
    EXPECT_NEAR(wide->videoZoomFactor(), 4.0, 1e-6);
    // Cancelling holds the factor where the ramp had got to; two more seconds on the loop leave it
    // at 4.
    ASSERT_TRUE(wide->cancelVideoZoomRamp());
    loop.runFor(2.0);
    EXPECT_NEAR(wide->videoZoomFactor(), 4.0, 1e-6);
    EXPECT_FALSE(wide->isRampingVideoZoom());

    // Targets beyond the format's reach stop at its maximum.
    ASSERT_TRUE(wide->rampToVideoZoomFactor(1000.0, 50.0f));
    loop.runFor(1.0);
    EXPECT_EQ(wide->videoZoomFactor(), wide->activeFormat().videoMaxZoomFactor);
    // A zero ramp rate and a NaN factor are both refused.
    EXPECT_FALSE(wide->rampToVideoZoomFactor(2.0, 0.0f));
    EXPECT_FALSE(wide->setVideoZoomFactor(std::nan("")));
}

TEST_F(DeviceTest, VirtualDeviceHandsOverLensesAtItsSwitchOverFactors) {
    auto triple = system->defaultDevice(DeviceType::BuiltInTripleCamera, Position::Back);
    ASSERT_TRUE(triple->lockForConfiguration());
    // Hand-over points for the triple camera: below 2 the ultra-wide lens, from 2 the wide, and by
    // 6 the telephoto. The 1.99 and 2.0 rows check the first switch on both sides.
    const std::vector<std::pair<double, DeviceType>> table{{1.0, DeviceType::BuiltInUltraWideCamera},
                                                           {1.99, DeviceType::BuiltInUltraWideCamera},
                                                           {2.0, DeviceType::BuiltInWideAngleCamera},
                                                           {6.0, DeviceType::BuiltInTelephotoCamera},
                                                           {20.0, DeviceType::BuiltInTelephotoCamera}};
    for (const auto& [zoom, lens] : table) {
        ASSERT_TRUE(triple->setVideoZoomFactor(zoom));
        // constituentDevices lists the lens types, and activeConstituentIndex picks the one now in
        // use.
        EXPECT_EQ(triple->constituentDevices()[triple->activeConstituentIndex()], lens) << zoom;
    }
}

TEST_F(DeviceTest, EachCameraSetsVirtualDeviceHandsOverWhereItsPresetsLand) {
    struct Case {
        const char* catalogue;
        DeviceType virtualType;
        std::vector<std::pair<double, DeviceType>> lenses;
    };
    // The dual camera hands over to the telephoto at 2. The dual-wide goes from ultra-wide to wide
    // at 2 and has no further lens, so at 10 it stays on the wide.
    const Case cases[] = {
        {"dual", DeviceType::BuiltInDualCamera,
         {{1.0, DeviceType::BuiltInWideAngleCamera}, {2.0, DeviceType::BuiltInTelephotoCamera}}},
        {"dual-wide", DeviceType::BuiltInDualWideCamera,
         {{1.0, DeviceType::BuiltInUltraWideCamera}, {2.0, DeviceType::BuiltInWideAngleCamera},
          {10.0, DeviceType::BuiltInWideAngleCamera}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.catalogue);
        // Each catalogue gets its own camera system, released at the end of its iteration; the
        // fixture's triple system stays loaded alongside it.
        auto cameras = load(c.catalogue);
        ASSERT_TRUE(cameras);
        auto device = cameras->defaultDevice(c.virtualType, Position::Back);
        ASSERT_TRUE(device);
        ASSERT_TRUE(device->lockForConfiguration());
        for (const auto& [zoom, lens] : c.lenses) {
            ASSERT_TRUE(device->setVideoZoomFactor(zoom));
            EXPECT_EQ(device->constituentDevices()[device->activeConstituentIndex()], lens) << zoom;
        }
    }
}

TEST(WhiteBalance, TemperatureAndTintRoundTrip) {
    for (float kelvin : {2000.0f, 3200.0f, 5000.0f, 6500.0f, 8000.0f}) {
        for (float tint : {-150.0f, -20.0f, 0.0f, 35.0f, 150.0f}) {
            // Gains are normalised so the smallest of the three is 1. Converting back must give
            // the temperature within 0.01 percent (0.5 K at 5000 K) and the tint within 0.05.
            const WhiteBalanceGains g = gainsForTemperatureAndTint({kelvin, tint});
            EXPECT_FLOAT_EQ(std::min({g.redGain, g.greenGain, g.blueGain}), 1.0f);
            const TemperatureAndTint back = temperatureAndTintForGains(g);
            EXPECT_NEAR(back.temperature, kelvin, kelvin * 1e-4) << kelvin << " " << tint;
            EXPECT_NEAR(back.tint, tint, 0.05) << kelvin << " " << tint;
        }
    }
    // Warmer light needs more blue gain than red, cooler light the reverse.
    const auto warm = gainsForTemperatureAndTint({2800, 0});
    const auto cool = gainsForTemperatureAndTint({7500, 0});
    EXPECT_GT(warm.blueGain, warm.redGain);
    EXPECT_GT(cool.redGain, cool.blueGain);
    // Gains scaled by a common factor mean the same light.
    const auto t1 = temperatureAndTintForGains({1.2f, 1.0f, 2.0f});
    const auto t2 = temperatureAndTintForGains({2.4f, 2.0f, 4.0f});
    EXPECT_NEAR(t1.temperature, t2.temperature, 0.5);
    EXPECT_NEAR(t1.tint, t2.tint, 0.01);
}

TEST_F(DeviceTest, WhiteBalanceGainsOutsideTheDevicesRangeAreRefused) {
    ASSERT_TRUE(wide->lockForConfiguration());
    const auto auto_ = wide->deviceWhiteBalanceGains();
    // Under automatic white balance, the device's current gains read as about 5200 K.
    EXPECT_NEAR(wide->temperatureAndTintValues(auto_).temperature, 5200, 1);
    // A red gain of 0.9 is below 1, and a blue gain just over maxWhiteBalanceGain is above the
    // device's top. Both are refused, and the mode stays automatic.
    EXPECT_FALSE(wide->setWhiteBalanceModeLocked({0.9f, 1.0f, 1.5f}));
    EXPECT_FALSE(wide->setWhiteBalanceModeLocked({1.0f, 1.0f, wide->maxWhiteBalanceGain() + 0.1f}));
    EXPECT_EQ(wide->whiteBalanceMode(), WhiteBalanceMode::ContinuousAutoWhiteBalance);
    // Converts 3000 K with tint 0 into gains for this device; locking with them makes them the
    // gains the device reports.
    const auto g = wide->deviceWhiteBalanceGains(TemperatureAndTint{3000, 0});
    ASSERT_TRUE(wide->setWhiteBalanceModeLocked(g));
    EXPECT_EQ(wide->whiteBalanceMode(), WhiteBalanceMode::Locked);
    EXPECT_EQ(wide->deviceWhiteBalanceGains(), g);
    // Going back to automatic restores the gains read at the start, not the locked ones.
    ASSERT_TRUE(wide->setWhiteBalanceMode(WhiteBalanceMode::ContinuousAutoWhiteBalance));
    EXPECT_EQ(wide->deviceWhiteBalanceGains(), auto_);
}

TEST_F(DeviceTest, BiasAndTorchLevelOutsideTheirRangesAreRefused) {
    ASSERT_TRUE(wide->lockForConfiguration());
    // Bias is accepted from −8 to 8 inclusive; just below −8, above 8 and NaN are refused.
    for (float bias : {-8.0f, -2.0f, 0.0f, 2.4f, 8.0f}) EXPECT_TRUE(wide->setExposureTargetBias(bias)) << bias;
    for (float bias : {-8.01f, 9.0f, std::nanf("")}) EXPECT_FALSE(wide->setExposureTargetBias(bias)) << bias;
    // The refused biases leave the last accepted value, 8, in place.
    EXPECT_EQ(wide->exposureTargetBias(), 8.0f);
    // A torch level must be above 0 and at most 1: 0, −1 and 1.01 are all refused.
    for (float level : {0.0f, -1.0f, 1.01f}) EXPECT_FALSE(wide->setTorchModeOnWithLevel(level)) << level;
    EXPECT_TRUE(wide->setTorchModeOnWithLevel(0.25f));
    EXPECT_EQ(wide->torchLevel(), 0.25f);

    // The front camera has no torch, and it refuses autofocus and a focus point even while locked.
    auto front = system->defaultDevice(DeviceType::BuiltInWideAngleCamera, Position::Front);
    ASSERT_TRUE(front->lockForConfiguration());
    EXPECT_FALSE(front->hasTorch());
    EXPECT_FALSE(front->setTorchMode(TorchMode::On));
    EXPECT_FALSE(front->setFocusMode(FocusMode::AutoFocus));
    EXPECT_FALSE(front->setFocusPointOfInterest({0.5, 0.5}));
}

TEST_F(DeviceTest, CustomExposureInsideTheDevicesLimitsOnly) {
    ASSERT_TRUE(wide->isExposureModeSupported(ExposureMode::Custom));
    // The device's own limits bound every case: both ends are accepted. Half the shortest duration
    // (timescale doubled), twice the longest, half the lowest ISO and double the highest are
    // refused.
    const FrameDuration shortest = wide->minExposureDuration(), longest = wide->maxExposureDuration();
    const float low = wide->minISO(), high = wide->maxISO();
    ASSERT_TRUE(shortest.isValid() && longest.seconds() > shortest.seconds() && high > low);
    const FrameDuration metered = wide->exposureDuration();
    const float meteredISO = wide->ISO();
    struct Case {
        const char* name;
        FrameDuration duration;
        float iso;
        bool accepted;
    };
    const Case cases[] = {
        {"inside", {1, 125}, 400, true},
        {"at the limits", shortest, low, true},
        {"at the other limits", longest, high, true},
        {"too short", {shortest.value, shortest.timescale * 2}, low, false},
        {"too long", {longest.value * 2, longest.timescale}, low, false},
        {"ISO too low", {1, 125}, low / 2, false},
        {"ISO too high", {1, 125}, high * 2, false},
        {"ISO not a number", {1, 125}, std::nanf(""), false},
        {"no duration", {}, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from continuous auto exposure, so a refused call can be checked against
        // the duration and ISO metered before the loop.
        ASSERT_TRUE(wide->lockForConfiguration());
        ASSERT_TRUE(wide->setExposureMode(ExposureMode::ContinuousAutoExposure));
        EXPECT_EQ(wide->setExposureModeCustom(c.duration, c.iso), c.accepted);
        EXPECT_EQ(wide->exposureMode(), c.accepted ? ExposureMode::Custom : ExposureMode::ContinuousAutoExposure);
        EXPECT_EQ(wide->exposureDuration(), c.accepted ? c.duration : metered);
        EXPECT_EQ(wide->ISO(), c.accepted ? c.iso : meteredISO);
    }
    // Only through its own call, and only under the configuration lock.
    EXPECT_FALSE(wide->setExposureMode(ExposureMode::Custom));
    wide->unlockForConfiguration();
    // After unlocking, even a duration and ISO that were accepted above are refused.
    EXPECT_FALSE(wide->setExposureModeCustom({1, 125}, 400));
}

TEST_F(DeviceTest, AnUnavailableTorchGoesOutAndCannotBeLit) {
    // setTorchAvailable and isTorchAvailable are called on the synthetic device, hence the cast
    // from the Device pointer.
    auto device = std::dynamic_pointer_cast<SyntheticDevice>(wide);
    ASSERT_TRUE(device && device->hasTorch() && device->isTorchAvailable());
    std::vector<bool> seen;
    // The observer records only each new value.
    auto token = device->torchAvailable().observe([&](bool, bool now) { seen.push_back(now); });
    ASSERT_TRUE(device->lockForConfiguration());
    ASSERT_TRUE(device->setTorchModeOnWithLevel(0.5f));
    // Losing the torch turns it off and sets its level to 0. Lighting it is refused until it is
    // available again, while turning it off still succeeds.
    device->setTorchAvailable(false);
    EXPECT_EQ(device->torchMode(), TorchMode::Off);
    EXPECT_EQ(device->torchLevel(), 0.0f);
    EXPECT_FALSE(device->setTorchMode(TorchMode::On));
    EXPECT_FALSE(device->setTorchModeOnWithLevel(1.0f));
    EXPECT_TRUE(device->setTorchMode(TorchMode::Off));
    device->setTorchAvailable(true);
    EXPECT_TRUE(device->setTorchMode(TorchMode::On));
    loop.runFor(0.1);
    // Both changes are checked only after the loop has run.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));

    // A camera without a torch has none to lose.
    auto front = std::dynamic_pointer_cast<SyntheticDevice>(
        system->defaultDevice(DeviceType::BuiltInWideAngleCamera, Position::Front));
    ASSERT_TRUE(front);
    // A device without a torch never reports it available, even after setTorchAvailable(true).
    EXPECT_FALSE(front->isTorchAvailable());
    front->setTorchAvailable(true);
    EXPECT_FALSE(front->isTorchAvailable());
}

TEST_F(DeviceTest, AdjustingFocusIsReportedOnTheMainLoop) {
    std::vector<std::pair<bool, core::Nanos>> seen;
    // Each report is stored with the clock time at which it arrived.
    auto token = wide->adjustingFocus().observe([&](bool, bool now) { seen.push_back({now, clock->now()}); });
    ASSERT_TRUE(wide->lockForConfiguration());
    ASSERT_TRUE(wide->setFocusPointOfInterest({0.1, 0.1}));
    ASSERT_TRUE(wide->setFocusMode(FocusMode::AutoFocus));
    wide->unlockForConfiguration();
    EXPECT_TRUE(seen.empty());  // not on the caller's stack
    // One second of loop time covers the whole autofocus run: a true report, then a false one at a
    // later clock time.
    loop.runFor(1.0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].first);
    EXPECT_FALSE(seen[1].first);
    EXPECT_GT(seen[1].second, seen[0].second);
    // The lens settled where the scene at that point is sharp: the far side.
    EXPECT_NEAR(wide->lensPosition(), 0.85f, 1e-6);

    ASSERT_TRUE(wide->lockForConfiguration());
    // Locking focus sets the lens position at once; a position of 1.5 is refused.
    ASSERT_TRUE(wide->setFocusModeLocked(0.2f));
    EXPECT_EQ(wide->focusMode(), FocusMode::Locked);
    EXPECT_EQ(wide->lensPosition(), 0.2f);
    EXPECT_FALSE(wide->setFocusModeLocked(1.5f));
}

}  // namespace
}  // namespace capture

namespace capture {
namespace {

// What the camera does shows in its picture: brightness, colour, torch, zoom.
TEST_F(DeviceTest, SettingsAreVisibleInTheSyntheticPicture) {
    // sceneState is read from the synthetic device, hence the cast.
    auto device = std::dynamic_pointer_cast<SyntheticDevice>(wide);
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->lockForConfiguration());
    // Every matching 640x480 bi-planar format is made active in turn, so the last one listed ends
    // up active.
    for (const auto& f : device->formats())
        if (f.width == 640 && f.height == 480 && f.isBiPlanar420()) {
            ASSERT_TRUE(device->setActiveFormat(f));
        }
    SceneRenderer renderer;
    // Renders the device's current scene into a new 640x480 image with frame code 7. It checks the
    // code still reads back, so none of the settings below may spoil it.
    auto draw = [&] {
        media::Image img = media::Image::create(640, 480);
        renderer.render(img, device->sceneState(), 7, false);
        EXPECT_EQ(readFrameCode(img), 7u);
        return img;
    };
    // Four bytes per pixel: the pointer is at x 320 on row 240, and byte 1 there is used as the
    // grey level.
    auto centre = [](const media::Image& img) { return img.row(240) + 320 * 4; };  // the grey patch

    const media::Image plain = draw();
    const int grey = centre(plain)[1];
    EXPECT_NEAR(centre(plain)[0], centre(plain)[2], 2);  // neutral under automatic white balance

    ASSERT_TRUE(device->setExposureTargetBias(1.0f));
    const media::Image brighter = draw();
    // One stop of bias is expected to double the level, clipped at 255: a grey of 100 should read
    // about 200.
    EXPECT_NEAR(centre(brighter)[1], std::min(255, 2 * grey), 2);
    ASSERT_TRUE(device->setExposureTargetBias(0.0f));

    // Gains for 8000 K, locked in place of the automatic ones, must pull byte 2 more than 20
    // levels above byte 0.
    ASSERT_TRUE(device->setWhiteBalanceModeLocked(device->deviceWhiteBalanceGains(TemperatureAndTint{8000, 0})));
    const media::Image cast = draw();
    EXPECT_GT(centre(cast)[2], centre(cast)[0] + 20);  // warm picture: red above blue
    ASSERT_TRUE(device->setWhiteBalanceMode(WhiteBalanceMode::ContinuousAutoWhiteBalance));

    ASSERT_TRUE(device->setTorchMode(TorchMode::On));
    const media::Image lit = draw();
    // The torch must add more than 20 levels to the grey.
    EXPECT_GT(centre(lit)[1], grey + 20);
    ASSERT_TRUE(device->setTorchMode(TorchMode::Off));

    ASSERT_TRUE(device->setVideoZoomFactor(3.0));
    const media::Image zoomed = draw();
    // The grey patch grows with the zoom: a point beside it is grey now.
    EXPECT_NE(std::memcmp(plain.row(240) + 350 * 4, zoomed.row(240) + 350 * 4, 3), 0);
    // At 3x zoom, the point 30 pixels right of centre reads the grey level.
    EXPECT_NEAR(zoomed.row(240)[350 * 4 + 1], grey, 2);
    // Zooming enlarges the scene but must leave the frame code readable.
    EXPECT_EQ(readFrameCode(zoomed), 7u);
}

}  // namespace
}  // namespace capture
