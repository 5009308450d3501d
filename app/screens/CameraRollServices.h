#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/notification_center.h"
#include "platform/core/run_loop.h"
#include "platform/core/serial_queue.h"

namespace capture {
class AudioSession;
}
namespace photos {
class ImageRequester;
class Library;
}  // namespace photos
namespace sys {
class UrlOpener;
}
namespace ui {
class Clipboard;
}

namespace screens {

class videoPlayerController;

// What the library browser reaches outside itself. The program fills it with the real library,
// its image manager and the desktop's URL opener; tests with fakes on the manual clock.
struct CameraRollServices {
    core::RunLoop& loop;
    // The application-state notifications.
    core::NotificationCenter& center;
    // The main loop as a queue: where library changes and image deliveries are applied.
    std::shared_ptr<core::SerialQueue> mainQueue{};
    std::shared_ptr<photos::Library> photoLibrary{};
    std::shared_ptr<photos::ImageRequester> imageManager{};
    std::shared_ptr<sys::UrlOpener> urlOpener{};
    std::shared_ptr<capture::AudioSession> audioSession{};
    std::function<void(std::string_view event)> logEvent{};
    // Where "Copy" puts a shared file; null: no clipboard.
    std::shared_ptr<ui::Clipboard> clipboard{};
    // The movie player screen for a file; empty: movies do not play.
    std::function<std::shared_ptr<videoPlayerController>(const std::filesystem::path& movie)> makePlayer{};
    bool isPad = false;
    // How the device is held (1 portrait, 2 upside down, 3 and 4 landscape, 5 and 6 flat, 0 not
    // known), read while the browser is shown; empty: it stays upright.
    std::function<long()> deviceOrientation{};
};

}  // namespace screens
