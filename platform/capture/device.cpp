/*
 * Holds a device's configuration. describe() stores and sorts the description, then picks a
 * starting format, frame rate and automatic modes. Each setter checks the configuration lock, the
 * capability and the range before it stores the value and calls the matching didChange hook for
 * the backend. Format and frame durations are guarded by formatMutex_ because the stream reads
 * them from its own thread. Zoom is either the stored zoom_ or a ZoomRamp read off the loop's
 * clock, and a repeating timer pushes the ramp's progress to the backend until it ends.
 */
#include "platform/capture/device.h"

#include <algorithm>
#include <cmath>

#include "platform/capture/white_balance.h"

namespace capture {

namespace {
// Linear search behind every capability check; an empty mode list makes every mode unsupported.
template <typename T>
bool contains(const std::vector<T>& v, T x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

// Ramp progress reaches the picture and the hardware this often.
constexpr double kRampTick = 1.0 / 120.0;
}  // namespace

// torchAvailable_ gets a first value here and is set again by describe(), which a backend may call
// later with a new description.
Device::Device(core::RunLoop& loop, DeviceDescription description)
    : loop_(loop), adjustingFocus_(loop, false), torchAvailable_(loop, !description.capabilities.torchModes.empty()) {
    describe(std::move(description));
}

void Device::describe(DeviceDescription description) {
    desc_ = std::move(description);
    sortFormats(desc_.formats);
    // Start on the widest 4:2:0 format no wider than full HD, as a camera opened without a choice.
    std::optional<std::size_t> pick;
    // The loop keeps the last match. Because the formats are already sorted, that is the largest
    // one. For example, with 1280x720, 1920x1080 and 3840x2160 all in 420v, it picks index 1.
    for (std::size_t i = 0; i < desc_.formats.size(); ++i)
        if (desc_.formats[i].isBiPlanar420() && desc_.formats[i].width <= 1920) pick = i;
    {
        std::lock_guard lock(formatMutex_);
        // With no match, or no formats at all, index 0 is used; activeFormat() then returns a
        // default Format for an empty list.
        activeFormatIndex_ = pick.value_or(0);
    }
    // The lock is released first because resetFrameDurations() takes formatMutex_ itself, and
    // std::mutex is not recursive.
    resetFrameDurations();
    torchAvailable_.set(hasTorch());

    const auto& caps = desc_.capabilities;
    // Only the continuous automatic modes replace the current values; a device without them keeps
    // what it had, initially Locked.
    if (contains(caps.focusModes, FocusMode::ContinuousAutoFocus)) focusMode_ = FocusMode::ContinuousAutoFocus;
    if (contains(caps.exposureModes, ExposureMode::ContinuousAutoExposure))
        exposureMode_ = ExposureMode::ContinuousAutoExposure;
    if (contains(caps.whiteBalanceModes, WhiteBalanceMode::ContinuousAutoWhiteBalance))
        whiteBalanceMode_ = WhiteBalanceMode::ContinuousAutoWhiteBalance;
}

Device::~Device() = default;

// locked_ is a single flag with no owner or count, so one unlockForConfiguration() clears it
// whatever the number of locks taken.
bool Device::lockForConfiguration() {
    if (!configurationLockAvailable()) return false;
    locked_ = true;
    return true;
}

void Device::unlockForConfiguration() { locked_ = false; }

Format Device::activeFormat() const {
    std::lock_guard lock(formatMutex_);
    if (desc_.formats.empty()) return {};
    return desc_.formats[activeFormatIndex_];
}

// The format must equal one in the list in every field, since operator== is defaulted. The new
// format can have a lower zoom ceiling, so zoom_ is clamped first, and the backend hears
// didChangeZoom before didChangeFormat.
bool Device::setActiveFormat(const Format& format) {
    if (!locked_) return false;
    const auto it = std::find(desc_.formats.begin(), desc_.formats.end(), format);
    if (it == desc_.formats.end()) return false;
    {
        std::lock_guard lock(formatMutex_);
        activeFormatIndex_ = static_cast<std::size_t>(it - desc_.formats.begin());
    }
    resetFrameDurations();
    if (zoom_ > maxAvailableVideoZoomFactor()) setVideoZoomFactor(maxAvailableVideoZoomFactor());
    didChangeFormat();
    return true;
}

// Min and max durations are set equal, which fixes the rate. A top rate of 60 gives {1,30}, 24
// gives {1,24}, 29.97 gives {1000,29970}, and a format with no ranges falls back to 30.
void Device::resetFrameDurations() {
    std::lock_guard lock(formatMutex_);
    if (desc_.formats.empty()) return;
    const double top = desc_.formats[activeFormatIndex_].maxFrameRate();
    const FrameDuration d = Format::durationForRate(top > 0 ? std::min(30.0, top) : 30.0);
    minDuration_ = d;
    maxDuration_ = d;
}

FrameDuration Device::activeVideoMinFrameDuration() const {
    std::lock_guard lock(formatMutex_);
    return minDuration_;
}

FrameDuration Device::activeVideoMaxFrameDuration() const {
    std::lock_guard lock(formatMutex_);
    return maxDuration_;
}

// For example, with both durations at 1/30, setting the min to 1/15 drags the max to 1/15 too.
bool Device::setActiveVideoMinFrameDuration(FrameDuration d) {
    if (!locked_) return false;
    {
        std::lock_guard lock(formatMutex_);
        if (desc_.formats.empty() || !desc_.formats[activeFormatIndex_].supportsFrameDuration(d)) return false;
        minDuration_ = d;
        // The fastest rate may not be slower than the slowest one.
        if (maxDuration_.seconds() < d.seconds()) maxDuration_ = d;
    }
    didChangeFormat();
    return true;
}

// Mirror of the min setter: with both at 1/30, setting the max to 1/60 pulls the min down to 1/60.
bool Device::setActiveVideoMaxFrameDuration(FrameDuration d) {
    if (!locked_) return false;
    {
        std::lock_guard lock(formatMutex_);
        if (desc_.formats.empty() || !desc_.formats[activeFormatIndex_].supportsFrameDuration(d)) return false;
        maxDuration_ = d;
        if (minDuration_.seconds() > d.seconds()) minDuration_ = d;
    }
    didChangeFormat();
    return true;
}

// Floored at 1.0 so the clamp range [1, max] is never inverted.
double Device::maxAvailableVideoZoomFactor() const {
    const double z = activeFormat().videoMaxZoomFactor;
    return z >= 1.0 ? z : 1.0;
}

double Device::videoZoomFactor() const {
    // During a ramp the factor is computed from the clock on every read; zoom_ still holds the
    // starting value.
    if (ramp_) return ramp_->factorAt(loop_.clock().now());
    return zoom_;
}

bool Device::setVideoZoomFactor(double factor) {
    // NaN and infinite factors are refused. Any running ramp is dropped, and the factor is
    // clamped, so 0.5 becomes 1.0 and 20 with a maximum of 10 becomes 10.
    if (!locked_ || !std::isfinite(factor)) return false;
    ramp_.reset();
    rampTimer_.invalidate();
    zoom_ = std::clamp(factor, 1.0, maxAvailableVideoZoomFactor());
    didChangeZoom(zoom_);
    return true;
}

bool Device::rampToVideoZoomFactor(double factor, float rate) {
    // !(rate > 0) also refuses NaN. Starting from the current reading lets a new ramp take over
    // mid-ramp without a jump.
    if (!locked_ || !std::isfinite(factor) || !(rate > 0)) return false;
    const double from = videoZoomFactor();
    const double target = std::clamp(factor, 1.0, maxAvailableVideoZoomFactor());
    zoom_ = from;
    ramp_ = ZoomRamp(from, target, rate, loop_.clock().now());
    rampTimer_ = loop_.scheduleRepeating(kRampTick, [this] {
        if (!ramp_) return;
        // done is read before the report, so the last tick still sends its factor before
        // finishRamp() runs.
        const bool done = ramp_->finishedAt(loop_.clock().now());
        didChangeZoom(videoZoomFactor());
        if (done) finishRamp();
    });
    return true;
}

void Device::finishRamp() {
    // The factor reached is folded into zoom_, so videoZoomFactor() keeps returning it once the
    // ramp is gone.
    if (ramp_) zoom_ = ramp_->factorAt(loop_.clock().now());
    ramp_.reset();
    rampTimer_.invalidate();
}

// Keeps the factor reached so far and reports it. This also works when no ramp is running.
bool Device::cancelVideoZoomRamp() {
    if (!locked_) return false;
    finishRamp();
    didChangeZoom(zoom_);
    return true;
}

// A ramp whose time is over but whose timer has not yet fired already counts as finished.
bool Device::isRampingVideoZoom() const { return ramp_ && !ramp_->finishedAt(loop_.clock().now()); }

std::size_t Device::activeConstituentIndex() const {
    const double z = videoZoomFactor();
    std::size_t i = 0;
    // Counts the switch-over factors at or below the zoom. With {2, 6} and three lenses, zoom 3
    // gives 1 and zoom 6 gives 2.
    for (double s : desc_.switchOverZoomFactors)
        if (z >= s) ++i;
    // Capped at the last lens; a plain device always gets 0.
    return std::min(i, desc_.constituentDevices.empty() ? std::size_t{0} : desc_.constituentDevices.size() - 1);
}

bool Device::isFocusModeSupported(FocusMode mode) const { return contains(desc_.capabilities.focusModes, mode); }

bool Device::setFocusMode(FocusMode mode) {
    if (!locked_ || !isFocusModeSupported(mode)) return false;
    focusMode_ = mode;
    didChangeFocus();
    return true;
}

bool Device::setFocusPointOfInterest(core::Point p) {
    if (!locked_ || !isFocusPointOfInterestSupported()) return false;
    // Both coordinates must lie in [0, 1]; NaN fails these comparisons. No backend hook is called
    // for the point.
    if (!(p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1)) return false;
    focusPoint_ = p;
    return true;
}

bool Device::setFocusModeLocked(float position) {
    if (!locked_ || !isLockingFocusWithCustomLensPositionSupported() || !isFocusModeSupported(FocusMode::Locked))
        return false;
    // NaN and positions outside [0, 1] are refused.
    if (!(position >= 0 && position <= 1)) return false;
    focusMode_ = FocusMode::Locked;
    lensPosition_ = position;
    didChangeFocus();
    return true;
}

bool Device::setSmoothAutoFocusEnabled(bool on) {
    // Turning smooth focus off needs only the lock.
    if (!locked_ || (on && !isSmoothAutoFocusSupported())) return false;
    smoothAutoFocus_ = on;
    return true;
}

bool Device::isExposureModeSupported(ExposureMode mode) const {
    return contains(desc_.capabilities.exposureModes, mode);
}

bool Device::setExposureMode(ExposureMode mode) {
    // Custom is refused here; it is entered only through setExposureModeCustom().
    if (!locked_ || mode == ExposureMode::Custom || !isExposureModeSupported(mode)) return false;
    exposureMode_ = mode;
    didChangeExposure();
    return true;
}

bool Device::setExposureModeCustom(FrameDuration duration, float iso) {
    if (!locked_ || !isExposureModeSupported(ExposureMode::Custom) || !duration.isValid()) return false;
    const double s = duration.seconds();
    // Bounds are inclusive and compared in seconds, so durations with different timescales compare
    // correctly.
    if (!(s >= minExposureDuration().seconds() && s <= maxExposureDuration().seconds())) return false;
    if (!(iso >= minISO() && iso <= maxISO())) return false;
    exposureMode_ = ExposureMode::Custom;
    customDuration_ = duration;
    customIso_ = iso;
    didChangeExposure();
    return true;
}

void Device::reportMeteredExposure(FrameDuration duration, float iso) {
    // Bad readings are dropped silently. The stored values show through exposureDuration() and
    // ISO() whenever the mode is not Custom.
    if (!duration.isValid() || !(iso > 0)) return;
    meteredDuration_ = duration;
    meteredIso_ = iso;
}

bool Device::setExposureTargetBias(float bias) {
    // Inclusive range; with both capability bounds left at 0, only a bias of 0 is accepted.
    if (!locked_ || !(bias >= minExposureTargetBias() && bias <= maxExposureTargetBias())) return false;
    exposureBias_ = bias;
    didChangeExposure();
    return true;
}

bool Device::isWhiteBalanceModeSupported(WhiteBalanceMode mode) const {
    return contains(desc_.capabilities.whiteBalanceModes, mode);
}

bool Device::setWhiteBalanceMode(WhiteBalanceMode mode) {
    if (!locked_ || !isWhiteBalanceModeSupported(mode)) return false;
    whiteBalanceMode_ = mode;
    didChangeWhiteBalance();
    return true;
}

bool Device::setWhiteBalanceModeLocked(WhiteBalanceGains g) {
    if (!locked_ || !isLockingWhiteBalanceWithCustomDeviceGainsSupported() ||
        !isWhiteBalanceModeSupported(WhiteBalanceMode::Locked))
        return false;
    const float top = maxWhiteBalanceGain();
    // With a maximum of 4, {1.5, 1, 2} passes but any gain of 0.9 refuses the whole set.
    for (float v : {g.redGain, g.greenGain, g.blueGain})
        if (!(v >= 1.0f && v <= top)) return false;
    whiteBalanceMode_ = WhiteBalanceMode::Locked;
    gains_ = g;
    didChangeWhiteBalance();
    return true;
}

TemperatureAndTint Device::temperatureAndTintValues(WhiteBalanceGains gains) const {
    // Pure conversion that does not depend on this device's state.
    return temperatureAndTintForGains(gains);
}

WhiteBalanceGains Device::deviceWhiteBalanceGains(TemperatureAndTint values) const {
    return gainsForTemperatureAndTint(values);
}

bool Device::isTorchModeSupported(TorchMode mode) const { return contains(desc_.capabilities.torchModes, mode); }

bool Device::setTorchMode(TorchMode mode) {
    if (!locked_ || !isTorchModeSupported(mode)) return false;
    // Off is allowed even while the torch is unavailable; only lighting it needs availability.
    if (mode != TorchMode::Off && !isTorchAvailable()) return false;
    torchMode_ = mode;
    didChangeTorch();
    return true;
}

bool Device::setTorchModeOnWithLevel(float level) {
    if (!locked_ || !isTorchModeSupported(TorchMode::On) || !isTorchAvailable()) return false;
    if (!(level > 0 && level <= maxAvailableTorchLevel())) return false;
    torchMode_ = TorchMode::On;
    // The level is kept, but torchLevel() reports 0 while the torch is Off.
    torchLevel_ = level;
    didChangeTorch();
    return true;
}

void Device::reportTorchAvailable(bool available) {
    // A device without a torch ignores reports, so its availability stays false.
    if (!hasTorch()) return;
    // The torch is put out before availability is published, so torchMode() is already Off when
    // the set call is made.
    if (!available && torchMode_ != TorchMode::Off) {
        torchMode_ = TorchMode::Off;
        didChangeTorch();
    }
    torchAvailable_.set(available);
}

}  // namespace capture
