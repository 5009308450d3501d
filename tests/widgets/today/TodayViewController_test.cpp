/*
 * Exercises the today strip's controller inside a real ui::Window, driving taps through the
 * window's touch dispatch and a manually clocked run loop. Each test builds or rebuilds a
 * TodayViewController around a URL opener, taps its photo or video button, and then checks three
 * things: the launch mode left in the app-group defaults, the URLs the opener was asked for, and
 * the hidden state and text of the mode notice. SettingsFixture supplies the app-group defaults
 * the controller writes to. Tests that swap in a new controller must set it as the window's root
 * again before tapping, so that taps reach its buttons.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shared/LaunchMode.h"
#include "app/shared/Localization.h"
#include "platform/core/clock.h"
#include "platform/core/run_loop.h"
#include "platform/system/url_opener.h"
#include "platform/ui/window.h"
#include "tests/app/shared/settings_fixture.h"
#include "tests/support/lock_holder.h"
#include "widgets/today/TodayViewController.h"

namespace {

// The strip in a window of its own, taps going through the window's touch dispatch.
class TodayViewControllerTest : public SettingsFixture {
protected:
    // Setting the root queues work on the loop; running it here means the controller's buttons
    // exist and have frames before any test taps.
    TodayViewControllerTest() {
        window_.setRootViewController(controller_);
        loop_.runPending();
    }
    // Detaches the controller before the members go away, so the window is never left pointing at
    // a controller that is being destroyed.
    ~TodayViewControllerTest() override { window_.setRootViewController(nullptr); }

    // Taps the centre of the button's frame in window coordinates; for example, a frame at (10, 5)
    // sized 140 x 40 is tapped at (80, 25). The ASSERT only returns from this helper, so the
    // calling test carries on after a null button. Running the loop afterwards lets any work
    // queued by the tap finish before the test checks the result.
    void tap(const std::shared_ptr<ui::Button>& button) {
        ASSERT_TRUE(button);
        const ui::Rect f = button->frame();
        window_.tap({f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2});
        loop_.runPending();
    }

    // With a manual clock, time advances only when the test moves it, so runPending runs just what
    // is already due.
    core::RunLoop loop_{std::make_shared<core::ManualClock>()};
    // Declared after loop_, so it is constructed after the loop and destroyed before it.
    core::MainLoopScope mainLoop_{loop_};
    // 320 points wide, as tall as the strip, at one pixel per point.
    ui::Window window_{{320, TodayViewController::kStripHeight}, 1};
    std::shared_ptr<sys::RecordingUrlOpener> opener_ = std::make_shared<sys::RecordingUrlOpener>();
    // Declared after opener_, which must already exist when it is handed to the controller.
    std::shared_ptr<TodayViewController> controller_ = std::make_shared<TodayViewController>(opener_);
};

TEST_F(TodayViewControllerTest, EachButtonStoresItsModeAndThenOpensTheApplication) {
    struct Case {
        const char* label;
        std::vector<const char*> taps;
        const char* stored;
    };
    const Case cases[] = {
        {"photo", {"photo"}, "photo"},
        {"video", {"video"}, "video"},
        {"photo then video: the later tap wins", {"photo", "video"}, "video"},
        {"video then photo", {"video", "photo"}, "photo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Clears the stored mode so that every case starts with nothing left over from the one
        // before.
        appGroupDefaults()->removeObject(kLaunchModeKey);
        // A fresh opener and controller per case, so that opened() counts only this case's taps.
        opener_ = std::make_shared<sys::RecordingUrlOpener>();
        controller_ = std::make_shared<TodayViewController>(opener_);
        window_.setRootViewController(controller_);
        for (const std::string tapped : c.taps) tap(tapped == "photo" ? controller_->photobtn() : controller_->videobtn());
        EXPECT_EQ(appGroupDefaults()->stringForKey(kLaunchModeKey), c.stored);
        // Expects one open request per tap, always for the application's bare scheme URL.
        EXPECT_EQ(opener_->opened(), std::vector<std::string>(c.taps.size(), "tarvocamerahd://"));
    }
}

// The opener is asked only once the mode is in the file, so the application it brings up finds it.
TEST_F(TodayViewControllerTest, TheModeIsStoredBeforeTheUrlIsOpened) {
    // Reads the stored mode at the moment open is called, which shows the write has already
    // happened by then; the completion is never called.
    struct CheckingOpener final : sys::UrlOpener {
        std::optional<std::string> modeSeen;
        void open(const std::string&, sys::OpenCompletion) override {
            modeSeen = appGroupDefaults()->stringForKey(kLaunchModeKey);
        }
    };
    auto checking = std::make_shared<CheckingOpener>();
    controller_ = std::make_shared<TodayViewController>(checking);
    window_.setRootViewController(controller_);
    tap(controller_->videobtn());
    EXPECT_EQ(checking->modeSeen, "video");
}

// The width of 0 leaves the width to the host. The update is run twice to show the height does not
// drift from 50 after repeated updates, and each update reports new data.
TEST_F(TodayViewControllerTest, HeightIsFiftyAfterLoadingAndAfterEveryUpdate) {
    EXPECT_EQ(controller_->preferredContentSize().height, 50);
    EXPECT_EQ(controller_->preferredContentSize().width, 0) << "the host's width";
    for (int i = 0; i < 2; ++i) {
        std::optional<NCUpdateResult> result;
        controller_->widgetPerformUpdateWithCompletionHandler([&](NCUpdateResult r) { result = r; });
        EXPECT_EQ(result, NCUpdateResult::NewData);
        EXPECT_EQ(controller_->preferredContentSize().height, 50);
    }
}

// The opener reports failure, yet the mode written before the open is still there to be taken
// afterwards.
TEST_F(TodayViewControllerTest, AFailingOpenerLeavesTheModeWaiting) {
    opener_->setResult(false);
    tap(controller_->photobtn());
    EXPECT_EQ(takeLaunchMode(*appGroupDefaults()), "photo");
}

// Another process keeps the shared file locked: the tap cannot leave its mode and the strip says
// so over its buttons, in the language it runs in; the buttons still take the next tap, and the
// application is still brought up.
TEST_F(TodayViewControllerTest, AModeThatCannotBeHandedOverIsSaid) {
    const std::filesystem::path resources = std::filesystem::path(TARVO_BINARY_DIR) / "resources";
    struct Case {
        const char* lang;
        const char* said;
    };
    const Case cases[] = {
        {"en", "The mode could not be passed on to the camera, which opens in its last mode."},
        {"ja", "撮影モードをカメラに渡せませんでした。カメラは前回のモードで開きます。"},
    };
    // Holding the defaults' lock file from this test makes the controller's write of the mode fail
    // for both languages.
    LockHolder holder(appGroupDefaults()->lockFilePath());
    ASSERT_TRUE(holder.holding());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        // Switches the localized strings before the controller is built, so that the notice is in
        // that language.
        ASSERT_TRUE(app::setLanguage(c.lang, resources));
        opener_ = std::make_shared<sys::RecordingUrlOpener>();
        controller_ = std::make_shared<TodayViewController>(opener_);
        window_.setRootViewController(controller_);
        const auto notice = controller_->modeNotice();
        ASSERT_TRUE(notice);
        // Before any tap, the notice is present but hidden.
        EXPECT_TRUE(notice->isHidden());
        // A second tap while the write still fails keeps the notice shown with the same text, and
        // it still brings up the application.
        for (int i = 0; i < 2; ++i) {
            tap(controller_->videobtn());
            EXPECT_FALSE(notice->isHidden());
            EXPECT_EQ(notice->text(), c.said);
        }
        EXPECT_EQ(opener_->opened(), std::vector<std::string>(2, "tarvocamerahd://"));
    }
    // Puts the language back and frees the lock so later tests are unaffected. A fresh
    // UserDefaults then reads the file as it is on disk and confirms that no mode was ever
    // written.
    app::setLanguage("en", resources);
    holder.release();
    EXPECT_EQ(std::make_shared<store::UserDefaults>(sys::currentSandbox().preferences, AppGroupSuiteName)->objectForKey(kLaunchModeKey),
              std::nullopt);
}

// A mode that is handed over leaves no notice.
TEST_F(TodayViewControllerTest, AModeHandedOverShowsNoNotice) {
    // After a tap whose write succeeds, the notice exists but stays hidden.
    tap(controller_->photobtn());
    ASSERT_TRUE(controller_->modeNotice());
    EXPECT_TRUE(controller_->modeNotice()->isHidden());
}

}  // namespace
