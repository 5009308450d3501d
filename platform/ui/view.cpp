/*
 * Implements a view's geometry, animated properties, subview tree, coordinate conversion and hit
 * testing. A view keeps a centre, a bounds origin and size, and a rotation; its frame is derived
 * from them. The setters for centre, size, rotation and alpha call recordAnimatedChange before
 * storing, so an animation starts from the value currently shown and presentation values
 * interpolate from it to the stored one. Parents hold subviews by shared_ptr while each child
 * points back by a raw pointer, which is cleared on detach and when the parent is destroyed.
 */
#include "platform/ui/view.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/ui/animation_state.h"
#include "platform/ui/gesture.h"

namespace ui {

namespace {

double lerp(double a, double b, double t) { return a + (b - a) * t; }

Point rotate(Point p, double angle) {
    if (angle == 0) return p;
    const double c = std::cos(angle), s = std::sin(angle);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

}  // namespace

View::View(Rect frame) {
    // Serials are distinct across threads, the first view getting 1.
    static std::atomic<std::uint64_t> nextSerial{0};
    serial_ = ++nextSerial;
    // Inside the constructor the virtual layoutSubviews that setBounds may call resolves to View's
    // own.
    setFrame(frame);
}

View::~View() {
    // Children still held elsewhere outlive this view and must not point back at it.
    for (auto& v : subviews_) v->superview_ = nullptr;
}

Rect View::frame() const {
    const double w = boundsSize_.width, h = boundsSize_.height;
    if (rotation_ == 0) return {center_.x - w / 2, center_.y - h / 2, w, h};
    // Size of the box around the rotated bounds: 100 by 50 turned by a right angle gives 50 by
    // 100.
    const double c = std::fabs(std::cos(rotation_)), s = std::fabs(std::sin(rotation_));
    const double bw = w * c + h * s, bh = w * s + h * c;
    return {center_.x - bw / 2, center_.y - bh / 2, bw, bh};
}

void View::setFrame(Rect f) {
    // The centre goes first, then the size; the bounds origin is kept.
    setCenter(f.center());
    setBounds({boundsOrigin_, f.size});
}

void View::setBounds(Rect b) {
    // The change is recorded before assignment so the animation captures the old size; layout runs
    // only when the size changes, not for a moved origin.
    const bool sizeChanged = b.size != boundsSize_;
    if (sizeChanged) recordAnimatedChange(static_cast<int>(AnimatedProperty::Size));
    boundsOrigin_ = b.origin;
    boundsSize_ = b.size;
    if (sizeChanged) layoutSubviews();
}

void View::setCenter(Point c) {
    if (c == center_) return;
    recordAnimatedChange(static_cast<int>(AnimatedProperty::Center));
    center_ = c;
}

void View::setRotation(double radians) {
    if (radians == rotation_) return;
    recordAnimatedChange(static_cast<int>(AnimatedProperty::Rotation));
    rotation_ = radians;
}

void View::setTurnedFrame(Rect area, double rotation) {
    // Across when the angle lies between 30 and 150 degrees either way: at a right angle a 320 by
    // 480 area gives bounds 480 by 320, whose turned frame fills the area.
    const bool across = std::fabs(std::sin(rotation)) > 0.5;
    setRotation(rotation);
    setBounds({boundsOrigin_, across ? Size{area.height(), area.width()} : area.size});
    setCenter(area.center());
}

void View::setAlpha(double a) {
    a = std::clamp(a, 0.0, 1.0);
    if (a == alpha_) return;
    recordAnimatedChange(static_cast<int>(AnimatedProperty::Alpha));
    alpha_ = a;
}

void View::recordAnimatedChange(int property) {
    const auto prop = static_cast<AnimatedProperty>(property);
    // With no state yet, a change is recorded only inside a current animation group, and only then
    // is the state created.
    if (!animation_) {
        if (!currentAnimationGroup()) return;
        animation_ = std::make_unique<ViewAnimationState>();
    }
    // The presentation values read here still use the old stored value; the fourth argument is the
    // rotation or the alpha, by property.
    retargetAnimation(animation_->of(prop), presentationCenter(), presentationSize(),
                      prop == AnimatedProperty::Rotation ? presentationRotation() : presentationAlpha());
}

Point View::presentationCenter() const {
    // Without a running group the stored value is shown; otherwise the value lerps from the
    // captured start towards it by progress.
    if (!animation_ || !animation_->center.group) return center_;
    const double t = animationProgress(animation_->center);
    const Point& f = animation_->center.fromPoint;
    return {lerp(f.x, center_.x, t), lerp(f.y, center_.y, t)};
}

Size View::presentationSize() const {
    if (!animation_ || !animation_->size.group) return boundsSize_;
    const double t = animationProgress(animation_->size);
    const Size& f = animation_->size.fromSize;
    return {lerp(f.width, boundsSize_.width, t), lerp(f.height, boundsSize_.height, t)};
}

double View::presentationRotation() const {
    if (!animation_ || !animation_->rotation.group) return rotation_;
    return lerp(animation_->rotation.fromValue, rotation_, animationProgress(animation_->rotation));
}

double View::presentationAlpha() const {
    if (!animation_ || !animation_->alpha.group) return alpha_;
    return lerp(animation_->alpha.fromValue, alpha_, animationProgress(animation_->alpha));
}

bool View::isAnimating() const {
    if (!animation_) return false;
    for (auto p : {AnimatedProperty::Center, AnimatedProperty::Size, AnimatedProperty::Rotation, AnimatedProperty::Alpha}) {
        const auto& a = animation_->of(p);
        // Only properties with a group whose progress is below 1 count.
        if (a.group && animationProgress(a) < 1) return true;
    }
    return false;
}

void View::addSubview(const std::shared_ptr<View>& view) {
    if (!view || view.get() == this) return;
    insertSubview(view, subviews_.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    // Rejects null, this view itself and any ancestor of it, which would make a cycle.
    if (!view || view.get() == this || isDescendantOf(*view)) return;
    // The caller's reference may be an element of the old parent's list, which detaching erases;
    // the copy keeps the view alive and valid.
    const std::shared_ptr<View> keep = view;
    view->detachFromSuperview();
    // An index past the end appends, putting the view on top.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->superview_ = this;
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const View& sibling) {
    if (!view) return;
    // Detaching first keeps the sibling's index right when the view was already here; an unknown
    // sibling leaves the end index, so the view goes on top.
    view->detachFromSuperview();
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == &sibling; });
    insertSubview(view, static_cast<std::size_t>(it - subviews_.begin()));
}

void View::detachFromSuperview() {
    View* parent = superview_;
    superview_ = nullptr;
    if (!parent) return;
    auto& list = parent->subviews_;
    list.erase(std::remove_if(list.begin(), list.end(), [this](auto& v) { return v.get() == this; }), list.end());
}

void View::removeFromSuperview() {
    // The parent may hold the last reference; keep this view alive until the call is over.
    std::shared_ptr<View> keep = weak_from_this().lock();
    detachFromSuperview();
}

void View::bringSubviewToFront(const View& view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == &view; });
    if (it == subviews_.end()) return;
    auto v = *it;
    subviews_.erase(it);
    // The last subview draws last and is hit-tested first.
    subviews_.push_back(std::move(v));
}

void View::sendSubviewToBack(const View& view) {
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == &view; });
    if (it == subviews_.end()) return;
    auto v = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), std::move(v));
}

bool View::isDescendantOf(const View& ancestor) const {
    // A view counts as its own descendant.
    for (const View* v = this; v; v = v->superview_)
        if (v == &ancestor) return true;
    return false;
}

std::shared_ptr<View> View::viewWithTag(int tag) {
    // Depth first, this view before its subviews, returning the first match.
    if (tag_ == tag) return shared_from_this();
    for (auto& v : subviews_)
        if (auto found = v->viewWithTag(tag)) return found;
    return nullptr;
}

std::shared_ptr<View> View::findByIdentifier(const std::string& id) {
    if (identifier_ == id) return shared_from_this();
    for (auto& v : subviews_)
        if (auto found = v->findByIdentifier(id)) return found;
    return nullptr;
}

Window* View::window() const {
    const View* v = this;
    while (v->superview_) v = v->superview_;
    return v->window_;
}

bool View::isVisibleOnScreen() const {
    if (!window()) return false;
    for (const View* v = this; v; v = v->superview_)
        if (v->hidden_ || v->alpha_ < 0.01) return false;
    return true;
}

Point View::pointToSuperview(Point p) const {
    // Relative to the bounds centre, rotated, then placed at the centre: bounds 100 by 50 at
    // origin 0,0 and centre (200, 100) take (0, 0) to (150, 75).
    const Point local{p.x - boundsOrigin_.x - boundsSize_.width / 2, p.y - boundsOrigin_.y - boundsSize_.height / 2};
    const Point r = rotate(local, rotation_);
    return {r.x + center_.x, r.y + center_.y};
}

Point View::pointFromSuperview(Point p) const {
    const Point r = rotate({p.x - center_.x, p.y - center_.y}, -rotation_);
    return {r.x + boundsSize_.width / 2 + boundsOrigin_.x, r.y + boundsSize_.height / 2 + boundsOrigin_.y};
}

Point View::convertPointTo(Point p, const View* to) const {
    // Up to the root, then down from the root to `to`.
    for (const View* v = this; v->superview_; v = v->superview_) p = v->pointToSuperview(p);
    if (!to) return p;
    return to->convertPointFrom(p, nullptr);
}

Point View::convertPointFrom(Point p, const View* from) const {
    if (from) p = from->convertPointTo(p, nullptr);
    std::vector<const View*> chain;
    // The chain leaves out the root and is applied from the root's child down to this view.
    for (const View* v = this; v->superview_; v = v->superview_) chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->pointFromSuperview(p);
    return p;
}

Rect View::convertRectTo(Rect r, const View* to) const {
    // All four corners are converted and boxed, so a rotation along the way enlarges the result.
    const Point corners[4] = {convertPointTo({r.minX(), r.minY()}, to), convertPointTo({r.maxX(), r.minY()}, to),
                              convertPointTo({r.minX(), r.maxY()}, to), convertPointTo({r.maxX(), r.maxY()}, to)};
    double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const auto& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool View::pointInside(Point p) const { return bounds().contains(p); }

std::shared_ptr<View> View::hitTest(Point p) {
    // A hidden, near-transparent or non-interactive view blocks its whole subtree.
    if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_) return nullptr;
    if (!pointInside(p)) return nullptr;
    // Topmost subview first, with the point moved into that subview's own coordinates.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        if (auto hit = (*it)->hitTest((*it)->pointFromSuperview(p))) return hit;
    }
    return shared_from_this();
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer) return;
    // The recognizer gets a weak reference, empty if this view is not owned by a shared_ptr.
    recognizer->attach(weak_from_this());
    recognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer& recognizer) {
    recognizers_.erase(std::remove_if(recognizers_.begin(), recognizers_.end(),
                                      [&](auto& r) { return r.get() == &recognizer; }),
                       recognizers_.end());
}

// Draws nothing; subclasses override it with their content.
void View::draw(cairo_t*, Rect) {}

void View::describe(nlohmann::json&) const {}

}  // namespace ui
