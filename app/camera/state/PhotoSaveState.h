#pragma once

#include "platform/core/run_loop.h"

namespace camera {

// The library requests of the photo being saved.
struct PhotoSaveState {
    // The sleep before the next retry, on the main loop's clock (cancelled with the screen).
    core::DelayedTask retryTask;
    // Library requests made for the current photo (first request and retries).
    int requestCount = 0;
};

}  // namespace camera
