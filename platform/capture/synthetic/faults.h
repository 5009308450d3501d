#pragma once

#include <atomic>

namespace capture {

// Faults a test or a headless script can switch on in the synthetic camera.
struct SyntheticFaults {
    std::atomic<bool> refuseLock{false};         // lockForConfiguration() answers false
    std::atomic<bool> deviceBusy{false};         // a device input cannot be made: the camera is in use
    std::atomic<bool> microphoneMissing{false};  // no audio device
};

}  // namespace capture
