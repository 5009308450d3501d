#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/view_controller.h"

namespace ui {

class PanGestureRecognizer;

// Pages side by side, one in view. A horizontal swipe of more than a quarter of the width turns
// to the next or previous page; setCurrentIndex turns from code. The page in view gets the
// appearance callbacks (leaving page first) when the controller is on screen; onPageChanged is
// called after a turn by swipe (not for turns from code).
class PageViewController : public ViewController {
public:
    PageViewController() = default;

    void setPages(std::vector<std::shared_ptr<ViewController>> pages, std::size_t current = 0);
    const std::vector<std::shared_ptr<ViewController>>& pages() const { return pages_; }
    std::size_t currentIndex() const { return current_; }
    std::shared_ptr<ViewController> currentPage() const;
    // False for an index that is not a page.
    bool setCurrentIndex(std::size_t index, bool animated);
    std::function<void(PageViewController&, std::size_t index)> onPageChanged;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void handlePan(PanGestureRecognizer& pan);
    void showCurrent(const std::shared_ptr<ViewController>& leaving, bool animated);

    std::vector<std::shared_ptr<ViewController>> pages_;
    std::size_t current_ = 0;
};

}  // namespace ui
