#include "platform/ui/wheel_paging.h"

#include <cmath>

#include "platform/core/run_loop.h"
#include "platform/ui/wheel.h"

namespace ui {

namespace {

// Without a main loop there is no time: every movement is a scroll of its own.
double nowSeconds() {
    const core::RunLoop* loop = core::RunLoop::main();
    return loop ? loop->clock().nowSeconds() : std::numeric_limits<double>::infinity();
}

// A touchpad's fractions of a notch add up to a whole one give or take their rounding.
constexpr double kNotchRounding = 1e-6;

}  // namespace

bool WheelPaging::isScrolling() const { return nowSeconds() - last_ < kWheelQuietSeconds; }

int WheelPaging::move(double points) {
    const bool continuing = isScrolling();
    last_ = nowSeconds();
    if (spent_ && continuing) return 0;
    spent_ = false;
    if (points == 0 || !std::isfinite(points)) return 0;
    if ((points > 0) != (pending_ > 0)) pending_ = 0;
    pending_ += points;
    if (std::fabs(pending_) < kWheelPointsPerNotch - kNotchRounding) return 0;
    const int step = pending_ > 0 ? 1 : -1;
    pending_ = 0;
    spent_ = true;
    return step;
}

void WheelPaging::reset() {
    pending_ = 0;
    spent_ = false;
    last_ = -std::numeric_limits<double>::infinity();
}

}  // namespace ui
