/*
 * Builds a camera system around a single V4L2 video node, or one with no camera at all; both keep
 * the microphone they are handed. open checks the path's shape, then only that the node exists,
 * before building the device.
 */
#include "platform/capture/v4l2/camera_system.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace capture {

bool V4l2CameraSystem::isVideoNodePath(const std::string& path) {
    static const std::string prefix = "/dev/video";
    // The prefix must be followed by at least one character, and all of them digits: "/dev/video0"
    // passes, while "/dev/video" and "/dev/video0a" fail.
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(path.begin() + static_cast<std::ptrdiff_t>(prefix.size()), path.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::unique_ptr<V4l2CameraSystem> V4l2CameraSystem::open(core::RunLoop& loop, const std::string& path,
                                                         std::shared_ptr<AudioSource> microphone, Error& error) {
    if (!isVideoNodePath(path)) {
        error = {ErrorCode::DeviceNotFound, "not a video device node: " + path};
        return nullptr;
    }
    // Only looked for, not opened: the camera is opened once the user has allowed it.
    std::error_code ec;
    // A failed lookup makes exists return false, so it is reported as a missing camera too.
    if (!std::filesystem::exists(path, ec)) {
        error = {ErrorCode::DeviceNotFound, path + ": no such camera"};
        return nullptr;
    }
    return std::unique_ptr<V4l2CameraSystem>(
        new V4l2CameraSystem(loop, V4l2Device::atPath(loop, path), std::move(microphone)));
}

std::unique_ptr<V4l2CameraSystem> V4l2CameraSystem::withoutDevice(core::RunLoop& loop,
                                                                 std::shared_ptr<AudioSource> microphone) {
    return std::unique_ptr<V4l2CameraSystem>(new V4l2CameraSystem(loop, nullptr, std::move(microphone)));
}

}  // namespace capture
