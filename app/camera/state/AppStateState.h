#pragma once

#include "platform/core/notification_center.h"

namespace camera {

// The application-state notifications, registered at the first appearance.
struct AppStateState {
    core::ObserverToken willResignActiveObserver;
    core::ObserverToken didEnterBackgroundObserver;
    core::ObserverToken willEnterForegroundObserver;
    core::ObserverToken didBecomeActiveObserver;
};

}  // namespace camera
