/*
 * Turns an accelerometer reading into an orientation number: flatness by z is decided first,
 * otherwise the angle's band decides.
 */
#include "app/shared/OrientationBands.h"

#include <cmath>

std::optional<int> orientationForAngle(float a) {
    if (a >= -2.25f && a <= -0.75f) return 1;
    if (a >= -0.5f && a <= 0.5f) return 3;
    if (a >= 1.0f && a <= 2.0f) return 2;
    if (a <= -2.5f || a >= 2.5f) return 4;
    return std::nullopt;
}

std::optional<int> orientationFromAcceleration(double x, double y, double z) {
    const float fz = static_cast<float>(z);
    if (std::fabs(fz) > 0.8f) return fz > 0.0f ? 6 : 5;
    // E.g. x = 0, y = -1: atan2(-1, -0) is about -1.571, inside [-2.25, -0.75], so 1.
    const float angle = std::atan2(static_cast<float>(y), -static_cast<float>(x));
    return orientationForAngle(angle);
}
