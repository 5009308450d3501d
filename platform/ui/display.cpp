/*
 * Starts SDL's video subsystem and fails with one explanatory line when no real display is
 * reachable. That happens when no driver hint and no display variable exist, when SDL fails to
 * start, or when it fell back to an off-screen driver nobody asked for.
 */
#include "platform/ui/display.h"

#include <SDL.h>

#include <cstdlib>

namespace ui {
namespace {

bool drawsOffScreen(const char* driver) {
    // These two drivers produce no visible window.
    return driver != nullptr && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

bool askedFor(const char* driver) {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return hint != nullptr && SDL_strcasecmp(hint, driver) == 0;
}

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Names whichever of DISPLAY and WAYLAND_DISPLAY are set. For example, both set give "cannot open
// the display :0 nor the Wayland display …".
std::string whyNoDisplay() {
    const std::string x = variable("DISPLAY");
    const std::string wayland = variable("WAYLAND_DISPLAY");
    if (x.empty() && wayland.empty()) return "no display to open: neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::string named;
    if (!x.empty()) named = "the display " + x;
    if (!wayland.empty()) named += (named.empty() ? "the Wayland display " : " nor the Wayland display ") + wayland;
    return "cannot open " + named;
}

}  // namespace

std::unique_ptr<Display> Display::open(std::string& error) {
    // With nothing to connect to, probing the drivers would only add their own complaints (the
    // Wayland library's about a missing runtime folder) to the one line that says why.
    if (SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr && variable("DISPLAY").empty() && variable("WAYLAND_DISPLAY").empty()) {
        error = whyNoDisplay();
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the display: ") + SDL_GetError();
        return nullptr;
    }
    // Made right after SDL starts, so the early return below quits the video subsystem through the
    // destructor.
    std::unique_ptr<Display> display(new Display);
    const char* driver = SDL_GetCurrentVideoDriver();
    // An off-screen driver counts as a display only when the video driver hint names it.
    if (drawsOffScreen(driver) && !askedFor(driver)) {
        error = whyNoDisplay();
        return nullptr;
    }
    return display;
}

Display::~Display() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

}  // namespace ui
