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

TEST(Toolbar, AViewTallerThanTheLineIsCutToIt) {
    // The line is the bar's lowest 44 points, or the whole of a lower bar.
    const struct {
        double barHeight;
        double viewHeight;
        double top;
        double height;
    } cases[] = {
        {94, 60.5, 50, 44},
        {94, 44, 50, 44},
        {44, 60, 0, 44},
        {34, 44, 0, 34},
        {34, 15, (34 - 15) / 2.0, 15},
    };
    for (const auto& c : cases) {
        auto bar = std::make_shared<ui::Toolbar>(ui::Rect{0, 0, 375, c.barHeight});
        auto title = std::make_shared<ui::Label>(ui::Rect{0, 0, 100, c.viewHeight});
        bar->setItems({ui::BarItem::flexibleSpace(), ui::BarItem::item(title), ui::BarItem::flexibleSpace()});
        EXPECT_DOUBLE_EQ(title->frame().minY(), c.top) << c.barHeight << " " << c.viewHeight;
        EXPECT_DOUBLE_EQ(title->frame().height(), c.height) << c.barHeight << " " << c.viewHeight;
    }
}

TEST(Toolbar, ATitleGivesWaySoThatEveryItemStaysOnTheBar) {
    // Button, title, Action, 25, Trash: the buttons and spaces take 8 + 44 + 8 + 8 + 44 + 25 + 8 + 44 + 8 = 197.
    const struct {
        double barWidth;
        double titleWidth;
        double expected;
    } cases[] = {
        {375, 100, 100},   // room to spare: its own width
        {375, 178, 178},   // exactly the room
        {375, 260, 178},   // narrowed to the room
        {812, 260, 260},   // a turned screen has room again
        {150, 260, 0},     // no room at all
    };
    for (const auto& c : cases) {
        auto bar = std::make_shared<ui::Toolbar>(ui::Rect{0, 0, 375, 44});
        auto left = std::make_shared<ui::BarButton>(ui::SystemItem::Action);
        auto title = std::make_shared<ui::Label>(ui::Rect{0, 0, c.titleWidth, 16});
        auto action = std::make_shared<ui::BarButton>(ui::SystemItem::Action);
        auto trash = std::make_shared<ui::BarButton>(ui::SystemItem::Trash);
        bar->setItems({ui::BarItem::item(left), ui::BarItem::flexibleSpace(), ui::BarItem::title(title),
                       ui::BarItem::flexibleSpace(), ui::BarItem::item(action), ui::BarItem::fixedSpace(25),
                       ui::BarItem::item(trash)});
        // Laid out again at the case's width: the title starts from its own width, not the last one.
        bar->setFrame({0, 0, c.barWidth, 44});
        SCOPED_TRACE(c.barWidth);
        EXPECT_DOUBLE_EQ(title->frame().width(), c.expected) << c.titleWidth;
        if (c.barWidth < 197) continue;
        EXPECT_DOUBLE_EQ(trash->frame().maxX(), c.barWidth - 8);
        EXPECT_GE(title->frame().minX(), left->frame().maxX() + 8);
        EXPECT_LE(title->frame().maxX(), action->frame().minX() - 8);
        EXPECT_DOUBLE_EQ(title->frame().midY(), trash->frame().midY());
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
