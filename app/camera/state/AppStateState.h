#pragma once

#include "platform/core/notification_center.h"
#include "platform/core/run_loop.h"

namespace camera {

// The application-state notifications, registered at the first appearance.
struct AppStateState {
    core::ObserverToken willResignActiveObserver;
    core::ObserverToken didEnterBackgroundObserver;
    core::ObserverToken willEnterForegroundObserver;
    core::ObserverToken didBecomeActiveObserver;
    core::ObserverToken didReopenObserver;
    // A reopening's switch of mode or camera, waiting for the recording's stop to run first.
    core::DelayedTask reopenSwitchTask;
};

}  // namespace camera
