/*
 * Owns the screen's root view and routes input into the view tree. Controller views live under the
 * root: the root controller's at the bottom, presented screens above it but below the front alert
 * and the system controller's view. The first touch of a sequence picks its targets from the hit
 * view: an enabled Control takes that one touch alone; otherwise the recognisers of the hit view
 * and its ancestors compete, the first to recognise wins and the rest are reset. Wheel and key
 * input go to scroll views under the pointer first, then to the front controller while no alert
 * shows.
 */
#include "platform/ui/window.h"

#include <algorithm>
#include <cmath>

#include "platform/core/run_loop.h"
#include "platform/ui/animator.h"
#include "platform/ui/control.h"
#include "platform/ui/gesture.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"

namespace ui {

namespace {

// A function-local static, so it exists before any window is made; the first window becomes main
// and stays so until destroyed.
Window*& mainWindow() {
    static Window* w = nullptr;
    return w;
}

}  // namespace

Window::Window(Size screenSize, double scale)
    : size_(screenSize), scale_(scale > 0 ? scale : 1), root_(std::make_shared<View>(Rect{{0, 0}, screenSize})) {
    root_->window_ = this;
    root_->setBackgroundColor(Color::black());
    alerts_ = std::make_unique<AlertPresenter>(*root_);
    if (!mainWindow()) mainWindow() = this;
}

Window::~Window() {
    finishAllAnimations();
    alerts_.reset();
    // The root view is shared and may outlive the window; clearing this keeps View::window() from
    // answering a destroyed window.
    root_->window_ = nullptr;
    if (mainWindow() == this) mainWindow() = nullptr;
}

Window* Window::main() { return mainWindow(); }

void Window::setRootViewController(std::shared_ptr<ViewController> vc) {
    // The old controller gets its whole disappearance, unanimated, before it is replaced.
    if (rootVC_) {
        rootVC_->beginAppearance(false, false);
        rootVC_->view()->removeFromSuperview();
        rootVC_->endAppearance(false, false);
    }
    rootVC_ = std::move(vc);
    if (!rootVC_) return;
    const auto& v = rootVC_->view();
    v->setFrame(screenBounds());
    rootVC_->beginAppearance(true, false);
    // Index 0 keeps it below presented screens, alerts and the system view.
    root_->insertSubview(v, 0);
    rootVC_->endAppearance(true, false);
}

void Window::setSystemViewController(std::shared_ptr<ViewController> vc) {
    if (systemVC_) {
        systemVC_->beginAppearance(false, false);
        systemVC_->view()->removeFromSuperview();
        systemVC_->endAppearance(false, false);
        alerts_->setCeiling(nullptr);
    }
    systemVC_ = std::move(vc);
    if (!systemVC_) return;
    const auto& v = systemVC_->view();
    v->setFrame(screenBounds());
    systemVC_->beginAppearance(true, false);
    root_->addSubview(v);
    alerts_->setCeiling(v);
    systemVC_->endAppearance(true, false);
}

std::shared_ptr<ViewController> Window::topViewController() const {
    auto vc = rootVC_;
    while (vc && vc->presentedViewController()) vc = vc->presentedViewController();
    return vc;
}

bool Window::isStatusBarShown() const {
    // A system controller, when set, decides over the front screen.
    auto top = systemVC_ ? systemVC_ : topViewController();
    return statusBarHeight_ > 0 && top && !top->prefersStatusBarHidden();
}

StatusBarStyle Window::statusBarStyle() const {
    auto top = systemVC_ ? systemVC_ : topViewController();
    return top ? top->preferredStatusBarStyle() : StatusBarStyle::Dark;
}

void Window::insertControllerView(const std::shared_ptr<View>& v, const View* below) {
    // With no sibling given, the view goes below the front alert, else below the system view, else
    // on top: a screen presented while an alert shows stays under the alert.
    if (!below) {
        auto alert = alerts_->frontView();
        below = alert ? alert.get() : systemVC_ ? systemVC_->view().get() : nullptr;
    }
    // A sibling that is not a direct child of the root cannot anchor the insert, so the view goes
    // on top.
    if (below && below->superview() == root_) root_->insertSubviewBelow(v, *below);
    else root_->addSubview(v);
}

double Window::nowSeconds() const {
    core::RunLoop* loop = core::RunLoop::main();
    // Without a main loop every event is stamped 0.
    return loop ? loop->clock().nowSeconds() : 0;
}

std::shared_ptr<View> Window::hitTest(Point p) { return root_->hitTest(root_->pointFromSuperview(p)); }

void Window::touchBegan(int id, Point p) {
    // Later fingers join the running sequence and do not pick targets again.
    if (!seq_.active) {
        seq_ = Sequence{};
        seq_.active = true;
        auto hit = hitTest(p);
        if (auto control = std::dynamic_pointer_cast<Control>(hit); control && control->isEnabled()) {
            seq_.control = control;
            seq_.controlTouch = id;
        } else {
            // Walks from the hit view up, so deeper views' recognisers come first among the
            // candidates.
            for (auto v = hit; v; v = v->superview())
                for (const auto& r : v->gestureRecognizers()) {
                    r->attach(v);  // views made their recognisers before they were shared
                    if (r->isEnabled()) seq_.candidates.push_back(r);
                }
        }
    }
    seq_.touches[id] = p;
    dispatchTouch(id, p, &Control::touchBegan, &GestureRecognizer::touchBegan);
}

void Window::dispatchTouch(int id, Point p, void (Control::*toControl)(Point),
                           void (GestureRecognizer::*toRecognizer)(int, Point, double)) {
    const double t = nowSeconds();
    if (seq_.control) {
        // A control follows only the touch that began on it; other fingers are dropped.
        if (id != seq_.controlTouch) return;
        const auto control = seq_.control;
        (control.get()->*toControl)(control->convertPointFrom(p, nullptr));
        return;
    }
    if (seq_.winner) {
        const auto winner = seq_.winner;
        (winner.get()->*toRecognizer)(id, p, t);
        return;
    }
    // A copy is walked, so the loop is unaffected if the list changes during a call.
    for (const auto& r : std::vector(seq_.candidates)) {
        (r.get()->*toRecognizer)(id, p, t);
        // The first to recognise wins; candidates after it do not see this event.
        if (r->hasRecognized()) {
            seq_.winner = r;
            break;
        }
    }
    // Once there is a winner only it gets touches, so the others start afresh.
    if (seq_.winner)
        for (const auto& r : seq_.candidates)
            if (r != seq_.winner) r->reset();
}

void Window::touchMoved(int id, Point p) {
    if (!seq_.active || !seq_.touches.count(id)) return;
    seq_.touches[id] = p;
    dispatchTouch(id, p, &Control::touchMoved, &GestureRecognizer::touchMoved);
}

void Window::touchEnded(int id, Point p) {
    if (!seq_.active || !seq_.touches.count(id)) return;
    dispatchTouch(id, p, &Control::touchEnded, &GestureRecognizer::touchEnded);
    // The sequence ends when its last finger lifts.
    seq_.touches.erase(id);
    if (seq_.touches.empty()) endSequence();
}

void Window::touchesCancelled() {
    if (!seq_.active) return;
    if (seq_.control) seq_.control->touchCancelled();
    for (const auto& r : seq_.candidates) r->touchCancelled();
    seq_ = Sequence{};
}

void Window::endSequence() {
    // Multi-taps between their taps keep their count for the next sequence.
    for (const auto& r : seq_.candidates)
        if (r == seq_.winner || !r->isWaitingForMore() || r->state() == GestureState::Failed) r->reset();
    seq_ = Sequence{};
}

bool Window::scrollWheel(Point p, double dx, double dy) {
    for (auto v = hitTest(p); v; v = v->superview())
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(v); scroll && scroll->scrollByWheel(dx, dy)) return true;
    auto top = topViewController();
    // While an alert is in front the wheel does not reach the controller.
    return top && !alerts_->front() && top->scrollWheel(dx, dy);
}

bool Window::keyPressed(Key key) {
    auto top = topViewController();
    return top && !alerts_->front() && top->keyPressed(key);
}

void Window::tap(Point p) {
    touchBegan(0, p);
    touchEnded(0, p);
}

void Window::pinch(Point center, double scale, int steps) {
    // At least one step, so the division below never is by zero.
    steps = std::max(1, steps);
    // With scale 2 and steps 4 each finger moves from 25 to 31.25, 37.5, 43.75 and 50 points off
    // centre: 50 apart, then 100.
    const double start = 25, end = 25 * scale;
    touchBegan(100, {center.x - start, center.y});
    touchBegan(101, {center.x + start, center.y});
    double half = start;
    for (int i = 1; i <= steps; ++i) {
        half = start + (end - start) * i / steps;
        touchMoved(100, {center.x - half, center.y});
        touchMoved(101, {center.x + half, center.y});
    }
    touchEnded(100, {center.x - half, center.y});
    touchEnded(101, {center.x + half, center.y});
}

}  // namespace ui
