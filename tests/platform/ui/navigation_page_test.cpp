/*
 * Exercises the navigation and page container controllers inside a window whose animations run on
 * a manual clock. The fixture makes a run loop on that clock the main loop for the test's
 * lifetime, so slides only finish when a test calls loop.runFor, and assertions before that call
 * see the in-between state. Screens name their root view after their title so views can be found
 * and counted by identifier, and report whether they hide the status bar, which the window follows
 * for the screen in front.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/page_view_controller.h"
#include "platform/ui/renderer.h"
#include "platform/ui/window.h"

namespace {

class Screen : public ui::ViewController {
public:
    // The title doubles as the view identifier set in viewDidLoad; hiding the status bar is the
    // default.
    explicit Screen(std::string name, bool statusBarHidden = true) : hidden_(statusBarHidden) { title = std::move(name); }
    void viewDidLoad() override { view()->setIdentifier(title); }
    bool prefersStatusBarHidden() const override { return hidden_; }
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::Light; }

private:
    bool hidden_;
};

class ContainerTest : public ::testing::Test {
protected:
    // Member order matters: the clock must exist before the loop that uses it, and the loop must
    // be installed by the scope before the window is made.
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    core::MainLoopScope scope{loop};
    ui::Window window{{320, 480}, 1};
};

TEST_F(ContainerTest, AnimatedPushSlidesInAndPopSlidesOut) {
    auto root = std::make_shared<Screen>("root");
    auto nav = std::make_shared<ui::NavigationController>(root);
    window.setRootViewController(nav);
    auto next = std::make_shared<Screen>("next");
    nav->push(next, true);
    // Both are in the window while the new one slides in; it ends in place, the old one goes.
    EXPECT_TRUE(root->view()->window());
    // Right after an animated push the new view's frame already reports its final x of 0 while it
    // is still animating, and the old view stays in the window until the slide ends.
    EXPECT_TRUE(next->view()->isAnimating());
    EXPECT_EQ(next->view()->frame().minX(), 0);
    // One second on the manual clock is enough to finish the slide.
    loop.runFor(1);
    EXPECT_FALSE(root->view()->window());
    EXPECT_TRUE(next->view()->window());
    // With a second screen on the stack the bar's back button is visible.
    EXPECT_TRUE(nav->view()->findByIdentifier("navigationBack")->isVisibleOnScreen());

    nav->pop(true);
    EXPECT_TRUE(next->view()->window());
    // On pop the revealed root view is already at x 0, and the popped view leaves only after the
    // slide.
    EXPECT_EQ(root->view()->frame().minX(), 0);
    loop.runFor(1);
    EXPECT_FALSE(next->view()->window());
    EXPECT_TRUE(root->view()->window());
}

TEST_F(ContainerTest, PushDuringASlideEndsTheSlideFirst) {
    auto root = std::make_shared<Screen>("root");
    auto nav = std::make_shared<ui::NavigationController>(root);
    window.setRootViewController(nav);
    auto second = std::make_shared<Screen>("second");
    auto third = std::make_shared<Screen>("third");
    nav->push(second, true);
    nav->push(third, true);
    // Pushing while the first slide runs ends it at once, so the root view is out of the window
    // before the clock moves.
    EXPECT_FALSE(root->view()->window());  // the first slide was ended
    loop.runFor(1);
    EXPECT_FALSE(second->view()->window());
    EXPECT_TRUE(third->view()->window());
    // The middle screen stays loaded but is no longer visible.
    EXPECT_TRUE(second->isViewLoaded() && !second->isVisible());
    EXPECT_TRUE(third->isVisible());
}

TEST_F(ContainerTest, BarButtonIsSizedToItsTitleAndSendsItsAction) {
    int pressed = 0;
    auto b = ui::makeBarButton("Back", [&](ui::Control&) { ++pressed; });
    EXPECT_EQ(b->title(), "Back");
    // The width follows the title: above 30 and below 80 points for this one.
    EXPECT_GT(b->bounds().width(), 30);
    EXPECT_LT(b->bounds().width(), 80);
    auto root = std::make_shared<Screen>("root");
    root->navigationItem.leftView = b;
    window.setRootViewController(std::make_shared<ui::NavigationController>(root));
    // Taps at the button's horizontal middle, 20 points down, converted into window coordinates
    // through the null target.
    window.tap(b->convertPointTo({b->bounds().width() / 2, 20}, nullptr));
    EXPECT_EQ(pressed, 1);
}

// Three numbered pages made on demand, as a tutorial makes them.
std::shared_ptr<Screen> numbered(int n) {
    // The tag carries the page number that the data source callbacks read to find neighbours.
    auto s = std::make_shared<Screen>("page" + std::to_string(n));
    s->view()->setTag(n);
    return s;
}

TEST_F(ContainerTest, PagesFromADataSourceWithAnIndicator) {
    auto pager = std::make_shared<ui::PageViewController>();
    int made = 0;
    // Pages exist for tags 0 to 2: before refuses below 0 and after refuses past 1; made counts
    // only pages actually created.
    pager->dataSource.before = [&](ui::PageViewController&, ui::ViewController& p) -> std::shared_ptr<ui::ViewController> {
        const int t = p.view()->tag();
        if (t - 1 < 0) return nullptr;
        ++made;
        return numbered(t - 1);
    };
    pager->dataSource.after = [&](ui::PageViewController&, ui::ViewController& p) -> std::shared_ptr<ui::ViewController> {
        const int t = p.view()->tag();
        if (t > 1) return nullptr;
        ++made;
        return numbered(t + 1);
    };
    // Count 3 and index 0 make the pager show an indicator with three dots.
    pager->dataSource.presentationCount = [](ui::PageViewController&) { return 3; };
    pager->dataSource.presentationIndex = [](ui::PageViewController&) { return 0; };
    pager->setViewController(numbered(0), false);
    window.setRootViewController(pager);
    // A swipe moves in two steps with a small vertical drift, then the loop runs a second to
    // finish the slide.
    auto swipe = [&](double fromX, double toX) {
        window.touchBegan(1, {fromX, 200});
        window.touchMoved(1, {(fromX + toX) / 2, 200});
        window.touchMoved(1, {toX, 202});
        window.touchEnded(1, {toX, 202});
        loop.runFor(1);
    };
    auto& dots = pager->pageControl();
    EXPECT_TRUE(dots.isVisibleOnScreen());
    EXPECT_EQ(dots.numberOfPages, 3);
    // The indicator sits on the bottom edge of the 480 high window.
    EXPECT_EQ(dots.frame().maxY(), 480);
    swipe(300, 250);  // backwards on the first page: nothing
    EXPECT_EQ(pager->currentPage()->view()->tag(), 0);
    EXPECT_EQ(made, 0);
    swipe(300, 50);
    swipe(300, 50);
    EXPECT_EQ(pager->currentPage()->view()->tag(), 2);
    EXPECT_EQ(dots.currentPage, 2);
    swipe(300, 50);  // forward on the third: nothing
    EXPECT_EQ(pager->currentPage()->view()->tag(), 2);
    // Going forward from page 2 created nothing, since after returns null there.
    EXPECT_EQ(made, 2);
    swipe(50, 300);
    EXPECT_EQ(pager->currentPage()->view()->tag(), 1);
    EXPECT_EQ(dots.currentPage, 1);
    // Swiping back asked before for page 1 again, so a new controller was made rather than the
    // earlier one reused.
    EXPECT_EQ(made, 3);  // a new page, not the one shown before
    // Only the page in view stays in the window once the slide is over.
    int pagesInWindow = 0;
    // Counts subviews whose identifier starts with page, leaving out the indicator, whose
    // identifier also starts with page.
    for (const auto& v : pager->view()->subviews()) pagesInWindow += v->identifier().rfind("page", 0) == 0 && v->identifier() != "pageControl";
    EXPECT_EQ(pagesInWindow, 1);
}

TEST_F(ContainerTest, StatusBarFollowsTheScreenInFront) {
    // Gives the window something to draw in the status bar, so the two renders can differ.
    window.statusBarContent = [] { return ui::StatusBarContent{"9:41", 80}; };
    auto root = std::make_shared<Screen>("root", true);
    auto nav = std::make_shared<ui::NavigationController>(root);
    window.setRootViewController(nav);
    EXPECT_FALSE(window.isStatusBarShown());
    EXPECT_EQ(nav->navigationBar().frame().height(), ui::NavigationController::kBarHeight);
    const media::Image without = ui::renderWindow(window);

    auto shown = std::make_shared<Screen>("shown", false);
    // Pushing without animation switches the status bar at once to the pushed screen's preference
    // and style.
    nav->push(shown, false);
    EXPECT_TRUE(window.isStatusBarShown());
    EXPECT_EQ(window.statusBarStyle(), ui::StatusBarStyle::Light);
    // The bar moves down below the status bar.
    EXPECT_EQ(nav->navigationBar().frame().height(), window.statusBarHeight() + ui::NavigationController::kBarHeight);
    const media::Image with = ui::renderWindow(window);
    // Compares raw bytes, 4 per pixel across each row, in rows fromY up to toY; both renders come
    // from the same window and so share a size.
    auto differsInRows = [&](int fromY, int toY) {
        for (int y = fromY; y < toY; ++y)
            for (int x = 0; x < with.width() * 4; ++x)
                if (with.row(y)[x] != without.row(y)[x]) return true;
        return false;
    };
    EXPECT_TRUE(differsInRows(0, 20));
}

// A screen that decides in viewDidLoad whether it shows the status bar, as one that measures the
// screen there does.
class DecidesOnLoad : public ui::ViewController {
public:
    // Hidden is reported only until the view loads, so the container must read the preference
    // after loading the pushed screen.
    void viewDidLoad() override { decided_ = true; }
    bool prefersStatusBarHidden() const override { return !decided_; }

private:
    bool decided_ = false;
};

TEST_F(ContainerTest, PushedScreenStartsUnderTheWholeBarWhenItShowsTheStatusBarOnceLoaded) {
    // Each pass installs a fresh navigation controller; both the animated and the immediate push
    // must place the pushed view from the bar's bottom to the container's bottom.
    for (const bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        auto nav = std::make_shared<ui::NavigationController>(std::make_shared<Screen>("root", true));
        window.setRootViewController(nav);
        auto next = std::make_shared<DecidesOnLoad>();
        nav->push(next, animated);
        loop.runFor(1);
        ASSERT_TRUE(window.isStatusBarShown());
        EXPECT_EQ(next->view()->frame().minY(), nav->navigationBar().frame().maxY());
        EXPECT_EQ(next->view()->frame().maxY(), nav->view()->bounds().maxY());
    }
}

}  // namespace
