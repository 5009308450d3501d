#pragma once

#include "platform/core/geometry.h"
#include "platform/core/run_loop.h"
#include "platform/ui/wheel.h"

namespace ui {

class Window;

// The pinch scale one wheel movement stands for: each notch up (or a touchpad's equivalent
// scroll) zooms in by a tenth, each notch down out by as much. Wild readings are bounded.
double wheelPinchScale(double notches);

// Turns wheel movements into a two-finger pinch in the window: the first movement puts two
// fingers down, the first on the pointer (so the view under the pointer gets the pinch), and
// each movement moves the second away or closer; the fingers lift once the wheel has been still for a
// moment. Recognisers see one pinch for one turn of the wheel.
class WheelPinch {
public:
    WheelPinch(Window& window, core::RunLoop& loop) : window_(window), loop_(loop) {}
    ~WheelPinch();
    WheelPinch(const WheelPinch&) = delete;
    WheelPinch& operator=(const WheelPinch&) = delete;

    // A wheel movement at `pointer` (window points). Ignored while other touches are under way.
    void wheel(core::Point pointer, double notches);
    // Lifts the fingers now (a real touch is about to begin).
    void finish();
    bool isPinching() const { return active_; }

    // How long the wheel must be still before the pinch ends.
    static constexpr double kQuietSeconds = kWheelQuietSeconds;

private:
    void placeFingers(bool first);

    Window& window_;
    core::RunLoop& loop_;
    bool active_ = false;
    core::Point anchor_;
    double scale_ = 1;
    core::DelayedTask end_;
};

}  // namespace ui
