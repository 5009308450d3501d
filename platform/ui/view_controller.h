#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/run_loop.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/view.h"

namespace ui {

class Alert;
class NavigationController;
class Window;

enum class ModalTransition { CoverVertical, CrossDissolve };

// The keys the window hands to the screen in front.
enum class Key { PageUp, PageDown };

// Owns a screen's view. view() loads it on first use: loadView() (default: a plain view of the
// screen's size, white), then viewDidLoad(), once.
//
// Presentation, with A presenting B (`A.present(B, animated, done)`):
//   1. B loads if needed; 2. A.viewWillDisappear; 3. B.viewWillAppear; B's view goes on top of
//   the window, sized to the screen; 4. after the transition (0.3 s animated, else on the next
//   turn of the main loop) A's view leaves the window; 5. A.viewDidDisappear; 6. B.viewDidAppear;
//   7. done(). (The leaving side always finishes first, so B may dismiss itself in DidAppear.)
// Dismissal (`B.dismiss(...)` or `A.dismiss(...)`; anything B presented goes first, silently):
//   1. B.viewWillDisappear; 2. A.viewWillAppear; A's view returns below B's; 3. after the
//   transition B's view leaves; 4. B.viewDidDisappear; 5. A.viewDidAppear; 6. done().
// A controller that already presents one, or is in a transition, refuses a second present
// (returns false, `done` is not called); a dismiss during a transition is ignored. When the
// dismissed one presents others, they go first, at once, with their disappearance callbacks. The callbacks go to the controllers' own overrides;
// containers (navigation, pages) forward them to the child in front.
class ViewController : public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded() { view(); }

    std::string title;
    // What a navigation bar shows for this controller: extra views on the left and right (the
    // back button stays unless hidesBackButton).
    struct NavigationItem {
        std::shared_ptr<View> leftView;
        std::shared_ptr<View> rightView;
        bool hidesBackButton = false;
    } navigationItem;
    ModalTransition modalTransition = ModalTransition::CoverVertical;

    bool present(const std::shared_ptr<ViewController>& vc, bool animated, std::function<void()> completion = {});
    void dismiss(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
    bool isBeingPresentedOrDismissed() const { return inTransition_; }

    // The navigation controller this controller is on, if any.
    NavigationController* navigationController() const;
    // Shows an alert through the window (queued behind one already shown). False when this
    // controller's view is not in a window: the alert was not taken, and the caller keeps it.
    // The alert is drawn turned as this controller's view is.
    [[nodiscard]] bool presentAlert(Alert&& alert);

    Window* window() const;
    // Whether the view is in the window now (between DidAppear and WillDisappear, roughly).
    bool isVisible() const { return visible_; }

    // ---- lifecycle hooks
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    // The window draws a status bar over the screen in front unless it says hidden.
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Dark; }
    // ---- input the window hands to the screen in front: a wheel turn of (dx, dy) points that no
    // scroll view took, a key. True when taken.
    virtual bool scrollWheel(double /*dx*/, double /*dy*/) { return false; }
    virtual bool keyPressed(Key /*key*/) { return false; }

    // Calls the hooks and keeps isVisible(); used by the window and by containers.
    void beginAppearance(bool appearing, bool animated);
    void endAppearance(bool appearing, bool animated);

protected:
    void setView(std::shared_ptr<View> v) { view_ = std::move(v); }
    // Default size of a view made by loadView (the screen, when a window exists).
    static Size defaultViewSize();

private:
    friend class Window;
    friend class NavigationController;
    friend class PageViewController;
    void finishPresentation(const std::shared_ptr<ViewController>& presented, bool animated,
                            std::function<void()> completion);
    void finishDismissal(const std::shared_ptr<ViewController>& presented, bool animated,
                         std::function<void()> completion);
    // Takes down whatever this one presents (and what that presents), without animation.
    void removePresentedChain();

    std::shared_ptr<View> view_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    std::weak_ptr<ViewController> parent_;
    core::DelayedTask transitionTask_;
    bool inTransition_ = false;
    bool visible_ = false;
};

}  // namespace ui
