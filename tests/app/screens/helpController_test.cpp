/*
 * Drives helpController inside a navigation controller over a blank root screen. Checks that the
 * help picture of the current language fills the view's width and scrolls to its last row, and
 * that showing the screen a second time keeps a single scroll view, back at the top. A
 * parameterised suite repeats the layout check for every device profile in the resources folder:
 * the picture must begin at the bottom of the navigation bar after the push animation, and the
 * root's view must begin there again after the pop.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/helpController.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "tests/app/screens/ScreensFixture.h"

namespace {

class HelpTest : public screens::testing::ScreensFixture {
protected:
    // Null when no view has the identifier or when that view is not an image view.
    std::shared_ptr<ui::ImageView> picture() {
        return std::dynamic_pointer_cast<ui::ImageView>(help_->view()->findByIdentifier("helpImage"));
    }
    // Counts only direct subviews, so a second scroll view added on the next showing would make
    // the count 2.
    int scrollViews() {
        int n = 0;
        for (const auto& v : help_->view()->subviews()) n += v->identifier() == "ui_HelpScrollView";
        return n;
    }
    std::shared_ptr<screens::helpController> help_ = std::make_shared<screens::helpController>();
    // The blank root gives push something to sit on and pop something to return to.
    std::shared_ptr<ui::NavigationController> nav_ =
        std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
};

TEST_F(HelpTest, PictureOfTheLanguageFillsTheWidthAndScrolls) {
    for (const char* lang : {"en", "ja"}) {
        SCOPED_TRACE(lang);
        ASSERT_TRUE(app::setLanguage(lang, screens::testing::kResources));
        // A new controller for each language, so the view it loads picks its picture under the
        // language just set.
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
        // A wheel delta of 120 moves the content by exactly 120 points.
        window_.scrollWheel({w / 2, 300}, 0, 120);
        EXPECT_EQ(scroll.contentOffset().y, 120);
        // On to the end: the picture's last row comes into view at the bottom of the screen.
        for (int i = 0; i < 100; ++i) window_.scrollWheel({w / 2, 300}, 0, 120);
        // After 12,120 points of scrolling the offset has stopped at content height minus view
        // height, so the screen's bottom edge meets the picture's bottom edge.
        EXPECT_EQ(scroll.contentOffset().y + scroll.bounds().height(), picture()->frame().maxY());
        nav_->pop(false);
        nav_->dismiss(false);
        // Pending work runs out before the next language builds its screen.
        run();
    }
}

TEST_F(HelpTest, ShownTwiceKeepsOneScrollViewAtTheTop) {
    present(nav_);
    nav_->push(help_, false);
    // An offset of 200 is left behind on purpose so that the next showing must reset it to 0.
    help_->ui_HelpScrollView->setContentOffset({0, 200});
    nav_->pop(false);
    nav_->push(help_, false);
    EXPECT_EQ(scrollViews(), 1);
    EXPECT_EQ(help_->ui_HelpScrollView->contentOffset().y, 0);
}

// Every device profile the application ships, by name.
std::vector<std::string> deviceProfiles() {
    // The list comes from the .json files under resources/devices, so each added profile adds a
    // test instance.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(screens::testing::kResources / "devices"))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    return names;
}

class HelpOnDevice : public screens::testing::ScreensFixture, public ::testing::WithParamInterface<std::string> {
protected:
    // Passes the profile name to the fixture, whose window takes that device's screen size, or the
    // current device's when the profile does not load.
    HelpOnDevice() : ScreensFixture(GetParam()) {}
    // The top of the picture and the bottom of the bar, in window points.
    std::pair<double, double> pictureTopAndBarBottom() {
        auto image = help_->view()->findByIdentifier("helpImage");
        const ui::Rect bar = nav_->navigationBar().convertRectTo(nav_->navigationBar().bounds(), nullptr);
        // The −1 makes the equality check fail without dereferencing a missing view.
        if (!image) return {-1, bar.maxY()};
        return {image->convertRectTo(image->bounds(), nullptr).minY(), bar.maxY()};
    }
    std::shared_ptr<screens::helpController> help_;
    std::shared_ptr<ui::NavigationController> nav_ =
        std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
};

// The picture starts right under the bar, whether the status bar shows above it or not, after
// the slide in, after going back and on the next opening.
TEST_P(HelpOnDevice, PictureStartsUnderTheBar) {
    present(nav_);
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        help_ = std::make_shared<screens::helpController>();
        // Animated push; the run lets the slide finish before positions are measured.
        nav_->push(help_, true);
        run();
        const auto [top, barBottom] = pictureTopAndBarBottom();
        EXPECT_EQ(top, barBottom);
        // The help view fills what is left of the navigation view below the bar.
        EXPECT_EQ(help_->view()->frame().height(), nav_->view()->bounds().height() - barBottom);
        EXPECT_EQ(help_->ui_HelpScrollView->frame(), help_->view()->bounds());
        nav_->pop(true);
        run();
        EXPECT_EQ(nav_->topViewController()->view()->frame().minY(), nav_->navigationBar().frame().maxY());
    }
}

// Parameter names in test names may hold only letters, digits and underscores, so hyphens are
// erased: "notched-phone" becomes "notchedphone".
INSTANTIATE_TEST_SUITE_P(Profiles, HelpOnDevice, ::testing::ValuesIn(deviceProfiles()),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
