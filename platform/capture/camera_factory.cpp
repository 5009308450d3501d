/*
 * Picks a camera backend by name: "synthetic" loads the catalogue's devices, and a "v4l2:" prefix
 * opens the rest of the name as a video node. Any other name gives null with DeviceNotFound in
 * `error`.
 */
#include "platform/capture/camera_factory.h"

#include "platform/capture/synthetic/camera_system.h"
#include "platform/capture/v4l2/camera_system.h"

namespace capture {

std::unique_ptr<CameraSystem> makeCameraSystem(core::RunLoop& loop, const std::string& name,
                                               const std::string& catalogue, std::shared_ptr<AudioSource> microphone,
                                               Error& error, std::shared_ptr<core::SerialQueue> drawing) {
    static const std::string v4l2 = "v4l2:";
    if (name == "synthetic") return SyntheticCameraSystem::load(loop, catalogue, error, std::move(drawing));
    // This is a prefix test: "v4l2:/dev/video0" leaves the path "/dev/video0".
    if (name.compare(0, v4l2.size(), v4l2) == 0) {
        const std::string path = name.substr(v4l2.size());
        if (!V4l2CameraSystem::isVideoNodePath(path)) {
            error = {ErrorCode::DeviceNotFound, "not a video device: " + path};
            return nullptr;
        }
        // If opening fails, `error` keeps what `open` reported, and a system without devices is
        // returned instead of null.
        auto system = V4l2CameraSystem::open(loop, path, microphone, error);
        // A webcam that is not plugged in is a missing camera, not a reason to refuse to start.
        if (!system) return V4l2CameraSystem::withoutDevice(loop, std::move(microphone));
        return system;
    }
    error = {ErrorCode::DeviceNotFound, "unknown camera: " + name};
    return nullptr;
}

}  // namespace capture
