// TarvoCameraHD: the camera application. See --help for the options and the script commands.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/CommandLine.h"
#include "app/MachineInputs.h"
#include "app/PermissionPrompt.h"
#include "app/InstanceHandoff.h"
#include "app/QuitFinish.h"
#include "app/RootController.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/UserPermissions.h"
#include "app/camera/screen/CameraSeams.h"
#include "app/camera/screen/CameraServices.h"
#include "app/camera/screen/GpsLocationService.h"
#include "app/shared/AppDelegate.h"
#include "app/screens/CameraRollFactory.h"
#include "app/screens/DeleteConfirmation.h"
#include "app/shared/AppServices.h"
#include "app/shared/LaunchMode.h"
#include "app/shared/Localization.h"
#include "app/shared/MotionOrientation.h"
#include "app/shared/ResourceFiles.h"
#include "app/shared/SettingFile.h"
#include "app/shared/common.h"
#include "app/shared/safeArea.h"
#include "platform/capture/audio_session.h"
#include "platform/capture/camera_factory.h"
#include "platform/capture/camera_system.h"
#include "platform/core/clock.h"
#include "platform/core/start_trace.h"
#include "platform/core/notification_center.h"
#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"
#include "platform/media/output_volume.h"
#include "platform/media/sound_player.h"
#include "platform/photos/image_manager.h"
#include "platform/photos/library.h"
#include "platform/sensors/location_system.h"
#include "platform/sensors/motion_system.h"
#include "platform/settings/settings_app.h"
#include "platform/system/application.h"
#include "platform/system/device_profile.h"
#include "platform/system/files.h"
#include "platform/system/permission_store.h"
#include "platform/system/quit_signals.h"
#include "platform/system/resource_dir.h"
#include "platform/system/sandbox.h"
#include "platform/system/settings_address.h"
#include "platform/system/single_instance.h"
#include "platform/system/url_opener.h"
#include "platform/ui/backend_headless.h"
#include "platform/ui/backend_window.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/clipboard_x11.h"
#include "platform/ui/display.h"
#include "platform/ui/session_bus.h"
#include "platform/ui/tree_dump.h"
#include "platform/ui/window.h"
#include "platform/ui/window_fit.h"

namespace {

void changeState(sys::Application& application, app::script::AppState state) {
    switch (state) {
        case app::script::AppState::Resign: application.resignActive(); break;
        case app::script::AppState::Background: application.enterBackground(); break;
        case app::script::AppState::Foreground: application.enterForeground(); break;
        case app::script::AppState::Active: application.becomeActive(); break;
    }
}

sys::Permission permissionOf(app::script::Service service) {
    switch (service) {
        case app::script::Service::Camera: return sys::Permission::Camera;
        case app::script::Service::Microphone: return sys::Permission::Microphone;
        case app::script::Service::Photos: return sys::Permission::Photos;
        case app::script::Service::Location: return sys::Permission::Location;
    }
    return sys::Permission::Camera;
}

app::script::AppState fromBackend(ui::AppStateChange change) {
    switch (change) {
        case ui::AppStateChange::Resign: return app::script::AppState::Resign;
        case ui::AppStateChange::Background: return app::script::AppState::Background;
        case ui::AppStateChange::Foreground: return app::script::AppState::Foreground;
        case ui::AppStateChange::Active: return app::script::AppState::Active;
    }
    return app::script::AppState::Active;
}

int run(const app::CommandLine& options) {
    const std::string lang = options.lang.empty() ? app::languageFromEnvironment() : options.lang;
    if (!app::installResources(lang)) {
        std::fprintf(stderr, "TarvoCameraHD: no string table for '%s' in %s\n", lang.c_str(),
                     sys::resourceDir().c_str());
    }
    const std::string deviceName = options.device.empty() ? sys::kDefaultDeviceProfile : options.device;
    auto profile = sys::loadDeviceProfile(deviceName, sys::resourceDir());
    if (!profile) {
        std::fprintf(stderr, "TarvoCameraHD: unknown device profile '%s'\n", deviceName.c_str());
        return app::kExitUsage;
    }
    sys::DeviceScope device(*profile);
    // Without a display the start ends here, before it makes or holds the home: otherwise the
    // application would run where no one sees it and take every later start's hand-off.
    std::unique_ptr<ui::Display> display;
    if (!options.headless) {
        std::string error;
        display = ui::Display::open(error);
        if (!display) {
            std::fprintf(stderr, "TarvoCameraHD: %s (use --headless without a display)\n", error.c_str());
            return 1;
        }
    }
    // Every user of the temporary folder (the socket, the settings migration) gets the one checked
    // here.
    std::string failure;
    std::optional<sys::Sandbox> folders =
        options.home ? sys::Sandbox::underHome(*options.home) : sys::Sandbox::fromEnvironment(&failure);
    if (!folders) {
        std::fprintf(stderr, "TarvoCameraHD: %s; start it with --home DIR to keep its files in DIR\n", failure.c_str());
        return 1;
    }
    std::string refusal;
    // A start that cannot have its folders says only that: no stand-in is in use.
    if (!folders->createFolders(&failure, &refusal)) {
        std::fprintf(stderr, "TarvoCameraHD: cannot create the application's folder %s\n", failure.c_str());
        return 1;
    }
    if (!refusal.empty()) {
        std::fprintf(stderr, "TarvoCameraHD: not using the temporary folder: %s; using %s instead\n", refusal.c_str(),
                     folders->tmp.c_str());
    }
    sys::SandboxScope sandbox(std::move(*folders));

    std::shared_ptr<core::Clock> clock;
    if (options.headless) {
        clock = std::make_shared<core::ManualClock>();
    } else {
        clock = std::make_shared<core::RealClock>();
    }
    core::RunLoop loop(clock);
    core::MainLoopScope mainLoop(loop);
    // A headless run (a test, a CI job) never starts programs on the desktop: the URLs it opens
    // are only kept. The desktop's opener answers on this loop, so it goes before the loop does.
    sys::UrlOpenerScope urlOpenerScope(options.headless ? std::shared_ptr<sys::UrlOpener>(std::make_shared<sys::RecordingUrlOpener>())
                                                        : std::make_shared<sys::XdgUrlOpener>());
    sys::Application application(loop, core::NotificationCenter::defaultCenter());
    // Once the run is ending, the window showing or hiding again moves the application no more.
    bool ending = false;
    // One application runs with a window on a home, which it holds: a later start, whatever its
    // environment, hands its URL or quick action to it and ends here, or, when it cannot, says so
    // and ends. The running one takes hand-offs on its main loop.
    std::function<void()> bringToFront;
    std::unique_ptr<sys::InstanceServer> instance;
    if (!options.headless) {
        const sys::Sandbox& home = sys::currentSandbox();
        sys::InstanceClaim claim = sys::claimInstance(
            sys::instanceFolder(home), sys::instanceSocketPath(home), app::handoffFor(options.url, options.quickAction), loop,
            [&application, &bringToFront](const sys::Handoff& h) { app::applyHandoff(application, h, bringToFront); });
        if (!claim.server) {
            if (const std::optional<std::string> note = app::handoffNote(options.url, options.quickAction)) {
                std::fprintf(stderr, "TarvoCameraHD: %s\n", note->c_str());
            }
            if (claim.handedOver) return 0;
            std::fprintf(stderr, "TarvoCameraHD: %s; not starting beside it\n", claim.error.c_str());
            return 1;
        }
        instance = std::move(claim.server);
    }
    // Only on a home nobody else holds: what writes cut short by a kill left behind. The temporary
    // photo is the one file written through temporaries of random names in these folders (the
    // settings' temporary has a fixed name that the next write replaces); the person's own files in
    // Documents stay. A headless run holds the home only while it cleans: what the application
    // running there writes is not a leftover.
    const auto removeLeftovers = [] { sys::removeInterruptedWrites(common::subPhotoTempFile()); };
    if (instance) {
        removeLeftovers();
    } else {
        sys::whileHomeIsFree(sys::instanceFolder(sys::currentSandbox()), removeLeftovers);
    }
    // A settings lock another process keeps must not hold the start: past its wait the settings
    // are read but not saved, and the person is told which file is held.
    const std::shared_ptr<store::UserDefaults> settings = SettingFile::defaults();
    settings->setLockHeldHandler([](const store::UserDefaults& suite) {
        std::fprintf(stderr, "TarvoCameraHD: %s is held by another process; the settings in %s are read but not saved in this run\n",
                     suite.lockFilePath().c_str(), suite.filePath().c_str());
    });
    // A damaged file is set aside whenever a read or write meets it; each kept copy is named once.
    settings->setSetAsideHandler([](const store::UserDefaults& suite, const std::filesystem::path& keptAs) {
        std::fprintf(stderr, "TarvoCameraHD: the settings in %s could not be read; the file was kept as %s and the defaults apply\n",
                     suite.filePath().c_str(), keptAs.c_str());
    });
    // A folder the user cannot write: the settings still change, for this run, and that is said once.
    settings->setUnkeptHandler([](const store::UserDefaults& suite) {
        std::fprintf(stderr, "TarvoCameraHD: the settings cannot be written to %s; changes to them hold only until the program ends\n",
                     suite.filePath().c_str());
    });
    settings->checkWritable();
    // The same for the strip launcher's hand-off, read at every activation: its lock is waited for
    // once in the run, and said once.
    appGroupDefaults()->setLockHeldHandler([](const store::UserDefaults& suite) {
        std::fprintf(stderr, "TarvoCameraHD: %s is held by another process; a mode the strip launcher leaves in %s is not taken in this run\n",
                     suite.lockFilePath().c_str(), suite.filePath().c_str());
    });
    appGroupDefaults()->setSetAsideHandler([](const store::UserDefaults& suite, const std::filesystem::path& keptAs) {
        std::fprintf(stderr, "TarvoCameraHD: the launch mode in %s could not be read; the file was kept as %s\n",
                     suite.filePath().c_str(), keptAs.c_str());
    });
    // The device's motion sensors: a script's `orientation N` or `attitude R P Y` and the window's arrow keys turn it.
    sensors::MotionSystem motion(loop, [&loop, headless = options.headless](const std::string& label) -> std::shared_ptr<core::SerialQueue> {
        if (headless) return std::make_shared<core::LoopQueue>(loop, label);
        return std::make_shared<core::ThreadQueue>(label);
    });
    sensors::MotionScope motionScope(motion);
    // Headless runs stay on the main loop and in virtual time; the window uses real threads.
    auto makeQueue = [&loop, headless = options.headless](const std::string& label) -> std::shared_ptr<core::SerialQueue> {
        if (headless) return std::make_shared<core::LoopQueue>(loop, label);
        return std::make_shared<core::ThreadQueue>(label);
    };
    // The camera, the queues and the photo library outlive the window and the screens it holds.
    capture::Error cameraError;
    std::shared_ptr<capture::CameraSystem> cameras = capture::makeCameraSystem(
        loop, options.camera, profile->cameraCatalogue, nullptr, cameraError, makeQueue("camera drawing"));
    if (!cameras) {
        std::fprintf(stderr, "TarvoCameraHD: %s\n", cameraError.message.c_str());
        return 1;
    }
    if (!cameraError.message.empty()) std::fprintf(stderr, "TarvoCameraHD: %s\n", cameraError.message.c_str());
    const std::shared_ptr<core::SerialQueue> photoQueue = makeQueue("photo library");
    const sys::Sandbox& box = sys::currentSandbox();
    photos::LibraryConfig libraryConfig;
    libraryConfig.folder = box.photoLibrary;
    libraryConfig.indexFile = box.photoIndex / "index.sqlite";
    photos::Error libraryError;
    std::shared_ptr<photos::Library> photoLibrary = photos::Library::open(libraryConfig, *photoQueue, clock, &libraryError);
    if (!photoLibrary) std::fprintf(stderr, "TarvoCameraHD: the photo library cannot be used: %s\n", libraryError.message.c_str());
    if (photoLibrary) {
        for (const auto& note : photoLibrary->repairNotes()) std::fprintf(stderr, "TarvoCameraHD: %s\n", note.c_str());
    }

    // Location fixes come from the script (or nowhere), and in the window from the machine's location
    // service when it has one; the screens' location services hold on to it.
    sensors::LocationSystem locationSystem(loop);
    // Headless runs keep to their scripted inputs, so that they stay the same on every machine.
    std::unique_ptr<app::MachineInputs> machineInputs;
    if (!options.headless) {
        machineInputs = std::make_unique<app::MachineInputs>(
            locationSystem, motion, sensors::BusAddress::system(),
            [](const std::string& line) { std::fprintf(stderr, "TarvoCameraHD: %s\n", line.c_str()); });
    }
    ui::Window window(profile->screenSize, options.scale);
    safeArea::setUpStatusBar(window, profile->screenSize);

    // Headless runs never touch the desktop's volume: they keep the in-application model.
    const std::shared_ptr<media::OutputVolume> outputVolume =
        options.headless ? std::make_shared<media::OutputVolume>(loop) : media::OutputVolume::makeDefault(loop);

    // The application's page of the system settings; while it is shown the application stays in
    // the background, whatever the window does.
    std::unique_ptr<settings::SettingsApp> systemSettings;
    std::unique_ptr<ui::Backend> backend;
    ui::WindowBackend* windowShown = nullptr;
    if (options.headless) {
        backend = std::make_unique<ui::HeadlessBackend>(window, loop);
    } else {
        ui::BackendCallbacks callbacks;
        callbacks.appState = [&application, &systemSettings, &ending](ui::AppStateChange c) {
            if (ending || (systemSettings && systemSettings->isOpen())) return;
            changeState(application, fromBackend(c));
        };
        callbacks.closed = [&loop] { loop.quit(); };
        callbacks.volumeKey = [&outputVolume](bool up) { outputVolume->step(up); };
        callbacks.arrowKey = [&motion](ui::ArrowKey key) {
            switch (key) {
                case ui::ArrowKey::Left: motion.turn(sensors::MotionTurn::CounterClockwise); break;
                case ui::ArrowKey::Right: motion.turn(sensors::MotionTurn::Clockwise); break;
                case ui::ArrowKey::Up: motion.turn(sensors::MotionTurn::TiltBack); break;
                case ui::ArrowKey::Down: motion.turn(sensors::MotionTurn::TiltForward); break;
            }
        };
        std::string error;
        std::unique_ptr<ui::WindowBackend> windowBackend =
            ui::WindowBackend::openWindow(window, loop, std::move(callbacks), "TarvoCameraHD", error);
        if (!windowBackend) {
            std::fprintf(stderr, "TarvoCameraHD: %s (use --headless without a display)\n", error.c_str());
            return 1;
        }
        core::markStartStep("window opened");
        if (window.scale() < options.scale) {
            std::fprintf(stderr, "TarvoCameraHD: %s\n", ui::reducedScaleNote(options.scale, window.scale()).c_str());
        }
        windowShown = windowBackend.get();
        // Brought to the front (a launcher, a second start), the application comes back from its
        // settings page as from a phone's settings.
        bringToFront = [windowShown, &systemSettings] {
            windowShown->raise();
            if (systemSettings) systemSettings->close();
        };
        backend = std::move(windowBackend);
    }

    // The answers the user gave are kept per home; a first request asks in the window.
    sys::PermissionStore permissionStore(box.preferences);
    if (options.resetPermissions && !permissionStore.forgetAll()) {
        std::fprintf(stderr, "TarvoCameraHD: cannot forget the permission answers in %s\n",
                     permissionStore.filePath().c_str());
    }
    app::UserPermissions::Prompt prompt;
    if (!options.headless) {
        prompt = [&window](sys::Permission permission, std::function<void(bool)> answer) {
            return app::showPermissionPrompt(window.alerts(), permission, std::move(answer));
        };
    }
    app::UserPermissions permissions(loop, permissionStore, {*cameras, photoLibrary.get(), locationSystem},
                                     std::move(prompt), [](const std::string& message) {
                                         std::fprintf(stderr, "TarvoCameraHD: %s\n", message.c_str());
                                     });

    systemSettings = std::make_unique<settings::SettingsApp>(
        window, application,
        settings::PermissionAnswers{
            .answer = [&permissions](sys::Permission p) { return permissions.answer(p); },
            .change = [&permissions](sys::Permission p, bool granted) { permissions.setAnswer(p, granted); },
        },
        [](std::string_view key) { return app::localized(key); });
    // The settings address opens that page, in front (a second start may hand it to a window
    // behind others); headless, it is also kept as every address is.
    sys::UrlOpenerScope settingsAddress(std::make_shared<sys::SettingsAddressOpener>(
        sys::urlOpener(), camera::kOpenSettingsURL,
        [&systemSettings, &windowShown] {
            if (windowShown) windowShown->raise();
            systemSettings->open();
        },
        options.headless ? sys::SettingsAddressOpener::PassOn::Yes : sys::SettingsAddressOpener::PassOn::No));

    // At launch the delegate starts the analytics log and the remote switches, the services'
    // common core.
    application.setDelegate(std::make_shared<AppDelegate>(application, [&loop] { AppServices::configure(loop); }));
    application.launch();
    const auto audioSession = std::make_shared<capture::AudioSession>(outputVolume);
    // The library browser: pictures decoded off the main loop, answers and changes applied on it.
    const auto mainQueue = std::make_shared<core::LoopQueue>(loop, "main");
    const std::shared_ptr<core::SerialQueue> decodeQueue = makeQueue("image decoding");
    if (photoLibrary) screens::installDeleteConfirmation(*photoLibrary, loop, window);
    screens::CameraRollServices browserServices{
        .loop = loop,
        .center = core::NotificationCenter::defaultCenter(),
        .mainQueue = mainQueue,
        .photoLibrary = photoLibrary,
        .imageManager = photoLibrary ? std::make_shared<photos::ImageManager>(photoLibrary->folder(), *decodeQueue, *mainQueue)
                                     : nullptr,
        .urlOpener = sys::urlOpener(),
        .audioSession = audioSession,
        .logEvent = [](std::string_view event) { AppServices::logEvent(event); },
        // Headless runs never touch the desktop's clipboard.
        .clipboard = options.headless ? std::shared_ptr<ui::Clipboard>(std::make_shared<ui::MemoryClipboard>())
                                      : std::make_shared<ui::X11Clipboard>(),
        .makePlayer = [&loop, makeQueue, headless = options.headless](const std::filesystem::path& movie) {
            return screens::makeVideoPlayer(movie, loop, makeQueue("movie decoding"), !headless);
        },
        .isPad = profile->idiom == sys::Idiom::Pad,
        .deviceOrientation = [] { return MotionOrientation::sharedInstance().deviceOrientation(); },
    };
    const auto soundPlayer = std::make_shared<media::SoundPlayer>(options.headless ? media::SoundPlayer::Output::Silent
                                                                                   : media::SoundPlayer::Output::Audio);
    if (!soundPlayer->silentBecause().empty()) {
        std::fprintf(stderr, "TarvoCameraHD: sounds are off: no sound output can be opened (%s)\n",
                     soundPlayer->silentBecause().c_str());
    }
    // The shutter's sound went with an audio server that went away; it comes back with the server.
    const core::ObserverToken soundComesBack = outputVolume->output().observe(
        [soundPlayer](const media::Output&, const media::Output& output) {
            if (!output.name.empty()) soundPlayer->reopenLostOutput();
        });
    camera::CameraServices services{
        .loop = loop,
        .center = core::NotificationCenter::defaultCenter(),
        .application = application,
        .cameraSystem = cameras,
        .audioSession = audioSession,
        .photoLibrary = photoLibrary,
        .photoLibraryError = libraryError.code,
        .soundPlayer = soundPlayer,
        .urlOpener = sys::urlOpener(),
        .deviceProfile = *profile,
        .makeSerialQueue = makeQueue,
        .makeLocationService = [&locationSystem] { return std::make_shared<camera::GpsLocationService>(locationSystem); },
        .logEvent = [](std::string_view event) { AppServices::logEvent(event); },
        .remoteConfig = AppServices::remoteConfig(),
        .takeAppGroupMode = [] { return takeLaunchMode(*appGroupDefaults()).value_or(std::string()); },
        .makeCameraRollController = screens::cameraRollFactory(std::move(browserServices)),
    };

    const std::shared_ptr<ui::ViewController> root = app::makeRootViewController(std::move(services));
    // A quick action the application was started with reaches the delegate after the screen has
    // loaded (loading clears an old one) and before it first appears (which applies it).
    root->loadViewIfNeeded();
    if (options.quickAction) application.handleShortcutItem(*options.quickAction);
    if (options.url && !app::openSystemAddress(*options.url)) application.handleOpenURL(*options.url);
    window.setRootViewController(root);
    core::markStartStep("screen appeared");
    // From now on a logout, Ctrl-C or the terminal closing end the run as closing the window does: the
    // application leaves first, and what it was recording is saved before the program ends.
    const sys::QuitSignals quitSignals([&loop, &application] {
        loop.post([&loop, &application] {
            application.enterBackground();
            loop.quit();
        });
    });
    int exitCode = 0;
    bool quit = false;
    // The renderer is made once the screen has appeared, while its first timers run.
    if (std::string error; windowShown && !windowShown->startDrawing(error)) {
        std::fprintf(stderr, "TarvoCameraHD: %s\n", error.c_str());
        exitCode = 1;
        quit = true;
    }
    if (windowShown) core::markStartStep("drawing started");
    loop.runPending();

    if (options.script && !quit) {
        app::Script script;
        app::ScriptResult result = app::loadScript(options.script->string(), script);
        if (result.exitCode == 0) {
            app::ScriptHooks hooks;
            hooks.appState = [&application](app::script::AppState s) { changeState(application, s); };
            hooks.volume = [&outputVolume](bool up) { outputVolume->step(up); };
            hooks.orientation = [&motion](int n) { motion.setOrientation(static_cast<sensors::DeviceOrientation>(n)); };
            hooks.attitude = [&motion](double roll, double pitch, double yaw) {
                motion.setAttitude(sensors::Attitude::fromEuler(roll, pitch, yaw));
            };
            hooks.location = [&locationSystem](double latitude, double longitude, double altitude) {
                locationSystem.setFixedPosition({latitude, longitude, altitude, 5.0});
            };
            hooks.locationOff = [&locationSystem] { locationSystem.setNoSource(); };
            hooks.permission = [&permissions](app::script::Service service, bool grant) {
                permissions.scriptAnswer(permissionOf(service), grant);
            };
            hooks.permissionReset = [&permissions](app::script::Service service) {
                permissions.forget(permissionOf(service));
            };
            result = app::ScriptRunner(*backend, std::move(hooks)).run(script);
        }
        if (result.exitCode != 0) {
            std::fprintf(stderr, "TarvoCameraHD: %s\n", result.message.c_str());
        }
        exitCode = result.exitCode;
        quit = result.quit || result.exitCode != 0;
    }
    if (options.printTree) {
        std::printf("%s\n", ui::dumpTree(window).dump(2).c_str());
    }
    if (!quit && !options.headless) {
        backend->runUntilQuit();
    }
    ending = true;
    app::finishBeforeQuit(loop, application, app::kQuitSaveWaitSeconds,
                          [](const std::string& line) { std::fprintf(stderr, "TarvoCameraHD: %s\n", line.c_str()); });
    application.terminate();
    if (photoLibrary) photoLibrary->setDeleteConfirmation(nullptr);
    AppServices::reset();
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    core::markStartStep("main");
    // A file grown past the process's size limit makes that write fail, as a full disk would,
    // instead of ending the program with the movie unfinished.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const app::CommandLineResult parsed = app::parseCommandLine(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "TarvoCameraHD: %s\nTry 'TarvoCameraHD --help'.\n", parsed.error.c_str());
        return app::kExitUsage;
    }
    if (parsed.options.help) {
        std::fputs(app::usageText().c_str(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::printf("%s\n", app::versionText().c_str());
        return 0;
    }
    // Made before the program's first thread (see connectToSessionBus): the single-instance server,
    // the queues and the sensors start theirs before the window opens.
    if (!parsed.options.headless) ui::connectToSessionBus();
    return run(parsed.options);
}
