#pragma once

#include <array>
#include <numbers>
#include <string_view>

namespace camera {

// The pictures that turn with the device, in the order they are turned; everything else on the
// camera screen stays in portrait. Identifiers are the views' member names.
inline constexpr std::array<std::string_view, 9> kRotatedControls = {
    "uiButtonRec",  "uiButtonAeLock", "uiFocusView",  "uiNewImageBaseView", "uiSelfTimerCntDownBase",
    "uiLabelLens1", "uiLabelLens2",   "uiLabelLens3", "uiLabelLens4",
};

// The turn (radians, clockwise on screen) that keeps the pictures upright for a device
// orientation: 3 (landscape left) a quarter, 2 a half, 4 three quarters, anything else none.
constexpr double controlRotationAngle(int orientationNow) {
    switch (orientationNow) {
        case 3: return std::numbers::pi / 2;
        case 2: return std::numbers::pi;
        case 4: return std::numbers::pi * 3 / 2;
        default: return 0.0;
    }
}

// The poll's rule: only 1 to 4 are taken, and only when they differ from the current one.
constexpr bool orientationAccepted(long polled, int orientationNow) {
    return polled >= 1 && polled <= 4 && polled != orientationNow;
}

}  // namespace camera
