#pragma once

#include "platform/core/clock.h"

namespace capture {

// A zoom that moves towards a target at `rate` powers of two per second, so it looks equally fast
// at every factor, and stops at the target.
class ZoomRamp {
public:
    ZoomRamp() = default;
    ZoomRamp(double from, double target, double rate, core::Nanos start)
        : from_(from), target_(target), rate_(rate), start_(start) {}

    double factorAt(core::Nanos now) const;
    bool finishedAt(core::Nanos now) const;
    double target() const { return target_; }

private:
    double from_ = 1;
    double target_ = 1;
    double rate_ = 0;
    core::Nanos start_ = 0;
};

}  // namespace capture
