/*
 * Turns raw touch callbacks from the dispatcher into tap, pinch and pan recognition. The base
 * class's touchBegan, touchMoved and touchEnded keep a map of the current touch points and a map
 * of each touch's start point, refresh the last centroid, and then call the subclass hooks began,
 * moved and ended. Subclasses change state only through transition, which marks the sequence as
 * recognised on Began or Ended and calls the handler for every state except Failed. Once a
 * recogniser has Failed it ignores further touches until reset returns it to Possible and clears
 * both maps and the subclass state.
 */
#include "platform/ui/gesture.h"

#include <cmath>

#include "platform/ui/view.h"

namespace ui {

namespace {

constexpr double kSlop = 10;  // points a finger may wander before a tap fails / a pan starts
// Seconds allowed between the end of one tap and the start of the next. It is also how long a tap
// waits for its required-to-fail recogniser.
constexpr double kTapGap = 0.35;

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

Point GestureRecognizer::centroid() const {
    // With no fingers down, the centroid from the last update stands in, so a delayed handler
    // still gets the point where the fingers lifted.
    if (touches_.empty()) return lastCentroid_;
    Point c;
    for (const auto& [id, p] : touches_) {
        c.x += p.x;
        c.y += p.y;
    }
    // This is the mean of all touch points: fingers at (0,0) and (10,20) give (5,10).
    const double n = static_cast<double>(touches_.size());
    return {c.x / n, c.y / n};
}

Point GestureRecognizer::locationInView(const View* v) const {
    const Point c = centroid();
    // A null view leaves the point in window points; otherwise it goes through v's
    // convertPointFrom with no source view.
    return v ? v->convertPointFrom(c, nullptr) : c;
}

void GestureRecognizer::transition(GestureState s) {
    state_ = s;
    // Both Began and Ended set recognized_, so hasRecognized is true for a discrete gesture that
    // ends without ever passing through Began.
    if (s == GestureState::Began || (s == GestureState::Ended && !recognized_)) recognized_ = true;
    // Failed is silent: the handler never hears of a failure.
    if (s == GestureState::Failed) return;
    if (handler_) handler_(*this);
}

void GestureRecognizer::touchBegan(int id, Point p, double t) {
    // A disabled or failed recogniser stores nothing, so the later moves and lifts of these
    // touches are dropped by the lookups below.
    if (!enabled_ || state_ == GestureState::Failed) return;
    touches_[id] = p;
    startTouches_[id] = p;
    lastCentroid_ = centroid();
    began(id, t);
}

void GestureRecognizer::touchMoved(int id, Point p, double t) {
    if (!enabled_ || state_ == GestureState::Failed) return;
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    it->second = p;
    lastCentroid_ = centroid();
    moved(t);
}

void GestureRecognizer::touchEnded(int id, Point p, double t) {
    if (!enabled_ || state_ == GestureState::Failed) return;
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    it->second = p;
    lastCentroid_ = centroid();
    // The hook runs while the lifting touch is still in touches_, so a numberOfTouches of 1 inside
    // it means the last finger is lifting.
    ended(id, t);
    touches_.erase(id);
}

void GestureRecognizer::touchCancelled() {
    // Only a gesture that already Began or Changed hears Cancelled; any other state just resets.
    // This runs even when the recogniser is disabled.
    if (state_ == GestureState::Began || state_ == GestureState::Changed) transition(GestureState::Cancelled);
    reset();
}

void GestureRecognizer::reset() {
    state_ = GestureState::Possible;
    recognized_ = false;
    touches_.clear();
    startTouches_.clear();
    resetGesture();
}

// ---- tap

void TapGestureRecognizer::began(int, double t) {
    // A tap that ended at 1.0 s followed by a touch at 1.4 s is a gap of 0.4 s, which is more than
    // 0.35, so the count starts over.
    if (tapsDone_ > 0 && t - lastTapEnd_ > kTapGap) {
        // Too late to follow the earlier taps: this one starts a new count.
        tapsDone_ = 0;
        maxTouches_ = 0;
    }
    // maxTouches_ is the most fingers seen down at once in this tap; having more than
    // touchesRequired fails the whole sequence.
    maxTouches_ = std::max(maxTouches_, numberOfTouches());
    if (maxTouches_ > touchesRequired) transition(GestureState::Failed);
}

void TapGestureRecognizer::moved(double) {
    for (const auto& [id, p] : touches_) {
        auto s = startTouches_.find(id);
        // Each finger is checked against its own start point. 10.5 points away fails the tap;
        // exactly 10 does not.
        if (s != startTouches_.end() && distance(s->second, p) > kSlop) {
            transition(GestureState::Failed);
            return;
        }
    }
}

void TapGestureRecognizer::ended(int, double t) {
    if (numberOfTouches() > 1) return;  // the last finger ends the tap
    // A two-finger tap that lifts after only one finger came down has maxTouches_ 1 and fails.
    if (maxTouches_ != touchesRequired) {
        transition(GestureState::Failed);
        return;
    }
    ++tapsDone_;
    lastTapEnd_ = t;
    maxTouches_ = 0;
    // Earlier taps of a multi-tap are only counted; nothing is reported until the last tap.
    if (tapsDone_ < tapsRequired) return;
    const auto other = mustFail_.lock();
    core::RunLoop* loop = core::RunLoop::main();
    // The wait applies only while the other recogniser has counted a tap, has not failed, and a
    // main loop exists; otherwise the tap ends at once.
    if (other && other->tapsDone_ > 0 && other->state() != GestureState::Failed && loop) {
        // Still counted as waiting (tapsDone_ > 0), so the end of the sequence keeps it; a
        // recognised double tap resets it, which cancels the wait.
        waitForFailure_ = loop->postAfter(kTapGap, [this] {
            // After the delay the tap reports Ended and then clears its counts, so
            // isWaitingForMore turns false.
            transition(GestureState::Ended);
            reset();
        });
        return;
    }
    transition(GestureState::Ended);
}

void TapGestureRecognizer::resetGesture() {
    tapsDone_ = 0;
    maxTouches_ = 0;
    lastTapEnd_ = -1;
    // Cancelling here drops a pending delayed Ended, so a reset during the wait means the tap is
    // never reported.
    waitForFailure_.cancel();
}

// ---- pinch

void PinchGestureRecognizer::setScale(double s) {
    scale_ = s;
    // The map is ordered by id, so the two touches with the lowest ids measure the spread.
    if (touches_.size() >= 2) {
        auto a = touches_.begin(), b = std::next(a);
        // This rebases the start so the current spread reads as s: fingers 200 apart with s = 2
        // give a start distance of 100. A zero s counts as 1.
        startDistance_ = distance(a->second, b->second) / (s != 0 ? s : 1);
    }
}

void PinchGestureRecognizer::began(int, double) {
    // Only the arrival of a second finger fixes the start distance; a third finger leaves it as it
    // is.
    if (touches_.size() == 2) {
        auto a = touches_.begin(), b = std::next(a);
        startDistance_ = distance(a->second, b->second);
        scale_ = 1;
    }
}

void PinchGestureRecognizer::moved(double) {
    // Nothing happens before two fingers are down or when both began at the same point.
    if (touches_.size() < 2 || startDistance_ <= 0) return;
    auto a = touches_.begin(), b = std::next(a);
    const double d = distance(a->second, b->second);
    scale_ = d / startDistance_;
    if (state() == GestureState::Possible) {
        // The pinch begins once the spread changes by more than 5 points: a start of 100 and a
        // spread of 106 now begin it with scale 1.06.
        if (std::fabs(d - startDistance_) > kSlop / 2) transition(GestureState::Began);
        return;
    }
    transition(GestureState::Changed);
}

void PinchGestureRecognizer::ended(int, double) {
    // Touch counts here include the lifting finger. Before Began, a lift with two or fewer fingers
    // down fails the pinch, while a lift from three fingers leaves it Possible.
    if (state() == GestureState::Began || state() == GestureState::Changed) transition(GestureState::Ended);
    else if (touches_.size() <= 2) transition(GestureState::Failed);
}

// ---- pan

Point PanGestureRecognizer::translationInView(const View* v) const {
    const Point now = centroid();
    if (!v) return {now.x - origin_.x, now.y - origin_.y};
    // Both ends are converted, so the result is a difference in v's coordinates rather than in
    // window points.
    const Point a = v->convertPointFrom(origin_, nullptr), b = v->convertPointFrom(now, nullptr);
    return {b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::setTranslation(Point t, const View* v) {
    const Point now = centroid();
    if (!v) {
        // The origin moves so that the translation now reads t: a centroid at (50,50) and t of
        // (10,0) put the origin at (40,50).
        origin_ = {now.x - t.x, now.y - t.y};
        return;
    }
    const Point local = v->convertPointFrom(now, nullptr);
    // The subtraction happens in v's coordinates and the result goes back to window points,
    // because origin_ is kept in window points.
    origin_ = v->convertPointTo({local.x - t.x, local.y - t.y}, nullptr);
}

void PanGestureRecognizer::began(int, double) {
    // Fingers that land after the pan began keep the old origin even though they shift the
    // centroid.
    if (state() == GestureState::Possible) origin_ = centroid();
}

void PanGestureRecognizer::moved(double) {
    if (state() == GestureState::Possible) {
        const Point t = translationInView(nullptr);
        // Movement of (6,8) is exactly 10 points, so the pan stays Possible.
        if (std::hypot(t.x, t.y) <= kSlop) return;
        if (shouldBegin && !shouldBegin(*this, t)) {
            transition(GestureState::Failed);
            return;
        }
        transition(GestureState::Began);
        return;
    }
    transition(GestureState::Changed);
}

void PanGestureRecognizer::ended(int, double) {
    // Only the last finger's lift decides the pan; a lift before the movement passed the slop
    // fails it.
    if (numberOfTouches() > 1) return;
    if (state() == GestureState::Began || state() == GestureState::Changed) transition(GestureState::Ended);
    else transition(GestureState::Failed);
}

}  // namespace ui
