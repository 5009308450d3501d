/*
 * Checks presentation, dismissal and container forwarding by the order of view controller
 * lifecycle callbacks, plus the window's alert queue and page turning. Recorder appends name.event
 * to a shared log for each callback, the fixture makes A the window's root and clears the log, and
 * a run loop on a manual clock separates what happens at a call from what only happens once
 * loop.runFor finishes the transition. Alerts are shown one at a time from a queue, and their
 * buttons are real views found by identifier.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/run_loop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/page_view_controller.h"
#include "platform/ui/window.h"

namespace {

using Log = std::vector<std::string>;

// Logs every lifecycle callback under the controller's name; the log is held by reference, so it
// must outlive the recorder.
class Recorder : public ui::ViewController {
public:
    Recorder(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    void viewDidLoad() override { log_.push_back(name_ + ".didLoad"); }
    void viewWillAppear(bool) override { log_.push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + ".didDisappear"); }

private:
    std::string name_;
    Log& log_;
};

class PresentationTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setRootViewController(a);
        // Clearing drops whatever installing A logged, so each test sees only what it causes.
        log.clear();
    }
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    core::MainLoopScope scope{loop};
    ui::Window window{{320, 480}, 1};
    // log is declared before a and b because their constructors bind a reference to it.
    Log log;
    std::shared_ptr<Recorder> a = std::make_shared<Recorder>("A", log);
    std::shared_ptr<Recorder> b = std::make_shared<Recorder>("B", log);
};

TEST_F(PresentationTest, PresentAndDismissInDocumentedOrder) {
    // The animated pass runs first, so B loads there; in the second pass B is already loaded and
    // no didLoad is expected.
    for (bool animated : {true, false}) {
        log.clear();
        ASSERT_TRUE(a->present(b, animated, [&] { log.push_back("presented"); }));
        const Log expectedAtOnce = animated ? Log{"B.didLoad", "A.willDisappear", "B.willAppear"}
                                            : Log{"A.willDisappear", "B.willAppear"};
        // Only the animated pass checks the callbacks made at present time.
        if (animated) {
            EXPECT_EQ(log, expectedAtOnce);
        }
        log.clear();
        // Finishing the transition sends the did callbacks and only then the completion.
        loop.runFor(1);
        EXPECT_EQ(log, (Log{"A.didDisappear", "B.didAppear", "presented"}));
        EXPECT_EQ(a->presentedViewController(), b);
        EXPECT_EQ(b->presentingViewController(), a);
        EXPECT_EQ(window.topViewController(), b);
        EXPECT_FALSE(a->view()->window());  // covered: off the window

        log.clear();
        b->dismiss(animated, [&] { log.push_back("dismissed"); });
        // Dismissal sends both will callbacks at the call, even without animation; the did
        // callbacks and the completion wait for the loop.
        EXPECT_EQ(log, (Log{"B.willDisappear", "A.willAppear"}));
        loop.runFor(1);
        EXPECT_EQ(log, (Log{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear", "dismissed"}));
        EXPECT_EQ(a->presentedViewController(), nullptr);
        EXPECT_EQ(b->presentingViewController(), nullptr);
        EXPECT_TRUE(a->view()->window());
        EXPECT_FALSE(b->view()->window());
    }
}

TEST_F(PresentationTest, SecondPresentIsRefused) {
    auto c = std::make_shared<Recorder>("C", log);
    ASSERT_TRUE(a->present(b, false));
    bool called = false;
    // A controller already presenting refuses a second present: the call returns false, the
    // completion never runs and the refused controller's view is never loaded.
    EXPECT_FALSE(a->present(c, false, [&] { called = true; }));
    loop.runFor(1);
    EXPECT_FALSE(called);
    EXPECT_FALSE(c->isViewLoaded());
}

TEST_F(PresentationTest, SelfDismissFromDidAppearWorks) {
    class Dummy : public Recorder {
    public:
        using Recorder::Recorder;
        void viewDidAppear(bool animated) override {
            Recorder::viewDidAppear(animated);
            // The dismiss starts from inside the did-appear callback; the one second run covers
            // both the present and this animated dismiss.
            dismiss(true);
        }
    };
    auto d = std::make_shared<Dummy>("D", log);
    a->present(d, false);
    loop.runFor(1);
    // D.didLoad comes first because nothing cleared the log after SetUp.
    EXPECT_EQ(log, (Log{"D.didLoad", "A.willDisappear", "D.willAppear", "A.didDisappear", "D.didAppear",
                        "D.willDisappear", "A.willAppear", "D.didDisappear", "A.didAppear"}));
}

TEST_F(PresentationTest, DismissingTheMiddleTakesDownTheTop) {
    auto c = std::make_shared<Recorder>("C", log);
    a->present(b, false);
    loop.runFor(1);
    b->present(c, false);
    loop.runFor(1);
    log.clear();
    // Dismissing from A takes down B and C above it: C goes first with no appearance callbacks for
    // B, then B and A trade places as in a single dismissal.
    a->dismiss(false);
    loop.runFor(1);
    EXPECT_EQ(log, (Log{"C.willDisappear", "C.didDisappear", "B.willDisappear", "A.willAppear", "B.didDisappear",
                        "A.didAppear"}));
    EXPECT_EQ(window.topViewController(), a);
    // Only A's view remains under the root view.
    EXPECT_EQ(window.rootView().subviews().size(), 1u);
}

TEST_F(PresentationTest, NavigationPushPopForwardsAppearance) {
    auto nav = std::make_shared<ui::NavigationController>(b);
    b->title = "First";
    a->present(nav, false);
    loop.runFor(1);
    log.clear();
    auto c = std::make_shared<Recorder>("C", log);
    c->title = "Second";
    // A push without animation forwards all five callbacks synchronously, before the loop runs.
    nav->push(c, false);
    EXPECT_EQ(log, (Log{"B.willDisappear", "C.didLoad", "C.willAppear", "B.didDisappear", "C.didAppear"}));
    EXPECT_EQ(c->navigationController(), nav.get());
    // The bar's title slot is a label.
    EXPECT_EQ(nav->navigationBar().findByIdentifier("navigationTitle")->className(), "Label");
    log.clear();
    // The back button pops.
    auto back = nav->navigationBar().findByIdentifier("navigationBack");
    ASSERT_TRUE(back && !back->isHidden());
    // Taps the centre of the back button in window coordinates.
    const auto p = back->convertPointTo(back->bounds().center(), nullptr);
    window.tap(p);
    loop.runFor(1);
    EXPECT_EQ(log, (Log{"C.willDisappear", "B.willAppear", "C.didDisappear", "B.didAppear"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST(AlertQueueTest, OneAtATimeInOrderAndPressByIndex) {
    ui::Window window({320, 480}, 1);
    Log log;
    auto& alerts = window.alerts();
    ui::Alert first("First", "one");
    // First has two buttons, Cancel at index 0 and Delete at index 1.
    first.addAction({"Cancel", ui::AlertActionStyle::Cancel, [&] { log.push_back("first.cancel"); }});
    first.addAction({"Delete", ui::AlertActionStyle::Destructive, [&] {
                         log.push_back("first.delete");
                         // An alert shown from a handler waits behind those already queued.
                         ui::Alert third("Third", "");
                         third.addAction({"OK", ui::AlertActionStyle::Default, [&] { log.push_back("third.ok"); }});
                         // Shown from inside the handler, Third queues behind Second instead of
                         // replacing First.
                         window.alerts().show(third);
                     }});
    ui::Alert second("Second", "two");
    second.addAction({"OK", ui::AlertActionStyle::Default, [&] { log.push_back("second.ok"); }});
    alerts.show(first);
    alerts.show(second);
    ASSERT_TRUE(alerts.hasAlert());
    EXPECT_EQ(alerts.front()->title, "First");
    EXPECT_EQ(alerts.queuedCount(), 1u);
    // Index 2 is past First's two buttons, so press refuses and nothing runs.
    EXPECT_FALSE(alerts.press(2));  // no such button
    EXPECT_TRUE(alerts.press(1));
    EXPECT_EQ(alerts.front()->title, "Second");
    // Buttons are real: a tap on the one shown presses it.
    auto ok = window.rootView().findByIdentifier("alertAction0");
    ASSERT_TRUE(ok);
    window.tap(ok->convertPointTo(ok->bounds().center(), nullptr));
    EXPECT_EQ(alerts.front()->title, "Third");
    EXPECT_TRUE(alerts.press(0));
    EXPECT_FALSE(alerts.hasAlert());
    // With the queue empty, press returns false.
    EXPECT_FALSE(alerts.press(0));
    // Cancel never ran, and each other handler ran once.
    EXPECT_EQ(log, (Log{"first.delete", "second.ok", "third.ok"}));
    EXPECT_EQ(window.rootView().findByIdentifier("alert"), nullptr);
}

// An alert taken back goes unanswered, in front or waiting; one pressed or taken back is not there.
TEST(AlertQueueTest, AnAlertTakenBackRunsNoHandlerAndTheNextComes) {
    ui::Window window({320, 480}, 1);
    Log log;
    auto& alerts = window.alerts();
    auto alert = [&log](const std::string& title) {
        ui::Alert a(title, "");
        a.addAction({"OK", ui::AlertActionStyle::Default, [&log, title] { log.push_back(title + ".ok"); }});
        return a;
    };
    // show returns a handle used later to withdraw that alert.
    const auto first = alerts.show(alert("First"));
    const auto second = alerts.show(alert("Second"));
    const auto third = alerts.show(alert("Third"));
    // Withdrawing a waiting alert leaves only Third queued behind First.
    EXPECT_TRUE(alerts.withdraw(second));
    EXPECT_EQ(alerts.queuedCount(), 1u);
    // Withdrawing the one in front brings the next forward and puts its view last under the root
    // view, in front of the rest.
    EXPECT_TRUE(alerts.withdraw(first));
    ASSERT_TRUE(alerts.hasAlert());
    EXPECT_EQ(alerts.front()->title, "Third");
    ASSERT_EQ(window.rootView().subviews().back(), alerts.frontView()) << "the next one is on screen";
    EXPECT_TRUE(alerts.press(0));
    // A pressed alert and an already withdrawn one can no longer be withdrawn.
    EXPECT_FALSE(alerts.withdraw(third));
    EXPECT_FALSE(alerts.withdraw(first));
    EXPECT_FALSE(alerts.hasAlert());
    EXPECT_FALSE(window.rootView().findByIdentifier("alert"));
    EXPECT_EQ(log, (Log{"Third.ok"}));
}

TEST(AlertQueueTest, AlertTakesEveryTouch) {
    ui::Window window({320, 480}, 1);
    // A view covering the whole window lies under the alert, and the alert has no buttons.
    auto under = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 480));
    under->setIdentifier("under");
    window.rootView().addSubview(under);
    window.alerts().show(ui::Alert("T", "M"));
    // The alert's own view is expected to catch even a touch in a corner.
    EXPECT_NE(window.hitTest({5, 5})->identifier(), "under");
}

// Where the box of the alert in front lies in the window, and its first button within the box.
struct AlertPlace {
    ui::Rect box;
    // Stays -1 when no first button is found.
    double firstButtonTop = -1;
};
// Reads the frame of the alertBox view inside the front alert's view and, within that box, the top
// of the alertAction0 button.
AlertPlace placeOfFrontAlert(ui::Window& window) {
    AlertPlace place;
    for (const auto& v : window.alerts().frontView()->subviews()) {
        if (v->identifier() != "alertBox") continue;
        place.box = v->frame();
        for (const auto& b : v->subviews())
            if (b->identifier() == "alertAction0") place.firstButtonTop = b->frame().minY();
    }
    return place;
}

TEST(AlertPlaceTest, AMenuOpensAtItsAnchorAndABareMenuHasNoStripAboveItsRows) {
    const struct {
        const char* name;
        std::string title;
        std::optional<ui::Rect> anchor;
        ui::Rect box;
        double firstButtonTop;
    } cases[] = {
        // Four rows of 44 without a title: the box is their height and they start at its top.
        {"centred", "", std::nullopt, {(1024 - 270) / 2.0, (1366 - 176) / 2.0, 270, 176}, 0},
        // Below an item near the right edge: kept 8 points inside the screen.
        {"anchored at the right", "", ui::Rect{950, 50, 44, 44}, {1024 - 8 - 270, 102, 270, 176}, 0},
        // Centred under an item in the middle.
        {"anchored in the middle", "", ui::Rect{490, 50, 44, 44}, {512 - 135, 102, 270, 176}, 0},
        // No room below: above the item.
        {"anchored at the bottom", "", ui::Rect{490, 1300, 44, 44}, {512 - 135, 1300 - 8 - 176, 270, 176}, 0},
    };
    // Worked numbers for the cases: four rows of 44 give 176; centred, x = (1024 - 270) / 2 = 377
    // and y = (1366 - 176) / 2 = 595; the right anchor's centre 972 plus 135 would pass 1024, so x
    // becomes 1024 - 8 - 270 = 746; an anchor at y 50 with height 44 ends at 94 and the box starts
    // 8 below, at 102; at the bottom, 1344 + 8 + 176 passes 1366, so the box goes above, at 1300 -
    // 8 - 176 = 1116.
    for (const auto& c : cases) {
        // Each case uses a fresh window so an earlier menu does not stay queued in front.
        ui::Window window({1024, 1366}, 1);
        ui::Alert menu(c.title, "");
        // Four buttons without handlers.
        for (const char* t : {"A", "B", "C", "Cancel"}) menu.addAction({t, ui::AlertActionStyle::Default, {}});
        menu.anchor = c.anchor;
        window.alerts().show(menu);
        const AlertPlace place = placeOfFrontAlert(window);
        auto values = [](const ui::Rect& r) { return std::vector<double>{r.minX(), r.minY(), r.width(), r.height()}; };
        EXPECT_EQ(values(place.box), values(c.box)) << c.name;
        EXPECT_EQ(place.firstButtonTop, c.firstButtonTop) << c.name;
    }
    // With a title the rows start below it.
    ui::Window window({1024, 1366}, 1);
    // addAction returns the alert, so the call chains straight into show.
    window.alerts().show(ui::Alert("Title", "").addAction({"OK", ui::AlertActionStyle::Default, {}}));
    EXPECT_GT(placeOfFrontAlert(window).firstButtonTop, 20);
}

}  // namespace

namespace {

TEST_F(PresentationTest, PagesTurnBySwipeAndFromCode) {
    auto pager = std::make_shared<ui::PageViewController>();
    auto c = std::make_shared<Recorder>("C", log);
    // Fixed pages instead of a data source; the change callback records each index turned to.
    pager->setPages({b, c});
    std::vector<std::size_t> changes;
    pager->onPageChanged = [&](ui::PageViewController&, std::size_t i) { changes.push_back(i); };
    a->present(pager, false);
    loop.runFor(1);
    EXPECT_EQ(pager->currentIndex(), 0u);
    log.clear();
    // A 200 point swipe to the left turns to page 1 and completes at touchEnded with no loop run,
    // C's first load included.
    window.touchBegan(1, {300, 200});
    window.touchMoved(1, {250, 200});
    window.touchMoved(1, {100, 205});
    window.touchEnded(1, {100, 205});
    EXPECT_EQ(pager->currentIndex(), 1u);
    EXPECT_EQ(changes, std::vector<std::size_t>{1});
    EXPECT_EQ(log, (Log{"B.willDisappear", "C.didLoad", "C.willAppear", "B.didDisappear", "C.didAppear"}));
    // A short swipe springs back; past the last page nothing turns.
    window.touchBegan(1, {300, 200});
    window.touchMoved(1, {250, 200});
    window.touchEnded(1, {250, 200});
    EXPECT_EQ(pager->currentIndex(), 1u);
    // Index 2 is past the two pages, so setCurrentIndex refuses.
    EXPECT_FALSE(pager->setCurrentIndex(2, false));
    EXPECT_TRUE(pager->setCurrentIndex(0, false));
    // Turning from code succeeds but does not call onPageChanged, so the count stays 1.
    EXPECT_EQ(changes.size(), 1u);
    // B's view is back in the window after returning to page 0.
    EXPECT_TRUE(b->view()->window());
}

}  // namespace
