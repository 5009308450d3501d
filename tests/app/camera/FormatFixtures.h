#pragma once

#include <vector>

#include "app/camera/CaptureFormatInfo.h"

namespace camera::testing {

// A 4:2:0 format whose first frame-rate range tops out at maxFps.
inline CaptureFormatInfo fmt(int w, int h, double maxFps, double maxZoom = 16.0, float fov = 67.0f) {
    return CaptureFormatInfo{w, h, true, {{1.0, maxFps}}, maxZoom, fov};
}

// The same size in another pixel layout (10-bit, packed...).
inline CaptureFormatInfo fmtNot420(int w, int h, double maxFps) {
    CaptureFormatInfo f = fmt(w, h, maxFps);
    f.is420 = false;
    return f;
}

}  // namespace camera::testing
