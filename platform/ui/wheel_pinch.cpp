#include "platform/ui/wheel_pinch.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/window.h"

namespace ui {

namespace {
constexpr double kScalePerNotch = 1.1;
// A flick can report dozens of notches at once; more than this is not a wish to zoom further.
constexpr double kMaxNotches = 10;
// Finger spacing when the pinch begins, wide enough that a notch passes a recogniser's slop.
constexpr double kStartSpread = 100;
// Touch ids of the two fingers, apart from the mouse's and the touch screen's.
constexpr int kFingerA = 2000001;
constexpr int kFingerB = 2000002;
}  // namespace

double wheelPinchScale(double notches) {
    if (!std::isfinite(notches)) return 1.0;
    return std::pow(kScalePerNotch, std::clamp(notches, -kMaxNotches, kMaxNotches));
}

WheelPinch::~WheelPinch() { finish(); }

// The first finger stays on the pointer; only the second moves, so each wheel movement is one
// change of the pinch.
void WheelPinch::placeFingers(bool first) {
    const core::Point b{anchor_.x + kStartSpread * scale_, anchor_.y};
    if (first) {
        window_.touchBegan(kFingerA, anchor_);
        window_.touchBegan(kFingerB, b);
    } else {
        window_.touchMoved(kFingerB, b);
    }
}

void WheelPinch::wheel(core::Point pointer, double notches) {
    const double step = wheelPinchScale(notches);
    if (step == 1.0) return;
    if (!active_) {
        if (window_.isTracking()) return;
        active_ = true;
        scale_ = 1;
        anchor_ = pointer;
        placeFingers(true);
    }
    scale_ *= step;
    placeFingers(false);
    end_ = loop_.postAfter(kQuietSeconds, [this] { finish(); });
}

void WheelPinch::finish() {
    end_.cancel();
    if (!active_) return;
    active_ = false;
    window_.touchEnded(kFingerA, anchor_);
    window_.touchEnded(kFingerB, {anchor_.x + kStartSpread * scale_, anchor_.y});
}

}  // namespace ui
