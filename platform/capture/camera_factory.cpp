#include "platform/capture/camera_factory.h"

#include "platform/capture/synthetic_camera_system.h"
#include "platform/capture/v4l2_camera_system.h"

namespace capture {

std::unique_ptr<CameraSystem> makeCameraSystem(core::RunLoop& loop, const std::string& spec,
                                               const std::string& catalogue, std::shared_ptr<AudioSource> microphone,
                                               Error& error) {
    static const std::string v4l2 = "v4l2:";
    if (spec == "synthetic") return SyntheticCameraSystem::load(loop, catalogue, error);
    if (spec.compare(0, v4l2.size(), v4l2) == 0)
        return V4l2CameraSystem::open(loop, spec.substr(v4l2.size()), std::move(microphone), error);
    error = {ErrorCode::DeviceNotFound, "unknown camera: " + spec};
    return nullptr;
}

}  // namespace capture
