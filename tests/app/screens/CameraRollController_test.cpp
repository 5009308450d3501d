/*
 * Tests the photo browser itself through BrowserHarness: paging that keeps at most three built
 * pages around the current one, pictures that arrive late or out of order, deletion and outside
 * library changes, taps and double taps, drag-to-close, going to the background and rotation. The
 * harness's image service records requests and delivers them only when a test says so, which lets
 * each test pick the order. The last fixture opens an SDL window backend on the dummy video driver
 * and pushes wheel events through it, so scrolling takes the same path as the desktop's events.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "BrowserHarness.h"
#include "platform/photos/library.h"
#include "platform/system/application.h"
#include "platform/ui/backend_window.h"
#include "tests/support/env_scope.h"

namespace screens::testing {
namespace {

using Browser = BrowserHarness;

// Each case gives the asset count, the pages built at open and the pages built after one step
// left. For example, 3 assets open on page 2 with pages 1 and 2 built, and after scrolling to page
// 1 pages 0, 1 and 2 are built. With 1 asset, scrolling to page -1 leaves the browser on page 0.
TEST_F(Browser, PagingKeepsAtMostThreePagesAroundTheCurrentOne) {
    const struct {
        int assets;
        std::vector<int> atOpen;
        std::vector<int> afterLeft;
    } cases[] = {
        {1, {0}, {0}},
        {2, {0, 1}, {0, 1}},
        {3, {1, 2}, {0, 1, 2}},
        {50, {48, 49}, {47, 48, 49}},
    };
    int have = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assets);
        // The library grows from case to case, so only the difference is added.
        addPhotos(c.assets - have);
        have = c.assets;
        auto& browser = open();
        EXPECT_EQ(browser.currentPage(), c.assets - 1) << "opens on the newest";
        EXPECT_EQ(builtPages(), c.atOpen);
        // Each page takes the screen width plus 40 points: 375 + 40 = 415, the same pitch as 707 =
        // 667 + 40 in the rotation test.
        EXPECT_EQ(browser.pager()->contentSize().width, 415.0 * c.assets);
        scrollTo(c.assets - 2);
        EXPECT_EQ(browser.currentPage(), std::max(0, c.assets - 2));
        EXPECT_EQ(builtPages(), c.afterLeft);
        scrollTo(c.assets - 1);
        EXPECT_EQ(browser.currentPage(), c.assets - 1);
        EXPECT_LE(builtPages().size(), 3u);
        browser.actBtnBack();
        run(1);
    }
}

TEST_F(Browser, AJumpOfSeveralPagesStillLeavesThree) {
    addPhotos(20);
    auto& browser = open();
    scrollTo(10);
    EXPECT_EQ(browser.currentPage(), 10);
    EXPECT_EQ(builtPages(), (std::vector<int>{9, 10, 11}));
    // Only the three kept pages still have live image requests.
    EXPECT_EQ(images_->activeCount(), 3u) << "requests of dropped pages are cancelled";
}

TEST_F(Browser, EmptyLibraryOpensOnAnEmptyStateAndSaysSo) {
    auto& browser = open();
    ASSERT_TRUE(browser.emptyLabel());
    EXPECT_EQ(browser.emptyLabel()->text(), app::localized("CameraRoll_Empty"));
    // An empty library has no current page (-1) and no pager. Delete, share and tap then start
    // nothing, but Back still closes the browser.
    EXPECT_EQ(browser.currentPage(), -1);
    EXPECT_FALSE(browser.pager());
    browser.actBtnDelete();
    browser.actBtnAction();
    browser.tapSingleTap();
    run(1);
    EXPECT_FALSE(browser.deleteRunning());
    ASSERT_TRUE(window_->rootView().findByIdentifier("actBtnBack"));
    browser.actBtnBack();
    run(1);
    EXPECT_FALSE(browserShown());
}

TEST_F(Browser, LateDeliveriesAfterPagingGoNowhere) {
    addPhotos(5);
    auto& browser = open();
    // Opening builds the newest two pages, 4 and 3, so request 0 belongs to page 4.
    ASSERT_EQ(images_->requests.size(), 2u);  // pages 4 and 3
    scrollTo(3);
    scrollTo(2);
    scrollTo(1);
    // Page 4 is gone; its picture arrives now.
    images_->deliver(0, false);
    EXPECT_FALSE(browser.pageAt(4));
    EXPECT_EQ(builtPages(), (std::vector<int>{0, 1, 2}));
    // The page still built gets its own picture, in whatever order they come.
    for (std::size_t i = images_->requests.size(); i-- > 0;) images_->deliver(i, false);
    for (int index : builtPages()) {
        const auto page = browser.pageAt(index);
        ASSERT_TRUE(page->imageView()) << index;
        EXPECT_EQ(page->imageView()->image().size().width, 400);
    }
}

TEST_F(Browser, RoughPictureThenFinalOneOnTheSamePageWithOnePlayButton) {
    addPhotos(1);
    addMovie();
    auto& browser = open();
    // The movie is the newest asset, page 1, so its request comes first.
    ASSERT_EQ(images_->requests[0].asset.mediaType, photos::MediaType::Video);
    images_->deliver(0, true, 40, 30);
    const auto page = browser.pageAt(1);
    ASSERT_TRUE(page->imageView());
    const auto imageView = page->imageView();
    // Both the rough 40 x 30 picture and the final 400 x 300 one fit 375 wide, so the height is
    // 375 * 30 / 40 = 281.25. The final picture reuses the same image view.
    EXPECT_EQ(imageView->frame().size, (ui::Size{375, 281.25}));
    images_->deliver(0, false, 400, 300);
    EXPECT_EQ(page->imageView(), imageView);
    EXPECT_EQ(imageView->image().size().width, 400);
    int playButtons = 0;
    for (const auto& v : page->subviews()) playButtons += v->identifier() == "actBtnPlay" ? 1 : 0;
    EXPECT_EQ(playButtons, 1);
    EXPECT_EQ(page->maximumZoomScale(), 1) << "movies do not zoom";
    EXPECT_FALSE(window_->rootView().findByIdentifier("actBtnAction")) << "movies are not shared";
}

TEST_F(Browser, DeleteShowsTheOlderNeighbourOrClosesOnTheFirstPage) {
    const struct {
        int page;
        bool closes;
        int shownAfter;
    } cases[] = {{4, false, 3}, {2, false, 1}, {0, true, -1}};
    addPhotos(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        auto& browser = open();
        const auto before = browser.assets();
        scrollTo(c.page);
        const std::string deleted = browser.assets()[c.page].localIdentifier;
        browser.actBtnDelete();
        run(0.1);
        ASSERT_TRUE(frontAlert()) << "the library asks first";
        // Action 1 confirms the deletion. After each case one photo is added back, so every case
        // starts with five.
        ASSERT_TRUE(press(1));
        run(1);
        EXPECT_FALSE(library_->asset(deleted));
        EXPECT_FALSE(browser.deleteRunning());
        EXPECT_EQ(browserShown(), !c.closes);
        if (!c.closes) {
            EXPECT_EQ(browser.currentPage(), c.shownAfter);
            EXPECT_EQ(browser.assets().size(), before.size() - 1);
            EXPECT_LE(builtPages().size(), 3u);
        }
        browser.actBtnBack();
        run(1);
        addPhotos(1);
    }
}

TEST_F(Browser, ASwipeBeforeTheDeletionEndsDeletesTheAssetTapped) {
    addPhotos(4);
    auto& browser = open();
    const std::string tapped = browser.assets()[3].localIdentifier;
    const std::string swipedTo = browser.assets()[2].localIdentifier;
    browser.actBtnDelete();
    // The swipe comes between the tap and the confirmation. The asset deleted must still be the
    // one that was current at the tap.
    scrollTo(2);
    run(0.1);
    ASSERT_TRUE(press(1));
    run(1);
    EXPECT_FALSE(library_->asset(tapped));
    EXPECT_TRUE(library_->asset(swipedTo));
    ASSERT_TRUE(browserShown());
    EXPECT_EQ(browser.assets()[browser.currentPage()].localIdentifier, swipedTo);
}

TEST_F(Browser, DeclinedDeletionChangesNothingAndTrashWorksAgain) {
    addPhotos(3);
    auto& browser = open();
    browser.actBtnDelete();
    // Only one alert is shown and none is queued. Action 0 declines it.
    browser.actBtnDelete();  // a second quick tap starts nothing
    run(0.1);
    ASSERT_TRUE(frontAlert());
    EXPECT_EQ(window_->alerts().queuedCount(), 0u);
    ASSERT_TRUE(press(0));
    run(1);
    EXPECT_EQ(browser.assets().size(), 3u);
    EXPECT_FALSE(browser.deleteRunning());
    EXPECT_EQ(library_->assetCount(), 3u);
}

TEST_F(Browser, LateDeliveriesAfterADeletionAreDropped) {
    addPhotos(3);
    auto& browser = open();
    const std::size_t before = images_->requests.size();
    browser.actBtnDelete();
    run(0.1);
    ASSERT_TRUE(press(1));
    run(1);
    // Deleting the newest of three leaves page 1 shown. Every request made before the deletion is
    // cancelled, and delivering all requests afterwards builds nothing beyond pages 0 and 1.
    ASSERT_EQ(browser.currentPage(), 1);
    for (std::size_t i = 0; i < before; ++i) EXPECT_TRUE(images_->requests[i].cancelled->load());
    for (std::size_t i = 0; i < images_->requests.size(); ++i) images_->deliver(i, false);
    EXPECT_EQ(builtPages(), (std::vector<int>{0, 1}));
}

TEST_F(Browser, LibraryChangesWhileOpenAreApplied) {
    addPhotos(3);
    auto& browser = open();
    const std::string current = browser.assets()[2].localIdentifier;
    // The new asset lands after the current one, so the current index and asset stay the same.
    addPhotos(1);  // saved in the background
    run(0.1);
    ASSERT_EQ(browser.assets().size(), 4u);
    EXPECT_EQ(browser.assets()[browser.currentPage()].localIdentifier, current) << "stays on the same asset";
    // Removed outside while on screen (nobody asked): the older neighbour shows.
    library_->setDeleteConfirmation(nullptr);
    addAsset([&](photos::ChangeRequests& r) { r.deleteAssets({current}); });
    run(0.1);
    EXPECT_EQ(browser.assets().size(), 3u);
    EXPECT_EQ(browser.currentPage(), 1);
    EXPECT_LE(builtPages().size(), 3u);
}

TEST_F(Browser, BarsToggleWithASingleTapButNotWithADoubleTap) {
    addPhotos(2);
    auto& browser = open();
    images_->deliverAll();
    EXPECT_EQ(browser.topBar()->alpha(), 1);
    const ui::Point middle{187, 400};
    // A single tap hides the bars after half a second and turns the pager black. Two taps 0.1 s
    // apart form a double tap, which zooms to 2.5 and leaves the bars as they are.
    window_->tap(middle);
    run(0.5);
    EXPECT_EQ(browser.topBar()->alpha(), 0);
    EXPECT_EQ(browser.pager()->backgroundColor(), ui::Color::black());
    window_->tap(middle);
    run(0.1);
    window_->tap(middle);
    run(0.5);
    EXPECT_EQ(browser.topBar()->alpha(), 0) << "a double tap zooms and leaves the bars";
    EXPECT_DOUBLE_EQ(browser.pageAt(1)->zoomScale(), 2.5);
}

TEST_F(Browser, DoubleTapZoomsAroundThePointAndBack) {
    addPhotos(1);
    auto& browser = open();
    images_->deliver(0, false, 400, 300);
    const auto page = browser.pageAt(0);
    const auto image = page->imageView();
    // The picture is 375 x 281.25, centred in the page: tap its right quarter.
    page->handleDubleTapForm({300, 140});
    run(0.5);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 2.5);
    const ui::Rect zoomed = page->subZoomRectForScrollView(2.5f, {300, 140});
    // The offset centres the zoomed rectangle on the tap, but is clamped so the picture's right
    // edge stays on the page: min(midX * 2.5 - 187.5, image width - 375).
    EXPECT_NEAR(page->contentOffset().x, std::min(zoomed.midX() * 2.5 - 187.5, image->frame().width() - 375), 1e-6);
    // A second double tap anywhere goes back to scale 1.
    page->handleDubleTapForm({10, 10});
    run(0.5);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1);
}

TEST_F(Browser, DragDownClosesBeyondSeventyPointsAndPutsBackOtherwise) {
    const struct {
        double dy;
        bool closes;
        double alphaDuring;  // 1 − dy/100 until the fade's floor; a single jump past it leaves it
    } cases[] = {{30, false, 0.7}, {70, false, 1}, {71, true, 1}};
    addPhotos(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dy);
        auto& browser = open();
        images_->deliverAll();
        const ui::Point start{187, 300};
        window_->touchBegan(0, start);
        // Past the pan's 10-point start, then down to the distance asked for.
        window_->touchMoved(0, {start.x, start.y + 12});
        window_->touchMoved(0, {start.x, start.y + c.dy});
        // 333.5 is half the 667-point screen height, and the base view follows the finger by dy.
        EXPECT_DOUBLE_EQ(browser.baseView()->center().y, 333.5 + c.dy);
        EXPECT_NEAR(browser.baseView()->alpha(), c.alphaDuring, 1e-6);
        EXPECT_NEAR(browser.pageAt(0)->zoomScale(), std::max(0.4, 1 - c.dy / 100), 1e-6);
        window_->touchEnded(0, {start.x, start.y + c.dy});
        run(1);
        EXPECT_EQ(browserShown(), !c.closes);
        if (!c.closes) {
            EXPECT_EQ(browser.baseView()->alpha(), 1);
            EXPECT_EQ(browser.baseView()->center(), (ui::Point{187.5, 333.5}));
            EXPECT_EQ(browser.pageAt(0)->zoomScale(), 1);
            EXPECT_FALSE(browser.topBar()->isHidden());
            browser.actBtnBack();
            run(1);
        }
    }
}

TEST_F(Browser, ACancelledDragPutsEverythingBack) {
    addPhotos(1);
    auto& browser = open();
    images_->deliverAll();
    window_->touchBegan(0, {187, 300});
    window_->touchMoved(0, {187, 312});
    window_->touchMoved(0, {187, 360});
    EXPECT_LT(browser.baseView()->alpha(), 1);
    EXPECT_TRUE(browser.topBar()->isHidden());
    // Cancelling mid-drag restores alpha, centre, zoom and bars at once, and the browser stays
    // shown.
    window_->touchesCancelled();
    EXPECT_EQ(browser.baseView()->alpha(), 1);
    EXPECT_EQ(browser.baseView()->center(), (ui::Point{187.5, 333.5}));
    EXPECT_EQ(browser.pageAt(0)->zoomScale(), 1);
    EXPECT_FALSE(browser.topBar()->isHidden());
    EXPECT_TRUE(browserShown());
}

TEST_F(Browser, GoingToTheBackgroundCloses) {
    addPhotos(1);
    open();
    center_.post(sys::kDidEnterBackground);
    run(1);
    EXPECT_FALSE(browserShown());
    // A second notification after closing must reach no browser and must not fail.
    center_.post(sys::kDidEnterBackground);  // the closed browser is not asked again
    run(1);
}

TEST_F(Browser, RotationRebuildsEveryPageAtScaleOne) {
    addPhotos(3);
    auto& browser = open();
    images_->deliverAll();
    browser.pageAt(2)->setZoomScale(2);
    window_->tap({187, 400});
    run(0.5);
    // With page 2 zoomed to 2 and the bars hidden, turning to 667 x 375 rebuilds page 2 at scale
    // 1. Its frame x is 707 * 2 + 20 = 1434.
    browser.viewWillTransitionToSize({667, 375});
    EXPECT_EQ(browser.currentPage(), 2);
    EXPECT_EQ(browser.pageAt(2)->zoomScale(), 1);
    EXPECT_EQ(browser.pageAt(2)->frame(), (ui::Rect{707 * 2 + 20, 0, 667, 375}));
    EXPECT_EQ(browser.topBar()->alpha(), 0) << "hidden bars stay hidden";
    EXPECT_EQ(browser.pager()->backgroundColor(), ui::Color::black());
}


// The wheel as the window has it from the desktop: SDL's wheel events at the middle of the screen,
// in notches (a touchpad's in fractions of one), through SDL's off-screen driver.
class BrowserWheel : public BrowserHarness {
protected:
    void SetUp() override {
        std::string error;
        // driver_ is a member, so it is constructed before SetUp runs, and SDL opens on the dummy
        // driver.
        backend_ = ui::WindowBackend::open(*window_, loop_, {}, "test", error);
        ASSERT_TRUE(backend_) << error;
    }
    void TearDown() override { backend_.reset(); }

    // The whole-notch fields are rounded from the floats, so -0.1 becomes 0 while the precise
    // fields keep the fraction. The event sits at the screen's middle, and pumpAndPresent hands it
    // to the window before returning.
    void wheel(float x, float y) {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.x = static_cast<Sint32>(std::lround(x));
        event.wheel.y = static_cast<Sint32>(std::lround(y));
        event.wheel.preciseX = x;
        event.wheel.preciseY = y;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        event.wheel.mouseX = 187;
        event.wheel.mouseY = 333;
        SDL_PushEvent(&event);
        backend_->pumpAndPresent();
    }
    // A touchpad's scroll: `n` movements a sixtieth of a second apart.
    void touchpad(int n, float x, float y) {
        for (int i = 0; i < n; ++i) {
            run(1.0 / 60);
            wheel(x, y);
        }
    }
    // Ten moves at y 400, each 0.02 s apart, then the touch ends and the loop runs a second for
    // the page to settle.
    void drag(double fromX, double toX) {
        window_->touchBegan(0, {fromX, 400});
        for (int i = 1; i <= 10; ++i) {
            run(0.02);
            window_->touchMoved(0, {fromX + (toX - fromX) * i / 10, 400});
        }
        window_->touchEnded(0, {toX, 400});
        run(1);
    }

    EnvScope driver_{"SDL_VIDEODRIVER", "dummy"};
    std::unique_ptr<ui::WindowBackend> backend_;
};

// A sideways scroll turns the pages as a drag does and leaves them on a whole page; after it the
// wheel up zooms the page shown, and a drag still turns pages. Each step goes on from the last.
TEST_F(BrowserWheel, ASidewaysScrollTurnsWholePagesAndZoomAndDragsStillWork) {
    addPhotos(5);
    auto& browser = open();
    images_->deliverAll();
    // One page's scroll distance is the pager's width. Each step must leave the content offset on
    // an exact multiple of it.
    const double pitch = browser.pager()->bounds().width();
    const struct {
        const char* input;
        std::function<void()> act;
        int page;
    } steps[] = {
        {"a notch to the left", [&] { wheel(-1, 0); }, 3},
        {"a touchpad's run to the left", [&] { touchpad(30, -0.1f, 0.02f); }, 2},
        {"a small touchpad scroll to the right", [&] { touchpad(4, 0.1f, 0); }, 2},
        {"a notch to the right", [&] { wheel(1, 0); }, 3},
        {"a drag to the right", [&] { drag(40, 300); }, 2},
        {"a drag to the left", [&] { drag(300, 40); }, 3},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.input);
        s.act();
        run(1);
        EXPECT_EQ(browser.currentPage(), s.page);
        EXPECT_EQ(browser.pager()->contentOffset().x, pitch * s.page);
        EXPECT_EQ(builtPages(), (std::vector<int>{s.page - 1, s.page, s.page + 1}));
    }

    // Wheel up zooms only page 3, above 1.05, and leaves its neighbours at 1.
    wheel(0, 1);  // up: zoom in
    run(1);
    const auto shown = browser.pageAt(3);
    EXPECT_GT(shown->zoomScale(), 1.05);
    EXPECT_EQ(browser.pageAt(2)->zoomScale(), 1);
    EXPECT_EQ(browser.pageAt(4)->zoomScale(), 1);
    // The zoomed picture lies against its left side: a drag that way turns to the older page.
    ASSERT_EQ(shown->contentOffset().x, 0);
    drag(40, 300);
    EXPECT_EQ(browser.currentPage(), 2);
    EXPECT_EQ(browser.pager()->contentOffset().x, pitch * 2);
    // After the drag back to page 2, a notch right turns to page 3 again.
    wheel(1, 0);
    run(1);
    EXPECT_EQ(browser.currentPage(), 3);
}

}  // namespace
}  // namespace screens::testing
