#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/camera/screen/CameraSeams.h"
#include "platform/core/notification_center.h"
#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"
#include "platform/photos/types.h"
#include "platform/system/device_profile.h"

namespace capture {
class AudioSession;
class CameraSystem;
}  // namespace capture
namespace media {
class SoundPlayer;
}
namespace photos {
class Library;
}
namespace services {
class RemoteConfig;
}
namespace sys {
class Application;
class UrlOpener;
}  // namespace sys
namespace ui {
class ViewController;
}
namespace sensors {
class MotionSystem;
}
class MotionOrientation;

namespace camera {

class CameraRollScreen;

// Everything the camera screen reaches outside itself. The program fills it with the real
// backends; tests fill it with fakes, a manual clock and a manual or loop queue.
struct CameraServices {
    core::RunLoop& loop;
    // Application-state notifications and the capture session's notifications.
    core::NotificationCenter& center;
    sys::Application& application;
    std::shared_ptr<capture::CameraSystem> cameraSystem{};
    std::shared_ptr<capture::AudioSession> audioSession{};
    // Null until the photo-library owner wires it.
    std::shared_ptr<photos::Library> photoLibrary{};
    // Why the photo library could not be opened, while it is null: what a save is refused with.
    photos::ErrorCode photoLibraryError = photos::ErrorCode::Database;
    std::shared_ptr<media::SoundPlayer> soundPlayer{};
    std::shared_ptr<sys::UrlOpener> urlOpener{};
    sys::DeviceProfile deviceProfile{};

    // The "session queue": a thread in the window, a LoopQueue headless, a ManualQueue in tests.
    std::function<std::shared_ptr<core::SerialQueue>(const std::string& label)> makeSerialQueue{};

    // ---- seams for services other parts of the program provide; each may be left empty.
    // A new location service (the screen's gpsInfo).
    std::function<std::shared_ptr<LocationService>()> makeLocationService{};
    // Named analytics event ("User_AppDisp_Start").
    std::function<void(std::string_view event)> logEvent{};
    // The shared remote configuration client (defaults from the bundle, then a fetch).
    std::shared_ptr<services::RemoteConfig> remoteConfig{};
    // The launch mode a widget left in the app-group store ("photo", "video" or empty), read and
    // cleared in one go.
    std::function<std::string()> takeAppGroupMode{};
    // The home-screen quick actions.
    std::function<void(const std::vector<ShortcutItem>&)> setShortcutItems{};
    // The library browser; when empty (the camera screen built alone) the thumbnail opens nothing.
    std::function<std::shared_ptr<CameraRollScreen>()> makeCameraRollController{};
    // The settings screen, given whether the device is a 15 Pro model and whether the review
    // row is allowed; when empty the settings button does nothing.
    std::function<std::shared_ptr<ui::ViewController>(bool iPhone15Pro, bool reviewSwitch)> makeOptionNaviController{};
    // The first-run tutorial; when empty none is shown.
    std::function<std::shared_ptr<ui::ViewController>()> makeTutorialPageController{};
    // Free space in GiB; the shared utility when empty.
    std::function<double()> freeDiskGiB{};
    // The motion sensors (device motion for the focus lock); none when empty.
    std::shared_ptr<sensors::MotionSystem> motionSystem{};
    // The orientation reader the screen polls; MotionOrientation::sharedInstance() when empty.
    std::shared_ptr<MotionOrientation> motionOrientation{};
};

}  // namespace camera
