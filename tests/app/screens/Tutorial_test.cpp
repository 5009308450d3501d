#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/screens/TutorialController01.h"
#include "app/screens/TutorialPageController.h"
#include "platform/ui/image_view.h"
#include "platform/ui/page_control.h"
#include "platform/ui/wheel.h"
#include "tests/app/screens/ScreensFixture.h"

namespace {

class TutorialTest : public screens::testing::ScreensFixture {
protected:
    std::shared_ptr<screens::TutorialController01> page() {
        return std::dynamic_pointer_cast<screens::TutorialController01>(tutorial_->currentPage());
    }
    void swipe(double fromX, double toX) {
        window_.touchBegan(1, {fromX, 300});
        window_.touchMoved(1, {(fromX + toX) / 2, 300});
        window_.touchMoved(1, {toX, 302});
        window_.touchEnded(1, {toX, 302});
        run();
    }
    std::shared_ptr<screens::TutorialPageController> tutorial_ = std::make_shared<screens::TutorialPageController>();
};

TEST_F(TutorialTest, ThreePagesWithTheStartButtonOnTheLast) {
    present(tutorial_);
    ASSERT_TRUE(page());
    EXPECT_EQ(page()->view()->tag(), 0);
    EXPECT_EQ(page()->in_PageMax, 3);
    EXPECT_TRUE(page()->in_EnglishFlg);
    EXPECT_EQ(page()->ui_BaseView->image().name(), "TarvoInit2HD3en05.png");
    // The notched screen: the picture below the notch, 9 : 16.
    EXPECT_EQ(page()->ui_BaseView->frame().origin, (ui::Point{0, 50}));
    EXPECT_FALSE(tutorial_->prefersStatusBarHidden());
    auto& dots = tutorial_->pageControl();
    EXPECT_EQ(dots.numberOfPages, 3);
    EXPECT_EQ(dots.currentPage, 0);
    EXPECT_EQ(dots.currentPageIndicatorTintColor, ui::Color::black());
    EXPECT_EQ(dots.pageIndicatorTintColor, ui::Color::lightGray());

    swipe(300, 250);  // back on the first page: nothing
    EXPECT_EQ(page()->view()->tag(), 0);
    swipe(300, 50);
    EXPECT_EQ(page()->view()->tag(), 1);
    EXPECT_EQ(page()->ui_BaseView->image().name(), "TarvoInit2HD5en06.png");
    EXPECT_FALSE(page()->uiButtonClose);
    swipe(300, 50);
    EXPECT_EQ(page()->view()->tag(), 2);
    EXPECT_EQ(dots.currentPage, 2);
    ASSERT_TRUE(page()->uiButtonClose);
    EXPECT_EQ(page()->uiButtonClose->title(), app::localized("App_Start"));
    swipe(300, 50);  // forward on the last page: nothing
    EXPECT_EQ(page()->view()->tag(), 2);

    tapView("uiButtonClose");
    run();
    EXPECT_FALSE(root_->presentedViewController());
}

// A tap on the indicator turns one page toward it, as a page control does: left of the current
// dot back, right of it forward, never past either end.
TEST_F(TutorialTest, ATapOnTheDotsTurnsOnePageTowardIt) {
    const struct {
        int from;
        double offset;  // from the current dot's centre, in points
        int to;
    } cases[] = {
        {0, 12, 1}, {0, 150, 1}, {0, -12, 0}, {1, 16, 2}, {1, -16, 0}, {1, -150, 0}, {2, 12, 2}, {2, -150, 1},
    };
    present(tutorial_);
    auto& dots = tutorial_->pageControl();
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "page " << c.from << ", " << c.offset);
        while (page()->view()->tag() < c.from) ASSERT_TRUE(tutorial_->turnPage(1));
        while (page()->view()->tag() > c.from) ASSERT_TRUE(tutorial_->turnPage(-1));
        run();
        ASSERT_EQ(dots.currentPage, c.from);
        const ui::Rect b = dots.bounds();
        window_.tap(dots.convertPointTo({dots.dotCenterX(c.from) + c.offset, b.midY()}, nullptr));
        run();
        EXPECT_EQ(page()->view()->tag(), c.to);
        EXPECT_EQ(dots.currentPage, c.to);
    }
}

// A wheel notch (or its worth of a touchpad's sideways scroll) and Page Down / Page Up turn one
// page each, never past either end; less than a notch turns nothing.
TEST_F(TutorialTest, WheelAndPageKeysTurnOnePageEach) {
    present(tutorial_);
    const ui::Point middle{window_.screenSize().width / 2, 300};
    const double notch = ui::kWheelPointsPerNotch;
    const struct {
        const char* input;
        std::function<void()> act;
        int to;
    } steps[] = {
        {"wheel up on the first page", [&] { window_.scrollWheel(middle, 0, -notch); }, 0},
        {"Page Up on the first page", [&] { window_.keyPressed(ui::Key::PageUp); }, 0},
        {"half a notch down", [&] { window_.scrollWheel(middle, 0, notch / 2); }, 0},
        {"the other half", [&] { window_.scrollWheel(middle, 0, notch / 2); }, 1},
        {"Page Down", [&] { window_.keyPressed(ui::Key::PageDown); }, 2},
        {"wheel down on the last page", [&] { window_.scrollWheel(middle, 0, notch); }, 2},
        {"Page Down on the last page", [&] { window_.keyPressed(ui::Key::PageDown); }, 2},
        {"a scroll to the left", [&] { window_.scrollWheel(middle, -notch, 3); }, 1},
        {"a scroll to the right", [&] { window_.scrollWheel(middle, notch, -3); }, 2},
        {"Page Up", [&] { window_.keyPressed(ui::Key::PageUp); }, 1},
        {"wheel up", [&] { window_.scrollWheel(middle, 0, -notch); }, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.input);
        s.act();
        run();
        EXPECT_EQ(page()->view()->tag(), s.to);
        EXPECT_EQ(tutorial_->pageControl().currentPage, s.to);
    }
}

// A touchpad's scroll comes as many small movements a sixtieth of a second apart: however long,
// one scroll turns one page, as one drag does; a small one turns none. Each follows a pause.
TEST_F(TutorialTest, OneScrollOfATouchpadTurnsOnePageAtMost) {
    present(tutorial_);
    const ui::Point middle{window_.screenSize().width / 2, 300};
    const struct {
        const char* scroll;
        int movements;
        double dx, dy;
        int to;
    } scrolls[] = {
        {"a long flick to the right", 40, 9, 1, 1},
        {"a small scroll to the right", 3, 9, 0, 1},
        {"a long scroll down", 40, 0, 9, 2},
        {"a long flick to the left", 40, -9, -2, 1},
    };
    for (const auto& s : scrolls) {
        SCOPED_TRACE(s.scroll);
        for (int i = 0; i < s.movements; ++i) {
            run(1.0 / 60);
            window_.scrollWheel(middle, s.dx, s.dy);
        }
        run();
        EXPECT_EQ(page()->view()->tag(), s.to);
        EXPECT_EQ(tutorial_->pageControl().currentPage, s.to);
    }
}

TEST_F(TutorialTest, JapanesePictures) {
    ASSERT_TRUE(app::setLanguage("ja", screens::testing::kResources));
    present(tutorial_);
    EXPECT_FALSE(page()->in_EnglishFlg);
    EXPECT_EQ(page()->ui_BaseView->image().name(), "TarvoInit2HD3jp05.png");
    EXPECT_FALSE(page()->ui_BaseView->image().empty());
}

}  // namespace
