// A live V4L2 camera, where the machine has one: a webcam, or else a v4l2loopback node fed with
// ffmpeg's test pattern when the kernel module can be loaded. Where neither can be had the test
// is skipped and says why; the recorded driver data stay the V4L2 path's only check there.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/capture/v4l2/device.h"
#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "tests/support/run_program.h"

namespace capture {
namespace {

// The loopback node is made with this number, well above the ones webcams get.
constexpr int kLoopbackNumber = 61;

bool onPath(const std::string& program) {
    return test_support::runProgram({"sh", "-c", "command -v " + program + " >/dev/null"}) == 0;
}

std::shared_ptr<V4l2Device> firstLiveCamera(core::RunLoop& loop) {
    for (int n = 0; n < 64; ++n) {
        const std::string path = "/dev/video" + std::to_string(n);
        if (!std::filesystem::exists(path)) continue;
        auto device = V4l2Device::atPath(loop, path);
        if (!device->open()) return device;
    }
    return nullptr;
}

// A v4l2loopback node with ffmpeg writing a test pattern into it, for the test's life.
class Loopback {
public:
    // Empty `why` when the node is up and fed.
    explicit Loopback(std::string& why) {
        if (::geteuid() != 0) {
            why = "loading v4l2loopback needs root";
            return;
        }
        if (!onPath("modprobe") || !onPath("ffmpeg")) {
            why = "modprobe or ffmpeg is not installed";
            return;
        }
        if (test_support::runProgram({"modprobe", "v4l2loopback", "devices=1",
                                      "video_nr=" + std::to_string(kLoopbackNumber), "card_label=TarvoLive",
                                      "exclusive_caps=1"}) != 0) {
            why = "the v4l2loopback module cannot be loaded";
            return;
        }
        loaded_ = true;
        feeder_ = test_support::detail::spawn({"ffmpeg", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
                                               "testsrc=size=640x480:rate=30", "-pix_fmt", "yuyv422", "-f", "v4l2",
                                               path()},
                                              nullptr);
        if (feeder_ < 0) why = "ffmpeg could not be started";
    }
    ~Loopback() {
        if (feeder_ > 0) {
            ::kill(feeder_, SIGTERM);
            test_support::detail::waitForExit(feeder_);
        }
        if (loaded_) test_support::runProgram({"modprobe", "-r", "v4l2loopback"});
    }
    static std::string path() { return "/dev/video" + std::to_string(kLoopbackNumber); }

private:
    bool loaded_ = false;
    pid_t feeder_ = -1;
};

TEST(V4l2LiveDevice, ALiveCameraStreamsFramesInOneOfItsFormats) {
    auto clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop(clock);
    std::shared_ptr<V4l2Device> device = firstLiveCamera(loop);
    std::optional<Loopback> loopback;
    if (!device) {
        std::string why;
        loopback.emplace(why);
        if (!why.empty()) {
            GTEST_SKIP() << "no live V4L2 camera on this machine and no loopback camera (" << why
                         << "); the V4L2 path is checked against recorded driver data only";
        }
        // The node becomes a capture device once ffmpeg writes to it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!device && std::chrono::steady_clock::now() < deadline) {
            auto candidate = V4l2Device::atPath(loop, Loopback::path());
            if (!candidate->open()) device = candidate;
        }
        ASSERT_TRUE(device) << "the loopback camera never offered frames";
    }
    ASSERT_FALSE(device->formats().empty());
    const Format format = device->activeFormat();

    std::mutex mutex;
    std::condition_variable arrived;
    int frames = 0;
    int width = 0, height = 0;
    const Error started = device->startStreaming(StreamHandler{
        [&](VideoFrame frame) {
            std::lock_guard lock(mutex);
            ++frames;
            width = frame.image.width();
            height = frame.image.height();
            arrived.notify_all();
        },
        [](Error) {}, [] { return true; }});
    ASSERT_FALSE(started) << started.message;
    {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(arrived.wait_for(lock, std::chrono::seconds(10), [&] { return frames >= 3; }));
        EXPECT_EQ(width, format.width);
        EXPECT_EQ(height, format.height);
    }
    device->stopStreaming();
}

}  // namespace
}  // namespace capture
