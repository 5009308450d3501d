#pragma once

#include "platform/core/notification_center.h"

namespace camera {

// Exposure lock and torch.
struct ExposureState {
    bool b_FlashMode = false;
    bool b_FlashEnable = false;
    bool b_AeLock = false;
    // The current device's torch availability; let go with the device.
    core::ObserverToken torchAvailableObservation;
};

}  // namespace camera
