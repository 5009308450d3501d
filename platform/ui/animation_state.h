#pragma once

// Internal to the toolkit: what a view keeps about the animations of its properties.

#include <memory>

#include "platform/core/clock.h"
#include "platform/core/geometry.h"

namespace ui {

struct AnimationGroup;

enum class AnimatedProperty { Center, Size, Rotation, Alpha };

// One property's running animation: the value drawing starts from and the group that sets timing.
struct PropertyAnimation {
    std::shared_ptr<AnimationGroup> group;
    core::Point fromPoint;
    core::Size fromSize;
    double fromValue = 0;
};

struct ViewAnimationState {
    PropertyAnimation center;
    PropertyAnimation size;
    PropertyAnimation rotation;
    PropertyAnimation alpha;

    PropertyAnimation& of(AnimatedProperty p);
    const PropertyAnimation& of(AnimatedProperty p) const;
};

// Progress 0..1 of an animation already eased; 1 when there is none or it is over.
double animationProgress(const PropertyAnimation& a);
// The group that changes made right now belong to (nullptr outside ui::animate).
std::shared_ptr<AnimationGroup> currentAnimationGroup();
// Joins `a` to the current group, or ends it for a plain set. `from*` are the values shown now.
void retargetAnimation(PropertyAnimation& a, core::Point fromPoint, core::Size fromSize, double fromValue);

}  // namespace ui
