#pragma once

#include <algorithm>

#include "app/camera/rules/CaptureModes.h"

namespace camera {

// f_ZoomMax before a format is known: 10 on the automatic back camera, else 5 for photos and
// 7 for movies.
constexpr float initialZoomMax(bool lensAuto, CameraDev dev, CameraPosi posi) {
    if (lensAuto && dev == CameraDevBack) return 10.0f;
    return posi == CameraPosiPhoto ? 5.0f : 7.0f;
}

// f_ZoomMax once the format is chosen: the initial limit (doubled on an automatic dual-wide or
// triple back camera, whose factor 2.0 is the wide lens), never beyond the format's own maximum
// and never below the slider's minimum of 1.0.
constexpr float zoomMax(float initial, double formatMaxZoom, bool lensAuto, CameraDev dev, int lensSelect) {
    float limit = initial;
    if (lensAuto && dev == CameraDevBack && wideLensAtFactorTwo(lensSelect)) limit *= 2.0f;
    // A format that reports no sensible maximum (0, NaN) still allows the slider's 1.0.
    const double formatLimit = formatMaxZoom >= 1.0 ? formatMaxZoom : 1.0;
    return static_cast<float>(std::min<double>(limit, formatLimit));
}

// The factor given to the device for a wanted one: within 1.0 and f_ZoomMax whatever is asked
// (a wanted factor that is not a number asks for 1.0).
constexpr double clampedZoomFactor(double wanted, float zoomMax) {
    const double top = zoomMax >= 1.0f ? static_cast<double>(zoomMax) : 1.0;
    if (!(wanted >= 1.0)) return 1.0;
    return wanted < top ? wanted : top;
}

}  // namespace camera
