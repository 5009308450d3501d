#pragma once

namespace camera {

struct SelfTimerState {
    int i_SelfTimerIdx = 0;
    int i_SelfTimerCntDown = 0;
};

}  // namespace camera
