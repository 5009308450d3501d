#pragma once

namespace camera {

struct RotationState {
    int orientationNow = 0;
};

}  // namespace camera
