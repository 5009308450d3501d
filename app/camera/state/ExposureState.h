#pragma once

namespace camera {

// Exposure lock and torch.
struct ExposureState {
    bool b_FlashMode = false;
    bool b_FlashEnable = false;
    bool b_AeLock = false;
};

}  // namespace camera
