#pragma once

#include <optional>

// The device orientation an accelerometer reading gives (device-orientation numbering: 1 portrait,
// 2 upside down, 3 landscape left, 4 landscape right, 5 face up, 6 face down), all in single
// precision as the reader has always computed it. Nothing when the reading falls in a gap between
// the bands: the previous orientation then stands.

// |z| above 0.8 is flat: 6 when z > 0, else 5. Otherwise the band of atan2(y, -x).
std::optional<int> orientationFromAcceleration(double x, double y, double z);

// The bands of the angle atan2(y, -x), both ends included: [-2.25, -0.75] 1, [-0.5, 0.5] 3,
// [1.0, 2.0] 2, up to -2.5 or from 2.5 on 4; the gaps between them give nothing.
std::optional<int> orientationForAngle(float angle);
