/*
 * Exercises AppDelegate against a simulated sys::Application that runs on a manual-clock run loop.
 * The tests cover three things: a shortcut type stores its menu proc, launching starts the
 * services once, and opening a URL changes no stored setting. The rest follow the background task
 * that each report of entering the background begins. That task must end at whichever comes first:
 * 30 s of run-loop time, becoming active, or the platform's own expiry. staleEndCount shows that
 * no task was ended a second time. Time moves only through loop.runFor, so every deadline here is
 * exact.
 */
#include "app/shared/AppDelegate.h"

#include <memory>
#include <optional>

#include "app/shared/SettingFile.h"
#include "tests/app/shared/settings_fixture.h"

namespace {

// One table row: a shortcut type's text and the menu proc it should store, or nullopt when the
// type is not known.
struct ShortcutCase {
    const char* type;
    std::optional<std::int64_t> menuProc;
};

class ShortcutTypes : public SettingsFixture, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(ShortcutTypes, StoresTheMenuProcOfKnownTypesOnly) {
    const auto& c = GetParam();
    EXPECT_EQ(menuProcForShortcutType(c.type), c.menuProc);

    // The menu proc is set to MenuProcNone first, so an unknown type can be seen to leave it
    // unchanged.
    SettingFile::initDataSet1();
    ASSERT_TRUE(SettingFile::set3DMenuProc(MenuProcNone));
    auto clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop(clock);
    core::NotificationCenter center;
    sys::Application app(loop, center);
    auto delegate = std::make_shared<AppDelegate>(app);
    app.setDelegate(delegate);
    std::optional<bool> handled;
    // The completion records whether the delegate handled the item; it must report true exactly
    // when the type is known.
    app.handleShortcutItem(c.type, [&](bool h) { handled = h; });
    EXPECT_EQ(SettingFile::get3DMenuProc(), c.menuProc.value_or(MenuProcNone));
    EXPECT_EQ(handled, std::optional<bool>(c.menuProc.has_value()));
}

// Only the exact texts ITEM_1 to ITEM_3 are known: a lower-case name, ITEM_4, a trailing space and
// the empty text are all unknown.
INSTANTIATE_TEST_SUITE_P(Table, ShortcutTypes,
                         ::testing::Values(ShortcutCase{"ITEM_1", MenuProcSelfie}, ShortcutCase{"ITEM_2", MenuProcVideo},
                                           ShortcutCase{"ITEM_3", MenuProcPhoto}, ShortcutCase{"item_2", std::nullopt},
                                           ShortcutCase{"ITEM_4", std::nullopt}, ShortcutCase{"ITEM_1 ", std::nullopt},
                                           ShortcutCase{"", std::nullopt}),
                         [](const auto& info) {
                             // gtest names allow only letters, digits and underscores, so other
                             // characters become '_'; the index keeps rows distinct, e.g. "ITEM_1
                             // " at index 5 becomes T5_ITEM_1_ and "" at index 6 becomes T6_.
                             std::string n;
                             for (char ch : std::string(info.param.type)) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return "T" + std::to_string(info.index) + "_" + n;
                         });

class AppDelegateTest : public SettingsFixture {
protected:
    // The delegate is attached in the constructor body; by then the member initialisers, which run
    // in declaration order, have built both app and delegate.
    AppDelegateTest() { app.setDelegate(delegate); }

    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    core::NotificationCenter center;
    // The platform would let a task run longer than the delegate keeps it.
    sys::Application app{loop, center, 600.0};
    int servicesStarted = 0;
    // The callback counts the service starts, so a test can check that exactly one happened.
    std::shared_ptr<AppDelegate> delegate = std::make_shared<AppDelegate>(app, [this] { ++servicesStarted; });
};

TEST_F(AppDelegateTest, LaunchStartsTheServicesOnce) {
    EXPECT_TRUE(app.launch());
    EXPECT_EQ(servicesStarted, 1);
    EXPECT_EQ(app.supportedInterfaceOrientations(), 30u);
}

TEST_F(AppDelegateTest, EveryUrlIsAcceptedAndChangesNothing) {
    SettingFile::initDataSet1();
    const auto before = store().storedValues();
    EXPECT_TRUE(app.handleOpenURL("tarvocamerahd://"));
    EXPECT_TRUE(app.handleOpenURL("https://example.com/other"));
    EXPECT_EQ(store().storedValues(), before);
}

TEST_F(AppDelegateTest, BackgroundTaskEndsAfterThirtySeconds) {
    app.launch();
    app.enterBackground();
    const auto task = delegate->bgTask();
    ASSERT_NE(task, sys::kInvalidBackgroundTask);
    // At 29.9 s the task is still open; 0.2 s later, at 30.1 s, the delegate has ended it and
    // cleared its handle.
    loop.runFor(29.9);
    EXPECT_TRUE(app.isBackgroundTaskOpen(task));
    loop.runFor(0.2);
    EXPECT_FALSE(app.isBackgroundTaskOpen(task));
    EXPECT_EQ(delegate->bgTask(), sys::kInvalidBackgroundTask);
    // A long run after the end shows that no later timer or expiry tries to end the task again.
    loop.runFor(1000);
    EXPECT_EQ(app.staleEndCount(), 0u);
}

TEST_F(AppDelegateTest, ForegroundEndsTheTaskAtOnceAndTheTimerFindsNothing) {
    app.launch();
    app.enterBackground();
    const auto task = delegate->bgTask();
    loop.runFor(5);
    // Becoming active at 5 s ends the task at once; the 30 s timer that fires later must find
    // nothing to end.
    app.becomeActive();
    EXPECT_FALSE(app.isBackgroundTaskOpen(task));
    EXPECT_EQ(delegate->bgTask(), sys::kInvalidBackgroundTask);
    loop.runFor(60);
    EXPECT_EQ(app.staleEndCount(), 0u);
}

// Leaving, coming back and leaving again within 30 s: the first task's timer must not end the second.
TEST_F(AppDelegateTest, LeavingTwiceWithinThirtySecondsKeepsTheNewerTask) {
    app.launch();
    app.enterBackground();
    const auto first = delegate->bgTask();
    loop.runFor(5);
    app.becomeActive();
    loop.runFor(5);
    app.enterBackground();  // t = 10 s
    const auto second = delegate->bgTask();
    // Unless the two handles differ, the checks below could not tell the first task's timer from
    // the second's.
    ASSERT_NE(second, first);

    loop.runFor(25);  // t = 35 s: past the first task's 30 s
    EXPECT_TRUE(app.isBackgroundTaskOpen(second));
    EXPECT_EQ(delegate->bgTask(), second);

    loop.runFor(5.1);  // t = 40.1 s: the second task's own 30 s are over
    EXPECT_FALSE(app.isBackgroundTaskOpen(second));
    EXPECT_EQ(app.staleEndCount(), 0u) << "no task was ended twice";
}

TEST_F(AppDelegateTest, PlatformExpiryEndsTheTaskOnce) {
    // The platform gives this app only 10 s, less than the delegate's 30 s, so the platform's
    // expiry ends the task first and the delegate's timer must then do nothing.
    sys::Application shortApp(loop, center, 10.0);
    auto d = std::make_shared<AppDelegate>(shortApp);
    shortApp.setDelegate(d);
    shortApp.launch();
    shortApp.enterBackground();
    const auto task = d->bgTask();
    loop.runFor(10.1);
    EXPECT_FALSE(shortApp.isBackgroundTaskOpen(task));
    EXPECT_EQ(d->bgTask(), sys::kInvalidBackgroundTask);
    loop.runFor(30);
    EXPECT_EQ(shortApp.staleEndCount(), 0u);
}

TEST_F(AppDelegateTest, RefusedTaskIsNeverEnded) {
    // A refused request leaves the handle invalid; neither the timer nor becoming active may end
    // it.
    app.setRefusesBackgroundTasks(true);
    app.launch();
    app.enterBackground();
    EXPECT_EQ(delegate->bgTask(), sys::kInvalidBackgroundTask);
    loop.runFor(40);
    app.becomeActive();
    EXPECT_EQ(app.staleEndCount(), 0u);
}

TEST_F(AppDelegateTest, BackgroundTwiceWithoutForegroundLeavesNoTaskOpen) {
    app.launch();
    app.enterBackground();
    const auto first = delegate->bgTask();
    // A second report of entering the background (the platform can repeat it) begins a fresh task.
    delegate->applicationDidEnterBackground();
    EXPECT_FALSE(app.isBackgroundTaskOpen(first));
    // The second report ended the first task before it began a new one, so exactly one task stays
    // open until its own 30 s pass.
    EXPECT_EQ(app.openBackgroundTaskCount(), 1u);
    loop.runFor(31);
    EXPECT_EQ(app.openBackgroundTaskCount(), 0u);
    EXPECT_EQ(app.staleEndCount(), 0u);
}

TEST_F(AppDelegateTest, StateNotificationsReachObservers) {
    std::vector<std::string> seen;
    std::vector<core::ObserverToken> tokens;
    for (const char* n : {sys::kWillResignActive, sys::kDidEnterBackground, sys::kWillEnterForeground, sys::kDidBecomeActive}) {
        tokens.push_back(center.addObserver(n, [&](const core::Notification& note) { seen.push_back(note.name); }));
    }
    app.launch();
    app.enterBackground();
    app.becomeActive();
    // Launching posts only DidBecomeActive; entering the background posts WillResignActive then
    // DidEnterBackground; becoming active posts WillEnterForeground then DidBecomeActive.
    EXPECT_EQ(seen, (std::vector<std::string>{sys::kDidBecomeActive, sys::kWillResignActive, sys::kDidEnterBackground,
                                              sys::kWillEnterForeground, sys::kDidBecomeActive}));
}

}  // namespace
