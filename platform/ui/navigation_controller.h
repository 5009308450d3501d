#pragma once

#include <memory>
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
// hooks must call these.
class NavigationController : public ViewController {
public:
    explicit NavigationController(std::shared_ptr<ViewController> root = nullptr);

    void push(std::shared_ptr<ViewController> vc, bool animated);
    std::shared_ptr<ViewController> pop(bool animated);
    void popToRoot(bool animated);
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    std::shared_ptr<ViewController> topViewController() const;

    static constexpr double kBarHeight = 44;
    // Space above the bar (the status bar on notched screens).
    void setBarTopInset(double inset);
    View& navigationBar() { return *bar_; }
    void setNavigationBarHidden(bool hidden);
    // Refreshes the bar after a child changed its title or items.
    void updateBar();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    Rect contentFrame() const;
    void show(const std::shared_ptr<ViewController>& coming, const std::shared_ptr<ViewController>& leaving,
              bool animated);

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::shared_ptr<View> bar_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Button> backButton_;
    double barTopInset_ = 0;
    bool barHidden_ = false;
    core::DelayedTask transition_;
};

}  // namespace ui
