#pragma once

#include <functional>

namespace ui {

// Animations on the main loop's clock (core::RunLoop::main()).
//
//   ui::animate(0.2, [&] { v->setAlpha(0); v->setRotation(M_PI / 2); }, [](bool finished) {...});
//
// `changes` runs at once and sets the final values: the model is never in between. Changes of
// frame/centre/bounds size, alpha and rotation made inside it are recorded per view, and only
// drawing moves from the old to the new values (ease in, ease out) over `duration` seconds.
// The completion always runs exactly once, on the main loop and never inside animate(): with
// finished = true when the duration has passed, or earlier with finished = false when every change
// it made has been taken over by a later animation (or a plain set) of the same property.
// Without a main loop there is nothing to wait on: the completion runs at once with true.
using AnimationCompletion = std::function<void(bool finished)>;

void animate(double duration, const std::function<void()>& changes, AnimationCompletion completion = {});
void animate(double duration, double delay, const std::function<void()>& changes,
             AnimationCompletion completion = {});

// Number of animations whose completion has not run yet (backends redraw while it is not 0).
int runningAnimationCount();
// Ends every running animation at its final values and runs its completion at once. A window
// going away calls it: a group and the views it animates hold each other until it ends.
void finishAllAnimations();

}  // namespace ui
