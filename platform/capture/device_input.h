#pragma once

#include <memory>

#include "platform/capture/audio_source.h"
#include "platform/capture/camera_system.h"
#include "platform/capture/device.h"

namespace capture {

class DeviceInput;

struct DeviceInputResult {
    std::shared_ptr<DeviceInput> input;  // null when error is set
    Error error;
};

// A device taken for a session: the camera (opened, so another session cannot have it) or the
// microphone.
class DeviceInput {
public:
    // Fails with DeviceNotFound for a null device, PermissionDenied when the user refused the
    // camera (or microphone), DeviceBusy when the device is in use elsewhere.
    static DeviceInputResult create(CameraSystem& system, std::shared_ptr<Device> device);
    static DeviceInputResult create(CameraSystem& system, std::shared_ptr<AudioSource> microphone);
    ~DeviceInput();
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    MediaType mediaType() const { return device_ ? MediaType::Video : MediaType::Audio; }
    const std::shared_ptr<Device>& device() const { return device_; }
    const std::shared_ptr<AudioSource>& audioSource() const { return audio_; }

private:
    DeviceInput(std::shared_ptr<Device> d, std::shared_ptr<AudioSource> a)
        : device_(std::move(d)), audio_(std::move(a)) {}
    std::shared_ptr<Device> device_;
    std::shared_ptr<AudioSource> audio_;
};

}  // namespace capture
