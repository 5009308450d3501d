#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/capture/device.h"
#include "platform/capture/v4l2/capabilities.h"

namespace capture {

// Reads what a V4L2 node offers; an error when it is missing or not a capture device.
Error queryV4l2Device(int fd, V4l2Capabilities& out);

// A V4L2 camera: formats and controls from the driver, frames from mmap buffers on a thread of
// its own, converted to BGRA there and handed to the session. The node is not touched until a
// session takes the camera (open()), so a camera the user has not allowed is never opened; until
// then the device offers no formats.
class V4l2Device final : public Device {
public:
    static std::shared_ptr<V4l2Device> atPath(core::RunLoop& loop, const std::string& path);
    ~V4l2Device() override;

    // Opens the node; the first time it also reads the formats and controls the driver offers.
    // An error when the node is missing, busy, refused or not a camera we can use.
    Error open() override;
    void close() override;
    Error startStreaming(StreamHandler handler) override;
    void stopStreaming() override;

protected:
    void didChangeZoom(double factor) override;
    void didChangeFocus() override;
    void didChangeExposure() override;
    void didChangeWhiteBalance() override;
    void didChangeTorch() override;

private:
    V4l2Device(core::RunLoop& loop, std::string path);
    void apply(const std::vector<V4l2ControlMap::Setting>& settings);
    // The driver's current value of a control; none when it has no such control.
    std::optional<std::int32_t> read(std::uint32_t id) const;
    void run(StreamHandler handler, std::uint32_t pixelFormat, int width, int height, int bytesPerLine);
    void releaseBuffers();

    std::string path_;
    int fd_ = -1;
    // What the driver offers, read at the first open.
    bool described_ = false;
    std::vector<V4l2FormatChoice> choices_;
    V4l2ControlMap controls_{{}};
    // The exposure time the automatic exposure had chosen when the exposure was locked.
    std::optional<std::int32_t> heldExposure_;
    // The end of a running single-shot focus.
    core::DelayedTask focusSettle_;

    std::mutex streamMutex_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    int wakeFd_ = -1;
    struct Mapped {
        void* start = nullptr;
        std::size_t length = 0;
    };
    std::vector<Mapped> buffers_;
};

}  // namespace capture
