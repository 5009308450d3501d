/*
 * Turns a colour temperature into device white-balance gains, carrying over the tint of the
 * current gains so that only the temperature changes.
 */
#include "app/camera/rules/ManualWhiteBalance.h"

#include <algorithm>
#include <cmath>

namespace camera {

bool usableWhiteBalanceGains(const capture::WhiteBalanceGains& g) {
    // The negated comparison also rejects NaN.
    for (float v : {g.redGain, g.greenGain, g.blueGain})
        if (!std::isfinite(v) || !(v > 0)) return false;
    return true;
}

std::optional<capture::WhiteBalanceGains> manualWhiteBalanceGains(const capture::Device& device,
                                                                  const capture::WhiteBalanceGains& lastGains,
                                                                  float kelvin) {
    if (!std::isfinite(kelvin) || !(kelvin > 0)) return std::nullopt;
    float tint = 0;
    if (usableWhiteBalanceGains(lastGains)) {
        // The old tint is recovered by converting the last gains back through the device; a
        // non-finite result leaves tint at 0.
        const float t = device.temperatureAndTintValues(lastGains).tint;
        if (std::isfinite(t)) tint = t;
    }
    capture::WhiteBalanceGains g = device.deviceWhiteBalanceGains(capture::TemperatureAndTint{kelvin, tint});
    if (!usableWhiteBalanceGains(g)) return std::nullopt;
    // A device maximum below 1 is raised to 1 so the clamp range is never inverted.
    const float top = std::max(1.0f, device.maxWhiteBalanceGain());
    // E.g. gains {0.8, 1.0, 5.2} with a maximum of 4 become {1.0, 1.0, 4.0}.
    for (float* v : {&g.redGain, &g.greenGain, &g.blueGain}) *v = std::clamp(*v, 1.0f, top);
    return g;
}

}  // namespace camera
