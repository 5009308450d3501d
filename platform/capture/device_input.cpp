/*
 * Makes session inputs after three checks in order: the device exists, the user's stored answer is
 * not Denied, and, for a camera only, open() succeeds. The destructor closes a camera it opened.
 */
#include "platform/capture/device_input.h"

namespace capture {

DeviceInputResult DeviceInput::create(CameraSystem& system, std::shared_ptr<Device> device) {
    if (!device) return {nullptr, {ErrorCode::DeviceNotFound, "no camera"}};
    // Only Denied refuses; any other stored status lets the input be made.
    if (system.authorizationStatus(MediaType::Video) == Authorization::Denied)
        return {nullptr, {ErrorCode::PermissionDenied, "camera access refused"}};
    // open()'s own error, such as a busy device, is returned unchanged.
    if (Error e = device->open()) return {nullptr, std::move(e)};
    return {std::shared_ptr<DeviceInput>(new DeviceInput(std::move(device), nullptr)), {}};
}

DeviceInputResult DeviceInput::create(CameraSystem& system, std::shared_ptr<AudioSource> microphone) {
    if (!microphone) return {nullptr, {ErrorCode::DeviceNotFound, "no microphone"}};
    if (system.authorizationStatus(MediaType::Audio) == Authorization::Denied)
        return {nullptr, {ErrorCode::PermissionDenied, "microphone access refused"}};
    return {std::shared_ptr<DeviceInput>(new DeviceInput(nullptr, std::move(microphone))), {}};
}

DeviceInput::~DeviceInput() {
    // The microphone is never opened, so only the camera is closed.
    if (device_) device_->close();
}

}  // namespace capture
