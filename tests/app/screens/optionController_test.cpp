/*
 * Drives the settings screen through its navigation controller inside the screens fixture,
 * checking the table it builds, how each row and switch acts, and what it leaves in the setting
 * store and the analytics log. SetUp wires AppServices to the fixture's loop before any test calls
 * open(), which presents a fresh optionNaviController and takes its root optionController;
 * TearDown resets the services before the fixture goes away. URL openers, device profiles and
 * languages are swapped per case, and run() pumps the loop after each step that schedules work,
 * such as a push, a pop or a notification.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/screens/LineShare.h"
#include "app/screens/helpController.h"
#include "app/screens/optionController.h"
#include "app/screens/optionNaviController.h"
#include "app/screens/table04.h"
#include "app/shared/AppServices.h"
#include "app/shared/SettingFile.h"
#include "app/shared/common.h"
#include "app/shared/safeArea.h"
#include "platform/system/application.h"
#include "platform/ui/slider.h"
#include "tests/app/screens/ScreensFixture.h"
#include "tests/support/loop_beside.h"
#include "tests/support/stand_in_opener.h"

namespace {

class OptionTest : public screens::testing::ScreensFixture {
protected:
    // The profile string picks the simulated device; derived fixtures pass another one, so this
    // default applies only to plain OptionTest cases.
    explicit OptionTest(const std::string& profile = "notched-phone") : ScreensFixture(profile) {}
    void SetUp() override {
        ScreensFixture::SetUp();
        // Services are bound to the fixture's loop before any screen exists, and TearDown undoes
        // this in reverse order, resetting them before the base teardown.
        AppServices::configure(loop_);
    }
    void TearDown() override {
        AppServices::reset();
        ScreensFixture::TearDown();
    }
    // The flags and the transition are set on the new controller before present(), so they are
    // already in place when it is shown; ASSERT_TRUE only returns from this helper, so a caller
    // goes on after it unless it checks for a fatal failure.
    void open(bool reviewSwitch = true, bool iPhone15Pro = false) {
        navi_ = std::make_shared<screens::optionNaviController>(center_);
        navi_->in_RWriteSwichFlg = reviewSwitch;
        navi_->in_iPhone15ProFlg = iPhone15Pro;
        navi_->modalTransition = ui::ModalTransition::CrossDissolve;
        present(navi_);
        option_ = navi_->rootController();
        ASSERT_TRUE(option_);
    }
    ui::TableView& table() { return *option_->viTable; }
    // The screen counts as open while the root controller still has something presented over it.
    bool isOpen() const { return root_->presentedViewController() != nullptr; }
    // Collects the name field of each analytics line in file order: for a line holding
    // "name":"User_LensChange_Fixed", at points to the 8-character marker, so the name starts at
    // at + 8 and runs to the next quote. Lines without the marker are skipped, and a missing file
    // gives an empty list.
    std::vector<std::string> events() {
        std::ifstream in(sys::currentSandbox().analytics / "events.jsonl");
        std::vector<std::string> names;
        std::string line;
        while (std::getline(in, line)) {
            const auto at = line.find("\"name\":\"");
            if (at != std::string::npos) names.push_back(line.substr(at + 8, line.find('"', at + 8) - at - 8));
        }
        return names;
    }
    std::shared_ptr<screens::optionNaviController> navi_;
    std::shared_ptr<screens::optionController> option_;
};

// Checks four sections, the photo header and footer, the lens row with its disclosure arrow and
// current mode, and a back button that is actually visible on screen, not merely present.
TEST_F(OptionTest, TitlesHeadersAndTheVersionBlock) {
    open();
    EXPECT_EQ(option_->title, "Settings");
    EXPECT_EQ(table().numberOfSections(), 4);
    auto text = [&](const std::string& id) {
        auto v = std::dynamic_pointer_cast<ui::Label>(table().findByIdentifier(id));
        return v ? v->text() : std::string("<none>");
    };
    EXPECT_EQ(text("sectionHeader1"), app::localized("Head_Photo"));
    EXPECT_EQ(text("sectionFooter1"), app::localized("Burst_Msg"));
    // rfind from position 0 is a starts-with test: it returns 0 only when the block begins with
    // three newlines, the localized name, two spaces and v3.8.0.
    EXPECT_EQ(screens::optionVersionBlock().rfind("\n\n\n" + app::localized("Tarvo_CamHD") + "  v3.8.0\n", 0), 0u);
    auto lens = table().cellForRow({0, 1});
    ASSERT_TRUE(lens);
    EXPECT_EQ(lens->textLabel().text(), app::localized("Lens_Select_Title"));
    EXPECT_EQ(lens->accessory(), ui::CellAccessory::DisclosureIndicator);
    EXPECT_EQ(lens->detailTextLabel().text(), app::localized("Lens_Select_Auto"));
    EXPECT_TRUE(navi_->view()->findByIdentifier("actBtnBack")->isVisibleOnScreen());
}

// Runs once with the review switch off and once with it on. Section 3 holds two rows only when the
// switch is on and the stored status is 0 or 1, while status 2 leaves one row. Each status change
// is followed by reloadData, which is what makes the new status show.
TEST_F(OptionTest, ReviewRowFollowsTheStoredStatusOnEveryReload) {
    for (bool reviewSwitch : {false, true}) {
        SettingFile::setReviewReqStatus(0);
        open(reviewSwitch);
        EXPECT_EQ(table().numberOfRows(3), reviewSwitch ? 2 : 1);
        SettingFile::setReviewReqStatus(2);
        table().reloadData();
        EXPECT_EQ(table().numberOfRows(3), 1);
        SettingFile::setReviewReqStatus(1);
        table().reloadData();
        EXPECT_EQ(table().numberOfRows(3), reviewSwitch ? 2 : 1);
        // Closing the screen at the end of each pass lets the next pass open a fresh controller.
        option_->actBtnBack();
        run();
        EXPECT_FALSE(isOpen());
    }
}

// Each switch writes its setting into the store file at once: a fresh read of the file sees it.
TEST_F(OptionTest, EverySwitchWritesThroughAtOnce) {
    // Each case ties a switch identifier to its table row and to the getter that reads the setting
    // back.
    struct Case {
        const char* id;
        ui::IndexPath row;
        std::function<bool()> get;
    };
    const std::vector<Case> cases = {
        {"swGpsUse", {1, 0}, SettingFile::getSettingGpsUse},
        {"swGridDisp", {1, 1}, SettingFile::getSettingGridDisp},
        {"swDateInsert", {1, 2}, SettingFile::getSettingDateInsert},
        {"swFrontInversion", {1, 3}, SettingFile::getSettingFrontInversion},
        {"swBurst", {1, 4}, SettingFile::getSettingBurst},
        {"swVideoGpsUse", {2, 0}, SettingFile::getSettingVideoGpsUse},
        {"swStabiliza", {2, 1}, SettingFile::getSettingStabiliza},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Reading the stored value first keeps the test independent of the store's defaults.
        const bool before = c.get();
        auto cell = table().cellForRow(c.row);
        ASSERT_TRUE(cell);
        auto sw = std::dynamic_pointer_cast<ui::Switch>(cell->accessoryView());
        ASSERT_TRUE(sw);
        EXPECT_EQ(sw->identifier(), c.id);
        EXPECT_EQ(sw->isOn(), before);
        // The tap goes through the switch by its identifier, so both the switch state and the
        // stored value are checked to change.
        tapView(c.id);
        EXPECT_EQ(sw->isOn(), !before);
        // Reopening the store before reading makes the check see what reached the file.
        reopenStore();
        EXPECT_EQ(c.get(), !before);
        // Flipped back, through the switch again.
        tapView(c.id);
        reopenStore();
        EXPECT_EQ(c.get(), before);
    }
}

// The stored mode starts as automatic, so the pick list opens with its first entry ticked, as in
// "1", "0".
TEST_F(OptionTest, LensPickListStoresTheChoiceWithOneNoticeAndOneEvent) {
    SettingFile::setLensSelectAuto(true);
    open();
    EXPECT_TRUE(table().selectRow({0, 1}));
    run();
    auto list = std::dynamic_pointer_cast<screens::table04>(navi_->topViewController());
    ASSERT_TRUE(list);
    // i_Proc is 2 while the pick list is on top; after the pop it is back to 0 and scTable04 is
    // cleared.
    EXPECT_EQ(option_->i_Proc, 2);
    EXPECT_EQ(list->title, app::localized("Lens_Select_Title"));
    EXPECT_EQ(list->in_ArraySelect, (std::vector<std::string>{"1", "0"}));
    // Entry titles are shown with three leading spaces.
    EXPECT_EQ(list->tableView().cellForRow({0, 0})->textLabel().text(), "   " + app::localized("Lens_Select_Auto"));
    // Choosing the stored mode again: stored, no notice, no event.
    navi_->pop(true);
    run();
    EXPECT_TRUE(SettingFile::getLensSelectAuto());
    EXPECT_EQ(frontMessage(), "<no alert>");
    // events() reads the analytics file, so an empty list means nothing was logged for an
    // unchanged choice.
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(option_->i_Proc, 0);
    EXPECT_FALSE(option_->scTable04);
    // The other mode: one notice, one event, and the row says so.
    table().selectRow({0, 1});
    run();
    list = std::dynamic_pointer_cast<screens::table04>(navi_->topViewController());
    ASSERT_TRUE(list);
    // Ticking the second entry and popping hands the fixed mode back to the settings screen, which
    // stores it, shows one notice and logs one event.
    list->tableView().selectRow({0, 1});
    navi_->pop(true);
    run();
    EXPECT_FALSE(SettingFile::getLensSelectAuto());
    EXPECT_EQ(frontMessage(), app::localized("Lens_Select_Msg"));
    EXPECT_EQ(events(), std::vector<std::string>{"User_LensChange_Fixed"});
    // After the pop, the lens row's detail text shows the new mode.
    EXPECT_EQ(table().cellForRow({0, 1})->detailTextLabel().text(), app::localized("Lens_Select_Fixed"));
}

// A foreground notification while the pick list is on top leaves the screen open; the same
// notification with the help screen on top dismisses it.
TEST_F(OptionTest, ApplicationReturnClosesTheScreenButNotThePickList) {
    open();
    table().selectRow({0, 1});
    run();
    center_.post(sys::kWillEnterForeground);
    run();
    EXPECT_TRUE(isOpen());
    // Popping without animation and running the loop returns to the settings screen before the
    // help row is selected.
    navi_->pop(false);
    run();
    // From the help screen it closes.
    table().selectRow({0, 0});
    run();
    ASSERT_TRUE(std::dynamic_pointer_cast<screens::helpController>(navi_->topViewController()));
    center_.post(sys::kWillEnterForeground);
    run();
    EXPECT_FALSE(isOpen());
}

// One foreground observer is registered while the screen is open. Once the test drops its own
// references, the expired weak pointer shows that nothing else, the notification center included,
// keeps the controller alive, and the observer count falls to 0.
TEST_F(OptionTest, ForegroundObserverEndsWithTheScreen) {
    open();
    EXPECT_EQ(center_.observerCount(sys::kWillEnterForeground), 1u);
    option_->actBtnBack();
    run();
    std::weak_ptr<screens::optionController> weak = option_;
    option_.reset();
    navi_.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(center_.observerCount(sys::kWillEnterForeground), 0u);
    // Posting after the count reaches 0 checks that no handler runs on the destroyed controller.
    center_.post(sys::kWillEnterForeground);  // reaches nothing
}

// Selecting section 3 row 0 opens the share address at once, with no run() needed, and keeps the
// screen open. Once the opener is told it cannot handle the scheme, a second selection opens
// nothing more and shows the not-installed notice instead.
TEST_F(OptionTest, LineRowOpensTheMessengerOrSaysItIsMissing) {
    open();
    table().selectRow({3, 0});
    const std::string expected = screens::lineShareUrl(app::localized("LINE_MessageHD") + screens::kStorePageAddress);
    EXPECT_EQ(opener_->opened(), std::vector<std::string>{expected});
    EXPECT_EQ(frontMessage(), "<no alert>");
    EXPECT_TRUE(isOpen());
    opener_->setUnhandledSchemes({"line"});
    table().selectRow({3, 0});
    EXPECT_EQ(opener_->opened().size(), 1u);
    EXPECT_EQ(frontMessage(), app::localized("LINE_NotInstalled"));
}

// With status 0 and the switch on, the second row of section 3 exists and hands the review address
// to the opener.
TEST_F(OptionTest, ReviewRowOpensTheStorePage) {
    SettingFile::setReviewReqStatus(0);
    open(true);
    ASSERT_EQ(table().numberOfRows(3), 2);
    table().selectRow({3, 1});
    ASSERT_EQ(opener_->opened().size(), 1u);
    EXPECT_EQ(opener_->opened()[0], TARVO_REVIEW_URL);
}

// The desktop's answer comes later: the row says so when nothing took the store page, in the
// user's language, and the screen goes on meanwhile.
TEST_F(OptionTest, ReviewRowSaysWhenNothingOpensTheStorePage) {
    using Answer = test_support::StandInOpener::Answer;
    const struct {
        const char* lang;
        Answer answer;
        bool notice;
    } cases[] = {
        {"en", Answer::Opens, false},
        {"en", Answer::Fails, true},
        {"ja", Answer::Fails, true},
        {"en", Answer::HangsThenFails, true},
    };
    SettingFile::setReviewReqStatus(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lang << " " << static_cast<int>(c.answer));
        app::setLanguage(c.lang, screens::testing::kResources);
        test_support::StandInOpener standIn;
        standIn.answer(c.answer);
        const auto desktop = std::make_shared<test_support::CountingOpener>();
        sys::UrlOpenerScope scope(desktop);
        open(true);
        table().selectRow({3, 1});
        if (c.answer == Answer::HangsThenFails) {
            ASSERT_TRUE(test_support::runLoopUntil(loop_, [&] { return standIn.lastPid().has_value(); }));
            run(1);
            EXPECT_EQ(frontMessage(), "<no alert>");
            standIn.release();
        }
        // answers reaching 1 marks that the reply came back, after which any notice is on screen.
        ASSERT_TRUE(test_support::runLoopUntil(loop_, [&] { return desktop->answers == 1; }));
        EXPECT_EQ(standIn.opened(), std::vector<std::string>{TARVO_REVIEW_URL});
        EXPECT_EQ(frontMessage(), c.notice ? app::localized("ReviewPage_Non_Msg") : "<no alert>");
        // The notice is pressed away before dismissing, so the next case starts with no alert and
        // a closed screen.
        if (c.notice) window_.alerts().press(0);
        root_->dismiss(false);
        run(1);
    }
}

// Help is pushed with its localized title, and the navigation bar's back button returns to the
// settings screen.
TEST_F(OptionTest, HelpIsPushedAndTheBackButtonReturns) {
    open();
    table().selectRow({0, 0});
    run();
    auto help = std::dynamic_pointer_cast<screens::helpController>(navi_->topViewController());
    ASSERT_TRUE(help);
    EXPECT_EQ(help->title, app::localized("Help_Disp"));
    tapView("navigationBack");
    run();
    EXPECT_EQ(navi_->topViewController(), option_);
}

// The same fixture, on the pro device profile.
class OptionOnPro15Test : public OptionTest {
protected:
    OptionOnPro15Test() : OptionTest("notched-phone-pro") {}
};

// On the pro profile with the pro flag set, system versions 17.0 and 17.3 block the lens pick list
// with a notice, while 17.4 and 16.7 push it. DeviceScope applies the changed profile for one
// iteration only.
TEST_F(OptionOnPro15Test, LensRowShowsTheNoticeBelowSystem17_4) {
    for (const char* version : {"17.0", "17.3", "17.4", "16.7"}) {
        SCOPED_TRACE(version);
        sys::DeviceProfile p = sys::currentDevice();
        p.systemVersion = version;
        sys::DeviceScope scope(p);
        open(true, true);
        table().selectRow({0, 1});
        run();
        const bool locked = std::string(version) == "17.0" || std::string(version) == "17.3";
        EXPECT_EQ(frontMessage(), locked ? app::localized("Lens_Select_NotMsg") : "<no alert>");
        EXPECT_EQ(std::dynamic_pointer_cast<screens::table04>(navi_->topViewController()) != nullptr, !locked);
        // The notice is dismissed and the stack popped before closing, so each version starts from
        // a closed screen.
        if (locked) window_.alerts().press(0);
        navi_->popToRoot(false);
        option_->actBtnBack();
        run();
    }
}

// The pick list hides the status bar; on a notched screen its bar still stays below the notch,
// where the settings screen's bar is.
class OptionOnNotchedScreen : public OptionTest, public ::testing::WithParamInterface<std::string> {
protected:
    // The test parameter is the device profile name.
    OptionOnNotchedScreen() : OptionTest(GetParam()) {}
    // Returns the frame of a navigation bar item in screen coordinates, or an empty rect when the
    // item is missing.
    ui::Rect onScreen(const char* id) {
        auto v = navi_->navigationBar().findByIdentifier(id);
        return v ? v->convertRectTo(v->bounds(), nullptr) : ui::Rect{};
    }
};

// The settings title sits below the status bar height. After the pick list hides the status bar,
// the title keeps the same frame, the back button stays below that height, and the list's view
// starts under the navigation bar.
TEST_P(OptionOnNotchedScreen, PickListHeaderStaysBelowTheNotch) {
    ASSERT_TRUE(safeArea::isNotchedScreen(window_.screenSize()));
    // The status bar is set up for the notched size before opening, so the heights read below are
    // those of a notched screen.
    safeArea::setUpStatusBar(window_, window_.screenSize());
    open();
    ASSERT_TRUE(window_.isStatusBarShown());
    const double notch = window_.statusBarHeight();
    const ui::Rect settingsTitle = onScreen("navigationTitle");
    EXPECT_GE(settingsTitle.minY(), notch);
    table().selectRow({0, 1});
    run();
    auto list = std::dynamic_pointer_cast<screens::table04>(navi_->topViewController());
    ASSERT_TRUE(list);
    EXPECT_FALSE(window_.isStatusBarShown());
    EXPECT_EQ(onScreen("navigationTitle"), settingsTitle);
    EXPECT_GE(onScreen("navigationBack").minY(), notch);
    EXPECT_GE(list->view()->convertRectTo(list->view()->bounds(), nullptr).minY(),
              navi_->navigationBar().frame().maxY());
}

// Runs the suite on both notched profiles. The name generator drops the hyphens, since test
// parameter names may not contain them, so notched-phone-pro becomes notchedphonepro.
INSTANTIATE_TEST_SUITE_P(Profiles, OptionOnNotchedScreen, ::testing::Values("notched-phone", "notched-phone-pro"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });

}  // namespace
