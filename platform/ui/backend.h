#pragma once

#include <functional>

#include "platform/core/run_loop.h"
#include "platform/media/image.h"

namespace ui {

class Window;

// What the system does to the application from outside, as the window (or a script) reports it.
enum class AppStateChange { Resign, Background, Foreground, Active };

enum class ArrowKey { Left, Right, Up, Down };

struct BackendCallbacks {
    std::function<void(bool up)> volumeKey;         // a volume key (or + / -) was pressed
    std::function<void(AppStateChange)> appState;   // hidden, minimised or closed / shown again
    std::function<void()> closed;                   // the user closed the window
    std::function<void(ArrowKey)> arrowKey;         // an arrow key was pressed
};

// Shows a ui::Window somewhere and feeds it input. The application runs the same on each.
class Backend {
public:
    virtual ~Backend() = default;
    virtual Window& window() = 0;
    virtual core::RunLoop& loop() = 0;
    // The picture now shown: the window's screen size x scale pixels, BGRA.
    virtual media::Image snapshot() = 0;
    // Runs the main loop until the application quits (headless: until nothing is left to do).
    virtual void runUntilQuit() = 0;
};

}  // namespace ui
