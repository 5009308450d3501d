#pragma once

#include "platform/core/run_loop.h"

namespace camera {

struct ZoomState {
    // Copies a button's ramp into the slider; invalid while no ramp button is held.
    core::Timer zoomTimer;
    // The slider's value when the current pinch began.
    float f_ZoomNowValue = 1.0f;
};

}  // namespace camera
