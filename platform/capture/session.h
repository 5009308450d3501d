#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/capture/device_input.h"
#include "platform/capture/frame.h"
#include "platform/capture/types.h"
#include "platform/core/notification_center.h"
#include "platform/core/run_loop.h"

namespace capture {

enum class SessionPreset {
    InputPriority,  // the device's active format is used as set
    High,           // the widest 16:9 format up to 1920 wide
    Photo,          // the widest 4:3 format
    Hd1920x1080,
    Hd1280x720,
    Vga640x480,
};

// Payload of the session notifications.
struct SessionEvent {
    const class Session* session = nullptr;
    Error error;  // set for the runtime error
};

// Notification names, posted on the main loop to the session's notification centre.
inline constexpr const char* kSessionDidStartRunning = "CaptureSessionDidStartRunning";
inline constexpr const char* kSessionDidStopRunning = "CaptureSessionDidStopRunning";
inline constexpr const char* kSessionRuntimeError = "CaptureSessionRuntimeError";

// Connects one camera (and a microphone) to outputs. Configuration happens on the main loop's
// thread; startRunning()/stopRunning() may be called from another serial queue and do not wait for
// the main loop. Frames and audio reach the outputs on the main loop. A frame that arrives while the
// previous one has not been delivered yet is dropped, never queued; an empty (0x0) frame never
// reaches an output.
class Session {
public:
    explicit Session(core::RunLoop& mainLoop,
                     core::NotificationCenter& center = core::NotificationCenter::defaultCenter());
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool canSetSessionPreset(SessionPreset preset) const;
    bool setSessionPreset(SessionPreset preset);
    SessionPreset sessionPreset() const;

    // Changes made in between take effect together at the commit.
    void beginConfiguration();
    void commitConfiguration();

    // One video input and one audio input at most.
    bool canAddInput(const std::shared_ptr<DeviceInput>& input) const;
    bool addInput(const std::shared_ptr<DeviceInput>& input);
    void removeInput(const std::shared_ptr<DeviceInput>& input);
    std::vector<std::shared_ptr<DeviceInput>> inputs() const;
    std::shared_ptr<Device> videoDevice() const;

    bool canAddOutput(const std::shared_ptr<Output>& output) const;
    bool addOutput(const std::shared_ptr<Output>& output);
    void removeOutput(const std::shared_ptr<Output>& output);
    std::vector<std::shared_ptr<Output>> outputs() const;

    // Stabilisation of what the outputs receive; active only when the format supports it.
    void setPreferredVideoStabilizationMode(StabilizationMode mode);
    StabilizationMode preferredVideoStabilizationMode() const;
    StabilizationMode activeVideoStabilizationMode() const;

    void startRunning();
    void stopRunning();
    bool isRunning() const;

    // Frames that were dropped because the one before was still on its way, or were empty.
    std::uint64_t droppedFrameCount() const;

    // A preview's view of the frames; unregistered when the token goes.
    core::ObserverToken addPreviewSink(std::function<void(const VideoFrame&)> sink);

    struct State;

private:
    void applyPresetLocked();
    void startStreamLocked();
    void stopStreamLocked();

    std::shared_ptr<State> state_;
};

}  // namespace capture
