/*
 * SyntheticDevice turns the settings a Device holds into a SceneState for each frame and passes it
 * to a SyntheticStream, which draws it with a SceneRenderer after the optional beforeDrawing hook.
 * Frames are clocked on the run loop: startStreaming posts a task that resets the index, starts a
 * repeating timer at the active frame rate and takes the first frame at once, and each tick picks
 * an index from the elapsed time. Focus, exposure, white balance and torch changes arrive through
 * the didChange hooks and are answered with report calls that imitate a lens settling and a light
 * meter. Posted tasks hold a weak pointer and check the stream's run number, so a destroyed or
 * restarted device ignores stale work.
 */
#include "platform/capture/synthetic/device.h"

#include <cmath>

#include "platform/capture/white_balance.h"

namespace capture {

namespace {
// How much of the scene a lens shows compared with the wide lens.
double lensPower(DeviceType type) {
    // The magnification drawn is the zoom factor times this value, so a telephoto lens at zoom 2
    // draws at 6, and the dual and triple cameras count as ultra wide.
    switch (type) {
        case DeviceType::BuiltInUltraWideCamera:
        case DeviceType::BuiltInDualWideCamera:
        case DeviceType::BuiltInTripleCamera: return 0.5;
        case DeviceType::BuiltInTelephotoCamera: return 3.0;
        default: return 1.0;
    }
}

// Seconds before a requested focus change settles; smooth autofocus takes the longer one.
constexpr double kFocusTime = 0.3;
constexpr double kSmoothFocusTime = 0.6;
// What the automatic exposure takes for the scene without the torch.
constexpr FrameDuration kMeteredDuration{1, 60};
constexpr float kMeteredISO = 100;
}  // namespace

// The drawing lambda captures faults_, which is already set because it is declared before stream_.
SyntheticDevice::SyntheticDevice(core::RunLoop& loop, DeviceDescription description,
                                 std::shared_ptr<SyntheticFaults> faults, float sceneKelvin,
                                 std::shared_ptr<core::SerialQueue> drawing)
    : Device(loop, std::move(description)),
      faults_(std::move(faults)),
      sceneKelvin_(sceneKelvin),
      stream_(loop, std::move(drawing),
              [faults = faults_, renderer = SceneRenderer()](media::Image& img, const SceneState& scene,
                                                             std::uint64_t index, bool unchanged) {
                  if (faults->beforeDrawing) faults->beforeDrawing(index);
                  renderer.render(img, scene, index, unchanged);
              }) {
    // The initial white balance, lens position and exposure are reported here, so the first
    // sceneState reads settled values.
    reportWhiteBalanceGains(gainsForTemperatureAndTint({sceneKelvin_, 0}));
    reportLensPosition(focusTargetAt(focusPointOfInterest()));
    reportMeteredExposure(kMeteredDuration, kMeteredISO);
}

SyntheticDevice::~SyntheticDevice() = default;

Error SyntheticDevice::open() {
    if (faults_->deviceBusy) return {ErrorCode::DeviceBusy, "camera in use by another application"};
    return {};
}

Error SyntheticDevice::startStreaming(StreamHandler handler) {
    // The run number lets the posted task do nothing if the stream was stopped or restarted before
    // the loop ran it.
    const std::uint64_t run = stream_.start(std::move(handler));
    std::weak_ptr<SyntheticDevice> weak = weak_from_this();
    loop().post([weak, run] {
        auto self = weak.lock();
        if (!self || !self->stream_.isCurrent(run)) return;
        self->nextIndex_ = 0;
        self->streamStart_ = self->loop().clock().now();
        self->scheduleTicks();
        // The first frame comes as the stream starts, not a frame time later.
        self->tick();
    });
    return {};
}

void SyntheticDevice::stopStreaming() {
    const std::optional<std::uint64_t> stopped = stream_.stop();
    if (!stopped) return;
    std::weak_ptr<SyntheticDevice> weak = weak_from_this();
    // frameTimer_ is loop-thread state, so it is invalidated from a task on the loop, and only if
    // no newer run has started.
    loop().post([weak, run = *stopped] {
        auto self = weak.lock();
        if (self && self->stream_.isCurrent(run)) self->frameTimer_.invalidate();
    });
}

bool SyntheticDevice::isStreaming() const { return stream_.isStreaming(); }

void SyntheticDevice::failStream(Error error) { stream_.fail(std::move(error)); }

void SyntheticDevice::scheduleTicks() {
    // A zero or negative frame duration falls back to 30 frames a second.
    const double seconds = activeVideoMinFrameDuration().seconds();
    const core::Nanos period = core::secondsToNanos(seconds > 0 ? seconds : 1.0 / 30);
    // Keep the index running across a change of rate.
    const core::Nanos now = loop().clock().now();
    // The start time is moved back so that nextIndex_ frames fit before now at the new period: at
    // index 90 and 1/60 s, it lies 1.5 s ago.
    streamStart_ = now - static_cast<core::Nanos>(nextIndex_) * period;
    periodNs_ = period;
    std::weak_ptr<SyntheticDevice> weak = weak_from_this();
    frameTimer_ = loop().scheduleRepeating(core::nanosToSeconds(period), [weak] {
        if (auto self = weak.lock()) self->tick();
    });
}

void SyntheticDevice::didChangeFormat() {
    // The rate is changed only while a stream's timer is running; the next start picks up the new
    // format anyway.
    if (frameTimer_.isValid() && isStreaming()) scheduleTicks();
}

void SyntheticDevice::tick() {
    const core::Nanos now = loop().clock().now();
    // Ticks the loop could not run in time are skipped, and their indexes with them.
    const auto elapsed = static_cast<std::uint64_t>(std::max<core::Nanos>(0, now - streamStart_));
    // Elapsed time is rounded to the nearest whole period, so a tick a little early or late still
    // counts as its own frame.
    const std::uint64_t byTime = (elapsed + static_cast<std::uint64_t>(periodNs_) / 2) / static_cast<std::uint64_t>(periodNs_);
    // Taking the maximum keeps indexes strictly rising. Example at 1/30 s with nextIndex_ 2: a
    // tick that comes five periods after the start gives byTime 5 and index 4, so 2 and 3 are
    // skipped.
    const std::uint64_t index = std::max(nextIndex_, byTime > 0 ? byTime - 1 : 0);
    nextIndex_ = index + 1;
    // The picture is taken now, with the settings of now, whenever it is drawn.
    stream_.capture({index, now, sceneState()});
}

float SyntheticDevice::focusTargetAt(core::Point poi) const {
    // The chart in the middle stands at mid distance; the sky side is far, the ground side near.
    if (poi.x >= 0.25 && poi.x <= 0.75 && poi.y >= 0.25 && poi.y <= 0.75) return 0.55f;
    // Outside the middle square only x counts: the point (0.1, 0.9) gives 0.85.
    return poi.x < 0.5 ? 0.85f : 0.25f;
}

void SyntheticDevice::settleFocus(double after) {
    std::weak_ptr<SyntheticDevice> weak = weak_from_this();
    // Kept in focusSettle_ so that switching to Locked can cancel it; the target is read when it
    // fires, not when it was asked for.
    focusSettle_ = loop().postAfter(after, [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->reportLensPosition(self->focusTargetAt(self->focusPointOfInterest()));
        self->reportAdjustingFocus(false);
    });
}

void SyntheticDevice::didChangeFocus() {
    switch (focusMode()) {
        case FocusMode::AutoFocus:
        case FocusMode::ContinuousAutoFocus:
            reportAdjustingFocus(true);
            // The device reports that it is adjusting until the delayed settle reports the new
            // lens position.
            settleFocus(isSmoothAutoFocusEnabled() ? kSmoothFocusTime : kFocusTime);
            break;
        case FocusMode::Locked:
            focusSettle_.cancel();
            reportAdjustingFocus(false);
            break;
    }
}

// With no torch the light is 1.0; a torch level of 1 makes it 1.5.
float SyntheticDevice::sceneLight() const { return 1.0f + 0.5f * torchLevel(); }

float SyntheticDevice::exposureGain() const {
    // Automatic modes: 2 to the bias times the light, so a bias of 1 with full torch gives 3.
    if (exposureMode() != ExposureMode::Custom) return static_cast<float>(std::exp2(exposureTargetBias())) * sceneLight();
    // A custom exposure is measured against 1/60 s at ISO 100: 1/30 s at ISO 200 gives 4 times the
    // light.
    const double custom = exposureDuration().seconds() * ISO();
    const double metered = kMeteredDuration.seconds() * kMeteredISO;
    return static_cast<float>(custom / metered) * sceneLight();
}

// Exposure changes recompute the target offset in the same way as the torch does.
void SyntheticDevice::didChangeExposure() { didChangeTorch(); }

void SyntheticDevice::didChangeTorch() {
    // A locked or custom exposure does not follow the torch: the meter sees more (or less) than it
    // holds.
    const bool held = exposureMode() == ExposureMode::Locked || exposureMode() == ExposureMode::Custom;
    // While the exposure follows the scene, the stored light tracks the current light, so the
    // offset stays 0.
    if (!held) lightAtExposureLock_ = sceneLight();
    // A custom exposure also lies off by its own time and ISO; the bias is a wish, not an offset.
    const float seen = exposureMode() == ExposureMode::Custom ? exposureGain() : sceneLight();
    // Locked at light 1.0 with the torch then at full, the offset is log2 1.5, about 0.58; a
    // custom 1/30 s at ISO 200 with no torch reads 2.
    reportExposureTargetOffset(static_cast<float>(std::log2(seen / lightAtExposureLock_)));
}

void SyntheticDevice::didChangeWhiteBalance() {
    // A locked white balance keeps its last gains; any other mode goes back to the neutral gains,
    // which make both casts 1.
    if (whiteBalanceMode() != WhiteBalanceMode::Locked)
        reportWhiteBalanceGains(gainsForTemperatureAndTint({sceneKelvin_, 0}));
}

SceneState SyntheticDevice::sceneState() const {
    SceneState s;
    const Format f = activeFormat();
    s.width = f.width;
    s.height = f.height;
    s.side = position() == Position::Front ? Position::Front : Position::Back;
    s.zoomFactor = videoZoomFactor();
    // The label shows the active constituent lens of a virtual device, but the magnification uses
    // the virtual device's own type.
    s.lens = isVirtualDevice() ? constituentDevices()[activeConstituentIndex()] : deviceType();
    s.magnification = s.zoomFactor * lensPower(deviceType());
    s.torchLevel = torchLevel();
    s.exposureGain = exposureGain();
    const WhiteBalanceGains neutral = gainsForTemperatureAndTint({sceneKelvin_, 0});
    const WhiteBalanceGains applied = deviceWhiteBalanceGains();
    // Each cast is the applied red or blue to green ratio over the neutral one, so matching gains
    // give 1.
    s.castRed = (applied.redGain / applied.greenGain) / (neutral.redGain / neutral.greenGain);
    s.castBlue = (applied.blueGain / applied.greenGain) / (neutral.blueGain / neutral.greenGain);
    s.lensPosition = lensPosition();
    s.focusTarget = focusTargetAt(focusPointOfInterest());
    s.focusX = focusPointOfInterest().x;
    s.focusY = focusPointOfInterest().y;
    s.adjustingFocus = isAdjustingFocus();
    return s;
}

}  // namespace capture
