#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/camera/ViewController.h"
#include "app/shared/SettingFile.h"
#include "platform/capture/audio_session.h"
#include "platform/capture/synthetic_camera_system.h"
#include "platform/core/clock.h"
#include "platform/core/notification_center.h"
#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"
#include "platform/system/application.h"
#include "platform/system/device_profile.h"
#include "platform/system/resource_dir.h"
#include "platform/system/url_opener.h"
#include "platform/ui/window.h"
#include "tests/app/shared/settings_fixture.h"

namespace camera::testing {

// The camera screen in a window on the manual clock, with the synthetic camera, a session queue
// the test drains, its own notification centre and recorded URLs and events.
class CameraScreenFixture : public SettingsFixture {
protected:
    ~CameraScreenFixture() override {
        // A presentation still in its transition keeps its controllers alive until it ends.
        loop.runFor(1.0);
        window.reset();
        vc.reset();
    }

    // A launch after the first one: the first-run tutorial is done.
    void tutorialDone() {
        SettingFile::initDataSet1();
        SettingFile::setTutorial1(false);
    }

    // Makes the screen for a device profile; the window shows it with show().
    void build(const std::string& profileName = "notched-phone") {
        auto loaded = sys::loadDeviceProfile(profileName, sys::resourceDir());
        ASSERT_TRUE(loaded) << profileName;
        profile = *loaded;
        capture::Error error;
        cameras = capture::SyntheticCameraSystem::load(loop, profile.cameraCatalogue, error);
        ASSERT_TRUE(cameras) << error.message;
        cameras->setAnswerWhenAsked(capture::MediaType::Video, true);
        cameras->setAnswerWhenAsked(capture::MediaType::Audio, true);
        CameraServices services{
            .loop = loop,
            .center = center,
            .application = application,
            .cameraSystem = cameras,
            .audioSession = std::make_shared<capture::AudioSession>(loop),
            .urlOpener = urls,
            .deviceProfile = profile,
            .makeSerialQueue = [this](const std::string& label) -> std::shared_ptr<core::SerialQueue> {
                sessionQueueLabel = label;
                return sessionQueue;
            },
            .logEvent = [this](std::string_view e) { events.emplace_back(e); },
            .takeAppGroupMode = [this] { return std::exchange(appGroupMode, std::string()); },
            .freeDiskGiB = [this] { return freeDisk; },
        };
        vc = std::make_shared<ViewController>(std::move(services));
        window = std::make_unique<ui::Window>(profile.screenSize, 1);
    }

    void show() {
        window->setRootViewController(vc);
        loop.runPending();
    }

    // Lets the session queue run and the main loop catch up for `seconds`.
    void settle(double seconds = 1.0) {
        for (int i = 0; i < 4; ++i) {
            sessionQueue->drain();
            loop.runFor(seconds / 4);
        }
        sessionQueue->drain();
        loop.runPending();
    }

    // Build, show and run until the first configuration has started the session.
    void launch(const std::string& profileName = "notched-phone") {
        tutorialDone();
        build(profileName);
        show();
        settle(1.0);
    }

    bool coverShown(const std::shared_ptr<ui::View>& cover) const {
        return cover && vc->preview.uiMovieView && cover->superview() == vc->preview.uiMovieView;
    }

    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop{clock};
    core::MainLoopScope mainScope{loop};
    core::NotificationCenter center;
    sys::Application application{loop, center};
    sys::DeviceProfile profile;
    std::shared_ptr<capture::SyntheticCameraSystem> cameras;
    std::shared_ptr<core::ManualQueue> sessionQueue = std::make_shared<core::ManualQueue>("session queue");
    std::shared_ptr<sys::RecordingUrlOpener> urls = std::make_shared<sys::RecordingUrlOpener>();
    std::string sessionQueueLabel;
    std::string appGroupMode;
    double freeDisk = 9.9;
    std::vector<std::string> events;
    std::unique_ptr<ui::Window> window;
    std::shared_ptr<ViewController> vc;
};

}  // namespace camera::testing
