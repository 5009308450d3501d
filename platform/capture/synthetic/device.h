#pragma once

#include <memory>

#include "platform/capture/device.h"
#include "platform/capture/synthetic/faults.h"
#include "platform/capture/synthetic/scene.h"
#include "platform/capture/synthetic/stream.h"

namespace capture {

// A camera that draws its own picture (see SceneRenderer) and shows on it every setting the app
// makes. It takes its pictures at the active frame rate on the main loop's clock, and draws them on
// `drawing` (see SyntheticStream).
class SyntheticDevice final : public Device, public std::enable_shared_from_this<SyntheticDevice> {
public:
    SyntheticDevice(core::RunLoop& loop, DeviceDescription description, std::shared_ptr<SyntheticFaults> faults,
                    float sceneKelvin, std::shared_ptr<core::SerialQueue> drawing);
    ~SyntheticDevice() override;

    Error open() override;
    Error startStreaming(StreamHandler handler) override;
    void stopStreaming() override;
    bool isStreaming() const;

    // The stream fails as if the camera had gone away.
    void failStream(Error error);
    // The torch becomes unavailable (and goes out) or available again, as a hot lamp would.
    void setTorchAvailable(bool available) { reportTorchAvailable(available); }

    // What the next frame will show.
    SceneState sceneState() const;

protected:
    bool configurationLockAvailable() const override { return !faults_->refuseLock; }
    void didChangeFormat() override;
    void didChangeFocus() override;
    void didChangeExposure() override;
    void didChangeWhiteBalance() override;
    void didChangeTorch() override;

private:
    void scheduleTicks();
    void tick();
    float focusTargetAt(core::Point poi) const;
    // How much light the scene gets: more with the torch.
    float sceneLight() const;
    // Brightness of the picture: the scene's light with the bias, or with a custom exposure's time
    // and ISO against what the automatic exposure would take.
    float exposureGain() const;
    void settleFocus(double after);

    std::shared_ptr<SyntheticFaults> faults_;
    float sceneKelvin_;
    // Started and stopped from the session queue.
    SyntheticStream stream_;

    // Loop-thread state of the running stream.
    core::Timer frameTimer_;
    core::Nanos periodNs_ = 0;
    core::Nanos streamStart_ = 0;
    std::uint64_t nextIndex_ = 0;
    core::DelayedTask focusSettle_;
    float lightAtExposureLock_ = 1.0f;
};

}  // namespace capture
