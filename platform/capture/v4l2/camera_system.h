#pragma once

#include <memory>
#include <string>

#include "platform/capture/camera_system.h"
#include "platform/capture/v4l2/device.h"

namespace capture {

// One V4L2 camera node as the whole camera system, with whatever microphone the app supplies.
class V4l2CameraSystem final : public CameraSystem {
public:
    // `path` must name a /dev/videoN node that exists; null with `error` set otherwise. The node is
    // opened only when a session takes its camera.
    static std::unique_ptr<V4l2CameraSystem> open(core::RunLoop& loop, const std::string& path,
                                                  std::shared_ptr<AudioSource> microphone, Error& error);
    static bool isVideoNodePath(const std::string& path);
    // A system whose camera is missing (unplugged, or not there at all): it lists no devices, so
    // the application reports the missing camera the way it reports any other.
    static std::unique_ptr<V4l2CameraSystem> withoutDevice(core::RunLoop& loop, std::shared_ptr<AudioSource> microphone);

    std::vector<std::shared_ptr<Device>> devices() const override {
        if (!device_) return {};
        return {device_};
    }
    std::shared_ptr<AudioSource> defaultAudioDevice() override { return microphone_; }

private:
    V4l2CameraSystem(core::RunLoop& loop, std::shared_ptr<V4l2Device> d, std::shared_ptr<AudioSource> mic)
        : CameraSystem(loop), device_(std::move(d)), microphone_(std::move(mic)) {}
    std::shared_ptr<V4l2Device> device_;
    std::shared_ptr<AudioSource> microphone_;
};

}  // namespace capture
