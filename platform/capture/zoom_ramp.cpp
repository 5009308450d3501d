/*
 * Computes where a ZoomRamp stands at a time by growing or shrinking the start factor
 * exponentially, clamped at the target.
 */
#include "platform/capture/zoom_ramp.h"

#include <cmath>

namespace capture {

double ZoomRamp::factorAt(core::Nanos now) const {
    if (!(rate_ > 0) || from_ == target_) return target_;
    const double t = std::max(0.0, core::nanosToSeconds(now - start_));
    const double steps = rate_ * t;
    // At rate 1 from 1x towards 4x, the factor is 2x after one second and 4x from two seconds on.
    if (target_ > from_) return std::min(target_, from_ * std::exp2(steps));
    return std::max(target_, from_ * std::exp2(-steps));
}

bool ZoomRamp::finishedAt(core::Nanos now) const { return factorAt(now) == target_; }

}  // namespace capture
