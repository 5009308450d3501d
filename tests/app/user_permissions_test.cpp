/*
 * Tests UserPermissions, which stands between the permission requests of the camera system, photo
 * library and location service and the person or script that answers them. It keeps those answers
 * in a PermissionStore under the home's Preferences folder. Each Start is one launch over a home;
 * a second Start on the same home plays a later launch that must read what the first kept. A
 * windowed launch passes a Prompt that puts the question, while a headless one passes none and
 * relies on scriptAnswer. Requests and answers travel through the run loop, so the tests call
 * runPending before checking results.
 */
#include "app/UserPermissions.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/PermissionPrompt.h"
#include "platform/capture/synthetic/camera_system.h"
#include "platform/core/clock.h"
#include "platform/core/notification_center.h"
#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"
#include "platform/photos/library.h"
#include "platform/sensors/location_manager.h"
#include "platform/sensors/location_system.h"
#include "platform/settings/settings_app.h"
#include "platform/system/application.h"
#include "platform/ui/alert.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/window.h"
#include "tests/support/temp_dir.h"

namespace {

using sys::Permission;

// One start of the application in a home: its services and the permissions over them.
struct Start {
    // Members are built in declaration order, so queue, location and store exist before the body.
    // The body makes the camera system and the library, then emplaces permissions last, because it
    // refers to all three services. Destruction runs in reverse, so permissions goes before the
    // services it refers to.
    Start(const std::filesystem::path& home, core::RunLoop& loop, app::UserPermissions::Prompt prompt,
          app::UserPermissions::Report report = nullptr)
        : queue(loop, "photo library"), location(loop), store(home / "Preferences") {
        capture::Error error;
        cameras = capture::SyntheticCameraSystem::load(loop, "single", error);
        photos::LibraryConfig config;
        config.folder = home / "Pictures";
        config.indexFile = home / "index.sqlite";
        // The pictures folder must exist before the library opens over it.
        std::filesystem::create_directories(config.folder);
        library = photos::Library::open(config, queue, loop.sharedClock());
        permissions.emplace(loop, store, app::UserPermissions::Services{*cameras, library.get(), location},
                            std::move(prompt), std::move(report));
    }

    // What the capture does as it first starts: the camera, then the microphone.
    void askForCaptureDevices() {
        // No completion is passed: these calls only raise the questions, as the capture does when
        // it starts.
        cameras->requestAccess(capture::MediaType::Video, nullptr);
        cameras->requestAccess(capture::MediaType::Audio, nullptr);
    }

    // The temporary LocationManager only makes the request; the result is read later from the
    // location system's status.
    void requestLocation() { sensors::LocationManager(location).requestWhenInUseAuthorization(); }

    // What each service answers a request with, once the loop has run.
    std::vector<bool> requestAll(core::RunLoop& loop) {
        // There is one slot per service, in the order camera, microphone, photos, location. A slot
        // still empty means its callback never ran, which the EXPECT below reports, and value_or
        // keeps the result four long either way.
        std::vector<std::optional<bool>> got(4);
        cameras->requestAccess(capture::MediaType::Video, [&](bool g) { got[0] = g; });
        cameras->requestAccess(capture::MediaType::Audio, [&](bool g) { got[1] = g; });
        library->requestAuthorization([&](photos::AuthorizationStatus s) { got[2] = photos::allowsAccess(s); });
        requestLocation();
        // Callbacks run only when pending work runs, so the location status is read after this.
        loop.runPending();
        got[3] = sensors::isAuthorized(location.authorizationStatus());
        std::vector<bool> out;
        for (const auto& g : got) {
            EXPECT_TRUE(g.has_value());
            out.push_back(g.value_or(false));
        }
        return out;
    }

    core::LoopQueue queue;
    std::unique_ptr<capture::SyntheticCameraSystem> cameras;
    std::unique_ptr<photos::Library> library;
    sensors::LocationSystem location;
    sys::PermissionStore store;
    std::optional<app::UserPermissions> permissions;
};

class UserPermissionsTest : public ::testing::Test {
protected:
    // A prompt that records each question and keeps its answer for the test to give.
    app::UserPermissions::Prompt recordingPrompt() {
        // A null Withdraw makes this a prompt that cannot take its question back. answers is
        // indexed in the order the questions came.
        return [this](Permission p, std::function<void(bool)> answer) -> app::UserPermissions::Withdraw {
            asked.push_back(p);
            answers.push_back(std::move(answer));
            return nullptr;
        };
    }

    app::UserPermissions::Report recordingReport() {
        return [this](const std::string& message) { reports.push_back(message); };
    }

    TempDir home;
    std::vector<std::string> reports;
    // A manual clock keeps the loop's timing under the test's control.
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    std::vector<Permission> asked;
    std::vector<std::function<void(bool)>> answers;
};

TEST_F(UserPermissionsTest, TheWindowAsksOnceAndASecondStartRemembers) {
    {
        // The first launch lives in this block, so it is destroyed before the second begins.
        Start first(home.path(), loop, recordingPrompt());
        first.askForCaptureDevices();
        loop.runPending();
        std::vector<photos::AuthorizationStatus> library;
        first.library->requestAuthorization([&](photos::AuthorizationStatus s) { library.push_back(s); });
        first.library->requestAuthorization([&](photos::AuthorizationStatus s) { library.push_back(s); });
        loop.runPending();
        first.requestLocation();
        loop.runPending();
        // Two library requests bring one question. Neither callback runs until it is answered;
        // then both get Authorized.
        ASSERT_EQ(asked, (std::vector<Permission>{Permission::Camera, Permission::Microphone, Permission::Photos,
                                                  Permission::Location}))
            << "two library requests, one question";
        EXPECT_TRUE(library.empty()) << "no answer before the user gives one";
        EXPECT_EQ(first.cameras->authorizationStatus(capture::MediaType::Video), capture::Authorization::NotDetermined);

        // Allow the camera and the photo library, refuse the microphone and the location.
        answers[0](true);
        answers[1](false);
        answers[2](true);
        answers[3](false);
        // Answers take effect through the loop. After it runs, the camera reads Authorized and
        // both waiting library callbacks have fired.
        loop.runPending();
        EXPECT_EQ(library, (std::vector<photos::AuthorizationStatus>(2, photos::AuthorizationStatus::Authorized)));
        EXPECT_EQ(first.cameras->authorizationStatus(capture::MediaType::Video), capture::Authorization::Authorized);
    }
    asked.clear();
    Start second(home.path(), loop, recordingPrompt());
    second.askForCaptureDevices();
    // The second launch takes all four from the store, with no question: camera and photos true,
    // microphone and location false.
    EXPECT_EQ(second.requestAll(loop), (std::vector<bool>{true, false, true, false}));
    EXPECT_TRUE(asked.empty()) << "a second start in the same home asks nothing";
}

TEST_F(UserPermissionsTest, HeadlessTheScriptAnswersAndTheAnswerIsKept) {
    {
        // With no prompt, answers scripted before any request are used when the request comes. The
        // camera, which is not scripted, is granted for this run.
        Start first(home.path(), loop, nullptr);
        first.permissions->scriptAnswer(Permission::Microphone, false);
        first.permissions->scriptAnswer(Permission::Photos, true);
        first.permissions->scriptAnswer(Permission::Location, false);
        first.askForCaptureDevices();
        EXPECT_EQ(first.requestAll(loop), (std::vector<bool>{true, false, true, false}));
        // Once asked (here granted for the run only), the script's word is a change made in the
        // settings, and it is kept too.
        first.permissions->scriptAnswer(Permission::Camera, false);
        // A script answer for a permission already asked applies at once.
        EXPECT_EQ(first.cameras->authorizationStatus(capture::MediaType::Video), capture::Authorization::Denied);
    }
    Start second(home.path(), loop, recordingPrompt());
    // The later launch sees the kept camera refusal along with the three scripted answers.
    EXPECT_EQ(second.requestAll(loop), (std::vector<bool>{false, false, true, false}));
    EXPECT_TRUE(asked.empty());
}

// Nobody watches a headless run: what the script did not answer is granted for the run and kept
// nowhere, so a start with a window asks the person.
TEST_F(UserPermissionsTest, HeadlessAnswersNoScriptGaveHoldForTheRunOnly) {
    {
        Start first(home.path(), loop, nullptr);
        first.askForCaptureDevices();
        EXPECT_EQ(first.requestAll(loop), (std::vector<bool>{true, true, true, true}));
        // Nothing left unscripted is written to the store.
        for (Permission p : sys::kAllPermissions) {
            EXPECT_FALSE(first.store.answer(p).has_value()) << sys::permissionName(p);
        }
    }
    Start second(home.path(), loop, recordingPrompt());
    second.askForCaptureDevices();
    second.library->requestAuthorization([](photos::AuthorizationStatus) {});
    second.requestLocation();
    loop.runPending();
    // Sorting removes the order the questions came in. The comparison holds only while
    // kAllPermissions is listed in ascending order.
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, std::vector<Permission>(sys::kAllPermissions.begin(), sys::kAllPermissions.end()));
}

TEST_F(UserPermissionsTest, AForgottenAnswerIsAskedAgain) {
    {
        Start first(home.path(), loop, nullptr);
        first.permissions->scriptAnswer(Permission::Location, false);
        first.requestAll(loop);
        // forget clears the answer and puts the service back to NotDetermined.
        first.permissions->forget(Permission::Location);
        EXPECT_EQ(first.location.authorizationStatus(), sensors::AuthorizationStatus::NotDetermined);
        first.permissions->scriptAnswer(Permission::Location, true);
        EXPECT_EQ(first.location.authorizationStatus(), sensors::AuthorizationStatus::NotDetermined)
            << "the answer waits for the question";
    }
    {
        // This launch asks about location, so the true scripted after forgetting was never kept.
        Start second(home.path(), loop, recordingPrompt());
        second.requestLocation();
        loop.runPending();
        EXPECT_EQ(asked, (std::vector<Permission>{Permission::Location}));
        answers[0](true);
        // The answer applies at once, without running the loop.
        EXPECT_EQ(second.location.authorizationStatus(), sensors::AuthorizationStatus::AuthorizedWhenInUse);
        // --reset-permissions: everything is forgotten before the next start.
        second.store.forgetAll();
    }
    asked.clear();
    Start third(home.path(), loop, recordingPrompt());
    third.askForCaptureDevices();
    loop.runPending();
    // forgetAll also cleared the camera and microphone answers, so the third launch asks for both.
    EXPECT_EQ(asked, (std::vector<Permission>{Permission::Camera, Permission::Microphone}));
}

TEST_F(UserPermissionsTest, ACorruptFileIsNotAskedAndTheQuestionComesAgain) {
    std::filesystem::create_directories(home.path() / "Preferences");
    // Writes unreadable JSON into the store's file, kSuiteName plus .json in Preferences.
    std::ofstream(home.path() / "Preferences" / (std::string(sys::PermissionStore::kSuiteName) + ".json")) << "{{{";
    Start start(home.path(), loop, recordingPrompt(), recordingReport());
    start.askForCaptureDevices();
    loop.runPending();
    // A damaged file counts as no answers, so both capture questions are asked.
    EXPECT_EQ(asked, (std::vector<Permission>{Permission::Camera, Permission::Microphone}));
    // The file was moved aside, and that was said, naming where it went.
    ASSERT_EQ(reports.size(), 1u);
    const std::filesystem::path aside = start.store.damagedFileMovedTo();
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(std::filesystem::exists(aside));
    EXPECT_NE(reports[0].find(aside.string()), std::string::npos) << reports[0];
}

TEST_F(UserPermissionsTest, AnAnswerTheStoreCannotKeepHoldsForTheRunAndIsSaidOnce) {
    // The store's lock cannot be taken, so nothing reaches the file.
    std::filesystem::create_directories(home.path() / "Preferences" /
                                        (std::string(sys::PermissionStore::kSuiteName) + ".json.lock"));
    {
        Start first(home.path(), loop, recordingPrompt(), recordingReport());
        first.askForCaptureDevices();
        loop.runPending();
        ASSERT_EQ(asked, (std::vector<Permission>{Permission::Camera, Permission::Microphone}));
        // These answers hold in memory only, because writing them fails.
        answers[0](false);
        answers[1](true);
        first.requestLocation();
        loop.runPending();
        ASSERT_EQ(asked.size(), 3u);
        answers[2](true);
        loop.runPending();
        // Asked again in the same run: the answers given hold, nobody is asked twice.
        const std::vector<bool> now = {false, true};
        std::vector<bool> got;
        // Requests later in the same run are answered from memory: camera refused, microphone
        // allowed.
        first.cameras->requestAccess(capture::MediaType::Video, [&](bool g) { got.push_back(g); });
        first.cameras->requestAccess(capture::MediaType::Audio, [&](bool g) { got.push_back(g); });
        loop.runPending();
        EXPECT_EQ(got, now);
        EXPECT_EQ(asked.size(), 3u);
        // One report covers every lost answer and names the store's file.
        ASSERT_EQ(reports.size(), 1u) << "three answers lost, one message";
        EXPECT_NE(reports[0].find(first.store.filePath().string()), std::string::npos) << reports[0];
    }
    asked.clear();
    reports.clear();
    Start second(home.path(), loop, recordingPrompt(), recordingReport());
    second.askForCaptureDevices();
    loop.runPending();
    EXPECT_EQ(asked, (std::vector<Permission>{Permission::Camera, Permission::Microphone}))
        << "nothing was kept, so the next start asks again";
    EXPECT_TRUE(reports.empty()) << "nothing lost yet in this run";
}

TEST_F(UserPermissionsTest, TheCaptureDevicesAreAskedForOnlyWhileNotAnswered) {
    {
        Start first(home.path(), loop, recordingPrompt());
        first.askForCaptureDevices();
        loop.runPending();
        ASSERT_EQ(asked, (std::vector<Permission>{Permission::Camera, Permission::Microphone}));
        answers[0](true);
        answers[1](false);
    }
    asked.clear();
    Start second(home.path(), loop, recordingPrompt());
    second.askForCaptureDevices();
    loop.runPending();
    // The kept answers settle both requests without a question, and the microphone reads Denied.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(second.cameras->authorizationStatus(capture::MediaType::Audio), capture::Authorization::Denied);
}

TEST_F(UserPermissionsTest, AnAnswerAfterTheApplicationEndedReachesNobody) {
    std::function<void(bool)> late;
    {
        Start start(home.path(), loop, [&](Permission, std::function<void(bool)> answer) -> app::UserPermissions::Withdraw {
            // The prompt holds the answer callback beyond the launch's life.
            late = std::move(answer);
            return nullptr;
        });
        start.requestLocation();
        loop.runPending();
        ASSERT_TRUE(late);
    }
    // The callback runs after Start is gone. A fresh store read over the same folder shows no
    // location answer kept.
    late(true);
    EXPECT_FALSE(sys::PermissionStore(home.path() / "Preferences").answer(Permission::Location).has_value());
}

// The window's question is up when its permission is answered some other way: a switch of the
// settings page (turned on: allowed) or a script's line (here: refused). The question goes, whoever
// asked goes on with that answer, and no late press of the question can turn it round.
TEST_F(UserPermissionsTest, AQuestionAnsweredElsewhereGoesAndTakesThatAnswer) {
    // Installs loop as the main loop for the application and window set up below.
    core::MainLoopScope scope{loop};
    core::NotificationCenter center;
    sys::Application application{loop, center};
    ui::Window window{{375, 812}, 1};
    window.setRootViewController(std::make_shared<ui::ViewController>());
    application.launch();
    enum class Road { SettingsSwitch, ScriptLine };
    struct Case {
        Permission permission;
        Road road;
        bool granted;
    };
    for (const Case& c : {Case{Permission::Camera, Road::SettingsSwitch, true},
                          Case{Permission::Microphone, Road::SettingsSwitch, true},
                          Case{Permission::Photos, Road::SettingsSwitch, true},
                          Case{Permission::Location, Road::SettingsSwitch, true},
                          Case{Permission::Camera, Road::ScriptLine, false},
                          Case{Permission::Microphone, Road::ScriptLine, false},
                          Case{Permission::Photos, Road::ScriptLine, false},
                          Case{Permission::Location, Road::ScriptLine, false}}) {
        SCOPED_TRACE(std::string(sys::permissionName(c.permission)) +
                     (c.road == Road::SettingsSwitch ? " on the settings page" : " by the script"));
        // Each case gets its own home, so one case's kept answer cannot decide the next.
        TempDir caseHome;
        // showPermissionPrompt puts a real alert on the window and returns its Withdraw, so
        // UserPermissions can remove the question when it is answered elsewhere.
        Start start(caseHome.path(), loop, [&window](Permission p, std::function<void(bool)> answer) {
            return app::showPermissionPrompt(window.alerts(), p, std::move(answer));
        });
        // The page reads and changes answers through UserPermissions, and its text lookup returns
        // each key unchanged.
        settings::SettingsApp page(window, application,
                                   settings::PermissionAnswers{
                                       .answer = [&start](Permission p) { return start.permissions->answer(p); },
                                       .change = [&start](Permission p, bool granted) { start.permissions->setAnswer(p, granted); },
                                   },
                                   [](std::string_view key) { return std::string(key); });
        std::optional<bool> waited;
        // Camera and microphone wait through requestAccess and photos through
        // requestAuthorization. Location has no callback, so its result is read from the status
        // afterwards.
        switch (c.permission) {
            case Permission::Camera:
            case Permission::Microphone:
                start.cameras->requestAccess(
                    c.permission == Permission::Camera ? capture::MediaType::Video : capture::MediaType::Audio,
                    [&](bool g) { waited = g; });
                break;
            case Permission::Photos:
                start.library->requestAuthorization([&](photos::AuthorizationStatus s) { waited = photos::allowsAccess(s); });
                break;
            case Permission::Location: start.requestLocation(); break;
        }
        loop.runPending();
        ASSERT_TRUE(window.alerts().hasAlert()) << "the question is up";

        if (c.road == Road::SettingsSwitch) {
            page.open();
            loop.runPending();
            auto sw = window.rootView().findByIdentifier(settings::PermissionPage::switchIdentifier(c.permission));
            ASSERT_TRUE(sw);
            // The tap lands at the switch's centre, converted out of the switch's own coordinates.
            window.tap(sw->convertPointTo(sw->bounds().center(), nullptr));
            loop.runPending();
            page.close();
        } else {
            start.permissions->scriptAnswer(c.permission, c.granted);
        }
        loop.runPending();

        EXPECT_FALSE(window.alerts().hasAlert()) << "the question went";
        EXPECT_FALSE(window.rootView().findByIdentifier("alert")) << "nor its view";
        if (c.permission == Permission::Location) waited = sensors::isAuthorized(start.location.authorizationStatus());
        EXPECT_EQ(waited, std::optional<bool>(c.granted)) << "whoever asked goes on with the answer given";
        EXPECT_EQ(start.permissions->answer(c.permission), std::optional<bool>(c.granted));
        EXPECT_EQ(start.store.answer(c.permission), std::optional<bool>(c.granted)) << "and it is kept";
    }
}

// A prompt that cannot take its question back: its answer, given after the settings page answered,
// changes nothing.
TEST_F(UserPermissionsTest, AnAnswerToAQuestionAnsweredElsewhereChangesNothing) {
    Start start(home.path(), loop, recordingPrompt());
    std::vector<bool> waited;
    start.cameras->requestAccess(capture::MediaType::Video, [&](bool g) { waited.push_back(g); });
    loop.runPending();
    ASSERT_EQ(asked, (std::vector<Permission>{Permission::Camera}));
    // setAnswer settles the pending question. The prompt's own answer, given afterwards, is
    // ignored, so the waiting callback runs once with true and the store keeps true.
    start.permissions->setAnswer(Permission::Camera, true);
    loop.runPending();
    answers[0](false);
    loop.runPending();
    EXPECT_EQ(waited, (std::vector<bool>{true}));
    EXPECT_EQ(start.cameras->authorizationStatus(capture::MediaType::Video), capture::Authorization::Authorized);
    EXPECT_EQ(start.store.answer(Permission::Camera), std::optional<bool>(true));
}

}  // namespace
