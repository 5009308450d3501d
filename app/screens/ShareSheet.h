#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/alert.h"

namespace sys {
class UrlOpener;
}

namespace screens {

// Where a shared file can go on the desktop.
struct ShareTargets {
    std::shared_ptr<sys::UrlOpener> urlOpener;
    // Takes the file's path as text; false when the clipboard refused.
    std::function<bool(const std::string& text)> copyToClipboard;
};

// The share menu for a file: "Open with…" (the desktop's default application for it), "Show in
// folder" (the folder that holds it), "Copy" and Cancel. `failed` runs when the chosen way could
// not take the file.
ui::Alert makeShareSheet(const std::filesystem::path& file, ShareTargets targets, std::function<void()> failed);

// Whether any way of sharing is there at all.
bool canShare(const ShareTargets& targets);

}  // namespace screens
