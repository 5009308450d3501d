#pragma once

#include <vector>

#include "app/camera/rules/LensDevice.h"

namespace camera {

struct LensState {
    int i_LensDeviceType = LensDeviceNone;
    bool b_LensAutoFlg = false;
    float f_WideAngleVfov = 0;
};

}  // namespace camera
