/*
 * Records which view properties each animate() call changes, and ends the call's group when its
 * timer fires or when no property is left tied to it. While the changes run, the new group is
 * current, so retargetAnimation() ties each changed property to it. release() drops a property's
 * tie, and the last drop ends the group unfinished. finish() runs the completion at most once and
 * takes the group off the running list.
 */
#include "platform/ui/animator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/run_loop.h"
#include "platform/ui/animation_state.h"

namespace ui {

// One animate() call: liveProperties counts the properties still tied to it, and done stops a
// second finish.
struct AnimationGroup {
    std::shared_ptr<core::Clock> clock;
    core::Nanos start = 0;
    core::Nanos duration = 0;
    AnimationCompletion completion;
    int liveProperties = 0;
    bool done = false;
    core::DelayedTask timer;
};

namespace {

// Main thread only, as all of the toolkit.
std::vector<std::shared_ptr<AnimationGroup>>& running() {
    static std::vector<std::shared_ptr<AnimationGroup>> groups;
    return groups;
}

std::shared_ptr<AnimationGroup>& current() {
    static std::shared_ptr<AnimationGroup> group;
    return group;
}

// Runs the completion once; never from inside the code that ended the group.
void finish(const std::shared_ptr<AnimationGroup>& g, bool finished, bool post) {
    if (g->done) return;
    g->done = true;
    g->timer.cancel();
    std::erase(running(), g);
    // Moved out, so the group keeps no completion after it ends.
    auto completion = std::move(g->completion);
    if (!completion) return;
    core::RunLoop* loop = core::RunLoop::main();
    // Posting keeps the completion from running inside the call that ended the group; without a
    // main loop it runs at once.
    if (post && loop) {
        loop->post([completion = std::move(completion), finished] { completion(finished); });
    } else {
        completion(finished);
    }
}

void release(PropertyAnimation& a) {
    if (!a.group) return;
    auto g = std::move(a.group);
    // A property leaving a group that has not ended lowers its count; at zero the group ends with
    // finished false.
    if (!g->done && --g->liveProperties == 0) finish(g, false, true);
}

}  // namespace

PropertyAnimation& ViewAnimationState::of(AnimatedProperty p) {
    switch (p) {
        case AnimatedProperty::Center: return center;
        case AnimatedProperty::Size: return size;
        case AnimatedProperty::Rotation: return rotation;
        case AnimatedProperty::Alpha: return alpha;
    }
    return alpha;
}

const PropertyAnimation& ViewAnimationState::of(AnimatedProperty p) const {
    return const_cast<ViewAnimationState*>(this)->of(p);
}

double animationProgress(const PropertyAnimation& a) {
    const auto& g = a.group;
    if (!g || !g->clock || g->duration <= 0) return 1;
    // Elapsed share of the duration, clamped to 0..1 so a delayed start gives 0, then eased: t =
    // 0.25 gives 0.0625 × 2.5 = 0.15625, t = 0.5 gives 0.5.
    const double t = std::clamp(static_cast<double>(g->clock->now() - g->start) / static_cast<double>(g->duration), 0.0, 1.0);
    return t * t * (3 - 2 * t);  // ease in, ease out
}

std::shared_ptr<AnimationGroup> currentAnimationGroup() { return current(); }

void retargetAnimation(PropertyAnimation& a, core::Point fromPoint, core::Size fromSize, double fromValue) {
    const auto& g = current();
    if (a.group && a.group == g) return;  // set twice in one animation: keep the first start
    // The property leaves its old group before joining the current one, or stays unanimated when
    // none is current.
    release(a);
    if (!g) return;
    a.group = g;
    a.fromPoint = fromPoint;
    a.fromSize = fromSize;
    a.fromValue = fromValue;
    ++g->liveProperties;
}

void animate(double duration, const std::function<void()>& changes, AnimationCompletion completion) {
    animate(duration, 0, changes, std::move(completion));
}

void animate(double duration, double delay, const std::function<void()>& changes, AnimationCompletion completion) {
    core::RunLoop* loop = core::RunLoop::main();
    if (!loop) {
        if (changes) changes();
        if (completion) completion(true);
        return;
    }
    auto g = std::make_shared<AnimationGroup>();
    g->clock = loop->sharedClock();
    // A negative delay or duration counts as zero.
    g->start = g->clock->now() + core::secondsToNanos(std::max(0.0, delay));
    g->duration = core::secondsToNanos(std::max(0.0, duration));
    g->completion = std::move(completion);
    running().push_back(g);

    auto outer = current();  // nested animations resume the outer one afterwards
    current() = g;
    if (changes) changes();
    current() = outer;

    std::weak_ptr<AnimationGroup> weak = g;
    // A weak pointer lets the group be freed once nothing else holds it, and the timer then does
    // nothing.
    g->timer = loop->postAfter(std::max(0.0, delay) + std::max(0.0, duration), [weak] {
        if (auto group = weak.lock()) finish(group, true, false);
    });
}

int runningAnimationCount() { return static_cast<int>(running().size()); }

void finishAllAnimations() {
    // Copied first because finish() erases each group from the running list while the loop walks
    // it.
    const auto groups = running();
    for (const auto& g : groups) finish(g, true, false);
}

}  // namespace ui
