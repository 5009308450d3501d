#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/capture/audio_source.h"
#include "platform/capture/device.h"
#include "platform/core/run_loop.h"
#include "platform/system/permission.h"

namespace capture {

// A camera backend: the devices it offers, the microphone, and the user's permission answers.
class CameraSystem {
public:
    explicit CameraSystem(core::RunLoop& loop) : loop_(loop) {}
    virtual ~CameraSystem() = default;
    CameraSystem(const CameraSystem&) = delete;
    CameraSystem& operator=(const CameraSystem&) = delete;

    virtual std::vector<std::shared_ptr<Device>> devices() const = 0;
    // The microphone; null when there is none.
    virtual std::shared_ptr<AudioSource> defaultAudioDevice() = 0;

    // The first device of that type and position (any position for Unspecified), or null.
    std::shared_ptr<Device> defaultDevice(DeviceType type, Position position = Position::Unspecified) const;

    // Permission: what the user answered so far, and the answer they will give when asked.
    Authorization authorizationStatus(MediaType type) const;
    void setAuthorizationStatus(MediaType type, Authorization status);
    void setAnswerWhenAsked(MediaType type, bool grant);
    // Who puts the question to the user; without one the answer set above is given at once.
    void setAsk(MediaType type, sys::PermissionAsk ask);
    // Asks once; later calls answer with the stored status. Requests made while the question is
    // open wait for the same answer. The completion runs on the main loop.
    void requestAccess(MediaType type, std::function<void(bool granted)> completion);

    core::RunLoop& loop() const { return loop_; }

private:
    core::RunLoop& loop_;
    std::map<MediaType, Authorization> status_;
    std::map<MediaType, bool> answer_;
    std::map<MediaType, sys::PermissionAsk> ask_;
    std::map<MediaType, sys::PendingQuestion> questions_;
    // Answers posted to the loop look at it before they touch this object.
    std::shared_ptr<int> alive_ = std::make_shared<int>();
};

// The devices of some types at a position, in the backend's order.
class DiscoverySession {
public:
    DiscoverySession(const CameraSystem& system, std::vector<DeviceType> types, MediaType mediaType,
                     Position position);
    const std::vector<std::shared_ptr<Device>>& devices() const { return devices_; }

private:
    std::vector<std::shared_ptr<Device>> devices_;
};

}  // namespace capture
