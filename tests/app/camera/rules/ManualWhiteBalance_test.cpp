/*
 * Tests manualWhiteBalanceGains against a synthetic triple-camera system. From a last gains
 * reading and a slider temperature, it returns optional gains that the device reads back as that
 * temperature. Those gains keep the last reading's tint, fall back to a fixed result when the
 * reading is unusable, and stay within 1 to the device's maximum gain. A temperature that is not a
 * positive finite number gives no result.
 */
#include "app/camera/rules/ManualWhiteBalance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/platform/capture/capture_test_support.h"

namespace camera {
namespace {

using capture::WhiteBalanceGains;

// The members initialise in declaration order, so the system is loaded before its back wide-angle
// device is taken from it.
struct ManualWhiteBalanceTest : capture::testing::CaptureFixture {
    std::unique_ptr<capture::SyntheticCameraSystem> system = load("triple");
    std::shared_ptr<capture::Device> device =
        system->defaultDevice(capture::DeviceType::BuiltInWideAngleCamera, capture::Position::Back);

    // The test is written as a negated range check, so a NaN gain, which fails every comparison,
    // counts as out of range.
    bool inDeviceRange(const WhiteBalanceGains& g) const {
        for (float v : {g.redGain, g.greenGain, g.blueGain})
            if (!(v >= 1.0f && v <= device->maxWhiteBalanceGain())) return false;
        return true;
    }
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST_F(ManualWhiteBalanceTest, TemperaturesOfTheSliderComeBackFromTheDevice) {
    const WhiteBalanceGains daylight = device->deviceWhiteBalanceGains(capture::TemperatureAndTint{5000, 0});
    for (float kelvin : {2000.0f, 3200.0f, 5000.0f, 6500.0f, 8000.0f}) {
        const auto g = manualWhiteBalanceGains(*device, daylight, kelvin);
        ASSERT_TRUE(g) << kelvin;
        EXPECT_TRUE(inDeviceRange(*g)) << kelvin;
        // The tolerance is 0.1 percent of the temperature, for example 5 K at 5000 K.
        EXPECT_NEAR(device->temperatureAndTintValues(*g).temperature, kelvin, kelvin * 1e-3) << kelvin;
    }
}

TEST_F(ManualWhiteBalanceTest, TheTintOfTheLastReadingIsKept) {
    const WhiteBalanceGains greenish = device->deviceWhiteBalanceGains(capture::TemperatureAndTint{4000, -30});
    const auto g = manualWhiteBalanceGains(*device, greenish, 6000);
    ASSERT_TRUE(g);
    const auto tt = device->temperatureAndTintValues(*g);
    EXPECT_NEAR(tt.temperature, 6000, 6);
    EXPECT_NEAR(tt.tint, -30, 0.1);
}

TEST_F(ManualWhiteBalanceTest, UnusableReadingsGiveNoTintInsteadOfNaN) {
    const WhiteBalanceGains bad[] = {{1, 1, 0}, {kNaN, 1, 1}, {1, kInf, 1}, {-1, 1, 1}};
    const auto reference = manualWhiteBalanceGains(*device, WhiteBalanceGains{}, 3000);
    ASSERT_TRUE(reference);
    // A zero blue gain, NaN, infinity and a negative gain all give the same gains as a
    // default-constructed reading.
    for (const WhiteBalanceGains& last : bad) {
        const auto g = manualWhiteBalanceGains(*device, last, 3000);
        ASSERT_TRUE(g);
        EXPECT_EQ(*g, *reference);
        EXPECT_TRUE(usableWhiteBalanceGains(*g));
    }
}

TEST_F(ManualWhiteBalanceTest, GainsBeyondTheDeviceAreClampedIntoItsRange) {
    // A strong magenta tint pushes the green gain far past the device's maximum.
    const WhiteBalanceGains magenta = device->deviceWhiteBalanceGains(capture::TemperatureAndTint{5000, 400});
    ASSERT_GT(magenta.greenGain, device->maxWhiteBalanceGain());
    const auto g = manualWhiteBalanceGains(*device, magenta, 8000);
    ASSERT_TRUE(g);
    EXPECT_TRUE(inDeviceRange(*g));
    // The device must be locked for configuration before it accepts gains; accepting them confirms
    // they are within its range.
    ASSERT_TRUE(device->lockForConfiguration());
    EXPECT_TRUE(device->setWhiteBalanceModeLocked(*g));
    device->unlockForConfiguration();
}

TEST_F(ManualWhiteBalanceTest, TemperaturesThatAreNotNumbersAreRefused) {
    // NaN, infinity, zero and a negative temperature each give an empty result.
    for (float kelvin : {kNaN, kInf, 0.0f, -2000.0f}) EXPECT_FALSE(manualWhiteBalanceGains(*device, {}, kelvin)) << kelvin;
}

}  // namespace
}  // namespace camera
