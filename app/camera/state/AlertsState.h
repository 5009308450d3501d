#pragma once

#include <deque>

#include "platform/core/run_loop.h"
#include "platform/ui/alert.h"

namespace camera {

// The screen's alerts waiting for a moment they can be shown.
struct AlertsState {
    // In the order they were raised; none is ever dropped.
    std::deque<ui::Alert> pending;
    // Looks again once a running presentation has ended.
    core::DelayedTask retryTask;
};

}  // namespace camera
