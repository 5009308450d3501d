#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/screens/TutorialController01.h"
#include "app/screens/TutorialPageController.h"
#include "platform/ui/image_view.h"
#include "platform/ui/page_control.h"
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

TEST_F(TutorialTest, JapanesePictures) {
    ASSERT_TRUE(app::setLanguage("ja", screens::testing::kResources));
    present(tutorial_);
    EXPECT_FALSE(page()->in_EnglishFlg);
    EXPECT_EQ(page()->ui_BaseView->image().name(), "TarvoInit2HD3jp05.png");
    EXPECT_FALSE(page()->ui_BaseView->image().empty());
}

}  // namespace
