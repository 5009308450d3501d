/*
 * Checks the browser's pure rules against tables of expected values. The rules covered are pager
 * and page frames, content width, the page picked for a scroll offset, picture fitting, the
 * double-tap zoom rectangle and drag-to-close feedback, top-bar frames, and the turn for each
 * device orientation. It also covers the review-prompt counter, player time text and file-URL
 * escaping. No window or loop is involved; each function is called with its inputs and the result
 * is compared.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "app/screens/CameraRollLayout.h"
#include "app/screens/PlayerTimeText.h"
#include "app/screens/ReviewPrompt.h"
#include "platform/system/file_url.h"

namespace screens {
namespace {

TEST(BrowserLayout, PagesAndOffsets) {
    const core::Rect base{0, 0, 375, 667};
    // The pager sticks out 20 points to the left and is 40 wider than the base. Pages are spaced
    // by the pager width and inset 20, so page 3 starts at 415 * 3 + 20 = 1265.
    EXPECT_EQ(pagerFrame(base), (core::Rect{-20, 0, 415, 667}));
    EXPECT_EQ(pageFrame(base, 0), (core::Rect{20, 0, 375, 667}));
    EXPECT_EQ(pageFrame(base, 3), (core::Rect{415 * 3 + 20, 0, 375, 667}));
    const struct {
        core::Rect base;
        int count;
        bool notched;
        double width;
    } widths[] = {
        {base, 1, false, 415},
        {base, 3, true, 1245},  // portrait: no loss
        {{0, 0, 812, 375}, 3, true, 852 * 3 - 40},
        {{0, 0, 812, 375}, 3, false, 852 * 3},
    };
    // In portrait the width is simply count times 415. A landscape base of 812 gives 852 per page,
    // and a notched landscape screen loses 40 once: 3 * 852 - 40.
    for (const auto& w : widths) EXPECT_EQ(pagerContentWidth(w.base, w.count, w.notched), w.width);
    const struct {
        double offset;
        int page;
    } pages[] = {{0, 0}, {207.4, 0}, {207.5, 1}, {415, 1}, {830, 2}, {-300, 0}};
    // The switch falls at half of 415 rather than half of the 375 passed in: 207.4 stays on page 0
    // and 207.5 moves to page 1. Negative offsets give page 0.
    for (const auto& p : pages) EXPECT_EQ(pageForOffset(p.offset, 375), p.page) << p.offset;
}

TEST(BrowserLayout, PictureFillsTheSideThatKeepsItWhole) {
    const struct {
        core::Size view, image, expected;
    } cases[] = {
        {{375, 667}, {4000, 3000}, {375, 281.25}},
        {{375, 667}, {3000, 4000}, {375, 500}},
        {{375, 667}, {1000, 3000}, {222.33333333333334, 667}},
        {{667, 375}, {4000, 3000}, {500, 375}},
        {{667, 375}, {4000, 1000}, {667, 166.75}},
        {{375, 667}, {0, 10}, {0, 0}},
    };
    // The picture scales by the smaller of the two view-to-image ratios. For 4000 x 3000 in 375 x
    // 667 that is 375 / 4000, giving a height of 281.25. A zero-width image gives 0 x 0.
    for (const auto& c : cases) {
        const core::Size s = pageImageSize(c.view, c.image);
        EXPECT_NEAR(s.width, c.expected.width, 0.01) << c.image.width << "x" << c.image.height;
        EXPECT_NEAR(s.height, c.expected.height, 0.01);
    }
}

TEST(BrowserLayout, DoubleTapRectAndDragAroundTheThresholds) {
    // The rectangle is the view size divided by the scale, centred on the tap: 375 / 2.5 = 150 and
    // 667 / 2.5 = 266.8, so the origin is 100 - 75, 200 - 133.4.
    EXPECT_EQ(zoomRectForScale({375, 667}, 2.5f, {100, 200}), (core::Rect{100 - 75, 200 - 133.4, 150, 266.8}));
    const core::Point start{187.5, 333.5};
    const struct {
        double dy;
        bool move;
        bool setsAlpha;
        double zoom;
        bool closes;
    } drags[] = {
        {-5, false, false, 1, false}, {0, false, false, 1, false},   {30, true, true, 0.7, false},
        {64, true, true, 0.36, false}, {66, true, false, 0.34, false}, {70, true, false, 0.3, false},
        {71, true, false, 0.29, true},
    };
    // Only downward drags move the page, and the centre follows both offsets, the 3 in x included.
    // The zoom scale is 1 - dy / 100, so 30 gives 0.7. Alpha is set up to dy 64 but not at 66, and
    // closing starts past 70: 70 stays open, 71 closes.
    for (const auto& d : drags) {
        const DragFeedback f = dragFeedback(start, start, {3, d.dy});
        EXPECT_EQ(f.move, d.move) << d.dy;
        EXPECT_EQ(f.setAlpha, d.setsAlpha) << d.dy;
        if (d.move) {
            EXPECT_EQ(f.center, (core::Point{190.5, 333.5 + d.dy}));
            EXPECT_NEAR(f.zoomScale, d.zoom, 1e-9);
        }
        EXPECT_EQ(dragCloses({start.x, start.y + d.dy}, start), d.closes) << d.dy;
    }
}

TEST(BrowserLayout, TopBarFrames) {
    EXPECT_EQ(topBarFrame({0, 0, 375, 667}, false, 0), (core::Rect{0, 0, 375, 44}));
    // A notched portrait bar grows upward by the 50-point inset: 44 + 50 = 94 high, starting at y
    // = -50. In notched landscape it is 34 high at the top.
    EXPECT_EQ(topBarFrame({0, 0, 375, 812}, true, 50), (core::Rect{0, -50, 375, 94}));
    EXPECT_EQ(topBarFrame({0, 0, 812, 375}, true, 50), (core::Rect{0, 0, 812, 34}));
}

TEST(BrowserLayout, TurnsForEachWayTheDeviceIsHeld) {
    const core::Size screen{375, 812};
    const struct {
        int orientation;
        double rotation;
        core::Size size;
    } cases[] = {
        {1, 0, {375, 812}},
        {2, std::numbers::pi, {375, 812}},
        {3, std::numbers::pi / 2, {812, 375}},
        {4, -std::numbers::pi / 2, {812, 375}},
    };
    // Orientations 3 and 4 turn a quarter either way and swap width and height; orientation 2
    // turns half way and keeps the size.
    for (const auto& c : cases) {
        const InterfaceTurn turn = interfaceTurn(c.orientation, screen);
        EXPECT_DOUBLE_EQ(turn.rotation, c.rotation) << c.orientation;
        EXPECT_EQ(turn.size, c.size) << c.orientation;
    }
}

TEST(ReviewPrompt, CounterQuestionAndRequests) {
    struct Case {
        std::int64_t status;
        std::int64_t count;  // stored before the opening
        bool english;
        bool remote;
        bool counts, ask, review;
    };
    std::vector<Case> cases;
    for (std::int64_t status : {0, 1, 2}) {
        for (bool english : {true, false}) {
            for (bool remote : {true, false}) {
                for (std::int64_t opening : {9, 10, 11, 12, 13, 59, 60, 61}) {
                    // The count is stored as one less than the opening, so a stored 9 is opening
                    // 10. Status 2 stops counting altogether. The question comes only at opening
                    // 10 and only in non-English, while a review request needs `remote` and
                    // opening 12 or 60.
                    const bool active = status != 2;
                    cases.push_back({status, opening - 1, english, remote, active, active && opening == 10 && !english,
                                     active && remote && (opening == 12 || opening == 60)});
                }
            }
        }
    }
    for (const auto& c : cases) {
        const ReviewStep step = reviewStep(c.status, c.count, c.english, c.remote);
        SCOPED_TRACE(::testing::Message() << "status " << c.status << " opening " << c.count + 1 << " english "
                                          << c.english << " remote " << c.remote);
        EXPECT_EQ(step.counts, c.counts);
        if (c.counts) {
            EXPECT_EQ(step.newCount, c.count + 1);
        }
        EXPECT_EQ(step.askQuestion, c.ask);
        EXPECT_EQ(step.requestReview, c.review);
    }
}

TEST(PlayerTimeText, MinutesAndSeconds) {
    // Seconds are truncated, so 9.99 shows 0:09, and negative times show 0:00. The second argument
    // puts a minus sign in front.
    EXPECT_EQ(playerTimeText(0), "0:00");
    EXPECT_EQ(playerTimeText(9.99), "0:09");
    EXPECT_EQ(playerTimeText(61), "1:01");
    EXPECT_EQ(playerTimeText(-3), "0:00");
    EXPECT_EQ(playerTimeText(2.5, true), "-0:02");
}

TEST(FileUrl, EscapesWhatCouldChangeTheUrl) {
    // Spaces, ';' and '%' are percent-encoded while '/', '-' and '~' are kept; non-ASCII names are
    // encoded byte by byte as UTF-8.
    EXPECT_EQ(sys::fileUrl("/home/a b/IMG_0001.JPG"), "file:///home/a%20b/IMG_0001.JPG");
    EXPECT_EQ(sys::fileUrl("/x/;rm -rf ~/%"), "file:///x/%3Brm%20-rf%20~/%25");
    EXPECT_EQ(sys::fileUrl("/写真"), "file:///%E5%86%99%E7%9C%9F");
}

}  // namespace
}  // namespace screens
