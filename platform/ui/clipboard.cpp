#include "platform/ui/clipboard.h"

#include "platform/system/file_url.h"

namespace ui {

// Builds one file's clipboard forms: its file URL as a CRLF-ended URI list, a GNOME copy entry,
// and its path under three text targets.
ClipboardContent fileClipboardContent(const std::filesystem::path& file) {
    const std::string url = sys::fileUrl(file);
    const std::string path = file.string();
    return {
        {"text/uri-list", url + "\r\n"},
        {"x-special/gnome-copied-files", "copy\n" + url},
        {"UTF8_STRING", path},
        {"text/plain;charset=utf-8", path},
        {"text/plain", path},
    };
}

}  // namespace ui
