#pragma once

#include <memory>

#include "platform/core/run_loop.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace camera {

// The self-timer's choice (KEY_SelfTimer, i_SelfTimerIdx, the chooser's row tags).
enum SelfTimerIdx : int { SelfTimerOff = 0, SelfTimer3S = 1, SelfTimer10S = 2 };

// The self-timer: the choice (SelfTimerIdx) and the running countdown.
struct SelfTimerState {
    int i_SelfTimerIdx = 0;
    // Seconds left; 0 while no countdown runs.
    int i_SelfTimerCntDown = 0;
    core::Timer selfTimerTimer;
    // The countdown's number on screen; null while none is shown.
    std::shared_ptr<ui::View> uiSelfTimerCntDownBase;
    std::shared_ptr<ui::Label> uiLabelSelfTimerCntDown;
    // The countdown reached zero while the shutter could not take the shot yet (a photo still on
    // its way to the library, no frame yet): the shot is tried again until it is taken.
    core::Timer selfTimerShotRetry;
};

}  // namespace camera
