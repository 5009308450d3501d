/*
 * Turns what a V4L2 driver reported into device formats, capabilities and control values.
 * mapV4l2Formats keeps only pixel formats with a matching subtype, builds frame rate ranges from
 * the listed intervals and any span, and orders the results with sortFormats. V4l2ControlMap keeps
 * its own copy of the control list; each setter looks controls up by id and returns settings only
 * for controls that exist, with values snapped to the control's step and range by clampToControl.
 */
#include "platform/capture/v4l2/capabilities.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cmath>

namespace capture {

namespace {

// The bias range, in stops, offered when only the absolute exposure time can carry the bias.
constexpr float kExposureTimeBiasStops = 2.0f;
// Units of the driver's absolute exposure: 10000 to the second, so a value of 333 stands for
// 333/10000 s.
constexpr std::int32_t kExposureUnitsPerSecond = 10000;
// Long enough for a webcam's hunt to settle.
constexpr double kSingleShotFocusSeconds = 1.0;

// Pixel formats not listed here give none, and mapV4l2Formats drops them.
std::optional<FourCC> subtypeFor(std::uint32_t v4l2) {
    switch (v4l2) {
        case V4L2_PIX_FMT_NV12: return pixel::k420VideoRange;
        case V4L2_PIX_FMT_MJPEG:
        case V4L2_PIX_FMT_JPEG: return pixel::k420FullRange;
        case V4L2_PIX_FMT_YUYV: return pixel::kYUYV;
        default: return std::nullopt;
    }
}

double rateOf(const V4l2Interval& i) {
    // Frames per second from seconds per frame: {1, 30} gives 30; a zero numerator gives 0, which
    // callers treat as no rate.
    return i.numerator == 0 ? 0.0 : static_cast<double>(i.denominator) / static_cast<double>(i.numerator);
}

std::int32_t clampToControl(const V4l2Control& c, double v) {
    const double step = c.step > 0 ? c.step : 1;
    // Snaps to the nearest step counted from the minimum, then clamps: with minimum 0, step 10 and
    // maximum 255, 254 becomes 250 and 258 becomes 260, then 255. A step of zero or less counts as
    // one.
    const double snapped = c.minimum + std::round((v - c.minimum) / step) * step;
    return static_cast<std::int32_t>(std::clamp(snapped, static_cast<double>(c.minimum), static_cast<double>(c.maximum)));
}

}  // namespace

std::vector<V4l2FormatChoice> mapV4l2Formats(const V4l2Capabilities& caps) {
    std::vector<V4l2FormatChoice> out;
    for (const auto& pf : caps.formats) {
        const auto subtype = subtypeFor(pf.pixelFormat);
        if (!subtype) continue;
        for (const auto& size : pf.sizes) {
            if (size.width == 0 || size.height == 0) continue;
            Format f;
            f.mediaSubType = *subtype;
            f.width = static_cast<int>(size.width);
            f.height = static_cast<int>(size.height);
            std::vector<double> rates;
            for (const auto& i : size.discrete)
                if (rateOf(i) > 0) rates.push_back(rateOf(i));
            // Fastest first, with equal rates merged after the sort, so intervals 1/30, 1/15 and
            // 1/30 give the ranges {30, 30} and {15, 15}.
            std::sort(rates.begin(), rates.end(), std::greater<>());
            rates.erase(std::unique(rates.begin(), rates.end()), rates.end());
            for (double r : rates) f.videoSupportedFrameRateRanges.push_back({r, r});
            // A span adds one range from the slowest rate to the fastest, after the single rates.
            if (size.fastest && size.slowest && rateOf(*size.fastest) > 0 && rateOf(*size.slowest) > 0)
                f.videoSupportedFrameRateRanges.push_back({rateOf(*size.slowest), rateOf(*size.fastest)});
            if (f.videoSupportedFrameRateRanges.empty()) continue;
            f.videoFieldOfView = 60.0f;
            out.push_back({f, pf.pixelFormat});
        }
    }
    // sortFormats orders bare Format values, so each sorted format is matched back to the first
    // remaining choice equal to it, and that choice is erased, so that two choices with equal
    // formats (MJPEG and JPEG both map to full range) are each used once.
    std::vector<Format> order;
    for (const auto& c : out) order.push_back(c.format);
    sortFormats(order);
    std::vector<V4l2FormatChoice> sorted;
    for (const auto& f : order) {
        const auto it = std::find_if(out.begin(), out.end(), [&](const V4l2FormatChoice& c) { return c.format == f; });
        sorted.push_back(*it);
        out.erase(it);
    }
    return sorted;
}

V4l2ControlMap::V4l2ControlMap(const std::vector<V4l2Control>& controls) : controls_(controls) {}

const V4l2Control* V4l2ControlMap::find(std::uint32_t id) const {
    const auto it = std::find_if(controls_.begin(), controls_.end(), [id](const V4l2Control& c) { return c.id == id; });
    return it == controls_.end() ? nullptr : &*it;
}

double V4l2ControlMap::maxZoomFactor() const {
    const V4l2Control* z = find(V4L2_CID_ZOOM_ABSOLUTE);
    // Without a zoom control, or with one that has no span, the top is 1. A control from 100 to
    // 500 gives 5; one starting at 0 gives 4, whatever its maximum.
    if (!z || z->maximum <= z->minimum) return 1.0;
    // Drivers count zoom from a positive minimum that stands for 1x; from 0 we call the top 4x.
    return z->minimum > 0 ? static_cast<double>(z->maximum) / z->minimum : 4.0;
}

DeviceCapabilities V4l2ControlMap::capabilities() const {
    DeviceCapabilities c;
    // Locked focus is always offered. Exposure and white balance offer Locked only with their auto
    // control, and continuous auto in every case.
    c.focusModes.push_back(FocusMode::Locked);
    // A single shot is the driver's own, or continuous focus switched on and then off again.
    if (find(V4L2_CID_FOCUS_AUTO) || find(V4L2_CID_AUTO_FOCUS_START)) c.focusModes.push_back(FocusMode::AutoFocus);
    if (find(V4L2_CID_FOCUS_AUTO)) c.focusModes.push_back(FocusMode::ContinuousAutoFocus);
    c.customLensPosition = find(V4L2_CID_FOCUS_ABSOLUTE) != nullptr;
    if (find(V4L2_CID_EXPOSURE_AUTO)) {
        c.exposureModes = {ExposureMode::Locked, ExposureMode::ContinuousAutoExposure};
    } else {
        c.exposureModes = {ExposureMode::ContinuousAutoExposure};
    }
    const V4l2Control* time = find(V4L2_CID_EXPOSURE_ABSOLUTE);
    // Custom exposure needs the auto control, to switch to manual, and an absolute time with a
    // positive maximum. The shortest duration is at least one unit, because a minimum of 0 would
    // give a FrameDuration that is not valid.
    if (find(V4L2_CID_EXPOSURE_AUTO) && time && time->maximum > 0) {
        c.exposureModes.push_back(ExposureMode::Custom);
        c.minExposureDuration = exposureDurationOf(std::max(1, time->minimum));
        c.maxExposureDuration = exposureDurationOf(time->maximum);
        c.minISO = kFixedISO;
        c.maxISO = kFixedISO;
    }
    if (const V4l2Control* b = find(V4L2_CID_AUTO_EXPOSURE_BIAS)) {
        // The bias is counted in thousandths of a stop.
        c.minExposureTargetBias = static_cast<float>(b->minimum) / 1000.0f;
        c.maxExposureTargetBias = static_cast<float>(b->maximum) / 1000.0f;
    } else if (find(V4L2_CID_EXPOSURE_AUTO) && find(V4L2_CID_EXPOSURE_ABSOLUTE)) {
        // Two stops either way on the exposure time of a locked exposure.
        c.minExposureTargetBias = -kExposureTimeBiasStops;
        c.maxExposureTargetBias = kExposureTimeBiasStops;
    }
    if (find(V4L2_CID_AUTO_WHITE_BALANCE)) {
        c.whiteBalanceModes = {WhiteBalanceMode::Locked, WhiteBalanceMode::ContinuousAutoWhiteBalance};
    } else {
        c.whiteBalanceModes = {WhiteBalanceMode::ContinuousAutoWhiteBalance};
    }
    c.customWhiteBalanceGains = find(V4L2_CID_WHITE_BALANCE_TEMPERATURE) != nullptr;
    c.maxWhiteBalanceGain = 4.0f;
    // The torch is offered only when the flash mode control reaches the torch value.
    if (const V4l2Control* t = find(V4L2_CID_FLASH_LED_MODE); t && t->maximum >= V4L2_FLASH_LED_MODE_TORCH)
        c.torchModes = {TorchMode::Off, TorchMode::On};
    return c;
}

std::optional<V4l2ControlMap::Setting> V4l2ControlMap::zoom(double factor) const {
    const V4l2Control* z = find(V4L2_CID_ZOOM_ABSOLUTE);
    if (!z) return std::nullopt;
    const double top = maxZoomFactor();
    // Maps the factor linearly across the control's range: with a control from 100 to 500 (top 5),
    // factor 3 gives t = 0.5 and value 300. Factors outside 1 to the top are clamped first, and
    // with a top of 1 every factor gives the minimum.
    const double t = top > 1 ? (std::clamp(factor, 1.0, top) - 1.0) / (top - 1.0) : 0.0;
    return Setting{z->id, clampToControl(*z, z->minimum + t * (z->maximum - z->minimum))};
}

std::vector<V4l2ControlMap::Setting> V4l2ControlMap::focus(FocusMode mode, float lensPosition) const {
    std::vector<Setting> s;
    const V4l2Control* autoFocus = find(V4L2_CID_FOCUS_AUTO);
    const V4l2Control* start = find(V4L2_CID_AUTO_FOCUS_START);
    // Hunting covers continuous focus, and a single shot on a driver without its own start
    // control, which has to switch continuous focus on instead; focusHeld switches it off later.
    const bool hunting = mode == FocusMode::ContinuousAutoFocus || (mode == FocusMode::AutoFocus && !start);
    // Every mode writes the auto control when there is one, so Locked turns hunting off before the
    // lens position is written.
    if (autoFocus) s.push_back({autoFocus->id, hunting ? 1 : 0});
    if (mode == FocusMode::AutoFocus && start) s.push_back({start->id, 1});
    // On a control from 0 to 250, lens position 0.2 gives 200.
    if (mode == FocusMode::Locked) {
        // Lens position 0 is the nearest focus, 1 infinity; the control counts the other way on
        // most drivers (larger is nearer).
        if (const V4l2Control* abs = find(V4L2_CID_FOCUS_ABSOLUTE))
            s.push_back({abs->id, clampToControl(*abs, abs->maximum - lensPosition * (abs->maximum - abs->minimum))});
    }
    return s;
}

std::vector<V4l2ControlMap::Setting> V4l2ControlMap::focusHeld() const {
    // The driver's own single shot stops by itself.
    if (find(V4L2_CID_AUTO_FOCUS_START)) return {};
    // Without the driver's start control, the single shot ran as continuous focus, so switching
    // the auto control off leaves the lens where it stands; with neither control there is nothing
    // to stop.
    if (const V4l2Control* autoFocus = find(V4L2_CID_FOCUS_AUTO)) return {{autoFocus->id, 0}};
    return {};
}

std::optional<float> V4l2ControlMap::lensPositionOf(std::optional<std::int32_t> value) const {
    const V4l2Control* abs = find(V4L2_CID_FOCUS_ABSOLUTE);
    if (!abs || !value || abs->maximum <= abs->minimum) return std::nullopt;
    // Reverses focus's mapping: on a control from 0 to 250, 200 gives 0.2. The value is clamped
    // first, so the result stays between 0 and 1.
    const double t = static_cast<double>(abs->maximum - std::clamp(*value, abs->minimum, abs->maximum)) /
                     (abs->maximum - abs->minimum);
    return static_cast<float>(t);
}

double V4l2ControlMap::singleShotFocusSeconds() { return kSingleShotFocusSeconds; }

FrameDuration V4l2ControlMap::exposureDurationOf(std::int32_t value) { return {value, kExposureUnitsPerSecond}; }

std::vector<V4l2ControlMap::Setting> V4l2ControlMap::exposure(ExposureMode mode, float bias,
                                                              std::optional<std::int32_t> heldExposure,
                                                              FrameDuration customDuration) const {
    std::vector<Setting> s;
    // Locked and Custom switch auto exposure to manual; the other modes use aperture priority.
    const bool manual = mode == ExposureMode::Locked || mode == ExposureMode::Custom;
    if (const V4l2Control* a = find(V4L2_CID_EXPOSURE_AUTO))
        s.push_back({a->id, manual ? V4L2_EXPOSURE_MANUAL : V4L2_EXPOSURE_APERTURE_PRIORITY});
    if (mode == ExposureMode::Custom) {
        if (const V4l2Control* t = find(V4L2_CID_EXPOSURE_ABSOLUTE); t && customDuration.isValid())
            s.push_back({t->id, clampToControl(*t, customDuration.seconds() * kExposureUnitsPerSecond)});
        return s;
    }
    if (const V4l2Control* b = find(V4L2_CID_AUTO_EXPOSURE_BIAS)) {
        // The control counts thousandths of a stop, so a bias of -1.5 is written as -1500.
        s.push_back({b->id, clampToControl(*b, bias * 1000.0)});
    } else if (const V4l2Control* t = find(V4L2_CID_EXPOSURE_ABSOLUTE); t && mode == ExposureMode::Locked && heldExposure) {
        // Without a bias control, a locked exposure scales the time it holds by two to the bias: a
        // held 200 with bias 1 gives 400, and with bias -2 gives 50. Auto modes get no bias
        // setting here.
        s.push_back({t->id, clampToControl(*t, *heldExposure * std::exp2(static_cast<double>(bias)))});
    }
    return s;
}

std::vector<V4l2ControlMap::Setting> V4l2ControlMap::whiteBalance(WhiteBalanceMode mode, float kelvin) const {
    std::vector<Setting> s;
    if (const V4l2Control* a = find(V4L2_CID_AUTO_WHITE_BALANCE))
        s.push_back({a->id, mode == WhiteBalanceMode::Locked ? 0 : 1});
    // A temperature is written only for Locked with a positive kelvin, clamped to the control's
    // range.
    if (mode == WhiteBalanceMode::Locked && kelvin > 0) {
        if (const V4l2Control* t = find(V4L2_CID_WHITE_BALANCE_TEMPERATURE)) s.push_back({t->id, clampToControl(*t, kelvin)});
    }
    return s;
}

std::vector<V4l2ControlMap::Setting> V4l2ControlMap::torch(TorchMode mode) const {
    const V4l2Control* t = find(V4L2_CID_FLASH_LED_MODE);
    // Without a torch value on the control, no settings are returned; any mode but Off, Auto
    // included, turns the torch on.
    if (!t || t->maximum < V4L2_FLASH_LED_MODE_TORCH) return {};
    return {{t->id, mode == TorchMode::Off ? V4L2_FLASH_LED_MODE_NONE : V4L2_FLASH_LED_MODE_TORCH}};
}

}  // namespace capture
