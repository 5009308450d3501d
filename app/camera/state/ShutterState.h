#pragma once

#include <optional>

#include "platform/core/run_loop.h"
#include "platform/media/image.h"

namespace camera {

// Shutter, frames and burst.
struct ShutterState {
    core::Timer videoButtonTimer;
    int i_PhotoRecCnt = 0;
    // The latest converted frame.
    std::optional<media::Image> captureSaveImage1;
};

}  // namespace camera
