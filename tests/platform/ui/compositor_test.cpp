/*
 * Tests the Compositor, which keeps a picture of the window and on each update redraws only the
 * pixel areas whose views changed, listing them in changed(). Each test builds a fresh Scene at
 * scale 2 (a 200 by 160 pixel picture). It updates once so the whole first redraw is out of the
 * way, then makes a change. It checks the union of changed() against the expected rectangles and
 * the kept picture against a full renderWindow within one level.
 */
#include "platform/ui/compositor.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/run_loop.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/renderer.h"
#include "platform/ui/window.h"

namespace {

using ui::Color;
using ui::PixelRect;
using ui::Rect;

// A picture that changes by itself: a flat grey that steps with every new frame.
class LivePicture : public ui::View {
public:
    using ui::View::View;
    // Reported as liveContentKey, so bumping it marks the picture changed without any setter.
    int frame = 0;
    std::optional<std::uint64_t> liveContentKey() const override { return static_cast<std::uint64_t>(frame); }
    void draw(cairo_t* cr, Rect b) override {
        // The value cycles with period 5: frames 0 to 5 give 30, 70, 110, 150, 190, then 30 again
        // out of 255. Frame 3 therefore differs from frame 0 by 120 in the first two channels.
        const double grey = (frame * 40 % 200 + 30) / 255.0;
        cairo_set_source_rgb(cr, grey, grey * 0.5, 1 - grey);
        cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
        cairo_fill(cr);
    }
};

// A camera screen in small: a live picture with a label and a focus square over it, a button
// below it, a faded bar over its top edge, the status bar hidden.
struct Scene {
    // 100×80 points at scale 2 gives 200×160 pixels, the bounds areaOf clamps to.
    std::unique_ptr<ui::Window> window = std::make_unique<ui::Window>(ui::Size{100, 80}, 2);
    std::shared_ptr<LivePicture> live = std::make_shared<LivePicture>(Rect(0, 0, 100, 60));
    std::shared_ptr<ui::Label> label = std::make_shared<ui::Label>(Rect(8, 40, 60, 14));
    std::shared_ptr<ui::View> focus = std::make_shared<ui::View>(Rect(50, 12, 20, 20));
    std::shared_ptr<ui::View> bar = std::make_shared<ui::View>(Rect(0, 0, 100, 10));
    std::shared_ptr<ui::Button> button = std::make_shared<ui::Button>(Rect(4, 62, 40, 16));
    ui::Compositor compositor;

    Scene() {
        // No status bar, so only the views below draw over the root.
        window->statusBarContent = nullptr;
        auto& root = window->rootView();
        root.setBackgroundColor(Color::white(0.2));
        root.addSubview(live);
        label->setText("ISO 100");
        label->setTextColor(Color::whiteColor());
        // A subview of the live picture, so it is drawn right after it and before focus, bar and
        // button.
        live->addSubview(label);
        focus->setBorderWidth(1);
        focus->setBorderColor(Color::rgb(1, 0.8, 0));
        root.addSubview(focus);
        bar->setBackgroundColor(Color::black());
        // Black at half alpha over the top 10 points halves whatever the live picture shows there.
        bar->setAlpha(0.5);
        root.addSubview(bar);
        button->setTitle("Shoot");
        button->setBackgroundColor(Color::whiteColor());
        root.addSubview(button);
    }
};

int largestDifference(const media::Image& a, const media::Image& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width() * 4; ++x) worst = std::max(worst, std::abs(a.row(y)[x] - b.row(y)[x]));
    return worst;
}

// The window pixels a view's redraw covers: its box at scale 2, a pixel more around, inside the
// window.
PixelRect areaOf(const ui::View& view) {
    const Rect r = view.convertRectTo(view.bounds(), nullptr);
    // For the focus square at (50, 12, 20, 20): x0 = 100 − 1 = 99 and y0 = 24 − 1 = 23. With x1 =
    // 141, the area is {99, 23, 42, 42}.
    const int x0 = std::max(0, static_cast<int>(std::floor(r.minX() * 2)) - 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(r.minY() * 2)) - 1);
    const int x1 = std::min(200, static_cast<int>(std::ceil(r.maxX() * 2)) + 1);
    const int y1 = std::min(160, static_cast<int>(std::ceil(r.maxY() * 2)) + 1);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The region the compositor redrew covers exactly the rectangles wanted.
void expectChanged(const ui::Compositor& compositor, const std::vector<PixelRect>& want, const std::string& what) {
    // Both sides become cairo regions, so changed() may split or overlap rectangles in any way as
    // long as the covered pixels match.
    cairo_region_t* got = cairo_region_create();
    for (const PixelRect& r : compositor.changed()) {
        const cairo_rectangle_int_t c{r.x, r.y, r.width, r.height};
        cairo_region_union_rectangle(got, &c);
    }
    cairo_region_t* expected = cairo_region_create();
    for (const PixelRect& r : want) {
        const cairo_rectangle_int_t c{r.x, r.y, r.width, r.height};
        cairo_region_union_rectangle(expected, &c);
    }
    EXPECT_TRUE(cairo_region_equal(got, expected)) << what << ": " << compositor.changed().size() << " rectangles";
    cairo_region_destroy(got);
    cairo_region_destroy(expected);
}

// What the compositor keeps matches a whole redraw (layers blended apart may round a level away).
void expectWhole(Scene& s, const std::string& what) {
    // One level of difference is allowed per byte.
    EXPECT_LE(largestDifference(s.compositor.picture(), ui::renderWindow(*s.window)), 1) << what;
}

TEST(Compositor, FirstPictureIsWholeThenNothingChangesUntilSomethingDoes) {
    Scene s;
    s.compositor.update(*s.window);
    expectChanged(s.compositor, {{0, 0, 200, 160}}, "first");
    expectWhole(s, "first");
    s.compositor.update(*s.window);
    // A second update with nothing changed redraws nothing.
    EXPECT_TRUE(s.compositor.changed().empty());
}

TEST(Compositor, EachChangeRedrawsOnlyItsArea) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
        std::function<std::vector<PixelRect>(Scene&)> area;
    };
    const Case cases[] = {
        {"a new live frame", [](Scene& s) { ++s.live->frame; }, [](Scene& s) { return std::vector{areaOf(*s.live)}; }},
        {"a label's text", [](Scene& s) { s.label->setText("ISO 800"); },
         [](Scene& s) { return std::vector{areaOf(*s.label)}; }},
        {"a control's state", [](Scene& s) { s.button->setHighlighted(true); },
         [](Scene& s) { return std::vector{areaOf(*s.button)}; }},
        {"a button's title", [](Scene& s) { s.button->setTitle("Stop"); },
         [](Scene& s) { return std::vector{areaOf(*s.button)}; }},
        {"the focus square's colour", [](Scene& s) { s.focus->setBorderColor(Color::red()); },
         [](Scene& s) { return std::vector{areaOf(*s.focus)}; }},
        // A square turned a quarter covers the same box: the turn itself must be noticed.
        {"the focus square turning", [](Scene& s) { s.focus->setRotation(M_PI / 2); },
         [](Scene& s) { return std::vector{areaOf(*s.focus)}; }},
        {"the focus square moving", [](Scene& s) { s.focus->setCenter({20, 30}); },
         [](Scene& s) {
             // areaOf of the square at its original place, (50, 12, 20, 20). It must be redrawn
             // along with the new place.
             const PixelRect before{99, 23, 42, 42};
             return std::vector{before, areaOf(*s.focus)};
         }},
        {"the focus square hidden", [](Scene& s) { s.focus->setHidden(true); },
         [](Scene&) { return std::vector{PixelRect{99, 23, 42, 42}}; }},
        // What is drawn after a view that went or came moved in the drawing order: redrawn too.
        {"the label going", [](Scene& s) { s.label->removeFromSuperview(); },
         [](Scene& s) {
             // The label at (8, 40, 60, 14) in the live view gives x 16−1=15, y 80−1=79, width
             // 136+1−15=122 and height 108+1−79=30. Every view drawn after it is redrawn too.
             return std::vector{PixelRect{15, 79, 122, 30}, areaOf(*s.focus), areaOf(*s.bar), areaOf(*s.button)};
         }},
        {"a view coming", [](Scene& s) { s.window->rootView().addSubview(std::make_shared<ui::View>(Rect(70, 62, 10, 10))); },
         [](Scene&) { return std::vector{PixelRect{139, 123, 22, 22}}; }},
    };
    for (const Case& c : cases) {
        // A fresh Scene per case, so one change never adds to the next case's area.
        Scene s;
        s.compositor.update(*s.window);
        c.change(s);
        s.compositor.update(*s.window);
        expectChanged(s.compositor, c.area(s), c.what);
        expectWhole(s, c.what);
    }
}

TEST(Compositor, OverlaysStayOverNewLiveFrames) {
    Scene s;
    // Kept as a separate copy so it still shows the first frame after later updates.
    const media::Image first = s.compositor.update(*s.window).clone();
    const PixelRect square = areaOf(*s.focus);
    for (int frame = 1; frame <= 3; ++frame) {
        ++s.live->frame;
        const media::Image& shown = s.compositor.update(*s.window);
        expectWhole(s, "frame " + std::to_string(frame));
        // The square's edge (yellow), the label's text (white) and the faded bar keep their places.
        const std::uint8_t* edge = shown.row(square.y + 1) + (square.x + 1 + 20) * 4;
        EXPECT_EQ(edge[2], 255);
        EXPECT_GT(edge[1], 190);
        EXPECT_LT(edge[0], 10);
        int white = 0;
        // Pixel rows 80 to 107 and columns 16 to 135 are the label's box at scale 2. White text
        // counts where the blue and red bytes both exceed 240.
        for (int y = 80; y < 108; ++y)
            for (int x = 16; x < 136; ++x) white += shown.row(y)[x * 4] > 240 && shown.row(y)[x * 4 + 2] > 240;
        EXPECT_GT(white, 20) << "label text";
        const std::uint8_t* liveBelowBar = shown.row(5) + 20 * 4;
        const std::uint8_t* liveBelowNothing = shown.row(30) + 20 * 4;
        // Pixel (20, 5) lies under the bar's 20 pixel rows. Pixel (20, 30) lies under no overlay,
        // so the bar halves the live blue value.
        EXPECT_NEAR(liveBelowBar[0], liveBelowNothing[0] / 2, 1) << "half of the picture under the bar";
    }
    EXPECT_GT(largestDifference(first, s.compositor.picture()), 50) << "the live picture did change";
}

TEST(Compositor, AnimationsRedrawTheirAreaOnTheManualClock) {
    auto clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop(clock);
    // The animation below runs on this loop; Scene is made after the scope is in place.
    core::MainLoopScope scope(loop);
    Scene s;
    s.compositor.update(*s.window);
    // A one-second fade, stepped in four quarters so the last step reaches its end.
    ui::animate(1, [&] { s.focus->setAlpha(0); });
    for (int step = 1; step <= 4; ++step) {
        loop.runFor(0.25);
        ++s.live->frame;
        s.compositor.update(*s.window);
        // Each step redraws the live picture for its new frame and the fading square's area.
        expectChanged(s.compositor, {areaOf(*s.live), areaOf(*s.focus)}, "step " + std::to_string(step));
        expectWhole(s, "step " + std::to_string(step));
    }
    s.compositor.update(*s.window);
    // Past the end, the fade and the live picture are both still, so nothing is redrawn.
    EXPECT_TRUE(s.compositor.changed().empty()) << "finished";
}

TEST(Compositor, AFadedLivePictureIsDrawnWholeWithTheRest) {
    Scene s;
    s.compositor.update(*s.window);
    // Alpha and frame change together before one update. The faded live picture must still match a
    // whole redraw, and later frames only its own area.
    s.live->setAlpha(0.5);
    ++s.live->frame;
    s.compositor.update(*s.window);
    expectWhole(s, "faded");
    ++s.live->frame;
    s.compositor.update(*s.window);
    expectChanged(s.compositor, {areaOf(*s.live)}, "faded frame");
    expectWhole(s, "faded frame");
    s.live->setAlpha(1);
    ++s.live->frame;
    s.compositor.update(*s.window);
    expectWhole(s, "opaque again");
}

}  // namespace
