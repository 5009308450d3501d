#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/page_control.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/wheel_paging.h"

namespace ui {

class PanGestureRecognizer;

// Pages side by side, one in view. A horizontal swipe of more than a quarter of the width turns
// to the next or previous page, which slides in; so does, one page at a time, a tap on the page
// indicator beside the current dot (toward the tap), a notch of the mouse wheel or its worth of
// a touchpad's scroll (down or right: next; one page a scroll, as WheelPaging turns them), and
// Page Down / Page Up. setCurrentIndex turns from code. The page in view gets the appearance
// callbacks (leaving page first) when the controller is on screen; onPageChanged is called after
// a turn by the user (not for turns from code).
//
// The pages come either from a fixed list (setPages) or from a data source that makes the
// neighbour of a page on demand (setViewController and dataSource). With a presentation count
// the controller shows a page indicator along its bottom edge.
class PageViewController : public ViewController {
public:
    struct DataSource {
        // The page before / after `page`; nullptr at either end.
        std::function<std::shared_ptr<ViewController>(PageViewController&, ViewController& page)> before;
        std::function<std::shared_ptr<ViewController>(PageViewController&, ViewController& page)> after;
        // Number of dots of the indicator (unset or 0: no indicator) and the dot lit at first.
        std::function<int(PageViewController&)> presentationCount;
        std::function<int(PageViewController&)> presentationIndex;
    };

    PageViewController() = default;

    void setPages(std::vector<std::shared_ptr<ViewController>> pages, std::size_t current = 0);
    const std::vector<std::shared_ptr<ViewController>>& pages() const { return pages_; }
    // With a data source: the page to show now (the indicator starts at presentationIndex).
    void setViewController(std::shared_ptr<ViewController> page, bool animated);
    DataSource dataSource;

    // The position among the pages: the index in the list, or counted from presentationIndex.
    std::size_t currentIndex() const { return current_; }
    std::shared_ptr<ViewController> currentPage() const { return page_; }
    // False for an index that is not a page (fixed list only).
    bool setCurrentIndex(std::size_t index, bool animated);
    std::function<void(PageViewController&, std::size_t index)> onPageChanged;

    // The indicator; hidden without a presentation count.
    PageControl& pageControl() { return *pageControl_; }

    // Turns one page forward (+1) or back (-1) as the user does, sliding; false at either end.
    bool turnPage(int step);

    bool scrollWheel(double dx, double dy) override;
    bool keyPressed(Key key) override;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void handlePan(PanGestureRecognizer& pan);
    std::shared_ptr<ViewController> neighbour(int step);
    // Shows `coming` in place of the page in view; `step` is +1 forward, -1 back, 0 at once.
    void turnTo(std::shared_ptr<ViewController> coming, int step, bool animated, double fromOffset = 0);
    // A turn by the user to the neighbour `target`, sliding from `fromOffset`.
    void userTurn(std::shared_ptr<ViewController> target, int step, double fromOffset);
    void updatePageControl();

    std::vector<std::shared_ptr<ViewController>> pages_;
    std::shared_ptr<ViewController> page_;
    std::size_t current_ = 0;
    std::shared_ptr<PageControl> pageControl_ = std::make_shared<PageControl>();
    WheelPaging wheelPaging_;
};

}  // namespace ui
