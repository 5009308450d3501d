#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/view_controller.h"

namespace ui {

// A stack of controllers under a bar with the top one's title, a back button (the previous
// title, or "Back") and the top one's navigationItem views. Push and pop run the children's
// appearance callbacks in the order of a presentation (the leaving one's WillDisappear, the
// coming one's WillAppear, then DidDisappear, DidAppear) when the navigation controller itself
// is on screen; it forwards its own appearance to the top child, so overrides of the appearance
// hooks must call these. Animated, a pushed screen slides in from the right over the one before
// and a popped one slides out to the right; a push or pop during a slide ends the slide first.
class NavigationController : public ViewController {
public:
    explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);

    void push(std::shared_ptr<ViewController> vc, bool animated);
    std::shared_ptr<ViewController> pop(bool animated);
    void popToRoot(bool animated);
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<ViewController> topViewController() const;

    static constexpr double kBarHeight = 44;
    View& navigationBar() { return *bar_; }
    void setNavigationBarHidden(bool hidden);
    // Refreshes the bar after a child changed its title or items.
    void updateBar();

    void loadView() override;
    // The status bar follows the screen in front.
    bool prefersStatusBarHidden() const override;
    StatusBarStyle preferredStatusBarStyle() const override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    Rect contentFrame() const;
    // Space above the bar: the window's status bar when the screen in front shows it, and its
    // safe-area top (the notch) when that screen hides it.
    double barTopInset() const;
    void show(const std::shared_ptr<ViewController>& coming, const std::shared_ptr<ViewController>& leaving,
              bool animated, bool forward);
    void finishTransition();

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<View> bar_;
    std::shared_ptr<View> barLine_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Button> backButton_;
    bool barHidden_ = false;
    core::DelayedTask transition_;
    std::function<void()> transitionEnd_;
};

// A plain bar button for a navigationItem: its title in the tint colour, sized to the title.
std::shared_ptr<Button> makeBarButton(const std::string& title, Control::Handler action);

}  // namespace ui
