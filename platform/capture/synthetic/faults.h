#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace capture {

// Faults a test or a headless script can switch on in the synthetic camera.
struct SyntheticFaults {
    std::atomic<bool> refuseLock{false};         // lockForConfiguration() answers false
    std::atomic<bool> deviceBusy{false};         // a device input cannot be made: the camera is in use
    std::atomic<bool> microphoneMissing{false};  // no audio device
    // Runs where a frame is drawn, before it is drawn: a slow drawing. Set before the stream starts.
    std::function<void(std::uint64_t index)> beforeDrawing;
};

}  // namespace capture
