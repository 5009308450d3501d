#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ui {

// One form of what is on the clipboard: the name a reader asks for ("text/uri-list",
// "UTF8_STRING") and the bytes it gets.
struct ClipboardFormat {
    std::string target;
    std::string bytes;
    bool operator==(const ClipboardFormat&) const = default;
};
using ClipboardContent = std::vector<ClipboardFormat>;

// A file as file managers and editors take it: its URI list, the form GNOME's file managers paste
// from, and its path as text.
ClipboardContent fileClipboardContent(const std::filesystem::path& file);

// The desktop's clipboard.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Offers `content` until something else takes the clipboard; false when it could not be put there.
    virtual bool put(ClipboardContent content) = 0;
    // Why the last put failed.
    virtual std::string error() const { return {}; }
};

// A clipboard inside the process: headless runs and tests, which never touch the desktop's.
class MemoryClipboard final : public Clipboard {
public:
    bool put(ClipboardContent content) override {
        content_ = std::move(content);
        return true;
    }
    const ClipboardContent& content() const { return content_; }

private:
    ClipboardContent content_;
};

}  // namespace ui
