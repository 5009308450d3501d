#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/capture/device.h"

namespace capture {

// What a V4L2 driver reported, as plain data (from ioctls, or from a recorded fixture).
struct V4l2Interval {
    std::uint32_t numerator = 1;  // seconds per frame = numerator / denominator
    std::uint32_t denominator = 30;
};

struct V4l2FrameSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<V4l2Interval> discrete;          // listed intervals, or
    std::optional<V4l2Interval> fastest, slowest;  // a stepwise or continuous span
};

struct V4l2PixelFormat {
    std::uint32_t pixelFormat = 0;  // V4L2 fourcc
    std::string description;
    std::vector<V4l2FrameSize> sizes;
};

struct V4l2Control {
    std::uint32_t id = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t step = 1;
    std::int32_t defaultValue = 0;
};

struct V4l2Capabilities {
    std::string card;
    std::string busInfo;
    std::vector<V4l2PixelFormat> formats;
    std::vector<V4l2Control> controls;
};

// A device format and the V4L2 pixel format that delivers it.
struct V4l2FormatChoice {
    Format format;
    std::uint32_t pixelFormat = 0;
};

// Formats in the device's stable order. NV12 counts as bi-planar 4:2:0 video range and MJPEG
// (decoded to full-range 4:2:0) as full range; YUYV keeps its own code; anything we cannot
// convert is left out. Each listed rate becomes a range of its own, fastest first.
std::vector<V4l2FormatChoice> mapV4l2Formats(const V4l2Capabilities& caps);

// The controls a device has, and how our settings become control values.
class V4l2ControlMap {
public:
    explicit V4l2ControlMap(const std::vector<V4l2Control>& controls);

    DeviceCapabilities capabilities() const;
    // Largest zoom factor (1 without a zoom control).
    double maxZoomFactor() const;

    struct Setting {
        std::uint32_t id;
        std::int32_t value;
    };
    std::optional<Setting> zoom(double factor) const;
    // A single shot runs the driver's own autofocus (started once, or switched on) and, once it
    // has had singleShotFocusSeconds(), focusHeld() keeps the lens where it found focus.
    std::vector<Setting> focus(FocusMode mode, float lensPosition) const;
    std::vector<Setting> focusHeld() const;
    // The lens position a FOCUS_ABSOLUTE value stands for; none without that control or value.
    std::optional<float> lensPositionOf(std::optional<std::int32_t> value) const;
    static double singleShotFocusSeconds();
    // Without a bias control, a locked exposure takes the bias on the exposure time it holds
    // (`heldExposure`, the driver's absolute exposure when the lock was made). A custom exposure
    // sets the time (`customDuration`); the driver has no ISO of its own to set.
    std::vector<Setting> exposure(ExposureMode mode, float bias, std::optional<std::int32_t> heldExposure = {},
                                  FrameDuration customDuration = {}) const;
    // The driver's absolute exposure counts hundreds of microseconds.
    static FrameDuration exposureDurationOf(std::int32_t value);
    // The ISO a custom exposure reports: drivers here offer no ISO control, so it is fixed.
    static constexpr float kFixedISO = 100;
    std::vector<Setting> whiteBalance(WhiteBalanceMode mode, float kelvin) const;
    std::vector<Setting> torch(TorchMode mode) const;

private:
    const V4l2Control* find(std::uint32_t id) const;
    std::vector<V4l2Control> controls_;
};

}  // namespace capture
