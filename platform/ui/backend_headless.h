#pragma once

#include "platform/ui/backend.h"
#include "platform/ui/compositor.h"

namespace ui {

// No window: time is the loop's (a manual clock in headless runs, so waits take no time), and a
// picture is rendered only when one is asked for, the way the window draws it.
class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(Window& window, core::RunLoop& loop) : window_(window), loop_(loop) {}

    Window& window() override { return window_; }
    core::RunLoop& loop() override { return loop_; }
    media::Image snapshot() override;
    void runUntilQuit() override { loop_.run(); }

private:
    Compositor compositor_;
    Window& window_;
    core::RunLoop& loop_;
};

}  // namespace ui
