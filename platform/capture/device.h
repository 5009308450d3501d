#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/capture/format.h"
#include "platform/capture/frame.h"
#include "platform/capture/types.h"
#include "platform/capture/zoom_ramp.h"
#include "platform/core/geometry.h"
#include "platform/core/observed_property.h"
#include "platform/core/run_loop.h"

namespace capture {

// What a device can be asked to do, fixed for its life.
struct DeviceCapabilities {
    std::vector<FocusMode> focusModes;
    bool focusPointOfInterest = false;
    bool customLensPosition = false;
    bool smoothAutoFocus = false;
    std::vector<ExposureMode> exposureModes;
    float minExposureTargetBias = 0;
    float maxExposureTargetBias = 0;
    // Limits of a custom exposure.
    FrameDuration minExposureDuration;
    FrameDuration maxExposureDuration;
    float minISO = 0;
    float maxISO = 0;
    std::vector<WhiteBalanceMode> whiteBalanceModes;
    bool customWhiteBalanceGains = false;
    float maxWhiteBalanceGain = 1;
    std::vector<TorchMode> torchModes;  // empty: no torch
};

struct DeviceDescription {
    std::string uniqueID;
    std::string localizedName;
    DeviceType deviceType = DeviceType::BuiltInWideAngleCamera;
    Position position = Position::Unspecified;
    std::vector<Format> formats;  // put in the stable order on construction
    DeviceCapabilities capabilities;
    // Virtual multi-lens devices: the lenses they are made of, and the zoom factors at which they
    // hand over from one to the next (one fewer than the lenses).
    std::vector<DeviceType> constituentDevices;
    std::vector<double> switchOverZoomFactors;
};

// How a streaming device reports back. Called from any thread.
struct StreamHandler {
    std::function<void(VideoFrame)> onFrame;
    std::function<void(Error)> onError;
    // False while the last frame is still on its way: a producer may skip making the next one.
    std::function<bool()> wantsFrame;
};

// A video capture device. Every change goes between lockForConfiguration() and
// unlockForConfiguration(); a change made without the lock, an unsupported mode or an out-of-range
// value is refused (returns false) and changes nothing. Configuration calls are made on the main
// loop's thread; the stream runs wherever its backend runs it.
class Device {
public:
    Device(core::RunLoop& loop, DeviceDescription description);
    virtual ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const std::string& uniqueID() const { return desc_.uniqueID; }
    const std::string& localizedName() const { return desc_.localizedName; }
    DeviceType deviceType() const { return desc_.deviceType; }
    Position position() const { return desc_.position; }
    bool hasMediaType(MediaType type) const { return type == MediaType::Video; }
    const std::vector<Format>& formats() const { return desc_.formats; }
    const std::vector<DeviceType>& constituentDevices() const { return desc_.constituentDevices; }
    const std::vector<double>& virtualDeviceSwitchOverVideoZoomFactors() const { return desc_.switchOverZoomFactors; }
    bool isVirtualDevice() const { return !desc_.constituentDevices.empty(); }

    bool lockForConfiguration();
    void unlockForConfiguration();
    bool isLockedForConfiguration() const { return locked_; }

    // Format and frame rate. Setting a format resets the frame durations to its default rate
    // (30 frames, or its top rate when lower). A duration outside the active format's ranges is refused.
    Format activeFormat() const;
    bool setActiveFormat(const Format& format);
    FrameDuration activeVideoMinFrameDuration() const;
    FrameDuration activeVideoMaxFrameDuration() const;
    bool setActiveVideoMinFrameDuration(FrameDuration d);
    bool setActiveVideoMaxFrameDuration(FrameDuration d);

    // Zoom, 1.0 up to the active format's maximum.
    double videoZoomFactor() const;
    double minAvailableVideoZoomFactor() const { return 1.0; }
    double maxAvailableVideoZoomFactor() const;
    bool setVideoZoomFactor(double factor);
    // Moves towards `factor` at `rate` powers of two per second on the loop's clock.
    bool rampToVideoZoomFactor(double factor, float rate);
    bool cancelVideoZoomRamp();
    bool isRampingVideoZoom() const;
    // Index into constituentDevices() of the lens in use at the current zoom (0 for a plain device).
    std::size_t activeConstituentIndex() const;

    // Focus.
    bool isFocusModeSupported(FocusMode mode) const;
    FocusMode focusMode() const { return focusMode_; }
    bool setFocusMode(FocusMode mode);
    bool isFocusPointOfInterestSupported() const { return desc_.capabilities.focusPointOfInterest; }
    core::Point focusPointOfInterest() const { return focusPoint_; }
    bool setFocusPointOfInterest(core::Point p);
    bool isLockingFocusWithCustomLensPositionSupported() const { return desc_.capabilities.customLensPosition; }
    float lensPosition() const { return lensPosition_; }
    bool setFocusModeLocked(float lensPosition);
    // True while the lens is moving to find focus; observers hear on the main loop.
    core::ObservedProperty<bool>& adjustingFocus() { return adjustingFocus_; }
    bool isAdjustingFocus() const { return adjustingFocus_.get(); }
    bool isSmoothAutoFocusSupported() const { return desc_.capabilities.smoothAutoFocus; }
    bool isSmoothAutoFocusEnabled() const { return smoothAutoFocus_; }
    bool setSmoothAutoFocusEnabled(bool on);

    // Exposure.
    bool isExposureModeSupported(ExposureMode mode) const;
    ExposureMode exposureMode() const { return exposureMode_; }
    bool setExposureMode(ExposureMode mode);
    float exposureTargetBias() const { return exposureBias_; }
    float minExposureTargetBias() const { return desc_.capabilities.minExposureTargetBias; }
    float maxExposureTargetBias() const { return desc_.capabilities.maxExposureTargetBias; }
    bool setExposureTargetBias(float bias);
    // How far (in stops) the exposure the device holds lies from the one its meter wants: 0 while
    // the automatic exposure follows the scene, away from 0 when a locked exposure meets new light.
    float exposureTargetOffset() const { return exposureOffset_; }
    // The exposure time and ISO in use: chosen by the automatic exposure, held by a lock, or set by
    // hand in the custom mode.
    FrameDuration exposureDuration() const { return exposureMode_ == ExposureMode::Custom ? customDuration_ : meteredDuration_; }
    float ISO() const { return exposureMode_ == ExposureMode::Custom ? customIso_ : meteredIso_; }
    FrameDuration minExposureDuration() const { return desc_.capabilities.minExposureDuration; }
    FrameDuration maxExposureDuration() const { return desc_.capabilities.maxExposureDuration; }
    float minISO() const { return desc_.capabilities.minISO; }
    float maxISO() const { return desc_.capabilities.maxISO; }
    // Enters the custom mode with both values inside the device's limits; the custom mode is only
    // entered here, never through setExposureMode().
    bool setExposureModeCustom(FrameDuration duration, float iso);

    // White balance.
    bool isWhiteBalanceModeSupported(WhiteBalanceMode mode) const;
    WhiteBalanceMode whiteBalanceMode() const { return whiteBalanceMode_; }
    bool setWhiteBalanceMode(WhiteBalanceMode mode);
    bool isLockingWhiteBalanceWithCustomDeviceGainsSupported() const { return desc_.capabilities.customWhiteBalanceGains; }
    WhiteBalanceGains deviceWhiteBalanceGains() const { return gains_; }
    float maxWhiteBalanceGain() const { return desc_.capabilities.maxWhiteBalanceGain; }
    // Each gain must lie within 1 to maxWhiteBalanceGain().
    bool setWhiteBalanceModeLocked(WhiteBalanceGains gains);
    TemperatureAndTint temperatureAndTintValues(WhiteBalanceGains gains) const;
    WhiteBalanceGains deviceWhiteBalanceGains(TemperatureAndTint values) const;

    // Torch. A torch may be unavailable for a while (too hot, say): it is then off and cannot be lit.
    bool hasTorch() const { return !desc_.capabilities.torchModes.empty(); }
    core::ObservedProperty<bool>& torchAvailable() { return torchAvailable_; }
    bool isTorchAvailable() const { return torchAvailable_.get(); }
    static constexpr float maxAvailableTorchLevel() { return 1.0f; }
    bool isTorchModeSupported(TorchMode mode) const;
    TorchMode torchMode() const { return torchMode_; }
    float torchLevel() const { return torchMode_ == TorchMode::Off ? 0.0f : torchLevel_; }
    bool setTorchMode(TorchMode mode);
    // Level in (0, 1].
    bool setTorchModeOnWithLevel(float level);

    // Streaming, used by the session. open() takes the device for one session (it may be busy);
    // startStreaming() begins delivering frames through the handler until stopStreaming().
    virtual Error open() { return {}; }
    virtual void close() {}
    virtual Error startStreaming(StreamHandler handler) = 0;
    virtual void stopStreaming() = 0;

protected:
    core::RunLoop& loop() const { return loop_; }
    // A backend that learns what its device offers only as it opens it describes the device then,
    // before anyone configures it.
    void describe(DeviceDescription description);
    // Backends apply changes to the hardware or the picture here.
    virtual bool configurationLockAvailable() const { return true; }
    virtual void didChangeFormat() {}
    virtual void didChangeZoom(double) {}
    virtual void didChangeFocus() {}
    virtual void didChangeExposure() {}
    virtual void didChangeWhiteBalance() {}
    virtual void didChangeTorch() {}
    // Readings a backend reports: where the lens is, what the automatic white balance chose.
    void reportLensPosition(float position) { lensPosition_ = position; }
    void reportWhiteBalanceGains(WhiteBalanceGains gains) { gains_ = gains; }
    void reportAdjustingFocus(bool adjusting) { adjustingFocus_.set(adjusting); }
    void reportFocusMode(FocusMode mode) { focusMode_ = mode; }
    void reportExposureTargetOffset(float stops) { exposureOffset_ = stops; }
    // What the automatic exposure chooses; shown again once the custom mode is left.
    void reportMeteredExposure(FrameDuration duration, float iso);
    // An unavailable torch goes out.
    void reportTorchAvailable(bool available);

private:
    void resetFrameDurations();
    void finishRamp();

    core::RunLoop& loop_;
    DeviceDescription desc_;
    bool locked_ = false;

    mutable std::mutex formatMutex_;  // the stream reads format and rate from its own thread
    std::size_t activeFormatIndex_ = 0;
    FrameDuration minDuration_;
    FrameDuration maxDuration_;

    double zoom_ = 1.0;
    std::optional<ZoomRamp> ramp_;
    core::Timer rampTimer_;

    FocusMode focusMode_ = FocusMode::Locked;
    core::Point focusPoint_{0.5, 0.5};
    float lensPosition_ = 0.5f;
    core::ObservedProperty<bool> adjustingFocus_;
    bool smoothAutoFocus_ = false;

    ExposureMode exposureMode_ = ExposureMode::Locked;
    float exposureBias_ = 0;
    float exposureOffset_ = 0;
    FrameDuration meteredDuration_{1, 60};
    float meteredIso_ = 100;
    FrameDuration customDuration_;
    float customIso_ = 0;

    WhiteBalanceMode whiteBalanceMode_ = WhiteBalanceMode::Locked;
    WhiteBalanceGains gains_;

    core::ObservedProperty<bool> torchAvailable_;
    TorchMode torchMode_ = TorchMode::Off;
    float torchLevel_ = 1.0f;
};

}  // namespace capture
