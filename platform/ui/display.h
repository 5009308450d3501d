#pragma once

#include <memory>
#include <string>

namespace ui {

// The desktop's display, open while this lives: SDL's video on a driver that shows windows to a
// person. Where no display can be opened SDL goes on with a driver that draws off-screen
// ("offscreen", "dummy"), and a program would run with no window that anyone sees; such a driver
// is taken only when SDL_VIDEODRIVER names it.
class Display {
public:
    // Nothing (and `error` says why) when no display can be opened.
    static std::unique_ptr<Display> open(std::string& error);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

private:
    Display() = default;
};

}  // namespace ui
