#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/screens/helpController.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "tests/app/screens/ScreensFixture.h"

namespace {

class HelpTest : public screens::testing::ScreensFixture {
protected:
    std::shared_ptr<ui::ImageView> picture() {
        return std::dynamic_pointer_cast<ui::ImageView>(help_->view()->findByIdentifier("helpImage"));
    }
    int scrollViews() {
        int n = 0;
        for (const auto& v : help_->view()->subviews()) n += v->identifier() == "ui_HelpScrollView";
        return n;
    }
    std::shared_ptr<screens::helpController> help_ = std::make_shared<screens::helpController>();
    std::shared_ptr<ui::NavigationController> nav_ =
        std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
};

TEST_F(HelpTest, PictureOfTheLanguageFillsTheWidthAndScrolls) {
    for (const char* lang : {"en", "ja"}) {
        SCOPED_TRACE(lang);
        ASSERT_TRUE(app::setLanguage(lang, screens::testing::kResources));
        help_ = std::make_shared<screens::helpController>();
        present(nav_);
        nav_->push(help_, false);
        ASSERT_TRUE(picture());
        EXPECT_EQ(picture()->image().name(), std::string(lang) == "en" ? "TarvoHelpE05.png" : "TarvoHelpJ11.png");
        const double w = help_->view()->bounds().width();
        EXPECT_EQ(picture()->frame().width(), w);
        auto& scroll = *help_->ui_HelpScrollView;
        EXPECT_EQ(scroll.contentSize(), picture()->frame().size);
        EXPECT_GT(scroll.contentSize().height, scroll.bounds().height());  // taller than the screen
        window_.scrollWheel({w / 2, 300}, 0, 120);
        EXPECT_EQ(scroll.contentOffset().y, 120);
        nav_->pop(false);
        nav_->dismiss(false);
        run();
    }
}

TEST_F(HelpTest, ShownTwiceKeepsOneScrollViewAtTheTop) {
    present(nav_);
    nav_->push(help_, false);
    help_->ui_HelpScrollView->setContentOffset({0, 200});
    nav_->pop(false);
    nav_->push(help_, false);
    EXPECT_EQ(scrollViews(), 1);
    EXPECT_EQ(help_->ui_HelpScrollView->contentOffset().y, 0);
}

}  // namespace
