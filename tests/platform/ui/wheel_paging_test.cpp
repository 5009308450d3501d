// Wheel movements and drags over pages: a pager of five pages, each a zoomable picture, in a
// window on the manual clock, given the wheel as the window's backend gives it (points, a notch
// being kWheelPointsPerNotch).
#include "platform/ui/scroll_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/ui/image_view.h"
#include "platform/ui/wheel.h"
#include "platform/ui/window.h"

namespace {

constexpr double kPage = 200;
constexpr int kPages = 5;
constexpr double kNotch = ui::kWheelPointsPerNotch;

// One wheel movement, and how long after the one before it comes.
struct Movement {
    double dx;
    double dy;
    double after = 1.0 / 60;
};

// `n` equal movements a sixtieth of a second apart, as a touchpad sends them.
std::vector<Movement> run(int n, double dx, double dy = 0) { return std::vector<Movement>(n, {dx, dy}); }

class WheelPagingTest : public ::testing::Test {
protected:
    WheelPagingTest() {
        pager->pagingEnabled = true;
        pager->setContentSize({kPage * kPages, kPage});
        for (int i = 0; i < kPages; ++i) {
            auto page = std::make_shared<ui::ScrollView>(ui::Rect(kPage * i, 0, kPage, kPage));
            auto picture = std::make_shared<ui::ImageView>(ui::Rect(0, 0, kPage, kPage));
            page->addSubview(picture);
            page->setContentSize({kPage, kPage});
            page->setMaximumZoomScale(2);
            page->viewForZooming = [picture](ui::ScrollView&) { return picture; };
            pager->addSubview(page);
            pages.push_back(page);
        }
        window.rootView().addSubview(pager);
        showPage(2);
    }

    void showPage(int i) { pager->setContentOffset({kPage * i, 0}); }
    int page() const { return static_cast<int>(pager->contentOffset().x / kPage); }
    bool onWholePage() const { return std::fmod(pager->contentOffset().x, kPage) == 0; }

    // Plays the movements at the middle of the pager; false when one of them was not taken.
    bool wheel(const std::vector<Movement>& movements) {
        bool taken = true;
        for (const Movement& m : movements) {
            loop.runFor(m.after);
            taken = window.scrollWheel({kPage / 2, kPage / 2}, m.dx, m.dy) && taken;
            EXPECT_TRUE(onWholePage()) << "between two pages at " << pager->contentOffset().x;
        }
        loop.runFor(1);
        return taken;
    }

    void drag(double fromX, double toX) {
        window.touchBegan(0, {fromX, kPage / 2});
        for (int i = 1; i <= 10; ++i) {
            loop.runFor(0.02);
            window.touchMoved(0, {fromX + (toX - fromX) * i / 10, kPage / 2});
        }
        window.touchEnded(0, {toX, kPage / 2});
        loop.runFor(1);
    }

    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    core::MainLoopScope scope{loop};
    ui::Window window{{kPage, kPage}, 1};
    std::shared_ptr<ui::ScrollView> pager = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, kPage, kPage));
    std::vector<std::shared_ptr<ui::ScrollView>> pages;
};

// A sideways scroll turns whole pages as a drag does, one a scroll at most, and never leaves the
// pager between two of them. Every case starts on the middle page.
TEST_F(WheelPagingTest, ASidewaysScrollTurnsOneWholePageAtMost) {
    const struct {
        const char* scroll;
        std::vector<Movement> movements;
        int page;
    } cases[] = {
        {"a notch to the right", {{kNotch, 0}}, 3},
        {"a notch to the left", {{-kNotch, 0}}, 1},
        {"a touchpad's run ending in a pause", run(30, 4, 0.5), 3},
        {"a small touchpad scroll", run(5, -4), 2},
        {"a long flick", run(60, -25, 2), 1},
        {"two notches in one quick turn", {{kNotch, 0}, {kNotch, 0, 0.05}}, 3},
        {"two notches with a pause between", {{kNotch, 0}, {kNotch, 0, 0.5}}, 4},
        {"a fine wheel turned slowly", {{kNotch / 2, 0}, {kNotch / 2, 0, 2}}, 3},
        {"half a notch, then a notch back", {{kNotch / 2, 0}, {-kNotch, 0}}, 1},
        {"a touchpad's drift across the pages", {{30, 0}, {0, 12}, {0, -8}, {15, 0}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scroll);
        showPage(2);
        EXPECT_TRUE(wheel(c.movements));
        EXPECT_EQ(page(), c.page);
        EXPECT_TRUE(onWholePage()) << pager->contentOffset().x;
    }
}

// A scroll mostly across the pages is not the pager's (the window pinches with it), and a scroll
// past the last page turns nothing.
TEST_F(WheelPagingTest, AScrollAcrossOrPastTheEndTurnsNothing) {
    EXPECT_FALSE(wheel({{4, -kNotch}}));
    EXPECT_EQ(page(), 2);
    showPage(kPages - 1);
    EXPECT_TRUE(wheel({{kNotch, 0}, {kNotch, 0, 0.5}}));
    EXPECT_EQ(page(), kPages - 1);
    EXPECT_TRUE(onWholePage());
}

// After a sideways scroll a zoomed page is the one shown; a drag toward the side the zoomed page
// has reached turns the pager, one the other way moves the picture.
TEST_F(WheelPagingTest, AZoomedPageAtItsSideLeavesTheDragToThePager) {
    EXPECT_TRUE(wheel({{-kNotch, 0}}));
    ASSERT_EQ(page(), 1);
    window.pinch({kPage / 2, kPage / 2}, 1.5);
    loop.runFor(1);
    EXPECT_GT(pages[1]->zoomScale(), 1.2);
    for (int i : {0, 2}) EXPECT_EQ(pages[i]->zoomScale(), 1) << i;
    pages[1]->setContentOffset({0, 0});

    drag(150, 50);
    EXPECT_EQ(page(), 1);
    EXPECT_GT(pages[1]->contentOffset().x, 50);
    pages[1]->setContentOffset({0, 0});
    drag(50, 150);
    EXPECT_EQ(page(), 0);
    EXPECT_TRUE(onWholePage());
    drag(150, 50);
    EXPECT_EQ(page(), 1);
}

}  // namespace
