#include <gtest/gtest.h>

#include "platform/ui/label.h"
#include "platform/ui/text.h"
#include "platform/ui/toolbar.h"

namespace {

TEST(Toolbar, ItemsShareTheSpaceLeftByFixedOnes) {
    auto bar = std::make_shared<ui::Toolbar>(ui::Rect{0, 0, 375, 44});
    auto done = std::make_shared<ui::BarButton>(ui::SystemItem::Done);
    auto title = std::make_shared<ui::Label>(ui::Rect{0, 0, 100, 20});
    auto action = std::make_shared<ui::BarButton>(ui::SystemItem::Action);
    auto trash = std::make_shared<ui::BarButton>(ui::SystemItem::Trash);
    bar->setItems({ui::BarItem::item(done), ui::BarItem::flexibleSpace(), ui::BarItem::item(title),
                   ui::BarItem::flexibleSpace(), ui::BarItem::item(action), ui::BarItem::fixedSpace(25),
                   ui::BarItem::item(trash)});
    EXPECT_EQ(bar->subviews().size(), 4u);
    EXPECT_EQ(done->frame().minX(), 8);
    EXPECT_EQ(trash->frame().maxX(), 375 - 8);
    EXPECT_EQ(trash->frame().minX() - action->frame().maxX(), 25 + 8);
    // The title sits in the middle of what is left between Done and Action.
    EXPECT_NEAR(title->frame().minX() - (done->frame().maxX() + 8), action->frame().minX() - 8 - title->frame().maxX(),
                1e-9);
    EXPECT_EQ(title->frame().midY(), 22);

    // New items replace the old ones; a taller bar keeps them in its lowest 44 points.
    bar->setFrame({0, 0, 375, 94});
    bar->setItems({ui::BarItem::item(done), ui::BarItem::flexibleSpace()});
    EXPECT_EQ(bar->subviews().size(), 1u);
    EXPECT_FALSE(trash->superview());
    EXPECT_EQ(done->frame().midY(), 50 + 22);
}

TEST(Toolbar, AViewTallerThanTheContentStaysInsideTheBar) {
    const struct {
        double barHeight;
        double viewHeight;
        double top;
    } cases[] = {
        {94, 60.5, 94 - 60.5},  // would reach 8 points below the bar
        {94, 44, 50},           // fills the content area exactly
        {44, 60, 0},            // taller than the whole bar: from its top
        {34, 15, (34 - 15) / 2.0},
    };
    for (const auto& c : cases) {
        auto bar = std::make_shared<ui::Toolbar>(ui::Rect{0, 0, 375, c.barHeight});
        auto title = std::make_shared<ui::Label>(ui::Rect{0, 0, 100, c.viewHeight});
        bar->setItems({ui::BarItem::flexibleSpace(), ui::BarItem::item(title), ui::BarItem::flexibleSpace()});
        EXPECT_DOUBLE_EQ(title->frame().minY(), c.top) << c.barHeight << " " << c.viewHeight;
    }
}

TEST(Toolbar, DoneIsAsWideAsItsTitle) {
    for (const char* title : {"Done", "OK", "Fertig und zurück"}) {
        const ui::BarButton done(ui::SystemItem::Done, title);
        const double needed = ui::measureText(title, ui::TextStyle{ui::Font::bold(17)}, 200).width;
        EXPECT_GE(done.frame().width(), needed) << title;
        EXPECT_GE(done.frame().width(), 44) << title;
    }
}

}  // namespace
