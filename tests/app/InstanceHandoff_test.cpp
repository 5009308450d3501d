#include "app/InstanceHandoff.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/camera/screen/CameraSeams.h"
#include "app/shared/AppDelegate.h"
#include "app/shared/LaunchMode.h"
#include "app/shared/SettingFile.h"
#include "platform/system/url_opener.h"
#include "tests/app/shared/settings_fixture.h"

namespace {

using sys::Handoff;

TEST(InstanceHandoffFor, TheQuickActionWinsOverTheUrl) {
    EXPECT_EQ(app::handoffFor(std::nullopt, std::nullopt), Handoff{});
    EXPECT_EQ(app::handoffFor("tarvocamerahd://", std::nullopt), (Handoff{Handoff::Kind::Url, "tarvocamerahd://"}));
    EXPECT_EQ(app::handoffFor("tarvocamerahd://", "ITEM_1"), (Handoff{Handoff::Kind::QuickAction, "ITEM_1"}));
    for (const char* unsafe : {"", "tarvocamerahd://\nquick-action ITEM_1", "$(reboot)", "tarvocamerahd:// x"}) {
        EXPECT_EQ(app::handoffFor(unsafe, std::nullopt), Handoff{}) << unsafe;
    }
}

// A URL whose line would pass the hand-off's limit only brings the running application up, and
// the start says why; one that just fits travels, and says nothing.
TEST(InstanceHandoffFor, AUrlTooLongForTheLineOnlyBringsTheApplicationUp) {
    const std::string fits = "tarvocamerahd://" + std::string(sys::kMaxHandoffLine - 20, 'x');
    const std::string tooLong = fits + "x";
    EXPECT_EQ(app::handoffFor(fits, std::nullopt), (Handoff{Handoff::Kind::Url, fits}));
    EXPECT_EQ(app::handoffNote(fits, std::nullopt), std::nullopt);
    EXPECT_EQ(app::handoffFor(tooLong, std::nullopt), Handoff{});
    EXPECT_EQ(app::handoffNote(tooLong, std::nullopt),
              "the address is too long to pass on (4093 bytes, at most 4092); the running TarvoCameraHD only comes to the front");
    EXPECT_EQ(app::handoffNote(tooLong, "ITEM_1"), std::nullopt) << "the quick action goes instead";
    EXPECT_EQ(app::handoffNote("tarvocamerahd:// x", std::nullopt), std::nullopt) << "not an address to pass on at all";
}

// The running application with its real delegate; observers stand in for the camera screen, which
// clears a pending quick action when it resigns and reads the launch mode when it becomes active.
class InstanceHandoffTest : public SettingsFixture {
protected:
    InstanceHandoffTest() {
        SettingFile::initDataSet1();
        application_.setDelegate(std::make_shared<AppDelegate>(application_));
        application_.launch();
        tokens_.push_back(center_.addObserver(sys::kWillResignActive, [this](const core::Notification&) {
            events_.push_back("resign");
            SettingFile::set3DMenuProc(MenuProcNone);
        }));
        tokens_.push_back(center_.addObserver(sys::kWillEnterForeground, [this](const core::Notification&) {
            events_.push_back("foreground");
        }));
        for (const auto& [name, label] : {std::pair{sys::kDidBecomeActive, "active"}, std::pair{sys::kDidReopen, "reopen"}}) {
            tokens_.push_back(center_.addObserver(name, [this, label](const core::Notification&) {
                events_.push_back(std::string(label) + " menu " + std::to_string(SettingFile::get3DMenuProc()) + " mode " +
                                  takeLaunchMode(*appGroupDefaults()).value_or("-"));
            }));
        }
    }

    void apply(const Handoff& handoff) {
        app::applyHandoff(application_, handoff, [this] { events_.push_back("front"); });
    }

    core::RunLoop loop_{std::make_shared<core::ManualClock>()};
    core::NotificationCenter center_;
    sys::Application application_{loop_, center_};
    std::vector<core::ObserverToken> tokens_;
    std::vector<std::string> events_;
};

// In front, the application stays in front: no resign (which would end a recording); the screen
// hears of the reopening with the quick action stored.
TEST_F(InstanceHandoffTest, InFrontAQuickActionIsStoredBeforeTheReopening) {
    apply({Handoff::Kind::QuickAction, "ITEM_2"});
    EXPECT_EQ(events_, (std::vector<std::string>{"front", "reopen menu 2 mode -"}));
    EXPECT_EQ(application_.state(), sys::ApplicationState::Active);
}

// Resigned already (the screen cleared its quick action then), it becomes active with the new one.
TEST_F(InstanceHandoffTest, AwayAQuickActionIsStoredBeforeTheActivation) {
    application_.resignActive();
    events_.clear();
    apply({Handoff::Kind::QuickAction, "ITEM_2"});
    EXPECT_EQ(events_, (std::vector<std::string>{"front", "active menu 2 mode -"}));
    EXPECT_EQ(application_.state(), sys::ApplicationState::Active);
}

TEST_F(InstanceHandoffTest, TheWidgetsUrlLetsTheActivationApplyAndClearTheLaunchMode) {
    ASSERT_TRUE(writeLaunchMode(*appGroupDefaults(), "video"));
    apply({Handoff::Kind::Url, "tarvocamerahd://"});
    EXPECT_EQ(events_, (std::vector<std::string>{"front", "reopen menu 0 mode video"}));
    EXPECT_FALSE(appGroupDefaults()->objectForKey(kLaunchModeKey));
}

// Nothing beyond bringing the application up: another scheme, a host or a query change no state.
TEST_F(InstanceHandoffTest, OtherUrlsOnlyBringTheApplicationUp) {
    for (const char* url : {"tarvocamerahd://settings?reset=1", "https://example.com/", "file:///etc/passwd"}) {
        SCOPED_TRACE(url);
        events_.clear();
        SettingFile::set3DMenuProc(MenuProcNone);  // as the screen's resign leaves it
        const auto before = SettingFile::defaults()->storedValues();
        apply({Handoff::Kind::Url, url});
        EXPECT_EQ(events_, (std::vector<std::string>{"front", "reopen menu 0 mode -"}));
        EXPECT_EQ(SettingFile::defaults()->storedValues(), before);
    }
}

// The settings address is the system's: it opens the page of the system settings, which comes to
// the front itself and sends the application away; the application is neither brought back nor
// told of a reopening, in front or already away behind that page.
TEST_F(InstanceHandoffTest, TheSettingsAddressGoesToTheSystemNotToTheApplication) {
    const auto system = std::make_shared<sys::RecordingUrlOpener>();
    sys::UrlOpenerScope scope(system);
    for (const sys::ApplicationState state : {sys::ApplicationState::Active, sys::ApplicationState::Background}) {
        SCOPED_TRACE(static_cast<int>(state));
        if (state == sys::ApplicationState::Background) application_.enterBackground();
        events_.clear();
        apply({Handoff::Kind::Url, camera::kOpenSettingsURL});
        EXPECT_EQ(events_, std::vector<std::string>{});
        EXPECT_EQ(application_.state(), state);
    }
    EXPECT_EQ(system->opened(), (std::vector<std::string>(2, camera::kOpenSettingsURL)));
}

TEST_F(InstanceHandoffTest, FromTheBackgroundTheApplicationComesToTheForegroundFirst) {
    application_.enterBackground();
    events_.clear();
    apply({});
    EXPECT_EQ(events_, (std::vector<std::string>{"front", "foreground", "active menu 0 mode -"}));
}

}  // namespace
