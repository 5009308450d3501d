#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/ui/clipboard.h"

namespace ui {

// The X11 CLIPBOARD selection, owned by a window of its own on a connection of its own, served
// by a helper thread: it answers readers in every form of the content until another client takes
// the selection. Works under XWayland too. The connection is made at the first put, so that a
// program that never copies never connects.
class X11Clipboard final : public Clipboard {
public:
    // `display` as in $DISPLAY (":0"); empty: $DISPLAY.
    explicit X11Clipboard(std::string display = {});
    ~X11Clipboard() override;
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    bool put(ClipboardContent content) override;
    std::string error() const override;

private:
    class Owner;
    std::string display_;
    mutable std::mutex mutex_;
    std::string error_;
    std::unique_ptr<Owner> owner_;
};

}  // namespace ui
