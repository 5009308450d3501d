// The application's page of the system settings: what it lists, what its switches change, and the
// application's states while it is shown and when it closes.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/notification_center.h"
#include "platform/core/run_loop.h"
#include "platform/settings/settings_app.h"
#include "platform/system/application.h"
#include "platform/ui/alert.h"
#include "platform/ui/slider.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"

namespace {

using sys::Permission;

class SettingsAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window gets a root view controller before the application launches.
        window.setRootViewController(std::make_shared<ui::ViewController>());
        for (const char* name : {sys::kWillResignActive, sys::kDidEnterBackground, sys::kWillEnterForeground,
                                 sys::kDidBecomeActive}) {
            // Records each of the four state notifications, in the order they are posted.
            observers.push_back(center.addObserver(name, [this, name](const core::Notification&) { states.push_back(name); }));
        }
        application.launch();
        // Drops the launch's own notifications, so each test sees only those the page causes.
        states.clear();
    }

    // Searches the window's root view by identifier; null when nothing matches, which tap()
    // asserts against.
    std::shared_ptr<ui::View> view(const std::string& id) { return window.rootView().findByIdentifier(id); }
    // A finger on the middle of a view.
    void tap(const std::string& id) {
        auto v = view(id);
        ASSERT_TRUE(v) << id;
        // Converts the center to window coordinates and taps there, so the tap goes through hit
        // testing and reaches whatever lies on top.
        window.tap(v->convertPointTo(v->bounds().center(), nullptr));
        // Runs posted work so the tap's effects are in place before the test checks them.
        loop.runPending();
    }
    std::string answerShown(Permission p) {
        auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(view(settings::PermissionPage::rowIdentifier(p)));
        // "(no row)" makes a missing row, or one that is not a cell, fail the comparison with a
        // readable value.
        return cell ? cell->detailTextLabel().text() : "(no row)";
    }
    std::optional<bool> switchShown(Permission p) {
        auto sw = std::dynamic_pointer_cast<ui::Switch>(view(settings::PermissionPage::switchIdentifier(p)));
        // nullopt keeps a missing switch apart from a switch that is off.
        return sw ? std::optional<bool>(sw->isOn()) : std::nullopt;
    }

    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    core::MainLoopScope scope{loop};
    core::NotificationCenter center;
    sys::Application application{loop, center};
    ui::Window window{{375, 812}, 1};
    std::vector<core::ObserverToken> observers;
    std::vector<std::string> states;
    // Camera is stored as refused and Microphone as granted; Photos and Location have no entry, so
    // they read as not asked.
    std::map<Permission, bool> stored{{Permission::Camera, false}, {Permission::Microphone, true}};
    std::vector<std::pair<Permission, bool>> changes;
    settings::SettingsApp app{window, application,
                              settings::PermissionAnswers{
                                  .answer = [this](Permission p) -> std::optional<bool> {
                                      const auto it = stored.find(p);
                                      // A missing entry means the permission was never answered.
                                      return it == stored.end() ? std::nullopt : std::optional<bool>(it->second);
                                  },
                                  .change =
                                      [this](Permission p, bool granted) {
                                          // Writing through to stored makes the page's next read
                                          // show the change, and changes keeps the order of the
                                          // flips.
                                          stored[p] = granted;
                                          changes.emplace_back(p, granted);
                                      },
                              },
                              [](std::string_view key) { return "<" + std::string(key) + ">"; }};
};

TEST_F(SettingsAppTest, ThePageListsEachPermissionWithItsAnswerAndASwitch) {
    app.open();
    EXPECT_FALSE(app.isOpen()) << "the page comes after the work that opened it";
    loop.runPending();
    ASSERT_TRUE(app.isOpen());
    struct Row {
        Permission permission;
        const char* answer;
        bool on;
    };
    // false shows NotAllowed with the switch off, true shows Allowed with it on, and no answer
    // shows NotAsked with it off.
    for (const Row& row : {Row{Permission::Camera, "<SystemSettings_NotAllowed>", false},
                           Row{Permission::Microphone, "<SystemSettings_Allowed>", true},
                           Row{Permission::Photos, "<SystemSettings_NotAsked>", false},
                           Row{Permission::Location, "<SystemSettings_NotAsked>", false}}) {
        SCOPED_TRACE(sys::permissionName(row.permission));
        EXPECT_EQ(answerShown(row.permission), row.answer);
        EXPECT_EQ(switchShown(row.permission), std::optional<bool>(row.on));
    }
    auto title = view("navigationTitle");
    ASSERT_TRUE(title);
    // A hit at the title's center must land inside the system view controller's view.
    EXPECT_TRUE(window.hitTest(title->convertPointTo(title->bounds().center(), nullptr))->isDescendantOf(
        *window.systemViewController()->view()))
        << "the page is in front";
}

TEST_F(SettingsAppTest, SwitchesChangeTheAnswersAndTheirRows) {
    app.open();
    loop.runPending();
    tap(settings::PermissionPage::switchIdentifier(Permission::Camera));
    tap(settings::PermissionPage::switchIdentifier(Permission::Microphone));
    tap(settings::PermissionPage::switchIdentifier(Permission::Location));
    // Each tap flips one switch: Camera from false to true, Microphone from true to false,
    // Location from unasked to true.
    EXPECT_EQ(changes, (std::vector<std::pair<Permission, bool>>{
                           {Permission::Camera, true}, {Permission::Microphone, false}, {Permission::Location, true}}));
    EXPECT_EQ(answerShown(Permission::Camera), "<SystemSettings_Allowed>");
    EXPECT_EQ(answerShown(Permission::Microphone), "<SystemSettings_NotAllowed>");
    EXPECT_EQ(switchShown(Permission::Location), std::optional<bool>(true));
}

TEST_F(SettingsAppTest, TheApplicationIsAwayWhileThePageIsShownAndComesBackWhenItCloses) {
    app.open();
    // A second open before the loop runs still produces a single resign and background pair.
    app.open();
    loop.runPending();
    EXPECT_EQ(states, (std::vector<std::string>{sys::kWillResignActive, sys::kDidEnterBackground}));
    EXPECT_EQ(application.state(), sys::ApplicationState::Background);
    states.clear();
    tap("settingsDone");
    EXPECT_FALSE(app.isOpen());
    // After Done, the page's view is no longer in the tree.
    EXPECT_FALSE(view("systemSettings"));
    EXPECT_EQ(states, (std::vector<std::string>{sys::kWillEnterForeground, sys::kDidBecomeActive}));
    EXPECT_EQ(application.state(), sys::ApplicationState::Active);
    states.clear();
    app.close();
    EXPECT_TRUE(states.empty()) << "a page that is not shown closes nothing";
}

TEST_F(SettingsAppTest, AlertsOfTheApplicationWaitBelowThePage) {
    app.open();
    loop.runPending();
    // The alert is shown while the page is up.
    window.alerts().show(ui::Alert("title", "message"));
    // Hit testing at the alert's center tells which layer is on top.
    auto alert = window.alerts().frontView();
    ASSERT_TRUE(alert);
    EXPECT_FALSE(window.hitTest(alert->convertPointTo(alert->bounds().center(), nullptr))->isDescendantOf(*alert))
        << "the alert is behind the page";
    tap("settingsDone");
    EXPECT_TRUE(window.hitTest(alert->convertPointTo(alert->bounds().center(), nullptr))->isDescendantOf(*alert))
        << "back in the application, the alert is in front";
}

}  // namespace
