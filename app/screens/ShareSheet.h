#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/ui/alert.h"

namespace sys {
class UrlOpener;
}
namespace ui {
class Clipboard;
}

namespace screens {

// Where a shared file can go on the desktop.
struct ShareTargets {
    std::shared_ptr<sys::UrlOpener> urlOpener;
    // Takes the file as a URI list and its path as text.
    std::shared_ptr<ui::Clipboard> clipboard;
};

// The share menu for a file: "Open with…" (the desktop's default application for it), "Show in
// folder" (the folder that holds it), "Copy" and Cancel. `failed` runs when the chosen way could
// not take the file: for the two that hand the file to the desktop, once the desktop has answered.
ui::Alert makeShareSheet(const std::filesystem::path& file, ShareTargets targets, std::function<void()> failed);

// Whether any way of sharing is there at all.
bool canShare(const ShareTargets& targets);

}  // namespace screens
