/*
 * Sets up a headless camera screen for tests. The constructor scopes the sandbox to a home folder,
 * makes a manual clock and a run loop on it, installs that loop as the main loop, seeds the
 * settings store and opens a photo library whose queue also runs on that loop. showScreen then
 * loads the default device profile, builds the synthetic camera system and the ViewController from
 * a CameraServices bundle, and advances virtual time. Tests move time with run, read and press
 * alerts, and the destructor releases window and controller before draining the loop and closing
 * the library.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/camera/CameraServices.h"
#include "app/camera/ViewController.h"
#include "app/shared/Localization.h"
#include "app/shared/SettingFile.h"
#include "platform/capture/audio_session.h"
#include "platform/capture/camera_factory.h"
#include "platform/capture/camera_system.h"
#include "platform/core/clock.h"
#include "platform/core/notification_center.h"
#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"
#include "platform/media/sound_player.h"
#include "platform/photos/library.h"
#include "platform/store/user_defaults.h"
#include "platform/system/application.h"
#include "platform/system/device_profile.h"
#include "platform/system/sandbox.h"
#include "platform/system/url_opener.h"
#include "platform/ui/alert.h"
#include "platform/ui/window.h"
#include "tests/support/temp_dir.h"

namespace camera::testing {

// Resources are looked up under the build directory given by TARVO_BINARY_DIR at compile time.
inline const std::filesystem::path kResources = std::filesystem::path(TARVO_BINARY_DIR) / "resources";

// Used as the default home by the fixtures; the harness removes it at destruction unless
// removeHome is false.
inline std::filesystem::path makeTempHome() { return test_support::makeTempDir("tarvo-screen"); }

struct HarnessOptions {
    // The library's access before the application asks, and the user's answer when it does; the
    // library's own defaults when unset.
    std::optional<photos::AuthorizationStatus> libraryStatus;
    // Handed unchanged to sys::Application in the harness constructor.
    double backgroundTimeAllowed = 30.0;
    // The first-run tutorial would stand in front of the camera screen.
    bool tutorialSeen = true;
};

// The camera screen in a headless window on the manual clock, with the synthetic camera, a real
// photo library below a home folder (its queue on the main loop) and a recording URL opener.
// Starting a harness again on the same home is what a new launch of the application sees.
class ScreenHarness {
public:
    // Members are built in declaration order, which this list mirrors: sandbox_ needs home_, loop_
    // needs clock_, mainLoop_ needs loop_, and application_ needs loop_ and center_; reordering
    // the member declarations would hand these an object not yet built.
    explicit ScreenHarness(std::filesystem::path home, bool removeHome = true, HarnessOptions options = {})
        : removeHome_(removeHome),
          home_(std::move(home)),
          sandbox_(sys::Sandbox::underHome(home_)),
          clock_(std::make_shared<core::ManualClock>()),
          loop_(clock_),
          mainLoop_(loop_),
          application_(loop_, center_, options.backgroundTimeAllowed) {
        // The folders come from currentSandbox, which the settings store and documents() also
        // read; sandbox_ was built from this home just before.
        sys::currentSandbox().createFolders();
        app::setLanguage("en", kResources);
        // The store is kept in store_ and given to SettingFile as its defaults; the destructor
        // unhooks it again with setDefaults(nullptr).
        store_ = std::make_shared<store::UserDefaults>(sys::currentSandbox().preferences, SettingFile::kStandardSuiteName);
        SettingFile::setDefaults(store_);
        // Setting the tutorial flag false keeps the first-run tutorial from covering the camera
        // screen.
        if (options.tutorialSeen) SettingFile::setTutorial1(false);
        libraryQueue_ = std::make_shared<core::LoopQueue>(loop_, "photo library");
        photos::LibraryConfig config = photos::LibraryConfig::underHome(home_);
        // Both the starting status and the answer to a request are set, so with Authorized the
        // library is granted from the start; without the option the library's own config values
        // stay.
        if (options.libraryStatus) {
            config.initialStatus = *options.libraryStatus;
            config.answer = *options.libraryStatus;
        }
        library_ = photos::Library::open(config, *libraryQueue_, clock_);
    }

    // Window and controller are released first, then pending loop work runs while library_ is
    // still alive, and only then is library_ released and the settings store unhooked; the home is
    // removed last, with errors ignored through ec.
    virtual ~ScreenHarness() {
        window_.reset();
        vc_.reset();
        loop_.runPending();
        library_.reset();
        SettingFile::setDefaults(nullptr);
        std::error_code ec;
        if (removeHome_) std::filesystem::remove_all(home_, ec);
    }

    // Builds the screen and shows it; `settle` seconds of virtual time let the start-up finish.
    void showScreen(double settle = 2.0) {
        // ASSERT_TRUE inside a void method only returns from showScreen, so callers must check
        // HasFatalFailure before using the screen, as VideoScreen::show does.
        auto profile = sys::loadDeviceProfile(sys::kDefaultDeviceProfile, kResources);
        ASSERT_TRUE(profile);
        device_.emplace(*profile);
        capture::Error error;
        // On failure the error out-parameter carries the message printed by the assertion below.
        cameras_ = capture::makeCameraSystem(loop_, "synthetic", profile->cameraCatalogue, nullptr, error);
        ASSERT_TRUE(cameras_) << error.message;
        // Every service is one the harness owns or builds here; makeSerialQueue gives each label a
        // new LoopQueue on the same loop, so work the controller queues there runs only as the
        // test advances loop_.
        CameraServices services{
            .loop = loop_,
            .center = center_,
            .application = application_,
            .cameraSystem = cameras_,
            .audioSession = std::make_shared<capture::AudioSession>(loop_),
            .photoLibrary = library_,
            .soundPlayer = std::make_shared<media::SoundPlayer>(media::SoundPlayer::Output::Silent),
            .urlOpener = opener_,
            .deviceProfile = *profile,
            .makeSerialQueue = [this](const std::string& label) -> std::shared_ptr<core::SerialQueue> {
                return std::make_shared<core::LoopQueue>(loop_, label);
            },
        };
        window_ = std::make_unique<ui::Window>(profile->screenSize, 1.0);
        // The application is launched before the controller exists and is attached to the window;
        // the start-up then runs inside runFor(settle), 2.0 virtual seconds by default.
        application_.launch();
        vc_ = std::make_shared<ViewController>(std::move(services));
        window_->setRootViewController(vc_);
        loop_.runFor(settle);
    }

    void run(double seconds) { loop_.runFor(seconds); }

    // Access granted before the screen asks (the user said yes earlier).
    void authorizeLibrary() {
        // Asks only while undetermined, so a granted or denied library is left as it is; run(0.1)
        // lets the answer queued on the library's loop queue arrive.
        if (library_->authorizationStatus() != photos::AuthorizationStatus::NotDetermined) return;
        library_->requestAuthorization([](photos::AuthorizationStatus) {});
        run(0.1);
    }

    // Null when no screen has been shown yet or no alert is up.
    const ui::Alert* frontAlert() { return window_ ? window_->alerts().front() : nullptr; }
    std::string frontMessage() {
        const ui::Alert* a = frontAlert();
        // A placeholder rather than an empty string, so a failed expectation shows plainly that no
        // alert was up.
        return a ? a->message : std::string("<no alert>");
    }
    // False without a window; otherwise whatever alerts().press reports for button n.
    bool press(std::size_t n) { return window_ && window_->alerts().press(n); }

    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete when this returns.
    void writeFile(const std::filesystem::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    std::filesystem::path documents() const { return sys::currentSandbox().documents; }
    // Fixed paths under the sandbox's documents folder that recovery tests plant files at or
    // check.
    std::filesystem::path tempPhoto() const { return documents() / "temp_Photo2.jpg"; }
    std::filesystem::path tempMovie() const { return documents() / "output_TarvoCam.mov"; }

    // Declaration order here is construction order; see the constructor before moving any member.
    bool removeHome_;
    std::filesystem::path home_;
    sys::SandboxScope sandbox_;
    std::shared_ptr<core::ManualClock> clock_;
    core::RunLoop loop_;
    core::MainLoopScope mainLoop_;
    core::NotificationCenter center_;
    sys::Application application_;
    std::shared_ptr<store::UserDefaults> store_;
    std::shared_ptr<core::LoopQueue> libraryQueue_;
    std::shared_ptr<photos::Library> library_;
    std::shared_ptr<sys::RecordingUrlOpener> opener_ = std::make_shared<sys::RecordingUrlOpener>();
    // Empty until showScreen loads the device profile, since the profile is not known at
    // construction.
    std::optional<sys::DeviceScope> device_;
    std::shared_ptr<capture::CameraSystem> cameras_;
    std::unique_ptr<ui::Window> window_;
    std::shared_ptr<ViewController> vc_;
};

}  // namespace camera::testing
